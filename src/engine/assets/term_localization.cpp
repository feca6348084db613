/*
 * Turns term names into text in the player's language and writes times, percentages and short
 * numbers. One process-wide state holds the language codes, the culture and a pointer to the app's
 * storage; the shared term table is separate, and SetLanguageCode keeps the two in step. Init
 * comes first, since it supplies the storage in which the choice is kept. GetText falls back to
 * ErrorLog, which hands the term itself back as the text; the progress and time writers fill
 * numbered placeholders in whatever GetText returns.
 */
#include "engine/assets/term_localization.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/log.h"

namespace Zestory {
namespace {

const Logger& LocalizationLog() {
    static const Logger log("Localization");
    return log;
}

Culture& DeviceCulture() {
    static Culture culture{"en", "."};
    return culture;
}

// The search resumes after the inserted text, so a replacement that itself contains `what` is not
// expanded again.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

struct LanguageState {
    std::string defaultLanguageCode;
    std::string currentLanguageCode;
    // This is a copy: a later SetDevice does not reach it until SetLanguageCode next falls back to
    // the device's culture.
    Culture culture = DeviceCulture();
    VexoGame::LocalizationManager::Storage* storage = nullptr;
    std::deque<std::string> errorKeys;  // reported once each; only grows
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

}  // namespace

TermTable& TermTable::Shared() {
    static TermTable table;
    return table;
}

// Replaces the language's whole set of terms; nothing is merged with an earlier one.
void TermTable::SetTerms(const std::string& language, std::unordered_map<std::string, std::string> terms) {
    languages[language] = std::move(terms);
}

std::string TermTable::Translate(std::string_view term) const {
    // The current language is looked up on each call, so it may be selected before its terms have
    // been set.
    auto language = languages.find(current);
    if (language == languages.end()) return {};
    auto it = language->second.find(std::string(term));
    return it == language->second.end() ? std::string() : it->second;
}

// A term whose translation is an empty string counts as present here, while GetText treats it as
// missing.
bool TermTable::Has(std::string_view term) const {
    auto language = languages.find(current);
    return language != languages.end() && language->second.count(std::string(term)) > 0;
}

void TermTable::Clear() {
    languages.clear();
    current.clear();
}

// The match is exact and case-sensitive, and the result keeps the full name: "pt-BR" is looked up
// as "pt" and gives the name "pt-BR" with a comma.
std::optional<Culture> Culture::Find(std::string_view name) {
    // The language part decides the decimal separator ("en-GB" is "en").
    const std::string_view language = name.substr(0, name.find_first_of("-_"));
    static const std::vector<std::string_view> point{"en", "zh", "ja", "ko", "he", "th", "hi", "ms"};
    static const std::vector<std::string_view> comma{"ru", "uk", "be", "de", "fr", "es", "it", "pt", "pl", "tr",
                                                     "nl", "sv", "cs", "da", "fi", "nb", "ro", "hu", "id", "kk"};
    if (std::find(point.begin(), point.end(), language) != point.end()) return Culture{std::string(name), "."};
    if (std::find(comma.begin(), comma.end(), language) != comma.end()) return Culture{std::string(name), ","};
    return std::nullopt;
}

const Culture& Culture::Device() { return DeviceCulture(); }
void Culture::SetDevice(Culture culture) { DeviceCulture() = std::move(culture); }

namespace VexoGame {

void LocalizationManager::Init(std::string defaultLanguageCode, Storage& storage) {
    LanguageState& s = State();
    // Set before SetLanguageCode below, which writes through it: after Init the storage holds a
    // language even if it had none.
    s.storage = &storage;
    s.defaultLanguageCode = std::move(defaultLanguageCode);
    const std::string key(cAppLanguageCodeKey);
    SetLanguageCode(storage.HasKey(key) ? storage.Get(key, s.defaultLanguageCode) : s.defaultLanguageCode);
}

void LocalizationManager::SetLanguageCode(std::string languageCode) {
    LanguageState& s = State();
    s.currentLanguageCode = std::move(languageCode);
    // The code was moved into the state above, so from here on it is read from there; the
    // parameter is spent.
    TermTable::Shared().SetCurrentLanguage(s.currentLanguageCode);
    if (s.storage) s.storage->Add(cAppLanguageCodeKey, s.currentLanguageCode);
    // This also replaces a culture given earlier to SetCurrentCultureInfo, so a custom one must be
    // set after the language.
    s.culture = Culture::Find(s.currentLanguageCode).value_or(Culture::Device());
}

const std::string& LocalizationManager::DefaultLanguageCode() { return State().defaultLanguageCode; }
const std::string& LocalizationManager::CurrentLanguageCode() { return State().currentLanguageCode; }
const Culture& LocalizationManager::CurrentCultureInfo() { return State().culture; }
void LocalizationManager::SetCurrentCultureInfo(Culture culture) { State().culture = std::move(culture); }

std::string LocalizationManager::GetText(std::string_view textId) {
    if (textId.empty()) return {};
    // The game's languages read left to right; digits are never reordered.
    std::string text = TermTable::Shared().Translate(textId);
    if (text.empty()) return ErrorLog(textId);
    return text;
}

std::string LocalizationManager::ErrorLog(std::string_view key) {
    auto& reported = State().errorKeys;
    if (std::find(reported.begin(), reported.end(), key) == reported.end()) {
        reported.emplace_back(key);
        LocalizationLog().Warn("LocalizationManager haven't text_key: '" + std::string(key) + "'");
    }
    return std::string(key);
}

bool LocalizationManager::IsHaveText(std::string_view textId) {
    return !textId.empty() && TermTable::Shared().Has(textId);
}

std::string LocalizationManager::GetSmile(std::string_view smileName, bool tint) {
    std::string tag = tint ? "<sprite name=\"{0}\" tint=1>" : "<sprite name=\"{0}\">";
    ReplaceAll(tag, "{0}", smileName);
    return tag;
}

std::string LocalizationManager::GetProgressString(std::string_view value1, std::string_view value2) {
    std::string text = GetText("m_common_progress");
    ReplaceAll(text, "{0}", value1);
    ReplaceAll(text, "{1}", value2);
    return text;
}

std::string LocalizationManager::GetTimeString(std::chrono::milliseconds time, bool trimSeconds) {
    // Whole seconds, with the fraction dropped. For example, 90 061 000 ms is 90 061 s, which
    // splits into 1 day, 1 hour, 1 minute and 1 second.
    const std::int64_t totalSeconds = time.count() / 1000;
    const std::int64_t days = totalSeconds / 86400;
    const std::int64_t hours = (totalSeconds / 3600) % 24;
    const std::int64_t minutes = (totalSeconds / 60) % 60;
    const std::int64_t seconds = totalSeconds % 60;
    // The largest non-zero unit picks the text, with at most the next smaller unit beside it: 1
    // day, 1 hour and 1 minute uses the days and hours text, and the minute is not shown. Zero
    // hours or minutes in second place are left out, but zero seconds only when trimSeconds is
    // set.
    const char* key = "TIME_COMMON_SECONDS";
    if (days >= 1)
        key = hours < 1 ? "TIME_COMMON_DAYS" : "TIME_COMMON_DAYS_HOURS";
    else if (hours >= 1)
        key = minutes < 1 ? "TIME_COMMON_HOURS" : "TIME_COMMON_HOURS_MINUTES";
    else if (minutes >= 1)
        key = trimSeconds && seconds == 0 ? "TIME_COMMON_MINUTES" : "TIME_COMMON_MINUTES_SECONDS";
    std::string text = "<smallcaps>" + GetText(key) + "</smallcaps>";
    const std::int64_t parts[] = {days, hours, minutes, seconds};
    // A placeholder's number is tied to its unit, not to its place in the text: {0} days, {1}
    // hours, {2} minutes, {3} seconds. A minutes and seconds text therefore uses {2} and {3}.
    for (int i = 0; i < 4; ++i) ReplaceAll(text, "{" + std::to_string(i) + "}", std::to_string(parts[i]));
    return text;
}

std::string LocalizationManager::GetTimeString_WithClock(std::chrono::milliseconds time) {
    return "<sprite name=\"wait_time\" tint=1>" + GetTimeString(time, false);
}

std::string LocalizationManager::GetPercentString(float percentNormalized) {
    // "#0.#%": one decimal at most, rounded half away from zero, no trailing zero.
    const double tenths = std::round(double(percentNormalized) * 1000.0);
    // The sign is taken after rounding, so -0.0004 becomes "0%" and not "-0%". With 0.256 the
    // magnitude is 256, written as 25, the separator and 6.
    const bool negative = tenths < 0;
    const auto magnitude = std::int64_t(negative ? -tenths : tenths);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) text += CurrentCultureInfo().decimalSeparator + std::to_string(magnitude % 10);
    return text + "%";
}

std::string LocalizationManager::GetNumericText(std::int32_t value) {
    // Negative values also end here and are written in full; above that, division truncates, so
    // 1999 gives "1K".
    if (value < 1000) return std::to_string(value);
    if (value < 1'000'000) return std::to_string(value / 1000) + "K";
    return std::to_string(value / 1'000'000) + "M";
}

void LocalizationManager::ResetForTests() {
    // The storage pointer becomes null again, so SetLanguageCode stores nothing until the next
    // Init. The culture is copied afresh from the device's, which is itself kept.
    State() = LanguageState{};
    TermTable::Shared().Clear();
}

}  // namespace VexoGame
}  // namespace Zestory
