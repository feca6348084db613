#pragma once
// The chef skins as the wardrobe screen shows them, and what it asks of the wardrobe controller.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory::Meta::Wardrobe {

// One configured skin. The controller owns the records and updates their flags in place; the
// screen reads them.
struct SkinData {
    std::uint32_t SkinId = 0;
    SvConfigCommon::RarityTypeID RarityTypeId{};
    bool IsAvailable = false;
    bool IsSelectedSkin = false;
    bool IsSkinLookedUp = false;
    // The price of the shop item that sells it; none when nothing sells it.
    std::optional<SvConfigGame::Price> Price;
    // The localisation key of where the skin can be obtained.
    std::string LocationInfo;
};

class IWardrobeActions {
public:
    virtual ~IWardrobeActions() = default;
    // `callback` runs once the choice is settled, also after an error answer.
    virtual void ChooseSkin(std::uint32_t skinId, std::function<void()> callback) = 0;
    virtual void BuySkin(std::uint32_t skinId) = 0;
    virtual void UpdateLookedUpSkin(SkinData& skinData) = 0;
    virtual void ShowSelectedSkin() = 0;
};

}  // namespace Zestory::Meta::Wardrobe
