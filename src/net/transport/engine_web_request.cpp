/*
 * Gives the engine transport its request and reads its answer, using the fields the base class
 * filled at `Initialize`; `duration` is stored before `ReadAnswer` runs, because the error text
 * prints it.
 */
#include "net/transport/engine_web_request.h"

#include <stdexcept>

#include "base/format.h"

namespace Zestory {

namespace {

const char* TrueFalse(bool flag) { return flag ? "True" : "False"; }

}  // namespace

HttpRequest EngineWebRequest::CreateRequest() const {
    if (methodType != "GET" && methodType != "POST") throw std::invalid_argument("unsupported method");
    HttpRequest request;
    request.method = methodType;
    request.url = url;
    // Request data given with a GET is dropped here, while `HttpClientRequest` would send it.
    if (methodType == "POST" && !requestData.empty()) request.body = requestData;
    // The cast drops the fraction before the multiplication: 2.7 seconds become 2000 ms.
    request.timeout = Millis(std::int64_t(timeout) * 1000);
    request.maxBodyBytes = MaxAnswerBytes;
    return request;
}

void EngineWebRequest::LogSendFailure(const std::exception& failure) const {
    log.WithField("url", url).Error(Format("EngineWebRequest exception: {0} Exception: {1}", url, failure.what()));
}

ResultEntry EngineWebRequest::ReadAnswer(const HttpResponse& response) const {
    const bool networkError = !response.Completed();
    const bool httpError = response.status >= 400;
    ResultEntry entry;
    entry.IsError = true;
    entry.Code = std::uint32_t(response.status);
    if (!networkError && !httpError && response.status == 200) {
        entry.IsError = false;
        entry.RawResponse = response.body;
    } else {
        // The time-out is tested first, so it reads 408 whatever status had arrived: a 200 whose
        // body then stalls gives 408, not 0. A transfer that breaks off after a 500 matches
        // neither test and keeps 500.
        if (response.error == HttpError::TimedOut)
            entry.Code = 408;
        else if (networkError && response.status == 200)
            entry.Code = 0;
        entry.Error = Format(
            "EngineWebRequest error Url: {0} responseCode: {1} isHttpError: {2} isNetworkError: {3} error: {4} "
            "duration: {5}ms",
            url, response.status, TrueFalse(httpError), TrueFalse(networkError), response.errorText, duration);
    }
    for (const auto& [name, value] : response.headers) entry.Headers[name] = value;
    return entry;
}

}  // namespace Zestory
