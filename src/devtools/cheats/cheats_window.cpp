/*
 * Turns the window's buttons into reward requests, a progress reset, social link changes and debug
 * switches. The grants each fill a config_game::Reward and end in SendReward, which hands it to
 * the service in serialized form and ignores the answer. The service, the social links and the
 * reload function are set from outside, and each is tested before use. Callbacks that may run
 * later hold a Ref to the window or its toggle and test it first. The social labels are read again
 * from the shared settings in Init, on opening and on every settings change.
 */
#include "devtools/cheats/cheats_window.h"

#include <charconv>

#include "config/game_config/config_reward.pb.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "devtools/console/console_window.h"
#include "devtools/developer_windows.h"
#include "engine/scene/fields.h"
#include "net/services/tavo_service.h"
#include "profile/device_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "profile/profile_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(CheatsWindow);

namespace {

constexpr const char* ConsoleTemplate = "ui/Windows/ConsoleWindow";
constexpr int StatusOk = 200;

// The return after the switch names a value outside the listed cases too, so OnLinkResult can
// build its text for whatever it gets.
const char* ResultName(LinkUnlinkResult result) {
    switch (result) {
        case LinkUnlinkResult::AlreadyLinkedToThisAccount: return "AlreadyLinkedToThisAccount";
        case LinkUnlinkResult::LinkedToThisAccount: return "LinkedToThisAccount";
        case LinkUnlinkResult::LinkedToOtherAccount: return "LinkedToOtherAccount";
        case LinkUnlinkResult::Unlinked: return "Unlinked";
        case LinkUnlinkResult::Failed: return "Failed";
        case LinkUnlinkResult::Canceled: return "Canceled";
    }
    return "Failed";
}

// Looks the profile up at each call instead of keeping it. The result is null without a profile
// manager, so callers test it first.
std::shared_ptr<DebugProfile> Debug() {
    ProfileManager* profiles = ProfileManager::Instance();
    return profiles ? profiles->GetDebugProfile() : nullptr;
}

// A toggle that shows one debug switch and writes every change back.
void Bind(Toggle& toggle, CheatsWindow& owner, bool (DebugProfile::*get)() const, void (DebugProfile::*set)(bool)) {
    const auto debug = Debug();
    // Shows the stored state without raising ValueChanged, since showing a value is not a change
    // to write back. Without a debug profile the toggle starts off.
    toggle.SetIsOnWithoutNotify(debug && ((*debug).*get)());
    // The handler keeps only the setter and asks Debug() again on each change. It therefore writes
    // to the debug profile that exists at that moment, and drops the change if there is none.
    toggle.ValueChanged.Add(owner, [set](bool on) {
        if (const auto profile = Debug()) ((*profile).*set)(on);
    });
}

}  // namespace

void CheatsWindow::ActiveBoosterCheatItem::Describe(Fields& fields) {
    fields.Value("Id", Id);
    fields.Required("Input", Input);
}

void CheatsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("mixedPriceVisibleToggle", mixedPriceVisibleToggle);
    fields.Required("hideProgress", hideProgress);
    fields.Required("numericTimersVisibleToggle", numericTimersVisibleToggle);
    fields.Required("deviceGradeVisibleToggle", deviceGradeVisibleToggle);
    fields.Required("customerIdVisibleToggle", customerIdVisibleToggle);
    fields.Required("debugBotComplexityToggle", debugBotComplexityToggle);
    fields.Required("reset", reset);
    fields.Required("resetText", resetText);
    fields.Required("authorizationText", authorizationText);
    fields.Required("linkWithDefaultSocialServiceStatusText", linkWithDefaultSocialServiceStatusText);
    fields.Required("linkWithSocialNetworkStatusText", linkWithSocialNetworkStatusText);
    fields.Required("goldInput", goldInput);
    fields.Required("gemInput", gemInput);
    fields.Value("activeBoosterInputs", activeBoosterInputs);
    // Init uses the container without a null test, so it has to be present.
    fields.Required("badNetworkContainer", badNetworkContainer);
    fields.Optional("badNetworkSendingDelay", badNetworkSendingDelay);
    fields.Optional("badNetworkReceivingDelay", badNetworkReceivingDelay);
    fields.Optional("badNetworkAccuracy", badNetworkAccuracy);
    fields.Operation("MoneyCheat", &CheatsWindow::MoneyCheat);
    fields.Operation("Close", &CheatsWindow::CloseClick);
    fields.Operation("GemsCheat", &CheatsWindow::GemsCheat);
    fields.Operation("ExpCheat", &CheatsWindow::ExpCheat);
    fields.Operation("CheatActiveBooster", &CheatsWindow::CheatActiveBooster);
    fields.Operation("OpenAllAvatars", &CheatsWindow::OpenAllAvatars);
    fields.Operation("SeasonTokenCheat", &CheatsWindow::SeasonTokenCheat);
    fields.Operation("ResetProgress", &CheatsWindow::ResetProgress);
    fields.Operation("LinkUnlinkSocial", &CheatsWindow::LinkUnlinkSocial);
    fields.Operation("ClickSocialNetworkButton", &CheatsWindow::ClickSocialNetworkButton);
    fields.Operation("ReloadVexo", &CheatsWindow::ReloadVexo);
    fields.Operation("OpenConsole", &CheatsWindow::OpenConsole);
    fields.Operation("ApplyBadNetworkSettings", &CheatsWindow::ApplyBadNetworkSettings);
}

