#pragma once
// How many accounts one source address may make: a burst for a few devices behind one address,
// then one more every RefillMs. A player registers once per installation, so only a client that
// makes accounts by the hundred is held back.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Zestory::Server {

class RegistrationBudget {
public:
    static constexpr int Burst = 20;
    static constexpr std::int64_t RefillMs = 10'000;
    // Addresses remembered; a full budget is forgotten first, since it is what a newcomer has.
    static constexpr std::size_t MaxAddresses = 4096;

    // Whether `address` may register now; if so, one registration is taken from its budget.
    bool Take(const std::string& address, std::int64_t nowMs);

private:
    struct Budget {
        double left = Burst;
        std::int64_t atMs = 0;
    };
    double LeftAt(const Budget& budget, std::int64_t nowMs) const;
    void Prune(std::int64_t nowMs);

    std::map<std::string, Budget> budgets;
};

}  // namespace Zestory::Server
