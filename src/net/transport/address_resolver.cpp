/*
 * Turns configured servers into addresses to connect to, by two separate routes. AddressResolver
 * takes a server URL and builds the base address: a host name is kept as it is, while an IP
 * literal goes through DNSResolver, whose answer Address uses once it is there. AddressProvider
 * hands out candidates through a Sequence, fixed addresses first and then those of one lookup.
 * Both DNSResolver's blocking path and the provider's default lookup use the system resolver
 * through LookUp.
 */
#include "net/transport/address_resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <boost/asio/ip/address.hpp>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/log.h"
#include "engine/platform/dns_resolver.h"
#include "engine/platform/url.h"

namespace Zestory {

namespace {

// Created on first use, which the language makes thread-safe, so a lookup on any thread may log.
const Logger& ResolverLog() {
    static const Logger log("DNSResolver");
    return log;
}

// The error_code overload reports a host name as an error instead of throwing, so this doubles as
// the test for an IP literal. IPv6 text must come without brackets.
std::optional<boost::asio::ip::address> AsIp(const std::string& text) {
    boost::system::error_code error;
    auto address = boost::asio::ip::make_address(text, error);
    if (error) return std::nullopt;
    return address;
}

struct Answer {
    std::vector<std::string> v6, v4;
    std::string error;
};

// The system resolver, blocking.
Answer LookUp(const std::string& host) {
    Answer answer;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (int status = getaddrinfo(host.c_str(), nullptr, &hints, &list); status != 0) {
        answer.error = gai_strerror(status);
        return answer;
    }
    for (addrinfo* at = list; at; at = at->ai_next) {
        char text[NI_MAXHOST];
        // NI_NUMERICHOST gives the address as text without a reverse lookup. An entry that cannot
        // be converted is skipped and the rest still count.
        if (getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
        if (at->ai_family == AF_INET6)
            answer.v6.emplace_back(text);
        else if (at->ai_family == AF_INET)
            answer.v4.emplace_back(text);
    }
    freeaddrinfo(list);
    return answer;
}

}  // namespace

// The completed flag goes down before the lookup starts and up as the last step of Finish, so
// whoever sees it set finds the lists already filled.
void DNSResolver::Resolve(DnsResolver& resolver, const std::string& hostAddress) {
    completed.store(false, std::memory_order_release);
    resolver.Resolve(*this, hostAddress, [this, hostAddress](const DnsResult& result) {
        Finish(hostAddress, result.ipv6, result.ipv4, result.error);
    });
}

void DNSResolver::ResolveNow(const std::string& hostAddress) {
    completed.store(false, std::memory_order_release);
    Answer answer = LookUp(hostAddress);
    Finish(hostAddress, std::move(answer.v6), std::move(answer.v4), std::move(answer.error));
}

void DNSResolver::Finish(const std::string& hostAddress, std::vector<std::string> v6, std::vector<std::string> v4,
                         std::string error) {
    {
        std::lock_guard lock(mutex);
        ipv6 = std::move(v6);
        ipv4 = std::move(v4);
        errorMessage = std::move(error);
        // Without an answer (failed, or none usable) the given address itself serves.
        if (ipv6.empty() && ipv4.empty()) {
            // Only an IP literal can stand in for itself; for a host name both lists stay empty.
            // The error text is kept either way, so a filled list does not mean that the lookup
            // succeeded.
            if (auto ip = AsIp(hostAddress)) (ip->is_v6() ? ipv6 : ipv4).push_back(ip->to_string());
        }
    }
    if (!errorMessage.empty()) ResolverLog().WithField("host", hostAddress).Warn("lookup failed: " + errorMessage);
    completed.store(true, std::memory_order_release);
}

// The getters return copies made under the lock, because Finish may replace the lists from another
// thread. Of several addresses, the single-address getters pick the last.
std::optional<std::string> DNSResolver::AddressIpv6() const {
    std::lock_guard lock(mutex);
    if (ipv6.empty()) return std::nullopt;
    return ipv6.back();
}

std::optional<std::string> DNSResolver::AddressIpv4() const {
    std::lock_guard lock(mutex);
    if (ipv4.empty()) return std::nullopt;
    return ipv4.back();
}

std::vector<std::string> DNSResolver::AllIpv6Addresses() const {
    std::lock_guard lock(mutex);
    return ipv6;
}

std::vector<std::string> DNSResolver::AllIpv4Addresses() const {
    std::lock_guard lock(mutex);
    return ipv4;
}

std::string DNSResolver::ErrorMessage() const {
    std::lock_guard lock(mutex);
    return errorMessage;
}

AddressResolver::AddressResolver(std::string protocolIn, std::string hostIn, std::string portIn,
                                 std::vector<std::string> ipsIn)
    : protocol(std::move(protocolIn)), host(std::move(hostIn)), port(std::move(portIn)), ips(std::move(ipsIn)) {}

std::optional<AddressResolver> AddressResolver::FromUrl(const std::string& url, std::string& error) {
    const std::optional<UrlParts> parts = ParseUrl(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        error = "not an http or https address: " + url;
        return std::nullopt;
    }
    // Address appends nothing after the port, so a path would be lost silently; it is refused
    // instead.
    if (parts->target != "/") {
        error = "the server address takes no path: " + url;
        return std::nullopt;
    }
    // Whether the URL names its port: after the host (and an IPv6 literal's "]") comes ":".
    const std::size_t authority = url.find("://") + 3;
    const std::size_t end = url.find('/', authority);
    const std::string hostAndPort =
        url.substr(authority, end == std::string::npos ? std::string::npos : end - authority);
    // The search for ":" starts at the "]" so that colons inside an IPv6 literal do not count. In
    // "[::1]:443" the bracket is at 4 and the colon at 5, so a port is named; in "[::1]" nothing
    // follows, so none is.
    const std::size_t bracket = hostAndPort.rfind(']');
    const bool explicitPort = hostAndPort.find(':', bracket == std::string::npos ? 0 : bracket) != std::string::npos;
    AddressResolver resolver(parts->scheme, parts->host, std::to_string(parts->port));
    // A host name shows its port only if the URL did.
    resolver.portWithName = explicitPort && !AsIp(parts->host);
    return resolver;
}

void AddressResolver::Run(DnsResolver& resolver) {
    isHostName = false;
    if (!AsIp(host)) {
        // Names are not looked up here; Address returns them unresolved.
        isHostName = true;
        return;
    }
    try {
        dns = std::make_shared<DNSResolver>();
        dns->Resolve(resolver, host);
    } catch (const std::exception& failure) {
        isHostName = true;
        dns.reset();
        ResolverLog().Error("address lookup could not start", failure);
    }
}

// Callable while the lookup is still running: both getters are then empty and the literal from the
// URL is used with its port. Once answered, IPv6 is preferred over IPv4. IPv6 text gets brackets,
// or its colons would run into the port.
std::string AddressResolver::Address() const {
    if (isHostName || !dns) return protocol + "://" + host + (portWithName ? ":" + port : std::string());
    if (auto v6 = dns->AddressIpv6()) return protocol + "://[" + *v6 + "]:" + port;
    if (auto v4 = dns->AddressIpv4()) return protocol + "://" + *v4 + ":" + port;
    const bool v6Literal = host.find(':') != std::string::npos;
    return protocol + "://" + (v6Literal ? "[" + host + "]" : host) + ":" + port;
}

AddressProvider::AddressProvider(Lookup l) : lookup(std::move(l)) {
    if (!lookup)
        lookup = [](const std::string& hostname) {
            // IPv6 addresses come first. A failed lookup yields an empty list, not an exception,
            // as the error text is not passed on.
            Answer answer = LookUp(hostname);
            std::vector<std::string> all = std::move(answer.v6);
            all.insert(all.end(), answer.v4.begin(), answer.v4.end());
            return all;
        };
}

void AddressProvider::SetAddresses(std::optional<std::vector<std::string>> newAddresses) {
    // Marks every existing Sequence as outdated, even if the new list equals the old: its next
    // Next or Restart throws.
    ++version;
    addresses = std::move(newAddresses);
}

bool AddressProvider::ImmediateDnsResolve() const {
    // For whole numbers this is failsCount >= ConnectionFailThreshold, the same limit as in
    // FixedAddresses. Keep the two in step: this has to be true whenever no fixed address is
    // handed out.
    return !addresses || addresses->empty() || failsCount > ConnectionFailThreshold - 1;
}

std::vector<std::string> AddressProvider::FixedAddresses() const {
    if (!addresses || failsCount >= ConnectionFailThreshold) return {};
    return *addresses;
}

AddressProvider::Sequence AddressProvider::GetAddressesEnumerable(std::string hostname,
                                                                  std::chrono::milliseconds connectTimeout) {
    return Sequence(*this, std::move(hostname), connectTimeout);
}

AddressProvider::Sequence::Sequence(AddressProvider& p, std::string host, std::chrono::milliseconds t)
    : provider(p), hostname(std::move(host)), timeout(t), version(p.version) {
    // A copy, so a change of failsCount does not alter a sequence already begun. The provider
    // itself is still used by Next and must outlive the sequence.
    fixed = p.FixedAddresses();
}

// The lookup is put off until the fixed addresses run out. With fixed A, B and a lookup giving C,
// the calls return A and B, then position 2 is past both lists, the lookup runs and the loop
// returns C; the fourth call returns nothing. An address in both lists comes twice.
std::optional<std::string> AddressProvider::Sequence::Next() {
    for (;;) {
        if (provider.version != version) throw std::logic_error("EnumFailedVersion");
        if (position < fixed.size()) return fixed[position++];
        if (position < fixed.size() + resolved.size()) return resolved[position++ - fixed.size()];
        if (triedLookup) return std::nullopt;
        // Set before the lookup, so one that throws is not repeated: the next call ends the
        // sequence.
        triedLookup = true;
        resolved = provider.ResolveHost(hostname, timeout);
    }
}

void AddressProvider::Sequence::Restart() {
    if (provider.version != version) throw std::logic_error("EnumFailedVersion");
    // The looked-up addresses are kept, so a second pass does not query again.
    position = 0;
}

std::vector<std::string> AddressProvider::ResolveHost(const std::string& hostname, std::chrono::milliseconds timeout) {
    // Zero or less means no limit: the lookup runs on the calling thread and blocks until done.
    if (timeout.count() <= 0) return lookup(hostname);
    // The lookup may outlive the wait: it keeps its own copy of what it needs.
    auto pending = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> answer = pending->get_future();
    // Detached because a blocking lookup cannot be cancelled. After a timeout it runs on, and the
    // shared promise gives it somewhere to leave its answer. A custom lookup must therefore
    // tolerate another thread and hold nothing that may die before it ends.
    std::thread([pending, fn = lookup, hostname] {
        try {
            pending->set_value(fn(hostname));
        } catch (...) {
            // Carries the failure to the waiting caller, where get rethrows it; leaving a detached
            // thread, it would end the program.
            pending->set_exception(std::current_exception());
        }
    }).detach();
    // A future taken from a promise does not block when destroyed, unlike one from std::async, so
    // this throw leaves at once.
    if (answer.wait_for(timeout) != std::future_status::ready) throw std::runtime_error("DNS resolve timed out!");
    return answer.get();
}

}  // namespace Zestory
