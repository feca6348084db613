#pragma once
// One back-end call through the engine's own web requests, the third transport beside the event
// socket and the HTTP client. The request layer sends nothing through it: a request typed for the
// engine goes through `HttpClientRequest`.
//
// The engine's request never follows a redirect, never waits for "100 Continue" and never sends
// a body in chunks; its time-out is the request's, in whole seconds. A POST without request data
// has an empty body. Success is a complete transfer answered 200. A time-out is 408; any other
// failure keeps its status, and a transfer that broke off after a 200 is 0. Response headers are
// kept as they come.

#include "base/log.h"
#include "net/transport/http_transport.h"

namespace Zestory {

class EngineWebRequest final : public HttpTransport<EngineRequestData> {
public:
    using HttpTransport::HttpTransport;

private:
    HttpRequest CreateRequest() const override;
    ResultEntry ReadAnswer(const HttpResponse& response) const override;
    void LogSendFailure(const std::exception& failure) const override;

    Logger log{"EngineWebRequest"};
};

}  // namespace Zestory
