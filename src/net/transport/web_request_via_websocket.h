#pragma once
// One back-end call over the event socket: an `Event` of type Request out, the `Event` of type
// Response with the same request id back.
//
// Only six headers travel, in the envelope's header map: "X-Client-Time", "X-Timeout",
// "x-ab-tag", "x-config-version", "Authorization" and "Accept-Language"; "X-Request-Id" becomes
// the envelope's `RequestID`, and the path loses its leading "/". The deadline is the time-out
// plus one second, on the loop's clock. An attempt ends once, by the first of: the answer, the
// deadline (408) or the socket's loss (0); whatever comes after is ignored, so an answered call
// (a purchase) is never taken for a lost one and sent again.

#include <string>

#include "base/loop.h"
#include "net/transport/web_request.h"

namespace events {
class Event;
}

namespace Zestory {

class WebRequestViaWebSocket final : public AbstractWebRequest<WRVWDataContainer>, public Trackable {
public:
    explicit WebRequestViaWebSocket(Loop& loop);
    ~WebRequestViaWebSocket() override;

    void Initialize(const std::string& serverAddress, const WRVWDataContainer& container) override;

    const std::optional<std::string>& Error() const override { return result.Error; }
    std::int64_t Code() const override { return std::int64_t(result.Code); }
    const std::string& RawResponse() const override { return result.RawResponse; }
    const ResponseHeaders& GetResponseHeaders() const override { return result.Headers; }
    bool IsError() const override { return result.IsError; }
    bool IsDone() const override { return done; }
    std::int64_t Duration() const override { return duration; }
    const std::string& Method() const override { return method; }
    const std::string& Url() const override { return url; }
    bool CanPost() const override;
    void SetHeaders(const RequestHeaders& h) override { headers = h; }
    // Throws std::invalid_argument "unsupported method" for anything but "POST".
    void Post() override;
    void Reset() override;

private:
    void OnMessage(const ::events::Event& ev);
    void OnSocketClosed();
    void OnTimeout();
    void Finish(ResultEntry entry);
    void Unsubscribe();
    std::int64_t ElapsedMs() const;

    Loop& loop;
    std::string url;
    std::string methodType;
    std::string method;
    float timeout = 0;
    std::int64_t duration = 0;
    IWebSocket* socket = nullptr;
    TimerHandle deadline;
    std::string requestData;
    ResultEntry result;
    RequestHeaders headers;
    bool done = false;
    bool waiting = false;  // an attempt was posted and has not ended
    std::int64_t startNanos = 0;
};

}  // namespace Zestory
