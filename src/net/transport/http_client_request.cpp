/*
 * Builds the plain HTTP request of one call and reads the answer into a `ResultEntry`, for
 * `HttpTransport`, which adds the headers and stores `duration` before `ReadAnswer` prints it.
 */
#include "net/transport/http_client_request.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "base/format.h"

namespace Zestory {

HttpRequest HttpClientRequest::CreateRequest() const {
    if (methodType != "GET" && methodType != "POST") throw std::invalid_argument("unsupported method");
    HttpRequest request;
    request.method = methodType;
    request.url = url;
    // The method is not tested, so a GET with request data carries a body too.
    if (!requestData.empty()) request.body = requestData;
    // Rounded, not cut: 1.9f seconds is a little under 1.9, and must still wait 1900 ms.
    request.timeout = Millis(std::llround(double(timeout) * 1000.0));
    request.keepAlive = false;
    request.maxBodyBytes = MaxAnswerBytes;
    return request;
}

void HttpClientRequest::LogSendFailure(const std::exception& failure) const {
    log.Error(Format("HttpClientRequest exception: {0} Exception: {1}", url, failure.what()));
}

ResultEntry HttpClientRequest::ReadAnswer(const HttpResponse& response) const {
    ResultEntry entry;
    entry.IsError = true;
    entry.Code = std::uint32_t(response.status);
    if (response.Completed() && response.status == 200) {
        entry.IsError = false;
        entry.RawResponse = response.body;
    } else {
        // The time-out comes first, since the second test turns an incomplete transfer into 0. A
        // completed 503 matches neither and keeps its status.
        if (response.error == HttpError::TimedOut)
            entry.Code = 408;
        else if (!response.Completed())
            entry.Code = 0;
        // The text gives the status as received, because `Code` may differ: a 200 that broke off
        // has code 0 but still shows 200 here.
        entry.Error = "HttpClientRequest error Url: " + url + " response.Message " + response.reason +
                      " response.IsSuccess " + (response.Completed() ? "True" : "False") + " response.StatusCode " +
                      std::to_string(response.status) + " " + Format("duration: {0}ms ", duration) +
                      Format("_request.State {0} ", HttpErrorName(response.error)) +
                      Format("_request.Exception {0}", response.errorText);
    }
    // Names are kept in lower case: HTTP compares them without case, and readers look for "x-server-time".
    for (const auto& [name, value] : response.headers) {
        // An empty value makes no entry, and so cannot replace an earlier value of the same name.
        if (value.empty()) continue;
        std::string key = name;
        // `tolower` is undefined for negative values, which a plain char above 127 can be.
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        entry.Headers[key] = value;
    }
    return entry;
}

}  // namespace Zestory
