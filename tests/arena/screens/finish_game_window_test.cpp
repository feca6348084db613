// The finish screens over the real interface: the outcome of a duel and of a co-operative match,
// the rewards with the gold cap, and the restart window of a lost offline level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>

#include "arena/arena_controller.h"
#include "arena/finish/finish_game_window.h"
#include "arena/finish/restart_level_window.h"
#include "arena/hud/emoji_panel.h"
#include "arena/online/scripted_link.h"
#include "arena/room/room.h"
#include "configs/config_container.h"
#include "configs/config_text.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/layers.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "support/log_guard.h"
#include "ui/core/tooltip_manager.h"
#include "ui/kit_fixture.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/tooltips.h"
#include "view/pools/pool_manager.h"

namespace Zestory {
namespace {

struct FinishFlow : IFinishGameControllerActions {
    int exits = 0, restarts = 0, restartClosed = 0, finishes = 0, capClicks = 0;
    LevelVisualData visualData{3, "activity_burger_lessons", ""};
    LevelVisualData GetLevelVisualData() override { return visualData; }
    std::uint32_t GetExtraRewardPercentage() override { return 0; }
    std::pair<bool, bool> GetWinState() override { return {}; }
    void Init(ICapActions&) override {}
    void ProcessFinishData(std::shared_ptr<const FinishGameData>) override { ++finishes; }
    bool windowActive = false;
    std::vector<std::pair<std::uint32_t, std::int32_t>> emojis;
    bool IsFinishGameWindowActive() override { return windowActive; }
    bool IsNeedShowSeasonBonus() override { return false; }
    void ShowAnimatedEmoji(std::uint32_t author, std::int32_t id) override { emojis.emplace_back(author, id); }
    void OnOpenFinishGameWindow() override {}
    void OnCloseFinishGameWindow() override {}
    void OnCloseRestartLevelWindow() override { ++restartClosed; }
    void Exit() override { ++exits; }
    void RestartLevel() override { ++restarts; }
    void OnCapClick() override { ++capClicks; }
    bool hintAfterLose = true;
    bool IsNeedToShowHintAfterLose() override { return hintAfterLose; }
};

struct Match {
    std::string goal = "GoalTypeEarnMoney";
    bool coop = false;
    bool won = true;
    std::uint32_t mine = 150, theirs = 90;  // cheque
    std::uint32_t victoryBonus = 30;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> cap;
    std::uint32_t maxGoal = 100;
    // The player's own entry only: nobody stands beside the chef.
    bool alone = false;
    // Gems among the level's rewards.
    std::uint32_t gems = 0;
    // The match's players by user id, each the character of its place in the list.
    std::vector<std::string> users = {"me", "other"};
};

struct FinishScreen : Testing::KitFixture {
    FinishFlow flow;
    Configs::ProtobuffConfigContainer balance;
    FinishGameWindow* window = nullptr;

    void SetUp() override {
        StartInterface();
        window = ui->GetWindow<FinishGameWindow>();
        ASSERT_NE(window, nullptr);
        window->Init(flow);
    }
    std::shared_ptr<const FinishGameData> Data(const Match& m) {
        const std::string levels = "Levels { LevelID: 1 GoalType: " + m.goal + " GoalsSteps: [100] }";
        balance.UpdateConfig(64, Testing::MessageFor(*balance.Entity(64), levels.c_str()));
        balance.UpdateConfig(87, Testing::MessageFor(*balance.Entity(87), R"(Events { ID: 1 Visual {} Phases {
            Activities { ID: 3 KitchenID: 1 Tasks { ID: EventTaskVictory Data { Progress: 5 } } } } })"));
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(0);
        stats->AddCharacter(1);
        stats->AddWalletValue(0, CharacterWalletField::Cheque, m.mine);
        stats->AddWalletValue(1, CharacterWalletField::Cheque, m.theirs);
        if (m.goal == "GoalTypeServeCustomers") {
            stats->AddWalletValue(0, CharacterWalletField::ServedCustomers, m.mine);
            stats->AddWalletValue(1, CharacterWalletField::ServedCustomers, m.theirs);
        }
        LevelResultSource source;
        source.stats = stats;
        source.levelId = 1;
        source.activityId = 3;
        source.playerCharacterId = 0;
        source.coop = m.coop;
        LevelResult result(balance, source);
        result.OpponentCharacterId = m.alone ? 0 : 1;  // 0: no opponent
        result.MyState = m.won ? LevelResultState::Win : LevelResultState::Lose;
        result.PartnerState = m.won ? LevelResultState::Lose : LevelResultState::Win;
        result.VictoryBonusMoney = m.victoryBonus;
        result.IsCoop = m.coop;
        result.MaxGoalCount = m.maxGoal;
        if (m.gems) {
            SvConfigGame::RewardList rewards;
            auto& reward = *rewards.add_rewards();
            reward.set_rewardgrouptypeid(SvConfigCommon::RewardGroupTypeArenaGeneral);
            auto& token = *reward.add_tokens();
            token.set_tokentypeid("gems");
            token.set_count(m.gems);
            result.OverrideRewards(rewards);
        }
        std::vector<SvMessages::GamePlayer> players(m.users.size());
        for (std::size_t i = 0; i < players.size(); ++i) {
            const bool me = m.users[i] == "me";
            players[i].set_characterid(std::uint32_t(i));
            players[i].set_userid(m.users[i]);
            players[i].set_name(me ? "Me|77" : m.users[i] == "bot_chief" ? "Mentor" : "Chef|1234");
            players[i].set_characterskinid(me ? SvConfigCommon::SkinIDGirlGinger : SvConfigCommon::SkinIDBoyPretty);
        }
        if (m.alone) players.resize(1);
        if (m.cap) {
            players[0].mutable_goldcap()->set_curvalue(m.cap->first);
            players[0].mutable_goldcap()->set_threshold(m.cap->second);
        }
        return std::make_shared<const FinishGameData>(std::move(result), players, ArenaElementsState{}, balance, "me");
    }
    SceneObject& Find(const std::string& path) { return *window->Object().Find(path); }
    std::string Shown(const std::string& path) { return Find(path).GetComponent<Text>()->GetText(); }
    bool ContinueEnabled() { return Find("Continue").GetComponent<Button>()->IsInteractable(); }
    float ContinueAlpha() { return Find("Continue").GetComponent<CanvasGroup>()->Alpha(); }
    void PlayOut() {
        for (int i = 0; i < 600 && !ContinueEnabled(); ++i) Frames(1, Millis(20));
    }
};

// A part of the window as it stands: its place (anchored, for an interface part), its scale when
// not 1, its group's fade, its picture's or text's fade when not 1, a fill short of full, and
// whether it is off.
std::string PartNow(const SceneObject& part) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(0);
    const Transform& at = part.GetTransform();
    const RectTransform* rect = part.GetRectTransform();
    const Vec2 place = rect ? rect->AnchoredPosition() : Vec2(at.LocalPosition());
    out << "@" << place.x << "," << place.y << std::setprecision(2);
    if (at.LocalScale().x != 1 || at.LocalScale().y != 1) out << " x" << at.LocalScale().x << "," << at.LocalScale().y;
    if (const auto* group = part.GetComponent<CanvasGroup>()) out << " a" << group->Alpha();
    if (const auto* graphic = part.GetComponent<Graphic>(); graphic && graphic->GetColor().a != 1)
        out << " c" << graphic->GetColor().a;
    if (const auto* image = part.GetComponent<UI::Image>(); image && image->FillAmount() != 1)
        out << " f" << image->FillAmount();
    if (!part.ActiveSelf()) out << " off";
    return out.str();
}

// Plays on in 20 ms frames and gives, per part, how it stood at each of the given counts of frames
// from now: "path: first | second | ...".
std::vector<std::string> Timeline(Testing::KitFixture& kit, const SceneObject& window, const std::vector<int>& frames,
                                  const std::vector<std::string>& paths) {
    std::vector<std::string> rows;
    for (const std::string& path : paths) rows.push_back(path + ":");
    int played = 0;
    for (const int frame : frames) {
        kit.Frames(frame - played, Millis(20));
        played = frame;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const SceneObject* part = window.Find(paths[i]);
            rows[i] += (rows[i].back() == ':' ? " " : " | ") + (part ? PartNow(*part) : std::string("missing"));
        }
    }
    return rows;
}

TEST_F(FinishScreen, ADuelTellsWhoWonWithCleanNamesAndContinueWaitsForTheVerdict) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.won = false}));
    EXPECT_FALSE(ContinueEnabled());
    // The event's name drops in from above the window with the verdict.
    EXPECT_EQ(Find("EventName").GetRectTransform()->AnchoredPosition(), Vec2(0, 260));
    EXPECT_EQ(Shown("Pvp/Winner/Scale/Name"), "Chef") << "the other's name without its tag, in the winner block";
    EXPECT_FLOAT_EQ(Find("Pvp/Winner/Scale/Name").GetComponent<Text>()->GetColor().a, 0.75f);
    EXPECT_FLOAT_EQ(ContinueAlpha(), 0);
    PlayOut();
    EXPECT_TRUE(ContinueEnabled());
    Frames(30, Millis(20));
    EXPECT_FLOAT_EQ(ContinueAlpha(), 1) << "Continue has faded in";
    EXPECT_EQ(Find("EventName").GetRectTransform()->AnchoredPosition(), Vec2(0, -150));
    EXPECT_EQ(Find("Pvp/Winner/Scale/Goal/Count").GetComponent<CounterAnimator>()->TargetValue(), 90);
    EXPECT_EQ(Find("Pvp/Loser/Goal/Count").GetComponent<CounterAnimator>()->TargetValue(), 150);
    EXPECT_NE(Shown("EventName").find("LEVEL 3"), std::string::npos) << "in the capitals of the event's name";
    FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->PlayerView(), nullptr);
    ASSERT_NE(view->PartnerView(), nullptr);
    EXPECT_EQ(view->PlayerView()->CharacterSkinID(), SvConfigCommon::SkinIDGirlGinger) << "the own entry, by user id";
    std::set<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.insert(view->CharactersPlayFinishAnimations(true, true).Player);
    EXPECT_GT(drawn.size(), 1u) << "each finish draws its celebration anew";
    window->ContinueButtonClick();
    EXPECT_EQ(window->CurrentState(), FinishGameWindow::State::Reward);
    PlayOut();
    EXPECT_FALSE(view->PartnerView()->Object().ActiveSelf()) << "the partner leaves the podium for the rewards";
    window->ContinueButtonClick();
    EXPECT_EQ(flow.exits, 1) << "the second Continue leaves";
    ui->CloseAllWindows();
    Frames(1);
    EXPECT_EQ(Find("PlayersView").GetComponentInChildren<FinishGameView>(true), nullptr)
        << "closing takes the chefs off the podium";
}

