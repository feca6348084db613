#include "server/accounts/registration_budget.h"

#include <algorithm>

namespace Zestory::Server {

double KeyedBudget::LeftAt(const Budget& budget, std::int64_t nowMs) const {
    return std::min<double>(burst, budget.left + double(nowMs - budget.atMs) / double(refillMs));
}

void KeyedBudget::Prune(std::int64_t nowMs) {
    std::erase_if(budgets, [&](const auto& entry) { return LeftAt(entry.second, nowMs) >= burst; });
    // Every key is still spent: the oldest use goes.
    while (budgets.size() >= maxKeys)
        budgets.erase(std::min_element(budgets.begin(), budgets.end(),
                                       [](const auto& a, const auto& b) { return a.second.atMs < b.second.atMs; }));
}

bool KeyedBudget::Take(const std::string& key, std::int64_t nowMs) {
    if (!budgets.contains(key) && budgets.size() >= maxKeys) Prune(nowMs);
    auto [found, made] = budgets.try_emplace(key, Budget{double(burst), nowMs});
    Budget& budget = found->second;
    const double left = LeftAt(budget, nowMs);
    if (left < 1.0) return false;
    budget = {left - 1.0, nowMs};
    return true;
}

}  // namespace Zestory::Server
