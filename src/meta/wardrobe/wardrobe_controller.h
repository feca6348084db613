#pragma once
// Backs the wardrobe screen: every configured skin with its rarity, price, ownership and
// selection; selects an owned skin on the server and buys a skin's shop item with game currency,
// converting gems into missing gold first.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "meta/wardrobe/wardrobe_actions.h"

namespace Zestory {

class RewardsController;
namespace Meta::CurrencyConversion {
class CurrencyConversionController;
}

namespace Meta::Wardrobe {

class WardrobeController : public IWardrobeActions, public Trackable {
public:
    static constexpr const char* PurchaseAnalyticsCategory = "character_acquired";

    void Init(CurrencyConversion::CurrencyConversionController& currencyConversionController,
              RewardsController& rewardsController);
    void Release();
    // The screen shows the profile's selected skin; once the meta game is initialised.
    void InitWindowData();

    // IWardrobeActions
    void ChooseSkin(std::uint32_t skinId, std::function<void()> callback) override;
    void BuySkin(std::uint32_t skinId) override;
    void UpdateLookedUpSkin(SkinData& skinData) override;
    void ShowSelectedSkin() override;

    // The first record of that skin, or null.
    SkinData* GetSkinData(std::uint32_t skinId);
    const std::vector<std::shared_ptr<SkinData>>& Skins() const { return skins; }
    bool IsPurchaseState() const { return isPurchaseState; }

private:
    void BuildSkins();
    void UpdateSkinsData();
    void UpdateWardrobeWindow();
    void ProfileChangedHandler();
    void SeasonChangedHandler();

    Logger log{"WardrobeController"};
    CurrencyConversion::CurrencyConversionController* currencyConversionController = nullptr;
    RewardsController* rewardsController = nullptr;
    // In the order of the skins configuration's visible skins; shared with the screen.
    std::vector<std::shared_ptr<SkinData>> skins;
    bool isPurchaseState = false;
};

}  // namespace Meta::Wardrobe
}  // namespace Zestory
