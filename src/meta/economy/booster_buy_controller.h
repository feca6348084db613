#pragma once
// Sells a passive booster before a level: fills the purchase window from the booster's shop item
// and visual, and on the buy button pays through the currency conversion and buys the shop item.

#include <cstdint>

#include "base/lifetime.h"
#include "base/log.h"
#include "meta/economy/booster_buy_actions.h"

namespace Zestory {

class RewardsController;
class StartLevelController;
namespace Meta::CurrencyConversion {
class CurrencyConversionController;
}

namespace Meta::Boosters {

class BoosterBuyController : public IBoosterBuyActions, public Trackable {
public:
    void Init(StartLevelController& startLevelController,
              CurrencyConversion::CurrencyConversionController& currencyConversionController,
              RewardsController& rewardsController);
    // Does nothing, with an error, for a booster that the shop does not sell or that has no look.
    void OpenBoosterBuyWindow(std::uint32_t boosterId);
    void BuyClickHandler() override;
    const BoosterBuyData& BuyData() const { return buyData; }

private:
    void Buy(const config_game::LotType& lot);

    Logger log{"BoosterBuyController"};
    BoosterBuyData buyData;
    StartLevelController* startLevelController = nullptr;
    CurrencyConversion::CurrencyConversionController* currencyConversionController = nullptr;
    RewardsController* rewardsController = nullptr;
    bool purchaseInFlight = false;
};

}  // namespace Meta::Boosters
}  // namespace Zestory
