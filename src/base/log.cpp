/*
 * Turns log calls into records and hands them to the registered sinks. Logger calls and finished
 * LogEntry contexts all end in Logger::Write, which filters by level, builds the record and
 * delivers it while holding one mutex. The functions in Log change the same shared state, under
 * that mutex except for the global level and the clock, which are atomic. A per-thread flag marks
 * a thread that is inside a sink, so that logging from there takes no lock.
 */
#include "base/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/clock.h"

namespace Zestory {
namespace {

// The mutex guards the three vectors. The clock is a plain pointer that is not owned, so it must
// outlive its use here or be replaced through SetClock first.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::vector<std::pair<std::string, LogLevel>> loggerLevels;
    std::vector<LogField> globalFields;
    std::atomic<LogLevel> level{LogLevel::Debug};
    std::atomic<const Clock*> clock{nullptr};
};

LogState& State() {
    // Built on first use, so a logger that writes during static initialisation still finds its
    // state ready.
    static LogState state;
    return state;
}

thread_local std::string threadName;

std::string CurrentThreadName() {
    // An empty name counts as unnamed and falls back to the thread id.
    if (!threadName.empty()) return threadName;
    std::ostringstream id;
    id << std::this_thread::get_id();
    return id.str();
}

std::int64_t NowMillis() {
    // Loaded once, so the null test and the call see the same pointer even if SetClock runs in
    // between.
    if (const Clock* clock = State().clock.load()) return clock->WallMillis();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The caller must hold the mutex, since this walks loggerLevels. The longest matching prefix wins
// over the global level: with "Vexo" at Warn and "Vexo.RequestsWorker" at Debug, the worker logs
// from Debug up.
LogLevel LevelFor(const std::string& logger) {
    auto& state = State();
    LogLevel result = state.level.load();
    std::size_t best = 0;
    for (auto& [prefix, level] : state.loggerLevels) {
        // The next character must be a dot, so "Vexo" does not cover "VexoTools". A name shorter
        // than the prefix already fails the compare, so the index after it stays in range.
        const bool covers = logger.compare(0, prefix.size(), prefix) == 0 &&
                            (logger.size() == prefix.size() || logger[prefix.size()] == '.');
        if (covers && prefix.size() >= best) {
            best = prefix.size();
            result = level;
        }
    }
    return result;
}

}  // namespace

void SetField(std::vector<LogField>& fields, std::string_view name, LogValue value) {
    for (auto& f : fields)
        if (f.name == name) {
            f.value = std::move(value);
            return;
        }
    fields.push_back({std::string(name), std::move(value)});
}

std::string LogValueText(const LogValue& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        // Each alternative has its own exact overload; without the one for bool, a flag would
        // convert to a number.
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return ToText(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

// The views refer to string literals and so end in a null character, which the fprintf calls rely
// on when they pass data() to %s.
std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return "TRACE";
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Warn: return "WARN";
        case LogLevel::Error: return "ERROR";
        case LogLevel::Fatal: return "FATAL";
        case LogLevel::Off: return "OFF";
    }
    return "?";
}

Logger::Logger(std::string loggerName) : name(std::move(loggerName)) {}

namespace {
// Set while this thread hands a record to the sinks, which run under the log's lock: a sink that
// logs in turn (a file it cannot write, say) must not wait for the lock that its own thread holds.
thread_local bool inSinks = false;
}  // namespace

bool Logger::Enabled(LogLevel level) const {
    // No lock here, because this thread already holds it; the threshold matches what Write prints
    // in that state.
    if (inSinks) return level >= LogLevel::Warn;
    std::lock_guard lock(State().mutex);
    return level >= LevelFor(name);
}

LogEntry Logger::WithField(std::string_view field, LogValue value) const {
    // The entry keeps a pointer to this logger, so the logger must outlive any context made from
    // it.
    LogEntry entry(*this);
    entry.WithField(field, std::move(value));
    return entry;
}

LogEntry Logger::GetContext() const { return LogEntry(*this); }

void Logger::Trace(std::string_view m) const { Write(LogLevel::Trace, m); }
void Logger::Debug(std::string_view m) const { Write(LogLevel::Debug, m); }
void Logger::Debug(std::string_view m, const std::exception& e) const { Write(LogLevel::Debug, m, {}, e.what()); }
void Logger::Info(std::string_view m) const { Write(LogLevel::Info, m); }
void Logger::Info(std::string_view m, const std::exception& e) const { Write(LogLevel::Info, m, {}, e.what()); }
void Logger::Warn(std::string_view m) const { Write(LogLevel::Warn, m); }
void Logger::Warn(std::string_view m, const std::exception& e) const { Write(LogLevel::Warn, m, {}, e.what()); }
void Logger::Error(std::string_view m) const { Write(LogLevel::Error, m); }
void Logger::Error(std::string_view m, const std::exception& e) const { Write(LogLevel::Error, m, {}, e.what()); }
void Logger::Fatal(std::string_view m) const { Write(LogLevel::Fatal, m); }
void Logger::Fatal(std::string_view m, const std::exception& e) const { Write(LogLevel::Fatal, m, {}, e.what()); }

void Logger::Write(LogLevel level, std::string_view message, std::vector<LogField> fields,
                   std::string exception) const {
    // This test must come before the lock: std::mutex is not recursive, and a second lock by the
    // same thread could hang.
    if (inSinks) {
        // A record raised by a sink while it writes another goes to the standard error stream only.
        if (level >= LogLevel::Warn)
            std::fprintf(stderr, "%s [%s] %s\n", LogLevelName(level).data(), name.c_str(),
                         std::string(message).c_str());
        return;
    }
    auto& state = State();
    // Held until the sinks are done, so records arrive one at a time and in the same order at each
    // sink. A slow sink therefore holds up other threads that log.
    std::lock_guard lock(state.mutex);
    if (level < LevelFor(name)) return;
    LogRecord record;
    record.timeMillis = NowMillis();
    record.logger = name;
    record.level = level;
    record.thread = CurrentThreadName();
    record.message = std::string(message);
    record.exception = std::move(exception);
    record.fields = std::move(fields);
    // Done after the fields are moved in, so a context that already has "msg" keeps its position
    // and only the text changes.
    SetField(record.fields, "msg", record.message);
    record.globalFields = state.globalFields;
    // With no sink registered, warnings and above still reach standard error; lower levels are
    // dropped.
    if (state.sinks.empty()) {
        if (level >= LogLevel::Warn)
            std::fprintf(stderr, "%s [%s] %s\n", LogLevelName(level).data(), name.c_str(), record.message.c_str());
        return;
    }
    inSinks = true;
    // Clears the flag even when a sink throws. Otherwise this thread would stay in the standard
    // error branch for good. Such an exception reaches the caller of the log method, and the
    // remaining sinks miss the record.
    struct Leave {
        ~Leave() { inSinks = false; }
    } leave;
    for (auto& sink : state.sinks) sink->Write(record);
}

LogEntry& LogEntry::WithField(std::string_view field, LogValue value) & {
    SetField(fields, field, std::move(value));
    return *this;
}

// For chains on a temporary: it hands back the same entry, not a new one, so the result is valid
// only as long as that temporary.
LogEntry&& LogEntry::WithField(std::string_view field, LogValue value) && {
    SetField(fields, field, std::move(value));
    return std::move(*this);
}

void LogEntry::Write(LogLevel level, std::string_view message, std::string exception) {
    // The context keeps "msg" too, so a context written again keeps its place for it.
    SetField(fields, "msg", std::string(message));
    // The fields are copied, not moved, so the context still has them for its next write.
    logger->Write(level, message, fields, std::move(exception));
}

namespace Log {

// A sink added twice gets each record twice. Sinks must not call this or the other locking
// functions from their Write, since only logging itself checks inSinks.
void AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    // Removes each registration of this pointer; a sink that was not added changes nothing.
    std::erase(State().sinks, sink);
}

void ClearSinks() {
    std::lock_guard lock(State().mutex);
    State().sinks.clear();
}

// Acts as the default for loggers without a matching prefix. With this at Warn and "Vexo" at
// Debug, debug records of "Vexo" still pass.
void SetLevel(LogLevel level) { State().level = level; }
LogLevel GetLevel() { return State().level; }

void SetLoggerLevel(std::string_view prefix, LogLevel level) {
    std::lock_guard lock(State().mutex);
    for (auto& [p, l] : State().loggerLevels)
        if (p == prefix) {
            l = level;
            return;
        }
    // Position does not matter, as LevelFor picks by prefix length.
    State().loggerLevels.emplace_back(std::string(prefix), level);
}

void ClearLoggerLevels() {
    std::lock_guard lock(State().mutex);
    State().loggerLevels.clear();
}

void SetClock(const Clock* clock) { State().clock = clock; }

void SetGlobalField(std::string_view name, std::string value) {
    std::lock_guard lock(State().mutex);
    // Affects later records only, because Write copies the global fields into each one.
    for (auto& f : State().globalFields)
        if (f.name == name) {
            f.value = std::move(value);
            return;
        }
    State().globalFields.push_back({std::string(name), std::move(value)});
}

void RemoveGlobalField(std::string_view name) {
    std::lock_guard lock(State().mutex);
    std::erase_if(State().globalFields, [&](const LogField& f) { return f.name == name; });
}

// Needs no lock, as each thread has its own copy of the name.
void SetThreadName(std::string name) { threadName = std::move(name); }

}  // namespace Log
}  // namespace Zestory
