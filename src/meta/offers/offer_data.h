#pragma once
// One time-limited offer as the offers window shows it, and what the window asks of its
// controller.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Offers {

struct OfferData {
    std::string LotTypeId;
    // As shown: the price's tokens, each an icon and its amount.
    std::string Price;
    // Server ms; 0 or less: no countdown.
    std::int64_t FinishTime = 0;
    std::string TitleKey;
    std::uint32_t DiscountPercent = 0;
    // Highest first in the carousel.
    std::uint32_t SortOrder = 0;
    std::vector<Configs::SpriteAtlases::RewardVisualData> Rewards;
    // The pool name of the block that lays the rewards out.
    std::string TemplateName;
    // A price in money, from which the price before the discount is worked out; none for tokens.
    std::optional<double> PriceValue;
};

class IOffersActions {
public:
    virtual ~IOffersActions() = default;
    virtual void MakePurchase(const std::string& lotTypeId) = 0;
};

}  // namespace Zestory::Meta::Offers
