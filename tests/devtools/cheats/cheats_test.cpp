// The cheats window's grants as the server receives them, its reset, its social links and its
// debug switches; and the developers' level picker.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_text.h"
#include "core/config_manager.h"
#include "devtools/cheats/cheat_select_level_window.h"
#include "devtools/cheats/cheats_window.h"
#include "devtools/developer_windows.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/object_fly_module.h"

namespace Zestory {
namespace {

using UI::Cheat::CheatSelectLevelItem;
using UI::Cheat::CheatSelectLevelWindow;

// Builds a binary string one byte at a time, so a 0x00 is kept where a C string would end at it.
// Values above 127 are narrowed to char with their bits unchanged.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes.push_back(char(value));
    return bytes;
}

// Keeps what the window sends and the callbacks it waits on.
struct RecordingTavo : Testing::FakeTavoService {
    // Serialized rewards in the order sent. The callback that comes with each is dropped, so a
    // grant is never answered in these tests.
    std::vector<std::string> rewards;
    // Held until the test calls it, which lets a test look at the window between request and
    // answer. While it is empty, no wipe has been asked for.
    ResponseCallback<::tavo::WipeProfileResponse> wipe;
    // Pairs of activity id and level id, in that order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> completed;
    ResponseCallback<::tavo::CompleteLevelResponse> completeAnswer;

    void ApplyRewardCheat(const std::string& reward, ResponseCallback<::tavo::ApplyRewardResponse>) override {
        rewards.push_back(reward);
    }
    void WipeProfileCheat(ResponseCallback<::tavo::WipeProfileResponse> callback) override {
        wipe = std::move(callback);
    }
    void CompleteLevelCheat(std::uint32_t activity, std::uint32_t level,
                            ResponseCallback<::tavo::CompleteLevelResponse> callback) override {
        completed.emplace_back(activity, level);
        completeAnswer = std::move(callback);
    }
};

// Logs the type and then answers inside the call, so a test sees the outcome as soon as the
// window's method returns. Link reports whatever answer is set to; Unlink reports Unlinked
// regardless of it.
struct FakeLinks : ISocialLinkService {
    LinkUnlinkResult answer = LinkUnlinkResult::Failed;
    std::vector<std::string> linked;
    std::string main = "google";
    std::string MainSocialType() const override { return main; }
    bool IsAvailable(const std::string&) const override { return true; }
    void CheckIsLoggedIn(const std::string&, std::function<void(bool)> callback) override { callback(false); }
    void Link(const std::string& type, ResultCallback callback) override {
        linked.push_back(type);
        callback(type, answer);
    }
    void Unlink(const std::string& type, ResultCallback callback) override {
        unlinked.push_back(type);
        callback(type, LinkUnlinkResult::Unlinked);
    }
    std::vector<std::string> unlinked;
};

// Template text for an input field that shows its text in its own child: for Gold, the
// textComponent path is Gold/Label.
std::string Input(const std::string& name) {
    return name + ": {RectTransform: {}, InputField: {textComponent: " + name +
           "/Label}, Label: {RectTransform: {}, Text: {}}}\n";
}
// Written as on, so a switch found off after the window opens was turned off by the window.
std::string Toggle(const std::string& name) { return name + ": {RectTransform: {}, Toggle: {isOn: true}}\n"; }
// Starts with a text of its own, so a label the window did not fill cannot pass for one it did.
std::string Label(const std::string& name) { return name + ": {RectTransform: {}, Text: {text: unset}}\n"; }
// A button for each of the window's operations, named after it: a template may bind every one.
std::string OperationButtons() {
    // For MoneyCheat this adds an object DoMoneyCheat whose onClick is CheatsWindow.MoneyCheat.
    // The names must match the window's operations, or the buttons would have nothing to call.
    std::string buttons;
    for (const char* operation : {"MoneyCheat", "Close", "GemsCheat", "ExpCheat", "CheatActiveBooster",
                                  "OpenAllAvatars", "SeasonTokenCheat", "ResetProgress", "LinkUnlinkSocial",
                                  "ClickSocialNetworkButton", "ReloadVexo", "OpenConsole", "ApplyBadNetworkSettings"})
        buttons += std::string("Do") + operation + ": {RectTransform: {}, Button: {onClick: CheatsWindow." + operation +
                   "}}\n";
    return buttons;
}

// The braces hold the window's fields, each bound to an object by name; the text after them
// defines those objects. A name changed on one side has to change on the other, and booster ids 1
// and 2 belong to the inputs B1 and B2.
const std::string CheatsFields =
    "{mixedPriceVisibleToggle: T1, hideProgress: T2, numericTimersVisibleToggle: T3, deviceGradeVisibleToggle: T4,\n"
    "  customerIdVisibleToggle: T5, debugBotComplexityToggle: T6, reset: Reset, resetText: ResetText,\n"
    "  authorizationText: Auth, linkWithDefaultSocialServiceStatusText: Link, linkWithSocialNetworkStatusText: "
    "LinkFb,\n"
    "  goldInput: Gold, gemInput: Gems, badNetworkContainer: BadNetwork,\n"
    "  badNetworkSendingDelay: Send, badNetworkReceivingDelay: Receive, badNetworkAccuracy: Accuracy,\n"
    "  activeBoosterInputs: [{Id: 1, Input: B1}, {Id: 2, Input: B2}], isHidesOtherWindows: true}\n" +
    Toggle("T1") + Toggle("T2") + Toggle("T3") + Toggle("T4") + Toggle("T5") + Toggle("T6") +
    "Reset: {RectTransform: {}, Image: {}, Button: {}}\n" + Label("ResetText") + Label("Auth") + Label("Link") +
    Label("LinkFb") + Input("Gold") + Input("Gems") + Input("B1") + Input("B2") + Input("Send") + Input("Receive") +
    Input("Accuracy") + "BadNetwork: {RectTransform: {}}\n" + OperationButtons();

// Opens the cheats window from a template, with its server, its link service and its reload hook
// replaced by recorders that the tests read back.
struct CheatsTest : Testing::UiFixture {
    RecordingTavo tavo;
    FakeLinks links;
    CheatsWindow* cheats = nullptr;
    int reloads = 0;