// The event's name heads the verdict with the level's number, from the first level on; an
// activity whose levels come in any order shows its sub-name instead.
TEST_F(FinishScreen, TheTitleNamesTheEventWithTheLevelsNumberOrItsSubName) {
    struct Case {
        std::int32_t number;
        const char* detail;
    };
    for (const Case c : {Case{3, "LEVEL 3"}, Case{1, "LEVEL 1"}, Case{0, "Flip your first patties"}}) {
        SCOPED_TRACE(c.number);
        flow.visualData = {c.number, "activity_burger_lessons", "activity_burger_lessons_sub"};
        ui->ShowWindow<FinishGameWindow>(Data(Match{}));
        const std::string title = Shown("EventName");
        EXPECT_EQ(title.find("<uppercase>Burger Lessons</uppercase>"), 0u) << title;
        EXPECT_EQ(title.substr(title.size() - std::string(c.detail).size()), c.detail) << title;
        ui->CloseAllWindows();
        Frames(1);
    }
}

// A duel's verdict: each block shows the goal's icon, customers or money; the stage lamps swing
// out and their rays widen; the winner's block grows under its outline and sparkles while the
// loser's stays small, the loser's plate and name dimmed; the flashes go off.
TEST_F(FinishScreen, ADuelsVerdictSwingsTheLampsAndRaisesTheWinnersBlock) {
    struct Case {
        bool won;
        const char* goal;
        bool customers;
    };
    for (const Case c : {Case{true, "GoalTypeEarnMoney", false}, Case{false, "GoalTypeServeCustomers", true}}) {
        SCOPED_TRACE(c.goal);
        ui->ShowWindow<FinishGameWindow>(Data(Match{.goal = c.goal, .won = c.won}));
        for (const char* block : {"Pvp/Winner/Scale", "Pvp/Loser"}) {
            EXPECT_EQ(Find(std::string(block) + "/Goal/Customer").ActiveSelf(), c.customers) << block;
            EXPECT_EQ(Find(std::string(block) + "/Goal/Money").ActiveSelf(), !c.customers) << block;
        }
        const auto at = [&](const char* path) { return Find(path).GetRectTransform()->AnchoredPosition(); };
        const auto scale = [&](const char* path) { return Find(path).GetTransform().LocalScale(); };
        EXPECT_EQ(at("LeftLamp"), Vec2(120, -40));
        EXPECT_EQ(at("RightLamp"), Vec2(-120, -40));
        for (const char* ray : {"LeftLamp/Ray", "RightLamp/Ray"}) EXPECT_EQ(scale(ray), Vec3(0.6f, 0.6f, 1)) << ray;
        for (const char* grows : {"Pvp/Winner/Scale", "Pvp/Winner/Outline"})
            EXPECT_EQ(scale(grows), Vec3(0.9f, 0.9f, 1)) << grows;
        EXPECT_FLOAT_EQ(Find("Pvp/Winner/Outline").GetComponent<CanvasGroup>()->Alpha(), 0);
        const ParticleSystem& sparks = *Find("Pvp/Winner/Sparks").GetComponent<ParticleSystem>();
        const ParticleSystem& flashes = *Find("Flashes").GetComponent<ParticleSystem>();
        // Each chef's figure is marked as having played nothing yet.
        FinishGameView* stage = Find("PlayersView").GetComponentInChildren<FinishGameView>();
        ASSERT_TRUE(stage && stage->PlayerView() && stage->PartnerView());
        Animator& mine = *stage->PlayerView()->Object().GetComponentInChildren<Animator>(true);
        Animator& theirs = *stage->PartnerView()->Object().GetComponentInChildren<Animator>(true);
        for (Animator* figure : {&mine, &theirs})
            for (const char* variant : {"WinVariant", "LoseVariant"}) figure->SetInteger(variant, 99);
        EXPECT_FALSE(sparks.IsPlaying());
        EXPECT_FALSE(flashes.IsPlaying());
        bool sparkled = false, flashed = false;
        for (int frame = 0; frame < 600 && !ContinueEnabled(); ++frame) {
            Frames(1, Millis(20));
            sparkled = sparkled || sparks.IsPlaying();
            flashed = flashed || flashes.IsPlaying();
        }
        EXPECT_EQ(at("LeftLamp"), Vec2(260, -120));
        EXPECT_EQ(at("RightLamp"), Vec2(-260, -120));
        for (const char* ray : {"LeftLamp/Ray", "RightLamp/Ray"}) EXPECT_EQ(scale(ray), Vec3(1.1f, 1.2f, 1)) << ray;
        for (const char* grown : {"Pvp/Winner/Scale", "Pvp/Winner/Outline"})
            EXPECT_EQ(scale(grown), Vec3(1.05f, 1.05f, 1)) << grown;
        EXPECT_EQ(scale("Pvp/Loser"), Vec3(0.9f, 0.9f, 1));
        EXPECT_FLOAT_EQ(Find("Pvp/Winner/Outline").GetComponent<CanvasGroup>()->Alpha(), 1);
        EXPECT_TRUE(sparkled);
        EXPECT_TRUE(flashed);
        // Confetti only for the player's own win.
        EXPECT_EQ(stage->Object().Find("Confetti")->GetComponent<ParticleSystem>()->IsPlaying(), c.won);
        // The winner celebrates and the loser sulks; beside a winner, the loser with a cheering sulk.
        const auto played = [](Animator& figure, const char* variant, int low, int high) {
            const int drawn = figure.GetInteger(variant);
            return drawn >= low && drawn <= high;
        };
        if (c.won) {
            EXPECT_TRUE(played(mine, "WinVariant", 0, 3));
            EXPECT_TRUE(played(theirs, "LoseVariant", 3, 4));
            EXPECT_EQ(mine.GetInteger("LoseVariant"), 99);
            EXPECT_EQ(theirs.GetInteger("WinVariant"), 99);
        } else {
            EXPECT_TRUE(played(mine, "LoseVariant", 0, 2));
            EXPECT_TRUE(played(theirs, "WinVariant", 0, 3));
            EXPECT_EQ(mine.GetInteger("WinVariant"), 99);
            EXPECT_EQ(theirs.GetInteger("LoseVariant"), 99);
        }
        // The player's own block stands out whichever it is; the rival's is dimmed.
        const float winner = c.won ? 1 : 0.75f, loser = c.won ? 0.75f : 1;
        EXPECT_FLOAT_EQ(Find("Pvp/Winner/Scale/Plate").GetComponent<UI::Image>()->GetColor().a, winner);
        EXPECT_FLOAT_EQ(Find("Pvp/Loser/Plate").GetComponent<UI::Image>()->GetColor().a, loser);
        EXPECT_FLOAT_EQ(Find("Pvp/Loser/Name").GetComponent<Text>()->GetColor().a, loser);
        ui->CloseAllWindows();
        Frames(1);
    }
}

// Each block stands over its own chef: the player's figure stays on its side whoever won, so
// after a loss the rival's winner block goes over the rival and the player's block over the player.
TEST_F(FinishScreen, EachDuelBlockStandsOverItsOwnChefWhoeverWon) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        ui->ShowWindow<FinishGameWindow>(Data(Match{.won = won}));
        PlayOut();
        FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
        ASSERT_TRUE(view && view->PlayerView() && view->PartnerView());
        // The stage stands on its anchor, each time it is shown.
        const Vec3 stage = view->GetTransform().Position(), anchor = Find("PlayersView").GetTransform().Position();
        EXPECT_NEAR(stage.x, anchor.x, 1e-5f);
        EXPECT_NEAR(stage.y, anchor.y, 1e-5f);
        // Only the stage's camera draws the chefs, and it sees the preview layer alone.
        for (const CharacterPreview* chef : {view->PlayerView(), view->PartnerView()})
            EXPECT_EQ(chef->Object().layer, Layers::Preview);
        const float player = view->PlayerView()->GetTransform().Position().x;
        const float partner = view->PartnerView()->GetTransform().Position().x;
        const float winnerChef = won ? player : partner, loserChef = won ? partner : player;
        const float winnerBlock = Find("Pvp/Winner").GetTransform().Position().x;
        const float loserBlock = Find("Pvp/Loser").GetTransform().Position().x;
        EXPECT_NE(winnerChef, loserChef);
        EXPECT_EQ(winnerBlock < loserBlock, winnerChef < loserChef);
        const float centre = view->CentreAnchor().Position().x;
        EXPECT_EQ(winnerBlock < centre, winnerChef < centre) << "on the chef's half of the screen";
        EXPECT_EQ(Shown("Pvp/Winner/Scale/Name"), won ? "Me" : "Chef");
        EXPECT_EQ(Shown("Pvp/Loser/Name"), won ? "Chef" : "Me");
        window->ContinueButtonClick();
        PlayOut();
        // Both blocks leave towards their own edge of the screen.
        EXPECT_EQ(Find("Pvp/Winner").GetTransform().Position().x < winnerBlock, winnerBlock < loserBlock);
        ui->CloseAllWindows();
    }
}

