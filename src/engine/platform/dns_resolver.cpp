/*
 * Looks up a host through Asio and posts the addresses back to the loop. Pumped mode resolves in
 * place and blocks; otherwise the look-up is asynchronous, and both ways end in Sort and deliver.
 */
#include "engine/platform/dns_resolver.h"

#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "base/loop.h"
#include "engine/platform/asio_service.h"

namespace Zestory {
namespace {

using tcp = boost::asio::ip::tcp;

// On an error both lists stay empty and only the message is set.
DnsResult Sort(const boost::system::error_code& error, const tcp::resolver::results_type& results) {
    DnsResult result;
    if (error) {
        result.error = error.message();
        return result;
    }
    for (const auto& entry : results) {
        const auto address = entry.endpoint().address();
        auto& list = address.is_v6() ? result.ipv6 : result.ipv4;
        const std::string text = address.to_string();
        // One address per socket type would repeat otherwise.
        if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
    }
    return result;
}

}  // namespace

DnsResolver::DnsResolver(AsioService& a, Loop& l) : asio(a), loop(l) {}

void DnsResolver::Resolve(const Trackable& owner, std::string host, std::function<void(const DnsResult&)> done) {
    Loop* target = &loop;
    // Taken before the work leaves the calling thread, but tested on the loop just before the
    // callback, since the owner may die while the answer is on its way.
    LifeToken life(owner);
    auto deliver = [target, life, done = std::move(done)](DnsResult result) {
        target->PostFromAnyThread([life, done, result = std::move(result)] {
            if (life.Alive()) done(result);
        });
    };
    AsioService* service = &asio;
    asio.Dispatch([service, host = std::move(host), deliver = std::move(deliver)]() mutable {
        auto resolver = std::make_shared<tcp::resolver>(service->Context());
        if (service->Mode() == NetworkMode::Pumped) {
            boost::system::error_code error;
            auto results = resolver->resolve(host, "", error);
            deliver(Sort(error, results));
            return;
        }
        // The handler holds the shared pointer, because destroying the resolver would cancel the
        // pending look-up. The empty service name asks for addresses only.
        resolver->async_resolve(
            host, "",
            [resolver, deliver](const boost::system::error_code& error, const tcp::resolver::results_type& results) {
                deliver(Sort(error, results));
            });
    });
}

}  // namespace Zestory
