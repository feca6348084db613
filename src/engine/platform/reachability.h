#pragma once
// Whether this machine has a network, and of which kind.

#include <span>
#include <string>

namespace Zestory {

enum class Reachability { None = 0, Carrier = 1, Lan = 2 };

struct NetworkInterface {
    std::string name;
    bool up = false;  // up and running, with an address
    bool loopback = false;
};

// A local network wins over a mobile modem (wwan, ppp, rmnet, wwp); loopback counts only when
// the back end is on this machine, as `./play` runs it.
Reachability ReachabilityOf(std::span<const NetworkInterface> interfaces, bool loopbackCounts);
// The same for this machine's interfaces now.
Reachability CurrentReachability(bool loopbackCounts);

}  // namespace Zestory
