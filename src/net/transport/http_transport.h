#pragma once
// What the two plain-HTTP transports share: the url with its query, the headers kept for every
// attempt, the result, and one underlying request at a time.
//
// The url is the server address, the method path, then the query parameters in order ("?"
// before the first, "&" before each later one), appended unescaped as the server expects them.
// The underlying request is made at `Initialize` and again at every `Reset`, and carries exactly
// the headers last set, so the repeat after a session refresh sends the new token. A transport
// differs from the other only in how it makes that request, reads the answer and reports a send
// that failed.

#include <exception>
#include <string>

#include "base/lifetime.h"
#include "engine/platform/http_client.h"
#include "net/transport/web_request.h"

namespace Zestory {

class CurlService;
class Loop;

template <class T>
class HttpTransport : public AbstractWebRequest<T>, public Trackable {
public:
    HttpTransport(CurlService& curl, Loop& loop);
    ~HttpTransport() override;

    // Throws std::invalid_argument "unsupported method" for anything but "GET" and "POST".
    void Initialize(const std::string& serverAddress, const T& data) final;

    const std::optional<std::string>& Error() const final { return result.Error; }
    std::int64_t Code() const final { return std::int64_t(result.Code); }
    const std::string& RawResponse() const final { return result.RawResponse; }
    const ResponseHeaders& GetResponseHeaders() const final { return result.Headers; }
    bool IsError() const final { return result.IsError; }
    bool IsDone() const final { return done; }
    std::int64_t Duration() const final { return duration; }
    const std::string& Method() const final { return method; }
    const std::string& Url() const final { return url; }
    bool CanPost() const final { return true; }
    void SetHeaders(const RequestHeaders& headers) final;
    // Lets the exception of a send that could not start continue, once logged.
    void Post() final;
    void Reset() final;

    // The request as it would be sent now: for tests.
    const HttpRequest& Underlying() const { return request; }

protected:
    // The request of one attempt, without its headers; throws for an unsupported method type.
    virtual HttpRequest CreateRequest() const = 0;
    virtual ResultEntry ReadAnswer(const HttpResponse& response) const = 0;
    virtual void LogSendFailure(const std::exception& failure) const = 0;

    bool done = false;
    std::string url;
    std::string methodType;
    std::string method;
    std::string requestData;
    float timeout = 0;  // seconds
    std::int64_t duration = 0;
    RequestHeaders headers;
    ResultEntry result;

private:
    void ApplyHeaders();
    void OnAnswer(const HttpResponse& response);

    HttpClient http;
    HttpRequest request;
    NetworkCall call;
};

extern template class HttpTransport<HttpRequestData>;
extern template class HttpTransport<EngineRequestData>;

}  // namespace Zestory
