#pragma once
// The bar at the top of the meta-game screens: a wallet per currency (gold, gems), the player's
// level with its experience, and two wallets without a display of their own that carry event
// progress to the play screen's activity road. When the profile's values grow the panel does not
// jump: rows of icons fly from the panel into each wallet, which counts up when they land. A
// fall is counted at once.
//
// The panel controller initialises it once and attaches it to the windows it serves, each with
// its visible token types and settings; the window manager focuses it while such a window is on
// top. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/event.h"
#include "meta/panels/panel_actions.h"
#include "ui/core/base_window.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/flying_items.h"
#include "ui/widgets/level_progress_animator.h"
#include "ui/widgets/progress_bars.h"

namespace Zestory {

namespace Profile {
class ProfileFacade;
}
namespace Configs {
class ExpRoadConfigEntity;
}
class ActivityWidget;

// A number shown in the panel.
class ResourceWallet : public Component {
public:
    std::uint32_t ResourceCount() const { return resourceCount; }
    // Shows the count at once.
    void Init(std::uint32_t count);
    // Counts from the shown value to `count`.
    void UpdateResourceCount(std::uint32_t count);
    void SetActive(bool value) { Object().SetActive(value); }
    CounterAnimator& Counter() const { return *counterText; }
    void Describe(Fields& fields) override;

protected:
    void Disabled() override;

private:
    std::uint32_t resourceCount = 0;
    Ref<CounterAnimator> counterText;
};

// The player's level and the experience towards the next one.
class PlayerLevelWidget : public Component {
public:
    Event<> OnExpCountingAnimationFinish;
    std::uint32_t CurrentExp = 0;

    void Init(std::uint32_t currentExp, std::vector<std::uint32_t> levelUpThresholds);
    void SetPlayerProgress();
    void SetPlayerProgress(std::uint32_t currentExp);
    void SetPlayerProgress(std::uint32_t level, std::uint32_t currentExp, std::uint32_t requiredExp,
                           std::uint32_t currentExpAbsolute, std::uint32_t requiredExpAbsolute);
    void UpdatePlayerProgress(std::uint32_t currentExp, std::uint32_t delta);
    void InitLevelProgressCalculator();
    std::uint32_t GetLevel(std::uint32_t exp) const;
    std::uint32_t GetExpForPrevLevel(std::uint32_t exp) const;
    std::uint32_t GetExpForNextLevel(std::uint32_t exp) const;
    // Shows the current value at once.
    void Stop();
    void SetActive(bool value) { Object().SetActive(value); }
    bool ActiveSelf() const { return Object().ActiveSelf(); }
    bool IsCounting() const { return counting; }
    const Text& LevelText() const { return *level; }
    CounterAnimator& ExpCounter() const { return *expCounter; }
    ScaleProgress& Bar() const { return *progressAnimator; }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    bool IsMaxLevel(std::uint32_t lvl) const { return lvl >= levelUpThresholds.size(); }

    float animationDuration = 0.3f;
    Ref<Text> level;
    Ref<CounterAnimator> expCounter;
    Ref<ScaleProgress> progressAnimator;
    FunctionType easingFunction = FunctionType::easeOutQuart;
    std::uint32_t lastDelta = 0;
    std::unique_ptr<LevelProgressAnimator> levelProgressAnimator;
    std::vector<std::uint32_t> levelUpThresholds;
    bool counting = false;
};

class ResourcePanel : public BasePanel {
public:
    using Settings = ResourcePanelSettings;

    // A kind of flying icon and where it lands; the amount not shown yet.
    class Wallet : public FlyingItems::Item {
    public:
        std::uint32_t Delta = 0;
        virtual void SyncWallet(bool /*withAnimation*/) {}
    };
    class TokenWallet : public Wallet {
    public:
        Ref<ResourceWallet> WalletView;
        std::string TokenTypeId;
        void SyncWallet(bool withAnimation) override;
        void Describe(Fields& fields);
    };
    class ExpWallet : public Wallet {
    public:
        Ref<PlayerLevelWidget> Widget;
        void SyncWallet(bool withAnimation) override;
    };
    class EventProgressWallet : public Wallet {
    public:
        Callback<> SyncWalletCallback;
        Ref<ActivityWidget> Widget;
        bool IsProgressProcessed = false;
        void SyncWallet(bool withAnimation) override;
    };
    // One row shared by experience and event progress: the first `expCount` icons are experience.
    class MixWallet : public Wallet {
    public:
        EventProgressWallet* eventProgressWallet = nullptr;
        ExpWallet* expWallet = nullptr;
        std::uint32_t expCount = 0;
        std::uint32_t currentCount = 0;
        std::string GetPoolName() override;
        Transform* GetEndPoint() override;
        void SetExpCount(std::uint32_t n) {
            expCount = n;
            currentCount = 0;
        }
        void SyncWallet(bool withAnimation) override;
    };

    Event<> ResourcePanelUpdateEvent;
    Event<> ExpCountingAnimationFinishEvent;
    bool AutoUpdateEnabled = false;
    bool IgnoreNextReceivedResourcesAnimation = false;

    void Init(IPanelActions& panelActions, Profile::ProfileFacade& profile,
              const Configs::ExpRoadConfigEntity* expRoadConfigEntity, ActivityWidget* activityWidget);
    using BasePanel::Init;
    void SetActiveResources(const std::vector<std::string>& activeTokenTypes);
    void ApplyPanelSettings(const Settings& settings);
    void SetEventProgress(std::uint32_t progress, Callback<> callback);
    void SetActivePanel(bool isActive) { isPanelActive = isActive; }
    void SetActive(bool value) { Object().SetActive(value); }
    void UpdateResources(bool syncPreviousResources);
    void UpdateResourcesImmediately();

    // Buttons.
    void OpenPlayerWindow();
    void OpenBankWindowOnGold();
    void OpenBankWindowOnGems();

    void OnFocus() override;
    void OnUnfocus() override;

    // For the screens' tests and the driver.
    ResourceWallet* TokenWalletView(const std::string& tokenTypeId) const;
    PlayerLevelWidget& LevelWidget() const { return *expWidget; }
    FlyingItems& Flights() const { return *flyingItems; }
    const Settings& CurrentSettings() const { return currentSettings; }

    void Describe(Fields& fields) override;

private:
    void SyncWallets(bool withAnimation);
    void ResourceChangedHandler();
    void ExpCountingAnimationFinishHandler() { ExpCountingAnimationFinishEvent.Raise(); }
    std::uint32_t Exp() const;
    std::uint32_t Count(const std::string& tokenTypeId) const;

    Ref<FlyingItems> flyingItems;
    Ref<PlayerLevelWidget> expWidget;
    Ref<FlyingCoinV2> expIcon, eventProgressIcon;
    std::vector<TokenWallet> tokenWallets;
    ExpWallet expWallet;
    EventProgressWallet eventProgressWallet;
    MixWallet mixWallet;
    Profile::ProfileFacade* profile = nullptr;
    IPanelActions* panelActions = nullptr;
    bool isPanelActive = true;
    Settings currentSettings;
};

}  // namespace Zestory