    // The template has to be written before Build loads it. The recorders are bound after the
    // window exists but before it is shown, so whatever it does on opening already meets them. An
    // ASSERT here stops the set-up before a null window is used.
    void SetUp() override {
        ProfileManager::persistentDataPath = files.Content();
        files.Write("Cheats.yaml", ScreenTemplate("CheatsWindow", CheatsFields));
        Build({"Cheats"});
        cheats = ui->GetWindow<CheatsWindow>();
        ASSERT_NE(cheats, nullptr);
        ASSERT_TRUE(cheats->IsHidesOtherWindows()) << "a window's own fields are read too";
        cheats->tavo = &tavo;
        cheats->socialLinks = &links;
        cheats->reloadBackEnd = [this] { ++reloads; };
        ui->ShowWindow<CheatsWindow>();
        Frames(1);
    }
    // Finds the input at any depth under Windows. The name must exist in the template, since the
    // result is dereferenced without a check.
    InputField& Field(const std::string& name) {
        return *root->Find("Windows")->FindDeep(name)->GetComponent<InputField>();
    }
};

TEST_F(CheatsTest, ExpCheatPostsFiftyExpEachTime) {
    cheats->ExpCheat();
    cheats->ExpCheat();
    // Tokens (field 2) { TokenTypeID "exp", Count 50 }.
    const std::string expected = Bytes({0x12, 0x07, 0x0A, 0x03, 0x65, 0x78, 0x70, 0x10, 0x32});
    // Two equal entries show that a second press sends another 50 and not a running total.
    EXPECT_EQ(tavo.rewards, (std::vector<std::string>{expected, expected}));
}

TEST_F(CheatsTest, GoldAndGemsSendOnlyADecimalUnsigned32BitAmount) {
    config_game::Token gold;
    gold.set_tokentypeid("gold");
    gold.set_count(1);
    // Pins the encoding of the token alone first, because the check on the sent reward below is
    // built from it.
    EXPECT_EQ(gold.SerializeAsString(), Bytes({0x0A, 0x04, 0x67, 0x6F, 0x6C, 0x64, 0x10, 0x01}));

    // The texts fail for different reasons: no digits at all, a sign, one more than the 32-bit
    // maximum, a space before or after, and an exponent. The amount is therefore the whole text
    // read as digits, with nothing trimmed.
    for (const char* bad : {"", "abc", "-1", "4294967296", " 5", "5 ", "1e3"}) {
        Field("Gold").SetText(bad);
        cheats->MoneyCheat();
        EXPECT_TRUE(tavo.rewards.empty()) << bad;
    }
    Field("Gold").SetText("1");
    cheats->MoneyCheat();
    // The largest 32-bit value must pass, being one below the 4294967296 refused above.
    Field("Gems").SetText("4294967295");
    cheats->GemsCheat();
    ASSERT_EQ(tavo.rewards.size(), 2u);
    // A reward with one token is a tag and a length in front of that token; the token pinned above
    // is 8 bytes long, hence 0x08.
    EXPECT_EQ(tavo.rewards[0], Bytes({0x12, 0x08}) + gold.SerializeAsString());
    config_game::Reward gems;
    ASSERT_TRUE(gems.ParseFromString(tavo.rewards[1]));
    ASSERT_EQ(gems.tokens_size(), 1);
    EXPECT_EQ(gems.tokens(0).tokentypeid(), "gems");
    EXPECT_EQ(gems.tokens(0).count(), 4294967295u);
}

TEST_F(CheatsTest, BoosterRowsWithAnAmountMakeOneRewardAndABadAmountSendsNothing) {
    // Both rows are still empty here. An empty row is skipped, not treated as a bad amount, and
    // with no row left there is no reward to send.
    cheats->CheatActiveBooster();
    EXPECT_TRUE(tavo.rewards.empty());
    Field("B2").SetText("3");
    cheats->CheatActiveBooster();
    ASSERT_EQ(tavo.rewards.size(), 1u);
    config_game::Reward reward;
    ASSERT_TRUE(reward.ParseFromString(tavo.rewards[0]));
    ASSERT_EQ(reward.activeboosters_size(), 1);
    EXPECT_EQ(reward.activeboosters(0).boosterid(), 2u);
    EXPECT_EQ(reward.activeboosters(0).count(), 3u);

    // B2 still holds 3, yet the unreadable B1 holds back the whole reward, so the count stays at
    // 1.
    Field("B1").SetText("x");
    cheats->CheatActiveBooster();
    EXPECT_EQ(tavo.rewards.size(), 1u);
}

TEST_F(CheatsTest, SeasonCheatSendsFiftyPoints) {
    cheats->SeasonTokenCheat();
    ASSERT_EQ(tavo.rewards.size(), 1u);
    config_game::Reward reward;
    ASSERT_TRUE(reward.ParseFromString(tavo.rewards[0]));
    EXPECT_EQ(reward.seasonprogress().value(), 50u);
    // The points travel in the season field; no token goes with them.
    EXPECT_EQ(reward.tokens_size(), 0);
}

TEST(RewardMessage, KeepsAnUnknownFieldAndWritesItBackAfterTheKnownOnes) {
    // Field 3 (unknown, varint 7) before field 30 (an empty entry).
    config_game::Reward reward;
    // The unknown field comes first in the input and last in the output, so the bytes are
    // reordered but none are lost. Comparing input and output byte for byte would fail here.
    ASSERT_TRUE(reward.ParseFromString(Bytes({0x18, 0x07, 0xF2, 0x01, 0x00})));
    EXPECT_EQ(reward.passiveboostermaxgradeentries_size(), 1);
    EXPECT_EQ(reward.SerializeAsString(), Bytes({0xF2, 0x01, 0x00, 0x18, 0x07}));
}

TEST_F(CheatsTest, ResetSaysDoneOnlyWhenTheServerAcceptedTheWipe) {
    EXPECT_EQ(cheats->ResetLabel().GetText(), "Reset Progress");
    // Asking changes nothing in the label and disables the button, which keeps a second wipe from
    // being asked for while the first is unanswered.
    cheats->ResetProgress();
    EXPECT_EQ(cheats->ResetLabel().GetText(), "Reset Progress");
    EXPECT_FALSE(cheats->ResetButton().IsInteractable());
    ASSERT_TRUE(tavo.wipe);

    // A refusal enables the button again so that the reset can be retried. Both answers carry a
    // null message, so the status alone decides between this outcome and the one for 200.
    tavo.wipe(500, nullptr);
    EXPECT_EQ(cheats->ResetLabel().GetText(), "Reset Progress");
    EXPECT_TRUE(cheats->ResetButton().IsInteractable());

    cheats->ResetProgress();
    tavo.wipe(200, nullptr);
    EXPECT_EQ(cheats->ResetLabel().GetText(), "Reset Done");
    EXPECT_FALSE(cheats->ResetButton().IsInteractable());

    // Opened again, the window offers the reset afresh.
    ui->CloseTopWindow();
    ui->ShowWindow<CheatsWindow>();
    EXPECT_EQ(cheats->ResetLabel().GetText(), "Reset Progress");
    EXPECT_TRUE(cheats->ResetButton().IsInteractable());
}

TEST_F(CheatsTest, SwitchesStartOffAndLinksShowTheirState) {
    // The type is written Zestory::Toggle because the template helper of the same name in this
    // unnamed namespace hides the class.
    for (const char* name : {"T1", "T2", "T3", "T4", "T5", "T6"})
        EXPECT_FALSE(root->Find("Windows")->FindDeep(name)->GetComponent<Zestory::Toggle>()->IsOn()) << name;
    EXPECT_EQ(cheats->LinkLabel().GetText(), "LINK");
    EXPECT_EQ(cheats->SocialNetworkLabel().GetText(), "LINK FB");
    EXPECT_EQ(cheats->AuthorizationLabel().GetText(), "User not authenticated");
    EXPECT_FALSE(root->Find("Windows")->FindDeep("BadNetwork")->ActiveSelf()) << "no bad-network settings here";
    // A link made elsewhere shows at once.
    auto linkedAccount = std::make_shared<pdata::Settings>();
    linkedAccount->mutable_linkstosocialnetworksdata()->set_googleid("g-1");
    // The window is open and hears the settings change, so its label follows without being shown
    // again. Settings without a Google id turn it back to LINK.
    Game::Profile().SharedSettings().SetValue(linkedAccount);
    EXPECT_EQ(cheats->LinkLabel().GetText(), "UNLINK");
    Game::Profile().SharedSettings().SetValue(std::make_shared<pdata::Settings>());
    EXPECT_EQ(cheats->LinkLabel().GetText(), "LINK");

    // Each result is a toast; this interface has no toast templates.
    Testing::ExpectLogError noToasts("Can't find FlyingTextDefault");
    cheats->LinkUnlinkSocial();
    cheats->ClickSocialNetworkButton();
    // Each attempted toast logs one missing-template error, so counting the errors counts the
    // results told to the player.
    EXPECT_EQ(noToasts.Count(), 2);
    EXPECT_EQ(links.linked, (std::vector<std::string>{"google", "facebook"}));
    EXPECT_EQ(reloads, 0);
    // The two Failed results above left reloads at 0. Finding the link on another account brings
    // the back end up again, which takes it to 1.
    links.answer = LinkUnlinkResult::LinkedToOtherAccount;
    cheats->LinkUnlinkSocial();
    EXPECT_EQ(reloads, 1);
    // Pressed as a button, so the template's onClick binding is covered as well as the reload
    // itself.
    root->Find("Windows")->FindDeep("DoReloadVexo")->GetComponent<Button>()->Press();
    EXPECT_EQ(reloads, 2);
    links.main.clear();
    links.answer = LinkUnlinkResult::Failed;
    cheats->LinkUnlinkSocial();
    EXPECT_EQ(links.linked.back(), "google") << "a platform without a main social service links the games platform";
    // An account linked already is unlinked instead, and that result told too.
    Game::Profile().SharedSettings().SetValue(linkedAccount);
    // Both counts are taken before the call: afterwards the number of links must be the same and
    // the number of toasts one higher, which shows that Unlink was used in place of Link.
    const std::size_t linksMade = links.linked.size();
    const int toldBefore = noToasts.Count();
    cheats->LinkUnlinkSocial();
    EXPECT_EQ(links.unlinked, std::vector<std::string>{"google"});
    EXPECT_EQ(links.linked.size(), linksMade);
    EXPECT_EQ(noToasts.Count(), toldBefore + 1);
    // Puts back settings without a link, so that the next call is an attempt to link and not to
    // unlink.
    Game::Profile().SharedSettings().SetValue(std::make_shared<pdata::Settings>());
    // Without a link service an attempt fails at once, told as any result is.
    cheats->socialLinks = nullptr;
    const int told = noToasts.Count();
    cheats->LinkUnlinkSocial();
    EXPECT_EQ(noToasts.Count(), told + 1);
    EXPECT_EQ(links.linked.back(), "google");
}

// Opening every avatar grants, in one reward, each configured avatar with the cards that unlock
// it; with no avatar list there is nothing to send.
TEST_F(CheatsTest, OpenAllAvatarsGrantsEveryConfiguredAvatarWithItsCards) {
    cheats->OpenAllAvatars();
    EXPECT_TRUE(tavo.rewards.empty());
    ConfigManager configs{files.Content(), loop};
    Testing::Apply<Configs::AvatarsConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeAvatars,
                                                 "Avatars { ID: 1 View: 'chef' Cards: 3 } "
                                                 "Avatars { ID: 7 View: 'cat' Cards: 5 } "
                                                 "FakeSocialAvatars { ID: 50 View: 'fox' }");
    Game::configs = &configs;
    // Takes configs off Game again even when an ASSERT returns early. It is declared after configs
    // and so is destroyed before it, which leaves Game no moment with a dangling pointer.
    const struct Unbind {
        ~Unbind() { Game::configs = nullptr; }
    } unbind;
    cheats->OpenAllAvatars();
    ASSERT_EQ(tavo.rewards.size(), 1u);
    config_game::Reward reward;
    ASSERT_TRUE(reward.ParseFromString(tavo.rewards.front()));
    // Two, not three: the FakeSocialAvatars entry with id 50 is not granted.
    ASSERT_EQ(reward.avatars_size(), 2);
    EXPECT_EQ(reward.avatars(0).id(), 1u);
    EXPECT_EQ(reward.avatars(0).cards(), 3u);
    EXPECT_EQ(reward.avatars(1).id(), 7u);
    EXPECT_EQ(reward.avatars(1).cards(), 5u);
    // A single avatar to grant is granted too.
    Testing::Apply<Configs::AvatarsConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeAvatars,
                                                 "Avatars { ID: 9 View: 'owl' Cards: 2 }");
    cheats->OpenAllAvatars();
    ASSERT_EQ(tavo.rewards.size(), 2u);
    // Parsing clears the message first, so reward holds the second grant alone. Its single avatar
    // also shows that the newly applied list replaced the earlier one instead of adding to it.
    ASSERT_TRUE(reward.ParseFromString(tavo.rewards.back()));
    ASSERT_EQ(reward.avatars_size(), 1);
    EXPECT_EQ(reward.avatars(0).id(), 9u);
}

