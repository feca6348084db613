#include "engine/platform/network_pump.h"

#include <algorithm>

#include "base/log.h"

namespace Zestory {
namespace {

// One quiet round may only mean that the kernel had not yet handed loopback bytes across; the
// second quiet round in a row confirms it.
constexpr int QuietRoundsToStop = 2;

}  // namespace

void NetworkPump::Add(Pumpable& service) {
    if (std::find(services.begin(), services.end(), &service) == services.end()) services.push_back(&service);
}

void NetworkPump::Remove(Pumpable& service) { std::erase(services, &service); }

std::size_t NetworkPump::PumpUntilQuiet() {
    std::size_t total = 0;
    int quietRounds = 0;
    for (std::size_t round = 0; round < MaxRounds; ++round) {
        std::size_t work = 0;
        // By index: a service's work may add or remove services.
        for (std::size_t i = 0; i < services.size(); ++i) work += services[i]->Poll();
        total += work;
        quietRounds = work == 0 ? quietRounds + 1 : 0;
        if (quietRounds >= QuietRoundsToStop) return total;
    }
    static const Logger log("NetworkPump");
    log.WithField("rounds", std::int64_t(MaxRounds)).Warn("network did not fall quiet; going on with the frame");
    return total;
}

}  // namespace Zestory
