/*
 * Sends HTTP requests through a shared CurlService and brings each outcome back to the loop's
 * thread. Send checks the request, asks the hooks for fixed addresses and launches a transfer,
 * whose libcurl callbacks gather an Answer that is posted to the loop at the end. The answer, the
 * time-out and Cancel all go by the call's shared State: the first to set `finished` wins, and
 * what comes later does nothing. A connection refused at the fixed addresses leads to a second
 * transfer under the same State, so one time-out covers both.
 */
#include "engine/platform/http_client.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <optional>
#include <set>

#include "base/log.h"
#include "base/loop.h"
#include "base/socket_address.h"
#include "engine/platform/curl_library.h"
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

// Sorts libcurl's codes into the few kinds callers tell apart. Codes not listed fall to Network,
// among them the write error libcurl reports when OnBody or OnHeader refuses data.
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

// Marking the call finished comes before stopping the transfer: an answer already posted to the
// loop is past the service's reach and is dropped by that flag alone.
void NetworkCall::Cancel() {
    if (!state || state->finished) return;
    state->finished = true;
    state->timeout.Cancel();
    state->curl->Cancel(state->transferId);
}

// Sizes are compared first, since strncasecmp over the asked length alone would let "Content"
// match "Content-Type".
std::string HeaderValue(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    return {};
}

std::string HttpResponse::Header(std::string_view name) const { return HeaderValue(headers, name); }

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

// One request on the network side. libcurl keeps raw pointers into this object (the body, the
// error buffer, the lists, and `this` as callback data), so it stays at one heap address and has
// to outlive the transfer; Launch hands its ownership to the service.
class HttpTransfer final : public CurlService::Transfer {
public:
    using Deliver = std::function<void(Answer)>;

    // `resolve`, when not empty, is a "host:port:address,..." entry (the only addresses tried)
    // or "-host:port", which forgets such an entry so that the name is looked up.
    HttpTransfer(HttpRequest r, std::string resolve, Deliver d)
        : request(std::move(r)), resolveEntry(std::move(resolve)), deliver(std::move(d)) {}
    ~HttpTransfer() override {
        if (mime) Curl().MimeFree(mime);
        if (headerList) Curl().SlistFreeAll(headerList);
        if (resolveList) Curl().SlistFreeAll(resolveList);
    }

    void SetUp() {
        CURL* easy = Easy();
        Curl().EasySetopt(easy, CURLOPT_URL, request.url.c_str());
        Curl().EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 makes libcurl require a certificate for the URL's host name, also when the address was
        // pinned; the chain check alone would accept another host's valid certificate.
        Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.tls.caFile.empty()) Curl().EasySetopt(easy, CURLOPT_CAINFO, request.tls.caFile.c_str());
        if (!request.keepAlive) Curl().EasySetopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (!resolveEntry.empty()) {
            resolveList = Curl().SlistAppend(resolveList, resolveEntry.c_str());
            Curl().EasySetopt(easy, CURLOPT_RESOLVE, resolveList);
        }
        Curl().EasySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        Curl().EasySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
        Curl().EasySetopt(easy, CURLOPT_WRITEDATA, this);
        Curl().EasySetopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
        Curl().EasySetopt(easy, CURLOPT_HEADERDATA, this);
        // libcurl would add "Expect: 100-continue" to larger bodies and wait for it.
        headerList = Curl().SlistAppend(headerList, "Expect:");
        for (const auto& [name, value] : request.headers) {
            std::string line = name;
            line.append(": ").append(value);
            headerList = Curl().SlistAppend(headerList, line.c_str());
        }
        Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, headerList);

        if (!request.fileParts.empty()) {
            mime = Curl().MimeInit(easy);
            for (const auto& file : request.fileParts) {
                curl_mimepart* part = Curl().MimeAddpart(mime);
                Curl().MimeName(part, file.name.c_str());
                Curl().MimeFilename(part, file.fileName.c_str());
                if (!file.contentType.empty()) Curl().MimeType(part, file.contentType.c_str());
                Curl().MimeData(part, file.data.data(), file.data.size());
            }
            Curl().EasySetopt(easy, CURLOPT_MIMEPOST, mime);
        } else if (request.method == "POST") {
            Curl().EasySetopt(easy, CURLOPT_POST, 1L);
            // libcurl does not copy these bytes: it reads them from `request.body`, which must not
            // change until the transfer ends. With the size given separately, NUL bytes in the
            // body are sent too.
            Curl().EasySetopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            Curl().EasySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        } else {
            Curl().EasySetopt(easy, CURLOPT_HTTPGET, 1L);
        }
    }

    // Gives the answer away, so it is to run once per transfer. A text set by OnBody or OnHeader
    // is kept, since libcurl's own would only speak of a failed write; otherwise the error buffer
    // is used, or the code's general text when that is empty.
    void Finished(int code) override {
        answer.code = CURLcode(code);
        if (answer.code != CURLE_OK && answer.errorText.empty())
            answer.errorText = errorBuffer[0] ? errorBuffer : Curl().EasyStrerror(answer.code);
        long status = 0;
        Curl().EasyGetinfo(Easy(), CURLINFO_RESPONSE_CODE, &status);
        answer.status = status;
        deliver(std::move(answer));
    }