// The player's own name comes from the profile, the partner's from the match, in a duel and in co-op.
TEST_F(FinishScreen, TheOwnNameComesFromTheProfileAndThePartnersFromTheMatch) {
    Profile::SharedSettingsSynchedField& settings = Game::Profile().SharedSettings();
    auto named = std::make_shared<pdata::Settings>();
    named->mutable_namedata()->set_name("Ann|0042");
    settings.Initialize(3, [named]() -> std::shared_ptr<const pdata::Settings> { return named; });
    struct Restore {
        Profile::SharedSettingsSynchedField& settings;
        ~Restore() {
            settings.Initialize(3, [] { return std::make_shared<const pdata::Settings>(); });
        }
    } restore{settings};
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        ui->ShowWindow<FinishGameWindow>(Data(Match{.won = won}));
        PlayOut();
        EXPECT_EQ(Shown("Pvp/Winner/Scale/Name"), won ? "Ann" : "Chef");
        ui->CloseAllWindows();
    }
    ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .mine = 70, .theirs = 50}));
    PlayOut();
    EXPECT_EQ(Shown("Coop/MyName"), "Ann");
    EXPECT_EQ(Shown("Coop/MateName"), "Chef");
}

// A duel's winner block stands over the winner and the loser block over the loser; without an
// opponent the block that would be the opponent's shows nothing (after a loss only the winner's
// counter goes, its frame stays). The window is used again and again, so each match shows both
// anew.
TEST_F(FinishScreen, ADuelShowsTheBlocksOfTheChefsThatAreThere) {
    struct Case {
        bool won, alone;
        bool winnerCounter, loser;
    };
    for (const Case c : {Case{false, true, false, true}, Case{true, true, true, false}, Case{false, false, true, true},
                         Case{true, true, true, false}, Case{true, false, true, true}}) {
        SCOPED_TRACE(std::string(c.won ? "won" : "lost") + (c.alone ? ", alone" : ", against a rival"));
        ui->ShowWindow<FinishGameWindow>(Data(Match{.won = c.won, .alone = c.alone}));
        EXPECT_EQ(Find("Pvp/Winner/Scale/Goal/Count").ActiveSelf(), c.winnerCounter);
        EXPECT_TRUE(Find("Pvp/Winner").ActiveSelf());
        EXPECT_EQ(Find("Pvp/Loser").ActiveSelf(), c.loser);
        ui->CloseAllWindows();
    }
}

// The window's sparks and flashes, and the confetti that the pooled players view brings, draw on
// the window's canvas above its pictures; a win's confetti is pixels wide and flies in the
// canvas's units, far enough to be seen.
TEST_F(FinishScreen, AWinsSparksAndConfettiDrawAboveTheWindowAtASizeThatShows) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    const int order = window->Object().GetComponent<Canvas>()->sortingOrder;
    const auto effects = window->Object().GetComponentsInChildren<ParticleRenderer>(true);
    EXPECT_GE(effects.size(), 4u) << "flashes, the winner's and the rewards' sparks, the confetti";
    for (const ParticleRenderer* effect : effects) EXPECT_GT(effect->sortingOrder, order) << effect->Object().Path();
    FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
    ASSERT_NE(view, nullptr);
    const ParticleRenderer& confetti = *view->Object().Find("Confetti")->GetComponent<ParticleRenderer>();
    const Vec3 origin = confetti.GetTransform().Position();
    float size = 0, spread = 0;
    for (int i = 0; i < 400; ++i) {
        Frames(1, Millis(20));
        for (const Billboard& piece : confetti.particles) {
            size = std::max(size, piece.size.x);
            spread = std::max(spread, glm::length(piece.position - origin));
        }
    }
    EXPECT_GE(size, 10.f);
    EXPECT_GE(spread, 100.f);
    ui->CloseAllWindows();
}

// The rewards phase takes the chefs and their podium up and smaller, in one second, from where
// the verdict showed them.
TEST_F(FinishScreen, TheRewardsPhaseGlidesTheChefsAndTheirPodiumUpInASecond) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    PlayOut();
    Transform& podium = Find("Podium").GetTransform();
    RectTransform& chefs = *Find("PlayersView").GetRectTransform();
    EXPECT_EQ(podium.LocalPosition(), Vec3(0, 40, 0));
    EXPECT_EQ(podium.LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(chefs.AnchoredPosition(), Vec2(0, 120));
    EXPECT_EQ(chefs.GetTransform().LocalScale(), Vec3(1, 1, 1));
    // Both chefs walk to the middle in the same second; the partner leaves on the way.
    FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
    ASSERT_TRUE(view && view->PlayerView() && view->PartnerView());
    EXPECT_EQ(view->GetTransform().LocalPosition(), Vec3(0, 0, 0)) << "the stage stands on the players view";
    Transform& player = view->PlayerView()->GetTransform();
    Transform& partner = view->PartnerView()->GetTransform();
    // Each chef stands on its own anchor, at the anchor's size, turned round to face the stage's camera.
    for (const Transform* chef : {&player, &partner}) {
        EXPECT_EQ(chef->LocalPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(chef->LocalScale(), Vec3(1, 1, 1));
        const Vec3 turn = chef->LocalEulerAngles();
        EXPECT_NEAR(turn.x, 0, 1e-3);
        EXPECT_NEAR(std::fmod(turn.y + 360, 360), 180, 1e-3);
        EXPECT_NEAR(turn.z, 0, 1e-3);
    }
    const float centre = view->CentreAnchor().Position().x;
    const float playerFrom = player.Position().x - centre, partnerFrom = partner.Position().x - centre;
    ASSERT_NE(playerFrom, 0);
    ASSERT_NE(partnerFrom, 0);
    const auto alpha = [&](const char* path) { return Find(path).GetComponent<CanvasGroup>()->Alpha(); };
    window->ContinueButtonClick();
    Frames(25, Millis(20));
    // The partner fades out on the way, over the same second.
    const int alphaOf = PropertyId("_Alpha");
    ASSERT_FALSE(view->PartnerView()->Renderers().empty());
    for (MeshRenderer* part : view->PartnerView()->Renderers()) {
        EXPECT_GT(part->GetMaterial().GetFloat(alphaOf), 0);
        EXPECT_LT(part->GetMaterial().GetFloat(alphaOf), 0.2f);
    }
    // The backdrops cross-fade over the same second.
    EXPECT_GT(alpha("BackgroundReward"), 0.5f);
    EXPECT_LT(alpha("BackgroundReward"), 1);
    EXPECT_NEAR(alpha("BackgroundPreview"), 1 - alpha("BackgroundReward"), 0.01f);
    const float playerLeft = (player.Position().x - centre) / playerFrom;
    EXPECT_GT(playerLeft, 0) << "half way";
    EXPECT_LT(playerLeft, 1) << "half way";
    EXPECT_NEAR((partner.Position().x - centre) / partnerFrom, playerLeft, 0.01f) << "side by side";
    EXPECT_TRUE(partner.Object().ActiveSelf());
    EXPECT_GT(podium.LocalPosition().y, 40);
    EXPECT_LT(podium.LocalPosition().y, 360) << "half way";
    EXPECT_GT(chefs.AnchoredPosition().y, 120);
    EXPECT_LT(chefs.AnchoredPosition().y, 520);
    for (const Transform* shrinking : {&podium, &chefs.GetTransform()}) {
        EXPECT_LT(shrinking->LocalScale().x, 1) << "half way";
        EXPECT_GT(shrinking->LocalScale().x, 0.7f) << "half way";
    }
    Frames(26, Millis(20));
    EXPECT_FLOAT_EQ(alpha("BackgroundReward"), 1);
    EXPECT_FLOAT_EQ(alpha("BackgroundPreview"), 0);
    EXPECT_EQ(podium.LocalPosition(), Vec3(0, 360, 0));
    EXPECT_EQ(podium.LocalScale(), Vec3(0.7f, 0.7f, 1));
    EXPECT_EQ(chefs.AnchoredPosition(), Vec2(0, 520));
    EXPECT_EQ(chefs.GetTransform().LocalScale(), Vec3(0.7f, 0.7f, 1));
    EXPECT_FLOAT_EQ(player.Position().x, centre);
    EXPECT_FALSE(partner.Object().ActiveSelf());
    ui->CloseAllWindows();
    Frames(1);
    // The next verdict stands the podium where and as large as the verdict shows it again.
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    EXPECT_EQ(podium.LocalPosition(), Vec3(0, 40, 0));
    EXPECT_EQ(podium.LocalScale(), Vec3(1, 1, 1));
    ui->CloseAllWindows();
}

// A window shown again counts each score up from 0, not from the last match's, and Continue
// rises again from below the window with each verdict, duel or co-operative.
TEST_F(FinishScreen, AWindowShownAgainCountsTheScoresFromZero) {
    CounterAnimator& winner = *Find("Pvp/Winner/Scale/Goal/Count").GetComponent<CounterAnimator>();
    CounterAnimator& loser = *Find("Pvp/Loser/Goal/Count").GetComponent<CounterAnimator>();
    const auto continueAt = [&] { return Find("Continue").GetRectTransform()->AnchoredPosition(); };
    const Vec2 below{0, -260}, raised{0, 150};
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    PlayOut();
    ASSERT_EQ(winner.CurrentValue(), 150);
    ASSERT_EQ(loser.CurrentValue(), 90);
    Frames(30, Millis(20));
    ASSERT_EQ(continueAt(), raised);
    ui->CloseAllWindows();
    Frames(1);
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 40, .theirs = 20}));
    EXPECT_EQ(winner.CurrentValue(), 0);
    EXPECT_EQ(loser.CurrentValue(), 0);
    EXPECT_EQ(continueAt(), below);
    PlayOut();
    EXPECT_EQ(winner.CurrentValue(), 40);
    EXPECT_EQ(loser.CurrentValue(), 20);
    Frames(30, Millis(20));
    ui->CloseAllWindows();
    Frames(1);
    ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true}));
    EXPECT_EQ(continueAt(), below);
    PlayOut();
    Frames(30, Millis(20));
    EXPECT_EQ(continueAt(), raised);
    ui->CloseAllWindows();
}

