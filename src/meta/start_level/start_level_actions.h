#pragma once
// What the start-level window shows and asks of the level start: the level's name, goal and
// time, the kitchen, and the passive boosters on offer, of which the window flips `IsSelected`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/ordered_map.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/render/texture.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct PassiveBoosterSelectionData {
    std::uint32_t BoosterId = 0;
    std::uint32_t Count = 0;  // owned at grade rank 0
    bool IsUnlocked = false;  // every required simple token is owned
    bool IsSelected = false;
    bool IsAvailableOnKitchen = false;
    std::optional<std::string> BoosterUnavailableReasonLocalized;
    std::shared_ptr<const Sprite> Icon;
    std::shared_ptr<const Sprite> DisabledIcon;
};

// One record, owned by the level start and refilled at every opening; the window is shown with
// a handle to it and changes only the boosters' selection.
struct StartLevelWindowData {
    std::uint32_t KitchenId = 0;
    std::string LevelNameLocalized;
    std::string LevelSubNameLocalized;
    std::int64_t TimeInSec = 0;
    std::uint32_t LevelGoal = 0;
    SvConfigCommon::GoalType GoalType = SvConfigCommon::GoalTypeEarnMaxMoney;
    OrderedMap<std::uint32_t, PassiveBoosterSelectionData> PassiveBoosters;  // configuration order
    std::shared_ptr<const Sprite> KitchenIcon;
    std::uint32_t AvailableSlots = 0;
    bool IsCoop = false;
};

class IStartLevelActions {
public:
    virtual ~IStartLevelActions() = default;

    // Starts the level with the boosters selected now.
    virtual void StartLevel() = 0;
    virtual void OpenBoosterBuyWindow(std::uint32_t boosterId) = 0;
    virtual void OpenKitchenUpgradeWindow() = 0;
    virtual bool IsFirstUpgradeAvailable() = 0;
};

}  // namespace Zestory
