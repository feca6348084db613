#pragma once
// The step between choosing a level in the lobby and playing it: it fills and shows the
// start-level window (the level's name, goal and time, the kitchen, co-operative or not, and the
// passive boosters on offer) and, on Play, starts the level. Tutorial levels and levels the lobby
// marks offline run on the device; every other level goes to matchmaking, after the booster choice
// is stored on the server when it differs from the one held there.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "level/offline/offline_level_data.h"
#include "meta/map/event_data.h"
#include "meta/start_level/matchmaker_info.h"
#include "meta/start_level/start_level_actions.h"

namespace Zestory {

class LobbyController;
namespace Meta::Kitchen {
class KitchenController;
}
namespace Meta::Boosters {
class BoosterBuyController;
}
class StartLevelWindow;

// What the lobby asks to start.
struct StartLevelData {
    bool IsTutorialLevel = false;
    std::uint32_t LevelId = 0;
    EventData Event;  // the record of the event that holds the activity played
    MatchmakerInfo Matchmaker;
};

class StartLevelController : public IStartLevelActions, public Trackable {
public:
    static constexpr const char* DisabledInTutorialBoosterLocKey = "start_level_window_disabled_booster_in_tutorial";
    static constexpr const char* DisabledInKitchenBoosterLocKey = "start_level_window_disabled_booster_in_kitchen";

    StartLevelController();

    // The kitchen and the booster purchase may be absent (tests of the level start alone).
    void Init(LobbyController& lobbyController, Meta::Kitchen::KitchenController* kitchenController = nullptr,
              Meta::Boosters::BoosterBuyController* boosterBuyController = nullptr);
    void Release();
    // Nothing changes while the window is shown already.
    void OpenStartLevelWindow(const StartLevelData& startData);
    // After a booster purchase: the counts anew, while the window is shown.
    void UpdatePassiveBoostersCount();

    // IStartLevelActions
    void StartLevel() override;
    void OpenBoosterBuyWindow(std::uint32_t boosterId) override;
    void OpenKitchenUpgradeWindow() override;
    bool IsFirstUpgradeAvailable() override;

    const std::shared_ptr<StartLevelWindowData>& WindowData() const { return startLevelWindowData; }
    bool IsWindowShown() const { return windowShown; }
    // The start record of the offline level that StartLevel would run now.
    OfflineLevelData BuildOfflineLevelData() const;
    // The chosen boosters as (id, grade rank), in configuration order.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& GetSelectedBoosters();
    bool IsSelectedBoostersChanged();

private:
    void UpdatePassiveBoostersData();
    void StartOfflineMatch();
    void StartMatchmaking();
    void OnStartLevelWindowClosed() {
        windowShown = false;
        startLevelWindow = nullptr;
    }

    Logger log{"StartLevelController"};
    LobbyController* lobbyController = nullptr;
    Meta::Kitchen::KitchenController* kitchenController = nullptr;
    Meta::Boosters::BoosterBuyController* boosterBuyController = nullptr;
    std::shared_ptr<StartLevelWindowData> startLevelWindowData;
    StartLevelData startLevelData;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> selectedBoostersCache;
    Ref<StartLevelWindow> startLevelWindow;
    bool windowShown = false;
};

}  // namespace Zestory
