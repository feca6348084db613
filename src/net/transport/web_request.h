#pragma once
// One transport-level attempt of a back-end call, whatever carries it: the event socket or HTTP.
//
// The request layer makes a transport through the network factory, sets the headers built for
// the attempt, posts it, polls `IsDone` once a frame, and then either resets it for another
// attempt or drops it. All three transports fill the same `ResultEntry`.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zestory {

class IWebSocket;

// The longest answer the client takes from the back end, over either transport: far above the
// largest real one (the whole balance, some hundred kilobytes), so that a hostile server cannot
// make the game hold an answer of any size.
inline constexpr std::size_t MaxAnswerBytes = 8 << 20;

// Request headers in the order they were added; a name appears once.
using RequestHeaders = std::vector<std::pair<std::string, std::string>>;
// The value of a header, compared by exact name; none when absent.
const std::string* FindHeader(const RequestHeaders& headers, std::string_view name);

using ResponseHeaders = std::map<std::string, std::string>;

struct ResultEntry {
    std::optional<std::string> Error;
    std::uint32_t Code = 0;  // the status; 408 for a time-out of the transport; 0 when no answer came
    std::string RawResponse;
    bool IsError = false;
    ResponseHeaders Headers;
};

class IWebRequest {
public:
    virtual ~IWebRequest() = default;

    virtual const std::optional<std::string>& Error() const = 0;
    virtual std::int64_t Code() const = 0;
    virtual const std::string& RawResponse() const = 0;
    virtual const ResponseHeaders& GetResponseHeaders() const = 0;
    virtual bool IsError() const = 0;
    virtual bool IsDone() const = 0;
    virtual std::int64_t Duration() const = 0;  // milliseconds of the last attempt
    virtual const std::string& Method() const = 0;
    virtual const std::string& Url() const = 0;
    virtual bool CanPost() const = 0;
    virtual void SetHeaders(const RequestHeaders& headers) = 0;
    virtual void Post() = 0;
    virtual void Reset() = 0;
};

// The base of every transport: `T` is the record it is made from. The network factory makes a
// transport by default construction and then calls `Initialize` with the server address.
template <class T>
class AbstractWebRequest : public IWebRequest {
public:
    virtual void Initialize(const std::string& serverAddress, const T& data) = 0;
};

// What a request over the event socket needs.
struct WRVWDataContainer {
    IWebSocket* Socket = nullptr;
    std::string Method;       // "/service/Method"
    std::string RequestData;  // the serialized request message
    float Timeout = 0;        // seconds
    std::string MethodType = "POST";
};

// What a plain HTTP request needs.
struct HttpRequestData {
    std::string Method;  // "/service/Method"
    std::string RequestData;
    float Timeout = 0;  // seconds
    std::string MethodType = "POST";
    std::vector<std::pair<std::string, std::string>> URLParams;  // in order; keys may repeat
};

// What a request through the engine's web-request API needs: the same as plain HTTP.
struct EngineRequestData : HttpRequestData {};

}  // namespace Zestory