// The emojis and the verdict's backdrop go with the rewards, and come back for each next verdict,
// duel or co-operative.
TEST_F(FinishScreen, TheEmojisAndTheBackdropShowWithEachVerdictAndGoWithTheRewards) {
    const auto backdrop = [&] { return Find("BackgroundPreview").GetComponent<CanvasGroup>()->Alpha(); };
    SceneObject& rewardsBackdrop = Find("BackgroundReward");
    for (const bool coop : {true, false, true}) {
        SCOPED_TRACE(coop ? "co-operative" : "duel");
        ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = coop}));
        PlayOut();
        EXPECT_TRUE(Find("PlayersView/Emoji").ActiveSelf());
        EXPECT_FLOAT_EQ(backdrop(), 1);
        EXPECT_FALSE(rewardsBackdrop.ActiveSelf());
        window->ContinueButtonClick();
        PlayOut();
        Frames(60, Millis(20));
        EXPECT_FALSE(Find("PlayersView/Emoji").ActiveSelf());
        EXPECT_FLOAT_EQ(backdrop(), 0);
        EXPECT_TRUE(rewardsBackdrop.ActiveSelf());
        EXPECT_FLOAT_EQ(rewardsBackdrop.GetComponent<CanvasGroup>()->Alpha(), 1)
            << "the rewards' backdrop took its place";
        ui->CloseAllWindows();
        Frames(1);
    }
}

// A chef without a partner or rival stands alone in the middle of the podium.
TEST_F(FinishScreen, WithoutAPartnerTheOwnChefStandsAloneThroughBothPhases) {
    for (const bool coop : {false, true}) {
        SCOPED_TRACE(coop ? "co-operative" : "duel");
        ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = coop, .alone = true}));
        PlayOut();
        FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->PlayerView(), nullptr);
        EXPECT_EQ(view->PartnerView(), nullptr);
        EXPECT_FLOAT_EQ(view->PlayerView()->GetTransform().Position().x, view->CentreAnchor().Position().x)
            << "in the middle of the podium from the verdict on";
        window->ContinueButtonClick();
        PlayOut();
        EXPECT_EQ(window->CurrentState(), FinishGameWindow::State::Reward);
        ui->CloseAllWindows();
    }
}

TEST_F(FinishScreen, TheGoldCapLetsThroughWhatIsLeftAndCountsDownToZero) {
    // 50 left: the victory bonus of 30 fits, the 120 from customers adds only 20.
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{450u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    ASSERT_EQ(window->RewardItems().size(), 2u) << "gold, and the points of the victory";
    ASSERT_EQ(window->GoldDetailItems().size(), 2u);
    // The cap block and each line of gold slide in from their start places and fade in.
    const auto alpha = [&](const std::string& path) { return Find(path).GetComponent<CanvasGroup>()->Alpha(); };
    const auto at = [&](const std::string& path) { return Find(path).GetRectTransform()->AnchoredPosition(); };
    const std::vector<Ref<FinishGameGoldDetailItem>> lines = window->GoldDetailItems();
    // Each line says where its gold came from and how much it was before the cap.
    const std::pair<std::string, std::string> said[] = {{"30", "Victory bonus"}, {"120", "From customers"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SceneObject& content = lines[i]->Content().Object();
        EXPECT_EQ(content.Find("Value")->GetComponent<Text>()->GetText(), said[i].first);
        EXPECT_EQ(content.Find("Description")->GetComponent<Text>()->GetText(), said[i].second);
    }
    EXPECT_EQ(at("Cap/Block"), Vec2(700, 0));
    EXPECT_EQ(alpha("Cap/Block"), 0);
    for (const auto& line : lines) {
        EXPECT_EQ(line->Content().AnchoredPosition(), Vec2(-800, 0));
        EXPECT_EQ(line->Group().Alpha(), 0);
    }
    // Each slides in past its place and back, easing out with an overshoot of 4: at its farthest
    // 256/675 of the way beyond.
    float capPast = 0;
    std::vector<float> linesPast(lines.size(), 0.0f);
    for (int frame = 0; frame < 3000 && !ContinueEnabled(); ++frame) {
        Frames(1, Millis(2));
        capPast = std::max(capPast, -at("Cap/Block").x);
        for (std::size_t i = 0; i < lines.size(); ++i)
            linesPast[i] = std::max(linesPast[i], lines[i]->Content().AnchoredPosition().x);
    }
    constexpr float Beyond = 256.0f / 675;
    EXPECT_NEAR(capPast, 700 * Beyond, 700 * 0.01f);
    for (const float past : linesPast) EXPECT_NEAR(past, 800 * Beyond, 800 * 0.01f);
    PlayOut();
    EXPECT_EQ(at("Cap/Block"), Vec2(0, 0));
    EXPECT_FLOAT_EQ(alpha("Cap/Block"), 1);
    for (const auto& line : lines) {
        EXPECT_EQ(line->Content().AnchoredPosition(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(line->Group().Alpha(), 1);
    }
    EXPECT_EQ(window->Gold().gold, 50u);
    EXPECT_EQ(window->RewardItems().front()->Counter().TargetValue(), 50);
    EXPECT_EQ(Find("Cap/Block/Count").GetComponent<CounterAnimator>()->TargetValue(), 0);
    EXPECT_TRUE(Find("Cap").ActiveSelf());
    EXPECT_TRUE(Find("Hint/Chef").ActiveSelf()) << "the chef says the hint after a loss when the flow asks for it";
    EXPECT_FALSE(Find("Hint/Line").ActiveSelf());
    ui->CloseAllWindows();
    EXPECT_TRUE(window->RewardItems().empty()) << "closing gives the pooled items back";

    // Gems won come with their own line among the rewards; each reward rises from below its place,
    // also in a window shown again, whose pooled items stood in place at its last showing.
    ui->ShowWindow<FinishGameWindow>(Data(Match{.gems = 12}));
    PlayOut();
    window->ContinueButtonClick();
    ASSERT_FALSE(window->RewardItems().empty());
    for (const auto& item : window->RewardItems()) EXPECT_EQ(item->Content().AnchoredPosition(), Vec2(0, -700));
    PlayOut();
    for (const auto& item : window->RewardItems()) EXPECT_EQ(item->Content().AnchoredPosition(), Vec2(0, 0));
    std::vector<int> counts;
    for (const auto& item : window->RewardItems()) counts.push_back(item->Counter().TargetValue());
    EXPECT_NE(std::find(counts.begin(), counts.end(), 12), counts.end()) << "the gems";
    ui->CloseAllWindows();

    // A passed cap lets nothing through and never wraps.
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .cap = std::pair{700u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    PlayOut();
    EXPECT_EQ(window->Gold().gold, 0u);
    ASSERT_FALSE(window->RewardItems().empty());
    EXPECT_EQ(window->RewardItems().front()->Counter().TargetValue(), 0) << "the gold counter counts nothing";
    ui->CloseAllWindows();
}

// The rewards' blocks show only in the rewards phase, the cap only under an active cap: each next
// verdict, duel or co-operative, starts without the last showing's.
TEST_F(FinishScreen, EachVerdictStartsWithoutTheLastShowingsRewards) {
    struct Case {
        bool coop;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> cap;
    };
    const char* blocks[] = {"Rewards", "GoldDetails", "Cap"};
    for (const Case& c : {Case{false, std::pair{100u, 500u}}, Case{true, std::nullopt}, Case{true, std::pair{0u, 500u}},
                          Case{false, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.coop ? "co-operative" : "duel") + (c.cap ? ", capped" : ""));
        ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = c.coop, .mine = 120, .cap = c.cap}));
        for (const char* block : blocks) EXPECT_FALSE(Find(block).ActiveSelf()) << block;
        PlayOut();
        for (const char* block : blocks) EXPECT_FALSE(Find(block).ActiveSelf()) << block;
        window->ContinueButtonClick();
        PlayOut();
        EXPECT_TRUE(Find("Rewards").ActiveSelf());
        EXPECT_TRUE(Find("GoldDetails").ActiveSelf());
        EXPECT_EQ(Find("Cap").ActiveSelf(), c.cap.has_value());
        ui->CloseAllWindows();
        Frames(1);
    }
}

// The gold counter jumps and sparkles for each line that adds gold to it; under a passed cap no
// line adds any, and it stands still.
TEST_F(FinishScreen, TheGoldJumpsAndSparklesOnlyForALineThatAddsGold) {
    for (const bool passed : {false, true}) {
        SCOPED_TRACE(passed ? "a passed cap" : "no cap");
        std::optional<std::pair<std::uint32_t, std::uint32_t>> cap;
        if (passed) cap = std::pair{700u, 500u};
        ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .cap = cap}));
        PlayOut();
        window->ContinueButtonClick();
        ASSERT_FALSE(window->RewardItems().empty());
        const Transform& gold = window->RewardItems().front()->GetTransform();
        const ParticleSystem& sparks = *Find("Rewards/Sparks").GetComponent<ParticleSystem>();
        bool jumped = false, sparkled = false;
        for (int frame = 0; frame < 600 && !ContinueEnabled(); ++frame) {
            Frames(1, Millis(20));
            jumped = jumped || gold.LocalScale() != Vec3(1, 1, 1);
            sparkled = sparkled || sparks.IsPlaying();
        }
        EXPECT_EQ(jumped, !passed);
        EXPECT_EQ(sparkled, !passed);
        ui->CloseAllWindows();
        Frames(1);
    }
}

