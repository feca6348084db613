#pragma once
// Structured logging: named loggers, fields on an entry, sinks that may sit on any thread.
//
//     static const Logger log("Vexo.RequestsWorker");
//     log.WithField("path", path).WithField("attempt", n).Warn("request failed");
//
// Logging is the one thread-safe service: any thread may log. Entries carry the time of the
// clock given to `Log::SetClock` (the stepped clock in tests), so logs repeat with the run.
// Never log a token, password or other secret.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Zestory {

class Clock;

enum class LogLevel { Trace, Debug, Info, Warn, Error, Fatal, Off };

std::string_view LogLevelName(LogLevel level);

using LogValue = std::variant<std::string, std::int64_t, double, bool>;

struct LogField {
    std::string name;
    LogValue value;
};

struct LogRecord {
    std::int64_t timeMillis = 0;  // UTC wall time of the log clock
    std::string logger;
    LogLevel level = LogLevel::Info;
    std::string thread;
    std::string message;
    std::string exception;  // what() of an attached exception, else empty
    std::vector<LogField> fields;
};

// Receives every record at or above its level. Called under the log's lock: keep it short.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

class LogEntry;

class Logger {
public:
    explicit Logger(std::string name);

    const std::string& Name() const { return name; }
    bool Enabled(LogLevel level) const;

    LogEntry WithField(std::string_view field, LogValue value) const;

    void Trace(std::string_view message) const;
    void Debug(std::string_view message) const;
    void Info(std::string_view message) const;
    void Warn(std::string_view message) const;
    void Error(std::string_view message) const;
    void Error(std::string_view message, const std::exception& error) const;
    void Fatal(std::string_view message) const;
    void Write(LogLevel level, std::string_view message, std::vector<LogField> fields = {},
               std::string exception = {}) const;

private:
    std::string name;
};

// An entry being built: fields first, then one level call writes it.
class LogEntry {
public:
    LogEntry(const Logger& logger) : logger(&logger) {}
    LogEntry& WithField(std::string_view field, LogValue value) &;
    LogEntry&& WithField(std::string_view field, LogValue value) &&;

    void Trace(std::string_view message) const { Write(LogLevel::Trace, message); }
    void Debug(std::string_view message) const { Write(LogLevel::Debug, message); }
    void Info(std::string_view message) const { Write(LogLevel::Info, message); }
    void Warn(std::string_view message) const { Write(LogLevel::Warn, message); }
    void Error(std::string_view message) const { Write(LogLevel::Error, message); }
    void Error(std::string_view message, const std::exception& error) const;
    void Fatal(std::string_view message) const { Write(LogLevel::Fatal, message); }

private:
    void Write(LogLevel level, std::string_view message) const;
    const Logger* logger;
    std::vector<LogField> fields;
};

namespace Log {
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void ClearSinks();
// Records below this level are dropped before any sink sees them.
void SetLevel(LogLevel level);
LogLevel GetLevel();
// The level of one logger and the loggers below it ("Vexo" covers "Vexo.RequestsWorker").
void SetLoggerLevel(std::string_view loggerPrefix, LogLevel level);
// The clock that stamps records; null means the machine's wall clock.
void SetClock(const Clock* clock);
// Fields that every record carries, such as the user id ("svAuthUserID").
void SetGlobalField(std::string_view name, std::string value);
void RemoveGlobalField(std::string_view name);
// Names the calling thread in its records.
void SetThreadName(std::string name);
}  // namespace Log

}  // namespace Zestory
