/*
 * Turns log records into flat field maps, queues them and uploads them in batches of JSON lines. A
 * record passes through Write, Flatten and Ship on the logging thread; SendLogs copies the front
 * of the queue to the sender, and Step ticks the buffer timer and drives the upload through
 * Update. A free sender is the queue's sign that the previous batch was delivered, so a batch is
 * erased at that point and not when it is handed over. Flush saves the queue as JSON, and Init,
 * run at construction, loads it back.
 */
#include "telemetry/logging/log_shipping.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/log_setup.h"
#include "base/loop.h"
#include "engine/platform/http_client.h"

namespace Zestory::Logging {

namespace {

using nlohmann::json;

// Monotonic, so a change of the wall clock neither hurries nor stalls the retry wait and the
// buffer timer.
std::int64_t NowMs(const Loop& loop) { return loop.GetClock().MonotonicNanos() / 1'000'000; }

// The variant's own alternative picks the JSON kind, so a number stays a number and a flag a flag,
// both in the upload and in the saved queue.
json ValueJson(const LogValue& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

// ISO 8601 round-trip form in local time: 2021-03-04T05:06:07.1234567+03:00.
std::string LocalTimeText(std::int64_t utcMillis, int offsetMinutes) {
    // The offset goes in before the split into date parts, because gmtime_r applies no zone of its
    // own.
    const std::int64_t localMillis = utcMillis + std::int64_t(offsetMinutes) * 60'000;
    // Rounds down before 1970 too, which keeps the fraction within 0 to 999: -1 ms gives second -1
    // and fraction 999, where plain division would give second 0 and fraction -1.
    const std::time_t seconds = std::time_t(localMillis >= 0 ? localMillis / 1000 : (localMillis - 999) / 1000);
    const std::int64_t fraction = localMillis - std::int64_t(seconds) * 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &parts);
    // The sign is printed separately, so the division works on the magnitude: -90 minutes becomes
    // -01:30.
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return fmt::format("{}.{:03}0000{}{:02}:{:02}", date, fraction, offsetMinutes < 0 ? '-' : '+', offset / 60,
                       offset % 60);
}

// The saved queue: one JSON array of entries, each a list of [name, value] pairs, so that the
// order and the kinds of the values come back as they were.
std::string EncodeQueue(const std::vector<VexoLoggingEvent>& queue, IInternalLogger& internal, bool debug) {
    json all = json::array();
    for (const auto& entry : queue) {
        json fields = json::array();
        for (const auto& field : entry.LogData) fields.push_back(json::array({field.name, ValueJson(field.value)}));
        // Entries are tried one by one, since a single bad text would otherwise make the final
        // dump throw and cost the whole queue.
        try {
            (void)fields.dump();  // refuses text that is not UTF-8, which the file could not hold
            all.push_back(std::move(fields));
        } catch (const std::exception& e) {
            if (debug) internal.Log(fmt::format("Failed to write queue {}", e.what()));
        }
    }
    return all.dump();
}

// Inverse of EncodeQueue. Malformed JSON, a missing pair element or a value of another kind
// throws, and then nothing of the file is returned.
std::vector<VexoLoggingEvent> DecodeQueue(const std::string& text) {
    std::vector<VexoLoggingEvent> queue;
    const json all = json::parse(text);
    if (!all.is_array()) throw std::runtime_error("not a list of entries");
    for (const auto& fields : all) {
        VexoLoggingEvent entry;
        for (const auto& pair : fields) {
            const std::string name = pair.at(0).get<std::string>();
            const json& v = pair.at(1);
            LogValue value;
            // The integer test precedes is_number, which holds for integers as well; the other way
            // round, whole numbers would come back as doubles.
            if (v.is_string())
                value = v.get<std::string>();
            else if (v.is_boolean())
                value = v.get<bool>();
            else if (v.is_number_integer())
                value = v.get<std::int64_t>();
            else if (v.is_number())
                value = v.get<double>();
            else
                throw std::runtime_error("a value of an unknown kind");
            entry.LogData.push_back({name, std::move(value)});
        }
        queue.push_back(std::move(entry));
    }
    return queue;
}

}  // namespace

// The hundredths are a fixed 00 because time_t counts whole seconds. The length is passed along
// since a string_view need not end in a null character.
void InternalLogger::Log(std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    std::fprintf(stderr, "%02d:%02d:%02d.00 - VexoLog - %.*s\n", parts.tm_hour, parts.tm_min, parts.tm_sec,
                 int(line.size()), line.data());
}

// Lowers the leading run of capitals, stopping before a capital that is followed by a non-capital.
// In "URLPath" the U, R and L are lowered and P stops the loop, as "a" follows it; a capital at
// the very end is lowered too. An empty name or one without a leading capital comes back as it is.
std::string CamelCase(std::string_view name) {
    std::string out(name);
    if (out.empty() || !std::isupper(static_cast<unsigned char>(out[0]))) return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!std::isupper(static_cast<unsigned char>(out[i]))) break;
        const bool last = i + 1 == out.size();
        const bool nextUpper = !last && std::isupper(static_cast<unsigned char>(out[i + 1]));
        if (i > 0 && !last && !nextUpper) break;  // this one begins the next word
        out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

std::string JsonLine(const VexoLoggingEvent& entry) {
    // Hand-joined so that the fields keep their order.
    std::string line = "{";
    bool first = true;
    for (const auto& field : entry.LogData) {
        if (!first) line += ',';
        first = false;
        line += json(CamelCase(field.name)).dump();
        line += ':';
        line += ValueJson(field.value).dump();
    }
    return line + "}";
}

// --- the sender ---

BulkSender::BulkSender(HttpClient& http, Loop& loop, IInternalLogger& internal)
    : http(http),
      loop(loop),
      internal(internal),
      log(LogManager::GetLogger<BulkSender>()),
      random(loop.Stream("Logging.BulkSender.Repeat")) {}

// With `retries` at 0 the wait is exactly 5 s. After that the full waits are 10 s, 20 s and 40 s,
// and the doubling to 80 s is cut to 40 s; the random part comes off these, so the second wait
// lies between 5 s and 10 s.
std::int64_t BulkSender::NextRetryDelayMs() {
    // The cap bounds the shift below, which would overflow after a long outage.
    const int doublings = std::min(retries++, 16);
    if (doublings == 0) return RetryDelayMs;
    const std::int64_t full = std::min(RetryDelayMs << doublings, LongestRetryDelayMs);
    return full - random.Range64(0, full / 2 + 1);
}

// False from the moment a batch is accepted until its delivery is noted in Update, the waits
// between repeats included.
bool BulkSender::CanSend(const std::string& listenerUrl) {
    std::lock_guard lock(mutex);
    return !inFlight && !sendPending && !listenerUrl.empty();
}

// A batch offered while another is under way is dropped without a word, so callers ask CanSend
// first. Nothing is uploaded here: a zero attempt time makes the batch due at the next Update.
void BulkSender::Send(std::vector<VexoLoggingEvent> entries, std::shared_ptr<const BulkSenderOptions> sendOptions) {
    std::lock_guard lock(mutex);
    if (inFlight || sendPending || !sendOptions || sendOptions->ListenerUrl.empty()) return;
    sendPending = true;
    nextAttemptMs = 0;
    retries = 0;
    batch = std::move(entries);
    options = std::move(sendOptions);
}

// Just records the outcome; Update acts on it. Any completed answer below 400 counts as delivered.
void BulkSender::OnAnswer(const HttpResponse& response) {
    std::lock_guard lock(mutex);
    if (!response.Completed() || response.status >= 400)
        failure = fmt::format("{} {} {}", response.Completed() ? response.reason : response.errorText,
                              options ? options->ListenerUrl : std::string(), response.status);
    else
        delivered = true;
}

void BulkSender::Update() {
    std::vector<std::pair<std::string, std::string>> badEntries;  // logged once the lock is free
    HttpRequest request;
    bool start = false;
    {
        std::lock_guard lock(mutex);
        if (inFlight) {
            // The batch is kept and goes back to pending under the same lock, so CanSend cannot
            // see a free sender between two attempts.
            if (failure) {
                if (options && options->Debug) internal.Log("VexoLog ERROR " + *failure);
                failure.reset();
                inFlight = false;
                sendPending = true;
                nextAttemptMs = NowMs(loop) + NextRetryDelayMs();
            } else if (delivered) {
                if (options && options->Debug) internal.Log("Sent bulk log messages to server successfully.");
                delivered = false;
                inFlight = false;
            }
            return;
        }
        // A pending batch implies options that are not null, as Send refuses to take one without
        // them.
        if (!sendPending || NowMs(loop) < nextAttemptMs) return;
        sendPending = false;
        std::string body;
        for (const auto& entry : batch) {
            try {
                std::string line = JsonLine(entry);
                if (!body.empty()) body += '\n';
                body += line;
            } catch (const std::exception& e) {
                // Only this entry is lost; the rest of its batch still ships.
                std::string logger;
                for (const auto& field : entry.LogData)
                    if (field.name == "logger") logger = LogValueText(field.value);
                badEntries.emplace_back(std::move(logger), e.what());
            }
        }
        request.method = "POST";
        request.url = options->ListenerUrl;
        request.headers = {{"Custom-User-Agent", options->UserAgent}, {"Accept-Language", options->Lang}};
        // Asked again at every attempt, so a repeat carries the current token. The callback runs
        // under the sender's lock and must not log: the log leads back through Ship to CanSend,
        // which takes this mutex.
        if (std::string token = options->SessionToken ? options->SessionToken() : std::string(); !token.empty())
            request.headers.emplace_back("Authorization", std::move(token));
        request.fileParts.push_back({"file", "file", "text/plain; charset=utf-8", std::move(body)});
        request.timeout = Millis(UploadTimeoutMs);
        // Set before the lock is released, so no other batch is accepted while the request is
        // being started.
        inFlight = true;
        start = true;
    }
    for (const auto& [logger, error] : badEntries)
        log.WithField("logger", logger).WithField("ex", error).Error("serializing exception");
    if (start)
        call = http.Send(*this, std::move(request), [this](const HttpResponse& response) { OnAnswer(response); });
}

// --- the queue ---

Shipper::Shipper(IBulkSender& sender, IInternalLogger& internal, std::filesystem::path queueFile)
    : sender(sender), internal(internal), queueFile(std::move(queueFile)) {}

std::size_t Shipper::QueueSize() {
    std::lock_guard lock(mutex);
    return queue.size();
}

// The size is tested before the push, so with a limit of 2000 an entry that finds 2000 queued is
// still taken and one that finds 2001 is dropped. Entries of a batch under way count towards both
// limits.
void Shipper::Ship(VexoLoggingEvent entry, const ShipperOptions& options) {
    std::lock_guard lock(mutex);
    if (queue.size() > std::size_t(options.MaxQueueSize)) {
        if (options.Debug) internal.Log(fmt::format("Queue is overflowed, skip log. Queue size - [{}]", queue.size()));
        return;
    }
    queue.push_back(std::move(entry));
    if (options.Debug) internal.Log(fmt::format("Added log message. Queue size - [{}]", queue.size()));
    // Holds for every further entry while the sender is busy; SendLogs then returns without
    // touching the queue.
    if (queue.size() >= std::size_t(options.BufferSize)) {
        if (options.Debug) internal.Log("Buffer is full. Sending logs.");
        SendLogs(options);
    }
}

void Shipper::SendLogsIfBufferTimedOut(const ShipperOptions& options) {
    std::lock_guard lock(mutex);
    if (queue.empty()) return;
    if (options.Debug) internal.Log("Buffer is timed out. Sending logs.");
    SendLogs(options);
}

void Shipper::ForceSendLogs(const ShipperOptions& options) {
    std::lock_guard lock(mutex);
    if (queue.empty()) return;
    if (options.Debug) internal.Log("Sending logs. Force send");
    SendLogs(options);
}

// With an empty listener address or a busy sender the queue stays as it is and simply grows. The
// options are loaded atomically because AddBulkSenderOptions may replace them meanwhile.
void Shipper::SendLogs(const ShipperOptions& options) {
    const auto bulk = std::atomic_load(&options.bulkSenderOptions);
    if (!bulk || !sender.CanSend(bulk->ListenerUrl)) return;
    // The sender is free, so the previous batch has arrived and can go. With 130 queued, the first
    // call sends 100; the next erases those 100 and sends 30; a third, with nothing new, erases
    // the 30 and sends nothing.
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(std::min(lastSent, queue.size())));
    const std::size_t count = std::min(std::size_t(options.BufferSize), queue.size());
    lastSent = count;
    if (options.Debug) internal.Log(fmt::format("Sending [{}] logs ([{}] in queue)...", count, queue.size()));
    if (count == 0) return;
    sender.Send(std::vector<VexoLoggingEvent>(queue.begin(), queue.begin() + std::ptrdiff_t(count)), bulk);
}

