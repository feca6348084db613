#include "net/transport/http_client_request.h"

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "base/format.h"
#include "base/loop.h"

namespace Zestory {

HttpClientRequest::HttpClientRequest(CurlService& curl, Loop& l) : http(curl, l), loop(l) {}

HttpClientRequest::~HttpClientRequest() { call.Cancel(); }

void HttpClientRequest::Initialize(const std::string& serverAddress, const HttpRequestData& data) {
    url = serverAddress + data.Method;
    bool first = true;
    for (const auto& [key, value] : data.URLParams) {
        url += first ? "?" : "&";
        url += key + "=" + value;
        first = false;
    }
    methodType = data.MethodType;
    method = data.Method;
    requestData = data.RequestData;
    timeout = data.Timeout;
    done = false;
    if (methodType != "GET" && methodType != "POST") throw std::invalid_argument("unsupported method");
}

void HttpClientRequest::Post() {
    result = ResultEntry{};
    call.Cancel();
    HttpRequest request;
    request.method = methodType;
    request.url = url;
    request.headers = headers;
    if (!requestData.empty()) request.body = requestData;
    request.timeout = std::chrono::duration_cast<Millis>(std::chrono::duration<double>(timeout));
    request.keepAlive = false;
    try {
        call = http.Send(*this, std::move(request), [this](const HttpResponse& response) { OnAnswer(response); });
    } catch (const std::exception& failure) {
        log.Error(Format("HttpClientRequest exception: {0} Exception: {1}", url, failure.what()));
        throw;
    }
}

void HttpClientRequest::OnAnswer(const HttpResponse& response) {
    ResultEntry entry;
    entry.IsError = true;
    entry.Code = std::uint32_t(response.status);
    duration = response.duration.count();
    if (response.Completed() && response.status == 200) {
        entry.IsError = false;
        entry.RawResponse = response.body;
    } else {
        if (response.error == HttpError::TimedOut)
            entry.Code = 408;
        else if (!response.Completed())
            entry.Code = 0;
        entry.Error = "HttpClientRequest error Url: " + url + " response.Message " + response.reason +
                      " response.IsSuccess " + (response.Completed() ? "True" : "False") + " response.StatusCode " +
                      std::to_string(response.status) + " " + Format("duration: {0}ms ", duration) +
                      Format("_request.State {0} ", HttpErrorName(response.error)) +
                      Format("_request.Exception {0}", response.errorText);
    }
    // Names are kept in lower case: HTTP compares them without case, and readers look for "x-server-time".
    for (const auto& [name, value] : response.headers) {
        if (value.empty()) continue;
        std::string key = name;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        entry.Headers[key] = value;
    }
    result = std::move(entry);
    done = true;
}

void HttpClientRequest::Reset() {
    done = false;
    call.Cancel();
}

}  // namespace Zestory
