// The HUD window from the real content: a duel at 65 s, then its last ten seconds, at 540 x 960.
// With ZESTORY_UI_SHOTS=folder/ the frames are kept as PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <tuple>
#include <utility>

#include "arena/hud/arena_window.h"
#include "arena/hud/emoji_panel.h"
#include "arena/hud/hud_states.h"
#include "arena/hud/progress_animators.h"
#include "core/audio_manager.h"
#include "core/avatars_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "level/boosters/booster_fixture.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/small_animators.h"
#include "ui/widgets/tapper.h"

namespace Zestory {
namespace {

struct HudScreens : Testing::KitFixture {
    ArenaWindow* hud = nullptr;

    void SetUp() override {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        StartInterface();
        hud = ui->GetWindow<ArenaWindow>();
        ASSERT_NE(hud, nullptr);
    }

    // The HUD of a 90-second money level for the player alone (cook 0, "Chef"), with the level's
    // boosters, or none.
    // `l` started with two uses of booster `id` and one burger customer; the HUD's first booster
    // button shown.
    BoosterButton& ShownButtonOnABurgerLevel(Testing::BoosterLevel& l, std::uint32_t id) {
        l.Give({{id, 2}});
        l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
        BoosterButton& button = *hud->BoosterButtons()[0];
        button.SetActive(true);
        return button;
    }

