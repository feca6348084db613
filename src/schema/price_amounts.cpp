#include "schema/price_amounts.h"

#include <string_view>

#include "schema/reward_amounts.h"

namespace Zestory::Extensions {
namespace {

std::uint32_t FirstCount(const SvConfigGame::Price& price, std::string_view tokenTypeId) {
    for (const SvConfigGame::Token& token : price.tokens())
        if (token.tokentypeid() == tokenTypeId) return token.count();
    return 0;
}

}  // namespace

std::uint32_t Gold(const SvConfigGame::Price& price) { return FirstCount(price, GoldTokenId); }
std::uint32_t Gems(const SvConfigGame::Price& price) { return FirstCount(price, GemsTokenId); }

}  // namespace Zestory::Extensions