private:
    // Returning less than was given makes libcurl fail the transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        // Checked before appending, so the stored body stays within the bound. With a bound of 10
        // and 8 bytes held, a piece of 2 is taken; a piece of 3 fails the transfer and none of it
        // is stored.
        if (transfer.answer.body.size() + size * count > transfer.request.maxBodyBytes) {
            transfer.answer.errorText = "the answer is longer than " + std::to_string(transfer.request.maxBodyBytes);
            return 0;
        }
        transfer.answer.body.append(data, size * count);
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        auto& answer = transfer.answer;
        // Counted over the whole transfer: interim answers add to it although their headers are
        // dropped below.
        transfer.headerBytes += size * count;
        if (transfer.headerBytes > HttpClient::MaxHeaderBytes) {
            answer.errorText = "the answer's headers are too long";
            return 0;
        }
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after an interim 1xx answer) starts the headers afresh.
            answer.headers.clear();
            // "HTTP/1.1 404 Not Found" has its first two spaces at 8 and 12, so the reason is "Not
            // Found"; "HTTP/2 200" has no second space and gives an empty reason.
            const auto first = line.find(' ');
            const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
            answer.reason = second == std::string_view::npos ? "" : std::string(line.substr(second + 1));
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            const std::string_view name = line.substr(0, colon);
            // A body announced past its bound is refused before any of it arrives.
            if (name.size() == 14 && strncasecmp(name.data(), "content-length", 14) == 0) {
                std::size_t length = 0;
                // A number too large for size_t counts as too long as well. A value that does not
                // start with a digit is passed over here, which leaves the bound to OnBody.
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
                if ((error == std::errc() && length > transfer.request.maxBodyBytes) ||
                    error == std::errc::result_out_of_range) {
                    answer.errorText = "the answer is longer than " + std::to_string(transfer.request.maxBodyBytes);
                    return 0;
                }
            }
            answer.headers.emplace_back(std::string(name), std::string(value));
        }
        return size * count;
    }

    HttpRequest request;
    std::string resolveEntry;
    Deliver deliver;
    Answer answer;
    curl_slist* headerList = nullptr;
    curl_slist* resolveList = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t headerBytes = 0;
};

// Returns what is wrong, or an empty string for a request that may go. Methods are compared
// exactly, so "post" is refused. A GET with file parts is refused because SetUp looks at the parts
// first and would send a form.
std::string CheckRequest(const HttpRequest& request) {
    const auto url = ParseUrl(request.url);
    if (!url || (url->scheme != "http" && url->scheme != "https")) return "not an http or https URL";
    if (request.method != "GET" && request.method != "POST") return "unsupported method";
    if (request.method == "GET" && !request.fileParts.empty()) return "a file upload must be a POST";
    for (const auto& [name, value] : request.headers)
        if (!SafeHeaderName(name) || !SafeHeaderText(value)) return "header with a line break or bad name";
    return {};
}

bool IsIpLiteral(const std::string& host) { return SocketAddress::Parse(host, 0).has_value(); }

