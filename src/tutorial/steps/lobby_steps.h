#pragma once
// The scripted steps played outside the levels: the intro clip, the choice of chef and nickname,
// the first reward of the event's road, Play from the lobby, the way to the event map and its
// beginner event, and the first look at the Default event. They talk through the tutorial panel
// and move on when the screens they point at report the player's tap.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "common/game_config/config_enums.pb.h"
#include "meta/wardrobe/select_character_controller.h"
#include "tutorial/steps/step_bases.h"

namespace Zestory {
struct VideoEndData;
class MapPhaseItem;
class KitchenUpgradeWindow;
}  // namespace Zestory

namespace Zestory::Tutorial {

class VideoIntroStep final : public BaseMetaTutorialStep {
public:
    static constexpr const char* VideoName = "IntroVideoTutorial";
    void Execute(Callback<> finish) override;

private:
    void OnEnd(const VideoEndData& data);
};

// A greeting, the choice among four chefs and a nickname.
class SelectCharacterAndNameStep final : public BaseMetaTutorialStep {
public:
    static constexpr config_common::SkinID Skins[] = {config_common::SkinIDGirlGinger, config_common::SkinIDBoyHelper,
                                                      config_common::SkinIDGirlConfident,
                                                      config_common::SkinIDBoyPretty};
    void Execute(Callback<> finish) override;
    // The player chose a chef.
    void OnSelectCharacter(config_common::SkinID skin);
    // The free reward that gives the skin: (reward id, group id), (0, 0) when none does.
    static std::pair<std::int64_t, std::int64_t> FindSkinReward(config_common::SkinID skin);

private:
    void ClaimSkin(config_common::SkinID skin, std::function<void()> done);
    void ShowNameEntry();
    void OnNameEntered();

    Meta::SelectCharacter::SelectCharacterController selectCharacterController;
};

// The first reward point of the event's road in the lobby.
class CollectProgressRewardStep final : public BaseMetaTutorialStep {
public:
    bool CanExecute() const override;
    bool AlreadyCompleted() const override;
    void Execute(Callback<> finish) override;

private:
    void OnOpenRewardsWindow();
    void OnCloseRewardsWindow();
    void SetResourcePanelActive(bool active);

    ListenerId rewardsClose;
};

// A purchase in the kitchen upgrade window: the chef points at the lobby's upgrade button, then
// at the row's upgrade button in the window; what is bought and what follows is the lesson's own.
class KitchenPurchaseStep : public BaseMetaTutorialStep {
public:
    static constexpr float BoughtHandDelay = 0.7f;
    struct Script {
        const char* lobbyLineKey;
        Vec2 lobbyHoleSize;
        const char* windowOpenKey;  // reported when the window opens
        const char* pressKey;       // reported when the upgrade button is pressed
        Vec2 buttonHoleSize;
    };
    explicit KitchenPurchaseStep(Script script) : script(script) {}
    void Execute(Callback<> finish) override;

protected:
    // The window shows the row of what the lesson buys.
    virtual void SelectItem(KitchenUpgradeWindow& window) = 0;
    // The window's event of that purchase.
    virtual Event<>& PurchaseEvent(KitchenUpgradeWindow& window) = 0;
    // The purchase is made; the pressed button's hand and the tooltip block are gone.
    virtual void OnBought(KitchenUpgradeWindow& window) = 0;
    void SetResourcePanelActive(bool active);

private:
    void OnWindowOpen();
    void OnPressUpgrade();