// The saved text includes a batch that was sent but not yet erased. The queue in memory is left
// unchanged.
void Shipper::Flush(const ShipperOptions& options) {
    if (options.Debug) internal.Log("Flushing remaining logz.");
    std::string text;
    {
        // Held for the encoding alone, so that threads that log do not wait for the disk.
        std::lock_guard lock(mutex);
        text = EncodeQueue(queue, internal, options.Debug);
    }
    try {
        // Made again if it went missing during the run.
        ReplaceFile(queueFile, std::as_bytes(std::span(text)));
    } catch (const std::exception& e) {
        if (options.Debug) internal.Log(fmt::format("Failed to write queue {}", e.what()));
    }
}

// A failure leaves the queue empty or as it was and does not reach the caller, so a damaged file
// cannot stop the start.
void Shipper::Init(const ShipperOptions& options) {
    std::optional<std::string> text;
    try {
        text = ReadFile(queueFile);
        if (!text) ReplaceFile(queueFile, {});
    } catch (const std::exception& e) {
        if (options.Debug) internal.Log(fmt::format("Failed to read queue {}", e.what()));
        return;
    }
    if (!text || text->empty()) return;
    try {
        // Decoded in full before the queue is touched, so a file that breaks off halfway adds
        // nothing.
        auto saved = DecodeQueue(*text);
        std::lock_guard lock(mutex);
        for (auto& entry : saved) queue.push_back(std::move(entry));
    } catch (const std::exception& e) {
        if (options.Debug) internal.Log(fmt::format("Failed to read queue {}", e.what()));
    }
}