void CheatsWindow::Init() {
    BaseWindow::Init();
    // Init can run again on the same window, and the flag limits the binding to the first run, so
    // handlers are not added twice. The stored states are therefore read into the toggles only
    // then.
    if (!togglesBound) {
        togglesBound = true;
        Bind(*mixedPriceVisibleToggle, *this, &DebugProfile::GetPriceVisibleState, &DebugProfile::SetPriceVisibleState);
        Bind(*hideProgress, *this, &DebugProfile::GetHideProgressState, &DebugProfile::SetHideProgressState);
        Bind(*numericTimersVisibleToggle, *this, &DebugProfile::GetNumericTimerState,
             &DebugProfile::SetNumericTimerState);
        Bind(*deviceGradeVisibleToggle, *this, &DebugProfile::GetGradeVisibleState,
             &DebugProfile::SetGradeVisibleState);
        Bind(*customerIdVisibleToggle, *this, &DebugProfile::GetCustomerIdState,
             &DebugProfile::SetCustomerIdVisibleState);
        Bind(*debugBotComplexityToggle, *this, &DebugProfile::GetLoadDebugBotComplexityState,
             &DebugProfile::SetLoadDebugBotComplexityState);
    }
    auto& settings = Game::Profile().SharedSettings();
    // Removing before adding keeps a single subscription when Init is repeated. The settings are
    // fetched anew each time, so a later run listens to the field the profile holds by then.
    settings.ValueChangedEvent.Remove(*this, &CheatsWindow::OnSettingsChanged);
    settings.ValueChangedEvent.Add(*this, &CheatsWindow::OnSettingsChanged);
    RefreshSocialLabels();
    badNetworkContainer->SetActive(false);
}

void CheatsWindow::OnOpen() {
    BaseWindow::OnOpen();
    // Undoes what an earlier reset left behind, the "Reset Done" label and the disabled button, so
    // each opening offers a reset again.
    resetText->SetText("Reset Progress");
    reset->SetInteractable(true);
    RefreshSocialLabels();
}

// ---- grants ----