void LogWarning(const HttpHooks* hooks, const HttpRequest& request, const std::string& text) {
    if (hooks && hooks->log) {
        hooks->log->Warning("HttpClient", text + " (" + request.method + " " + request.url + ")");
        return;
    }
    ClassLog().WithField("url", request.url).WithField("method", request.method).Warn(text);
}

// What the hooks say about the request's host: the fixed addresses to pin, and the resolve entry
// for the transfer ("" when the hooks have nothing to say about it).
struct Pinning {
    std::vector<std::string> addresses;
    std::string entry;
};

// The "host:port" pairs whose fixed addresses are in libcurl's name cache, shared by every
// transfer: a request that should look the name up must first take them out.
class PinnedNames {
public:
    void Add(const std::string& name) {
        std::lock_guard lock(mutex);
        names.insert(name);
    }
    // True when the name was pinned; it is not any more.
    bool Take(const std::string& name) {
        std::lock_guard lock(mutex);
        return names.erase(name) > 0;
    }

private:
    std::mutex mutex;
    std::set<std::string> names;
};

PinnedNames& Pinned() {
    static PinnedNames pinned;
    return pinned;
}

std::string NameOf(const UrlParts& url) { return url.host + ":" + std::to_string(url.port); }

// Also takes the name out of the set, so the result must reach a transfer. For a pinned "host:443"
// the first call gives "-host:443" and the next one "".
std::string ForgetEntry(const UrlParts& url) { return Pinned().Take(NameOf(url)) ? "-" + NameOf(url) : ""; }

// Keeps those of the hook's addresses that are IP literals and pins the name to them. If none is
// left, because the hook gave none or threw, the entry undoes an earlier pinning instead. With no
// hook, or a host written as an address, both fields stay empty.
Pinning PinningOf(const HttpHooks* hooks, const HttpRequest& request) {
    Pinning pinning;
    if (!hooks || !hooks->fixedAddresses) return pinning;
    const auto url = ParseUrl(request.url);
    if (!url || IsIpLiteral(url->host)) return pinning;
    try {
        for (std::string& address : hooks->fixedAddresses(url->host))
            if (IsIpLiteral(address)) pinning.addresses.push_back(std::move(address));
    } catch (...) {
        if (hooks->log)
            hooks->log->Exception("HttpClient", "the fixed addresses of " + url->host, std::current_exception());
        pinning.addresses.clear();
    }
    if (pinning.addresses.empty()) {
        pinning.entry = ForgetEntry(*url);
        return pinning;
    }
    // Recorded so that a later request without fixed addresses knows there is an entry to remove.
    Pinned().Add(NameOf(*url));
    pinning.entry = NameOf(*url) + ":";
    for (std::size_t i = 0; i < pinning.addresses.size(); ++i) {
        const std::string& address = pinning.addresses[i];
        if (i > 0) pinning.entry += ",";
        // IPv6 addresses contain the colon that also parts the entry's fields, hence the brackets:
        // for A (IPv4) and B (IPv6) the entry reads "host:443:A,[B]".
        pinning.entry += address.find(':') == std::string::npos ? address : "[" + address + "]";
    }
    return pinning;
}

using Finish = std::function<void(HttpResponse)>;

