#pragma once
// Translated terms by language, and the back-end library's language service over them.
//
// `TermTable` holds, per language code, each term's translation; the translations service
// fills it. `VexoGame::LocalizationManager` keeps the player's language (in the app's storage
// under "AppLangugage", spelled so), selects it in the table and the culture, and translates
// terms for the library's text labels; it also writes times, percentages and short numbers.
// Main thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zestory {

class TermTable {
public:
    static TermTable& Shared();

    void SetTerms(const std::string& language, std::unordered_map<std::string, std::string> terms);
    void SetCurrentLanguage(std::string language) { current = std::move(language); }
    const std::string& CurrentLanguage() const { return current; }
    // The translation in the current language; empty when there is none.
    std::string Translate(std::string_view term) const;
    bool Has(std::string_view term) const;
    void Clear();

private:
    std::map<std::string, std::unordered_map<std::string, std::string>> languages;
    std::string current;
};

// The number conventions of a language.
struct Culture {
    std::string name;
    std::string decimalSeparator = ".";

    // The culture of a language code ("ru", "en-GB"); none for a code the game does not know.
    static std::optional<Culture> Find(std::string_view name);
    // The device's own, for codes that name no culture.
    static const Culture& Device();
    static void SetDevice(Culture culture);
};

namespace VexoGame {

class LocalizationManager {
public:
    // Where the chosen language is kept: the app's key-value storage.
    class Storage {
    public:
        virtual ~Storage() = default;
        virtual bool HasKey(std::string_view key) const = 0;
        virtual std::string Get(std::string_view key, std::string_view fallback) const = 0;
        virtual void Add(std::string_view key, std::string_view value) = 0;
    };

    static constexpr std::string_view cAppLanguageCodeKey = "AppLangugage";

    // The stored language, or `defaultLanguageCode` when none is stored. `storage` lives as
    // long as the process.
    static void Init(std::string defaultLanguageCode, Storage& storage);
    // Selects and stores the language at once.
    static void SetLanguageCode(std::string languageCode);

    static const std::string& DefaultLanguageCode();
    static const std::string& CurrentLanguageCode();
    static const Culture& CurrentCultureInfo();
    static void SetCurrentCultureInfo(Culture culture);

    // The term's translation; empty for an empty term; the term itself (and one warning per term)
    // when it has none.
    static std::string GetText(std::string_view textId);
    // Warns once per key that it has no text; returns the key.
    static std::string ErrorLog(std::string_view key);
    static bool IsHaveText(std::string_view textId);
    // An inline sprite of the rich text.
    static std::string GetSmile(std::string_view smileName, bool tint);
    // "m_common_progress" with the two values as {0} and {1}.
    static std::string GetProgressString(std::string_view value1, std::string_view value2);
    static std::string GetTimeString(std::chrono::milliseconds time, bool trimSeconds);
    static std::string GetTimeString_WithClock(std::chrono::milliseconds time);
    // 0.256 gives "25.6%" (with the culture's decimal separator), 1 gives "100%".
    static std::string GetPercentString(float percentNormalized);
    // 999, 1K for 1000 to 999 999, 2M from a million; truncated.
    static std::string GetNumericText(std::int32_t value);

    // Forgets everything, for tests.
    static void ResetForTests();
};

}  // namespace VexoGame
}  // namespace Zestory