// When the flow asks for it, the mentor chef gives one of the three hints as soon as the rewards
// are in; a window without his bubble says it in a plain line. Each showing starts without a hint,
// and none comes when the flow does not ask.
TEST_F(FinishScreen, TheHintAfterALossComesAtOnceAsTheRewardsEndAndGoesWithTheShowing) {
    Game::routines = &loop;
    const std::set<std::string> hints = {Game::Loc()->Get("finish_game_window_after_lose_hint_1"),
                                         Game::Loc()->Get("finish_game_window_after_lose_hint_2"),
                                         Game::Loc()->Get("finish_game_window_after_lose_hint_3")};
    // Plays a lost match's showing to its end; the seconds between the hint and Continue, or -1.
    const auto showing = [&](bool asked, const char* hint) {
        flow.hintAfterLose = asked;
        ui->ShowWindow<FinishGameWindow>(Data(Match{.won = false}));
        EXPECT_FALSE(Find("Hint/Line").ActiveSelf());
        const SceneObject* chef = window->Object().Find("Hint/Chef");
        EXPECT_FALSE(chef && chef->ActiveSelf());
        PlayOut();
        window->ContinueButtonClick();
        float hintAt = -1, now = 0;
        for (int frame = 0; frame < 600 && !ContinueEnabled(); ++frame, now += 0.02f) {
            Frames(1, Millis(20));
            if (hintAt < 0 && Find(hint).ActiveSelf()) hintAt = now;
        }
        return hintAt < 0 ? -1 : now - hintAt;
    };
    for (const bool asked : {true, false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        const float before = showing(asked, "Hint/Chef");
        SceneObject& chef = Find("Hint/Chef");
        EXPECT_EQ(chef.ActiveSelf(), asked);
        // With the last reward, while Continue still comes in for half a second.
        EXPECT_GE(before, asked ? 0.5f : -1);
        if (asked) {
            EXPECT_TRUE(hints.contains(chef.GetComponent<ChiefHeadInfoPanel>()->Message()));
        }
        EXPECT_FALSE(Find("Hint/Line").ActiveSelf());
        ui->CloseAllWindows();
        Frames(1);
    }
    Find("Hint/Chef").Destroy();
    Frames(1);
    for (int again = 0; again < 2; ++again) {
        EXPECT_GE(showing(true, "Hint/Line"), 0.5f);
        EXPECT_TRUE(Find("Hint/Line").ActiveSelf());
        EXPECT_TRUE(hints.contains(Shown("Hint/Line"))) << Shown("Hint/Line");
        ui->CloseAllWindows();
        Frames(1);
    }
    Game::routines = nullptr;
}

// Without a pooled stage the chefs' stage is made for each showing and goes when the window
// closes, none left behind: also when the level has pools, none of them the stage's.
TEST_F(FinishScreen, EachShowingsStageGoesWithItsWindow) {
    for (const bool pools : {false, true}) {
        if (pools) PoolManager::Instance();
        for (int showing = 0; showing < 2; ++showing) {
            SCOPED_TRACE(std::string(pools ? "other pools, " : "no pools, ") + std::to_string(showing));
            ui->ShowWindow<FinishGameWindow>(Data(Match{}));
            PlayOut();
            EXPECT_EQ(scene.FindComponents<FinishGameView>(true).size(), 1u);
            ui->CloseAllWindows();
            Frames(1);
            EXPECT_TRUE(scene.FindComponents<FinishGameView>(true).empty());
            EXPECT_TRUE(scene.FindComponents<CharacterPreview>(true).empty());
        }
    }
    PoolManager::DestroyIfHasInstance();
}

// In a level the stage comes from the level's pools: each showing takes it under the players' view
// with its chefs, and closing gives it back bare, hidden under the pools' container.
TEST_F(FinishScreen, APooledStageIsTakenForEachShowingAndGivenBackBare) {
    PoolManager& pools = *PoolManager::Instance();
    PoolItem item;
    item.source = resources.LoadTemplate(FinishGamePlayersView::ViewPath);
    item.InitialCount = 1;
    pools.AddPoolItems({item});
    pools.Populate();
    const auto stages = [&] { return scene.FindComponents<FinishGameView>(true); };
    ASSERT_EQ(stages().size(), 1u);
    FinishGameView& stage = *stages()[0];
    const SceneObject* container = stage.Object().Parent();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ui->ShowWindow<FinishGameWindow>(Data(Match{}));
        PlayOut();
        ASSERT_EQ(stages().size(), 1u) << "the pooled one, not a new one";
        EXPECT_TRUE(stage.Object().ActiveSelf());
        EXPECT_EQ(stage.Object().Parent(), &Find("PlayersView"));
        EXPECT_EQ(stage.GetTransform().LocalPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(stage.Object().GetComponentsInChildren<CharacterPreview>().size(), 2u);
        ui->CloseAllWindows();
        Frames(1);
        EXPECT_EQ(stages().size(), 1u);
        EXPECT_FALSE(stage.Object().ActiveSelf());
        EXPECT_EQ(stage.Object().Parent(), container);
        EXPECT_TRUE(stage.Object().GetComponentsInChildren<CharacterPreview>(true).empty()) << "its chefs went";
    }
    PoolManager::DestroyIfHasInstance();
}

// The cap block fades in over a fifth of a second, easing out, not at once.
TEST_F(FinishScreen, TheCapFadesInOverAFifthOfASecond) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{0u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    const CanvasGroup& cap = *Find("Cap/Block").GetComponent<CanvasGroup>();
    int partial = 0;
    for (int frame = 0; frame < 600 && cap.Alpha() < 1; ++frame) {
        Frames(1, Millis(10));
        if (cap.Alpha() > 0 && cap.Alpha() < 1) ++partial;
    }
    EXPECT_FLOAT_EQ(cap.Alpha(), 1);
    EXPECT_GE(partial, 15) << "of the 20 frames of its fade";
    ui->CloseAllWindows();
}

// Closing gives back what the rewards took from the interface's pool; a piece destroyed under the
// window meanwhile is passed over.
TEST_F(FinishScreen, ClosingGivesBackTheRewardsPiecesPassingOverADestroyedOne) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    PlayOut();
    window->ContinueButtonClick();
    const auto coins = window->Object().GetComponentsInChildren<FinishGameFlyingGoldItem>(true);
    ASSERT_GE(coins.size(), 2u);
    coins[0]->Object().DestroyNow();
    ui->CloseAllWindows();
    Frames(1);
    EXPECT_TRUE(window->Object().GetComponentsInChildren<FinishGameFlyingGoldItem>(true).empty());
}

// The rewards after the gold rise one after another, a twentieth of a second apart.
TEST_F(FinishScreen, TheRewardsAfterTheGoldRiseOneAfterAnother) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.gems = 12}));
    PlayOut();
    window->ContinueButtonClick();
    const std::vector<Ref<FinishGameRewardItem>> items = window->RewardItems();
    ASSERT_GE(items.size(), 3u);
    std::vector<int> startedAt(items.size(), -1);
    for (int frame = 0; frame < 600 && startedAt.back() < 0; ++frame) {
        Frames(1, Millis(10));
        for (std::size_t i = 0; i < items.size(); ++i)
            if (startedAt[i] < 0 && items[i]->Content().AnchoredPosition().y > -700) startedAt[i] = frame;
    }
    for (std::size_t i = 2; i < items.size(); ++i) EXPECT_EQ(startedAt[i] - startedAt[i - 1], 5) << i;
    ui->CloseAllWindows();
}

// A line of gold that meets the cap holds the next line back half a second while the cap shakes.
TEST_F(FinishScreen, TheLineAfterTheCapIsMetWaitsHalfASecondMore) {
    // The seconds between the first and the second line of gold starting to fade in.
    const auto between = [&](std::optional<std::pair<std::uint32_t, std::uint32_t>> cap) {
        ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = cap}));
        PlayOut();
        window->ContinueButtonClick();
        const std::vector<Ref<FinishGameGoldDetailItem>> lines = window->GoldDetailItems();
        EXPECT_EQ(lines.size(), 2u);
        std::vector<int> startedAt(lines.size(), -1);
        for (int frame = 0; frame < 400 && lines.size() == 2 && startedAt[1] < 0; ++frame) {
            Frames(1, Millis(10));
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (startedAt[i] < 0 && lines[i]->Group().Alpha() > 0) startedAt[i] = frame;
        }
        ui->CloseAllWindows();
        Frames(1);
        return (startedAt[1] - startedAt[0]) / 100.0f;
    };
    const float free = between(std::nullopt);
    const float capped = between(std::pair{480u, 500u});  // 20 left: the bonus of 30 meets it
    EXPECT_GT(free, 0);
    EXPECT_NEAR(capped - free, 0.5f, 0.03f);
}

