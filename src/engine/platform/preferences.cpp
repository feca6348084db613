#include "engine/platform/preferences.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/log.h"

namespace Zestory {
namespace {

constexpr unsigned OwnerOnly = 0600;

const Logger& ClassLog() {
    static const Logger log("Preferences");
    return log;
}

}  // namespace

Preferences::Preferences(std::filesystem::path f) : file(std::move(f)) { Load(); }

void Preferences::Load() {
    const std::optional<std::string> text = ReadFile(file);
    if (!text) return;
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) {
        ClassLog().WithField("file", file.string()).Warn("preferences file is damaged; starting empty");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                   value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            values.emplace(key, std::int32_t(value.get<std::int64_t>()));
        } else {
            ClassLog()
                .WithField("file", file.string())
                .WithField("key", key)
                .Warn("preference of an unknown kind dropped");
        }
    }
}

void Preferences::Save() const {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<std::string>(&value))
            document[key] = *text;
        else
            document[key] = std::get<std::int32_t>(value);
    }
    // Invalid UTF-8 in a stored text is kept as replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    ReplaceFile(file, std::as_bytes(std::span(text)), OwnerOnly);
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values.find(key);
    if (it != values.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    Save();
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values.find(key);
    if (it != values.end())
        if (const auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
    return fallback;
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    values.insert_or_assign(std::string(key), value);
    Save();
}

void Preferences::Remove(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    Save();
}

void Preferences::EraseAll() {
    values.clear();
    Save();
}

}  // namespace Zestory
