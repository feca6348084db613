#pragma once
// Asks for a nickname: cleans it, checks its length and a cool-down after a failed change, sends
// it with a random four-digit suffix and reports the answer. Opened from the settings (it may be
// closed there) and by the lesson that names the chef (which forbids closing it).

#include <functional>
#include <string>

#include "base/event.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "profile/local_profile.h"
#include "ui/core/base_window.h"

namespace Zestory {

struct EnterNameWindowData {
    std::string PlayerName;
    EnterNamePopupState State = EnterNamePopupState::Settings;
    bool IsExitButtonEnabled = true;
};

// The look of one state of the name window: whether a tap beside the panel closes it.
class EnterNamePopupBaseState : public SpecialUiStateLogic {
public:
    virtual bool CanClose() const = 0;
    void Execute(const Arguments& args) override;
    void OnClose() override;
    void Describe(Fields& fields) override;

protected:
    Ref<Button> backgroundButton;
};

class EnterNamePopupSocialState : public EnterNamePopupBaseState {
public:
    bool CanClose() const override { return false; }
};

class EnterNamePopupSettingsState : public EnterNamePopupBaseState {
public:
    bool CanClose() const override { return true; }
};

class EnterNameWindow : public BaseDataWindow<EnterNameWindowData> {
public:
    static constexpr const char* NotLongEnough = "Name is not long enough!";
    static constexpr const char* NameReservedKey = "name_reserved_select_nickname";
    static constexpr const char* NameMangleKey = "name_mangled_select_nickname";
    static constexpr const char* BadRequestKey = "bad_request_select_nickname";
    static constexpr int MinimumLength = 4;
    // The longest name the field takes.
    static constexpr int CharacterLimit = Profile::LocalProfile::PlayerNameLength;

    // The clean name after an accepted change, or when the same name is confirmed.
    Event<const std::string&> OnNameChangedEvent;
    // Keeps an accepted name on the device; the meta game sets it.
    std::function<void(const std::string&)> storeName;

    void Init() override;
    void SetData(EnterNameWindowData data) override;
    void DeactivateClose() { deactivateClose = true; }
    void Close(bool withAnimation = false) override;
    void OnOpen() override;
    void OnClose() override;
    void UpdateWindow() override {}

    // Buttons and the keyboard.
    void EnterName();
    void CancelEnterName();
    void OnSubmit(const std::string& text);

    // Spaces cut at both ends and each run inside made one.
    static std::string CleanTypedName(const std::string& text);
    InputField& Input() const { return *inputField; }
    bool IsWaitingResponse() const { return waitResponse; }

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void ChangeNameAnswer(int code, const std::string& sentName);
    void Toast(const std::string& text);

    Ref<InputField> inputField;
    Ref<Button> doneButton;
    Ref<SceneObject> settingsState, socialState;
    Ref<SceneObject> closeButton;
    // Where the window's messages rise: clear of the name being typed.
    Ref<RectTransform> messageAnchor;
    EnterNamePopupBaseState* stateLogic = nullptr;
    SceneObject* currentStateObject = nullptr;
    std::string playerName;
    bool deactivateClose = false;
    double changeNameCooldown = 0;
    std::int64_t lastChangeNameTime = std::numeric_limits<std::int64_t>::min() / 2;
    bool waitResponse = false;
};

}  // namespace Zestory