// --- the appender ---

VexoLogAppender::VexoLogAppender(HttpClient& http, Loop& loop, const std::filesystem::path& tempFolder)
    : loop(loop), internal(std::make_unique<InternalLogger>()) {
    // The order below matters: the sender keeps a reference to the internal logger and the shipper
    // one to both, and Init needs the finished shipper.
    lastTimerCheckMs = NowMs(loop);
    sender = std::make_unique<BulkSender>(http, loop, *internal);
    shipper = std::make_unique<Shipper>(*sender, *internal, tempFolder / QueueFileName);
    for (const char* name : {"PersistentDataPath", "LogFileName"}) {
        std::string value = Log::GetProperty(name);
        if (!value.empty()) frameworkProperties.push_back({name, std::move(value)});
    }
    shipper->Init(options);
}

// The order of the SetField calls decides both position and precedence: a record field named
// "level" replaces the built-in level in its place, a persistent value overrides a record field,
// and properties override both.
VexoLoggingEvent VexoLogAppender::Flatten(const LogRecord& record) {
    VexoLoggingEvent entry;
    auto& map = entry.LogData;
    SetField(map, "time", LocalTimeText(record.timeMillis, loop.GetClock().LocalOffsetMinutes()));
    SetField(map, "logger", record.logger);
    SetField(map, "level", std::string(LogLevelName(record.level)));
    SetField(map, "thread", record.thread);
    // Two fields a=1 and b=2 read "{a=1, b=2}"; a record without fields gives "{}".
    std::string message = "{";
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (i) message += ", ";
        message += record.fields[i].name + "=" + LogValueText(record.fields[i].value);
    }
    SetField(map, "message", message + "}");
    for (const auto& field : record.fields) SetField(map, field.name, field.value);
    if (!record.exception.empty()) SetField(map, "exception", record.exception);
    {
        std::lock_guard lock(persistentMutex);
        for (const auto& value : persistentValues) SetField(map, value.name, value.value);
    }
    // Empty texts are left out, and colons and dots are dropped from the name: "app.user:id"
    // becomes "appuserid".
    auto property = [&](const LogField& field) {
        if (std::holds_alternative<std::string>(field.value) && std::get<std::string>(field.value).empty()) return;
        std::string name;
        for (char c : field.name)
            if (c != ':' && c != '.') name += c;
        SetField(map, name, field.value);
    };
    for (const auto& field : frameworkProperties) property(field);
    for (const auto& field : record.globalFields) property(field);
    return entry;
}