    Script script;
};

// The first kitchen upgrade: the lobby's upgrade button, the cooker's row and its upgrade button in
// the kitchen upgrade window, then back to the lobby.
class UpgradeDeviceStep final : public KitchenPurchaseStep {
public:
    static constexpr config_common::DeviceTypeID TargetDeviceId = config_common::CookerNoWare;
    UpgradeDeviceStep();
    // Runs in a kitchen that has a cooker, while that cooker stands at its base quality.
    bool CanExecute() const override;
    bool AlreadyCompleted() const override;

private:
    static std::optional<std::uint32_t> CurrentKitchenId();
    void SelectItem(KitchenUpgradeWindow& window) override;
    Event<>& PurchaseEvent(KitchenUpgradeWindow& window) override;
    void OnBought(KitchenUpgradeWindow& window) override;
    void OnLeaveWindow();
};

// The ice-cream parlour's first extra table, bought in the kitchen upgrade window once the last
// ice-cream lesson is won. No step table names it.
class BuyIceCreamTableStep final : public KitchenPurchaseStep {
public:
    static constexpr config_common::DeviceTypeID TargetDeviceId = config_common::EmptyTable;
    static constexpr std::uint32_t ActivityId = 1, LevelId = 10105, KitchenId = 1;
    BuyIceCreamTableStep();
    bool CanExecute() const override;
    bool AlreadyCompleted() const override;

private:
    void SelectItem(KitchenUpgradeWindow& window) override;
    Event<>& PurchaseEvent(KitchenUpgradeWindow& window) override;
    void OnBought(KitchenUpgradeWindow& window) override;
};

// The instant-fry booster's button in a level, pointed at from the tutorial panel. No step
// table names it.
class BoosterInstantFryUsageStep final : public BaseMetaTutorialStep {
public:
    void Execute(Callback<> finish) override;

private:
    void OnBoosterClick();
    void PauseLevel(bool pause);
};

// The new device unpacked in the lobby's kitchen (when one waits in its box), Play, then the
// level's confirmation in the start window.
class LobbyPlayStep final : public BaseMetaTutorialStep {
public:
    static constexpr config_common::DeviceTypeID TargetDevice = config_common::CookerNoWare;
    // Runs while the lobby's Play starts a level: with the event done it opens the map, which the
    // step's cover would leave untappable.
    bool CanExecute() const override;
    void Execute(Callback<> finish) override;

private:
    void StartUnpackDevice();
    void OnStartUnpack();
    void OnCompleteUnpack();
    void StopListeningToUnpack();
    void StartLobbyPlay();
    void OnSelectionWindowOpen();
    void OnCompleteSelection();
    void ReportPlayStart();
    void SetResourcePanelActive(bool active);

    bool isTrackedPlayEvent = false;
};

// The map button, then the beginner event on the map. The two tutorials differ in the lines.
class MapEventTransitionStep : public BaseMetaTutorialStep {
public:
    MapEventTransitionStep(std::string mapButtonKey, std::string eventKey)
        : mapButtonKey(std::move(mapButtonKey)), eventKey(std::move(eventKey)) {}
    void Execute(Callback<> finish) override;

private:
    void OnMapButtonClick();
    void OnMapWindowOpen();
    void ShowEventMessage();
    void OnEventClick();
    void FinishWithoutEvent();

    std::string mapButtonKey;
    std::string eventKey;
    Ref<MapPhaseItem> eventItem;
};

class MapEventTransitionCoopStep final : public MapEventTransitionStep {
public:
    MapEventTransitionCoopStep()
        : MapEventTransitionStep("tutorial_event_map_start_coop", "tutorial_event_map_1_coop") {}
};

class MapEventTransitionPVPStep final : public MapEventTransitionStep {
public:
    MapEventTransitionPVPStep() : MapEventTransitionStep("tutorial_event_map_start", "tutorial_event_map_1") {}
};

// The first look at the beginner event's leaderboard: its button, then the player's own row.
class NoviceEventLeaderboardStep final : public BaseMetaTutorialStep {
public:
    static constexpr float RowMessageDelay = 0.3f;
    // A finished beginner event ends the step the next time it is asked.
    bool CanExecute() const override;
    void Execute(Callback<> finish) override;

private:
    void OnLadderButtonClick();
    void OnBoardUpdated();
    void OnAnimationsComplete();
    void ShowOwnRow();
    void EndStep();

    RoutineHandle rowMessage;
    bool finishing = false;
};

// Points at the Default event once the map shows it fully available.
class BasePVPEventStep final : public BaseMetaTutorialStep {
public:
    bool CanExecute() const override;
    void Execute(Callback<> finish) override;

private:
    void EndStep();

    Ref<MapPhaseItem> defaultEventItem;
    bool finishing = false;
};

}  // namespace Zestory::Tutorial
