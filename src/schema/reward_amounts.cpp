/*
 * Reads counts out of rewards and prices. Both message types carry the same token entries, so one
 * template serves them, and a second one serves passive and active boosters, which are separate
 * lists. For tokens gold 5, gold 7 the gold count is 5.
 */
#include "schema/reward_amounts.h"

namespace Zestory {
namespace {

// The booster id is matched whatever the entry's grade rank.
template <typename Entries>
uint32_t FirstBoosterCount(const Entries& entries, uint32_t boosterId) {
    for (const auto& entry : entries) {
        if (entry.boosterid() == boosterId) return entry.count();
    }
    return 0;
}

template <typename Tokens>
uint32_t FirstTokenCount(const Tokens& tokens, std::string_view tokenTypeId) {
    for (const SvConfigGame::Token& token : tokens) {
        if (token.tokentypeid() == tokenTypeId) return token.count();
    }
    // An absent id and an entry with count 0 both read as 0, so callers cannot tell them apart.
    return 0;
}

}  // namespace

uint32_t GetTokensCount(const SvConfigGame::Reward& reward, std::string_view tokenTypeId) {
    return FirstTokenCount(reward.tokens(), tokenTypeId);
}

uint32_t GetTokensCount(const SvConfigGame::Price& price, std::string_view tokenTypeId) {
    return FirstTokenCount(price.tokens(), tokenTypeId);
}

uint32_t GetPassiveBoostersCount(const SvConfigGame::Reward& reward, uint32_t boosterId) {
    return FirstBoosterCount(reward.passiveboosters(), boosterId);
}

uint32_t GetActiveBoostersCount(const SvConfigGame::Reward& reward, uint32_t boosterId) {
    return FirstBoosterCount(reward.activeboosters(), boosterId);
}

}  // namespace Zestory
