#include "server/accounts/registration_budget.h"

#include <algorithm>

namespace Zestory::Server {

double RegistrationBudget::LeftAt(const Budget& budget, std::int64_t nowMs) const {
    return std::min<double>(Burst, budget.left + double(nowMs - budget.atMs) / double(RefillMs));
}

void RegistrationBudget::Prune(std::int64_t nowMs) {
    std::erase_if(budgets, [&](const auto& entry) { return LeftAt(entry.second, nowMs) >= Burst; });
    // Every address is still spent: the oldest use goes.
    while (budgets.size() >= MaxAddresses)
        budgets.erase(std::min_element(budgets.begin(), budgets.end(),
                                       [](const auto& a, const auto& b) { return a.second.atMs < b.second.atMs; }));
}

bool RegistrationBudget::Take(const std::string& address, std::int64_t nowMs) {
    if (!budgets.contains(address) && budgets.size() >= MaxAddresses) Prune(nowMs);
    auto [found, made] = budgets.try_emplace(address, Budget{double(Burst), nowMs});
    Budget& budget = found->second;
    const double left = LeftAt(budget, nowMs);
    if (left < 1.0) return false;
    budget = {left - 1.0, nowMs};
    return true;
}

}  // namespace Zestory::Server