    void StartWithBoosters(LevelStats& stats, ActiveBoostersController* boosters, bool withBoosters = true,
                           const ArenaElementsState& elements = {}) {
        stats.AddCharacter(0);
        SvConfigGame::LevelConfig config;
        config.set_goaltype(SvConfigCommon::GoalTypeEarnMoney);
        config.set_timerms(90'000);
        hud->Init(config, &stats, boosters, elements);
        ArenaCharacterInfo me{0, "Chef", "", true, false, {}, {}};
        if (withBoosters) me.ActiveBoosters = boosters->GetActiveBoosters(0);
        hud->AddCharacter(me);
    }

    // The HUD set up, not shown, for a 90-second level of cooks 0 and 1: a duel for the most money,
    // or a shared money goal.
    void InitTwoCooks(LevelStats& stats, bool duel) {
        stats.AddCharacter(0);
        stats.AddCharacter(1);
        SvConfigGame::LevelConfig config;
        config.set_goalsplit(duel);
        config.set_goaltype(duel ? SvConfigCommon::GoalTypeEarnMaxMoney : SvConfigCommon::GoalTypeEarnMoney);
        config.set_timerms(90'000);
        hud->Init(config, &stats, nullptr, ArenaElementsState{});
    }

    // A two-minute shared level of the goal's kind, with the goal's steps.
    static SvConfigGame::LevelConfig SharedConfig(SvConfigCommon::GoalType goal,
                                                  std::initializer_list<std::uint32_t> steps) {
        SvConfigGame::LevelConfig config;
        config.set_goaltype(goal);
        config.set_timerms(120'000);
        for (const std::uint32_t step : steps) config.add_goalssteps(step);
        return config;
    }

    // A 90-second duel for the most money.
    static SvConfigGame::LevelConfig DuelConfig() {
        SvConfigGame::LevelConfig config;
        config.set_goalsplit(true);
        config.set_goaltype(SvConfigCommon::GoalTypeEarnMaxMoney);
        config.set_timerms(90'000);
        return config;
    }

    void StartDuel(LevelStats& stats, bool show = true, const std::string& rival = "Rival|77") {
        stats.AddCharacter(0);
        stats.AddCharacter(1);
        hud->Init(DuelConfig(), &stats, nullptr, ArenaElementsState{});
        hud->AddCharacter({0, Profile::ProfileFacade::GetCleanName("Chef|1234"), "", true, false, {}, {}});
        hud->AddCharacter({1, Profile::ProfileFacade::GetCleanName(rival), "", false, true, {}, {}});
        if (!show) return;
        ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
    }
};

TEST_F(HudScreens, ADuelShowsTheClockBothPlayersLiterallyAndTheirScores) {
    LevelStats stats;
    StartDuel(stats);
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 120);
    stats.SetWalletValue(1, CharacterWalletField::Cheque, 80);
    hud->UpdateWallets(stats);
    hud->UpdateTimer(65'000, 25'000);
    Frames(40);
    auto& state = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    EXPECT_EQ(state.LeftInfo().Name(), "Chef");
    EXPECT_EQ(state.RightInfo().Name(), "Rival");
    EXPECT_EQ(state.LeftWallet().Wallet().ShownText(), "120");
    EXPECT_EQ(state.LeftWallet().CurrentState(), CoinsWalletPvPMaxMoneyVersion::State::Win);
    EXPECT_EQ(state.RightWallet().CurrentState(), CoinsWalletPvPMaxMoneyVersion::State::Lose);
    EXPECT_EQ(stats.CompetitiveValue, 1u);
    EXPECT_EQ(hud->Object().FindDeep("Label")->GetComponent<Text>()->GetText(), "01:05");
    Shoot("hud_duel");
    ExpectLabelsFit(hud->Object());

    hud->UpdateTimer(10'000, 80'000);
    Frames(10);
    EXPECT_TRUE(state.Timer().IsInDanger());
    Shoot("hud_danger");

    // The next level's duel shows both players again, though the end of this one hid them.
    hud->Release();
    LevelStats next;
    StartDuel(next, false);
    hud->ShowUI();
    auto& again = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    for (const PlayerInfo* info : {&again.LeftInfo(), &again.RightInfo()})
        EXPECT_TRUE(info->Object().ActiveInHierarchy()) << info->Name();

    // A duel of the player alone shows the player's side only, though the last level showed both.
    hud->Release();
    ui->CloseAllWindows();
    LevelStats alone;
    alone.AddCharacter(0);
    hud->Init(DuelConfig(), &alone, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    ui->ShowWindow<ArenaWindow>();
    hud->ShowUI();
    for (const char* part : {"Left/Wallet", "Left/Info"})
        EXPECT_TRUE(hud->Object().Find(std::string("Versus/") + part)->ActiveSelf()) << part;
    for (const char* part : {"Right/Wallet", "Right/Info"})
        EXPECT_FALSE(hud->Object().Find(std::string("Versus/") + part)->ActiveSelf()) << part;
}

// A cook's avatar is asked of the avatars controller; a picture without a sprite (every built-in
// key, with no atlas) leaves the built-in face, and is given back when the HUD closes.
TEST_F(HudScreens, ACooksAvatarWithoutASpriteLeavesTheBuiltInFace) {
    int downloads = 0;
    AvatarsController avatars(nullptr,
                              [&](const std::string&, std::function<void(TextureFetchResult)>) { ++downloads; });
    AvatarsController* before = std::exchange(Game::avatarsController, &avatars);
    LevelStats stats;
    InitTwoCooks(stats, true);
    hud->AddCharacter({0, "Chef", AvatarsController::DummyAvatarKey, true, false, {}, {}});
    // The rival's own picture is fetched from where its record says.
    hud->AddCharacter({1, "Rival", "https://pictures.example.test/rival.png", false, true, {}, {}});
    EXPECT_EQ(downloads, 1);
    ui->ShowWindow<ArenaWindow>();
    hud->ShowUI();
    auto& state = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    const UI::Image& face = *state.LeftInfo().Object().Find("Avatar")->GetComponent<UI::Image>();
    const auto builtIn = face.GetSprite();
    ASSERT_NE(builtIn, nullptr);
    Frames(2);
    EXPECT_EQ(face.GetSprite(), builtIn);
    EXPECT_EQ(state.LeftInfo().Name(), "Chef");
    ui->CloseAllWindows();
    Game::avatarsController = nullptr;
    // Without an avatars controller a cook with a picture still shows its name and the built-in face.
    hud->Release();
    LevelStats next;
    InitTwoCooks(next, true);
    hud->AddCharacter({1, "Rival", "https://pictures.example.test/rival.png", false, true, {}, {}});
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(state.RightInfo().Name(), "Rival");
    Game::avatarsController = before;
}

// In a duel each cook's passive boosters show their icons on that cook's side of the HUD, one slot
// each, the others empty.
TEST_F(HudScreens, ADuelShowsEachCooksPassiveBoostersOnItsOwnSide) {
    Testing::BoosterLevel l;
    l.GivePassive({{3, 0, 1}}, {1, 3});
    LevelStats stats;
    stats.AddCharacter(0);
    stats.AddCharacter(1);
    hud->Init(DuelConfig(), &stats, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, l.passives->GetPassiveBoosters(0)});
    hud->AddCharacter({1, "Rival", "", false, true, {}, l.passives->GetPassiveBoosters(1)});
    ui->ShowWindow<ArenaWindow>();
    hud->ShowUI();
    const auto slots = [&](const char* side) {
        std::string shown;
        for (const char* slot : {"Slot1", "Slot2"}) {
            const SceneObject& image = *hud->Object().Find(std::string("Versus/") + side + "/Boosters/" + slot);
            const auto& icon = image.GetComponent<UI::Image>()->GetSprite();
            shown += image.ActiveSelf() ? (icon ? icon->Name() : std::string("none")) + " " : std::string("- ");
        }
        return shown;
    };
    EXPECT_EQ(slots("Left"), "Pan - ");
    const std::string right = slots("Right");
    EXPECT_EQ(right.find("- "), std::string::npos) << right << ": both the rival's boosters";
    EXPECT_NE(right.find("Pan"), std::string::npos) << right;
    ui->CloseAllWindows();
}

// The leader's counter wears the crown and the other its plain look, whichever side leads, and
// neither does in a tie.
TEST_F(HudScreens, TheDuelsLeaderWearsTheCrownOnItsSideOnly) {
    LevelStats stats;
    StartDuel(stats);
    auto& state = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    const auto looks = [&](const char* side) {
        const SceneObject& wallet = *hud->Object().Find(std::string("Versus/") + side + "/Wallet");
        const bool crown = wallet.Find("Win")->ActiveSelf(), plain = wallet.Find("Normal")->ActiveSelf();
        return crown == plain ? "both" : crown ? "crown" : "plain";
    };
    struct Case {
        std::uint32_t mine, theirs;
        const char* left;
        const char* right;
    };
    for (Case c : {Case{0, 0, "plain", "plain"}, Case{120, 80, "crown", "plain"}, Case{120, 200, "plain", "crown"},
                   Case{200, 200, "plain", "plain"}, Case{250, 200, "crown", "plain"}}) {
        stats.SetWalletValue(0, CharacterWalletField::Cheque, c.mine);
        stats.SetWalletValue(1, CharacterWalletField::Cheque, c.theirs);
        hud->UpdateWallets(stats);
        Frames(2);
        EXPECT_EQ(looks("Left"), std::string(c.left)) << c.mine << " to " << c.theirs;
        EXPECT_EQ(looks("Right"), std::string(c.right)) << c.mine << " to " << c.theirs;
        EXPECT_EQ(state.RightWallet().CurrentValue(), int(c.theirs));
    }
    EXPECT_EQ(stats.CompetitiveValue, 3u) << "one for each refresh that found the sides apart";
}

// The HUD is set up out of sight and takes no taps until play starts; while it is open the
// kitchen's taps show their own marks instead of the interface's ripple; closed, it hides again and
// gives the ripple back. Each side's band behind the players covers its own half of the screen.
TEST_F(HudScreens, TheHudTakesTapsOnlyWhileShownAndHoldsTheRippleWhileOpen) {
    Tapper* ripple = root->GetComponentInChildren<Tapper>(true);
    ASSERT_NE(ripple, nullptr);
    const CanvasGroup& group = *hud->Object().GetComponent<CanvasGroup>();
    const auto shown = [&] { return std::tuple(group.Alpha(), group.interactable, group.blocksRaycasts); };
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        LevelStats stats;
        StartDuel(stats, false);
        EXPECT_EQ(shown(), std::tuple(0.f, false, false));
        ui->ShowWindow<ArenaWindow>();
        EXPECT_FALSE(ripple->IsEnabled());
        EXPECT_EQ(shown(), std::tuple(0.f, false, false)) << "open, but play has not started";
        hud->ShowUI();
        EXPECT_EQ(shown(), std::tuple(1.f, true, true));
        const float width = hud->Object().GetRectTransform()->Size().x;
        const auto corners = [&](const char* strip) {
            return hud->Object().Find(std::string("Versus/") + strip)->GetRectTransform()->WorldCorners();
        };
        const auto window = hud->Object().GetRectTransform()->WorldCorners();
        const auto left = corners("LeftStrip"), right = corners("RightStrip");
        EXPECT_NEAR(left[0].x, window[0].x, 0.1f) << "from the left edge";
        EXPECT_NEAR(left[2].x - left[0].x, (window[2].x - window[0].x) / 2, 0.1f) << width;
        EXPECT_NEAR(right[2].x, window[2].x, 0.1f) << "to the right edge";
        EXPECT_NEAR(right[2].x - right[0].x, (window[2].x - window[0].x) / 2, 0.1f) << width;
        ui->CloseAllWindows();
        EXPECT_TRUE(ripple->IsEnabled());
        EXPECT_EQ(shown(), std::tuple(0.f, false, false));
        hud->Release();
    }
}

// The bot's difficulty is stepped by hand only with the automatic choice off.
TEST_F(HudScreens, TheDifficultyStepsTakeTapsOnlyWithTheAutomaticChoiceOff) {
    LevelStats stats;
    StartDuel(stats);
    Toggle& automatic = *hud->Object().Find("Debug/Auto")->GetComponent<Toggle>();
    const auto steps = [&] {
        return std::pair(hud->Object().Find("Debug/Easier")->GetComponent<Selectable>()->IsInteractable(),
                         hud->Object().Find("Debug/Harder")->GetComponent<Selectable>()->IsInteractable());
    };
    for (const bool on : {false, true, false}) {
        automatic.SetIsOn(on);
        EXPECT_EQ(hud->IsBotAutoComplexityOn(), on);
        EXPECT_EQ(steps(), std::pair(!on, !on)) << on;
    }
}

TEST_F(HudScreens, FiveQuickTapsShowTheConsolesPing) {
    LevelStats stats;
    StartDuel(stats);
    for (int i = 0; i < 5; ++i) hud->ShowProdDebugInfo();
    Frames(1);
    const std::string shown = hud->Object().FindDeep("ProdDebug")->FindDeep("Line")->GetComponent<Text>()->GetText();
    // With no link yet the console gives half of no round trip; the link's own figure is -1.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "ping: 0");
}

// The match's debug panel, opened during a level, is closed again when the next level starts.
TEST_F(HudScreens, TheDebugPanelOpenedInOneLevelIsClosedAtTheNext) {
    std::list<LevelStats> kept;
    StartDuel(kept.emplace_back());
    SceneObject& panel = *hud->Object().FindDeep("DebugInfo");
    EXPECT_FALSE(panel.ActiveSelf());
    hud->ToggleDebugInfo();
    EXPECT_TRUE(panel.ActiveSelf());
    hud->Release();
    StartDuel(kept.emplace_back(), false);
    hud->ShowUI();
    EXPECT_FALSE(panel.ActiveSelf());
    hud->ToggleDebugInfo();
    EXPECT_TRUE(panel.ActiveSelf());
}

TEST_F(HudScreens, ACoOperativeLevelShowsTheSharedGoalBetweenThePlayers) {
    LevelStats stats;
    stats.AddCharacter(0);
    stats.AddCharacter(1);
    hud->Init(SharedConfig(SvConfigCommon::GoalTypeEarnMoney, {150, 300}), &stats, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    hud->AddCharacter({1, "Buddy", "", false, true, {}, {}});
    ui->ShowWindow<ArenaWindow>();
    hud->ShowUI();
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 90);
    stats.SetWalletValue(1, CharacterWalletField::Cheque, 35);
    hud->UpdateWallets(stats);
    hud->UpdateTimer(95'000, 25'000);
    Frames(40);
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    // The goal shown is the one that wins the level, its first step, as on the finish screen.
    EXPECT_EQ(coop.MoneyWallet().Wallet().ShownText(), "125/150");
    EXPECT_FALSE(coop.CustomersWallet().Object().ActiveSelf());
    Shoot("hud_coop");
    ExpectLabelsFit(hud->Object());
}

// Each level's clock, a duel's or a shared level's, shows the level's whole time as the HUD opens,
// and the next level's clock starts out of the last one's danger.
TEST_F(HudScreens, EachLevelsClockStartsAtItsWholeTimeOutOfTheLastLevelsDanger) {
    for (const bool duel : {false, true})
        for (const std::int64_t length : {120'000, 75'000}) {
            SCOPED_TRACE(std::string(duel ? "duel " : "shared ") + std::to_string(length));
            LevelStats stats;
            stats.AddCharacter(0);
            stats.AddCharacter(1);
            SvConfigGame::LevelConfig config = duel ? DuelConfig() : SvConfigGame::LevelConfig{};
            if (!duel) config.set_goaltype(SvConfigCommon::GoalTypeEarnMoney);
            config.set_timerms(length);
            config.add_goalssteps(150);
            hud->Init(config, &stats, nullptr, ArenaElementsState{});
            ui->ShowWindow<ArenaWindow>();
            hud->ShowUI();
            GameTimer& clock = duel ? dynamic_cast<ArenaPvPState&>(*hud->CurrentState()).Timer()
                                    : dynamic_cast<ArenaCoopState&>(*hud->CurrentState()).Timer();
            EXPECT_TRUE(clock.Object().ActiveSelf());
            EXPECT_EQ(clock.Object().FindDeep("Label")->GetComponent<Text>()->GetText(),
                      length == 120'000 ? "02:00" : "01:15");
            EXPECT_FALSE(clock.IsInDanger());
            hud->UpdateTimer(5'000, length - 5'000);
            EXPECT_TRUE(clock.IsInDanger());
            ui->CloseAllWindows();
            hud->Release();
        }
}

// A duel set up straight after another (the HUD is not closed between them) shows only its own
// cooks: the last duel's partner's side is hidden, and its wallet follows nobody.
TEST_F(HudScreens, ADuelSetUpAfterAnotherShowsOnlyItsOwnCooks) {
    LevelStats first;
    StartDuel(first);
    LevelStats alone;
    alone.AddCharacter(0);
    hud->Init(DuelConfig(), &alone, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    auto& state = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    EXPECT_FALSE(state.RightInfo().Object().ActiveSelf());
    EXPECT_FALSE(state.RightWallet().Object().ActiveSelf());
    EXPECT_EQ(state.RightInfo().Name(), "");
    alone.SetWalletValue(0, CharacterWalletField::Cheque, 40);
    first.SetWalletValue(1, CharacterWalletField::Cheque, 90);
    hud->UpdateWallets(alone);
    EXPECT_EQ(state.LeftWallet().CurrentState(), CoinsWalletPvPMaxMoneyVersion::State::Win);
    EXPECT_EQ(state.RightWallet().CurrentValue(), 0);
}

// A level's HUD, closed, keeps nothing of the level: no names, no clock, and a shared level's
// counter follows the level's statistics no more.
TEST_F(HudScreens, AClosedHudKeepsNothingOfItsLevel) {
    for (const bool duel : {false, true}) {
        SCOPED_TRACE(duel ? "duel" : "shared");
        LevelStats stats;
        stats.AddCharacter(0);
        stats.AddCharacter(1);
        hud->Init(duel ? DuelConfig() : SharedConfig(SvConfigCommon::GoalTypeServeCustomers, {10}), &stats, nullptr,
                  ArenaElementsState{});
        hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
        ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
        ArenaSpecialUiStateLogic& state = *hud->CurrentState();
        auto* pvp = dynamic_cast<ArenaPvPState*>(&state);
        auto* coop = dynamic_cast<ArenaCoopState*>(&state);
        ASSERT_TRUE(duel ? pvp != nullptr : coop != nullptr);
        ui->CloseAllWindows();
        const PlayerInfo& own = pvp ? pvp->LeftInfo() : coop->LeftInfo();
        EXPECT_EQ(own.Name(), "");
        EXPECT_FALSE(own.Object().ActiveSelf());
        EXPECT_FALSE((pvp ? pvp->Timer() : coop->Timer()).Object().ActiveSelf());
        if (pvp) {
            EXPECT_FALSE(pvp->LeftWallet().Object().ActiveSelf());
        }
        stats.SetWalletValue(0, CharacterWalletField::ServedCustomers, 4);
        if (coop) {
            EXPECT_EQ(coop->CustomersWallet().CurrentValue, 0);
        }
        hud->Release();
    }
}

// So does a shared level set up straight after another, with its own clock.
TEST_F(HudScreens, ASharedLevelSetUpAfterAnotherShowsOnlyItsOwnCooks) {
    LevelStats first;
    InitTwoCooks(first, false);
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    hud->AddCharacter({1, "Buddy", "", false, true, {}, {}});
    hud->UpdateTimer(5'000, 85'000);
    LevelStats alone;
    alone.AddCharacter(0);
    hud->Init(SharedConfig(SvConfigCommon::GoalTypeEarnMoney, {150}), &alone, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    auto& state = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    EXPECT_FALSE(state.RightInfo().Object().ActiveSelf());
    EXPECT_EQ(state.RightInfo().Name(), "");
    EXPECT_FALSE(state.Timer().IsInDanger());
}

// Each kind of level's HUD plays the arena's music while it is open; closing it stops the music
// and every sound of the kitchen.
TEST_F(HudScreens, TheHudPlaysTheArenaMusicWhileOpenAndSilencesTheKitchenAtItsClose) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    audio->soundOn = [] { return true; };
    const AudioSource& music = *audio->Object().Find("Music")->GetComponent<AudioSource>();
    const auto voices = audio->Object().GetComponentsInChildren<AudioSource>();
    const auto sounding = [&] {
        return std::count_if(voices.begin(), voices.end(),
                             [&](const AudioSource* voice) { return voice != &music && voice->IsPlaying(); });
    };
    for (const bool duel : {true, false}) {
        SCOPED_TRACE(duel ? "duel" : "shared goal");
        LevelStats stats;
        InitTwoCooks(stats, duel);
        EXPECT_FALSE(music.IsPlaying());
        ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
        ASSERT_TRUE(music.IsPlaying());
        EXPECT_EQ(music.clip->Name(), "ArenaMusic");
        audio->PlaySound("sizzle", true);
        EXPECT_EQ(sounding(), 1);
        ui->CloseAllWindows();
        EXPECT_FALSE(music.IsPlaying());
        EXPECT_EQ(sounding(), 0);
        hud->Release();
    }
}

// A side of the HUD is hidden and shown again whole by its cook's id, in a duel and in a shared
// level alike; the other side and an unknown id change nothing.
TEST_F(HudScreens, ACooksSideOfTheHudIsHiddenAndShownByItsId) {
    for (const bool duel : {true, false}) {
        SCOPED_TRACE(duel ? "duel" : "shared goal");
        LevelStats stats;
        InitTwoCooks(stats, duel);
        hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
        hud->AddCharacter({1, "Rival", "", false, true, {}, {}});
        ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
        const std::string state = duel ? "Versus" : "Coop";
        // Which of the side's info, boosters' row and (in a duel) score are shown.
        const auto shown = [&](const std::string& side) {
            std::string parts;
            for (const std::string part : {"Info", "Boosters", "Wallet"})
                if (const SceneObject* found = hud->Object().Find(state + "/" + side + "/" + part))
                    parts += found->ActiveSelf() ? "1" : "0";
            return parts;
        };
        const std::string all = duel ? "111" : "11";
        const std::string none = duel ? "000" : "00";
        const std::string left = shown("Left");
        hud->SetActiveWallet(1, false);
        EXPECT_EQ(shown("Right"), none);
        EXPECT_EQ(shown("Left"), left) << "the player's side stays";
        hud->SetActiveWallet(7, true);
        EXPECT_EQ(shown("Right"), none) << "an id of no cook";
        hud->SetActiveWallet(1, true);
        EXPECT_EQ(shown("Right"), all) << "its boosters' row shown too";
        EXPECT_EQ(shown("Left"), left);
        ui->CloseAllWindows();
        hud->Release();
    }
}

// A team's counter is the one of its goal, and counts both cooks toward it.
TEST_F(HudScreens, ATeamsGoalCounterCountsBothCooks) {
    using F = CharacterWalletField;
    std::list<LevelStats> kept;  // the HUD follows each level's statistics until the next
    struct Case {
        SvConfigCommon::GoalType goal;
        F field;
        const char* shown;  // customers, orders or money
    };
    for (Case c : {Case{SvConfigCommon::GoalTypeServeCustomers, F::ServedCustomers, "customers"},
                   Case{SvConfigCommon::GoalTypeSellFood, F::SoldRecipes, "orders"},
                   Case{SvConfigCommon::GoalTypeEarnMoney, F::Cheque, "money"}}) {
        SCOPED_TRACE(c.shown);
        LevelStats& stats = kept.emplace_back();
        stats.AddCharacter(0);
        stats.AddCharacter(1);
        hud->Init(SharedConfig(c.goal, {10, 20}), &stats, nullptr, ArenaElementsState{});
        hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
        hud->AddCharacter({1, "Buddy", "", false, true, {}, {}});
        if (!hud->IsActive()) ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
        auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
        EXPECT_EQ(coop.CustomersWallet().Object().ActiveSelf(), c.shown == std::string("customers"));
        EXPECT_EQ(coop.OrdersWallet().Object().ActiveSelf(), c.shown == std::string("orders"));
        EXPECT_EQ(coop.MoneyWallet().Object().ActiveSelf(), c.shown == std::string("money"));
        stats.SetWalletValue(0, c.field, 4);
        stats.SetWalletValue(1, c.field, 3);
        hud->UpdateWallets(stats);
        Frames(40);
        const SimpleGameWallet& counter = c.shown == std::string("customers") ? coop.CustomersWallet()
                                          : c.shown == std::string("orders")  ? coop.OrdersWallet()
                                                                              : coop.MoneyWallet().Wallet();
        // Out of the goal that wins the level, its first step.
        EXPECT_EQ(counter.ShownText(), "7/10");
    }
}

// A duel set up straight after a shared level (the HUD is not closed between them) leaves the
// hidden shared state emptied: no names, and its counter no longer follows the last level.
TEST_F(HudScreens, ADuelAfterASharedLevelLeavesTheSharedStateFollowingNothing) {
    LevelStats shared;
    shared.AddCharacter(0);
    shared.AddCharacter(1);
    hud->Init(SharedConfig(SvConfigCommon::GoalTypeServeCustomers, {10}), &shared, nullptr, ArenaElementsState{});
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    hud->AddCharacter({1, "Buddy", "", false, true, {}, {}});
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    ASSERT_EQ(coop.LeftInfo().Name(), "Chef");
    LevelStats duel;
    InitTwoCooks(duel, true);
    ASSERT_NE(hud->CurrentState(), &coop);
    EXPECT_FALSE(coop.Object().ActiveSelf());
    EXPECT_EQ(coop.LeftInfo().Name(), "");
    EXPECT_EQ(coop.RightInfo().Name(), "");
    shared.SetWalletValue(0, CharacterWalletField::ServedCustomers, 4);
    EXPECT_EQ(coop.CustomersWallet().CurrentValue, 0);
    EXPECT_TRUE(shared.ServedCustomersChangedEvent.Empty()) << "nor listens to it";
}

TEST_F(HudScreens, AnotherPlayersNameShowsAsWrittenNotAsMarkup) {
    LevelStats stats;
    StartDuel(stats, true, "<b>Rival</b>|77");
    Frames(2);
    auto& state = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    const Text& label = *hud->Object().Find("Versus/Right/Info/Name")->GetComponent<Text>();
    EXPECT_EQ(state.RightInfo().Name(), "<b>Rival</b>");
    EXPECT_FALSE(label.richText);
}

TEST_F(HudScreens, EachBoosterButtonFiresOnceATapWhateverTheLevelsPlayed) {
    int taps = 0;
    hud->BoosterClickEvent.Add(*hud, [&](std::uint32_t) { ++taps; });
    for (int level = 0; level < 3; ++level) {
        LevelStats stats;
        StartDuel(stats, false);
        hud->Release();
    }
    // Three levels, one subscription each button: the window's own event hears each tap once.
    ASSERT_FALSE(hud->BoosterButtons().empty());
    for (const auto& button : hud->BoosterButtons()) EXPECT_EQ(button->ClickedEvent.Count(), 1u);
    EXPECT_EQ(taps, 0);
}

// The booster bar shows only for a player who has boosters, with a button for each.
TEST_F(HudScreens, TheBoosterBarShowsOnlyForAPlayerWithBoosters) {
    Testing::BoosterLevel l;
    l.Give({{1, 2}});
    for (const bool has : {true, false, true}) {
        SCOPED_TRACE(has ? "with a booster" : "without");
        LevelStats stats;
        StartWithBoosters(stats, l.boosters.get(), has);
        EXPECT_EQ(hud->Object().Find("Boosters")->ActiveSelf(), has);
        ASSERT_EQ(hud->BoosterButtons().size(), 2u);
        EXPECT_EQ(hud->BoosterButtons()[0]->ActiveSelf(), has);
        EXPECT_FALSE(hud->BoosterButtons()[1]->ActiveSelf());
        hud->Release();
    }
}

// A level may turn the emoji panel off and give boosters without end; the next level's HUD has
// them back as usual.
TEST_F(HudScreens, TheLevelsElementsHideTheEmojiAndMakeBoostersEndless) {
    Testing::BoosterLevel l;
    l.Give({{1, 2}});
    EmojiPanel* emoji = ui->GetPanel<EmojiPanel>();
    ASSERT_NE(emoji, nullptr);
    for (const bool lesson : {true, false}) {
        SCOPED_TRACE(lesson ? "emoji off, boosters endless" : "as usual");
        LevelStats stats;
        StartWithBoosters(stats, l.boosters.get(), true,
                          ArenaElementsState{.IsEmojiEnabled = !lesson, .IsBoosterInfinite = lesson});
        ui->ShowWindow<ArenaWindow>();
        emoji->Show(true);
        EXPECT_EQ(emoji->IsActive(), !lesson);
        const SceneObject& button = hud->BoosterButtons()[0]->Object();
        EXPECT_EQ(button.Find("Infinity")->ActiveSelf(), lesson);
        EXPECT_EQ(button.Find("Count/Number")->ActiveSelf(), !lesson);
        ui->CloseAllWindows();
        emoji->Show(false);
        hud->Release();
    }
}

// Closing the HUD gives back what it showed of the level: the boosters' buttons hold none, and the
// panel's icons are gone.
TEST_F(HudScreens, ClosingTheHudGivesBackItsBoostersAndIcons) {
    Testing::BoosterLevel l;
    l.Give({{1, 2}});
    LevelStats stats;
    StartWithBoosters(stats, l.boosters.get());
    ui->ShowWindow<ArenaWindow>();
    SceneObject& cell = scene.CreateObject("Cell");
    hud->Panel()->LockDeviceVisual(9, 3, cell.GetTransform());
    ASSERT_TRUE(hud->BoosterButtons()[0]->HasBooster());
    ASSERT_EQ(hud->Panel()->LockCount(), 1u);
    ui->CloseAllWindows();
    EXPECT_FALSE(hud->BoosterButtons()[0]->HasBooster());
    EXPECT_EQ(hud->Panel()->LockCount(), 0u);
}

// A booster fired by the player shows on its own button only; another cook's shows on none.
TEST_F(HudScreens, AFiredBoosterShowsOnItsOwnButtonOnly) {
    constexpr std::uint32_t Money = 1, FastCooking = 2;
    Testing::BoosterLevel l;
    l.Give({{Money, 2}, {FastCooking, 1}});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    LevelStats stats;
    StartWithBoosters(stats, l.boosters.get());
    ASSERT_EQ(hud->BoosterButtons().size(), 2u);
    const auto counts = [&] {
        return hud->BoosterButtons()[0]->CountText() + " " + hud->BoosterButtons()[1]->CountText();
    };
    // The count sits on a badge while uses are left, and on a plain segment once none is.
    const auto badges = [&] {
        std::string shown;
        for (const auto& button : hud->BoosterButtons())
            shown += button->Object().Find("Count")->GetComponent<UI::Image>()->GetSprite()->Name() + " ";
        return shown;
    };
    hud->UpdateBoosters(0, l.level->Time());
    ASSERT_EQ(counts(), "2 1");
    EXPECT_EQ(badges(), "Badge Badge ");
    l.boosters->ActivateBooster(FastCooking, 0);
    hud->ActivateBooster(1, FastCooking);
    EXPECT_EQ(counts(), "2 1") << "another cook's booster";
    hud->ActivateBooster(0, FastCooking);
    EXPECT_EQ(counts(), "2 0");
    EXPECT_EQ(badges(), "Badge Segment ");
    hud->Release();
    EXPECT_EQ(counts(), " ") << "a released button shows no count";
    EXPECT_EQ(badges(), "Segment Segment ");
}

// A button given back and set up again for a booster whose power is refilling takes no tap, also
// before its first update: it keeps nothing of the readiness it had.
TEST_F(HudScreens, AButtonSetUpAgainTakesNoTapUntilItsBoosterIsReady) {
    constexpr std::uint32_t Money = 1;
    Testing::BoosterLevel l;
    BoosterButton& button = ShownButtonOnABurgerLevel(l, Money);
    button.Init(l.Booster(Money), l.boosters.get(), false);
    int taps = 0;
    button.ClickedEvent.Add(button, [&](std::uint32_t) { ++taps; });
    button.UpdateState(l.level->Time());
    button.Reset();
    EXPECT_FALSE(button.HasBooster());
    button.Click();
    EXPECT_EQ(taps, 0) << "a button without a booster";
    l.boosters->ActivateBooster(Money, 0);
    button.Init(l.Booster(Money), l.boosters.get(), false);
    button.Click();
    EXPECT_EQ(taps, 0) << "the power refills";
}

TEST_F(HudScreens, ABoosterIsCoveredWhileItsPowerRefillsAndTakesTapsOnlyWhenReady) {
    constexpr std::uint32_t Money = 1;
    Testing::BoosterLevel l;
    BoosterButton& button = ShownButtonOnABurgerLevel(l, Money);
    button.Init(l.Booster(Money), l.boosters.get(), false);
    // The count's badge: the available look while a use is left, down to the last one.
    const UI::Image* badge = button.Object().Find("Count")->GetComponent<UI::Image>();
    ASSERT_NE(badge, nullptr);
    const auto look = [&] { return badge->GetSprite() ? badge->GetSprite()->Name() : std::string("none"); };
    int taps = 0;
    button.ClickedEvent.Add(button, [&](std::uint32_t) { ++taps; });
    button.UpdateState(l.level->Time());
    EXPECT_EQ(button.CountText(), "2");
    EXPECT_EQ(look(), "Badge");
    button.Click();
    EXPECT_EQ(taps, 1);

    l.boosters->ActivateBooster(Money, 0);
    button.UpdateState(l.level->Time());
    button.Activate();
    EXPECT_EQ(button.CountText(), "1");
    EXPECT_EQ(look(), "Badge") << "one use left";
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 1.0f) << "covered at once";
    // The button pulses once, when its power has refilled; not while it is ready, nor when spent.
    PingPongScalerAnimator& pulse = *button.Object().Find("Visual")->GetComponent<PingPongScalerAnimator>();
    EXPECT_FALSE(pulse.IsRunning());
    button.Click();
    EXPECT_EQ(taps, 1) << "no tap while the power refills";
    // Half of the 25 s refill: half covered, and a second update does not cover it again.
    l.RunTo(12'500);
    button.UpdateTimer(l.level->Time());
    EXPECT_NEAR(button.Visual()->CooldownTarget(), 0.5f, 0.01f);
    button.UpdateState(l.level->Time());
    EXPECT_NEAR(button.Visual()->CooldownTarget(), 0.5f, 0.01f);
    // Locked by the tutorial: fully covered and deaf; unlocked: the last readiness again.
    button.ActivateButton(false);
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 1.0f);
    button.ActivateButton(true);
    EXPECT_NEAR(button.Visual()->CooldownTarget(), 0.5f, 0.01f);

    EXPECT_FALSE(pulse.IsRunning());
    // The step at the refill's very end, while the booster still reads Cooldown, pulses; the
    // ready update that follows does not pulse again.
    l.RunTo(24'990);
    button.UpdateTimer(l.level->Time());
    EXPECT_FALSE(pulse.IsRunning()) << "not yet refilled";
    button.UpdateTimer(l.level->Time() + 10);
    EXPECT_TRUE(pulse.IsRunning()) << "refilled";
    pulse.Stop();
    l.RunTo(25'000);
    button.UpdateState(l.level->Time());
    EXPECT_FALSE(pulse.IsRunning()) << "one pulse a refill";
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 0.0f);
    button.ActivateButton(false);
    button.Click();
    EXPECT_EQ(taps, 1);
    button.ActivateButton(true);
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 0.0f) << "a ready booster is uncovered again";
    button.Click();
    EXPECT_EQ(taps, 2);
    // The second refill as a level drives it: the refill timer's end turns the booster ready and
    // updates the buttons, and each frame's countdown step follows. The pulse plays once, at the end.
    l.presenter.boosters = [&](std::uint32_t cook, std::int64_t time) {
        if (cook == 0) button.UpdateState(time);
    };
    const std::int64_t fired = l.Elapsed();
    l.boosters->ActivateBooster(Money, 0);
    button.UpdateState(l.level->Time());
    button.Activate();
    std::vector<std::int64_t> pulses;
    while (l.Elapsed() < fired + 27'000) {
        l.Frame(100);
        button.UpdateTimer(l.level->Time());
        if (pulse.IsRunning()) pulses.push_back(l.Elapsed() - fired), pulse.Stop();
    }
    EXPECT_EQ(pulses, std::vector<std::int64_t>{25'000});
    l.presenter.boosters = nullptr;
    // The last use spent: the count reads 0 on the other badge.
    EXPECT_EQ(button.CountText(), "0");
    EXPECT_EQ(look(), "Segment");
    EXPECT_TRUE(button.HasBooster());
    const BoosterButtonData* shown = button.Visual();
    button.Reset();
    EXPECT_FALSE(button.HasBooster()) << "a reset button holds no booster";
    // Nor its picture, which is the pool's again: the button's later changes no longer reach it.
    EXPECT_EQ(button.Visual(), nullptr);
    button.ActivateButton(false);
    EXPECT_FLOAT_EQ(shown->CooldownTarget(), 0.0f) << "the given-back picture is left alone";
    // A picture given back half covered starts uncovered for the next booster that takes it.
    button.Init(l.Booster(Money), l.boosters.get(), false);
    ASSERT_NE(button.Visual(), nullptr);
    button.Visual()->SetCooldownProgress(0.7f);
    const BoosterButtonData* given = button.Visual();
    button.Reset();
    button.Init(l.Booster(Money), l.boosters.get(), false);
    EXPECT_EQ(button.Visual(), given) << "the pool's same picture";
    EXPECT_FLOAT_EQ(button.Visual()->CooldownTarget(), 0.0f);
}

// A booster whose effect lasts glows on its button while the effect runs, and a button reset while
// it glows gives its picture back dark: taken again, it does not glow.
TEST_F(HudScreens, ABoosterGlowsOnItsButtonWhileItsEffectRuns) {
    constexpr std::uint32_t Money = 1;
    Testing::BoosterLevel l;
    BoosterButton& button = ShownButtonOnABurgerLevel(l, Money);
    const auto glowing = [&] {
        const BoosterButtonData& visual = *button.Visual();
        const bool playing = visual.Object().Find("Glow")->GetComponent<ClipPlayer>()->IsPlaying();
        EXPECT_EQ(visual.IsReleasing(), playing);
        return playing;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first button" : "its picture taken again");
        button.Init(l.Booster(Money), l.boosters.get(), false);
        ASSERT_NE(button.Visual(), nullptr);
        button.UpdateTimer(l.level->Time());
        EXPECT_FALSE(glowing());
        l.boosters->StartReleasingActiveBooster(0, Money);
        button.UpdateTimer(l.level->Time());
        EXPECT_TRUE(glowing());
        button.UpdateTimer(l.level->Time() + 100);
        EXPECT_TRUE(glowing()) << "the glow goes on while the effect does";
        if (round == 0) {
            l.boosters->StopReleasingActiveBoosters(0);
            button.UpdateTimer(l.level->Time());
            EXPECT_FALSE(glowing()) << "the effect has ended";
            l.boosters->StartReleasingActiveBooster(0, Money);
            button.UpdateTimer(l.level->Time());
            EXPECT_TRUE(glowing()) << "and glows again at the next use";
        }
        BoosterButtonData& visual = *button.Visual();
        button.Reset();
        EXPECT_FALSE(visual.IsReleasing());
        EXPECT_FALSE(visual.Object().Find("Glow")->GetComponent<ClipPlayer>()->IsPlaying());
        l.boosters->StopReleasingActiveBoosters(0);
    }
}

// On a shown HUD a booster's cover moves over frames to the share of the refill still to come.
TEST_F(HudScreens, ABoostersCoverMovesToTheRefillStillToCome) {
    constexpr std::uint32_t Money = 1;
    Testing::BoosterLevel l;
    l.Give({{Money, 2}});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    LevelStats stats;
    StartWithBoosters(stats, l.boosters.get());
    ui->ShowWindow<ArenaWindow>();
    hud->ShowUI();
    BoosterButton& button = *hud->BoosterButtons()[0];
    ASSERT_TRUE(button.Object().ActiveInHierarchy());
    l.boosters->ActivateBooster(Money, 0);
    button.UpdateState(l.level->Time());
    button.Activate();
    l.RunTo(12'500);
    button.UpdateTimer(l.level->Time());
    const ProgressFollower& cover = *button.Visual()->Object().Find("Cover")->GetComponent<ProgressFollower>();
    Frames(60);
    EXPECT_NEAR(cover.CurrentValue(), 0.5f, 0.03f);
    hud->Release();
}

// Faster cooking needs a cooker within the cook's reach: without one its button takes no tap.
TEST_F(HudScreens, AFastCookingBoosterTakesTapsOnlyWithACookerInReach) {
    constexpr std::uint32_t FastCooking = 2;
    for (const bool oven : {false, true}) {
        SCOPED_TRACE(oven ? "with an oven" : "without");
        Testing::BoosterLevel l;
        l.Give({{FastCooking, 2}});
        if (oven) l.Oven({1, 2});
        l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
        BoosterButton& button = *hud->BoosterButtons()[0];
        button.SetActive(true);
        button.Init(l.Booster(FastCooking), l.boosters.get(), false);
        int taps = 0;
        button.ClickedEvent.Add(button, [&](std::uint32_t) { ++taps; });
        EXPECT_EQ(button.Interactable(), oven);
        button.UpdateState(l.level->Time());
        button.Click();
        EXPECT_EQ(taps, oven ? 1 : 0);
        button.ClickedEvent.RemoveAll(button);
        button.Reset();
    }
}

TEST_F(HudScreens, ABoosterButtonSinksWhilePressedAndRisesWhenTheFingerSlidesOff) {
    LevelStats stats;
    StartDuel(stats);
    BoosterButton& button = *hud->BoosterButtons()[0];
    button.Object().Parent()->SetActive(true);
    button.SetActive(true);
    Animator& look = *button.Object().GetComponent<Animator>();
    PointerEventData finger;
    button.OnPointerDown(finger);
    EXPECT_TRUE(look.GetBool(BoosterButton::ButtonDownAnimatorParam));
    button.OnPointerExit(finger);
    EXPECT_FALSE(look.GetBool(BoosterButton::ButtonDownAnimatorParam));
    EXPECT_TRUE(button.IsButtonDown()) << "the press goes on off the button";
    button.OnPointerEnter(finger);
    EXPECT_TRUE(look.GetBool(BoosterButton::ButtonDownAnimatorParam));
    Frames(10);
    EXPECT_LT(button.GetTransform().LocalScale().x, 0.95f);
    button.OnPointerUp(finger);
    EXPECT_FALSE(look.GetBool(BoosterButton::ButtonDownAnimatorParam));
    EXPECT_FALSE(button.IsButtonDown());
    Frames(10);
    EXPECT_FLOAT_EQ(button.GetTransform().LocalScale().x, 1.0f);
    // Outside a press, moving over the button changes nothing.
    button.OnPointerEnter(finger);
    EXPECT_FALSE(look.GetBool(BoosterButton::ButtonDownAnimatorParam));
}

}  // namespace
}  // namespace Zestory
