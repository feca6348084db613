/*
 * Fills a key-to-text table from a JSON resource when the component wakes, then answers look-ups
 * from it. The look-up with arguments and the countdowns build on the plain `Get`, so a missing
 * key shows up on screen as the key itself instead of failing. Number formatting stands apart and
 * reads no table.
 */
#include "core/localization_manager.h"

#include <nlohmann/json.hpp>

namespace Zestory {
namespace {

const Logger& LocalizationLog() {
    static const Logger log("LocalizationManager");
    return log;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    // The search resumes behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again and the loop ends.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

constexpr std::int64_t MillisPerDay = 86'400'000;
constexpr std::int64_t MillisPerHour = 3'600'000;
constexpr std::int64_t MillisPerMinute = 60'000;

}  // namespace

ZESTORY_COMPONENT(LocalizationManager);

void LocalizationManager::AwakeInternal() {
    SceneSingleton::AwakeInternal();
    auto text = GetScene().GetResources().LoadText("en");
    if (!text) return;
    // Exceptions are switched off: malformed JSON yields a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json document = nlohmann::json::parse(text->text, nullptr, false);
    if (!document.is_object() || !document.contains("strings") || !document["strings"].is_array()) {
        LocalizationLog().Error("the text resource 'en' is not an object with a 'strings' list");
        return;
    }
    for (const auto& entry : document["strings"]) {
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string()) continue;
        // An entry whose value is absent or not a string is stored as empty text, so its look-up
        // gives "" and not the key.
        const auto value = entry.value("value", nlohmann::json());
        // A later entry of the same key replaces the earlier one.
        localizationDict[entry["key"].get<std::string>()] = value.is_string() ? value.get<std::string>() : "";
    }
}

std::string LocalizationManager::Get(std::string_view key) const {
    if (key.empty()) key = "#no_key";
    auto it = localizationDict.find(std::string(key));
    if (it == localizationDict.end()) return std::string(key);
    std::string text = it->second;
    ReplaceAll(text, "<br>", "\n");
    return text;
}

// Grows the list of placeholders up to `index` on demand. The reference holds only until a later
// call grows the list again.
const std::string& LocalizationManager::Mask(std::size_t index) const {
    while (masks.size() <= index) masks.push_back("{" + std::to_string(masks.size()) + "}");
    return masks[index];
}

std::string LocalizationManager::Get(std::string_view key, const std::vector<std::string>& args) const {
    std::string text = Get(key);
    for (std::size_t i = 0; i < args.size(); ++i) ReplaceAll(text, Mask(i), args[i]);
    return text;
}

std::string LocalizationManager::GetCommonCountdown(std::int64_t timeLeftMs) const {
    // For 93,784,000 ms, `secs` is 93,784: one whole day, and the remaining 7,384 seconds give 2
    // hours.
    const std::int64_t secs = timeLeftMs / 1000;
    if (timeLeftMs >= MillisPerDay) {
        return Get("common_countdown_d_h",
                   {std::to_string(timeLeftMs / MillisPerDay), std::to_string((secs % 86400) / 3600)});
    }
    if (timeLeftMs >= MillisPerHour) {
        const std::int64_t hours = secs / 3600;
        return Get("common_countdown_h_m", {std::to_string(hours), std::to_string((secs - hours * 3600) / 60)});
    }
    if (timeLeftMs >= MillisPerMinute)
        return Get("common_countdown_m_s", {std::to_string(secs / 60), std::to_string(secs % 60)});
    return Get("common_countdown_s", {std::to_string(secs)});
}

std::string LocalizationManager::FormatNumericValue(std::int32_t value) {
    // Widened first, because negating the lowest 32-bit value would overflow in 32 bits.
    const std::int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: for 1234567, before
        // positions 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return wide < 0 ? "-" + grouped : grouped;
}

std::string LocalizationManager::FormatNumericValue(std::uint32_t value) {
    return FormatNumericValue(static_cast<std::int32_t>(value));
}

}  // namespace Zestory
