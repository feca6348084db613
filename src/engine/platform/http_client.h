#pragma once
// HTTP/1.1 and HTTPS requests with the answer delivered on the main thread.
//
//     http.Send(*this, {.method = "POST", .url = url, .headers = headers, .body = bytes},
//               [this](const HttpResponse& r) { OnAnswer(r); });
//
// Any status the server sends reaches the caller as it is, the back end's own 6xx codes
// included; only a transport failure leaves `status` at 0. TLS peers are verified (chain and
// host name). Only http and https are spoken, and redirects are not followed. The time-out is a
// timer of the game's loop, so it follows the stepped clock.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/event.h"
#include "engine/platform/network_call.h"
#include "engine/platform/tls.h"

namespace Zestory {

class CurlService;
class Loop;

using HeaderList = std::vector<std::pair<std::string, std::string>>;
// The value of the first header of that name, compared without case as HTTP does; empty when absent.
std::string HeaderValue(const HeaderList& headers, std::string_view name);

// One file of a multipart/form-data upload.
struct HttpFilePart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string data;
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    HeaderList headers;
    std::string body;                     // sent when not empty
    std::vector<HttpFilePart> fileParts;  // when not empty, the body is a multipart form of them
    Millis timeout{30'000};
    bool keepAlive = true;  // false closes the connection after the answer
    // A longer answer body fails the transfer (`Network`) once that much has arrived; headers
    // past `MaxHeaderBytes` in all do too.
    std::size_t maxBodyBytes = 16 << 20;
    TlsOptions tls;
};

enum class HttpError {
    None,
    InvalidRequest,  // refused before sending: bad URL, method or header
    CannotConnect,   // no connection to the host (also when its name did not resolve)
    Tls,             // the TLS handshake failed or the peer's certificate was refused
    TimedOut,        // no complete answer within the request's time-out
    Network,         // the connection failed while sending or receiving
};

struct HttpResponse {
    long status = 0;     // the HTTP status; 0 when no answer came
    std::string reason;  // the status line's reason phrase
    HeaderList headers;  // in arrival order
    std::string body;
    HttpError error = HttpError::None;
    std::string errorText;
    Millis duration{0};  // from sending to the answer, on the loop's clock

    // The transfer completed; says nothing about the status.
    bool Completed() const { return error == HttpError::None; }
    // The first header of that name, compared without case; empty when absent.
    std::string Header(std::string_view name) const;
};

// Where the HTTP clients write their own log lines once a back end installs it.
class IHttpClientLog {
public:
    virtual ~IHttpClientLog() = default;
    virtual void Verbose(std::string_view division, std::string_view text) = 0;
    virtual void Information(std::string_view division, std::string_view text) = 0;
    virtual void Warning(std::string_view division, std::string_view text) = 0;
    virtual void Error(std::string_view division, std::string_view text) = 0;
    virtual void Exception(std::string_view division, std::string_view message, std::exception_ptr error) = 0;
};

// Process-wide settings of every HTTP client over one `CurlService` (its `SetHttpHooks`); read
// on the loop's thread when a request is sent and when its connection fails.
struct HttpHooks {
    // Fixed addresses of a host name, tried before the name is looked up; empty to look it up
    // at once. Never asked for a host written as an IP address. Should it throw, the client
    // logs the exception and looks the name up.
    std::function<std::vector<std::string>(const std::string& host)> fixedAddresses;
    // Once for each fixed address that refused the connection.
    std::function<void()> connectionFailed;
    // The client's own lines; the "HttpClient" logger when none.
    std::shared_ptr<IHttpClientLog> log;
};

class HttpClient {
public:
    static constexpr std::size_t MaxHeaderBytes = 64 << 10;

    HttpClient(CurlService& curl, Loop& loop);

    // The callback runs once, on the loop, unless cancelled or its owner died first.
    NetworkCall Send(const Trackable& owner, HttpRequest request, std::function<void(const HttpResponse&)> done);

private:
    CurlService& curl;
    Loop& loop;
};

std::string_view HttpErrorName(HttpError error);

}  // namespace Zestory
