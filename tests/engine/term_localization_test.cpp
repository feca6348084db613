/*
 * Exercises term lookup, the stored language choice, the formatting of times, percentages and
 * short numbers, localized scene labels and binary file reading. The localization calls are static
 * and work on shared state, so the term and label fixtures reset it before each test, fill in a
 * few known terms, and reset it again afterwards. The term tests then call Init with a default
 * language and an in-memory storage before they ask for text. The label and binary tests write
 * small files through the scene fixture and check what the engine makes of them.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/localized_text.h"
#include "engine/assets/term_localization.h"
#include "engine/scene/fields.h"
#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Terms = VexoGame::LocalizationManager;

// Storage kept in a map the tests can read directly. It belongs to the fixture, not to the
// manager, so its values survive a ResetForTests in the middle of a test.
struct MemoryStorage : Terms::Storage {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
    bool HasKey(std::string_view key) const override { return values.find(key) != values.end(); }
    std::string Get(std::string_view key, std::string_view fallback) const override {
        auto it = values.find(key);
        return it == values.end() ? std::string(fallback) : it->second;
    }
    // Assignment through the index replaces an earlier value; an insert that kept the first would
    // leave "en" in place after the switch to "ru".
    void Add(std::string_view key, std::string_view value) override { values[std::string(key)] = std::string(value); }
};

struct TermTexts : ::testing::Test {
    MemoryStorage storage;
    TermTexts() {
        Terms::ResetForTests();
        // Placeholders in the time terms go by unit, not by order of appearance: {0} days, {1}
        // hours, {2} minutes, {3} seconds. A term uses just the ones it shows.
        TermTable::Shared().SetTerms("en", {{"TIME_COMMON_SECONDS", "{3} s"},
                                            {"TIME_COMMON_MINUTES", "{2} min"},
                                            {"TIME_COMMON_MINUTES_SECONDS", "{2} min {3} s"},
                                            {"TIME_COMMON_HOURS", "{1} h"},
                                            {"TIME_COMMON_HOURS_MINUTES", "{1} h {2} min"},
                                            {"TIME_COMMON_DAYS", "{0} d"},
                                            {"TIME_COMMON_DAYS_HOURS", "{0} d {1} h"},
                                            {"m_common_progress", "{0}/{1}"}});
        TermTable::Shared().SetTerms("ru", {{"m_common_progress", "{0} из {1}"}});
    }
    // This body runs before the storage member is destroyed, so the reset happens while the
    // storage given to Init still exists.
    ~TermTexts() override { Terms::ResetForTests(); }
};

TEST_F(TermTexts, TheChosenLanguageIsStoredAndComesBack) {
    Terms::Init("en", storage);
    EXPECT_EQ(Terms::CurrentLanguageCode(), "en");
    // The key is matched letter for letter; under another spelling, choices already saved would
    // not be found.
    EXPECT_EQ(storage.values["AppLangugage"], "en");
    Terms::SetLanguageCode("ru");
    EXPECT_EQ(Terms::GetProgressString("1", "3"), "1 из 3");
    EXPECT_EQ(Terms::CurrentCultureInfo().decimalSeparator, ",");

    // Acts as a restart: the manager forgets its language while the storage still holds "ru".
    Terms::ResetForTests();
    TermTable::Shared().SetTerms("ru", {{"hello", "привет"}});
    Terms::Init("en", storage);
    EXPECT_EQ(Terms::CurrentLanguageCode(), "ru") << "the stored choice wins over the default";
    EXPECT_EQ(Terms::GetText("hello"), "привет");
    EXPECT_EQ(Terms::DefaultLanguageCode(), "en");
}

TEST_F(TermTexts, AnUnknownCultureFallsBackToTheDevicesOwn) {
    Terms::Init("xx", storage);
    // Compared with the device's culture rather than a fixed name, since that depends on the
    // machine running the test.
    EXPECT_EQ(Terms::CurrentCultureInfo().name, Culture::Device().name);
    // A language's region or script is not its culture: the language part decides.
    for (const auto& [name, separator] : {std::pair{"en-GB", "."}, std::pair{"pt_BR", ","}, std::pair{"ms", "."},
                                          std::pair{"kk", ","}, std::pair{"de-AT", ","}}) {
        // The culture keeps the full name asked for, while its separator comes from the language
        // part: "pt_BR" stays "pt_BR" and gets the comma of "pt".
        const std::optional<Culture> culture = Culture::Find(name);
        ASSERT_TRUE(culture) << name;
        EXPECT_EQ(culture->name, name);
        EXPECT_EQ(culture->decimalSeparator, separator) << name;
    }
    EXPECT_FALSE(Culture::Find("gb-EN"));
}

TEST_F(TermTexts, AMissingTermIsItselfWithOneWarning) {
    Terms::Init("en", storage);
    EXPECT_EQ(Terms::GetText(""), "");
    EXPECT_EQ(Terms::GetText("nope"), "nope");
    // Asked twice on purpose: the count below must still be one.
    EXPECT_EQ(Terms::GetText("nope"), "nope");
    int warnings = 0;
    for (const auto& record : Testing::CapturedLogs())
        if (record.message == "LocalizationManager haven't text_key: 'nope'") ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(Terms::IsHaveText("nope"));
    EXPECT_TRUE(Terms::IsHaveText("m_common_progress"));
}

// A time names its largest part and the one below it, leaving the lower one out when it is zero
// (seconds only when asked to trim them).
TEST_F(TermTexts, ATimeNamesItsTwoLargestParts) {
    Terms::Init("en", storage);
    // Parts below the two largest are cut, not rounded: 86399 s is 23 h 59 min 59 s and shows as
    // "23 h 59 min".
    const struct {
        std::int64_t seconds;
        bool trim;
        const char* text;
    } cases[] = {
        {0, false, "0 s"},     {59, false, "59 s"},        {60, false, "1 min 0 s"},
        {60, true, "1 min"},   {61, true, "1 min 1 s"},    {3599, true, "59 min 59 s"},
        {3600, false, "1 h"},  {3660, false, "1 h 1 min"}, {86399, false, "23 h 59 min"},
        {86400, false, "1 d"}, {90000, false, "1 d 1 h"},  {176400, true, "2 d 1 h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Terms::GetTimeString(std::chrono::seconds(c.seconds), c.trim),
                  std::string("<smallcaps>") + c.text + "</smallcaps>")
            << c.seconds;
}

TEST_F(TermTexts, TimesPercentagesAndShortNumbers) {
    Terms::Init("en", storage);
    using std::chrono::milliseconds;
    EXPECT_EQ(Terms::GetTimeString(milliseconds(120'000), true), "<smallcaps>2 min</smallcaps>");
    EXPECT_EQ(Terms::GetTimeString(milliseconds(120'000), false), "<smallcaps>2 min 0 s</smallcaps>");
    // 90,000,000 ms is 90,000 s, or 86,400 + 3,600: one day and one hour.
    EXPECT_EQ(Terms::GetTimeString(milliseconds(90'000'000), false), "<smallcaps>1 d 1 h</smallcaps>");
    EXPECT_EQ(Terms::GetTimeString_WithClock(milliseconds(61'000)),
              "<sprite name=\"wait_time\" tint=1><smallcaps>1 min 1 s</smallcaps>");
    EXPECT_EQ(Terms::GetSmile("coin", true), "<sprite name=\"coin\" tint=1>");
    EXPECT_EQ(Terms::GetSmile("coin", false), "<sprite name=\"coin\">");

    struct Percent {
        float value;
        const char* text;
    };
    // At most one decimal, rounded, and a zero decimal is dropped: 0.0996 is 9.96%, which rounds
    // to 10.0 and shows as "10%".
    for (const Percent& p : {Percent{0.256f, "25.6%"}, Percent{1, "100%"}, Percent{0, "0%"}, Percent{0.5f, "50%"},
                             Percent{0.12345f, "12.3%"}, Percent{-0.256f, "-25.6%"}, Percent{0.0996f, "10%"}})
        EXPECT_EQ(Terms::GetPercentString(p.value), p.text) << p.value;
    Terms::SetLanguageCode("ru");
    EXPECT_EQ(Terms::GetPercentString(0.256f), "25,6%") << "the language's own decimal separator";
    Terms::SetLanguageCode("en");

    struct Short {
        int value;
        const char* text;
    };
    // Thousands and millions are cut, not rounded, so 1999 gives "1K" and 999,999 never reaches
    // "1M". Negative numbers are not shortened.
    for (const Short& s : {Short{999, "999"}, Short{1000, "1K"}, Short{1999, "1K"}, Short{999'999, "999K"},
                           Short{1'000'000, "1M"}, Short{2'500'000, "2M"}, Short{-5000, "-5000"}})
        EXPECT_EQ(Terms::GetNumericText(s.value), s.text) << s.value;
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

struct PlainLabel : Component, ITextLabel {
    std::string text;
    void SetText(std::string_view value) override { text = value; }
};
ZESTORY_COMPONENT(PlainLabel);

// Sets the current language straight on the term table, so these tests need neither Init nor a
// storage.
struct LocalizedLabels : Testing::SceneFixture {
    LocalizedLabels() {
        VexoGame::LocalizationManager::ResetForTests();
        TermTable::Shared().SetTerms("en", {{"play", "Play!"}});
        TermTable::Shared().SetCurrentLanguage("en");
    }
    ~LocalizedLabels() override { VexoGame::LocalizationManager::ResetForTests(); }
};

TEST_F(LocalizedLabels, ALabelTakesItsTermsTranslationWhenCreated) {
    // Covers both ways to reach a label: Caption's component has no textComp and uses the label on
    // its own object, while the root's names Other.
    files.Write("Button.yaml",
                "Caption: {PlainLabel: {}, UI_LocalizedTextBase: {textId: play}}\n"
                "Other: {PlainLabel: {}}\nUI_LocalizedTextBase: {textId: play, textComp: Other}\n");
    SceneObject* button = scene.Instantiate("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Find("Caption")->GetComponent<PlainLabel>()->text, "Play!");
    EXPECT_EQ(button->Find("Other")->GetComponent<PlainLabel>()->text, "Play!");
}

struct BinaryFiles : Testing::SceneFixture {};

TEST_F(BinaryFiles, AreParsedOnlyWhenThere) {
    files.Write("Data/Blob.bytes", std::string("\x01\x02\x03", 3));
    int parses = 0;
    // Returns the byte count, so the result shows that the parser was given the whole file.
    auto count = [&parses](std::span<const std::uint8_t> bytes) {
        ++parses;
        return bytes.size();
    };
    EXPECT_EQ(ReadBinaryObject(resources, "Data/Blob", count), std::optional<std::size_t>(3));
    EXPECT_EQ(ReadBinaryObject(resources, "Data/None", count), std::nullopt);
    // One parse after two reads: the missing file gave nullopt without calling the parser.
    EXPECT_EQ(parses, 1);
}

}  // namespace
}  // namespace Zestory
