#pragma once
// The window before a level starts from the lobby: the level's name, goal, time limit and kitchen,
// the chef's advice, and the passive boosters the player may take along. The meta game's level
// start fills it, opens it and hears back through `IStartLevelActions`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "meta/start_level/start_level_actions.h"
#include "ui/core/base_window.h"

namespace Zestory {

class ButtonScaler;

// One passive booster on offer, bound in the template to its booster id.
class PassiveBoosterSelectionItem : public Component {
public:
    Event<PassiveBoosterSelectionItem&> SelectBoosterEvent;

    std::uint32_t LinkedBoosterId() const { return boosterID; }
    // Shared with the level start, which owns it; null hides the item.
    void SetData(PassiveBoosterSelectionData* value);
    PassiveBoosterSelectionData* Data() const { return data; }

    void OnClick() { SelectBoosterEvent.Raise(*this); }
    void UpdateView();
    void ShowTooltip();

    void Describe(Fields& fields) override;

private:
    std::uint32_t boosterID = 0;
    PassiveBoosterSelectionData* data = nullptr;
    Ref<Text> count;
    Ref<Text> counterPlus;
    Ref<UI::Image> background;
    Ref<UI::Image> icon;
    Ref<UI::Image> counter;
    Ref<SceneObject> counterLock;
    Ref<SceneObject> selectMark;
    Ref<RectTransform> tooltipAnchor;
    std::shared_ptr<const Sprite> availableBackground, unavailableBackground, selectedBackground;
    std::shared_ptr<const Sprite> availableCounter, unavailableCounter, selectedCounter;
    // The count's look on a locked and on an unlocked booster.
    Color lockedColor{0.6f, 0.55f, 0.5f, 1};
    Color unlockedColor{1, 1, 1, 1};
};

// A random tip of the mentor chef about kitchen upgrades.
class ChiefAdvice : public Component {
public:
    void Init();
    void Describe(Fields& fields) override;

private:
    Ref<Text> adviceText;
    std::vector<std::string> adviceKeys{"chief_upgrade_advice_1", "chief_upgrade_advice_2", "chief_upgrade_advice_3",
                                        "chief_upgrade_advice_4"};
};

class StartLevelWindow : public BaseDataWindow<std::shared_ptr<StartLevelWindowData>> {
public:
    static constexpr const char* CoinIcon = "<sprite=\"Coin\" name=\"coin\">";

    // Raised when Play is pressed, before the level starts.
    Event<> OnCompleteSelection;

    // Once: the actions, and the items' selection, subscribed once whatever calls it.
    using BaseWindow::Init;
    void Init(IStartLevelActions& actions);
    void SetData(std::shared_ptr<StartLevelWindowData> data) override;
    void UpdateWindow() override {}
    void OnClose() override {}

    // The exit and the background close the window, and nothing more.
    void CloseItself();
    void CompleteSelection();
    void Upgrade();
    void LockExit(bool isInteractable);
    void UpdateBoostersView();
    RectTransform* PlayButtonTutorialAnchor() const { return playButtonTutorialAnchor.Get(); }

    // "1:30" for 90 s: minutes are not wrapped.
    static std::string TimeText(std::int64_t seconds);

    void Describe(Fields& fields) override;

private:
    void OnSelectBooster(PassiveBoosterSelectionItem& item);
    void ShowGoal(const StartLevelWindowData& data);

    Ref<UI::Image> kitchenIcon;
    Ref<Text> headerLabel;
    Ref<Text> subHeaderLabel;
    Ref<RectTransform> playButtonTutorialAnchor;
    Ref<Button> exitButton;
    Ref<Button> backgroundButton;
    Ref<Button> upgradeButton;
    Ref<ButtonScaler> upgradeButtonScaler;
    Ref<SceneObject> timerObject;
    Ref<Text> timeLabel;
    Ref<SceneObject> serveCustomerGoalObject;
    Ref<Text> serveCustomerGoalCount;
    Ref<SceneObject> beatOpponentGoalObject;
    Ref<Text> beatOpponentGoalLabel;
    std::vector<Ref<PassiveBoosterSelectionItem>> boosterItems;
    Ref<ChiefAdvice> chiefAdvice;
    IStartLevelActions* startLevelActions = nullptr;
    std::shared_ptr<StartLevelWindowData> windowData;
};

}  // namespace Zestory