// Exceptions end here, so a failed entry does not disturb the code that logged it.
void VexoLogAppender::Write(const LogRecord& record) {
    try {
        shipper->Ship(Flatten(record), options);
    } catch (const std::exception& e) {
        if (options.Debug) internal->Log(std::string("Couldn't handle log message: ") + e.what());
    }
}

void VexoLogAppender::SetPersistentValue(std::string_view key, std::string_view value) {
    std::lock_guard lock(persistentMutex);
    SetField(persistentValues, key, std::string(value));
}

// Publishes a new immutable object. A batch already handed over keeps the options it was sent
// with.
void VexoLogAppender::AddBulkSenderOptions(BulkSenderOptions bulk) {
    std::atomic_store(&options.bulkSenderOptions, std::make_shared<const BulkSenderOptions>(std::move(bulk)));
}

// The timer restarts from the present time whether or not anything was sent, so a long pause
// causes one tick and not a series. Update comes last, which lets a batch handed over by the tick
// start its upload in the same call.
void VexoLogAppender::Step() {
    const std::int64_t now = NowMs(loop);
    if (now - lastTimerCheckMs > options.BufferTimeLimitMs) {
        shipper->SendLogsIfBufferTimedOut(options);
        lastTimerCheckMs = now;
    }
    shipper->Update();
}

void VexoLogAppender::Flush() { shipper->Flush(options); }

}  // namespace Zestory::Logging
