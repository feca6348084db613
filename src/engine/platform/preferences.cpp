/*
 * Keeps strings and 32-bit integers in a map and writes the whole map, with a checksum, to a file
 * and its copy when a value changes. The constructor fills the map from the file or, failing that,
 * from the copy, and then tries to rewrite both. Getters read only the map. Setters skip the write
 * when the map already holds the value, except after a failed save, which `unsaved` remembers.
 */
#include "engine/platform/preferences.h"

#include <zlib.h>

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

// Of the values' compact form: keys sorted, invalid UTF-8 as replacement characters, so that
// the sum does not depend on how the file was laid out.
std::uint32_t ChecksumOf(const nlohmann::json& values) {
    const std::string text = values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

}  // namespace

Preferences::Preferences(std::filesystem::path f) : file(std::move(f)), copy(file.string() + CopySuffix) { Load(); }

// False means no usable content: no file, no JSON object or a wrong checksum; `into` is filled
// only after these checks. A file without a checksum is accepted. `into` should come in empty, as
// emplace keeps an entry that is already there.
bool Preferences::Read(const std::filesystem::path& from, std::map<std::string, Value, std::less<>>& into) const {
    const std::optional<std::string> text = ReadFile(from);
    if (!text) return false;
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) return false;
    if (const auto sum = document.find(ChecksumKey); sum != document.end()) {
        // Without the range test, 4294967301 would narrow to 5 and could match a sum of 5.
        if (!sum->is_number_unsigned() || sum->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
            return false;
        const auto expected = std::uint32_t(sum->get<std::uint64_t>());
        // Save takes the sum before it adds this key, so the key has to go before the sum is taken
        // again.
        document.erase(ChecksumKey);
        if (ChecksumOf(document) != expected) return false;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            into.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                   value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            into.emplace(key, std::int32_t(value.get<std::int64_t>()));
        } else {
            // Integers outside 32 bits, such as 2147483648, and kinds such as true or null end
            // here; the file's other entries are still read.
            ClassLog()
                .WithField("file", from.string())
                .WithField("key", key)
                .Warn("preference of an unknown kind dropped");
        }
    }
    return true;
}

void Preferences::Load() {
    if (Read(file, values)) return;
    // Tells a first start, where neither file exists and no warning is due, from a file that is
    // there but unreadable.
    const bool hadFile = std::filesystem::exists(file);
    values.clear();
    if (!Read(copy, values)) {
        values.clear();
        if (hadFile) ClassLog().WithField("file", file.string()).Warn("preferences file is damaged; starting empty");
        return;
    }
    ClassLog().WithField("file", file.string()).Warn("preferences file is damaged; its copy is used");
    try {
        Save();
    } catch (const std::exception& error) {
        ClassLog()
            .WithField("file", file.string())
            .WithField("ex", std::string(error.what()))
            .Warn("preferences file cannot be mended");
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
    document[ChecksumKey] = ChecksumOf(document);
    // Invalid UTF-8 in a stored text is kept as replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The file first: a kill between the two leaves the newest values in the file that is read.
    unsaved = true;
    ReplaceFile(file, std::as_bytes(std::span(text)), OwnerOnly);
    ReplaceFile(copy, std::as_bytes(std::span(text)), OwnerOnly);
    // Reached only when both files were written. If either call throws, the flag stays set and the
    // next setter writes even an equal value.
    unsaved = false;
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values.find(key);
    if (it != values.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (Holds(key, Value(std::string(value)))) return;
    values.insert_or_assign(std::string(key), std::string(value));
    Save();
}

// A value of the other kind counts as absent: a stored string "5" gives the fallback, with no
// conversion.
std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values.find(key);
    if (it != values.end())
        if (const auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
    return fallback;
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    if (Holds(key, Value(value))) return;
    values.insert_or_assign(std::string(key), value);
    Save();
}

// Equality of variants includes the kind, so a stored string "5" does not pass for the number 5
// and is replaced.
bool Preferences::Holds(std::string_view key, const Value& value) const {
    const auto it = values.find(key);
    return !unsaved && it != values.end() && it->second == value;
}

void Preferences::Remove(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    Save();
}

// Writes even when the map is already empty, unlike Remove with an absent key.
void Preferences::EraseAll() {
    values.clear();
    Save();
}

}  // namespace Zestory
