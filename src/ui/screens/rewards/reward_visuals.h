#pragma once
// The pictures of rewards that only the visual catalogues and the device views know, which belong
// to the kitchen's views: a booster's icon and name, a rewarded device, a chest. The views
// implement this, and the application installs it in `installed` while it lives. Without it a
// booster shows its count alone, a device its empty stage and a chest the screen's own picture.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class SceneObject;
class Sprite;
class Transform;

class IRewardVisuals {
public:
    struct Booster {
        std::shared_ptr<const Sprite> Icon;
        std::string NameKey;
    };
    struct Device {
        SceneObject* View = nullptr;
        std::string NameKey;
    };

    virtual ~IRewardVisuals() = default;
    // None when the boosters' visuals have no entry of that id and kind.
    virtual std::optional<Booster> GetBooster(std::uint32_t boosterId, bool active) const = 0;
    // Makes the view of a rewarded device grade under `anchor`, in its preview look and taking no
    // taps; no view (and an error logged) when its template does not load.
    virtual Device CreateDevice(const SvConfigGame::KitchenDeviceGrade& grade, Transform& anchor) = 0;
    // The picture of a chest type; none, logged, when the reward sprites lack it.
    virtual std::shared_ptr<const Sprite> GetChestSprite(int chestType) const = 0;

    static inline IRewardVisuals* installed = nullptr;
};

}  // namespace Zestory