// Initialised again, the window keeps one listener on the account's settings and one on each
// switch: a change is handled once.
TEST_F(CheatsTest, InitialisedAgainItListensOnce) {
    // The counts are compared before and after, not with fixed numbers, since others may listen to
    // the same events. An Init that subscribed without regard to earlier calls would raise each
    // count by 2 here.
    auto& settings = Game::Profile().SharedSettings().ValueChangedEvent;
    auto& toggle = root->Find("Windows")->FindDeep("T1")->GetComponent<Zestory::Toggle>()->ValueChanged;
    const std::size_t settingsListeners = settings.Count(), toggleListeners = toggle.Count();
    cheats->Init();
    cheats->Init();
    EXPECT_EQ(settings.Count(), settingsListeners);
    EXPECT_EQ(toggle.Count(), toggleListeners);
}

// Without the console's template the console button opens nothing.
TEST_F(CheatsTest, TheConsoleButtonOpensNothingWithoutTheConsolesTemplate) {
    cheats->OpenConsole();
    // The cheats window stays open and on top, so the failed opening does not cost the player the
    // window they were in.
    EXPECT_EQ(ui->TopWindow(), cheats);
}

TEST_F(CheatsTest, WithoutAServiceNothingIsSent) {
    // This clears the window's pointer; the fixture's recorder of the same name remains and shows
    // whether a call still came through.
    cheats->tavo = nullptr;
    cheats->ExpCheat();
    cheats->ResetProgress();
    EXPECT_TRUE(tavo.rewards.empty());
    EXPECT_FALSE(tavo.wipe);
}

