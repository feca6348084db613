#pragma once
// Boosters and the player's cosmetics: active and passive boosters with their grades, avatars,
// emoji and chef skins.

#include <cstdint>
#include <string>

#include "config/game_config/config_boosters.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class BoostersConfigEntity : public AbstractConfig<SvConfigGame::Boosters> {
public:
    // The fixed passive boosters whose descriptions name a number.
    static constexpr uint32_t CoinsBonusBoosterId = 1;
    static constexpr uint32_t GreenZoneBoosterId = 2;

    BoostersConfigEntity();
    // The shared cooldown of every active booster, in milliseconds.
    int64_t GetCooldownDurationMs() const { return Msg().active().cooldowndurationms(); }
    // The first grade of that rank among the items of that id, in order.
    ConfigPtr<SvConfigGame::ActiveBoosters::Grade> GetActiveBooster(uint32_t boosterId, uint32_t gradeRank) const;
    ConfigPtr<SvConfigGame::PassiveBoosters::Grade> GetPassiveBooster(uint32_t boosterId, uint32_t gradeRank) const;
    // The number in a passive booster's description: whole seconds of the green-zone increase for
    // booster 2, the coins percent for booster 1, empty for any other booster or a grade without that effect.
    std::string GetPassiveBoosterDescriptionParam(uint32_t boosterId, uint32_t gradeRank) const;
};

}  // namespace Zestory::Configs
