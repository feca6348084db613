#pragma once
// Where loggers come from, and the log set-up of the application.
//
// Classes ask `LogManager::GetLogger("ProfileManager")` once and keep the logger. The
// application's `VexoLogManager` sets the log up before the back-end client exists: global
// properties, the configuration text, the shipping appender, the facade's factory and the
// persistent values (user and device identities) that shipped entries carry.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/log.h"

namespace Zestory {

class ILogFactory {
public:
    virtual ~ILogFactory() = default;
    virtual Logger GetLogger(std::string_view name) = 0;
};

// Makes plain loggers; loggers of one name share their level and appenders.
class LogFactory : public ILogFactory {
public:
    Logger GetLogger(std::string_view name) override { return Logger(std::string(name)); }
};

namespace LogManager {
// From the registered factory, else the default one.
Logger GetLogger(std::string_view name);
// A class's own logger, named after it with its namespaces: "Zestory.Level.Room".
std::string LoggerNameOf(const std::type_info& type);
template <class T>
Logger GetLogger() {
    return GetLogger(LoggerNameOf(typeid(T)));
}
ILogFactory& Default();
// Throws std::logic_error "Don't register log factory many times" when a different factory is
// registered already; registering the same one again is allowed.
void Registry(std::shared_ptr<ILogFactory> factory);
}  // namespace LogManager

// Sets the global properties of the configuration before it is read.
class ILogPropertySetter {
public:
    virtual ~ILogPropertySetter() = default;
    virtual void SetProperties() = 0;
};

// "PersistentDataPath" = the data folder and "LogFileName" = "client.log".
class LogPropertySetterDefault : public ILogPropertySetter {
public:
    explicit LogPropertySetterDefault(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}
    void SetProperties() override;

private:
    std::filesystem::path dataFolder;
};

// The appender that ships entries to the back end's log collector.
class ILogShippingAppender : public LogSink {
public:
    virtual void SetPersistentValue(std::string_view key, std::string_view value) = 0;
    // Once a frame, after the upload options arrived.
    virtual void Step() = 0;
    // Saves the unsent entries, at shutdown.
    virtual void Flush() = 0;
};

// What the crash reporter of the analytics SDK offers the log.
class ICrashReportLog {
public:
    virtual ~ICrashReportLog() = default;
    // False until the SDK reported itself ready; entries before then are dropped for good.
    virtual bool Ready() const = 0;
    virtual void LogLine(std::string_view line) = 0;
    virtual void RecordNonFatal(std::string_view message) = 0;
};

// Copies Error and Fatal entries to the crash reporter as non-fatal reports: each field as a
// line "name : value", then the logger and the level, then the report "<prefix><msg>".
class CrashReportErrorAppender : public LogSink {
public:
    CrashReportErrorAppender(std::string prefix, std::shared_ptr<ICrashReportLog> reporter)
        : prefix(std::move(prefix)), reporter(std::move(reporter)) {}
    void Write(const LogRecord& record) override;

private:
    std::string prefix;
    std::shared_ptr<ICrashReportLog> reporter;
};

struct LogManagerSettings {
    std::string configReleaseFilename;  // the text resource of the configuration
    bool enableVexoAppender = false;    // whether entries are shipped to the log collector
};

class VexoLogManager {
public:
    using LoadText = std::function<std::optional<std::string>(std::string_view resource)>;
    using ReadPreference = std::function<std::string(std::string_view key)>;
    using MakeShippingAppender = std::function<std::shared_ptr<ILogShippingAppender>()>;

    // The preference keys restored at start-up, in this order.
    static constexpr std::string_view PersistentKeys[] = {"SvAuthUserID", "SvUserName", "SvDeviceId",
                                                          "SvAppmetricaDeviceId"};

    VexoLogManager(LogManagerSettings settings, LoadText loadText, ReadPreference readPreference,
                   MakeShippingAppender makeShippingAppender = nullptr, ILogPropertySetter* propertySetter = nullptr);
    // Shuts the log down if this one set it up.
    ~VexoLogManager();
    VexoLogManager(const VexoLogManager&) = delete;

    // Sets the log up. False, doing nothing, when another manager is already the instance. A
    // configuration that cannot be read throws LogConfigError and stops the set-up there.
    bool Start();
    static VexoLogManager* Instance();
    bool Initialised() const { return initialised; }

    // Once a frame: ships entries once the upload options are set.
    void Update();

    // Stores a persistent value in the shipping appender; nothing when shipping is off.
    static void SetPersistentValue(std::string_view key, std::string_view value);
    // Hands the upload options to the shipping appender (when there is one) and marks them set.
    static void SetOptions(const std::function<void(ILogShippingAppender&)>& handOptions);
    static void AddAppender(std::shared_ptr<LogSink> appender);

private:
    LogManagerSettings settings;
    LoadText loadText;
    ReadPreference readPreference;
    MakeShippingAppender makeShippingAppender;
    ILogPropertySetter* propertySetter;
    std::shared_ptr<ILogShippingAppender> shipping;
    std::vector<std::shared_ptr<LogSink>> added;
    bool optionsSet = false;
    bool initialised = false;
};

// Pass-throughs kept for the back-end client's call sites.
namespace LogWrapper {
inline void Debug(const Logger& logger, std::string_view message) { logger.Debug(message); }
inline void Info(const Logger& logger, std::string_view message) { logger.Info(message); }
template <class... A>
void DebugFormat(const Logger& logger, std::string_view format, const A&... args) {
    logger.DebugFormat(format, args...);
}
template <class... A>
void InfoFormat(const Logger& logger, std::string_view format, const A&... args) {
    logger.InfoFormat(format, args...);
}
template <class F>
void GetDebugLogContext(const Logger& logger, F&& action) {
    LogEntry context = logger.GetContext();
    action(context);
}
template <class F>
void GetExDebugLogContext(LogEntry& context, F&& action) {
    action(context);
}
}  // namespace LogWrapper

}  // namespace Zestory