// ---- the level picker ----

struct LevelPickerTest : Testing::UiFixture {
    // Adds a list of offline starts to the matches list inherited from LobbyActions, so a test can
    // tell which of the two ways a level was started.
    struct Actions : Testing::LobbyActions {
        std::vector<std::uint32_t> offline;
        void StartOfflineMatch(std::uint32_t levelId) override { offline.push_back(levelId); }
    };
    RecordingTavo tavo;
    Actions actions;
    CheatSelectLevelWindow* picker = nullptr;

    // Build is given no template names, because DeveloperWindows::Get loads the row and the picker
    // on demand. Both files must therefore be written before that call, and the recorders are
    // bound after it, when there is a picker to bind them to.
    void SetUp() override {
        files.Write(
            "CheatSelectLevelItem.yaml",
            "RectTransform: {}\nImage: {}\nButton: {onClick: CheatSelectLevelItem.Click}\n"
            "CheatSelectLevelItem: {descriptionText: Label, selectedObject: Selected, completedObject: Done,\n"
            "                       completeButton: Complete, buttonScaler: .}\n"
            "ButtonScaler: {downPointer: {EffectTime: 0.1, EndScale: [0.5, 0.5, 1]}}\n"
            "Label: {RectTransform: {}, Text: {}}\nSelected: {RectTransform: {}}\nDone: {RectTransform: {}}\n"
            "Complete: {RectTransform: {}, Image: {}, Button: {onClick: CheatSelectLevelItem.CompleteClick}}\n");
        // The three buttons are the ways out of the picker. Tests press them by object name, so a
        // wrong onClick binding shows up as well as a wrong method.
        files.Write("Picker.yaml", ScreenTemplate("CheatSelectLevelWindow",
                                                  "{eventContainer: Rows, isHidesOtherWindows: false}\n"
                                                  "Rows: {RectTransform: {}}\n"
                                                  "Play: {RectTransform: {}, Button: {onClick: "
                                                  "CheatSelectLevelWindow.PlayLevel}}\n"
                                                  "Offline: {RectTransform: {}, Button: {onClick: "
                                                  "CheatSelectLevelWindow.PlayOffline}}\n"
                                                  "Shut: {RectTransform: {}, Button: {onClick: "
                                                  "CheatSelectLevelWindow.Close}}\n"));
        Build({});
        // As the lobby does: the picker and its rows are loaded when first wanted.
        picker = DeveloperWindows::Get<CheatSelectLevelWindow>(*ui, {"CheatSelectLevelItem", "Picker"});
        ASSERT_NE(picker, nullptr);
        picker->lobbyControllerActions = &actions;
        picker->tavo = &tavo;
    }
    // Keeps the order of the given levels, which the tests rely on when they index rows: in {5, 7,
    // 9}, row 2 is level 9.
    static SvConfigGame::Activity Activity(std::uint32_t id, const std::vector<std::uint32_t>& levels) {
        SvConfigGame::Activity activity;
        activity.set_id(id);
        for (auto level : levels) activity.mutable_levels()->add_levels(level);
        return activity;
    }
    void Press(const char* button) const { picker->Object().FindDeep(button)->GetComponent<Button>()->Press(); }
    // Counts the objects under the container, apart from the picker's own item list. A row dropped
    // from the list but left in the container would show up here.
    std::size_t ShownRows() const { return picker->Object().FindDeep("Rows")->ChildCount(); }
    // Gives one text per row in list order, with a star after a selected one, so a single
    // comparison checks levels, order, completion and selection.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& item : picker->Items())
            rows.push_back(item->Description().GetText() + (item->IsSelected() ? " *" : ""));
        return rows;
    }
};

