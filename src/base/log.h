#pragma once
// Structured logging: named loggers, fields on an entry, sinks that may sit on any thread.
//
//     static const Logger log("Vexo.RequestsWorker");
//     log.WithField("path", path).WithField("attempt", n).Warn("request failed");
//     log.ErrorFormat("no complexity data for level {0}", levelId);
//
// An entry is a map of fields in the order they were first set, with its message under "msg".
// A held context (`GetContext`) keeps its fields: writing again sends them again, "msg" replaced.
// Logger names are hierarchical: the level set for "Vexo" covers "Vexo.RequestsWorker".
//
// Logging is the one thread-safe service: any thread may log. Entries carry the time of the
// clock given to `Log::SetClock` (the stepped clock in tests), so logs repeat with the run.
// Never log a token, password or other secret.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/format.h"

namespace Zestory {

class Clock;

enum class LogLevel { Trace, Debug, Info, Warn, Error, Fatal, Off };

std::string_view LogLevelName(LogLevel level);

using LogValue = std::variant<std::string, std::int64_t, double, bool>;

struct LogField {
    std::string name;
    LogValue value;
};

std::string LogValueText(const LogValue& value);
// Sets a field of a field map in place, or appends it.
void SetField(std::vector<LogField>& fields, std::string_view name, LogValue value);

struct LogRecord {
    std::int64_t timeMillis = 0;  // UTC wall time of the log clock
    std::string logger;
    LogLevel level = LogLevel::Info;
    std::string thread;
    std::string message;
    std::string exception;  // what() of an attached exception, else empty
    // The entry's field map in order, "msg" (the message) included.
    std::vector<LogField> fields;
    // The persistent values (user and device identities) set by `Log::SetGlobalField`.
    std::vector<LogField> globalFields;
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
    bool IsDebugEnabled() const { return Enabled(LogLevel::Debug); }
    bool IsInfoEnabled() const { return Enabled(LogLevel::Info); }
    bool IsWarnEnabled() const { return Enabled(LogLevel::Warn); }
    bool IsErrorEnabled() const { return Enabled(LogLevel::Error); }
    bool IsFatalEnabled() const { return Enabled(LogLevel::Fatal); }

    // A context to attach fields to; it may be kept and written again.
    LogEntry GetContext() const;
    LogEntry WithField(std::string_view field, LogValue value) const;

    void Trace(std::string_view message) const;
    void Debug(std::string_view message) const;
    void Debug(std::string_view message, const std::exception& error) const;
    void Info(std::string_view message) const;
    void Info(std::string_view message, const std::exception& error) const;
    void Warn(std::string_view message) const;
    void Warn(std::string_view message, const std::exception& error) const;
    void Error(std::string_view message) const;
    void Error(std::string_view message, const std::exception& error) const;
    void Fatal(std::string_view message) const;
    void Fatal(std::string_view message, const std::exception& error) const;

    // "{0}" formatting (base/format.h); a broken format logs the format itself, with why.
    template <class... A>
    void DebugFormat(std::string_view format, const A&... args) const {
        if (Enabled(LogLevel::Debug)) Debug(SafeFormat(format, args...));
    }
    template <class... A>
    void InfoFormat(std::string_view format, const A&... args) const {
        if (Enabled(LogLevel::Info)) Info(SafeFormat(format, args...));
    }
    template <class... A>
    void WarnFormat(std::string_view format, const A&... args) const {
        if (Enabled(LogLevel::Warn)) Warn(SafeFormat(format, args...));
    }
    template <class... A>
    void ErrorFormat(std::string_view format, const A&... args) const {
        Error(SafeFormat(format, args...));
    }
    template <class... A>
    void FatalFormat(std::string_view format, const A&... args) const {
        Fatal(SafeFormat(format, args...));
    }

    // Writes one entry: `fields` in order, then "msg" (in place if `fields` has one).
    void Write(LogLevel level, std::string_view message, std::vector<LogField> fields = {},
               std::string exception = {}) const;

    template <class... A>
    static std::string SafeFormat(std::string_view format, const A&... args) {
        try {
            return Format(format, args...);
        } catch (const FormatError& e) {
            return std::string(format) + " (" + e.what() + ")";
        }
    }

private:
    std::string name;
};

// A context being built: fields, then one level call writes it. Setting a field again replaces
// its value in place. Not for use by two threads at once.
class LogEntry {
public:
    LogEntry(const Logger& logger) : logger(&logger) {}
    LogEntry& WithField(std::string_view field, LogValue value) &;
    LogEntry&& WithField(std::string_view field, LogValue value) &&;
    LogEntry& GetContext() { return *this; }

    void Trace(std::string_view message) { Write(LogLevel::Trace, message); }
    void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warn(std::string_view message) { Write(LogLevel::Warn, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Error(std::string_view message, const std::exception& error) { Write(LogLevel::Error, message, error.what()); }
    void Fatal(std::string_view message) { Write(LogLevel::Fatal, message); }

    template <class... A>
    void DebugFormat(std::string_view format, const A&... args) {
        Debug(Logger::SafeFormat(format, args...));
    }
    template <class... A>
    void InfoFormat(std::string_view format, const A&... args) {
        Info(Logger::SafeFormat(format, args...));
    }
    template <class... A>
    void WarnFormat(std::string_view format, const A&... args) {
        Warn(Logger::SafeFormat(format, args...));
    }
    template <class... A>
    void ErrorFormat(std::string_view format, const A&... args) {
        Error(Logger::SafeFormat(format, args...));
    }

    const std::vector<LogField>& Fields() const { return fields; }

private:
    void Write(LogLevel level, std::string_view message, std::string exception = {});
    const Logger* logger;
    std::vector<LogField> fields;
};

// The facade's names for the same two types.
using ILog = Logger;
using ILogContext = LogEntry;

namespace Log {
void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void ClearSinks();
// Records below this level are dropped before any sink sees them.
void SetLevel(LogLevel level);
LogLevel GetLevel();
// The level of one logger and the loggers below it ("Vexo" covers "Vexo.RequestsWorker").
void SetLoggerLevel(std::string_view loggerPrefix, LogLevel level);
void ClearLoggerLevels();
// The clock that stamps records; null means the machine's wall clock.
void SetClock(const Clock* clock);
// Persistent values that every record carries in `globalFields`, such as the user id
// ("SvAuthUserID"); a later value of a name replaces the earlier one.
void SetGlobalField(std::string_view name, std::string value);
void RemoveGlobalField(std::string_view name);
// Names the calling thread in its records.
void SetThreadName(std::string name);
}  // namespace Log

}  // namespace Zestory
