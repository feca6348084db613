#pragma once
// Where the client connects, and the transports it connects with.
//
// `AppNetworkFactory` knows the back end's base address and makes the web requests, the event
// socket ("/subscribe" on the same host; port 8081 when the address has 8080) and the match
// links. `CoreInitializer::Init` builds it from the resolved address and puts it, with the app
// data, into the process-wide bridge `AppSinglePoint`, where the rest of the library finds both.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/web_request.h"
#include "wire/cipher.h"

namespace Zestory {

class AsioService;
class CurlService;
class IAppData;
class IReliableUDP;
class Loop;

// The loop and network services that every transport runs on (see engine/platform/network_pump.h).
struct NetworkServices {
    Loop& loop;
    AsioService& asio;
    CurlService& curl;
    KeyExchangeSettings matchKeys;  // shared with the match server
};

class INetworkFactory {
public:
    virtual ~INetworkFactory() = default;
    virtual std::unique_ptr<IWebRequest> CreateWebRequest(const WRVWDataContainer& data) = 0;
    virtual std::unique_ptr<IWebRequest> CreateWebRequest(const HttpRequestData& data) = 0;
    virtual std::unique_ptr<IWebRequest> CreateWebRequest(const EngineRequestData& data) = 0;
    // `runId` is the facade's session id, sent when the socket opens.
    virtual std::unique_ptr<IWebSocket> CreateWebSocket(std::string runId) = 0;
    virtual std::unique_ptr<IReliableUDP> CreateReliableUDP() = 0;
    virtual const std::string& ServerAddress() const = 0;
    // Fixed addresses of the server, for the HTTP client's address provider; empty when none.
    virtual const std::vector<std::string>& IpAddresses() const = 0;
    // The "Host" header of every request when not empty.
    virtual const std::string& Host() const = 0;
    virtual NetworkServices& Services() = 0;
};

class AppNetworkFactory final : public INetworkFactory {
public:
    // Throws std::invalid_argument when an IP text is not an IPv4 or IPv6 address.
    AppNetworkFactory(NetworkServices services, std::string serverAddress, std::string host = {},
                      const std::vector<std::string>& ips = {});

    std::unique_ptr<IWebRequest> CreateWebRequest(const WRVWDataContainer& data) override;
    std::unique_ptr<IWebRequest> CreateWebRequest(const HttpRequestData& data) override;
    std::unique_ptr<IWebRequest> CreateWebRequest(const EngineRequestData& data) override;
    std::unique_ptr<IWebSocket> CreateWebSocket(std::string runId) override;
    std::unique_ptr<IReliableUDP> CreateReliableUDP() override;
    const std::string& ServerAddress() const override { return serverAddress; }
    const std::vector<std::string>& IpAddresses() const override { return ipAddresses; }
    const std::string& Host() const override { return host; }
    NetworkServices& Services() override { return services; }

    // ":8080" becomes ":8081", the scheme "https" "wss" and "http" "ws", then "/subscribe".
    static std::string WebSocketAddress(std::string serverAddress);
    // ":8080" becomes ":8082", trailing "/" go, then "/upload_file".
    static std::string LogCollectorAddress(std::string serverAddress);

private:
    NetworkServices services;
    std::string serverAddress;
    std::string host;
    std::vector<std::string> ipAddresses;
};

namespace CoreInitializer {
void Init(std::shared_ptr<IAppData> appData, NetworkServices services, std::string serverAddress, std::string host = {},
          const std::vector<std::string>& ips = {});
// The same with the library's own app data of this machine, and no host or fixed addresses.
void Init(NetworkServices services, std::string serverAddress);
}  // namespace CoreInitializer

}  // namespace Zestory
