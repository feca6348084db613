#pragma once
// One back-end call as a plain HTTP request: the sign-in calls, the configuration and
// translation fetches and a few others.
//
// Keep-alive is off, and both time-outs are the request's, on the loop's clock. Success is a
// complete transfer answered 200. A time-out is 408; a transfer that broke off is 0, whatever
// status it had begun with, so that no caller testing only the code takes it for success.

#include "base/log.h"
#include "net/transport/http_transport.h"

namespace Zestory {

class HttpClientRequest final : public HttpTransport<HttpRequestData> {
public:
    using HttpTransport::HttpTransport;

private:
    HttpRequest CreateRequest() const override;
    ResultEntry ReadAnswer(const HttpResponse& response) const override;
    void LogSendFailure(const std::exception& failure) const override;

    Logger log{"HttpClientRequest"};
};

}  // namespace Zestory
