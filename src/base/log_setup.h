#pragma once
// Setting the log up from a configuration text, and the appenders it can name.
//
//     Log::SetProperty("PersistentDataPath", dataDir);
//     Log::SetProperty("LogFileName", Format("Log{0}", session));
//     Log::Configure(text);
//
// The configuration is XML; "${Name}" in an attribute stands for a global property:
//
//     <log level="DEBUG">
//       <logger name="Vexo" level="WARN"/>
//       <appender type="file" file="${PersistentDataPath}/${LogFileName}.txt"/>
//       <appender type="console" level="ERROR"/>
//     </log>
//
// Appender types: "file" (one line an entry, appended and flushed), "console" (standard error)
// and "crash-report" (writes nothing). Each may carry its own level. Configuring again replaces
// what an earlier configuration set; sinks added with `Log::AddSink` stay.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/log.h"

namespace Zestory {

class LogConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text form of a record in a log file: time (UTC), level, thread, logger, message, the
// other fields as name=value, and the exception.
std::string LogLine(const LogRecord& record);

// Appends one line an entry to a file, flushed at once so a crash keeps it. The folder is made.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::filesystem::path& file, LogLevel level = LogLevel::Trace);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    void Write(const LogRecord& record) override;
    const std::filesystem::path& File() const { return file; }

private:
    std::filesystem::path file;
    LogLevel level;
    std::FILE* out = nullptr;
};

class ConsoleLogSink : public LogSink {
public:
    explicit ConsoleLogSink(LogLevel level = LogLevel::Trace) : level(level) {}
    void Write(const LogRecord& record) override;

private:
    LogLevel level;
};

std::optional<LogLevel> ParseLogLevel(std::string_view name);

namespace Log {
// Global properties, usable as "${Name}" in the configuration.
void SetProperty(std::string_view name, std::string value);
std::string GetProperty(std::string_view name);
// The text with every "${Name}" replaced; an unknown name gives the empty text.
std::string ExpandProperties(std::string_view text);
// Throws LogConfigError (with the reason) on a text that cannot be read or an appender that
// cannot be made; then nothing of the new configuration applies.
void Configure(std::string_view xml);
// Closes what the configuration made, and puts the levels back to their defaults.
void Shutdown();
}  // namespace Log

}  // namespace Zestory
