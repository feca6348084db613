/*
 * Supplies recording implementations of the interfaces the lobby screens call, builders for plain
 * event, road and token data, and a fixture that joins them. OpenLobby starts the interface, sets
 * the Game globals, loads the profile, initializes the panel, the play screen and the shell in
 * that order, and then shows the shell. From there a test taps or presses something and reads the
 * recorded calls, rewards and matches, or pushes a new document to the subscribed profile. The
 * recorders are fixture members handed to the screens, so tests can change their data while the
 * lobby is open.
 */
#pragma once
// The lobby opened on the real interface as the lobby controller would open it, from plain
// records: the shell with its play screen, the resource panel over it, and a player profile fed
// by an in-memory game document. The actions the screens call are remembered.

#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "configs/progression_configs.h"
#include "core/game.h"
#include "meta/cap/cap_actions.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "meta/panels/panel_actions.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "ui/kit_fixture.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"

namespace Zestory::Testing {

// Named calls go to calls in the order they come, while rewards and matches keep their arguments
// in lists of their own. Methods with an empty body leave no trace, so an empty calls list says
// nothing about them.
struct LobbyActions : ILobbyControllerActions {
    std::vector<std::string> calls;
    std::vector<std::tuple<std::int64_t, bool, RewardBoxType>> rewards;
    std::vector<MatchmakerInfo> matches;
    // While set, a collect request parks its continuation in pendingCollect for the test to run
    // later. A second held request replaces the first.
    bool holdCollect = false;
    std::function<void()> pendingCollect;

    std::shared_ptr<const Sprite> GetKitchenIcon(std::uint32_t) override { return nullptr; }
    bool IsCurrentActivityCompleted() override { return false; }
    void OpenSettingWindow() override { calls.push_back("OpenSettingWindow"); }
    void OpenSocialWindow() override { calls.push_back("OpenSocialWindow"); }
    void OpenPickFriendWindow(std::uint32_t level) override {
        // The argument becomes part of the entry, so level 0 is recorded as "OpenPickFriendWindow
        // 0".
        calls.push_back("OpenPickFriendWindow " + std::to_string(level));
    }
    void OpenLadderWindow() override { calls.push_back("OpenLadderWindow"); }
    void OpenSeasonRewardWindow() override { calls.push_back("OpenSeasonRewardWindow"); }
    void OpenKitchenUpgradeWindow() override { calls.push_back("OpenKitchenUpgradeWindow"); }
    void OpenPlayerWindow() override {}
    void OpenCheatsWindow() override { calls.push_back("OpenCheatsWindow"); }
    void OpenCheatSelectLevelWindow() override {}
    void OpenChooseAvatarWindow() override {}
    void OpenEnterNameWindow(const std::string&, EnterNamePopupState) override {}
    void FocusBankWindow() override { calls.push_back("FocusBankWindow"); }
    void FocusMapWindow() override { calls.push_back("FocusMapWindow"); }
    void UnfocusMapWindow() override { calls.push_back("UnfocusMapWindow"); }
    void OpenChest(std::uint32_t, std::uint32_t) override {}
    void GetActivityReward(std::int64_t id, bool pack, RewardBoxType box) override {
        rewards.emplace_back(id, pack, box);
    }
    void OpenMapWindow() override { calls.push_back("OpenMapWindow"); }
    void StartMatch(MatchmakerInfo info) override { matches.push_back(info); }
    void StartOfflineMatch(std::uint32_t) override {}
    void ShowKitchenPreview(bool) override {}
    void UpdateKitchenPreview() override {}
    void LockKitchenPreviewClicks(bool) override {}
    void TryCollectRewardsFromFinishedActivity(std::function<void()> done) override {
        calls.push_back("TryCollect");
        if (holdCollect)
            pendingCollect = std::move(done);
        else
            done();
    }
    void UnfocusKitchenPreview() override {}
    bool IsOffersAvailable() override { return offersAvailable; }
    void OpenOffersWindow() override { calls.push_back("OpenOffersWindow"); }
    void ActualizeOffers() override {}
    bool offersAvailable = false;
};

// Tests write data and timeLeft directly and the getters hand back the current values. Nothing
// counts down by itself: a test that wants time to pass lowers timeLeft.
struct Cap : ICapActions {
    CapData data;
    CapData GetCapData() const override { return data; }
    std::string GetRemainingCapTimeString() override { return {}; }
    std::int64_t GetTimeLeft() override { return timeLeft; }
    std::int64_t timeLeft = 0;
    void Init(const EventData&) override {}
    void ReInit() override {}
};

struct PanelActions : IPanelActions {
    std::vector<std::string> calls;
    void OpenPlayerWindow() override { calls.push_back("player"); }
    void OpenBankWindow(const std::string& token) override { calls.push_back("bank " + token); }
};

// Builds protobuf text format, which Document parses. All three tokens are written each time, so a
// test that changes one repeats the others: after (100, 20, 30), (160, 20, 30) alters gold alone.
inline std::string GameDocument(std::uint32_t gold, std::uint32_t gems, std::uint32_t exp) {
    return "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
           " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) +
           " } ActualTokens { TokenTypeID: 'exp' Count: " + std::to_string(exp) + " } }";
}

// A Kitchen stage event, available, with one activity of `count` of which `number` are played.
inline EventData KitchenEvent(int count = 5, int number = 2) {
    // Completion, finish time and required tokens keep their defaults. Tests set these to make the
    // event completed, timed or locked.
    EventData event;
    event.EventId = 1;
    event.Activity.ActivityId = 101;
    event.Activity.Visual.ActivityCount = count;
    event.Activity.Visual.ActivityNumber = number;
    event.Activity.Visual.VisualInfo.set_name("lobby_tab_kitchen");
    event.Activity.Visual.VisualInfo.set_difficultyname("lobby_window_upgrade");
    event.EventVisual.set_eventvisualtype(SvConfigCommon::EventVisualTypeKitchen);
    return event;
}

// Five manual rewards at 10, 20, 30, 40, 50 in the lobby controller's box order.
inline ProgressRoadData FiveBoxRoad(std::uint32_t progress) {
    ProgressRoadData road;
    const RewardBoxType colours[] = {RewardBoxType::Yellow, RewardBoxType::Pink, RewardBoxType::Blue,
                                     RewardBoxType::Yellow, RewardBoxType::Stars};
    // The third point, i = 2, gets progress 30, reward id 502 and a Blue box. Tests rely on these
    // ids and thresholds, so a change here reaches their expected values.
    for (int i = 0; i < 5; ++i) {
        ProgressRoadPoint point;
        point.TemplateName = "EventActivityRewardItem";
        point.Progress = std::uint32_t(10 * (i + 1));
        point.RewardId = 500 + i;
        point.Reward.BoxType = colours[i];
        point.Reward.Items.resize(2);
        road.Points.push_back(point);
    }
    road.CurrentProgress = progress;
    return road;
}

// shell, play and panel stay null until OpenLobby. Tests call it themselves rather than through
// SetUp, so they can prepare the cap, the event or the road beforehand.
struct LobbyFixture : KitFixture {
    FakeTavoService tavo;
    FakeProfileService profiles;
    LobbyActions actions;
    Cap cap;
    PanelActions panelActions;
    Configs::ExpRoadConfigEntity expRoad;
    LobbyWindowV2* shell = nullptr;
    LobbyWindow* play = nullptr;
    ResourcePanel* panel = nullptr;
    // The random suffix gives each fixture a folder of its own, so stored profile data does not
    // pass from one test to another.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zestory-lobby-" + std::to_string(SecureRandom::Next64()));

