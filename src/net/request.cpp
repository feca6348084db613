/*
 * Drives one back-end call as a state machine that its owner polls: `Post` sends an attempt,
 * `Update` reads the answer once the transport is done and moves to `NeedRepeat` or `HasResponse`,
 * and `Complete` or `Abort` ends in `Done` and notifies the service. A repeat reuses the same
 * transport after `Reset`. The owner has to hold it back until `TimeToStart`, as `Post` does not
 * check that. Service and session are plain pointers and must outlive the request.
 */
#include "net/request.h"

#include <google/protobuf/message.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "base/clock.h"
#include "base/loop.h"
#include "base/random.h"
#include "base/time_data.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/network_factory.h"
#include "net/service_abstract.h"
#include "net/session.h"

namespace Zestory {

namespace {

// Throws instead of returning null. The constructor calls it in its first initializer, so no
// request can be built before the bridge exists.
AppSinglePoint& Bridge() {
    AppSinglePoint* bridge = AppSinglePoint::Instance();
    if (!bridge) throw std::logic_error("the back-end client has no bridge: CoreInitializer::Init comes first");
    return *bridge;
}

// Accepts a text only if the whole of it is one number in range: "12" passes, while "", "12ms", "
// 12" and a value beyond the int64 range give nullopt.
std::optional<std::int64_t> ParseInt64(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view RequestStatusName(RequestStatus status) {
    switch (status) {
        case RequestStatus::New: return "New";
        case RequestStatus::InProcess: return "InProcess";
        case RequestStatus::HasResponse: return "HasResponse";
        case RequestStatus::NeedRepeat: return "NeedRepeat";
        case RequestStatus::Done: return "Done";
    }
    return "Unknown";
}

// The initializers run in the order of the fields in the class, and some rely on it: `method` and
// `timeoutMs` read `metadata`, and `random` is forked with `id`. `timeoutMs` keeps whole seconds
// only: 5.9 gives 5000, and 0.5 gives 0, which leaves out "X-Timeout".
Request::Request(IWebSocket* socket, RequestMetadata meta, const google::protobuf::Message* body, IService& service,
                 ISession& session)
    : clock(Bridge().NetworkFactory->Services().loop.GetClock()),
      parentService(&service),
      sessionService(&session),
      metadata(std::move(meta)),
      serviceGroupIndex(service.GroupIndex()),
      method(metadata.MethodPath),
      id(SecureRandom::Guid()),
      timeoutMs(std::int64_t(std::trunc(metadata.Timeout)) * 1000),
      random(Bridge().NetworkFactory->Services().loop.Stream("Vexo.Request.Repeat").Fork(id)) {
    INetworkFactory& factory = *Bridge().NetworkFactory;
    const std::string bytes = body ? body->SerializeAsString() : std::string();
    switch (metadata.Type) {
        case RequestType::SendViaWebSocket:
            // The transport gets a second more than the call's own timeout, 6 s for the default 5,
            // which leaves a late answer time to arrive.
            webRequest = factory.CreateWebRequest(WRVWDataContainer{
                .Socket = socket,
                .Method = metadata.MethodPath,
                .RequestData = bytes,
                .Timeout = metadata.Timeout + 1.0f,
                .MethodType = metadata.MethodType,
            });
            break;
        case RequestType::SendViaEngineRequest:
        case RequestType::SendViaHttpClient:
            webRequest = factory.CreateWebRequest(HttpRequestData{
                .Method = metadata.MethodPath,
                .RequestData = bytes,
                .Timeout = metadata.Timeout + 1.0f,
                .MethodType = metadata.MethodType,
                .URLParams = metadata.URLParams,
            });
            break;
        default: throw std::invalid_argument(Logger::SafeFormat("Don't find request type {0}", int(metadata.Type)));
    }
}

Request::~Request() = default;

std::int64_t Request::NowMillis() const { return clock.MonotonicMillis(); }

std::int64_t Request::ElapsedMillis() const {
    if (!stopwatchStartNanos) return 0;
    return (clock.MonotonicNanos() - *stopwatchStartNanos) / 1'000'000;
}

std::int64_t Request::NextRepeatDelay() {
    const auto first = std::int64_t(std::llround(double(metadata.DelayTimeBetweenAttempts) * 1000.0));
    const int doublings = std::min(repeats++, 16);
    if (doublings == 0 || first <= 0) return first;
    // A configured delay above `LongestRepeatDelayMs` is its own ceiling: 10000 stays 10000 and is
    // not cut to 8000. With the default of 1000 the full waits are 2000, 4000 and then 8000. The
    // limit of 16 doublings keeps the shift small however long the call repeats.
    const std::int64_t full = std::min(first << doublings, std::max(LongestRepeatDelayMs, first));
    return full - random.Range64(0, full / 2 + 1);
}

bool Request::IsSignIn() const { return method == "/auth/authenticate" || method == "/auth/register"; }

RequestHeaders Request::BuildHeaders() const {
    const AppSinglePoint& bridge = Bridge();
    const IAppData& app = *bridge.AppData;
    RequestHeaders headers = {
        {"Content-Type", "application/proto"},
        {"Custom-User-Agent", app.UserAgent()},
        {"Accept-Language", app.Language()},
        {"X-UTC-Offset", app.UTCOffset()},
        {"X-Request-Id", id},
    };
    if (const std::string& host = bridge.NetworkFactory->Host(); !host.empty()) headers.emplace_back("Host", host);
    if (std::string tag = app.ABTag(); !tag.empty()) headers.emplace_back("x-ab-tag", std::move(tag));
    if (const std::string& version = sessionService->ConfigVersion(); !version.empty())
        headers.emplace_back("x-config-version", version);
    if (metadata.RequiredSessionToken) {
        const std::string& token = sessionService->SessionToken();
        // With no token held, the placeholder draws a 403, on which `Update` refreshes the
        // session; a later repeat then finds the new token here.
        headers.emplace_back("Authorization", token.empty() ? std::string(PlaceholderToken) : token);
    }
    if (metadata.ClientTime > 0) headers.emplace_back("X-Client-Time", std::to_string(metadata.ClientTime));
    if (timeoutMs > 0) headers.emplace_back("X-Timeout", std::to_string(timeoutMs));
    return headers;
}

void Request::Post() {
    // Nothing is sent in this case, so no attempt is used, the stopwatch is not started and
    // `timeToStart` stays as it was.
    if (!webRequest->CanPost()) {
        Bridge().InvokeServerReachabilityEvent(false);
        status = RequestStatus::NeedRepeat;
        return;
    }
    if (status != RequestStatus::New && status != RequestStatus::NeedRepeat) {
        log.WithField("status", std::string(RequestStatusName(status))).Error("invalid status for post request");
        return;
    }
    status = RequestStatus::InProcess;
    webRequest->SetHeaders(BuildHeaders());
    if (!stopwatchStartNanos) stopwatchStartNanos = clock.MonotonicNanos();
    webRequest->Post();
}

void Request::ReportError(std::string_view message) {
    Bridge().InvokeRequestErrorEvent(id, webRequest->Code(), webRequest->Method(), webRequest->Duration());
    log.WithField("webRequest.Url", webRequest->Url()).WithField("webRequest.Code", webRequest->Code()).Error(message);
}

void Request::Update() {
    if (status != RequestStatus::InProcess || !webRequest->IsDone()) return;
    const std::int64_t answer = webRequest->Code();
    const bool cannotConnect = ResponseCode::IsCannotConnectToDestinationHost(answer);
    // Comes before the switch, which reads `IsRepeatPossible`: with 3 attempts, the first two 500
    // answers leave 2 and 1 and are repeated, the third leaves 0 and is final. Answers 403, 408
    // and 409 draw on the same count.
    if (!cannotConnect) metadata.DecRepeatAttempts();
    AppSinglePoint& bridge = Bridge();
    bridge.InvokeServerReachabilityEvent(!cannotConnect);
    if (answer == 412) bridge.InvokeNeedUpdateEvent();

    bool repeat = false;
    switch (answer) {
        case 403:
            // A refused sign-in is not mended by another sign-in queued ahead of it.
            if (!IsSignIn()) sessionService->RefreshSession();
            repeat = true;
            break;
        case 408:
        case 409:
        case 0:
        case 502:
        case 503:
        case 504: repeat = true; break;
        case 500: repeat = metadata.IsRepeatPossible; break;
        default: break;
    }

    if (repeat) {
        if (webRequest->IsError()) {
            const std::int64_t elapsed = ElapsedMillis();
            // Failures without an answer stay unreported until more than `timeoutMs` has passed:
            // with 5000, those at 2000 and 4500 ms are silent, and one at 5200 is reported and
            // restarts the count. Other codes are reported each time. `elapsed` was read before
            // the restart, so the next test still sees the old value.
            if (answer == 0 && elapsed > timeoutMs) stopwatchStartNanos = clock.MonotonicNanos();
            if (elapsed > timeoutMs || answer != 0) ReportError("failed request repeating");
        }
        timeToStart = NowMillis() + NextRepeatDelay();
        webRequest->Reset();
        code = 0;
        isError = false;
        status = RequestStatus::NeedRepeat;
        return;
    }

    const ResponseHeaders& headers = webRequest->GetResponseHeaders();
    if (auto it = headers.find("x-server-time"); it != headers.end()) {
        // A value that is no number would set the server clock to 1970: it is ignored.
        if (auto serverTime = ParseInt64(it->second)) Timing::TimeData::UpdateServerTime(*serverTime);
    }
    if (webRequest->IsError()) {
        isError = true;
        ReportError("failed to make request");
    } else {
        rawResponse = webRequest->RawResponse();
    }
    code = int(answer);
    status = RequestStatus::HasResponse;
}

void Request::Complete() {
    if (status != RequestStatus::HasResponse) {
        log.WithField("status", std::string(RequestStatusName(status))).Error("invalid status for complete request");
        return;
    }
    // Set before `Notify`, so the service sees a finished request.
    status = RequestStatus::Done;
    parentService->Notify(*this);
}

// Works from any status and leaves the transport alone. An answer that still arrives is ignored,
// as `Update` acts only on `InProcess`.
void Request::Abort() {
    code = ResponseCode::FORCE_ABORTED;
    isError = true;
    status = RequestStatus::Done;
    parentService->Notify(*this);
}

}  // namespace Zestory
