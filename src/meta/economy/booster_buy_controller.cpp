/*
 * Carries a booster sale from the purchase window to the shop answer. OpenBoosterBuyWindow fills
 * buyData and shows it, BuyClickHandler hands the price to the currency check, and Buy runs only
 * once that check lets the purchase go on. Both later steps may come long after the tap, so their
 * callbacks hold a Ref to the controller and their own copy of the shop item. Init must run first:
 * without it the buy button does nothing.
 */
#include "meta/economy/booster_buy_controller.h"

#include "configs/booster_configs.h"
#include "configs/economy_configs.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/meta_services.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/start_level/start_level_controller.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/boosters/booster_buy_window.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory::Meta::Boosters {

void BoosterBuyController::Init(StartLevelController& startLevel,
                                CurrencyConversion::CurrencyConversionController& conversion,
                                RewardsController& rewards) {
    startLevelController = &startLevel;
    currencyConversionController = &conversion;
    rewardsController = &rewards;
    if (Game::uiManager) {
        if (auto* window = Game::uiManager->GetWindow<BoosterBuyWindow>()) window->Init(*this);
    }
}

void BoosterBuyController::OpenBoosterBuyWindow(std::uint32_t boosterId) {
    const auto* shop = MetaServices::Config<Configs::ShopConfigEntity>();
    const auto lot = shop && shop->Config() ? shop->GetBoosterLot(boosterId, false) : nullptr;
    const auto* visuals = MetaServices::BoosterVisuals();
    const auto* visual =
        visuals ? visuals->GetVisual(boosterId, Configs::BoostersConfig::BoosterType::Passive) : nullptr;
    // Without its shop item or its look the booster cannot be offered.
    if (!lot || !visual) {
        log.WithField("boosterId", std::int64_t{boosterId})
            .WithField("lot", lot ? "found" : "none")
            .Error("the booster cannot be sold");
        return;
    }
    const auto* boosters = MetaServices::Config<Configs::BoostersConfigEntity>();
    const std::string param = boosters ? boosters->GetPassiveBoosterDescriptionParam(boosterId, 0) : std::string();
    // Start from an empty record, so that nothing of the booster offered before remains.
    buyData = {};
    buyData.Title = MetaServices::Text(visual->NameKey);
    // The parameter is passed only when there is one; without it the description text is looked up
    // plain.
    buyData.Description = param.empty() ? MetaServices::Text(visual->DescriptionKey)
                                        : MetaServices::Text(visual->DescriptionKey, {param});
    buyData.BoosterSprite = visual->BoosterIcon;
    buyData.IsActive = false;
    buyData.BoosterLot = *lot;
    buyData.Booster.BoosterId = boosterId;
    // shop is known to be set here, because lot could only be found through it.
    buyData.Price.Count = shop->GetBoosterCount(boosterId, false);
    buyData.Price.Price = lot->price();
    if (!Game::uiManager) return;
    if (auto* window = Game::uiManager->GetWindow<BoosterBuyWindow>()) {
        window->UpdateData(buyData);
        Game::uiManager->ShowWindow<BoosterBuyWindow>();
    }
}

void BoosterBuyController::BuyClickHandler() {
    if (!currencyConversionController) return;
    currencyConversionController->TryConvertIfNotEnough(
        buyData.Price.Price, [self = Ref<BoosterBuyController>(*this), lot = buyData.BoosterLot] {
            if (self) self->Buy(lot);
        });
}

void BoosterBuyController::Buy(const config_game::LotType& lot) {
    // A second tap while the first purchase is on its way buys nothing more.
    if (!rewardsController || purchaseInFlight) return;
    // Set before the request and cleared only in its answer, so taps in between are dropped by the
    // check above.
    purchaseInFlight = true;
    CurrencySourceAnalyticInfo info;
    // Analytics names the purchase after the first passive booster of the reward; the name stays
    // empty when there is none or it has no analytic name.
    const auto& passive = lot.reward().passiveboosters();
    info.PassiveBoosterName =
        passive.empty() ? std::string()
                        : Analytic::GameAnalytics::GetPassiveBoosterAnalyticName(passive[0].boosterid()).value_or("");
    auto done = [self = Ref<BoosterBuyController>(*this), lot](int code) {
        if (!self) return;
        // The flag is cleared on every code, so a failed purchase can be tried again. Only code
        // 200 is reported as a bought booster, while closing the window and refreshing the counts
        // happen on failure too.
        self->purchaseInFlight = false;
        if (code == 200) Game::Analytics().BoostersBuyed(&lot.reward());
        if (Game::uiManager && Game::uiManager->IsOpenedWindow<BoosterBuyWindow>()) Game::uiManager->CloseTopWindow();
        if (self->startLevelController) self->startLevelController->UpdatePassiveBoostersCount();
    };
    rewardsController->GetInternalReward(lot, "booster_acquired", false, done, false, RewardBoxType::Blue, info);
}

}  // namespace Zestory::Meta::Boosters