TEST_F(LevelPickerTest, ListsTheActivitysLevelsOnceAndSelectsByTap) {
    // Opening twice with a close between would list six rows if the first three were not taken
    // back.
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7, 9}));
    ui->CloseTopWindow();
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7, 9}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LevelId: 5 *", "LevelId: 7", "LevelId: 9"}));
    EXPECT_EQ(ShownRows(), 3u) << "the first opening's rows went back to the pool";
    EXPECT_EQ(picker->SelectedLevelId(), 5u);
    // Shown again while open, it is refused, but it takes the new activity's levels in place of
    // the old.
    {
        Testing::ExpectLogError refused("The window is already open");
        ui->ShowWindow<CheatSelectLevelWindow>(Activity(6, {8}));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"LevelId: 8 *"}));
        EXPECT_EQ(ShownRows(), 1u);
        // Brings back the first activity for the taps below. It is refused with the same error, so
        // it has to stay inside the scope that expects it.
        ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7, 9}));
    }

    // Selection moves and does not add up: the star leaves level 5 when level 9 gets it, and Play
    // then uses level 9.
    picker->Items()[2]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LevelId: 5", "LevelId: 7", "LevelId: 9 *"}));
    Press("Play");
    ASSERT_EQ(actions.matches.size(), 1u);
    EXPECT_EQ(actions.matches[0].LevelId, 9u);
    EXPECT_TRUE(actions.matches[0].PlayWithBot);
    EXPECT_EQ(ui->TopWindow(), nullptr);
    EXPECT_TRUE(picker->Items().empty());
    EXPECT_EQ(ShownRows(), 0u);
}