// When a line of gold meets the cap, the cap's count turns red and a pale blocker lies over the
// cap while it shakes; half a second later the blocker goes and the cap stands at its size. Here
// both lines meet it: the bonus fills the 20 left, the customers' gold finds none.
TEST_F(FinishScreen, AMetCapTurnsRedUnderAPaleBlockerWhileItShakes) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{480u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    const SceneObject& blocker = Find("Cap/Block/Blocker");
    const Text& count = *Find("Cap/Block/Count").GetComponent<Text>();
    const Transform& cap = Find("Cap/Block").GetTransform();
    EXPECT_EQ(count.GetColor(), (Color{1, 1, 1, 1}));
    float blockedFor = 0;
    std::optional<Color> blockerColour;
    bool shook = false;
    for (int frame = 0; frame < 400 && !ContinueEnabled(); ++frame) {
        Frames(1, Millis(10));
        if (blocker.ActiveInHierarchy()) {
            blockedFor += 0.01f;
            blockerColour = blocker.GetComponent<UI::Image>()->GetColor();
            shook = shook || cap.LocalScale().x != 1;
        }
    }
    EXPECT_NEAR(blockedFor, 1.0f, 0.04f);
    ASSERT_TRUE(blockerColour);
    EXPECT_EQ(*blockerColour, (Color{1, 1, 1, 0.6f}));
    EXPECT_TRUE(shook);
    EXPECT_FALSE(blocker.ActiveSelf());
    EXPECT_EQ(cap.LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(count.GetColor(), (Color{1, 0x5A / 255.0f, 0x3C / 255.0f, 1})) << "the empty cap's red";
    ui->CloseAllWindows();
    // Shown again with room under the cap: white, and no blocker.
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{0u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    EXPECT_EQ(count.GetColor(), (Color{1, 1, 1, 1}));
    for (int frame = 0; frame < 400 && !ContinueEnabled(); ++frame) {
        Frames(1, Millis(10));
        ASSERT_FALSE(blocker.ActiveInHierarchy()) << frame;
    }
    EXPECT_EQ(count.GetColor(), (Color{1, 1, 1, 1}));
    ui->CloseAllWindows();
}

TEST_F(FinishScreen, ACoopMatchWithoutAGoalFillsNothingAndPlaysTheClipsOfItsVerdict) {
    for (bool won : {true, false}) {
        std::vector<std::string> played;
        Trackable listener;
        for (const char* path : {"Coop", "Coop/Bar"})
            Find(path).GetComponent<ClipPlayer>()->ClipEnded.Add(
                listener, [&](const ClipState& clip) { played.push_back(clip.Name()); });
        ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .won = won, .mine = 0, .theirs = 0, .maxGoal = 0}));
        PlayOut();
        const float fill = Find("Coop/Bar/Fill").GetComponent<UI::Image>()->FillAmount();
        EXPECT_EQ(fill, 0.0f) << won;
        EXPECT_EQ(Find("Coop/Won").ActiveSelf(), won);
        EXPECT_EQ(Find("Coop/Lost").ActiveSelf(), !won);
        EXPECT_FALSE(Find("Pvp").ActiveSelf());
        const std::vector<std::string> expected = {"FinishGameShowProgress", "FinishGameScaleProgress",
                                                   won ? "FinishGameShowWin" : "FinishGameShowLose"};
        EXPECT_EQ(played, expected);
        ui->CloseAllWindows();
    }
}

// A team's bar counts both cooks' money toward the goal and fills by its share, in the winning
// colour, or the losing one once a lost verdict shows; each cook's name stands as written. Money
// past the goal, which ended the level, reads as the goal reached; customers past it count on.
TEST_F(FinishScreen, ACoopBarCountsTheTeamsTotalAndTakesTheColourOfItsVerdict) {
    struct Case {
        std::uint32_t mine, theirs;
        bool won;
        float fill;
        int shown;
        const char* goal = "GoalTypeEarnMoney";
        std::uint32_t maxGoal = 100;
    };
    // A goal of one is reached by the first coin; a level without a goal count has no goal to stop at.
    for (Case c :
         {Case{70, 50, true, 1.0f, 100}, Case{30, 20, false, 0.5f, 50}, Case{10, 15, true, 0.25f, 25},
          Case{70, 50, true, 1.0f, 120, "GoalTypeServeCustomers"}, Case{30, 20, true, 1.0f, 1, "GoalTypeEarnMoney", 1},
          Case{30, 20, true, 1.0f, 50, "GoalTypeEarnMoney", 0}}) {
        ui->ShowWindow<FinishGameWindow>(Data(Match{
            .goal = c.goal, .coop = true, .won = c.won, .mine = c.mine, .theirs = c.theirs, .maxGoal = c.maxGoal}));
        const UI::Image& fill = *Find("Coop/Bar/Fill").GetComponent<UI::Image>();
        const auto winning = fill.GetSprite();
        PlayOut();
        const int total = int(c.mine + c.theirs);
        EXPECT_EQ(Find("Coop/Bar/Count").GetComponent<CounterAnimator>()->TargetValue(), c.shown) << total;
        EXPECT_EQ(Shown("Coop/Bar/Count"), std::to_string(c.shown) + "/" + std::to_string(c.maxGoal)) << total;
        EXPECT_NEAR(fill.FillAmount(), c.fill, 1e-3f) << total;
        EXPECT_EQ(fill.GetSprite() == winning, c.won) << total;
        EXPECT_EQ(Shown("Coop/MyName"), "Me");
        EXPECT_EQ(Shown("Coop/MateName"), "Chef");
        EXPECT_TRUE(Find("Coop/MyName").ActiveSelf()) << "shown again after the last match's rewards hid them";
        EXPECT_TRUE(Find("Coop/MateName").ActiveSelf());
        window->ContinueButtonClick();
        EXPECT_FALSE(Find("Coop/MyName").ActiveSelf()) << "the rewards have no names over the chefs";
        EXPECT_FALSE(Find("Coop/MateName").ActiveSelf());
        ui->CloseAllWindows();
    }
}

TEST_F(FinishScreen, InACoopMatchEachCooksNameStandsOverThatCooksHead) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .won = true, .mine = 70, .theirs = 50}));
    PlayOut();
    FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
    ASSERT_TRUE(view && view->PlayerView() && view->PartnerView());
    using Named = std::pair<const char*, CharacterPreview*>;
    for (const auto& [name, figure] :
         {Named{"Coop/MyName", view->PlayerView()}, Named{"Coop/MateName", view->PartnerView()}}) {
        const Vec3 head = figure->AboveHeadPoint()->Position();
        const Vec3 shown = Find(name).GetTransform().Position();
        EXPECT_NEAR(shown.x, head.x, 1e-3f) << name;
        EXPECT_NEAR(shown.y, head.y, 1e-3f) << name;
    }
    EXPECT_LT(Find("Coop/MyName").GetTransform().Position().x, Find("Coop/MateName").GetTransform().Position().x);
    // The names fade in after the team's bar has filled, also in a window shown again.
    const auto alpha = [&](const char* name) { return Find(name).GetComponent<Text>()->GetColor().a; };
    for (const char* name : {"Coop/MyName", "Coop/MateName"}) EXPECT_FLOAT_EQ(alpha(name), 1) << name;
    ui->CloseAllWindows();
    Frames(1);
    ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .won = true, .mine = 70, .theirs = 50}));
    Frames(1);
    for (const char* name : {"Coop/MyName", "Coop/MateName"}) EXPECT_FLOAT_EQ(alpha(name), 0) << name;
    PlayOut();
    for (const char* name : {"Coop/MyName", "Coop/MateName"}) EXPECT_FLOAT_EQ(alpha(name), 1) << name;
    ui->CloseAllWindows();
}

// A lesson's mentor chef stands in the partner's place beside the player, wherever the match lists
// him; in a match of three he has no place, and two players need no chef.
TEST_F(FinishScreen, TheMentorChefTakesThePartnersPlaceBesideThePlayerAlone) {
    struct Case {
        std::vector<std::string> users;
        bool chef;
    };
    for (const Case& c :
         {Case{{"me", "bot_chief"}, true}, Case{{"bot_chief", "me"}, true}, Case{{"me", "bot_chief", "other"}, false},
          Case{{"me", "other", "bot_chief"}, false}, Case{{"me", "other"}, false}}) {
        SCOPED_TRACE(c.users[0] + ", " + c.users[1] + (c.users.size() == 3 ? ", " + c.users[2] : ""));
        ui->ShowWindow<FinishGameWindow>(Data(Match{.users = c.users}));
        FinishGameView* view = Find("PlayersView").GetComponentInChildren<FinishGameView>();
        ASSERT_TRUE(view && view->PlayerView() && view->PartnerView());
        EXPECT_EQ(view->PlayerView()->CharacterSkinID(), SvConfigCommon::SkinIDGirlGinger);
        EXPECT_EQ(view->PartnerView()->CharacterSkinID(),
                  c.chef ? SvConfigCommon::SkinIDUnknown : SvConfigCommon::SkinIDBoyPretty);
        EXPECT_EQ(view->PartnerView()->Object().Name() == "Chef", c.chef) << view->PartnerView()->Object().Name();
        // Only the two figures stand on the stage, and the verdict names the two cooks, never the chef.
        EXPECT_EQ(view->Object().GetComponentsInChildren<CharacterPreview>().size(), 2u);
        if (c.users.size() == 3 && c.users[1] == "other") {
            EXPECT_EQ(Shown("Pvp/Winner/Scale/Name"), "Me");
            EXPECT_EQ(Shown("Pvp/Loser/Name"), "Chef");
        }
        ui->CloseAllWindows();
        Frames(1);
    }
}

// A tap on a reward names it under the reward, a tap on the progress points tells where they came
// from, and a tap on the event's cap asks the flow, whose answer shows the cap's time left.
TEST_F(FinishScreen, ATappedRewardSaysWhatItIsAndTheCapsTapAsksTheFlow) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.cap = std::pair{100u, 500u}, .gems = 12}));
    PlayOut();
    window->ContinueButtonClick();
    PlayOut();
    const std::vector<Ref<FinishGameRewardItem>> items = window->RewardItems();
    ASSERT_EQ(items.size(), 3u) << "gold, gems and the points";
    const auto shown = [&]() -> std::string {
        Frames(1);
        auto* tooltip = dynamic_cast<TextAnimatedTooltip*>(TooltipManager::Instance()->Current());
        return tooltip ? tooltip->Shown() : "no tooltip";
    };
    const char* said[] = {"Gold", "Gems", "5 points for the victory"};
    const char* icons[] = {"Coin", "Gem", "Star"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& icon = items[i]->Content().Object().Find("Icon")->GetComponent<UI::Image>()->GetSprite();
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_EQ(icon->Name(), icons[i]) << i;
        items[i]->Click();
        EXPECT_EQ(shown(), said[i]) << i;
        TooltipManager::Instance()->HideCurrent();
        Frames(30);
    }
    EXPECT_EQ(flow.capClicks, 0);
    window->OnCapClick();
    EXPECT_EQ(flow.capClicks, 1);
    window->ShowCapTooltip([] { return std::string("2h 10m"); });
    Frames(1);
    auto* cap = dynamic_cast<TimeTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->Shown(), "2h 10m");
    ui->CloseAllWindows();
    // A window shown again hands its taps to the new rewards only.
    ui->ShowWindow<FinishGameWindow>(Data(Match{}));
    PlayOut();
    window->ContinueButtonClick();
    PlayOut();
    ASSERT_FALSE(window->RewardItems().empty());
    window->RewardItems().front()->Click();
    EXPECT_EQ(shown(), "Gold");
    ui->CloseAllWindows();
}

