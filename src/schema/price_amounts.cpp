/*
 * Binds the two currency ids to the price look-up, so callers need not spell them.
 */
#include "schema/price_amounts.h"

#include "schema/reward_amounts.h"

namespace Zestory::Extensions {

std::uint32_t Gold(const SvConfigGame::Price& price) { return GetTokensCount(price, GoldTokenId); }
std::uint32_t Gems(const SvConfigGame::Price& price) { return GetTokensCount(price, GemsTokenId); }

}  // namespace Zestory::Extensions
