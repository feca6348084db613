/*
 * Runs the nickname dialog from the typed text to the server's answer. SetData picks the social or
 * settings state and the cool-down, OnOpen puts the current name in the field, and both the button
 * and the keyboard lead to EnterName. EnterName checks the name and sends it, and ChangeNameAnswer
 * handles the reply. One request is in flight at a time, guarded by waitResponse, and SetData must
 * run before OnOpen, which shows the name it stored.
 */
#include "ui/screens/profile/enter_name_window.h"

#include "base/log.h"
#include "base/log_manager.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_object.h"
#include "net/services/profile_service.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "telemetry/analytics/analytic_manager.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(EnterNamePopupSocialState);
ZESTORY_COMPONENT(EnterNamePopupSettingsState);
ZESTORY_COMPONENT(EnterNameWindow);

namespace {

const Logger& NameLog() {
    static const Logger log{"EnterNameWindow"};
    return log;
}

constexpr int NameReserved = 642;
constexpr int NameMangled = 641;
constexpr int Ok = 200;

bool IsAlphanumeric(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

// ---- states ----

void EnterNamePopupBaseState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("backgroundButton", backgroundButton);
}

// The background takes taps only in a state that may be closed, so the social state ignores a tap
// beside the panel.
void EnterNamePopupBaseState::Execute(const Arguments&) { backgroundButton->SetInteractable(CanClose()); }

void EnterNamePopupBaseState::OnClose() { backgroundButton->SetInteractable(false); }

// ---- the window ----

void EnterNameWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("inputField", inputField);
    fields.Required("doneButton", doneButton);
    fields.Required("settingsState", settingsState);
    fields.Required("socialState", socialState);
    fields.Required("closeButton", closeButton);
    fields.Optional("messageAnchor", messageAnchor);
    fields.Operation("EnterName", &EnterNameWindow::EnterName);
    fields.Operation("CancelEnterName", &EnterNameWindow::CancelEnterName);
}

void EnterNameWindow::Init() {
    BaseDataWindow::Init();
    // Removed before it is added, so that a second Init doesn't leave two subscriptions and run
    // EnterName twice for one submit.
    inputField->Submitted.Remove(*this, &EnterNameWindow::OnSubmit);
    inputField->Submitted.Add(*this, &EnterNameWindow::OnSubmit);
    // ASCII letters and digits only.
    inputField->onValidateInput = [](const std::string&, int, char32_t added) -> char32_t {
        return IsAlphanumeric(added) ? added : 0;
    };
}

void EnterNameWindow::SetData(EnterNameWindowData data) {
    playerName = std::move(data.PlayerName);
    const auto* global = Game::configs ? Game::configs->Get<Configs::GlobalConfigEntity>() : nullptr;
    const auto config = global ? global->Config() : nullptr;
    // Turned into milliseconds to match the wall clock that EnterName reads: a setting of 60
    // becomes 60000. Without a config the cool-down is 0.
    changeNameCooldown = config ? double(config->profilesettings().changenamecooldown()) * 1000.0 : 0;
    const bool social = data.State == EnterNamePopupState::Social;
    socialState->SetActive(social);
    settingsState->SetActive(!social);
    currentStateObject = social ? socialState.Get() : settingsState.Get();
    // Stays null when the state object has no such component; CancelEnterName then does nothing.
    stateLogic = currentStateObject->GetComponent<EnterNamePopupBaseState>();
    if (stateLogic) stateLogic->Execute(SpecialUiStateLogic::Arguments{});
    closeButton->SetActive(data.IsExitButtonEnabled);
}

void EnterNameWindow::OnOpen() {
    BaseDataWindow::OnOpen();
    // Each opening clears the flag, so DeactivateClose has to be called after OnOpen to have an
    // effect.
    deactivateClose = false;
    inputField->characterLimit = CharacterLimit;
    inputField->SetTextWithoutNotify(playerName);
    inputField->ActivateInputField();
    // The shown name is selected whole: typing replaces it.
    inputField->SelectAll();
}

void EnterNameWindow::OnClose() {
    if (currentStateObject) {
        currentStateObject->SetActive(false);
        if (stateLogic) stateLogic->OnClose();
    }
}

