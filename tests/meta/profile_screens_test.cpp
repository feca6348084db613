/*
 * Plays the profile screens (ladder, name entry, settings, avatar choice) and the social link flow
 * in a simulated game, and checks what they show and which requests they send. A test usually puts
 * balance configs, calls Start with the player's profile as text, then alternates taps with Frames
 * so that windows settle. Requests end up in recorders such as tavo and profiles; a rename waits
 * there until the test calls the stored callback, so the test decides when the answer comes and
 * with what code. The LinkFlow tests use the controller without any window and move the clock by
 * hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>

#include "base/log_manager.h"
#include "base/recording_shipping.h"
#include "engine/platform/desktop_sdks.h"
#include "meta/social/social_services_controller.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "net/app_storage.h"
#include "net/services/social_login_providers.h"
#include "net/services/social_service.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/reported_events.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/player/player_window.h"
#include "ui/screens/profile/choose_avatar_window.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

using Testing::MetaScreens;

// Gives a complete, closed Events block, because tests append further sections to it, as in
// Progress(0) + " Avatars { ... }". Only the last argument of Run varies between tests.
std::string Progress(int progress) { return "Events { " + Testing::MetaWorld::Run(1, 11, 0, progress) + " }"; }

// Adds nothing to MetaScreens; it names the suite and is the base of Avatars and NetworkPicture
// below.
struct Screens : MetaScreens {};

TEST_F(Screens, AFirstPlaceOnTheOfflineLadderOpensItWithTheLobbyAndItsBoxTakesTheReward) {
    // The ladder has to be configured before Start, since its window is expected to be open as
    // soon as Start returns, with no tap in between.
    Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
    Start(Progress(300));
    auto* ladder = ui->GetWindow<LadderWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    EXPECT_FALSE(ladder->CanBeClosed());  // the reward waits
    EXPECT_EQ(ladder->Data().MyPlayer.Place, 1u);
    // The wallet bar comes with the ladder, above it: its level opens the player window.
    Tap(*ui->GetPanel<ResourcePanel>()->Object().Find("Safe/Bar/Level")->GetComponent<RectTransform>());
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerWindow>());
    // Closing the top window may take away the player window only; the ladder beneath still has
    // its reward to give.
    ui->CloseTopWindow();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    ShootAll("ladder_offline_reward");
    Tap(ladder->PlayerRating().LootBox());
    // An ASSERT, because the lines below read element 0 and must not run on an empty list.
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 901);
    EXPECT_EQ(tavo.takeReward[0].source, 4u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 0);
}

// The ladder that a waiting reward keeps open points at that reward once its rows have settled:
// the hand taps the box, even after an earlier hint darkened the screen around another control;
// taking it ends the hint.
TEST_F(Screens, AnOfflineLadderThatMustStayOpenPointsAtItsReward) {
    Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
    Start(Progress(300));
    auto* ladder = ui->GetWindow<LadderWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    auto& hints = *ui->GetPanel<TutorialPanel>();
    // Leaves the panel in the state of a finished hint: a 160 by 160 hole that catches taps is
    // shown and hidden before the ladder's own hint comes up. Without this, the test would not
    // notice if the old hole came back with the new hint.
    ImageHoleData earlier;
    earlier.TargetTransform = Ref<RectTransform>(
        *ui->GetPanel<ResourcePanel>()->Object().Find("Safe/Bar/Level")->GetComponent<RectTransform>());
    earlier.Size = {160, 160};
    earlier.IsRaycastTarget = true;
    hints.Show();
    hints.ShowImageHole(earlier);
    hints.Hide();
    // The hint waits for the rows to settle, so it is looked for only after a long run of frames.
    Frames(120);
    ASSERT_TRUE(hints.IsVisible());
    EXPECT_TRUE(hints.IsHandShown());
    // The hand alone: no hole, no line of the chef's, and the list still scrolls.
    EXPECT_FALSE(hints.Hole() && hints.Hole()->IsShown());
    // A missing head passes as well as one that has no message at the moment; the pointer is
    // tested first so that neither case dereferences null.
    EXPECT_FALSE(hints.ChiefHead() && hints.ChiefHead()->CurrentMessage());
    EXPECT_TRUE(ladder->IsListInputEnabled());
    ShootAll("ladder_offline_reward_hint");

    Tap(ladder->PlayerRating().LootBox());
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    Frames(10);
    EXPECT_FALSE(hints.IsVisible());
}

// A ladder closed with its reward still waiting (all windows closed at once) takes its hint along.
TEST_F(Screens, AnOfflineLadderClosedWithItsRewardWaitingTakesItsHintAlong) {
    Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
    Start(Progress(300));
    ASSERT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    auto& hints = *ui->GetPanel<TutorialPanel>();
    Frames(120);
    ASSERT_TRUE(hints.IsVisible());
    // CanBeClosed is false while the reward waits, as the first test shows, yet closing all
    // windows at once still has to close the ladder.
    ui->CloseAllWindows();
    Frames(10);
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>());
    EXPECT_FALSE(hints.IsVisible());
}

// The ladder is the same as in the first-place test and only the progress differs, 200 instead of
// 300, so the window staying shut comes from the player's place and not from a missing event.
TEST_F(Screens, ASecondPlaceOpensNothingByItself) {
    Put(SvConfigCommon::ConfigDataTypeEvents, Testing::MetaLadderEvents);
    Start(Progress(200));
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>());
}

TEST_F(Screens, TheNameWindowWantsFourLettersAndSendsTheNameWithASuffix) {
    Start(Progress(0));
    auto* lobby = ui->GetWindow<LobbyWindow>();
    Tap(*lobby->Object().Find("Safe/Settings")->GetComponent<Button>());
    auto* settings = ui->GetWindow<SettingsWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<SettingsWindow>());
    Frames(30);
    Tap(*settings->Object().Find("Content/Profile/Edit")->GetComponent<Button>());
    auto* name = ui->GetWindow<EnterNameWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<EnterNameWindow>());
    Frames(30);

    auto* done = name->Object().Find("Content/Body/Done")->GetComponent<Button>();
    // It takes no more letters than a name may have.
    name->Input().SetText("");
    name->Input().ActivateInputField();
    // Types five characters more than the limit; the surplus must be dropped while typing, not
    // when the name is sent.
    name->Input().Type(std::string(EnterNameWindow::CharacterLimit + 5, 'a'));
    EXPECT_EQ(name->Input().GetText(), std::string(EnterNameWindow::CharacterLimit, 'a'));
    name->Input().DeactivateInputField();
    // Only ASCII letters and digits are typed in, the first and last of each range included.
    name->Input().SetText("");
    name->Input().ActivateInputField();
    // Besides the six characters to keep, the string holds the direct ASCII neighbours of each
    // range: '/' and ':' around the digits, '@' and '[' around the capitals, '`' and '{' around
    // the small letters. A range that is one too wide on either side would let one of them
    // through. The space, '_', '-', '!' and the accented letter must go too, which leaves
    // "aA0zZ9".
    name->Input().Type("aA0 z_Z-9!\u00e9{@`/:[");
    EXPECT_EQ(name->Input().GetText(), "aA0zZ9");
    name->Input().DeactivateInputField();
    // Three letters are one short of the minimum, so Done must answer with a message and send
    // nothing.
    name->Input().SetText("Abc");
    Tap(*done);
    EXPECT_TRUE(profiles.changeName.empty());
    // The cast gives null both when no message is up and when the message is not a Component, so
    // the check below covers both before the text is read.
    auto* toast = dynamic_cast<Component*>(MessageManager::Instance()->Current());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Object().GetComponent<Text>()->GetText(), "Name is not long enough!");
    // Where it settles, it leaves the typed name and the button readable, inside the panel.
    Frames(60);
    // As used here, corner 0 is the lower edge and corner 2 the upper one, with y growing upwards.
    const auto message = toast->Object().GetRectTransform()->WorldCorners();
    for (const char* part : {"Content/Body/Box", "Content/Body/Done"}) {
        const auto box = name->Object().Find(part)->GetRectTransform()->WorldCorners();
        Zestory::Text& shown = *toast->Object().GetComponent<Text>();
        // The text size is in the label's own units while the corners are in world units, so their
        // ratio converts one to the other. With corners at y 100 and 200 and a label 50 high, the
        // factor is 2; a text 20 high then reaches 20 above the middle, to 170. The label's box
        // may be taller than its text, so the text's top is compared and not the box's.
        const float toWorld = (message[2].y - message[0].y) / shown.Rect().Size().y;
        const float textTop = (message[0].y + message[2].y) / 2 + shown.TextSize().y * toWorld / 2;
        EXPECT_LT(textTop, box[0].y) << part << ": the message stands below it";
    }
    const auto panel = name->Object().Find("Content")->GetRectTransform()->WorldCorners();
    // The whole message box, not just its text, has to end above the panel's lower edge.
    EXPECT_GT(message[0].y, panel[0].y);
    Shoot("enter_name_too_short");
    // Four letters are the shortest name accepted, so the same button now sends a request.
    name->Input().SetText("Abcd");
    Tap(*done);
    ASSERT_EQ(profiles.changeName.size(), 1u);
    const std::string sent = profiles.changeName[0].first;
    // regex_match has to cover the whole string: "Abcd|0427" passes, while "Abcd|42" or anything
    // after the four digits fails.
    EXPECT_TRUE(std::regex_match(sent, std::regex("Abcd\\|[0-9]{4}"))) << sent;
    EXPECT_TRUE(name->IsWaitingResponse());

    // The shipped log lines carry the new name from the answer on.
    auto shipping = std::make_shared<Testing::RecordingShipping>();
    // The manager is started while the rename is still unanswered, so the new name can reach the
    // recorder only through the answer.
    VexoLogManager logs(
        {"LogConfig", true}, [](std::string_view) { return std::optional<std::string>(); },
        [](std::string_view) { return std::string(); }, [&] { return shipping; });
    ASSERT_TRUE(logs.Start());
    // Forgets what Start itself recorded, so that the comparison below sees just the value the
    // answer causes.
    shipping->values.clear();

    ::profiles::ChangeNameResponse answer;
    profiles.changeName[0].second(200, &answer);
    Frames(30);
    EXPECT_EQ(shipping->values, std::vector<std::string>{"SvUserName=" + sent});
    EXPECT_EQ(AppStorage::Get("SvUserName", ""), sent);
    // The player sees the name without its suffix, while the log value and the storage keep the
    // full string that was sent.
    EXPECT_EQ(settings->PlayerName().GetText(), "Abcd");
    EXPECT_FALSE(ui->IsOpenedWindow<EnterNameWindow>());
}

TEST_F(Screens, AFailedRenameHoldsTheNextOneBackForTheCoolDown) {
    Start(Progress(0));
    auto* name = ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Chef"});
    Frames(30);
    // SetText keeps spaces that typing would drop. The name is tidied when it is sent: the outer
    // spaces go and the inner run shrinks to one, which gives "Big Tom".
    name->Input().SetText("  Big   Tom  ");
    name->EnterName();
    ASSERT_EQ(profiles.changeName.size(), 1u);
    EXPECT_TRUE(std::regex_match(profiles.changeName[0].first, std::regex("Big Tom\\|[0-9]{4}")));
    {
        // The expected error is tied to this block, so it covers the answer alone and not the
        // retries that follow.
        Testing::ExpectLogError refused("name change refused");
        profiles.changeName[0].second(500, nullptr);
    }
    name->EnterName();
    EXPECT_EQ(profiles.changeName.size(), 1u);  // within the 60 s
    // 61 frames of 1000 ms make 61 s, just past the 60 s during which a retry is ignored.
    Frames(61, Millis(1000));
    name->EnterName();
    EXPECT_EQ(profiles.changeName.size(), 2u);
}

// A name the server refuses leaves the window open and says why: a taken or unusable name may be
// tried again at once, any other refusal holds the next try back.
TEST_F(Screens, EachRefusalOfANameSaysItsOwnReason) {
    // The coolDown flag stands for two things that go together: the refusal is logged as an error,
    // and the next try is held back.
    struct Case {
        int code;
        const char* key;
        bool coolDown;
    };
    const Case cases[] = {
        {642, "name_reserved_select_nickname", false},
        {641, "name_mangled_select_nickname", false},
        {400, "bad_request_select_nickname", true},
    };
    Start(Progress(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case counts its own requests from zero, and the indexes 0 and 1 below rely on that.
        profiles.changeName.clear();
        auto* name = ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Chef"});
        Frames(30);
        name->Input().SetText("Rosa");
        name->EnterName();
        ASSERT_EQ(profiles.changeName.size(), 1u);
        {
            // The guard is created only for the refusal that logs an error; the optional lets it
            // live to the end of the block in that case and not exist in the others.
            std::optional<Testing::ExpectLogError> refused;
            if (c.coolDown) refused.emplace("name change refused");
            profiles.changeName[0].second(c.code, nullptr);
        }
        EXPECT_FALSE(name->IsWaitingResponse());
        EXPECT_TRUE(name->Object().Find("Content/Body/Done")->GetComponent<Button>()->IsInteractable());
        EXPECT_TRUE(ui->IsOpenedWindow<EnterNameWindow>());
        auto* toast = dynamic_cast<Component*>(MessageManager::Instance()->Current());
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->Object().GetComponent<Text>()->GetText(), Game::Loc()->Get(c.key));
        // Tries again at once with the same name: one request in the list means the try was held
        // back, two mean it went out.
        name->EnterName();
        EXPECT_EQ(profiles.changeName.size(), c.coolDown ? 1u : 2u);
        // Answers the second request, where there is one, so that no rename is still pending when
        // the next case starts.
        if (profiles.changeName.size() == 2) profiles.changeName[1].second(200, nullptr);
        ui->CloseTopWindow();
        // Lets a cool-down of 60 s run out, so that a case does not depend on which one came
        // before it.
        Frames(61, Millis(1000));
    }
}

// The name already worn, given again from the settings, is kept: said once, sent nowhere, and the
// window closes; a window set up again answers a typed Return once too.
TEST_F(Screens, TheOwnNameGivenAgainClosesTheWindowWithoutARequest) {
    Start(Progress(0), "Settings { NameData { Name: 'Basil' } }");
    auto* name = ui->GetWindow<EnterNameWindow>();
    // Initialises the window once more before use. If that registered the input handlers a second
    // time, the name would be announced twice and the list below would hold two entries.
    name->Init();
    std::vector<std::string> said;
    name->OnNameChangedEvent.Add(*root, [&](const std::string& kept) { said.push_back(kept); });
    ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Basil", .State = EnterNamePopupState::Settings});
    Frames(30);
    // The leading space is there to be trimmed: the name must be compared with the worn one after
    // tidying, or " Basil" would count as new.
    name->Input().SetText(" Basil");
    name->Input().ActivateInputField();
    // The key goes to the input field, which therefore has to be active first; the window must
    // treat Return like the Done button.
    name->Input().PressKey({Key::Return});
    Frames(30);
    EXPECT_EQ(said, std::vector<std::string>{"Basil"});
    EXPECT_TRUE(profiles.changeName.empty());
    EXPECT_FALSE(ui->IsOpenedWindow<EnterNameWindow>());
}

TEST_F(Screens, SettingsShareOneSoundSwitchAndADesktopLinkEndsWithNoLink) {
    // The back-end client's login providers as on the desktop: the games platform, signing nobody in.
    DesktopGamesPlatformSignIn signIn(loop);
    SocialService links(ServiceWiring{}, std::make_unique<GamesPlatformLoginProvider>(signIn, loop));
    // Game::Vexo() is the fake in this fixture, which makes the downcast valid.
    static_cast<Testing::FakeVexo*>(Game::Vexo())->socialLinks = &links;
    Start(Progress(0));
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    // Created after the window has opened, so that it records just the events of the two switches.
    Testing::ReportedEventsRecorder recorder;
    EXPECT_TRUE(settings->IsSoundShownOn());
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // "v.".
    EXPECT_EQ(settings->Version().GetText().rfind("v.", 0), 0u);
    EXPECT_FALSE(settings->IsPlayerIdShown());  // no invites profile
    settings->ToggleSound();
    EXPECT_FALSE(settings->IsSoundShownOn());
    EXPECT_FALSE(ProfileManager::Instance()->GetDeviceProfile()->SoundOn());
    // The music switch flips the same flag as the sound switch: sound went off above, so this
    // turns it on again and is reported as "enabled" under the same event name.
    settings->ToggleMusic();
    EXPECT_TRUE(settings->IsSoundShownOn());
    EXPECT_EQ(recorder.reported.Values("sound_changed", "current_state"),
              (std::vector<std::string>{"disabled", "enabled"}));
    // Opened again after the sound was turned off elsewhere, both switches show it off.
    settings->Close(false);
    Frames(30);
    // Changes the profile while the window is closed, so the switches can be right only if showing
    // the window reads the flag again.
    ProfileManager::Instance()->GetDeviceProfile()->SetSoundOn(false);
    ui->ShowWindow<SettingsWindow>();
    Frames(30);
    for (const char* path : {"Content/Sound/Switch", "Content/Music/Switch"})
        EXPECT_FALSE(settings->Object().Find(path)->GetComponent<Toggle>()->IsOn()) << path;
    ProfileManager::Instance()->GetDeviceProfile()->SetSoundOn(true);

    // The games platform is there, and signs nobody in.
    LinkSocialButton& platform = settings->LinkButton(SocialTypes::GamesPlatform);
    EXPECT_TRUE(platform.Object().ActiveSelf());
    // Not linked, it offers to link with its own network; linked, it would say so.
    EXPECT_EQ(platform.NotLinkedText().GetText(),
              Game::Loc()->Get("social_link_with_service", {Game::Loc()->Get("social_service_name_GooglePlayGames")}));
    EXPECT_EQ(settings->Object().Find("Content/Links/GamesPlatform/Linked/Caption")->GetComponent<Text>()->GetText(),
              Game::Loc()->Get("social_linked_with_service"));
    // The one provider wired up above is the games platform, so the buttons of the other networks
    // must stay hidden.
    EXPECT_FALSE(settings->LinkButton(SocialTypes::GameCenter).Object().ActiveSelf());
    EXPECT_FALSE(settings->LinkButton(SocialTypes::AppleSignIn).Object().ActiveSelf());
    ExpectLabelsFit(settings->Object());
    Shoot("settings");
    Tap(*settings->Object().Find("Content/Links/GamesPlatform/Link")->GetComponent<Button>());
    auto& social = meta.GetSocialServicesController();
    Frames(3);
    // An attempt that signs nobody in still has to end: the process flag clears, the button looks
    // unlinked and it can be pressed again.
    EXPECT_FALSE(social.IsLinkUnlinkInProcess());
    EXPECT_FALSE(platform.IsLinkedLook());
    EXPECT_TRUE(platform.IsUsable());
    EXPECT_TRUE(ui->IsOpenedWindow<SettingsWindow>());
}

// Sign-in providers by network: which the device offers and which are signed in; a link signs in
// and an unlink out, each answered at once.
struct NetworkLinks final : ISocialLinkService {
    // The test fills both sets; Link and Unlink then change signedIn, while offered stays as it
    // was set.
    std::set<std::string> offered, signedIn;
    std::vector<std::string> calls;
    std::string MainSocialType() const override { return "google"; }
    bool IsAvailable(const std::string& type) const override { return offered.contains(type); }
    void CheckIsLoggedIn(const std::string& type, std::function<void(bool)> callback) override {
        callback(signedIn.contains(type));
    }
    void Link(const std::string& type, ResultCallback callback) override {
        calls.push_back("link " + type);
        // Updated before the callback runs, so that a CheckIsLoggedIn made from inside the
        // callback already sees the new state. Unlink keeps the same order.
        signedIn.insert(type);
        callback(type, LinkUnlinkResult::LinkedToThisAccount);
    }
    void Unlink(const std::string& type, ResultCallback callback) override {
        calls.push_back("unlink " + type);
        signedIn.erase(type);
        callback(type, LinkUnlinkResult::Unlinked);
    }
};

// The settings show a button for each network the device offers, linked or not as its sign-in
// says, and redraw them when a link or an unlink has been answered.
TEST_F(Screens, TheSettingsShowEachNetworkOfferedAndFollowItsLink) {
    NetworkLinks links;
    // The three networks cover three cases: one offered but not signed in, one offered and signed
    // in, and one not offered at all.
    links.offered = {SocialTypes::GamesPlatform, SocialTypes::GameCenter};
    links.signedIn = {SocialTypes::GameCenter};
    Start(Progress(0));
    auto& social = meta.GetSocialServicesController();
    // Gives the controller this test's service after Start and before the window opens, so the
    // buttons are first drawn from it.
    social.Init(meta.GetRewardsController(), links);
    EXPECT_EQ(social.GetMainSocialServiceType(), "google");
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    const auto shown = [&](const char* type) { return settings->LinkButton(type).Object().ActiveSelf(); };
    const auto linked = [&](const char* type) { return settings->LinkButton(type).IsLinkedLook(); };
    EXPECT_TRUE(shown(SocialTypes::GamesPlatform));
    EXPECT_TRUE(shown(SocialTypes::GameCenter));
    EXPECT_FALSE(shown(SocialTypes::AppleSignIn));
    EXPECT_FALSE(linked(SocialTypes::GamesPlatform));
    EXPECT_TRUE(linked(SocialTypes::GameCenter));

    social.Link(SocialTypes::GamesPlatform);
    Frames(3);
    EXPECT_TRUE(linked(SocialTypes::GamesPlatform));
    // Unlinking one network must leave the other, linked just before, as it is.
    social.UnLink(SocialTypes::GameCenter);
    Frames(3);
    EXPECT_FALSE(linked(SocialTypes::GameCenter));
    EXPECT_TRUE(linked(SocialTypes::GamesPlatform));
    EXPECT_EQ(links.calls, (std::vector<std::string>{"link google", "unlink gamecenter"}));
    EXPECT_FALSE(social.IsLinkUnlinkInProcess());
    // The service is a local of this test and is destroyed before the fixture, so the controller
    // is released first.
    social.Release();
}

// The settings' pages open the balance's links; without a support link the window says so; the
// quality buttons switch the device's tier and light the chosen one.
TEST_F(Screens, SettingsOpenTheBalancesPagesAndSwitchTheQuality) {
    Put(SvConfigCommon::ConfigDataTypeGameSettings,
        "user_agreement_link: 'https://terms.example' facebook_link: 'https://page.example' "
        "FacebookMessengerLink: 'https://help.example'");
    Start(Progress(0));
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    std::vector<std::string> opened;
    // Replaces the opening of pages, so that no browser starts and the addresses can be compared
    // in order; true reports success.
    settings->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    std::vector<int> applied;
    settings->applyQuality = [&](int tier) { applied.push_back(tier); };
    const auto press = [&](const char* path) {
        Tap(*settings->Object().Find(path)->GetComponent<Button>());
        Frames(5);
    };
    press("Content/Pages/Terms");
    press("Content/Pages/Page");
    press("Content/Pages/Support");
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://terms.example", "https://page.example", "https://help.example"}));

    // Empties the settings while the window is open. The support button has to look its link up
    // when pressed, or it would open the old address a fourth time.
    Put(SvConfigCommon::ConfigDataTypeGameSettings, "");
    press("Content/Pages/Support");
    EXPECT_EQ(opened.size(), 3u);
    auto* toast = dynamic_cast<Component*>(MessageManager::Instance()->Current());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Object().GetComponent<Text>()->GetText(), SettingsWindow::SupportLinkMissing);

    auto device = ProfileManager::Instance()->GetDeviceProfile();
    const auto lit = [&](const char* tier) {
        return settings->Object().Find(std::string("Content/Quality/") + tier + "/On")->ActiveSelf();
    };
    // Picks the tier that is not set, given an index of 0 or 1: 0 gives 1 and 1 gives 0. The
    // checks below compare with this value, so they hold whichever tier the device starts on.
    const int other = 1 - device->QualityIndex();
    settings->SetQuality(other);
    EXPECT_EQ(device->QualityIndex(), other);
    EXPECT_EQ(applied, std::vector<int>{other});
    EXPECT_EQ(lit("High"), other == 1);
    EXPECT_EQ(lit("Low"), other == 0);
    settings->SetQuality(other);  // already so: nothing to apply
    EXPECT_EQ(applied.size(), 1u);
}

// The settings' avatar button lists the avatars; the one worn closes the window without a request,
// one not owned only says so and leaves the window open.
struct Avatars : Screens {
    // Runs the whole path for one avatar. The profile either lists avatar 1 as selected and
    // available or has no avatar section at all, and every expectation follows from that flag. A
    // failed ASSERT leaves only this helper, so a caller should not add steps that rely on its
    // success.
    void TapTheOnlyAvatar(bool owned) {
        Start(Progress(0) + (owned ? " Avatars { Selected: 1 Collection { ID: 1 Available: true } }" : ""));
        auto* settings = ui->ShowWindow<SettingsWindow>();
        Frames(30);
        Tap(*settings->Object().Find("Content/Profile/Avatar")->GetComponent<Button>());
        auto* avatars = ui->GetWindow<ChooseAvatarWindow>();
        ASSERT_TRUE(ui->IsOpenedWindow<ChooseAvatarWindow>());
        Frames(30);
        ASSERT_EQ(avatars->Items().size(), 1u);
        if (!owned) Shoot("choose_avatar");
        const ChooseAvatarItem& only = *avatars->Items()[0];
        ASSERT_EQ(only.Available, owned);
        EXPECT_EQ(only.IsGreyed(), !owned);
        // Clears any message left from before, so that one found after the tap was caused by the
        // tap.
        MessageManager::Instance()->HideMessage();
        Tap(only);
        Frames(30);
        EXPECT_EQ(ui->IsOpenedWindow<ChooseAvatarWindow>(), !owned);
        // No message is a valid result here: a null toast counts as empty text, which is what an
        // owned avatar expects.
        auto* toast = dynamic_cast<Component*>(MessageManager::Instance()->Current());
        EXPECT_EQ(toast ? toast->Object().GetComponent<Text>()->GetText() : "",
                  owned ? "" : Game::Loc()->Get("choose_avatar_popup_not_available"));
    }
};

TEST_F(Avatars, OneNotOwnedOnlySaysSo) { TapTheOnlyAvatar(false); }
TEST_F(Avatars, TheOneWornClosesTheWindowWithoutARequest) { TapTheOnlyAvatar(true); }

// A linked network's picture stands after the built-in avatars and wears the tick when it is the
// one preferred; tapped when it is not, it is asked for with its address.
struct NetworkPicture : Screens {
    // Both cases keep avatar 1 selected and owned; the Ignore flag alone makes the network picture
    // win over that selection. The address comes from the shared settings and must arrive
    // unchanged as the item's view and, if asked for, in the request.
    void OpenAndTapIt(bool preferred) {
        Start(Progress(0) + " Avatars { Selected: 1 " + (preferred ? "Ignore: true " : "") +
                  "Collection { ID: 1 Available: true } }",
              "Settings { LinksToSocialNetworksData { FacebookURL: 'http://pic' } }");
        auto* settings = ui->ShowWindow<SettingsWindow>();
        Frames(30);
        Tap(*settings->Object().Find("Content/Profile/Avatar")->GetComponent<Button>());
        Frames(30);
        auto* avatars = ui->GetWindow<ChooseAvatarWindow>();
        ASSERT_TRUE(ui->IsOpenedWindow<ChooseAvatarWindow>());
        // The list needs the picture and at least one built-in avatar, or the loop below would
        // check nothing.
        ASSERT_GE(avatars->Items().size(), 2u);
        const ChooseAvatarItem& picture = *avatars->Items().back();
        EXPECT_TRUE(picture.IsSocial);
        EXPECT_EQ(picture.AvatarView, "http://pic");
        EXPECT_TRUE(picture.Available);
        EXPECT_FALSE(picture.IsGreyed());
        EXPECT_EQ(picture.IsMarkedChosen(), preferred);
        // Visits every item but the last, which is the picture. Writing i + 1 < size avoids
        // subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < avatars->Items().size(); ++i) {
            EXPECT_FALSE(avatars->Items()[i]->IsSocial) << i;
            EXPECT_EQ(avatars->Items()[i]->IsMarkedChosen(), !preferred && avatars->Items()[i]->AvatarId == 1) << i;
        }
        Tap(picture);
        Frames(30);
        // Preferred already, the picture is not asked for again; otherwise exactly one request
        // carries its address.
        EXPECT_EQ(tavo.socialAvatars, preferred ? std::vector<std::string>{} : std::vector<std::string>{"http://pic"});
        EXPECT_EQ(ui->IsOpenedWindow<ChooseAvatarWindow>(), !preferred) << "worn already, it just closes";
    }
};

TEST_F(NetworkPicture, PreferredItIsWornAndATapClosesTheList) { OpenAndTapIt(true); }
TEST_F(NetworkPicture, NotPreferredATapAsksForItByItsAddress) { OpenAndTapIt(false); }

TEST_F(Screens, ANewlyOwnedAvatarIsMarkedOnItsFirstShowingOnlyAndAChosenOnePulsesInTheSettings) {
    // Both avatars share one view, so they can differ only by their ids and by what the player's
    // profile says of them.
    Put(SvConfigCommon::ConfigDataTypeAvatars,
        "Avatars { ID: 1 View: 'avatar_chef' } Avatars { ID: 2 View: 'avatar_chef' }");
    Start(Progress(0) +
          " Avatars { Selected: 1 Collection { ID: 1 Available: true } Collection { ID: 2 Available: true } }");
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    auto& avatarButton = *settings->Object().Find("Content/Profile/Avatar")->GetComponent<Button>();
    auto* avatars = ui->GetWindow<ChooseAvatarWindow>();
    // The first round opens the list with avatar 2 owned but never shown; closing it must count as
    // seen, so the second round finds no badge. Avatar 1, the one worn, has no badge in either
    // round.
    for (const bool first : {true, false}) {
        Tap(avatarButton);
        Frames(30);
        ASSERT_TRUE(ui->IsOpenedWindow<ChooseAvatarWindow>());
        ASSERT_EQ(avatars->Items().size(), 2u);
        for (const auto& item : avatars->Items()) {
            EXPECT_EQ(item->IsBadgeShown(), first && item->AvatarId == 2) << "avatar " << item->AvatarId;
            // The one in use wears the tick.
            EXPECT_EQ(item->IsMarkedChosen(), item->AvatarId == 1) << "avatar " << item->AvatarId;
            // An owned one shows in its own colours.
            EXPECT_FALSE(item->IsGreyed());
            EXPECT_EQ(item->Object().Find("Picture")->GetComponent<UI::Image>()->GetColor(), (Color{1, 1, 1, 1}));
        }
        if (first) Shoot("choose_avatar_new");
        avatars->Close(true);
        Frames(30);
    }
    // A new avatar pulses in the settings, and the pulse goes back to rest.
    auto& picture = settings->Object().Find("Content/Profile/Avatar/Picture")->GetTransform();
    // Moves the selection from 1 to 2 as a profile update and names the avatars field as the one
    // that changed, with the settings still open.
    PushGame("Avatars { Selected: 2 Collection { ID: 1 Available: true } Collection { ID: 2 Available: true } }",
             {pdata::PDataGameBase::kAvatarsFieldNumber});
    Frames(5);
    // Five frames in, the picture has to be visibly larger than at rest; 60 frames later its scale
    // must be back at 1, with no remainder left to add up over several pulses.
    EXPECT_GT(picture.LocalScale().x, 1.05f);
    Frames(60);
    EXPECT_FLOAT_EQ(picture.LocalScale().x, 1.0f);
}

// A link service whose answers the test gives.
struct ScriptedLinks : ISocialLinkService {
    // Keeps each link request with its callback unanswered, so a test can look at the state in
    // between and then choose the result. Unlink, in contrast, answers at once and is only
    // counted.
    std::vector<std::pair<std::string, ResultCallback>> links;
    std::string MainSocialType() const override { return SocialTypes::SocialNetwork; }
    bool IsAvailable(const std::string&) const override { return true; }
    void CheckIsLoggedIn(const std::string&, std::function<void(bool)> callback) override { callback(false); }
    void Link(const std::string& type, ResultCallback callback) override {
        links.emplace_back(type, std::move(callback));
    }
    void Unlink(const std::string& type, ResultCallback callback) override {
        ++unlinks;
        callback(type, LinkUnlinkResult::Unlinked);
    }
    int unlinks = 0;
};

// Has no screens: the tests call the controller directly and read what reaches tavo.
struct LinkFlow : ::testing::Test, Testing::MetaWorld {
    ScriptedLinks links;
    SocialServicesController& social() { return meta.GetSocialServicesController(); }

    // With the flag set, the settings hold reward 991 in group 1; these are the numbers the tests
    // expect in the request. Init comes after Start and gives the controller the scripted service.
    void StartWithReward(bool withReward) {
        Put(SvConfigCommon::ConfigDataTypeGameSettings,
            withReward ? "SocialNetworkLinkRewardGroups { GroupID: 1 Description: 'link' "
                         "Reward { ID: 991 Tokens { TokenTypeID: 'gems' Count: 20 } } }"
                       : "");
        Start("");
        social().Init(meta.GetRewardsController(), links);
    }
    // Plays the server's part: the shared profile now carries a network id, with settings named as
    // the only changed field.
    void ShowLink() {
        pdata::PDataShared shared;
        shared.mutable_settings()->mutable_linkstosocialnetworksdata()->set_facebookid("fb-1");
        profiles.Push(shared, {std::uint32_t(pdata::PDataShared::kSettingsFieldNumber)});
    }
};

TEST_F(LinkFlow, TheLinkRewardIsTakenOnceTheProfileShowsTheLink) {
    StartWithReward(true);
    social().Link(SocialTypes::SocialNetwork);
    social().Link(SocialTypes::SocialNetwork);    // a second tap sends nothing
    social().UnLink(SocialTypes::SocialNetwork);  // nor does an unlink while the link is on its way
    ASSERT_EQ(links.links.size(), 1u);
    EXPECT_EQ(links.unlinks, 0);
    // A successful link alone does not take the reward; the controller first waits for the profile
    // to show the link.
    links.links[0].second(SocialTypes::SocialNetwork, LinkUnlinkResult::LinkedToThisAccount);
    EXPECT_TRUE(social().IsWaitingForProfileUpdate());
    EXPECT_TRUE(tavo.takeReward.empty());
    // Two seconds stay within the five that the wait may last.
    clock.Advance(Millis(2000));
    scene.RunFrame();
    ShowLink();
    EXPECT_FALSE(social().IsWaitingForProfileUpdate());
    ASSERT_EQ(tavo.takeReward.size(), 1u);
    EXPECT_EQ(tavo.takeReward[0].rewardId, 991);
    EXPECT_EQ(tavo.takeReward[0].source, 9u);
    EXPECT_EQ(tavo.takeReward[0].groupId, 1);
}

TEST_F(LinkFlow, WithoutARewardInTheSettingsALinkTakesNothingAndWaitsForNothing) {
    StartWithReward(false);
    social().Link(SocialTypes::SocialNetwork);
    links.links[0].second(SocialTypes::SocialNetwork, LinkUnlinkResult::LinkedToThisAccount);
    EXPECT_FALSE(social().IsWaitingForProfileUpdate());
    EXPECT_FALSE(social().IsLinkUnlinkInProcess());
    // The link showing up later must not take a reward either, as none was configured.
    ShowLink();
    EXPECT_TRUE(tavo.takeReward.empty());
}

TEST_F(LinkFlow, TheWaitEndsAfterFiveSecondsWithoutTheReward) {
    StartWithReward(true);
    social().Link(SocialTypes::SocialNetwork);
    links.links[0].second(SocialTypes::SocialNetwork, LinkUnlinkResult::LinkedToThisAccount);
    // Six steps of 1 s pass the five-second limit, with a frame after each so that the controller
    // can notice the time.
    for (int i = 0; i < 6; ++i) {
        clock.Advance(Millis(1000));
        scene.RunFrame();
    }
    EXPECT_FALSE(social().IsWaitingForProfileUpdate());
    // The profile comes too late: once the wait has ended, showing the link no longer takes the
    // reward.
    ShowLink();
    EXPECT_TRUE(tavo.takeReward.empty());
}

TEST_F(LinkFlow, ALoginOfAnotherPlayerLoadsThatAccount) {
    StartWithReward(true);
    int reloads = 0;
    // Counts the reloads instead of doing them; a link that belongs to another account must cause
    // exactly one and bring no reward.
    social().reloadBackEnd = [&] { ++reloads; };
    social().Link(SocialTypes::GamesPlatform);
    links.links[0].second(SocialTypes::GamesPlatform, LinkUnlinkResult::LinkedToOtherAccount);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(tavo.takeReward.empty());
}

}  // namespace
}  // namespace Zestory