std::optional<std::uint32_t> CheatsWindow::ParseCount(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    // For an unsigned type from_chars accepts no leading space, plus or minus sign. 4294967296 no
    // longer fits 32 bits and comes back as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The test of stop refuses trailing text: "12a" parses as 12 but stops at the "a", so the
    // result is none, while "007" gives 7.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The reward is serialized within this call, so callers can pass a local one.
void CheatsWindow::SendReward(const config_game::Reward& reward) {
    if (!tavo) return;
    // The answer's diff reaches the screens by the profile's own path; nothing else to do here.
    tavo->ApplyRewardCheat(reward.SerializeAsString(), [](int, const ::tavo::ApplyRewardResponse*) {});
}

// Shared by the gold and gem buttons, which differ only in the input and the token id. An empty or
// unreadable input sends nothing and shows no message; "0" is a valid number and is sent as a
// count of 0.
void CheatsWindow::TokenCheat(const InputField& input, const char* tokenTypeId) {
    if (input.GetText().empty()) return;
    const auto count = ParseCount(input.GetText());
    if (!count) return;
    config_game::Reward reward;
    auto* token = reward.add_tokens();
    token->set_tokentypeid(tokenTypeId);
    token->set_count(*count);
    SendReward(reward);
}

void CheatsWindow::MoneyCheat() { TokenCheat(*goldInput, "gold"); }
void CheatsWindow::GemsCheat() { TokenCheat(*gemInput, "gems"); }

// Needs no input: each press asks for the fixed count of 50.
void CheatsWindow::ExpCheat() {
    config_game::Reward reward;
    auto* token = reward.add_tokens();
    token->set_tokentypeid("exp");
    token->set_count(ExpCheatCount);
    SendReward(reward);
}

void CheatsWindow::CheatActiveBooster() {
    config_game::Reward reward;
    for (const ActiveBoosterCheatItem& row : activeBoosterInputs) {
        // A blank row means that booster is not wanted and is passed over. With "3" for id 1 and a
        // blank for id 2, the reward holds one entry, id 1 with count 3. With "x" for id 2,
        // nothing is sent, not even the entry for id 1.
        if (!row.Input || row.Input->GetText().empty()) continue;
        const auto count = ParseCount(row.Input->GetText());
        if (!count) return;  // a bad number stops the whole grant
        auto* entry = reward.add_activeboosters();
        entry->set_boosterid(row.Id);
        entry->set_count(*count);
    }
    // With every row blank there is nothing to grant, so no request goes out.
    if (reward.activeboosters_size() == 0) return;
    SendReward(reward);
}

void CheatsWindow::OpenAllAvatars() {
    const auto* avatars = Game::configs ? Game::configs->Get<Configs::AvatarsConfigEntity>() : nullptr;
    if (!avatars) return;
    Profile::ProfileFacade& profile = Game::Profile();
    config_game::Reward reward;
    for (const auto& avatar : avatars->Avatars()) {
        // Leaves out avatars the account already has. Before the profile is initialized ownership
        // is not asked for, so every configured avatar goes into the reward.
        if (profile.IsInitialized() && profile.Avatars().IsAvailable(avatar.id())) continue;
        auto* entry = reward.add_avatars();
        entry->set_id(avatar.id());
        entry->set_cards(avatar.cards());
    }
    // Reached with an empty reward when all avatars are owned or none are configured.
    if (reward.avatars_size() == 0) return;
    SendReward(reward);
}

void CheatsWindow::SeasonTokenCheat() {
    config_game::Reward reward;
    // The mutable accessor creates the sub-message on first use, so this reward carries season
    // progress and no tokens.
    reward.mutable_seasonprogress()->set_value(SeasonCheatValue);
    SendReward(reward);
}

// ---- reset ----

void CheatsWindow::ResetProgress() {
    // Blocks a second press while this reset is under way. OnWipeAnswer enables the button again
    // after a failure, and OnOpen does so in any case.
    reset->SetInteractable(false);
    std::shared_ptr<DeviceProfile> device =
        ProfileManager::Instance() ? ProfileManager::Instance()->GetDeviceProfile() : nullptr;
    // Read before the release, because the callback writes it into the device profile it finds
    // afterwards. Without a device profile, sound counts as on.
    const bool soundOn = device ? device->SoundOn() : true;
    // The release drops every listener of the profile's fields and the new initialisation makes
    // new fields, so the meta game and its screens would no longer follow the account (a road
    // reward already taken would be offered again). Once the profile stands again, the back-end
    // client and the meta game start again over it, as the Reload button does.
    Game::Profile().Release([soundOn, hide = Ref<Toggle>(hideProgress.Get()), reload = reloadBackEnd] {
        Profile::ProfileFacade& profile = Game::Profile();
        // The steps depend on their order: the profile is initialized first, then its client
        // fields from the configs, then the two kept switches are written back.
        profile.Initialize();
        if (Game::configs) profile.InitializeClientFields(*Game::configs);
        if (ProfileManager* profiles = ProfileManager::Instance()) {
            if (auto fresh = profiles->GetDeviceProfile()) fresh->SetSoundOn(soundOn);
            // The value comes from the toggle as it stands when the callback runs, not from a copy
            // taken earlier, and is skipped if the toggle is gone by then.
            if (auto debug = profiles->GetDebugProfile(); debug && hide) debug->SetHideProgressState(hide->IsOn());
        }
        // Runs last, so the back end starts over a profile that already has its fields and
        // switches.
        if (reload) reload();
    });
    if (!tavo) return;
    tavo->WipeProfileCheat([self = Ref<CheatsWindow>(this)](int code, const ::tavo::WipeProfileResponse*) {
        if (self) self->OnWipeAnswer(code);
    });
}

void CheatsWindow::OnWipeAnswer(int code) {
    // After a success the button stays disabled until the window is opened again. Any other code
    // enables it for another try and leaves the label as it was.
    if (code == StatusOk)
        resetText->SetText("Reset Done");
    else
        reset->SetInteractable(true);
    // Done for either outcome. The qualified call runs BaseWindow's own Init and bypasses an
    // override in LobbyWindow.
    if (UIManager* ui = Game::uiManager)
        if (LobbyWindow* lobby = ui->GetWindow<LobbyWindow>()) lobby->BaseWindow::Init();
}

// ---- social links ----

void CheatsWindow::OnSettingsChanged(const Profile::SharedSettingsSynchedField::Value&,
                                     const Profile::SharedSettingsSynchedField::Value&) {
    // Both values are ignored, since the labels need two link states that RefreshSocialLabels
    // reads itself.
    RefreshSocialLabels();
}

void CheatsWindow::RefreshSocialLabels() {
    const auto& settings = Game::Profile().SharedSettings();
    const std::string mainType = MainSocialType();
    // The label names what a press will do, not the present state: a linked account reads
    // "UNLINK".
    linkWithDefaultSocialServiceStatusText->SetText(settings.IsLinkedWithSocial(mainType) ? "UNLINK" : "LINK");
    linkWithSocialNetworkStatusText->SetText(settings.IsLinkedWithSocial(SocialTypes::SocialNetwork) ? "UNLINK FB"
                                                                                                     : "LINK FB");
    // This platform's games platform signs nobody in.
    authorizationText->SetText("User not authenticated");
}

// A platform without a main social service of its own (this one) links the games platform.
std::string CheatsWindow::MainSocialType() const {
    // A missing service and one that reports no main type end the same way, with the games
    // platform.
    std::string type = socialLinks ? socialLinks->MainSocialType() : std::string();
    return type.empty() ? std::string(SocialTypes::GamesPlatform) : type;
}

void CheatsWindow::LinkUnlinkSocial() { LinkOrUnlink(MainSocialType()); }

void CheatsWindow::ClickSocialNetworkButton() { LinkOrUnlink(SocialTypes::SocialNetwork); }

// Picks the direction from the same link state the labels show, so a button does what it says.
void CheatsWindow::LinkOrUnlink(const std::string& socialType) {
    ISocialLinkService::ResultCallback done = [self = Ref<CheatsWindow>(this)](const std::string&,
                                                                               LinkUnlinkResult result) {
        if (self) self->OnLinkResult(result);
    };
    if (!socialLinks) {
        // Without a service the failure goes through the same callback, so the tester still gets a
        // toast.
        done(socialType, LinkUnlinkResult::Failed);
        return;
    }
    if (Game::Profile().SharedSettings().IsLinkedWithSocial(socialType))
        socialLinks->Unlink(socialType, std::move(done));
    else
        socialLinks->Link(socialType, std::move(done));
}

void CheatsWindow::OnLinkResult(LinkUnlinkResult result) {
    if (MessageManager* toasts = MessageManager::Instance())
        toasts->ShowMessageUnique(std::string("Link result: ") + ResultName(result), MessageManager::DefaultPreset);
    // The only result that does more than show a toast: it also restarts the back-end client.
    if (result == LinkUnlinkResult::LinkedToOtherAccount) ReloadVexo();
}

// ---- the rest ----

void CheatsWindow::ReloadVexo() {
    // Calling an empty std::function would throw, hence the test.
    if (reloadBackEnd) reloadBackEnd();
}

void CheatsWindow::OpenConsole() {
    UIManager* ui = Game::uiManager;
    // ShowWindow is reached only when Get has returned a window.
    if (ui && DeveloperWindows::Get<ConsoleWindow>(*ui, {ConsoleTemplate})) ui->ShowWindow<ConsoleWindow>();
}

}  // namespace Zestory
