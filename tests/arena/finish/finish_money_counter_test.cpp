// The finish screens' money counter in its two looks, the bonus label and the coloured names.

#include <gtest/gtest.h>

#include <vector>

#include "arena/finish/finish_game_window.h"
#include "arena/finish/finish_money_counter.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "level/stats/level_stats.h"
#include "support/log_guard.h"
#include "support/scene_parts.h"

namespace Zestory {
namespace {

// Drives the finish screens' money counter, bonus label and name labels as real scene objects and
// reads back their texts and colours. The template gives the counter one child for each look;
// OnOpen shows the one that the result's IsCoop asks for, RunCounter starts the count, and Frames
// lets it run until CountDoneEvent is raised. The order is therefore open, run, frames, close. Max
// is red in the template, so that a white label later can't simply be the template's own colour.
constexpr const char* CounterTemplate = R"(RectTransform: {}
FinishGameMoneyCounter: {logicStates: [Coop, Pvp]}
Coop:
  RectTransform: {}
  FinishGameMoneyCounterCoopState: {maxMoneyText: Coop/Max}
  Max: {RectTransform: {}, Text: {color: '#FF0000'}, CounterAnimator: {lerpTime: 0.5}}
Pvp:
  RectTransform: {}
  FinishGameMoneyCounterPvPState: {myMoneyText: Pvp/Mine, otherMoneyText: Pvp/Theirs}
  Mine: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.5}}
  Theirs: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.5}}
Label:
  RectTransform: {}
  FinishGameBonusLabel: {label: Label}
  Text: {}
)";

struct FinishMoneyCounter : Testing::SceneFixture {
    Configs::ProtobuffConfigContainer balance;
    SceneObject* made = nullptr;
    FinishGameMoneyCounter* counter = nullptr;

    FinishMoneyCounter() {
        // Result() builds its LevelResult against this balance, so level 1 and activity 3 here
        // must match the ids it sets.
        balance.UpdateConfig(
            64, Testing::MessageFor(*balance.Entity(64), "Levels { LevelID: 1 GoalType: GoalTypeEarnMoney }"));
        balance.UpdateConfig(
            87, Testing::MessageFor(*balance.Entity(87), "Events { ID: 1 Visual {} Phases { Activities { ID: 3 } } }"));
        // The template has to be on disk before Instantiate asks for it by name.
        files.Write("Counter.yaml", CounterTemplate);
        made = scene.Instantiate("Counter");
        counter = made ? made->GetComponent<FinishGameMoneyCounter>() : nullptr;
    }
    // The own cook, character 0, has 120 and the other has 80. The first test counts to 150, which
    // neither has, so a label at 150 got its number from RunCounter and one at 80 from these
    // stats.
    std::shared_ptr<const LevelResult> Result(bool coop) {
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(0);
        stats->AddCharacter(1);
        stats->AddWalletValue(0, CharacterWalletField::Cheque, 120);
        stats->AddWalletValue(1, CharacterWalletField::Cheque, 80);
        LevelResultSource source;
        source.stats = stats;
        source.levelId = 1;
        source.activityId = 3;
        source.playerCharacterId = 0;
        auto result = std::make_shared<LevelResult>(balance, source);
        result->IsCoop = coop;
        return result;
    }
    std::string Shown(const char* path) { return Testing::ComponentAt<Text>(*made, path).GetText(); }
};

TEST_F(FinishMoneyCounter, EachLookCountsItsMoneyAndTellsWhenTheCountIsDone) {
    ASSERT_NE(counter, nullptr);
    const SvConfigGame::LevelConfig config;
    // Each look opened again counts from 0, not from its last count.
    for (bool coop : {true, false, true, false}) {
        int done = 0;
        // The handler holds a reference to this pass's `done`, so it must be cleared from the
        // event before the pass ends; a leftover one would write to a dead variable.
        counter->CountDoneEvent.Add(*counter, [&] { ++done; });
        counter->OnOpen(config, Result(coop));
        EXPECT_EQ(made->Find("Coop")->ActiveSelf(), coop);
        EXPECT_EQ(made->Find("Pvp")->ActiveSelf(), !coop);
        for (const char* shown : coop ? std::vector{"Coop/Max"} : std::vector{"Pvp/Mine", "Pvp/Theirs"})
            EXPECT_EQ(Shown(shown), "0") << shown;
        counter->RunCounter(150);
        // These frames have to outlast the template's lerpTime of 0.5, as the checks below read
        // the final numbers.
        Frames(60);
        // The Pvp look runs two animators, yet the end is told once for both.
        EXPECT_EQ(done, 1) << coop;
        if (coop) {
            EXPECT_EQ(Shown("Coop/Max"), "150");
            EXPECT_EQ(Testing::ComponentAt<Text>(*made, "Coop/Max").GetColor(), (Color{1, 1, 1, 1}))
                << "the label starts white";
            counter->SetMaxMoneyColor(Color{1, 0, 0, 1});
            // White has a green of 1, so 0 shows that the new colour arrived. The next Coop pass
            // then checks that opening turns this red back to white.
            EXPECT_EQ(Testing::ComponentAt<Text>(*made, "Coop/Max").GetColor().g, 0);
        } else {
            EXPECT_EQ(Shown("Pvp/Mine"), "150");
            EXPECT_EQ(Shown("Pvp/Theirs"), "80") << "the other cook's own money";
        }
        counter->OnClose();
        counter->CountDoneEvent.Clear();
    }
    // Opened again without a close, each look still tells its count's end once.
    for (bool coop : {true, false}) {
        int done = 0;
        counter->CountDoneEvent.Add(*counter, [&] { ++done; });
        counter->OnOpen(config, Result(coop));
        // The second open comes with no OnClose between, so a handler left over from the first
        // would make `done` 2.
        counter->OnOpen(config, Result(coop));
        counter->RunCounter(120);
        Frames(60);
        EXPECT_EQ(done, 1) << coop;
        counter->OnClose();
        counter->CountDoneEvent.Clear();
    }
}