    // The body runs before the members are destroyed, so tavo, profiles and the recorders are
    // still alive while Game is reset. The routines pointer is cleared just when it still points
    // at this fixture's loop. The folder goes last, and removing one that was not created is no
    // error.
    ~LobbyFixture() override {
        if (Game::routines == &loop) Game::routines = nullptr;
        Game::Reset();
        std::filesystem::remove_all(data);
    }

    static pdata::PDataGameBase Document(const std::string& text) {
        pdata::PDataGameBase document;
        // Text that does not parse fails the test and prints itself, but the document is still
        // returned.
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &document)) << text;
        return document;
    }
    void Push(const std::string& text) {
        // Tokens is the one field reported as changed, so the text passed to Push should carry
        // nothing else.
        tavo.Push(Document(text), {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    }

    // A press and release at the middle of the target, through hit-testing.
    void Tap(Component& target) {
        const auto corners = target.Object().GetRectTransform()->WorldCorners();
        // Corners 0 and 2 are opposite, so their average is the middle: (0, 0) and (100, 40) give
        // (50, 20).
        const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        input.PointerDown(0, {centre.x, centre.y});
        // The frame between press and release lets the interface handle the press on its own.
        Frames(1);
        input.PointerUp(0, {centre.x, centre.y});
        Frames(1);
    }

    // The lobby on top of the stack, play screen selected, as the lobby controller leaves it.
    void OpenLobby(const EventData& event = KitchenEvent(), const ProgressRoadData& road = FiveBoxRoad(25)) {
        // This has to come first, since the lines below use ui.
        StartInterface();
        Game::uiManager = ui;
        Game::routines = &loop;
        ProfileManager::persistentDataPath = data;
        // The document is in place before the profile initializes from it. The subscription
        // follows, so later pushes reach the profile.
        tavo.SetSilently(Document(GameDocument(100, 20, 30)));
        Game::Profile().Initialize(tavo, profiles);
        Game::Profile().SubscribeToDocuments(tavo, profiles);
        shell = ui->GetWindow<LobbyWindowV2>();
        play = ui->GetWindow<LobbyWindow>();
        panel = ui->GetPanel<ResourcePanel>();
        ASSERT_TRUE(shell && play && panel);
        auto expLevels = std::make_shared<SvConfigGame::ConfigExpRoad>();
        // The ids come out as 1, 51, 101, 201 and 401, distinct and above zero. The starting exp
        // of 30 lies between the first two thresholds.
        for (std::uint32_t threshold : {0u, 50u, 100u, 200u, 400u}) {
            auto* entry = expLevels->add_exproad();
            entry->set_id(threshold + 1);
            entry->set_threshold(threshold);
            // Called for its effect alone: in protobuf, taking the mutable message marks the field
            // as present even though it stays empty.
            entry->mutable_newaccountlevel();
        }
        expRoad.UpdateConfig(expLevels);
        panel->Init(panelActions, Game::Profile(), &expRoad, &play->GetActivityWidget());
        // Registered before ShowWindow, so the panel's settings are known when the lobby window
        // opens.
        ui->AddWindowPanel<LobbyWindowV2, ResourcePanel>(Callback<BasePanel&>([this](BasePanel&) {
            panel->SetActiveResources({"exp", "gold", "gems"});
            panel->ApplyPanelSettings({});
        }));
        // The play screen is set up before the shell that receives it.
        play->Init(actions, road, event, cap);
        shell->Init(actions, nullptr, nullptr, nullptr, play, nullptr, panel);
        ui->ShowWindow<LobbyWindowV2>();
        shell->ShowLobbyWindow();
        // The event already went in through Init. It is handed over again once the screen is
        // shown, and the button and the cap are refreshed after it.
        play->UpdateActivityEventData(event);
        play->UpdatePlayButton();
        play->UpdateCapInfo();
        Frames(30);
    }
};

}  // namespace Zestory::Testing
