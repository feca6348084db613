/*
 * Builds each transport on one shared set of services: the argument type of `CreateWebRequest`
 * picks the web request, while the event socket and the match links take the same loop. The
 * addresses of the sibling endpoints are derived from the one base address by text replacement.
 * `Init` makes the factory first and then hands it to `AppSinglePoint` with the app data, so an IP
 * text that does not parse throws before `Create` is called. The loop, asio and curl are held by
 * reference and must outlive the factory.
 */
#include "net/network_factory.h"

#include <boost/asio/ip/address.hpp>
#include <stdexcept>

#include "base/loop.h"
#include "engine/platform/curl_service.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/match/go_net2_transport.h"
#include "net/transport/engine_web_request.h"
#include "net/transport/http_client_request.h"
#include "net/transport/vexo_websocket.h"
#include "net/transport/web_request_via_websocket.h"

namespace Zestory {

namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty pattern matches at every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

template <class Transport, class Data>
std::unique_ptr<IWebRequest> MakeTransport(const std::string& serverAddress, const Data& data, auto&... services) {
    // The constructor takes only the services; address and data follow through `Initialize`, so a
    // request is never handed out before that call.
    auto request = std::make_unique<Transport>(services...);
    request->Initialize(serverAddress, data);
    return request;
}

}  // namespace

AppNetworkFactory::AppNetworkFactory(NetworkServices s, std::string address, std::string hostIn,
                                     const std::vector<std::string>& ips)
    : services(std::move(s)), serverAddress(std::move(address)), host(std::move(hostIn)) {
    for (const auto& ip : ips) {
        boost::system::error_code error;
        const auto parsed = boost::asio::ip::make_address(ip, error);
        if (error) throw std::invalid_argument("not an IP address: " + ip);
        // Stored as the parser writes it, not as typed, so an IPv6 address given in long form
        // comes out shortened.
        ipAddresses.push_back(parsed.to_string());
    }
}

std::unique_ptr<IWebRequest> AppNetworkFactory::CreateWebRequest(const WRVWDataContainer& data) {
    return MakeTransport<WebRequestViaWebSocket>(serverAddress, data, services.loop);
}

std::unique_ptr<IWebRequest> AppNetworkFactory::CreateWebRequest(const HttpRequestData& data) {
    return MakeTransport<HttpClientRequest>(serverAddress, data, services.curl, services.loop);
}

std::unique_ptr<IWebRequest> AppNetworkFactory::CreateWebRequest(const EngineRequestData& data) {
    return MakeTransport<EngineWebRequest>(serverAddress, data, services.curl, services.loop);
}

std::unique_ptr<IWebSocket> AppNetworkFactory::CreateWebSocket(std::string runId) {
    return std::make_unique<VexoWebSocket>(services.asio, services.loop, WebSocketAddress(serverAddress),
                                           std::move(runId));
}

std::unique_ptr<IReliableUDP> AppNetworkFactory::CreateReliableUDP() {
    // The link follows the mode of the curl service: when that is pumped, no thread drives the
    // link and its owner has to call `Pump`.
    MatchLinkSettings settings{services.matchKeys,
                               services.curl.Mode() == NetworkMode::Pumped ? LinkDrive::Pumped : LinkDrive::OwnThread};
    return std::make_unique<GoNet2Transport>(services.loop.GetClock(), std::move(settings),
                                             services.loop.Stream("match-link"));
}

std::string AppNetworkFactory::WebSocketAddress(std::string address) {
    ReplaceAll(address, ":8080", ":8081");
    // Only the scheme changes: a host name may well contain "http".
    if (address.rfind("https", 0) == 0)
        address.replace(0, 5, "wss");
    else if (address.rfind("http", 0) == 0)
        address.replace(0, 4, "ws");
    return address + "/subscribe";
}

std::string AppNetworkFactory::LogCollectorAddress(std::string address) {
    // `a:8080//` becomes `a:8082/upload_file`. The empty test below guards `back()`, so an empty
    // address gives just `/upload_file`.
    ReplaceAll(address, ":8080", ":8082");
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + "/upload_file";
}

namespace CoreInitializer {

void Init(std::shared_ptr<IAppData> appData, NetworkServices services, std::string serverAddress, std::string host,
          const std::vector<std::string>& ips) {
    auto factory =
        std::make_shared<AppNetworkFactory>(std::move(services), std::move(serverAddress), std::move(host), ips);
    AppSinglePoint::Create(std::move(appData), std::move(factory));
}

void Init(NetworkServices services, std::string serverAddress) {
    AppDataEnvironment environment;
    environment.clock = &services.loop.GetClock();
    environment.facts = DeviceFacts::Read();
    Init(AbstractAppData::Create<DefaultAppData>(std::move(environment)), std::move(services),
         std::move(serverAddress));
}

}  // namespace CoreInitializer

}  // namespace Zestory