// Starts one transfer of the call. When its fixed addresses all refuse the connection, it tells
// the hooks once per address and starts again with the host name looked up.
void Launch(CurlService& curl, Loop& loop, const std::shared_ptr<NetworkCall::State>& state, HttpRequest request,
            const Pinning& pinning, const std::shared_ptr<const HttpHooks>& hooks, Finish finish) {
    // A copy, because the request itself moves into the transfer. It is made only when there are
    // fixed addresses, and those come from the hooks, so `hooks` is not null wherever `again` is
    // set.
    std::optional<HttpRequest> again;
    if (!pinning.addresses.empty()) again = request;
    std::string entry = pinning.entry;
    Loop* target = &loop;
    CurlService* service = &curl;
    auto transfer = std::make_unique<HttpTransfer>(
        std::move(request), std::move(entry),
        [target, service, state, again = std::move(again), pinned = pinning.addresses.size(), hooks,
         finish](Answer answer) mutable {
            target->PostFromAnyThread([target, service, state, again = std::move(again), pinned, hooks, finish,
                                       answer = std::move(answer)]() mutable {
                // The call may have been cancelled or timed out while the answer waited in the
                // loop's queue; without this test a second transfer could start for a call that is
                // over.
                if (state->finished) return;
                if (again && answer.code == CURLE_COULDNT_CONNECT) {
                    if (hooks->connectionFailed)
                        for (std::size_t i = 0; i < pinned; ++i) hooks->connectionFailed();
                    Pinning lookUp;
                    // The refused addresses are still in libcurl's name cache, and without the "-"
                    // entry the second attempt would meet them again. `lookUp` carries no
                    // addresses, so that attempt keeps no `again` and a further refusal goes to
                    // the caller.
                    if (const auto url = ParseUrl(again->url)) lookUp.entry = ForgetEntry(*url);
                    Launch(*service, *target, state, std::move(*again), lookUp, hooks, finish);
                    return;
                }
                HttpResponse response;
                response.error = ErrorOf(answer.code);
                response.errorText = std::move(answer.errorText);
                // A failure after the status line keeps the status, reason and headers but not the
                // partial body: a connection cut midway through a 200 gives status 200 with error
                // Network.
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
    // A second launch overwrites the id, so Cancel and the time-out reach the transfer now
    // running. An answer cannot overtake this write, as it is handled on the loop's thread, where
    // this runs too.
    state->transferId = curl.Start(std::move(transfer));
}

}  // namespace

HttpClient::HttpClient(CurlService& c, Loop& l) : curl(c), loop(l) {}

// To be called on the loop's thread, since State has no lock. The timer and the delivery hold
// State as well, so dropping the returned handle does not end the request.
NetworkCall HttpClient::Send(const Trackable& owner, HttpRequest request,
                             std::function<void(const HttpResponse&)> done) {
    auto state = std::make_shared<NetworkCall::State>();
    state->curl = &curl;
    state->startNanos = loop.GetClock().MonotonicNanos();
    LifeToken ownerLife(owner);
    Clock& clock = loop.GetClock();
    // Runs on the loop: delivers once, whichever of answer and time-out comes first.
    Finish finish = [state, ownerLife, done, &clock](HttpResponse response) {
        if (state->finished) return;
        // Set before `done` runs, so within the callback the handle is no longer pending and
        // cancelling it does nothing. With a dead owner the call still ends, but without `done`.
        state->finished = true;
        state->timeout.Cancel();
        // Whole milliseconds, rounded down: 1,999,999 ns gives 1. The start is that of Send, so a
        // refused first attempt is included.
        response.duration = Millis((clock.MonotonicNanos() - state->startNanos) / 1'000'000);
        if (ownerLife.Alive()) done(response);
    };
    const std::shared_ptr<const HttpHooks> hooks = curl.GetHttpHooks();

    if (const std::string problem = CheckRequest(request); !problem.empty()) {
        LogWarning(hooks.get(), request, "request refused: " + problem);
        HttpResponse refused;
        refused.error = HttpError::InvalidRequest;
        refused.errorText = problem;
        // Posted rather than called directly, so `done` does not run inside Send and the caller
        // can still cancel through the handle.
        loop.Post(Callback<>(owner, [finish, refused] { finish(refused); }));
        return NetworkCall(state);
    }

    const Millis timeout = request.timeout;
    const Pinning pinning = PinningOf(hooks.get(), request);
    Launch(curl, loop, state, std::move(request), pinning, hooks, finish);
    state->timeout = loop.After(owner, timeout, [state, finish, timeout] {
        // The id is read when the timer fires, so it names the second transfer if there was one.
        // An answer already queued by then finds the call finished.
        state->curl->Cancel(state->transferId);
        HttpResponse timedOut;
        timedOut.error = HttpError::TimedOut;
        timedOut.errorText = "no answer within " + std::to_string(timeout.count()) + " ms";
        finish(timedOut);
    });
    return NetworkCall(state);
}

}  // namespace Zestory
