#pragma once
// Budgets of what one party may do: a burst, then one more every refill period, each key on its
// own. `RegistrationBudget` is how many accounts one source address may make: a burst for a few
// devices behind one address, then one more every RefillMs. A player registers once per
// installation, so only a client that makes accounts by the hundred is held back.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Zestory::Server {

class KeyedBudget {
public:
    // `maxKeys` keys are remembered; a full budget is forgotten first, since it is what a
    // newcomer has.
    KeyedBudget(int burst, std::int64_t refillMs, std::size_t maxKeys)
        : burst(burst), refillMs(refillMs), maxKeys(maxKeys) {}

    // Whether `key` may act now; if so, one use is taken from its budget.
    bool Take(const std::string& key, std::int64_t nowMs);

private:
    struct Budget {
        double left = 0;
        std::int64_t atMs = 0;
    };
    double LeftAt(const Budget& budget, std::int64_t nowMs) const;
    void Prune(std::int64_t nowMs);

    int burst;
    std::int64_t refillMs;
    std::size_t maxKeys;
    std::map<std::string, Budget> budgets;
};

class RegistrationBudget : public KeyedBudget {
public:
    static constexpr int Burst = 20;
    static constexpr std::int64_t RefillMs = 10'000;
    static constexpr std::size_t MaxAddresses = 4096;

    RegistrationBudget() : KeyedBudget(Burst, RefillMs, MaxAddresses) {}
};

// How often one player's changes to a friendship tell the other side: a few at once, then one more
// every RefillMs, for each pair. A change beyond it is made all the same; the other side sees it
// when it next loads its friends.
class FriendNoticeBudget : public KeyedBudget {
public:
    static constexpr int Burst = 4;
    static constexpr std::int64_t RefillMs = 300'000;
    static constexpr std::size_t MaxPairs = 65536;

    FriendNoticeBudget() : KeyedBudget(Burst, RefillMs, MaxPairs) {}
};

}  // namespace Zestory::Server
