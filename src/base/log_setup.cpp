/*
 * Builds the log's sinks and levels from an XML text and turns records into lines for files and
 * the console. Configure expands global properties in file names, makes every sink, and only then
 * replaces the previous configuration through Shutdown. The properties and the list of configured
 * sinks share one mutex, which is not recursive, so functions that take it must not be called
 * while it is held. Sinks added elsewhere are not in that list, and Shutdown leaves them in place.
 */
#include "base/log_setup.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/ordered_map.h"

namespace Zestory {
namespace {

struct SetupState {
    std::mutex mutex;
    OrderedMap<std::string, std::string> properties;
    std::vector<std::shared_ptr<LogSink>> configured;
};

SetupState& Setup() {
    static SetupState state;
    return state;
}

std::string TimeText(std::int64_t millis) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds(millis)};
    // Rounding down rather than toward zero keeps the clock part positive before 1970: -1 ms gives
    // 1969-12-31 23:59:59.999, and 1500 ms gives 1970-01-01 00:00:01.500.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return Format("{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}.{6:D3}", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                  clock.subseconds().count());
}

}  // namespace

std::string LogLine(const LogRecord& record) {
    std::string line = TimeText(record.timeMillis) + " " + std::string(LogLevelName(record.level)) + " [" +
                       record.thread + "] " + record.logger + " - " + record.message;
    for (auto& field : record.fields)
        if (field.name != "msg") line += " " + field.name + "=" + LogValueText(field.value);
    if (!record.exception.empty()) line += " | " + record.exception;
    return line;
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    std::string upper;
    // The cast matters because toupper is undefined for negative char values.
    for (char c : name) upper.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    // ALL is a second name for the lowest level. Matching ignores case, so "warn" and "WARN" give
    // the same level, while an empty or unknown name gives nullopt.
    if (upper == "ALL" || upper == "TRACE") return LogLevel::Trace;
    for (LogLevel level :
         {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Fatal, LogLevel::Off})
        if (upper == LogLevelName(level)) return level;
    return std::nullopt;
}

FileLogSink::FileLogSink(const std::filesystem::path& f, LogLevel l) : file(f), level(l) {
    std::error_code ignored;
    // A failure to make the folder is not reported here; it shows up as the failed open below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    out = std::fopen(file.c_str(), "a");
    // Throwing here means a constructed sink has an open file, which is why Write uses it without
    // a check.
    if (!out) throw LogConfigError("cannot open the log file " + file.string() + ": " + std::strerror(errno));
}

FileLogSink::~FileLogSink() {
    if (out) std::fclose(out);
}

void FileLogSink::Write(const LogRecord& record) {
    if (record.level < level) return;
    // The newline is joined to the line first, so a record goes out in one fwrite call.
    const std::string line = LogLine(record) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

void ConsoleLogSink::Write(const LogRecord& record) {
    if (record.level < level) return;
    std::fprintf(stderr, "%s\n", LogLine(record).c_str());
}

namespace Log {

void SetProperty(std::string_view name, std::string value) {
    std::lock_guard lock(Setup().mutex);
    Setup().properties.Set(std::string(name), std::move(value));
}

std::string GetProperty(std::string_view name) {
    std::lock_guard lock(Setup().mutex);
    const std::string* value = Setup().properties.Find(std::string(name));
    // The copy is made while the lock is still held, so no reference into the map escapes.
    return value ? *value : std::string();
}

std::string ExpandProperties(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t close = text.find('}', i);
        // With LogFileName set to "client.log", "${LogFileName}.txt" finds the brace at 13, looks
        // up the 11 characters from 2, and goes on at 14, giving "client.log.txt". Inserted values
        // are not expanded again, and a "${" with no closing brace is copied as it stands.
        if (text.substr(i, 2) == "${" && close != std::string_view::npos) {
            out += GetProperty(text.substr(i + 2, close - i - 2));
            i = close;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void Configure(std::string_view xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) throw LogConfigError(std::string("log configuration: ") + parsed.description());
    const pugi::xml_node root = doc.child("log");
    if (!root) throw LogConfigError("log configuration: no <log> element");

    auto levelOf = [](const pugi::xml_node& node, LogLevel fallback) {
        const pugi::xml_attribute attribute = node.attribute("level");
        // A missing level takes the fallback, but an unknown one is an error. Loggers fall back to
        // the root level and appenders to Trace, so an appender without a level filters nothing.
        if (!attribute) return fallback;
        if (auto level = ParseLogLevel(attribute.value())) return *level;
        throw LogConfigError(std::string("log configuration: unknown level ") + attribute.value());
    };
    // Everything is read and made first, so a failure changes nothing.
    const LogLevel rootLevel = levelOf(root, LogLevel::Debug);
    std::vector<std::pair<std::string, LogLevel>> loggers;
    for (const pugi::xml_node& logger : root.children("logger"))
        loggers.emplace_back(logger.attribute("name").value(), levelOf(logger, rootLevel));
    std::vector<std::shared_ptr<LogSink>> sinks;
    for (const pugi::xml_node& appender : root.children("appender")) {
        const std::string type = appender.attribute("type").value();
        const LogLevel level = levelOf(appender, LogLevel::Trace);
        if (type == "file") {
            const std::string file = ExpandProperties(appender.attribute("file").value());
            if (file.empty()) throw LogConfigError("log configuration: a file appender needs a file");
            sinks.push_back(std::make_shared<FileLogSink>(file, level));
        } else if (type == "console") {
            sinks.push_back(std::make_shared<ConsoleLogSink>(level));
        } else if (type != "crash-report") {
            throw LogConfigError("log configuration: unknown appender type \"" + type + "\"");
        }
    }

    // Must come before the new levels, which it would clear, and before the lock below, which it
    // takes itself.
    Shutdown();
    SetLevel(rootLevel);
    for (auto& [name, level] : loggers) SetLoggerLevel(name, level);
    std::lock_guard lock(Setup().mutex);
    for (auto& sink : sinks) {
        AddSink(sink);
        Setup().configured.push_back(sink);
    }
}

void Shutdown() {
    std::vector<std::shared_ptr<LogSink>> closing;
    {
        std::lock_guard lock(Setup().mutex);
        // Swapping the list out lets the sinks be removed without the lock, and a second call
        // finds nothing to remove.
        closing.swap(Setup().configured);
    }
    for (auto& sink : closing) RemoveSink(sink);
    ClearLoggerLevels();
    SetLevel(LogLevel::Debug);
}

}  // namespace Log
}  // namespace Zestory
