/*
 * Keeps one web socket to the back end for a session, raises its binary frames as events through
 * `OnMessage`, and replaces a lost connection after a back-off. `Connect` opens at once or leaves
 * a time in `reconnectAtMs`; `Update` must be called regularly, since it does the delayed opening.
 * A loss passes through `NoteLoss`, which sets `notBeforeMs`, and then `GiveUp`, which moves the
 * socket to `retired`. It stays there until it reads Closed, because it may still be inside the
 * handler that reported the loss.
 */
#include "net/transport/vexo_websocket.h"

#include <algorithm>

#include "base/clock.h"
#include "base/loop.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/session.h"
#include "net/transport/web_request.h"

namespace Zestory {

VexoWebSocket::VexoWebSocket(AsioService& a, Loop& l, std::string address, std::string id)
    : asio(a),
      loop(l),
      serverAddress(std::move(address)),
      runId(std::move(id)),
      random(l.Stream("VexoWebSocket.Reconnect")) {}

VexoWebSocket::~VexoWebSocket() {
    if (socket) socket->Abort();
    for (auto& old : retired) old->Abort();
}

WebSocketState VexoWebSocket::State() const { return socket ? socket->State() : WebSocketState::Closed; }

std::int64_t VexoWebSocket::Latency() const {
    if (!socket || socket->State() != WebSocketState::Open) return NoLatency;
    const std::optional<Millis> latency = socket->Latency();
    return latency ? latency->count() : NoLatency;
}

void VexoWebSocket::Send(const ::events::Event& ev) {
    // Without a socket the event is dropped, not queued.
    if (socket) socket->SendBinary(ev.SerializeAsString());
}

std::int64_t VexoWebSocket::NowMs() const { return loop.GetClock().MonotonicMillis(); }

void VexoWebSocket::Connect(ISession& s) {
    // Only a pointer is kept, and `Open` and `OnFailed` read it later, so the session must live
    // until `Dispose` or the next `Connect`. It is set before the back-off test because `Update`
    // opens nothing without it.
    session = &s;
    if (NowMs() < notBeforeMs) {
        // Too soon after a loss: the attempt waits for its back-off.
        if (socket) Close();
        reconnectAtMs = notBeforeMs;
        return;
    }
    // Cancels a waiting attempt, which would otherwise close and reopen the new socket at the next
    // `Update`.
    reconnectAtMs = 0;
    Open();
}

void VexoWebSocket::Open() {
    if (socket) {
        log.Error("Socket exists already. It will be closed and reopened again.");
        Close();
    }
    const AppSinglePoint* bridge = AppSinglePoint::Instance();
    WebSocketOptions options;
    // Read afresh for each connection, so a reconnection carries the current session token.
    // Without the application data the socket connects with no headers.
    if (bridge && bridge->AppData) {
        const IAppData& app = *bridge->AppData;
        options.headers = {
            {"Custom-User-Agent", app.UserAgent()},
            {"Accept-Language", app.Language()},
            {"Authorization", session->SessionToken()},
            {"X-Device-ID", app.DeviceId()},
            {"X-Session-ID", runId},
            {"X-UTC-Offset", app.UTCOffset()},
            {"x-ab-tag", app.ABTag()},
        };
    }
    options.pingPeriod = PingPeriod;
    options.idleTimeout = IdleTimeout;
    options.maxFrameBytes = MaxAnswerBytes;
    // Zero means not opened yet, so `NoteLoss` counts a failed connect as a quick loss.
    openedAtMs = 0;
    socket = std::make_unique<WebSocketClient>(asio, loop);
    socket->Opened.Add(*this, &VexoWebSocket::OnOpened);
    socket->BinaryReceived.Add(*this, &VexoWebSocket::OnBinary);
    socket->TextReceived.Add(*this, &VexoWebSocket::OnText);
    socket->Closed.Add(*this, &VexoWebSocket::OnClosed);
    socket->Failed.Add(*this, &VexoWebSocket::OnFailed);
    socket->Connect(serverAddress, std::move(options));
}

// Needs a socket. Its handlers are removed, so a late event of the old connection cannot disturb
// the next one.
void VexoWebSocket::GiveUp() {
    // Detached and forgotten first, so that `State` reads Closed for the handlers.
    socket->Opened.RemoveAll(*this);
    socket->BinaryReceived.RemoveAll(*this);
    socket->TextReceived.RemoveAll(*this);
    socket->Closed.RemoveAll(*this);
    socket->Failed.RemoveAll(*this);
    retired.push_back(std::move(socket));
    try {
        // A handler's exception stops here, so the callers still close the socket or set the
        // reconnection time.
        OnClose.Raise();
    } catch (const std::exception& error) {
        log.WithField("exception", std::string(error.what())).Error("exception during OnClose event call");
    }
}

void VexoWebSocket::Close() {
    if (!socket) return;
    // `GiveUp` moves the owner, not the object, so this pointer still reaches the socket in
    // `retired`.
    WebSocketClient* closing = socket.get();
    GiveUp();
    if (closing->State() == WebSocketState::Open)
        closing->Close();
    else
        closing->Abort();
}

// `notBeforeMs` and `quickLosses` are kept, so a `Connect` soon after a loss still waits.
void VexoWebSocket::Dispose() {
    Close();
    session = nullptr;
    reconnectAtMs = 0;
}

void VexoWebSocket::OnOpened() { openedAtMs = NowMs(); }

void VexoWebSocket::NoteLoss() {
    const std::int64_t now = NowMs();
    // Only a connection that stayed open for `SteadyAfter` resets the count. A server that accepts
    // and drops at once keeps the waits growing.
    if (openedAtMs && now - openedAtMs >= SteadyAfter.count()) quickLosses = 0;
    openedAtMs = 0;
    // The first loss is retried at the next frame step; each one after waits twice as long.
    std::int64_t wait = 0;
    if (quickLosses > 0) {
        // With one quick loss counted the wait is `FirstBackOff`, with two twice that, with three
        // four times. The limit of 16 doublings keeps the shift in range before `LongestBackOff`
        // caps it.
        const int doublings = std::clamp(quickLosses - 1, 0, 16);
        const std::int64_t full = std::min<std::int64_t>(FirstBackOff.count() << doublings, LongestBackOff.count());
        // Takes off a random part of up to half: with `full` at 1000 the wait falls between about
        // 500 and 1000 ms, which spreads out clients dropped together.
        wait = full - random.Range64(0, full / 2 + 1);
    }
    ++quickLosses;
    notBeforeMs = now + wait;
}

void VexoWebSocket::OnBinary(const std::string& data) {
    ::events::Event ev;
    if (!ev.ParseFromString(data)) {
        // A frame that does not parse is dropped and the connection stays open. Only its size is
        // logged.
        std::int64_t leftOut = 0;
        if (MayLogServerRecord(notEventRecord, leftOut)) {
            LogEntry entry = log.WithField("size", std::int64_t(data.size()));
            if (leftOut > 0) entry.WithField("left_out", leftOut);
            entry.Error("websocket frame is not an event");
        }
        return;
    }
    OnMessage.Raise(ev);
}

void VexoWebSocket::OnText(const std::string& text) {
    std::int64_t leftOut = 0;
    if (!MayLogServerRecord(textRecord, leftOut)) return;
    LogEntry entry = log.WithField("message", text);
    if (leftOut > 0) entry.WithField("left_out", leftOut);
    entry.Warn("websocket got text message");
}

// Each kind of record has its own cooldown. Of five bad frames in quick succession the first is
// logged and four are counted; the next one after the cooldown is logged with `left_out` 4.
bool VexoWebSocket::MayLogServerRecord(ServerRecord& record, std::int64_t& leftOut) {
    const std::int64_t now = loop.GetClock().WallMillis();
    if (record.loggedAtMs >= 0 && now - record.loggedAtMs < ErrorLogCooldown) {
        ++record.leftOut;
        return false;
    }
    leftOut = record.leftOut;
    record.leftOut = 0;
    record.loggedAtMs = now;
    return true;
}

void VexoWebSocket::OnClosed(int, const std::string&) {
    // Comes before `GiveUp`, because an `OnClose` handler may call `Connect`, which reads the
    // `notBeforeMs` set here.
    NoteLoss();
    GiveUp();
    reconnectAtMs = notBeforeMs;
}

void VexoWebSocket::OnFailed(const WebSocketFailure& failure) {
    NoteLoss();
    if (IsNeedToLogError(failure.message))
        log.WithField("message", failure.message)
            .WithField("status", std::int64_t(failure.httpStatus))
            .Warn("websocket error");
    if (failure.httpStatus == 403) {
        // The facade connects again when the renewed session token arrives.
        if (session) session->RefreshSession();
        Close();
        return;
    }
    if (failure.httpStatus == 412) {
        // Only noted here; the next `Update` raises the event. No reconnection is scheduled on
        // this path.
        needUpdate = true;
        Close();
        return;
    }
    Close();
    reconnectAtMs = notBeforeMs;
}

bool VexoWebSocket::IsNeedToLogError(const std::string& message) {
    const std::int64_t now = loop.GetClock().WallMillis();
    if (message.find("TCP Stream closed unexpectedly by the remote server") != std::string::npos) return false;
    // Only the last message logged is compared, so A, B, A in a row writes all three, while A, A
    // writes one.
    if (message == lastErrorMessage && now - lastErrorTime <= ErrorLogCooldown) return false;
    lastErrorMessage = message;
    lastErrorTime = now;
    return true;
}

void VexoWebSocket::Update() {
    std::erase_if(retired,
                  [](const std::unique_ptr<WebSocketClient>& old) { return old->State() == WebSocketState::Closed; });
    if (needUpdate) {
        // Cleared before the call, so one refusal raises the event once.
        needUpdate = false;
        if (AppSinglePoint* bridge = AppSinglePoint::Instance()) bridge->InvokeNeedUpdateEvent();
        return;
    }
    // On the monotonic clock, whatever the wall clock says.
    if (reconnectAtMs && session && NowMs() >= reconnectAtMs) {
        // Zero means nothing is scheduled. Left set, it would make each later `Update` reopen the
        // socket.
        reconnectAtMs = 0;
        Open();
    }
}

}  // namespace Zestory