TEST_F(FinishMoneyCounter, ABonusLabelWithoutAClipShowsItsTextAndIsDoneAtOnce) {
    auto& label = Testing::ComponentAt<FinishGameBonusLabel>(*made, "Label");
    bool done = false;
    // No Frames call follows, so the callback has to run before Play returns.
    label.Play("+40", Callback<>(label, [&] { done = true; }));
    EXPECT_EQ(Shown("Label"), "+40");
    EXPECT_TRUE(done);
}

using FinishNicknames = Testing::SceneFixture;

TEST_F(FinishNicknames, EachNameTakesItsSidesColourOrWhiteAndShowsAsWritten) {
    SceneObject& made = Make("Names",
                             "RectTransform: {}\n"
                             "FinishGameNicknames: {playerNameText: [A, B],\n"
                             "  redColorMaterial: {color: '#FF0000', outlineColor: '#400000', outlineWidth: 0.3},\n"
                             "  blueColorMaterial: {color: '#0000FF', outlineColor: '#000040', outlineWidth: 0.2},\n"
                             "  whiteColorMaterial: {color: '#FFFFFF', outlineColor: '#402000', outlineWidth: 0.1}}\n"
                             "A: {RectTransform: {}, Text: {}}\n"
                             "B: {RectTransform: {}, Text: {}}\n");
    auto& names = Testing::ComponentAt<FinishGameNicknames>(made);
    const Text& a = Testing::ComponentAt<Text>(made, "A");
    const Text& b = Testing::ComponentAt<Text>(made, "B");
    // The third argument says whether the name takes a side's colour, and the fourth picks red
    // (true) or blue (false).
    names.SetPlayerName(0, "<b>Ann</b>", true, true);
    names.SetPlayerName(1, "Bo", true, false);
    EXPECT_EQ(a.GetText(), "<b>Ann</b>");
    // With rich text off, the player's own tags show as typed instead of making the name bold.
    EXPECT_FALSE(a.richText);
    EXPECT_EQ(a.GetColor(), Color::FromHex(0xFF0000FF));
    EXPECT_EQ(b.GetColor(), Color::FromHex(0x0000FFFF));
    // Each side's name is outlined in its own darker shade.
    EXPECT_EQ(a.outlineColor, Color::FromHex(0x400000FF));
    EXPECT_FLOAT_EQ(a.outlineWidth, 0.3f);
    EXPECT_EQ(b.outlineColor, Color::FromHex(0x000040FF));
    EXPECT_FLOAT_EQ(b.outlineWidth, 0.2f);
    // The fourth argument is true here, yet the name turns white: without a side's colour it has
    // no say.
    names.SetPlayerName(1, "Bo", false, true);
    EXPECT_EQ(b.GetColor(), Color::FromHex(0xFFFFFFFF));
    EXPECT_EQ(b.outlineColor, Color::FromHex(0x402000FF));
    EXPECT_FLOAT_EQ(b.outlineWidth, 0.1f);
    // The guard must be in place before the call that logs. Two labels take indices 0 and 1, so 2
    // is the first one past the end.
    Testing::ExpectLogError past("no name label at that index");
    names.SetPlayerName(2, "Cy", true, true);
    EXPECT_EQ(past.Count(), 1);
    names.SetActive(false);
    EXPECT_FALSE(names.ActiveSelf());
}

}  // namespace
}  // namespace Zestory