TEST_F(FinishScreen, TheRestartWindowOffersTheLobbyOnlyWhenTheLevelAllowsIt) {
    auto* restart = ui->GetWindow<RestartLevelWindow>();
    ASSERT_NE(restart, nullptr);
    restart->Init(flow);
    for (bool canReturn : {true, false}) {
        restart->UpdateReturnButton(canReturn);
        ui->ShowWindow<RestartLevelWindow>();
        EXPECT_EQ(restart->Object().Find("Content/Body/Answers/Lobby")->ActiveSelf(), canReturn);
        EXPECT_EQ(restart->Object().Find("Content/Body/Message")->GetComponent<Text>()->GetText(),
                  Game::Loc()->Get(canReturn ? "offline_match_lose_can_return" : "offline_match_lose_can_not_return"));
        restart->RestartLevel();
        ui->CloseAllWindows();
    }
    EXPECT_EQ(flow.restarts, 2);
    EXPECT_EQ(flow.restartClosed, 2);
}

TEST_F(FinishScreen, Looks) {
    if (!graphics.Device()) GTEST_SKIP() << "no GPU";
    for (const auto& [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        Frames(10);
        ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{450u, 500u}}));
        PlayOut();
        Shoot("arena_finish_duel");
        ExpectLabelsFit(*root);
        window->ContinueButtonClick();
        PlayOut();
        Shoot("arena_finish_rewards");
        ExpectLabelsFit(*root);
        ui->CloseAllWindows();
        ui->ShowWindow<FinishGameWindow>(Data(Match{.won = false}));
        PlayOut();
        Shoot("arena_finish_duel_lost");
        ui->CloseAllWindows();
        ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .mine = 70, .theirs = 50}));
        PlayOut();
        Shoot("arena_finish_coop");
        ui->CloseAllWindows();
        auto* restart = ui->GetWindow<RestartLevelWindow>();
        restart->Init(flow);
        restart->UpdateReturnButton(true);
        ui->ShowWindow<RestartLevelWindow>();
        Frames(40);
        Shoot("arena_restart");
        ExpectLabelsFit(*root);
        ui->CloseAllWindows();
    }
}

// A match that ended while this client held no level (it came back after the finish): the finish
// screen is shown without a kitchen, and an emoji tapped there still reaches the partner.
TEST_F(FinishScreen, AnEmojiTappedAfterAMatchEndedWithoutItsLevelIsSent) {
    Game::routines = &loop;
    Data(Match{});  // the level and the activity in the balance
    Game::GetRoom().SetBalance(&balance, nullptr);
    Testing::ScriptedLink link;
    auto flow = std::make_shared<FinishFlow>();
    ArenaController& arena = Game::Arena();
    arena.arenaService = [&] { return &link; };
    arena.ownUserId = [] { return std::string("me"); };
    arena.makeFinishGameController = [&] { return flow; };
    arena.RunArena("token", nullptr, nullptr, 0, "match");
    // This small balance has no game settings and no kitchen forms.
    Testing::ExpectLogError missing("Can't find config by type");
    SvMessages::GameMessage message;
    auto& finish = *message.mutable_gamefinish();
    finish.mutable_activityinfo()->set_activityid(3);
    finish.mutable_activityinfo()->set_levelid(1);
    finish.set_matchid("match");
    for (const auto& [character, user] : {std::pair{0u, "me"}, std::pair{1u, "other"}}) {
        auto& player = *finish.add_players();
        player.set_characterid(character);
        player.set_userid(user);
    }
    link.Deliver(message);
    // The match is left whatever the checks find: the controller outlives this test's link.
    [&] {
        ASSERT_EQ(flow->finishes, 1) << "the finish screen is shown without a level";
        auto* emoji = ui->GetPanel<EmojiPanel>();
        ASSERT_NE(emoji, nullptr);
        link.sent.clear();
        emoji->EmojiClickEvent.Raise(5);
        ASSERT_EQ(link.sent.size(), 1u);
        SvEvents::Event envelope;
        ASSERT_TRUE(envelope.ParseFromString(link.sent[0]));
        SvMessages::GameMessage sent;
        ASSERT_TRUE(sent.ParseFromString(envelope.payload()));
        EXPECT_EQ(sent.playerreaction().reaction(), std::string("\x05\0\0\0", 4));
        EXPECT_EQ(sent.playerreaction().characterid(), 0u);
        EXPECT_TRUE(flow->emojis.empty()) << "no finish window showed it yet";
        // Over the open finish window the player's own emoji shows too.
        flow->windowActive = true;
        emoji->EmojiClickEvent.Raise(7);
        EXPECT_EQ(flow->emojis, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{0, 7}}));
    }();
    arena.ExitArena();
    Frames(1);
    Game::Reset();
    Game::routines = nullptr;
}

// Each line that adds gold sends coins from its own gold picture into the gold counter, three for
// the bonus of 30 and six for the 120 from customers, each turning as it flies; all of a line's
// coins go together, their turn undone, as the first lands, and the rewards keep their places
// while coins fly among them.
TEST_F(FinishScreen, EachLinesCoinsFlyFromItsPictureToTheGoldCounter) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30}));
    PlayOut();
    window->ContinueButtonClick();
    const std::vector<FinishGameFlyingGoldItem*> coins =
        Find("Rewards").GetComponentsInChildren<FinishGameFlyingGoldItem>(true);
    ASSERT_EQ(coins.size(), 6u);
    const std::vector<Ref<FinishGameGoldDetailItem>> lines = window->GoldDetailItems();
    ASSERT_EQ(lines.size(), 2u);
    const RectTransform& gold = *window->RewardItems().front()->Object().GetRectTransform();
    std::optional<Vec2> goldPlace;
    std::vector<int> flights;  // the most coins in the air at once, per flight
    bool flying = false, goldMoved = false;
    std::vector<bool> shown(coins.size(), false), turned(coins.size(), false);
    for (int frame = 0; frame < 3000 && !ContinueEnabled(); ++frame) {
        Frames(1, Millis(2));
        const int inAir =
            int(std::count_if(coins.begin(), coins.end(), [](auto* c) { return c->Object().ActiveSelf(); }));
        if (inAir > 0 && !flying) flights.push_back(0);
        flying = inAir > 0;
        if (flying) flights.back() = std::max(flights.back(), inAir);
        for (std::size_t k = 0; k < coins.size(); ++k) {
            const Transform& coin = coins[k]->GetTransform();
            const bool on = coins[k]->Object().ActiveSelf();
            if (on && !shown[k]) {
                SCOPED_TRACE("coin " + std::to_string(k) + " of flight " + std::to_string(flights.size()));
                ASSERT_LE(flights.size(), lines.size());
                const Vec3 picture = lines[flights.size() - 1]->GoldImage().Position(), at = coin.Position();
                EXPECT_NEAR(at.y, picture.y, 2);
                // Side by side: the even coins a little left of the picture, the odd ones right.
                EXPECT_EQ(at.x > picture.x, k % 2 == 1) << at.x << " by " << picture.x;
                EXPECT_NEAR(at.x, picture.x, 8);
                if (!goldPlace) goldPlace = gold.AnchoredPosition();
            }
            if (on) turned[k] = turned[k] || coin.LocalEulerAngles() != Vec3(0, 0, 0);
            if (!on && shown[k]) {
                EXPECT_EQ(inAir, 0) << "coin " << k << ": a line's coins go together";
                EXPECT_NEAR(glm::length(coin.LocalEulerAngles()), 0, 0.1f) << "coin " << k;
                if (k == 0) {
                    EXPECT_EQ(coin.LocalPosition(), Vec3(-370, 40, 0)) << "the first has landed";
                }
            }
            shown[k] = on;
        }
        goldMoved = goldMoved || (goldPlace && gold.AnchoredPosition() != *goldPlace);
    }
    EXPECT_EQ(flights, (std::vector<int>{3, 6}));
    EXPECT_EQ(std::count(turned.begin(), turned.end(), true), 6);
    EXPECT_FALSE(goldMoved);
    // Each coin ends its flight at the counter, beside the others.
    for (std::size_t k = 0; k < coins.size(); ++k) {
        EXPECT_FALSE(coins[k]->Object().ActiveSelf()) << k;
        EXPECT_EQ(coins[k]->GetTransform().LocalPosition(), Vec3(k % 2 == 0 ? -370 : -350, 40, 0)) << k;
    }
    ui->CloseAllWindows();
}