// The flag is checked here, so it holds back the closing after an accepted name as well as a
// cancel.
void EnterNameWindow::Close(bool withAnimation) {
    if (deactivateClose) return;
    BaseDataWindow::Close(withAnimation);
}

void EnterNameWindow::Update() {
    BaseDataWindow::Update();
    UpdatePositionWithKeyboard();
}

// A space is only remembered, and written when another character follows. That drops leading and
// trailing spaces and shortens runs: "  ab   c " becomes "ab c".
std::string EnterNameWindow::CleanTypedName(const std::string& text) {
    std::string clean;
    bool pendingSpace = false;
    for (char c : text) {
        if (c == ' ') {
            pendingSpace = !clean.empty();
            continue;
        }
        if (pendingSpace) clean += ' ';
        pendingSpace = false;
        clean += c;
    }
    return clean;
}

void EnterNameWindow::Toast(const std::string& text) {
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(text, "FlyingTextDefault", messageAnchor.Get());
}

void EnterNameWindow::EnterName() {
    // The keyboard's submit also ends up here and doesn't go through the disabled button, so this
    // flag is what stops a second request.
    if (waitResponse) return;
    const std::string name = CleanTypedName(inputField->GetText());
    if (int(name.size()) < MinimumLength) {
        Toast(NotLongEnough);
        return;
    }
    auto& settings = Game::Profile().SharedSettings();
    // Confirming the current name needs no request: listeners are told as if it had been accepted.
    // The closing goes through CancelEnterName, so the social state stays open.
    if (name == settings.PlayerName()) {
        OnNameChangedEvent.Raise(settings.PlayerName());
        CancelEnterName();
        return;
    }
    const std::int64_t now = GetLoop().GetClock().WallMillis();
    // lastChangeNameTime starts at half the lowest 64-bit value: far enough back that the first
    // attempt passes, yet near enough that the subtraction doesn't overflow.
    if (double(now - lastChangeNameTime) <= changeNameCooldown) {
        Toast(LocalizationManager::Instance()->Get(BadRequestKey));
        return;
    }
    IVexo* vexo = Game::Vexo();
    // Leaves before the button and flag are touched, so a missing connection doesn't lock the
    // window.
    if (!vexo) return;
    doneButton->SetInteractable(false);
    waitResponse = true;
    // The suffixed name is captured for the answer, since the field's text may have changed by
    // then.
    const std::string sent = Profile::SharedSettingsSynchedField::GetNameWithRandomSuffix(name, GetLoop().GetRandom());
    Ref<EnterNameWindow> self(*this);
    vexo->ProfileService().ChangeName(sent, [self, sent](int code, const ::profiles::ChangeNameResponse*) {
        if (self) self->ChangeNameAnswer(code, sent);
    });
}

void EnterNameWindow::ChangeNameAnswer(int code, const std::string& sent) {
    // Both locks are lifted before the code is looked at, so every outcome allows another try.
    waitResponse = false;
    doneButton->SetInteractable(true);
    auto* loc = LocalizationManager::Instance();
    if (code == Ok) {
        Analytic::AnalyticManager::SetProperty("nickname", sent);
        VexoLogManager::SetPersistentValue("SvUserName", sent);
        if (storeName) storeName(sent);
        // Listeners get the name without its suffix, while the log, analytics and storeName get it
        // as sent.
        OnNameChangedEvent.Raise(Profile::ProfileFacade::GetCleanName(sent));
        Close(true);
    } else if (code == NameReserved) {
        Toast(loc->Get(NameReservedKey));
    } else if (code == NameMangled) {
        Toast(loc->Get(NameMangleKey));
    } else {
        // The cool-down starts only for codes other than the three above; after a reserved or
        // mangled name the player can try another at once.
        lastChangeNameTime = GetLoop().GetClock().WallMillis();
        NameLog().WithField("code", code).WithField("time", lastChangeNameTime).Error("name change refused");
        Toast(loc->Get(BadRequestKey));
    }
}

void EnterNameWindow::CancelEnterName() {
    if (stateLogic && stateLogic->CanClose()) Close(true);
}

void EnterNameWindow::OnSubmit(const std::string&) { EnterName(); }

}  // namespace Zestory
