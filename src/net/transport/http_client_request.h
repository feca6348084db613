#pragma once
// One back-end call as a plain HTTP request: the sign-in calls, the configuration and
// translation fetches and a few others.
//
// The url is the server address, the method path, then the query parameters in order, appended
// unescaped as the server expects them. Every attempt sends exactly the headers set for it.
// Success is a complete transfer answered 200. A time-out (of the loop's clock) is 408; a
// transfer that broke off is 0, whatever status it had begun with, so that no caller testing
// only the code takes it for success.

#include <string>

#include "base/lifetime.h"
#include "base/log.h"
#include "engine/platform/http_client.h"
#include "net/transport/web_request.h"

namespace Zestory {

class CurlService;
class Loop;

class HttpClientRequest final : public IWebRequest, public Trackable {
public:
    HttpClientRequest(CurlService& curl, Loop& loop);
    ~HttpClientRequest() override;

    // Throws std::invalid_argument "unsupported method" for anything but "GET" and "POST".
    void Initialize(const std::string& serverAddress, const HttpRequestData& data);

    const std::optional<std::string>& Error() const override { return result.Error; }
    std::int64_t Code() const override { return std::int64_t(result.Code); }
    const std::string& RawResponse() const override { return result.RawResponse; }
    const ResponseHeaders& GetResponseHeaders() const override { return result.Headers; }
    bool IsError() const override { return result.IsError; }
    bool IsDone() const override { return done; }
    std::int64_t Duration() const override { return duration; }
    const std::string& Method() const override { return method; }
    const std::string& Url() const override { return url; }
    bool CanPost() const override { return true; }
    void SetHeaders(const RequestHeaders& h) override { headers = h; }
    void Post() override;
    void Reset() override;

private:
    void OnAnswer(const HttpResponse& response);

    Logger log{"HttpClientRequest"};
    HttpClient http;
    Loop& loop;
    bool done = false;
    std::string url;
    std::string methodType;
    std::string method;
    std::string requestData;
    float timeout = 0;
    std::int64_t duration = 0;
    RequestHeaders headers;
    ResultEntry result;
    NetworkCall call;
};

}  // namespace Zestory
