#pragma once
// The pictures of rewards from the visual catalogues of the active scene: a booster's icon and
// name, a rewarded device grade as a device view in its preview look, a chest's picture.

#include "base/log.h"
#include "ui/screens/rewards/reward_visuals.h"

namespace Zestory {

class CatalogueRewardVisuals final : public IRewardVisuals {
public:
    std::optional<Booster> GetBooster(std::uint32_t boosterId, bool active) const override;
    // The grade shown is the reward's when it is a quality grade, else that of the player's own
    // device of that type in that kitchen (0 without one).
    Device CreateDevice(const SvConfigGame::KitchenDeviceGrade& grade, Transform& anchor) override;
    std::shared_ptr<const Sprite> GetChestSprite(int chestType) const override;

private:
    Logger log{"DeviceRewardView"};
};

}  // namespace Zestory
