/*
 * Reduces the machine's network interfaces to one Reachability value. CurrentReachability turns
 * the list from getifaddrs into NetworkInterface records, and ReachabilityOf decides from those
 * records alone, with no system call of its own.
 */
#include "engine/platform/reachability.h"

#include <ifaddrs.h>
#include <linux/if.h>  // IFF_ flags

#include <algorithm>
#include <vector>

namespace Zestory {
namespace {

bool IsModem(const std::string& name) {
    // A match at position 0 means a prefix: "wwan0" is a modem, "xwwan" is not.
    for (const char* prefix : {"wwan", "wwp", "ppp", "rmnet"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

Reachability ReachabilityOf(std::span<const NetworkInterface> interfaces, bool loopbackCounts) {
    Reachability best = Reachability::None;
    for (const auto& i : interfaces) {
        if (!i.up) continue;
        if (i.loopback) {
            if (loopbackCounts) best = Reachability::Lan;
            continue;
        }
        // Lan is the highest value, so the search can stop here. With "rmnet0" and then "eth0"
        // both up, the first leaves Carrier in best and the second returns Lan.
        if (!IsModem(i.name)) return Reachability::Lan;
        best = std::max(best, Reachability::Carrier);
    }
    return best;
}

Reachability CurrentReachability(bool loopbackCounts) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::None;
    std::vector<NetworkInterface> interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs gives a null address for an interface that has none, so this must come before
        // the family is read.
        if (!entry->ifa_addr || !entry->ifa_name) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        interfaces.push_back({entry->ifa_name, (flags & IFF_UP) && (flags & IFF_RUNNING), bool(flags & IFF_LOOPBACK)});
    }
    freeifaddrs(list);
    return ReachabilityOf(interfaces, loopbackCounts);
}

}  // namespace Zestory
