#pragma once
// Where the client connects: the base address of every transport, and the addresses to try.
//
// `AddressResolver` turns the configured back end (protocol, host, port, fixed IPs) into the base
// address. A host written as an IP address is looked up first, and an IPv6 answer is preferred;
// a loopback literal such as 127.0.0.1 looks up to itself and so stays as written. A host name
// is used as written, without the port, on the scheme's own port: a deployment's front door.
// `FromUrl` reads the `--server` option, where a host name with an explicit port keeps it,
// because that is what its user asked for.
//
// `DNSResolver` performs one lookup and sorts the answer by family; the last address of a list
// wins. A lookup that fails, or answers with no address, leaves the given address in the list of
// its own family, so the caller can still use it. `AddressProvider` tells the HTTP client which
// addresses to try: the fixed ones first while fewer than three connections have failed, then a
// lookup of the host name.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/lifetime.h"

namespace Zestory {

class DnsResolver;

class DNSResolver : public Trackable {
public:
    // On the network side, with the answer on the loop (`IsCompleted` turns true there).
    void Resolve(DnsResolver& resolver, const std::string& hostAddress);
    // Blocking, for a thread of its own (the match link's connect).
    void ResolveNow(const std::string& hostAddress);

    std::optional<std::string> AddressIpv6() const;
    std::optional<std::string> AddressIpv4() const;
    std::vector<std::string> AllIpv6Addresses() const;
    std::vector<std::string> AllIpv4Addresses() const;
    bool IsCompleted() const { return completed.load(std::memory_order_acquire); }
    std::string ErrorMessage() const;
    bool HasError() const { return !ErrorMessage().empty(); }

private:
    void Finish(const std::string& hostAddress, std::vector<std::string> v6, std::vector<std::string> v4,
                std::string error);

    mutable std::mutex mutex;
    std::vector<std::string> ipv6;
    std::vector<std::string> ipv4;
    std::string errorMessage;
    std::atomic<bool> completed{false};
};

class AddressResolver : public Trackable {
public:
    AddressResolver(std::string protocol, std::string host, std::string port, std::vector<std::string> ips = {});

    // From a URL such as "http://127.0.0.1:8080"; none, with `error` set, for one it cannot use.
    static std::optional<AddressResolver> FromUrl(const std::string& url, std::string& error);

    void Run(DnsResolver& resolver);
    bool IsCompleted() const { return dns ? dns->IsCompleted() : isHostName; }
    std::string Address() const;
    std::string RawAddress() const { return protocol + "://" + host + ":" + port; }
    const std::string& Host() const { return host; }
    const std::string& HostName() const { return host; }
    const std::string& Port() const { return port; }
    const std::vector<std::string>& IPs() const { return ips; }
    const DNSResolver* GetDNSResolver() const { return dns.get(); }

private:
    std::string protocol;
    std::string host;
    std::string port;
    std::vector<std::string> ips;
    std::shared_ptr<DNSResolver> dns;
    bool isHostName = false;
    bool portWithName = false;  // a URL named a host name with a port
};

class AddressProvider {
public:
    static constexpr int ConnectionFailThreshold = 3;
    using Lookup = std::function<std::vector<std::string>(const std::string& hostname)>;

    // `lookup` answers the addresses of a host name; the system resolver when empty.
    explicit AddressProvider(Lookup lookup = {});

    void SetAddresses(std::optional<std::vector<std::string>> addresses);
    void ConnectionFailed() { ++failsCount; }
    bool ImmediateDnsResolve() const;
    // What a walk offers before its lookup: the addresses until three connections failed, then none.
    std::vector<std::string> FixedAddresses() const;

    // One walk over the addresses to try, computed as it goes.
    class Sequence {
    public:
        // The next address; none at the end. Throws std::logic_error "EnumFailedVersion" when the
        // fixed addresses changed since the walk began.
        std::optional<std::string> Next();
        void Restart();

    private:
        friend class AddressProvider;
        Sequence(AddressProvider& provider, std::string hostname, std::chrono::milliseconds timeout);
        AddressProvider& provider;
        std::string hostname;
        std::chrono::milliseconds timeout;
        std::int32_t version;
        std::vector<std::string> fixed;
        std::vector<std::string> resolved;
        bool triedLookup = false;
        std::size_t position = 0;
    };
    Sequence GetAddressesEnumerable(std::string hostname, std::chrono::milliseconds connectTimeout);

    // Waits at most `timeout` (not at all when zero or less: for as long as it takes); throws
    // std::runtime_error "DNS resolve timed out!".
    std::vector<std::string> ResolveHost(const std::string& hostname, std::chrono::milliseconds timeout);

private:
    Lookup lookup;
    std::int32_t version = 0;
    std::optional<std::vector<std::string>> addresses;
    std::int32_t failsCount = 0;
};

}  // namespace Zestory
