/*
 * Checks that the gold and gem amounts of a price come from the first matching token, and that a
 * price without one gives 0.
 */
#include <gtest/gtest.h>

#include "schema/price_amounts.h"

namespace Zestory {
namespace {

SvConfigGame::Price PriceOf(std::initializer_list<std::pair<const char*, std::uint32_t>> tokens) {
    SvConfigGame::Price price;
    for (auto [id, count] : tokens) {
        auto* token = price.add_tokens();
        token->set_tokentypeid(id);
        token->set_count(count);
    }
    return price;
}

TEST(PriceAmounts, TakeTheFirstTokenOfEachCurrency) {
    EXPECT_EQ(Extensions::Gold(PriceOf({{"gems", 5}})), 0u);
    // The leading gems are skipped and the first gold wins: 30, not 70 or the sum 100.
    EXPECT_EQ(Extensions::Gold(PriceOf({{"gems", 5}, {"gold", 30}, {"gold", 70}})), 30u);
    EXPECT_EQ(Extensions::Gems(PriceOf({{"gems", 5}, {"Gems", 9}})), 5u);
    EXPECT_EQ(Extensions::Gems(SvConfigGame::Price()), 0u);
}

}  // namespace
}  // namespace Zestory