// A row pressed while the picker closes goes back to the pool at its full size.
TEST_F(LevelPickerTest, ARowGoesBackToThePoolAtItsFullSize) {
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5}));
    // The reference outlives the close below because the row is returned to the pool and not
    // destroyed.
    CheatSelectLevelItem& row = *picker->Items()[0];
    row.GetComponent<ButtonScaler>()->StartDownAnimation();
    // Ten frames of 20 ms make 200 ms, twice the template's EffectTime of 0.1 s, so the scale has
    // had time to reach its end value of 0.5 and falls under the 0.6 bound.
    Frames(10, Millis(20));
    EXPECT_LT(row.GetTransform().LocalScale().x, 0.6f) << "pressed";
    ui->CloseTopWindow();
    // No frame runs between the close and this check, so the full size must be restored by the
    // close itself and not by an animation back.
    EXPECT_EQ(row.GetTransform().LocalScale(), Vec3(1, 1, 1));
}

// Offline, the chosen level is played without a match; closing plays nothing. Either way the
// picker closes and gives its rows back.
TEST_F(LevelPickerTest, PlaysTheChosenLevelOfflineOrClosesWithoutPlaying) {
    for (const char* button : {"Offline", "Shut"}) {
        SCOPED_TRACE(button);
        ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7}));
        // Level 7 is not the one selected on opening, so an offline start that ignored the tap
        // would record 5 instead.
        picker->Items()[1]->Click();
        Press(button);
        EXPECT_EQ(ui->TopWindow(), nullptr);
        EXPECT_EQ(ShownRows(), 0u);
    }
    // Both passes share the one recorder, so a single entry means that Offline played and Shut did
    // not.
    EXPECT_EQ(actions.offline, std::vector<std::uint32_t>{7});
    EXPECT_TRUE(actions.matches.empty());
}

