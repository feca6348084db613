#pragma once
// The cheats window: lets a tester change the signed-in account without playing. Its grants go to
// the server as rewards ("/tavo/ApplyReward", served only by a back end started with
// --allow-cheats); the client never edits its copy of the documents, and what changed comes back
// as the answer's diff. It also resets the account's progress, links and unlinks social accounts,
// reloads the back-end client, opens the console and shows six display switches of the debug
// profile.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/text.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "meta/social/social_link_service.h"
#include "profile/profile_fields.h"
#include "ui/core/base_window.h"

namespace config_game {
class Reward;
}

namespace Zestory {

class ITavoService;

class CheatsWindow : public BaseWindow {
public:
    static constexpr std::uint32_t ExpCheatCount = 50;
    static constexpr std::uint32_t SeasonCheatValue = 50;

    // One row of the booster grant: an active booster id and the input with its count.
    struct ActiveBoosterCheatItem {
        std::uint32_t Id = 0;
        Ref<InputField> Input;
        void Describe(Fields& fields);
    };

    // What the window acts through, handed over by the lobby controller before it is shown. Without a
    // service its actions do nothing.
    ITavoService* tavo = nullptr;
    ISocialLinkService* socialLinks = nullptr;
    std::function<void()> reloadBackEnd;

    void Init() override;
    void OnOpen() override;
    void OnClose() override {}
    void UpdateWindow() override {}

    // Grants.
    void MoneyCheat();
    void GemsCheat();
    void ExpCheat();
    void CheatActiveBooster();
    void OpenAllAvatars();
    void SeasonTokenCheat();
    // The rest.
    void ResetProgress();
    void LinkUnlinkSocial();
    void ClickSocialNetworkButton();
    void ReloadVexo();
    void OpenConsole();
    void ApplyBadNetworkSettings() {}

    // The reset's answer: the label says "Reset Done" only for one that the server accepted.
    void OnWipeAnswer(int code);

    // A number typed into a grant input: decimal, unsigned, 32 bits; none for anything else.
    static std::optional<std::uint32_t> ParseCount(const std::string& text);

    // For tests.
    const Text& ResetLabel() const { return *resetText; }
    const Button& ResetButton() const { return *reset; }
    const Text& LinkLabel() const { return *linkWithDefaultSocialServiceStatusText; }
    const Text& SocialNetworkLabel() const { return *linkWithSocialNetworkStatusText; }
    const Text& AuthorizationLabel() const { return *authorizationText; }

    // The close button: closes the top window.
    void CloseClick() { Close(); }

    void Describe(Fields& fields) override;

private:
    void SendReward(const config_game::Reward& reward);
    void TokenCheat(const InputField& input, const char* tokenTypeId);
    void RefreshSocialLabels();
    void OnSettingsChanged(const Profile::SharedSettingsSynchedField::Value& now,
                           const Profile::SharedSettingsSynchedField::Value& before);
    void LinkOrUnlink(const std::string& socialType);
    std::string MainSocialType() const;
    void OnLinkResult(LinkUnlinkResult result);

    Ref<Toggle> mixedPriceVisibleToggle;
    Ref<Toggle> hideProgress;
    Ref<Toggle> numericTimersVisibleToggle;
    Ref<Toggle> deviceGradeVisibleToggle;
    Ref<Toggle> customerIdVisibleToggle;
    Ref<Toggle> debugBotComplexityToggle;
    Ref<Button> reset;
    Ref<Text> resetText;
    Ref<Text> authorizationText;
    Ref<Text> linkWithDefaultSocialServiceStatusText;
    Ref<Text> linkWithSocialNetworkStatusText;
    Ref<InputField> goldInput;
    Ref<InputField> gemInput;
    std::vector<ActiveBoosterCheatItem> activeBoosterInputs;
    Ref<SceneObject> badNetworkContainer;
    Ref<InputField> badNetworkSendingDelay;
    Ref<InputField> badNetworkReceivingDelay;
    Ref<InputField> badNetworkAccuracy;
    bool togglesBound = false;
};

}  // namespace Zestory
