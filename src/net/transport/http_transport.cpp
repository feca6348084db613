/*
 * Runs one request at a time for both plain-HTTP transports. `Initialize` comes first, then
 * `SetHeaders`, then `Post`; `OnAnswer` stores the result and sets `done`. `Post` does not clear
 * `done`, so a repeat goes through `Reset` first.
 */
#include "net/transport/http_transport.h"

#include <strings.h>

#include <algorithm>

namespace Zestory {

template <class T>
HttpTransport<T>::HttpTransport(CurlService& curl, Loop& loop) : http(curl, loop) {}

template <class T>
HttpTransport<T>::~HttpTransport() {
    // The answer callback holds `this`, so it must not run once the object is gone.
    call.Cancel();
}

template <class T>
void HttpTransport<T>::Initialize(const std::string& serverAddress, const T& data) {
    url = serverAddress + data.Method;
    bool first = true;
    for (const auto& [key, value] : data.URLParams) {
        url += first ? "?" : "&";
        url.append(key).append("=").append(value);
        first = false;
    }
    methodType = data.MethodType;
    method = data.Method;
    requestData = data.RequestData;
    timeout = data.Timeout;
    done = false;
    // Comes last because `CreateRequest` reads the fields set above. The new request has no
    // headers until `SetHeaders` or `Reset` applies them.
    request = CreateRequest();
}

template <class T>
void HttpTransport<T>::SetHeaders(const RequestHeaders& h) {
    headers = h;
    ApplyHeaders();
}

// A name the request already carries takes the new value; HTTP compares names without case.
template <class T>
void HttpTransport<T>::ApplyHeaders() {
    for (const auto& [name, value] : headers) {
        auto same = std::find_if(request.headers.begin(), request.headers.end(), [&name = name](const auto& header) {
            return strcasecmp(header.first.c_str(), name.c_str()) == 0;
        });
        if (same != request.headers.end())
            same->second = value;
        else
            request.headers.emplace_back(name, value);
    }
}

template <class T>
void HttpTransport<T>::Post() {
    // Emptied before the send, so one that throws leaves no earlier answer to be read as its own.
    result = ResultEntry{};
    call.Cancel();
    try {
        call = http.Send(*this, request, [this](const HttpResponse& response) { OnAnswer(response); });
    } catch (const std::exception& failure) {
        LogSendFailure(failure);
        throw;
    }
}

template <class T>
void HttpTransport<T>::OnAnswer(const HttpResponse& response) {
    duration = response.duration.count();
    result = ReadAnswer(response);
    // Set last: whoever sees `done` finds the result and duration in place.
    done = true;
}

template <class T>
void HttpTransport<T>::Reset() {
    done = false;
    call.Cancel();
    request = CreateRequest();
    ApplyHeaders();
}

// The member bodies are visible only here, so another data type needs its own line here to link.
template class HttpTransport<HttpRequestData>;
template class HttpTransport<EngineRequestData>;

}  // namespace Zestory
