/*
 * Hands out loggers through a replaceable factory and runs the application's log set-up and
 * tear-down. Logger requests go to the registered factory, or to a built-in one until there is
 * one; a mutex guards the registration. Start makes one manager the instance, and the static calls
 * reach its shipping appender through that pointer. Update steps that appender only once
 * SetOptions has been called, and the destructor takes down what a completed Start set up.
 */
#include "base/log_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "base/format.h"
#include "base/log_setup.h"

namespace Zestory {
namespace {

struct Factories {
    std::mutex mutex;
    LogFactory defaultFactory;
    std::shared_ptr<ILogFactory> registered;
};

Factories& FactoryState() {
    static Factories state;
    return state;
}

VexoLogManager* instance = nullptr;

}  // namespace

namespace LogManager {

Logger GetLogger(std::string_view name) {
    std::shared_ptr<ILogFactory> registered;
    {
        // The pointer is copied under the lock and used after it, so the factory outlives the call
        // and may itself call LogManager without deadlock.
        std::lock_guard lock(FactoryState().mutex);
        registered = FactoryState().registered;
    }
    return registered ? registered->GetLogger(name) : Default().GetLogger(name);
}

std::string LoggerNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Each pass shortens the name by one character and resumes just past the new dot: "A::B::C"
    // becomes "A.B::C", then "A.B.C".
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    return name;
}

ILogFactory& Default() { return FactoryState().defaultFactory; }

void Registry(std::shared_ptr<ILogFactory> factory) {
    std::lock_guard lock(FactoryState().mutex);
    auto& registered = FactoryState().registered;
    if (registered && registered != factory) throw std::logic_error("Don't register log factory many times");
    registered = std::move(factory);
}

}  // namespace LogManager

void LogPropertySetterDefault::SetProperties() {
    Log::SetProperty("PersistentDataPath", dataFolder.string());
    Log::SetProperty("LogFileName", "client.log");
}

void CrashReportErrorAppender::Write(const LogRecord& record) {
    if (!reporter || !reporter->Ready()) return;
    if (record.level < LogLevel::Error || record.level == LogLevel::Off) return;
    const LogField* msg = nullptr;
    // The last field named msg wins. The search precedes all output, so a record without one sends
    // nothing to the reporter.
    for (auto& field : record.fields)
        if (field.name == "msg") msg = &field;
    if (!msg) return;
    for (auto& field : record.fields) reporter->LogLine(Format("{0} : {1}", field.name, LogValueText(field.value)));
    reporter->LogLine("logger : " + record.logger);
    reporter->LogLine("level : " + std::string(LogLevelName(record.level)));
    reporter->RecordNonFatal(Format("{0}{1}", prefix, LogValueText(msg->value)));
}

VexoLogManager::VexoLogManager(LogManagerSettings s, LoadText load, ReadPreference read, MakeShippingAppender make,
                               ILogPropertySetter* setter)
    : settings(std::move(s)),
      loadText(std::move(load)),
      readPreference(std::move(read)),
      makeShippingAppender(std::move(make)),
      propertySetter(setter) {}

VexoLogManager::~VexoLogManager() {
    // A manager whose Start returned false is not the instance and must leave the other one's log
    // alone.
    if (instance != this) return;
    if (initialised) {
        if (shipping) shipping->Flush();
        for (auto& appender : added) Log::RemoveSink(appender);
        if (shipping) Log::RemoveSink(shipping);
        Log::Shutdown();
    }
    instance = nullptr;
}

VexoLogManager* VexoLogManager::Instance() { return instance; }

bool VexoLogManager::Start() {
    if (instance) return false;
    // Set before the steps below, because SetPersistentValue finds the shipping appender through
    // instance.
    instance = this;
    // Properties come before the configuration text, since Configure expands them while reading
    // it.
    if (propertySetter) propertySetter->SetProperties();
    if (loadText) {
        if (auto text = loadText(settings.configReleaseFilename)) Log::Configure(*text);
    }
    if (settings.enableVexoAppender && makeShippingAppender) {
        shipping = makeShippingAppender();
        if (shipping) Log::AddSink(shipping);
    }
    // Static, so that a manager started after an earlier one was destroyed registers the same
    // pointer, which Registry accepts.
    static const auto factory = std::make_shared<LogFactory>();
    LogManager::Registry(factory);
    for (std::string_view key : PersistentKeys)
        SetPersistentValue(key, readPreference ? readPreference(key) : std::string());
    initialised = true;
    return true;
}

void VexoLogManager::Update() {
    if (shipping && optionsSet) shipping->Step();
}

void VexoLogManager::SetPersistentValue(std::string_view key, std::string_view value) {
    if (instance && instance->shipping) instance->shipping->SetPersistentValue(key, value);
}

void VexoLogManager::SetOptions(const std::function<void(ILogShippingAppender&)>& handOptions) {
    if (!instance) return;
    if (instance->shipping && handOptions) handOptions(*instance->shipping);
    // Marked even when there is no appender or no function to call.
    instance->optionsSet = true;
}

void VexoLogManager::AddAppender(std::shared_ptr<LogSink> appender) {
    if (!appender) return;
    Log::AddSink(appender);
    // Remembered so the destructor can remove it; without an instance the appender joins the log
    // but is not tracked here.
    if (instance) instance->added.push_back(std::move(appender));
}

}  // namespace Zestory