// The showing of a duel won, moment by moment: the blocks slide in (the winner's a tenth later),
// the event's name drops in past its place and settles, the lamps swing out and their rays widen,
// the winner's block swells under its outline, and Continue rises as it fades in. Continue sends
// the blocks out, lifts the podium and the chefs as they shrink, crossfades the backdrop, brings
// the cap in, and Continue comes back once the rewards are in.
TEST_F(FinishScreen, ADuelsShowingMovesEachPartOnItsOwnTimes) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{0u, 500u}}));
    const std::vector<std::string> verdict = {
        "EventName: @0,260 | @0,260 | @0,-92 | @0,-182 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | "
        "@0,-150 | @0,-150",
        "Pvp/Winner: @-1100,470 | @-568,470 | @-208,470 | @-236,470 | @-236,470 | @-236,470 | @-236,470 | @-236,470 | "
        "@-236,470 | @-236,470 | @-236,470 | @-236,470",
        "Pvp/Winner/Scale: @0,0 x0.90,0.90 | @0,0 x0.90,0.90 | @0,0 x0.90,0.90 | @0,0 x0.90,0.90 | @0,0 x0.90,0.90 | "
        "@0,0 x0.90,0.90 | @0,0 x0.90,0.90 | @0,0 x1.07,1.07 | @0,0 x1.08,1.08 | @0,0 x1.05,1.05 | @0,0 x1.05,1.05 | "
        "@0,0 x1.05,1.05",
        "Pvp/Winner/Outline: @0,0 x0.90,0.90 a0.00 | @0,0 x0.90,0.90 a0.00 | @0,0 x0.90,0.90 a0.00 | @0,0 x0.90,0.90 "
        "a0.00 | @0,0 x0.90,0.90 a0.00 | @0,0 x0.90,0.90 a0.00 | @0,0 x0.90,0.90 a0.00 | @0,0 x1.09,1.09 a0.68 | @0,0 "
        "x1.08,1.08 a1.00 | @0,0 x1.05,1.05 a1.00 | @0,0 x1.05,1.05 a1.00 | @0,0 x1.05,1.05 a1.00",
        "Pvp/Loser: @969,470 x0.90,0.90 | @298,470 x0.90,0.90 | @215,470 x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 "
        "x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 "
        "x0.90,0.90 | @236,470 x0.90,0.90 | @236,470 x0.90,0.90",
        "LeftLamp: @120,-40 | @120,-40 | @120,-40 | @120,-40 | @149,-57 | @217,-95 | @258,-119 | @260,-120 | @260,-120 "
        "| @260,-120 | @260,-120 | @260,-120",
        "RightLamp: @-120,-40 | @-120,-40 | @-120,-40 | @-120,-40 | @-149,-57 | @-217,-95 | @-258,-119 | @-260,-120 | "
        "@-260,-120 | @-260,-120 | @-260,-120 | @-260,-120",
        "LeftLamp/Ray: @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.70,0.73 | @0,0 "
        "x0.95,1.01 | @0,0 x1.09,1.19 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 "
        "x1.10,1.20",
        "RightLamp/Ray: @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.70,0.73 | @0,0 "
        "x0.95,1.01 | @0,0 x1.09,1.19 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 "
        "x1.10,1.20",
        "Continue: @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | "
        "@0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,150 a0.87 | @0,150 a1.00",
    };
    EXPECT_EQ(Timeline(*this, window->Object(), {1, 10, 20, 30, 45, 60, 80, 100, 110, 130, 140, 160},
                       {"EventName", "Pvp/Winner", "Pvp/Winner/Scale", "Pvp/Winner/Outline", "Pvp/Loser", "LeftLamp",
                        "RightLamp", "LeftLamp/Ray", "RightLamp/Ray", "Continue"}),
              verdict);
    PlayOut();
    window->ContinueButtonClick();
    const std::vector<std::string> rewards = {
        "Pvp/Winner: @-235,470 | @-208,470 | @-568,470 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | "
        "@-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470",
        "Pvp/Loser: @236,470 x0.90,0.90 | @205,470 x0.90,0.90 | @405,470 x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 "
        "x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 x0.90,0.90 | "
        "@1100,470 x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 x0.90,0.90 | @1100,470 x0.90,0.90",
        "Continue: @0,150 a1.00 | @0,150 a1.00 | @0,183 a1.00 | @0,19 a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,-260 "
        "a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,71 a1.00 | @0,150 a1.00",
        "Podium: @0,65 x0.98,0.98 | @0,229 x0.82,0.82 | @0,319 x0.74,0.74 | @0,352 x0.71,0.71 | @0,360 x0.70,0.70 | "
        "@0,360 x0.70,0.70 | @0,360 x0.70,0.70 | @0,360 x0.70,0.70 | @0,360 x0.70,0.70 | @0,360 x0.70,0.70 | @0,360 "
        "x0.70,0.70 | @0,360 x0.70,0.70 | @0,360 x0.70,0.70",
        "PlayersView: @0,151 x0.98,0.98 | @0,356 x0.82,0.82 | @0,468 x0.74,0.74 | @0,510 x0.71,0.71 | @0,520 "
        "x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 "
        "x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 x0.70,0.70 | @0,520 x0.70,0.70",
        "BackgroundPreview: @0,0 a0.92 | @0,0 a0.41 | @0,0 a0.13 | @0,0 a0.03 | @0,0 a0.00 | @0,0 a0.00 | @0,0 a0.00 | "
        "@0,0 a0.00 | @0,0 a0.00 | @0,0 a0.00 | @0,0 a0.00 | @0,0 a0.00 | @0,0 a0.00",
        "BackgroundReward: @0,0 a0.08 | @0,0 a0.59 | @0,0 a0.87 | @0,0 a0.97 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | "
        "@0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00",
        "Cap/Block: @700,0 a0.00 | @700,0 a0.00 | @700,0 a0.00 | @700,0 a0.00 | @700,0 a0.00 | @700,0 a0.00 | @0,0 "
        "a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00 | @0,0 a1.00",
    };
    EXPECT_EQ(Timeline(*this, window->Object(), {1, 10, 20, 30, 45, 60, 80, 100, 130, 160, 180, 200, 250},
                       {"Pvp/Winner", "Pvp/Loser", "Continue", "Podium", "PlayersView", "BackgroundPreview",
                        "BackgroundReward", "Cap/Block"}),
              rewards);
    ui->CloseAllWindows();
}

// A shared level's showing: the name drops in past its place, the team's bar fills to its share,
// the lamps swing out, Continue rises as it fades in; Continue sends the team's block out and
// brings Continue back.
TEST_F(FinishScreen, ACoopShowingMovesEachPartOnItsOwnTimes) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.coop = true, .mine = 60, .theirs = 30}));
    const std::vector<int> frames = {1, 10, 20, 30, 45, 60, 80, 100, 130, 160, 180, 200, 250};
    const std::vector<std::string> verdict = {
        "EventName: @0,260 | @0,46 | @0,-200 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | @0,-150 | "
        "@0,-150 | @0,-150 | @0,-150",
        "Coop: @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0 | @0,0",
        "Coop/Bar/Fill: @0,0 f0.00 | @0,0 f0.00 | @0,0 f0.00 | @0,0 f0.00 | @0,0 f0.37 | @0,0 f0.66 | @0,0 f0.87 | "
        "@0,0 f0.90 | @0,0 f0.90 | @0,0 f0.90 | @0,0 f0.90 | @0,0 f0.90 | @0,0 f0.90",
        "LeftLamp: @120,-40 | @120,-40 | @120,-40 | @120,-40 | @120,-40 | @198,-84 | @253,-116 | @260,-120 | @260,-120 "
        "| @260,-120 | @260,-120 | @260,-120 | @260,-120",
        "LeftLamp/Ray: @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 x0.60,0.60 | @0,0 "
        "x0.88,0.93 | @0,0 x1.08,1.17 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 x1.10,1.20 | @0,0 "
        "x1.10,1.20 | @0,0 x1.10,1.20",
        "Continue: @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | "
        "@0,-260 a0.00 | @0,-260 a0.00 | @0,-260 a0.00 | @0,183 a0.97 | @0,150 a1.00 | @0,150 a1.00 | @0,150 a1.00",
    };
    EXPECT_EQ(Timeline(*this, window->Object(), frames,
                       {"EventName", "Coop", "Coop/Bar/Fill", "LeftLamp", "LeftLamp/Ray", "Continue"}),
              verdict);
    PlayOut();
    window->ContinueButtonClick();
    const std::vector<std::string> rewards = {
        "Coop: @2,-1 | @35,-15 | @-422,180 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | "
        "@-1100,470 | @-1100,470 | @-1100,470 | @-1100,470 | @-1100,470",
        "Continue: @0,150 a1.00 | @0,150 a1.00 | @0,183 a1.00 | @0,19 a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,-260 "
        "a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,-260 a1.00 | @0,71 a1.00 | @0,150 a1.00 | @0,150 a1.00",
    };
    EXPECT_EQ(Timeline(*this, window->Object(), frames, {"Coop", "Continue"}), rewards);
    ui->CloseAllWindows();
}

// The gold block, frame by frame: the cap's separator fades in, each gold line fades in, and the
// gold reward jumps as each line adds its gold. Noted: each frame at which a part stands between
// its rest values (scale 1, fade 0 or 1), as "frame:value".
TEST_F(FinishScreen, TheGoldRewardJumpsAsEachLineAddsItsGold) {
    ui->ShowWindow<FinishGameWindow>(Data(Match{.mine = 120, .victoryBonus = 30, .cap = std::pair{0u, 500u}}));
    PlayOut();
    window->ContinueButtonClick();
    const Transform& gold = Find("Rewards/FinishGameRewardItem").GetTransform();
    const UI::Image& separator = *Find("Cap/Separator").GetComponent<UI::Image>();
    const CanvasGroup& line = *Find("GoldDetails/FinishGameGoldDetailItem").GetComponent<CanvasGroup>();
    std::ostringstream jumps, fades;
    jumps << std::fixed << std::setprecision(2);
    fades << std::fixed << std::setprecision(2);
    for (int frame = 1; frame <= 250; ++frame) {
        Frames(1, Millis(20));
        if (gold.LocalScale().x != 1) jumps << frame << ":" << gold.LocalScale().x << " ";
        for (const float a : {separator.GetColor().a, line.Alpha()})
            if (a > 0 && a < 1) fades << frame << ":" << a << " ";
    }
    EXPECT_EQ(jumps.str(),
              "89:0.85 90:0.85 91:1.20 92:1.00 93:0.90 94:0.93 95:0.96 96:0.99 97:1.00 98:1.00 99:1.00 100:1.00 "
              "101:1.00 102:1.00 138:0.70 139:1.12 140:1.11 141:0.92 142:0.91 143:0.95 144:0.98 145:0.99 146:1.00 "
              "147:1.00 148:1.00 149:1.00 150:1.00 ");
    EXPECT_EQ(fades.str(),
              "51:0.34 52:0.59 53:0.76 54:0.87 55:0.94 56:0.97 57:0.99 58:1.00 59:1.00 "
              "71:0.34 72:0.59 73:0.76 74:0.87 75:0.94 76:0.97 77:0.99 78:1.00 79:1.00 ");
}

}  // namespace
}  // namespace Zestory