// With the profile loaded, each row says whether the player completed its level.
TEST_F(LevelPickerTest, RowsSayWhichLevelsTheProfileHasCompleted) {
    Testing::FakeTavoService profileTavo;
    Testing::FakeProfileService profiles;
    // The profile lets go of the services before they go.
    struct ForgetProfile {
        ~ForgetProfile() { Game::Reset(); }
    } forget;
    pdata::PDataGameBase game;
    // Level 5 carries the completed flag, while level 7 has merely been played twice, which must
    // not count as completion.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
        "Events { Events { ID: 1 Activity { ID: 4 Levels { Levels { LevelID: 5 IsCompleted: true } "
        "Levels { LevelID: 7 PlayedCounter: 2 } } } } }",
        &game));
    // The game data and the shared document are put into the services before Initialize is handed
    // them, and the picker is shown after that, so its rows find a loaded profile.
    profileTavo.SetSilently(game);
    profiles.document = std::make_shared<pdata::PDataShared>();
    Game::Profile().Initialize(profileTavo, profiles);
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LevelId: 5\nCompleted *", "LevelId: 7"}));
    EXPECT_TRUE(picker->Items()[0]->Object().FindDeep("Done")->ActiveSelf());
    EXPECT_FALSE(picker->Items()[1]->Object().FindDeep("Done")->ActiveSelf());
    ui->CloseTopWindow();
}

