#pragma once
// Ships every log entry to the back end's log collector, in batches of JSON lines uploaded as a
// multipart file, at most one upload at a time.
//
// `VexoLogAppender` flattens each entry (any thread) into a field map and queues it in the
// `Shipper`; a batch of 100 leaves at once, a smaller one at the next 5 s tick. `BulkSender`
// posts a batch and repeats a failed upload, so entries are neither lost nor reordered while the
// collector is away: first after 5 s, then each repeat of the same batch up to twice as late as
// the one before, to at most 40 s, less a random part of up to half (so a collector that is down
// is asked a few times a minute, and the games it cut off do not all come back at one moment).
// The queue is bounded (2,001 entries) and drops new ones beyond.
// An entry stays queued until its batch was delivered and the next batch is taken, and an
// orderly exit saves the whole queue to "TempLogQueue.dat", which the next start ships again.
//
// Locks: the log's own lock (held around Append), then the queue lock, then the sender's lock;
// nothing logs, and no request starts, while the queue or sender lock is held.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/log_manager.h"
#include "base/random.h"
#include "engine/platform/network_call.h"

namespace Zestory {
class HttpClient;
class Loop;
struct HttpResponse;
}  // namespace Zestory

namespace Zestory::Logging {

// One flattened entry: its fields in order, a later setting of a key replacing it in place.
struct VexoLoggingEvent {
    std::vector<LogField> LogData;
};

struct BulkSenderOptions {
    std::string ListenerUrl;  // nothing is uploaded while empty
    std::string UserAgent;    // sent as "Custom-User-Agent"
    bool Debug = false;
    std::string Lang;  // sent as "Accept-Language"
    // Sent as "Authorization" when it gives a token: the collector takes signed-in clients' batches.
    std::function<std::string()> SessionToken;
};

struct ShipperOptions {
    std::int32_t BufferSize = 100;
    std::int32_t MaxQueueSize = 2000;
    std::int64_t BufferTimeLimitMs = 5'000;
    bool Debug = false;
    std::shared_ptr<const BulkSenderOptions> bulkSenderOptions = std::make_shared<BulkSenderOptions>();
};

// Diagnostic lines of the shipping itself, never through the log (which would feed itself).
class IInternalLogger {
public:
    virtual ~IInternalLogger() = default;
    virtual void Log(std::string_view line) = 0;
};

// Writes to standard error as "HH:mm:ss.ff - VexoLog - line".
class InternalLogger final : public IInternalLogger {
public:
    void Log(std::string_view line) override;
};

// "SvAuthUserID" -> "svAuthUserID", "ID" -> "id", "URLPath" -> "urlPath".
std::string CamelCase(std::string_view name);
// One JSON object of the map's fields in order under camel-cased names; throws on text that
// is not UTF-8.
std::string JsonLine(const VexoLoggingEvent& entry);

class IBulkSender {
public:
    virtual ~IBulkSender() = default;
    virtual void Send(std::vector<VexoLoggingEvent> batch, std::shared_ptr<const BulkSenderOptions> options) = 0;
    virtual void Update() = 0;
    virtual bool CanSend(const std::string& listenerUrl) = 0;
};

class BulkSender final : public IBulkSender, public Trackable {
public:
    static constexpr std::int64_t RetryDelayMs = 5'000;
    static constexpr std::int64_t LongestRetryDelayMs = 40'000;
    static constexpr std::int64_t UploadTimeoutMs = 5'000;

    BulkSender(HttpClient& http, Loop& loop, IInternalLogger& internal);
    void Send(std::vector<VexoLoggingEvent> batch, std::shared_ptr<const BulkSenderOptions> options) override;
    // Main thread: starts a due upload, notes how one in flight ended.
    void Update() override;
    bool CanSend(const std::string& listenerUrl) override;

private:
    void OnAnswer(const HttpResponse& response);
    // The wait before the next repeat of the batch, which counts one more.
    std::int64_t NextRetryDelayMs();

    HttpClient& http;
    Loop& loop;
    IInternalLogger& internal;
    Logger log;

    std::mutex mutex;  // guards everything below
    std::vector<VexoLoggingEvent> batch;
    std::shared_ptr<const BulkSenderOptions> options;
    bool sendPending = false;
    bool inFlight = false;
    std::optional<std::string> failure;  // how the upload in flight failed, once it answered so
    bool delivered = false;
    std::int64_t nextAttemptMs = 0;
    int retries = 0;  // failed uploads of the current batch
    Random random;
    NetworkCall call;
};

class IShipper {
public:
    virtual ~IShipper() = default;
    virtual void Ship(VexoLoggingEvent entry, const ShipperOptions& options) = 0;
    virtual void Flush(const ShipperOptions& options) = 0;
    virtual void SendLogsIfBufferTimedOut(const ShipperOptions& options) = 0;
    virtual void Init(const ShipperOptions& options) = 0;
    virtual void Update() = 0;
    virtual void ForceSendLogs(const ShipperOptions& options) = 0;
};

class Shipper final : public IShipper {
public:
    Shipper(IBulkSender& sender, IInternalLogger& internal, std::filesystem::path queueFile);

    void Ship(VexoLoggingEvent entry, const ShipperOptions& options) override;
    void Flush(const ShipperOptions& options) override;
    void SendLogsIfBufferTimedOut(const ShipperOptions& options) override;
    void Init(const ShipperOptions& options) override;
    void Update() override { sender.Update(); }
    void ForceSendLogs(const ShipperOptions& options) override;

    std::size_t QueueSize();

private:
    void SendLogs(const ShipperOptions& options);  // under the queue lock

    IBulkSender& sender;
    IInternalLogger& internal;
    std::filesystem::path queueFile;
    std::mutex mutex;
    std::vector<VexoLoggingEvent> queue;
    std::size_t lastSent = 0;
};

// The appender on the root log. Made at the log's set-up; `AddBulkSenderOptions` arrives with
// each back-end client.
class VexoLogAppender final : public ILogShippingAppender {
public:
    static constexpr const char* QueueFileName = "TempLogQueue.dat";

    // `tempFolder` holds the saved queue; `clock` gives the local time zone of the "time" field.
    VexoLogAppender(HttpClient& http, Loop& loop, const std::filesystem::path& tempFolder);

    void Write(const LogRecord& record) override;  // the log's Append, any thread
    void SetPersistentValue(std::string_view key, std::string_view value) override;
    void Step() override;  // the per-frame Update
    void Flush() override;
    void AddBulkSenderOptions(BulkSenderOptions options);

    Shipper& GetShipper() { return *shipper; }
    ShipperOptions& Options() { return options; }

    // The entry's field map, in the order the collector reads it.
    VexoLoggingEvent Flatten(const LogRecord& record);

private:
    Loop& loop;
    std::unique_ptr<IInternalLogger> internal;
    std::unique_ptr<BulkSender> sender;
    std::unique_ptr<Shipper> shipper;
    ShipperOptions options;
    std::int64_t lastTimerCheckMs = 0;
    std::mutex persistentMutex;
    std::vector<LogField> persistentValues;
    std::vector<LogField> frameworkProperties;  // "PersistentDataPath", "LogFileName"
};

}  // namespace Zestory::Logging
