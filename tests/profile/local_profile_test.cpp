/*
 * Checks how LocalProfile stores one-time marks, counters, the match state and lists, and which of
 * its changes raise a save request. The fixture listens to SaveRequestEvent and counts each raise
 * in saves, so a test makes its changes, reads them back through the getters or ToJson, and
 * compares the running count. The last test goes the other way: it loads a whole JSON text with
 * FromJson, expects ToJson to give the same text, and then feeds in parts of the wrong shape.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "profile/local_profile.h"

namespace Zestory::Profile {
namespace {

// The listener is added in the constructor's body, when all members already exist. Since saves is
// never reset, an expected count in a test covers every request since the test began.
struct SavedProfile : ::testing::Test {
    SavedProfile() {
        profile.SaveRequestEvent.Add(owner, [this](LocalProfile& p) {
            ++saves;
            EXPECT_EQ(&p, &profile);
        });
    }
    Trackable owner;
    LocalProfile profile;
    int saves = 0;
};

// The last argument asks for a save. The second call repeats an id and sub-id already held, so it
// adds no identifier, and the two calls with true account for saves being 2.
TEST_F(SavedProfile, OneTimeMarksKeepOneIdentifierPerIdAndSubId) {
    profile.AddSingletime(SingleTimeType::OfferLookedUp, "a", 1, true);
    profile.AddSingletime(SingleTimeType::OfferLookedUp, "a", 1, false);
    profile.AddSingletime(SingleTimeType::OfferLookedUp, "a", 2, true);
    profile.AddSingletime(SingleTimeType::EventChoose, false);
    EXPECT_EQ(saves, 2);
    // A mark added without an id is found under number 0 and sub-id 0. Numbers match by their
    // text, so "00" is another id.
    EXPECT_TRUE(profile.IsSingletimeHappened(SingleTimeType::EventChoose, 0u, 0));
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::EventChoose, "00", 0)) << "ids are exact texts";
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::SkinLookedUp, "a", 1));
    // Two elements, one per type, in the order in which the types were first added. OfferLookedUp
    // holds ("a", 1) and ("a", 2).
    const auto file = profile.ToJson();
    ASSERT_EQ(file["singleTimes"].size(), 2u);
    EXPECT_EQ(file["singleTimes"][0]["Identifiers"].size(), 2u);

    // Sub-id 3 was never added, yet the request is raised and saves goes from 2 to 3.
    profile.RemoveSingletime(SingleTimeType::OfferLookedUp, "a", 3, true);
    EXPECT_EQ(saves, 3) << "saved whether or not something was removed";
    // A predicate takes every mark it holds for, the first and the last too.
    profile.AddSingletime(SingleTimeType::OfferLookedUp, "a", 4, false);
    // The type now holds sub-ids 1, 2 and 4. The predicate is true for 1 and 4, the two ends of
    // the list, so a removal that skips an element while erasing would show here.
    profile.RemoveSingletime(
        SingleTimeType::OfferLookedUp, [](std::string_view, std::int64_t sub) { return sub != 2; }, false);
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::OfferLookedUp, "a", 1));
    EXPECT_TRUE(profile.IsSingletimeHappened(SingleTimeType::OfferLookedUp, "a", 2));
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::OfferLookedUp, "a", 4));
    // Without an id or a predicate, the removal empties the whole type.
    profile.RemoveSingletime(SingleTimeType::OfferLookedUp, true);
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::OfferLookedUp, "a", 2));
    EXPECT_EQ(profile.ToJson()["singleTimes"][0].dump(), R"({"Type":19,"Identifiers":[]})")
        << "the type's element stays, empty";

    // A removal takes the mark of that id and sub-id only, by text or by number.
    profile.AddSingletime(SingleTimeType::SkinLookedUp, "a", 1, false);
    profile.AddSingletime(SingleTimeType::SkinLookedUp, "a", 2, false);
    profile.AddSingletime(SingleTimeType::SkinLookedUp, "b", 1, false);
    profile.AddSingletime(SingleTimeType::SkinLookedUp, 12u, 3, false);
    profile.RemoveSingletime(SingleTimeType::SkinLookedUp, "a", 1, false);
    profile.RemoveSingletime(SingleTimeType::SkinLookedUp, 12u, 3, false);
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::SkinLookedUp, "a", 1));
    EXPECT_TRUE(profile.IsSingletimeHappened(SingleTimeType::SkinLookedUp, "a", 2));
    EXPECT_TRUE(profile.IsSingletimeHappened(SingleTimeType::SkinLookedUp, "b", 1));
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::SkinLookedUp, 12u, 3));
}

// A counter is keyed by type and id together, and each add applies to the sum so far: 5 - 7 gives
// -2 for id 1, and the largest 32-bit value plus 1 gives the smallest for id 2.
TEST_F(SavedProfile, CountersAddUpAndWrapAsThirtyTwoBits) {
    // Starts at -1 so that the next check can tell a written 0 from an untouched variable: a
    // failed read still sets the output.
    std::int32_t value = -1;
    EXPECT_FALSE(profile.TryGetCounterValue(CounterType::EventPlayedLevels, 1, value));
    EXPECT_EQ(value, 0);
    profile.AddCounter(CounterType::EventPlayedLevels, 1, 5, false);
    profile.AddCounter(CounterType::EventPlayedLevels, 1, -7, true);
    profile.AddCounter(CounterType::EventPlayedLevels, 2, std::numeric_limits<std::int32_t>::max(), false);
    profile.AddCounter(CounterType::EventPlayedLevels, 2, 1, false);
    ASSERT_TRUE(profile.TryGetCounterValue(CounterType::EventPlayedLevels, 1, value));
    EXPECT_EQ(value, -2);
    ASSERT_TRUE(profile.TryGetCounterValue(CounterType::EventPlayedLevels, 2, value));
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::min());
    // Id 1 exists, but under the other type.
    EXPECT_FALSE(profile.TryGetCounterValue(CounterType::TrashBoxHelperShow, 1, value));
    EXPECT_EQ(saves, 1);
}

TEST_F(SavedProfile, AMatchStateBelongsToOneMatchAndOnlySettingItSaves) {
    MatchState state("m1");
    state.IsGameFinished = true;
    state.PrevBestResult = 40;
    profile.SetMatchState(state);
    EXPECT_EQ(profile.GetMatchState("m1").PrevBestResult, 40);
    // This read is not neutral: asking for another match replaces the record in memory with a
    // fresh one for "m2", without a save request.
    const MatchState other = profile.GetMatchState("m2");
    EXPECT_EQ(other.MatchId, "m2");
    EXPECT_FALSE(other.IsGameFinished);
    EXPECT_EQ(other.PrevBestResult, 0);
    EXPECT_EQ(saves, 1) << "starting over for another match is not saved";
    // A caller that needs the earlier result must therefore read it before asking for another
    // match.
    EXPECT_EQ(profile.GetMatchState("m1").PrevBestResult, 0) << "the old record is gone from memory";
    // The test's own object still holds 40, as the profile works on its own record.
    EXPECT_EQ(state.ToString(),
              "MatchState (MatchId: m1, IsGameFinished: true, PrevBestResult: 40, IsNotPassedLevel: false, "
              "IsGameStarted false)");
}

TEST_F(SavedProfile, ASeasonsFinishTimeIsKeptAndSavedOnlyWhenAsked) {
    profile.SetSeasonFinishTimeMs(123, false);
    EXPECT_EQ(profile.GetSeasonFinishTimeMs(), 123);
    EXPECT_EQ(saves, 0);
    profile.SetSeasonFinishTimeMs(456, true);
    EXPECT_EQ(profile.GetSeasonFinishTimeMs(), 456);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(profile.ToJson()["seasonFinishTimeMs"], 456);
}

TEST_F(SavedProfile, ListsOfLevelsAndLaddersFollowTheirOwnSaveRules) {
    // Levels are a set without save requests: the second 7 is dropped. Ladders below are a plain
    // list, where each call appends and asks for a save, so "b" is stored twice.
    profile.SetSurveyRequestShownForLevel(7);
    profile.SetSurveyRequestShownForLevel(7);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(profile.ToJson()["surveyRequestShownLevels"].dump(), "[7]");
    profile.MarkLadderCompleted("b");
    profile.MarkLadderCompleted("b");
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(profile.IsLadderCompleted("b"));
    EXPECT_FALSE(profile.IsLadderCompleted("B"));
    EXPECT_EQ(profile.ToJson()["completedLadders"].dump(), R"(["b","b"])");
}

// The file reads back every value it holds, whatever the profile held before, and a list or
// record of the wrong shape is refused rather than read as something else.
TEST_F(SavedProfile, TheFileReadsBackEveryValueItHolds) {
    // The text is compared whole with dump() below, so its key order and lack of spaces must match
    // what ToJson writes.
    const std::string file =
        R"({"useKitchenNotify":false,"surveyButtonState":2,"lastSelectedLevelIndex":5,"seasonFinishTimeMs":99,)"
        R"("surveyRequestShownLevels":[3],"completedLadders":["b"],)"
        R"("singleTimes":[{"Type":16,"Identifiers":[{"Id":"a","SubId":2}]}],)"
        R"("counters":[{"Type":2,"Id":3,"Value":4}],)"
        R"("matchState":{"MatchId":"m","IsGameStarted":true,"IsGameFinished":true,"PrevBestResult":7,)"
        R"("IsNotPassedLevel":true,"AnalyticContext":"c"},)"
        R"("currentEventId":11,"currentActivityId":12,"currentSubActivityId":13,)"
        R"("lastAvailableBeginnerSubActivityId":14,"tavoProfileVersion":15})";
    // Values that the file does not hold, put in first to show that loading replaces the old
    // content instead of merging into it.
    profile.AddSingletime(SingleTimeType::EventChoose, false);
    profile.AddCounter(CounterType::EventPlayedLevels, 1, 1, false);
    LocalProfile::FromJson(nlohmann::json::parse(file), profile);
    EXPECT_EQ(profile.ToJson().dump(), file);
    EXPECT_FALSE(profile.IsSingletimeHappened(SingleTimeType::EventChoose, 0u, 0)) << "the file's marks replace";

    // The objects given in place of lists hold elements that look valid. The JSON library iterates
    // over an object's values as it does over an array's, so without a check of the kind they
    // would be read as a list.
    for (const char* wrong :
         {R"({"singleTimes":{"a":{"Type":16}}})", R"({"counters":{"a":{"Type":2}}})", R"({"counters":[2]})",
          R"({"singleTimes":[{"Type":16,"Identifiers":{"a":{"Id":"x"}}}]})", R"({"matchState":[]})", R"([])"}) {
        // A part of the wrong kind is a type error, as the library's own readers report one.
        LocalProfile fresh;
        try {
            LocalProfile::FromJson(nlohmann::json::parse(wrong), fresh);
            ADD_FAILURE() << wrong;
        } catch (const nlohmann::json::type_error& e) {
            // 302 is the library's id for a value whose type is not the one asked for.
            EXPECT_EQ(e.id, 302) << wrong;
        }
    }
}

}  // namespace
}  // namespace Zestory::Profile
