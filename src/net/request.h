#pragma once
// One call of a back-end method ("/<service>/<Method>") with a message as its body, and the
// repeat policy that decides after every answer.
//
// A service describes the call with a `RequestMetadata` and queues a `Request`. Before every
// attempt the request builds its headers anew (so a repeat after a session refresh carries the
// new token) and posts its transport; after the answer it repeats or completes:
//
//     200                       final, success
//     0, 502, 503, 504          repeated every `DelayTimeBetweenAttempts` without limit, no attempt used
//     408, 409                  repeated without limit, each answer uses an attempt
//     403                       the session is refreshed, then repeated (not for the sign-in calls)
//     500                       repeated while attempts are left
//     412 and any other         final failure; 412 also asks the game for an update
//
// The first repeat waits `DelayTimeBetweenAttempts`; each further repeat of the same call waits
// twice as long as the one before, up to `LongestRepeatDelayMs`, less a random part of up to half
// from the second on (so that the games an outage cut off do not all come back at one moment):
// a back end that answers nothing but failures is asked a few times a minute, not every second.
// The delay is measured on the monotonic clock, so a clock or time-zone change never holds the
// queue up. Every attempt keeps the request's id ("X-Request-Id").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/random.h"
#include "net/transport/web_request.h"

namespace google::protobuf {
class Message;
}

namespace Zestory {

class Clock;
class IService;
class ISession;
class IWebSocket;

enum class RequestType { SendViaWebSocket = 0, SendViaEngineRequest = 1, SendViaHttpClient = 2 };
enum class RequestStatus { New = 0, InProcess = 1, HasResponse = 2, NeedRepeat = 3, Done = 4 };

std::string_view RequestStatusName(RequestStatus status);

namespace ResponseCode {
inline constexpr int DEFAULT = 0;         // no answer, or none with a status
inline constexpr int RUNNING = -3;        // the same operation is still waiting for its answer
inline constexpr int FORCE_ABORTED = -4;  // aborted before it was sent: full queue, or a group mate failed
inline constexpr int USER_CANCELED = -5;  // no operation produces it
inline constexpr int UNREADABLE = -6;     // answered 200 with a body that does not parse

inline bool IsSuccessStatusCode(std::int64_t code) { return code == 200; }
inline bool IsCannotConnectToDestinationHost(std::int64_t code) {
    return code == 0 || code == 502 || code == 503 || code == 504;
}
}  // namespace ResponseCode

struct RequestMetadata {
    static constexpr std::uint32_t DefaultAttempts = 3;
    static constexpr float DefaultDelay = 1.0f;    // seconds
    static constexpr float DefaultTimeout = 5.0f;  // seconds

    explicit RequestMetadata(std::string methodPath, bool requiredSessionToken = true,
                             std::uint32_t repeatAttempts = DefaultAttempts, float delay = DefaultDelay,
                             float timeout = DefaultTimeout, std::string methodType = "POST",
                             RequestType requestType = RequestType::SendViaWebSocket, std::int64_t clientTime = 0)
        : MethodType(std::move(methodType)),
          MethodPath(std::move(methodPath)),
          RequiredSessionToken(requiredSessionToken),
          RepeatAttempts(repeatAttempts),
          Type(requestType),
          DelayTimeBetweenAttempts(delay),
          Timeout(timeout),
          ClientTime(clientTime) {}

    void DecRepeatAttempts() {
        if (RepeatAttempts > 0) --RepeatAttempts;
        IsRepeatPossible = RepeatAttempts > 0;
    }

    std::string MethodType;
    std::string MethodPath;
    bool RequiredSessionToken;
    std::uint32_t RepeatAttempts;
    bool IsRepeatPossible = false;
    RequestType Type;
    float DelayTimeBetweenAttempts;
    float Timeout;
    std::int64_t ClientTime;
    std::vector<std::pair<std::string, std::string>> URLParams;
};

class IRequest {
public:
    virtual ~IRequest() = default;
    virtual int ServiceGroupIndex() const = 0;
    virtual const std::string& Method() const = 0;
    virtual const std::string& ID() const = 0;
    // Monotonic milliseconds before which the request is not sent.
    virtual std::int64_t TimeToStart() const = 0;
    virtual const std::string& RawResponse() const = 0;
    virtual bool IsError() const = 0;
    virtual int Code() const = 0;
    virtual RequestStatus Status() const = 0;
    virtual RequestType GetRequestType() const = 0;
    virtual void Post() = 0;
    virtual void Update() = 0;
    virtual void Complete() = 0;
    virtual void Abort() = 0;
};

class Request final : public IRequest {
public:
    // The placeholder sent while no session token is held; the server answers it 403.
    static constexpr std::string_view PlaceholderToken = "placeholdauthbearervaluezqx";
    static constexpr std::int64_t LongestRepeatDelayMs = 8000;

    // `body` may be null (no body). Throws std::invalid_argument for an unknown request type.
    Request(IWebSocket* socket, RequestMetadata metadata, const google::protobuf::Message* body, IService& service,
            ISession& session);
    ~Request() override;

    int ServiceGroupIndex() const override { return serviceGroupIndex; }
    const std::string& Method() const override { return method; }
    const std::string& ID() const override { return id; }
    std::int64_t TimeToStart() const override { return timeToStart; }
    const std::string& RawResponse() const override { return rawResponse; }
    bool IsError() const override { return isError; }
    int Code() const override { return code; }
    RequestStatus Status() const override { return status; }
    RequestType GetRequestType() const override { return metadata.Type; }
    void Post() override;
    void Update() override;
    void Complete() override;
    void Abort() override;

    const RequestMetadata& Metadata() const { return metadata; }
    const IWebRequest* Transport() const { return webRequest.get(); }

private:
    RequestHeaders BuildHeaders() const;
    bool IsSignIn() const;
    std::int64_t NowMillis() const;
    std::int64_t ElapsedMillis() const;
    // The wait before the next repeat, which counts one more.
    std::int64_t NextRepeatDelay();
    void ReportError(std::string_view message);

    Logger log{"Vexo.Request"};
    const Clock& clock;
    std::int64_t timeToStart = 0;
    std::unique_ptr<IWebRequest> webRequest;
    IService* parentService;
    ISession* sessionService;
    RequestMetadata metadata;
    RequestStatus status = RequestStatus::New;
    int serviceGroupIndex;
    int code = 0;
    bool isError = false;
    std::string method;
    std::string id;
    std::string rawResponse;
    // Runs from the first attempt; restarted when a "no connection" failure has been reported.
    std::optional<std::int64_t> stopwatchStartNanos;
    std::int64_t timeoutMs;
    int repeats = 0;
    Random random;
};

}  // namespace Zestory