TEST_F(LevelPickerTest, AnActivityWithoutLevelsShowsNoRowAndPlaysLevelZero) {
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {}));
    EXPECT_TRUE(picker->Items().empty());
    // With no row to select, the chosen id is 0, and Play still starts a match with it instead of
    // refusing.
    picker->PlayLevel();
    ASSERT_EQ(actions.matches.size(), 1u);
    EXPECT_EQ(actions.matches[0].LevelId, 0u);
}

TEST_F(LevelPickerTest, CompleteAsksTheServerAndTheAnswerMarksTheRow) {
    int answered = 0;
    // Runs for a failed answer as well as a good one: the 200 and the 500 below bring answered to
    // 2.
    picker->levelCompleteAnswered = [&] { ++answered; };
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7}));
    CheatSelectLevelItem& row = *picker->Items()[1];
    // The button stays disabled until the answer arrives, which keeps the same row from asking
    // twice at once.
    row.CompleteButton().onClick.Invoke();
    EXPECT_FALSE(row.CompleteButton().IsInteractable());
    // The activity id comes from the activity the picker was shown with, the level id from the
    // row.
    ASSERT_EQ(tavo.completed, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 7}}));

    const SceneObject& done = *row.Object().FindDeep("Done");
    EXPECT_FALSE(done.ActiveSelf());
    tavo.completeAnswer(200, nullptr);
    EXPECT_EQ(row.Description().GetText(), "LevelId: 7\nCompleted");
    EXPECT_TRUE(done.ActiveSelf()) << "the row's completed mark";
    EXPECT_TRUE(row.CompleteButton().IsInteractable());
    // Asks again for a row already marked. The 500 that follows removes the mark, so a row shows
    // the latest answer and not the best one.
    row.CompleteClick();
    tavo.completeAnswer(500, nullptr);
    EXPECT_EQ(row.Description().GetText(), "LevelId: 7");
    EXPECT_FALSE(done.ActiveSelf());
    EXPECT_EQ(answered, 2);

    // Without a service a complete asks nobody.
    picker->tavo = nullptr;
    row.CompleteClick();
    // Still the two requests made before the service was taken away.
    EXPECT_EQ(tavo.completed.size(), 2u);
}

// A row given back to the pool no longer speaks to the picker: a tap on it selects nothing and a
// complete asks nothing.
TEST_F(LevelPickerTest, ARowGivenBackNoLongerSpeaksToThePicker) {
    ui->ShowWindow<CheatSelectLevelWindow>(Activity(4, {5, 7}));
    CheatSelectLevelItem& row = *picker->Items()[1];
    ui->CloseTopWindow();
    row.Click();
    row.CompleteClick();
    // Level 5 was selected on opening, so a tap that still reached the picker from this row would
    // have changed the value to 7.
    EXPECT_EQ(picker->SelectedLevelId(), 5u);
    EXPECT_TRUE(tavo.completed.empty());
}

}  // namespace
}  // namespace Zestory
