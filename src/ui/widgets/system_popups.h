#pragma once
// The small system windows of start-up and play: the error popup, the confirmation, the
// privacy consent, the survey request and its thanks, and the wipe compensation. None hides the
// windows below it. Every callback handed to them is used at most once: the popup takes it,
// clears its field, then runs it.

#include <string>

#include "base/event.h"
#include "config/game_config/config_reward.pb.h"
#include "engine/text/text.h"
#include "engine/ui/selectable.h"
#include "schema/config_namespaces.h"
#include "ui/core/base_window.h"
#include "ui/widgets/in_progress_indicator.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

// Takes a stored callback out of its field and runs it: it runs at most once.
inline void RunOnce(Callback<>& stored) {
    Callback<> action = std::move(stored);
    stored = {};
    action();
}

// An error, with a button only when it has a caption: without one the player cannot dismiss it.
class ErrorPopup : public BaseWindow {
public:
    using BaseWindow::Init;
    void Init(const std::string& message, const std::string& buttonMessage, Callback<> onButtonClick);
    void SetButtonClickHandler(Callback<> onButtonClick) { this->onButtonClick = std::move(onButtonClick); }
    // While in progress the button cannot be pressed and the spinner turns.
    void SetInProgress(bool inProgress);
    void ButtonClick() { RunOnce(onButtonClick); }

    void OnOpen() override;
    void OnClose() override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> reasonText;
    Ref<Text> buttonText;
    Ref<Button> button;
    Ref<InProgressIndicator> inProgressIndicator;
    Callback<> onButtonClick;
};

struct ConfirmWindowData {
    Callback<> OnConfirmAction;
    Callback<> OnCancelAction;
    // Already in the player's language.
    std::string Header;
    std::string Body;
};

class ConfirmWindow : public BaseDataWindow<ConfirmWindowData> {
public:
    using Data = ConfirmWindowData;
    void SetData(Data data) override;
    // Close the window, then run that action; both actions are dropped.
    void Confirm() { Finish(true); }
    void Cancel() { Finish(false); }
    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    void Finish(bool confirmed);

    Ref<Text> header;
    Ref<Text> body;
    Callback<> onConfirm;
    Callback<> onCancel;
};

class PrivacyPolicyWindow : public BaseWindow {
public:
    using BaseWindow::Init;
    void Init(std::string userAgreementLink, Callback<> acceptCallback);
    // Records the consent, closes the top window, then continues start-up.
    void AcceptGDPR();
    // Opens the agreement in the system browser.
    void OpenPrivacyPolicy();
    void OnClose() override {}
    void Describe(Fields& fields) override;
    // The link opener; tests replace it.
    std::function<bool(const std::string&)> openLink;

private:
    Callback<> acceptGDPRCallback;
    std::string userAgreementLink;
};

struct SurveyWindowData {
    std::string LocalizedTitle;
    std::string LocalizedDescription;
    Callback<> OnClickAction;
};

class SurveyRequestWindow : public BaseDataWindow<SurveyWindowData> {
public:
    void SetData(SurveyWindowData data) override;
    // Runs the action, then closes.
    void GoSurvey();
    // Closes the top window and drops the action.
    void Close(bool withAnimation = false) override;
    void CloseClick() { Close(); }
    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    Ref<Text> headerLabel;
    Ref<Text> description;
    Callback<> onClickAction;
};

class SurveyPassedWindow : public BaseWindow {
public:
    void GoSurvey() { Close(); }
    void CloseClick() { Close(); }
    // Closes, then opens the game's chat page, or says that there is none.
    void GoFeedback();
    void OnClose() override {}
    void Describe(Fields& fields) override;

    // The game settings' chat link (empty when the settings hold none).
    static std::string FeedbackChatLink();
    std::function<bool(const std::string&)> openLink;
};

struct WipeCompensationData {
    SvConfigGame::Price Price;
    Callback<> TakeCompensationAction;
    bool IsPayer = false;
};

class WipeCompensationWindow : public BaseDataWindow<WipeCompensationData> {
public:
    using Data = WipeCompensationData;
    void SetData(Data data) override;
    // Runs the action once, then closes without animation.
    void TakeCompensationClick();
    // The price stays until the next data: a window hidden by another is shown again whole.
    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    Ref<PricePanel> pricePanel;
    Ref<Text> body;
    Callback<> takeCompensation;
};

}  // namespace Zestory
