#pragma once
// What the booster purchase window shows and asks of its controller.

#include <cstdint>
#include <memory>
#include <string>

#include "config/game_config/config_shop.pb.h"

namespace Zestory {

class Sprite;

struct BoosterBuyData {
    struct BoosterInfo {
        std::uint32_t BoosterId = 0;
    };
    struct BoosterPrice {
        // How many boosters the shop item gives.
        std::uint32_t Count = 0;
        config_game::Price Price;
    };
    std::string Title;
    std::string Description;
    std::shared_ptr<const Sprite> BoosterSprite;
    bool IsActive = false;
    config_game::LotType BoosterLot;
    BoosterInfo Booster;
    BoosterPrice Price;
};

class IBoosterBuyActions {
public:
    virtual ~IBoosterBuyActions() = default;
    virtual void BuyClickHandler() = 0;
};

}  // namespace Zestory
