#pragma once
// Looks up the addresses of a host name, with the answer on the main thread.
//
// Results come in the resolver's order, split by family. On the stepped clock the look-up runs
// inside the network pump, with no resolver thread.

#include <functional>
#include <string>
#include <vector>

#include "base/lifetime.h"

namespace Zestory {

class AsioService;
class Loop;

struct DnsResult {
    std::vector<std::string> ipv6;
    std::vector<std::string> ipv4;
    std::string error;  // empty on success
};

class DnsResolver {
public:
    DnsResolver(AsioService& asio, Loop& loop);

    // The callback runs once, on the loop, unless its owner died first.
    void Resolve(const Trackable& owner, std::string host, std::function<void(const DnsResult&)> done);

private:
    AsioService& asio;
    Loop& loop;
};

}  // namespace Zestory
