/*
 * Carries a call as one envelope on a shared socket and turns its outcome into a `ResultEntry`.
 * `Post` subscribes, arms the deadline and sends; the answer, the timer and the socket's close
 * event then each build an entry and pass it to `Finish`. `waiting` is the gate between them, and
 * `IsDone` turns true once `Finish` has stored the result. `Initialize` and `SetHeaders` come
 * before `Post`, which uses the socket unchecked and takes the request id from the headers.
 */
#include "net/transport/web_request_via_websocket.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "base/format.h"
#include "net/request.h"
#include "net/transport/vexo_websocket.h"
#include "schema/message_text.h"

namespace Zestory {

namespace {
constexpr std::string_view EventHeaders[] = {"X-Client-Time",    "X-Timeout",     "x-ab-tag",
                                             "x-config-version", "Authorization", "Accept-Language"};
}  // namespace

WebRequestViaWebSocket::WebRequestViaWebSocket(Loop& l) : loop(l) {}

WebRequestViaWebSocket::~WebRequestViaWebSocket() {
    deadline.Cancel();
    Unsubscribe();
}

void WebRequestViaWebSocket::Initialize(const std::string& serverAddress, const WRVWDataContainer& container) {
    socket = container.Socket;
    method = container.Method;
    methodType = container.MethodType;
    requestData = container.RequestData;
    timeout = container.Timeout;
    url = serverAddress + method;
}

bool WebRequestViaWebSocket::CanPost() const { return socket && socket->State() == WebSocketState::Open; }

std::int64_t WebRequestViaWebSocket::ElapsedMs() const {
    return (loop.GetClock().MonotonicNanos() - startNanos) / 1'000'000;
}

void WebRequestViaWebSocket::Unsubscribe() {
    if (!socket) return;
    socket->OnMessage.RemoveAll(*this);
    socket->OnClose.RemoveAll(*this);
}

void WebRequestViaWebSocket::Post() {
    // Posting again without `Reset` would otherwise leave the former attempt's handlers on the
    // socket beside the new ones.
    Unsubscribe();
    socket->OnMessage.Add(*this, &WebRequestViaWebSocket::OnMessage);
    socket->OnClose.Add(*this, &WebRequestViaWebSocket::OnSocketClosed);
    result = ResultEntry{};
    done = false;
    waiting = true;
    deadline.Cancel();
    // A time-out of 2.5 gives 3.5 seconds, cast to 3500 ms; the sum is taken in double so that
    // fractions of a second survive.
    const auto wait = std::chrono::duration<double>(double(timeout) + 1.0);
    deadline = loop.After(*this, std::chrono::duration_cast<Millis>(wait), [this] { OnTimeout(); });
    startNanos = loop.GetClock().MonotonicNanos();
    if (methodType != "POST") throw std::invalid_argument("unsupported method");

    ::events::Event envelope;
    std::size_t skip = 0;
    while (skip < method.size() && method[skip] == '/') ++skip;
    envelope.set_path(method.substr(skip));
    envelope.set_type(::events::ETRequest);
    envelope.set_payload(requestData);
    if (const std::string* requestId = FindHeader(headers, "X-Request-Id")) envelope.set_requestid(*requestId);
    for (std::string_view name : EventHeaders)
        if (const std::string* value = FindHeader(headers, name))
            (*envelope.mutable_headers())[std::string(name)] = *value;
    socket->Send(envelope);
}

void WebRequestViaWebSocket::OnMessage(const ::events::Event& ev) {
    // The handler hears pushes and other calls' answers too, so the type and then the request id
    // pick out the one meant for this call.
    if (!waiting || ev.type() != ::events::ETResponse) return;
    const std::string* requestId = FindHeader(headers, "X-Request-Id");
    // An attempt posted without "X-Request-Id" matches no answer and ends by the deadline or the
    // socket's loss.
    if (!requestId || *requestId != ev.requestid()) return;
    ResultEntry entry;
    entry.Code = ev.statuscode();
    entry.IsError = !ResponseCode::IsSuccessStatusCode(entry.Code);
    const std::int64_t elapsed = ElapsedMs();
    if (!entry.IsError) {
        entry.RawResponse = ev.payload();
    } else {
        entry.Error =
            Format("Websocket request error. Url: {0} duration: {1}ms _requestData '{2} bytes' result ev: {3}", url,
                   elapsed, std::int64_t(requestData.size()), MessageText(ev));
    }
    // Copied for failed answers too, so the caller can read the headers of an error.
    for (const auto& [name, value] : ev.headers()) entry.Headers[name] = value;
    Finish(std::move(entry));
}

void WebRequestViaWebSocket::OnTimeout() {
    if (!waiting) return;
    ResultEntry entry;
    entry.Code = 408;
    entry.IsError = true;
    entry.Error = Format("Request was aborted by timeout. url: {0} duration: {1}", url, ElapsedMs());
    Finish(std::move(entry));
}

void WebRequestViaWebSocket::OnSocketClosed() {
    if (!waiting) return;
    Unsubscribe();
    ResultEntry entry;
    entry.IsError = true;
    entry.Error = Format("Request was aborted by socket closing. url: {0} duration: {1}", url, ElapsedMs());
    Finish(std::move(entry));
}

// Leaves the socket handlers in place after an answer or a time-out; with `waiting` false they
// return at once, until `Post`, `Reset` or the destructor removes them.
void WebRequestViaWebSocket::Finish(ResultEntry entry) {
    // The first end of an attempt wins; later ones find `waiting` false.
    waiting = false;
    deadline.Cancel();
    duration = ElapsedMs();
    result = std::move(entry);
    done = true;
}

void WebRequestViaWebSocket::Reset() {
    done = false;
    waiting = false;
    deadline.Cancel();
    Unsubscribe();
}

}  // namespace Zestory
