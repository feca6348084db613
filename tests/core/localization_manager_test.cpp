/*
 * Feeds the localization manager an en.json from the fixture's files and checks key lookup,
 * placeholder filling, countdown texts and digit grouping. The fixture activates its scene and
 * writes the file, but leaves the manager unmade until a test first asks for it. That order lets a
 * test rewrite the file or place its own manager beforehand. The digit grouping is static and
 * needs no scene.
 */
#include <gtest/gtest.h>

#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct GameTexts : Testing::SceneFixture {
    GameTexts() {
        scene.MakeActive();
        files.Write("en.json", R"({"language": "en", "strings": [
            {"key": "#no_key", "value": "???"},
            {"key": "order", "value": "{1}-{0}-{1}"},
            {"key": "two_lines", "value": "one<br>two<br>"},
            {"key": "twice", "value": "old"},
            {"key": "twice", "value": "new"},
            {"key": "chain", "value": "{0}"},
            {"value": "an entry without a key"}, "loose text", {"key": 7, "value": "a number for a key"},
            {"key": "unvalued"}, {"key": "numbered", "value": 5},
            {"key": "common_countdown_d_h", "value": "{0}d {1}h"},
            {"key": "common_countdown_h_m", "value": "{0}h {1}m"},
            {"key": "common_countdown_m_s", "value": "{0}m {1}s"},
            {"key": "common_countdown_s", "value": "{0}s"}]})");
    }
    // Looks the instance up at each call; fetching it in the constructor would be too early for
    // the tests that replace en.json.
    LocalizationManager& Texts() { return *LocalizationManager::Instance(); }
};

TEST_F(GameTexts, KeysGiveTheirTextsAndMissingKeysThemselves) {
    EXPECT_EQ(Texts().Get("two_lines"), "one\ntwo\n");
    EXPECT_EQ(Texts().Get("twice"), "new") << "a later entry replaces an earlier one";
    EXPECT_EQ(Texts().Get("missing"), "missing");
    // Entries without a text key are passed over and the rest still read; a text that is not a
    // string is empty.
    EXPECT_EQ(Texts().Get("7"), "7");
    EXPECT_EQ(Texts().Get("unvalued"), "");
    EXPECT_EQ(Texts().Get("numbered"), "");
    EXPECT_EQ(Texts().Get("common_countdown_s", {"4"}), "4s");
    EXPECT_EQ(Texts().Get(""), "???");
    EXPECT_EQ(Texts().Get("order", {"x", "y"}), "y-x-y");
    EXPECT_EQ(Texts().Get("order", {"x"}), "{1}-x-{1}") << "a placeholder with no argument stays as it is";
    // Arguments are filled in by index: {0} becomes {1}, and the step for index 1 then turns that
    // into z.
    EXPECT_EQ(Texts().Get("chain", {"{1}", "z"}), "z") << "a substituted placeholder is replaced in a later step";
}

// The shorthand that views use reads the game's texts, with or without arguments.
TEST_F(GameTexts, TheShorthandReadsTheGamesTexts) {
    EXPECT_EQ(LocalizedText("twice"), "new");
    EXPECT_EQ(LocalizedText("order", {"x", "y"}), "y-x-y");
}

// A manager placed in the scene (by its template) is the instance as soon as it is made.
TEST_F(GameTexts, AManagerPlacedInTheSceneIsTheInstanceAtOnce) {
    ASSERT_FALSE(LocalizationManager::HasInstance());
    auto& placed = scene.CreateObject("Texts").AddComponent<LocalizationManager>();
    EXPECT_TRUE(LocalizationManager::HasInstance());
    EXPECT_EQ(LocalizationManager::Instance(), &placed);
    EXPECT_EQ(placed.Get("twice"), "new");
}

TEST_F(GameTexts, WithoutAnEntryForNoKeyTheEmptyKeyReadsAsItsName) {
    files.Write("en.json", R"({"strings": []})");
    EXPECT_EQ(Texts().Get(""), "#no_key");
}

// A text resource of another shape is reported once, and every key then reads as itself.
TEST(GameTextsOfAnotherShape, AreReportedAndKeysReadAsThemselves) {
    // A new Scene for each text gives a new manager, since one already made would not show how the
    // next file is read. The empty TestBody is needed because the one in testing::Test is pure
    // virtual.
    struct Scene : GameTexts {
        void TestBody() override {}
    };
    for (const char* text : {R"([1, 2])", R"({"strings": 5})", R"({"language": "en"})", "not json"}) {
        Scene scene;
        scene.files.Write("en.json", text);
        Testing::ExpectLogError wrong("the text resource 'en' is not an object with a 'strings' list");
        EXPECT_EQ(scene.Texts().Get("order"), "order") << text;
        EXPECT_EQ(wrong.Count(), 1) << text;
    }
}

TEST_F(GameTexts, CountdownsUseTheLargestUnits) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const std::int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    // Two units at most are shown and the remainder is cut, not rounded: 2 * minute - second is
    // 119000 ms and reads 1m 59s. A negative time takes the seconds text, with -1500 / 1000
    // truncated to -1.
    for (const Case& c :
         {Case{minute - 1, "59s"}, Case{minute, "1m 0s"}, Case{2 * minute - second, "1m 59s"}, Case{hour, "1h 0m"},
          Case{2 * hour - second, "1h 59m"}, Case{hour + minute, "1h 1m"}, Case{5 * hour + 2 * minute, "5h 2m"},
          Case{day - second, "23h 59m"}, Case{day, "1d 0h"}, Case{day + hour, "1d 1h"},
          Case{day + hour + minute + second, "1d 1h"}, Case{2 * day - second, "1d 23h"}, Case{-1500, "-1s"}})
        EXPECT_EQ(Texts().GetCommonCountdown(c.ms), c.text) << c.ms;
}

TEST(GameNumbers, DigitsAreGroupedByThreeWithSpaces) {
    EXPECT_EQ(LocalizationManager::FormatNumericValue(1234567), "1 234 567");
    EXPECT_EQ(LocalizationManager::FormatNumericValue(-1000), "-1 000");
    EXPECT_EQ(LocalizationManager::FormatNumericValue(999), "999");
    EXPECT_EQ(LocalizationManager::FormatNumericValue(0), "0");
    // Written as a subtraction because 2147483648 does not fit an int. The value has no positive
    // counterpart in 32 bits, so the formatter cannot simply negate it in that width.
    EXPECT_EQ(LocalizationManager::FormatNumericValue(std::int32_t(-2147483647 - 1)), "-2 147 483 648");
    // 3000000000 - 4294967296 = -1294967296, the same bits read as a signed 32-bit number.
    EXPECT_EQ(LocalizationManager::FormatNumericValue(std::uint32_t(3'000'000'000u)), "-1 294 967 296")
        << "an unsigned value goes through a signed one, as callers expect of values below 2^31";
}

}  // namespace
}  // namespace Zestory
