#include "engine/platform/http_client.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>

#include "base/log.h"
#include "base/loop.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/url.h"

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("HttpClient");
    return log;
}

// Carriage returns, line feeds and NULs in a header would let a value add headers of its own.
bool SafeHeaderText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool SafeHeaderName(std::string_view name) {
    return !name.empty() && SafeHeaderText(name) &&
           std::none_of(name.begin(), name.end(), [](char c) { return c == ':' || c == ' ' || c == '\t'; });
}

HttpError ErrorOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpError::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return HttpError::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return HttpError::TimedOut;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpError::Tls;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return HttpError::InvalidRequest;
        default: return HttpError::Network;
    }
}

// What the network side fills; moved to the loop when the transfer ends.
struct Answer {
    long status = 0;
    std::string reason;
    HeaderList headers;
    std::string body;
    CURLcode code = CURLE_OK;
    std::string errorText;
};

}  // namespace

void NetworkCall::Cancel() {
    if (!state || state->finished) return;
    state->finished = true;
    state->timeout.Cancel();
    state->curl->Cancel(state->transferId);
}

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    return {};
}

std::string_view HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None: return "None";
        case HttpError::InvalidRequest: return "InvalidRequest";
        case HttpError::CannotConnect: return "CannotConnect";
        case HttpError::Tls: return "Tls";
        case HttpError::TimedOut: return "TimedOut";
        case HttpError::Network: return "Network";
    }
    return "Unknown";
}

namespace {

class HttpTransfer final : public CurlService::Transfer {
public:
    using Deliver = std::function<void(Answer)>;

    HttpTransfer(HttpRequest r, Deliver d) : request(std::move(r)), deliver(std::move(d)) {}
    ~HttpTransfer() override {
        if (mime) curl_mime_free(mime);
        if (headerList) curl_slist_free_all(headerList);
    }

    void SetUp() {
        CURL* easy = Easy();
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.tls.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.tls.caFile.c_str());
        if (!request.keepAlive) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // libcurl would add "Expect: 100-continue" to larger bodies and wait for it.
        headerList = curl_slist_append(headerList, "Expect:");
        for (const auto& [name, value] : request.headers)
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

        if (!request.fileParts.empty()) {
            mime = curl_mime_init(easy);
            for (const auto& file : request.fileParts) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, file.name.c_str());
                curl_mime_filename(part, file.fileName.c_str());
                if (!file.contentType.empty()) curl_mime_type(part, file.contentType.c_str());
                curl_mime_data(part, file.data.data(), file.data.size());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        } else if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
    }

    void Finished(int code) override {
        answer.code = CURLcode(code);
        if (answer.code != CURLE_OK) answer.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(answer.code);
        long status = 0;
        curl_easy_getinfo(Easy(), CURLINFO_RESPONSE_CODE, &status);
        answer.status = status;
        deliver(std::move(answer));
    }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        static_cast<HttpTransfer*>(self)->answer.body.append(data, size * count);
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& answer = static_cast<HttpTransfer*>(self)->answer;
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after an interim 1xx answer) starts the headers afresh.
            answer.headers.clear();
            const auto first = line.find(' ');
            const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
            answer.reason = second == std::string_view::npos ? "" : std::string(line.substr(second + 1));
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            answer.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return size * count;
    }

    HttpRequest request;
    Deliver deliver;
    Answer answer;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::string CheckRequest(const HttpRequest& request) {
    const auto url = ParseUrl(request.url);
    if (!url || (url->scheme != "http" && url->scheme != "https")) return "not an http or https URL";
    if (request.method != "GET" && request.method != "POST") return "unsupported method";
    if (request.method == "GET" && !request.fileParts.empty()) return "a file upload must be a POST";
    for (const auto& [name, value] : request.headers)
        if (!SafeHeaderName(name) || !SafeHeaderText(value)) return "header with a line break or bad name";
    return {};
}

}  // namespace

HttpClient::HttpClient(CurlService& c, Loop& l) : curl(c), loop(l) {}

NetworkCall HttpClient::Send(const Trackable& owner, HttpRequest request,
                             std::function<void(const HttpResponse&)> done) {
    auto state = std::make_shared<NetworkCall::State>();
    state->curl = &curl;
    state->startNanos = loop.GetClock().MonotonicNanos();
    LifeToken ownerLife(owner);
    Clock& clock = loop.GetClock();
    // Runs on the loop: delivers once, whichever of answer and time-out comes first.
    auto finish = [state, ownerLife, done, &clock](HttpResponse response) {
        if (state->finished) return;
        state->finished = true;
        state->timeout.Cancel();
        response.duration = Millis((clock.MonotonicNanos() - state->startNanos) / 1'000'000);
        if (ownerLife.Alive()) done(response);
    };

    if (const std::string problem = CheckRequest(request); !problem.empty()) {
        ClassLog()
            .WithField("url", request.url)
            .WithField("method", request.method)
            .Warn("request refused: " + problem);
        HttpResponse refused;
        refused.error = HttpError::InvalidRequest;
        refused.errorText = problem;
        loop.Post(Callback<>(owner, [finish, refused] { finish(refused); }));
        return NetworkCall(state);
    }

    const Millis timeout = request.timeout;
    Loop* target = &loop;
    auto transfer = std::make_unique<HttpTransfer>(std::move(request), [target, finish](Answer answer) {
        target->PostFromAnyThread([finish, answer = std::move(answer)]() mutable {
            HttpResponse response;
            response.error = ErrorOf(answer.code);
            response.errorText = std::move(answer.errorText);
            if (answer.code == CURLE_OK || answer.status != 0) {
                response.status = answer.status;
                response.reason = std::move(answer.reason);
                response.headers = std::move(answer.headers);
            }
            if (answer.code == CURLE_OK) response.body = std::move(answer.body);
            finish(std::move(response));
        });
    });
    transfer->SetUp();
    state->transferId = curl.Start(std::move(transfer));
    state->timeout = loop.After(owner, timeout, [state, finish, timeout] {
        state->curl->Cancel(state->transferId);
        HttpResponse timedOut;
        timedOut.error = HttpError::TimedOut;
        timedOut.errorText = "no answer within " + std::to_string(timeout.count()) + " ms";
        finish(timedOut);
    });
    return NetworkCall(state);
}

}  // namespace Zestory
