#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "base/files.h"
#include "base/log_manager.h"
#include "base/log_setup.h"
#include "base/random.h"
#include "base/recording_shipping.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory {
namespace NetProtoProbe {
struct Dispatcher {};
}  // namespace NetProtoProbe
namespace {

namespace fs = std::filesystem;

struct Recorder : LogSink {
    std::vector<LogRecord> records;
    void Write(const LogRecord& record) override { records.push_back(record); }
};

std::string Map(const LogRecord& record) {
    std::string out;
    for (auto& f : record.fields) out += f.name + "=" + LogValueText(f.value) + ";";
    return out;
}

struct LogTest : ::testing::Test {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    fs::path dir = fs::temp_directory_path() / ("zestory-log-" + SecureRandom::Hex(6));
    void SetUp() override { Log::AddSink(recorder); }
    void TearDown() override {
        Log::RemoveSink(recorder);
        Log::Shutdown();
        fs::remove_all(dir);
    }
};

TEST_F(LogTest, AnEntryIsAFieldMapWithItsMessageUnderMsg) {
    const Logger log = LogManager::GetLogger("Zestory.Level.Room");
    log.Info("done");
    auto context = log.GetContext();
    context.WithField("a", 1).WithField("a", 2).Warn("x");  // the replaced field keeps its place
    context.WithField("b", true).Warn("again");             // a held context sends its fields again
    log.WithField("path", "p").WithField("attempt", 3).Info("chained");
    ASSERT_EQ(recorder->records.size(), 4u);
    EXPECT_EQ(Map(recorder->records[3]), "path=p;attempt=3;msg=chained;");
    EXPECT_EQ(Map(recorder->records[0]), "msg=done;");
    EXPECT_EQ(Map(recorder->records[1]), "a=2;msg=x;");
    EXPECT_EQ(Map(recorder->records[2]), "a=2;msg=again;b=True;");
    EXPECT_EQ(recorder->records[2].logger, "Zestory.Level.Room");
    EXPECT_EQ(recorder->records[2].level, LogLevel::Warn);
}

// A record is stamped by the log's clock when one is given (a stepped one in a seeded run), else
// by the machine's.
TEST_F(LogTest, ARecordIsStampedByTheLogsClock) {
    SteppedClock clock(1'700'000'000'123);
    Log::SetClock(&clock);
    const Logger log("Clocked");
    log.Info("stepped");
    clock.AdvanceMillis(40);
    log.Info("later");
    Log::SetClock(nullptr);
    const auto before = std::chrono::system_clock::now();
    log.Info("machine");
    ASSERT_EQ(recorder->records.size(), 3u);
    EXPECT_EQ(recorder->records[0].timeMillis, 1'700'000'000'123);
    EXPECT_EQ(recorder->records[1].timeMillis, 1'700'000'000'163);
    const auto machine = std::chrono::milliseconds(recorder->records[2].timeMillis);
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()) - machine,
              std::chrono::milliseconds(1));
}

// A record names its thread: by the name it was given, else by an id of its own.
TEST_F(LogTest, ARecordNamesItsThread) {
    const Logger log("Threads");
    log.Info("unnamed");
    std::thread([&log] { log.Info("another"); }).join();
    std::thread([&log] {
        Log::SetThreadName("match-link");
        log.Info("named");
    }).join();
    ASSERT_EQ(recorder->records.size(), 3u);
    EXPECT_FALSE(recorder->records[0].thread.empty());
    EXPECT_FALSE(recorder->records[1].thread.empty());
    EXPECT_NE(recorder->records[0].thread, recorder->records[1].thread);
    EXPECT_EQ(recorder->records[2].thread, "match-link");
}

TEST_F(LogTest, AClassesLoggerIsNamedWithItsNamespaces) {
    EXPECT_EQ(LogManager::GetLogger<LogFactory>().Name(), "Zestory.LogFactory");
    EXPECT_EQ(LogManager::GetLogger<NetProtoProbe::Dispatcher>().Name(), "Zestory.NetProtoProbe.Dispatcher");
}

TEST_F(LogTest, FormatVariantsExpandTheirArguments) {
    Testing::ExpectLogError expected("code");
    const Logger log("Formats");
    log.ErrorFormat("code {0}", 42);
    log.InfoFormat("broken {1}", 1);  // a bad format still logs, with the reason
    ASSERT_EQ(recorder->records.size(), 2u);
    EXPECT_EQ(recorder->records[0].message, "code 42");
    EXPECT_NE(recorder->records[1].message.find("broken {1}"), std::string::npos);
}

TEST_F(LogTest, OnceTheManagerRegisteredItsFactoryADifferentOneFails) {
    VexoLogManager manager({"LogConfig", false}, nullptr, nullptr);
    ASSERT_TRUE(manager.Start());
    EXPECT_THROW(LogManager::Registry(std::make_shared<LogFactory>()), std::logic_error);
    EXPECT_EQ(LogManager::GetLogger("ProfileManager").Name(), "ProfileManager");
}

// The manager's configuration lasts as long as the manager: its end closes the file it opened and
// gives the levels back.
TEST_F(LogTest, TheManagersEndClosesItsConfiguration) {
    Log::SetProperty("PersistentDataPath", dir.string());
    {
        VexoLogManager manager(
            {"LogConfig", false},
            [](std::string_view) {
                return std::optional<std::string>(
                    R"(<log level="WARN"><appender type="file" file="${PersistentDataPath}/Managed.txt"/></log>)");
            },
            nullptr);
        ASSERT_TRUE(manager.Start());
        Logger("Game").Warn("while it runs");
        EXPECT_FALSE(Logger("Game").Enabled(LogLevel::Info));
    }
    Logger("Game").Warn("after its end");
    EXPECT_TRUE(Logger("Game").Enabled(LogLevel::Debug));
    const auto text = IOUtils::ReadTextFile(dir / "Managed.txt");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("while it runs"), std::string::npos);
    EXPECT_EQ(text->find("after its end"), std::string::npos);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 1) << "one line, and nothing but its characters";
    EXPECT_EQ(text->find('\0'), std::string::npos);
    EXPECT_EQ(text->back(), '\n');
}

// A line of the log file: the UTC time, the level, the thread, the logger and the message, then
// each field but the message's own, and the exception's text after a bar.
TEST(LogLines, ALineHoldsTheRecordsTimeLevelPlaceMessageFieldsAndException) {
    LogRecord record;
    record.timeMillis = 1'640'433'600'007;  // 2021-12-25 12:00:00.007 UTC
    record.level = LogLevel::Warn;
    record.thread = "main";
    record.logger = "Zestory.Lobby";
    record.message = "opened";
    record.fields = {{"msg", std::string("opened")}, {"tries", std::int64_t{2}}, {"fast", true}};
    EXPECT_EQ(LogLine(record), "2021-12-25 12:00:00.007 WARN [main] Zestory.Lobby - opened tries=2 fast=True");
    record.exception = "boom";
    EXPECT_EQ(LogLine(record), "2021-12-25 12:00:00.007 WARN [main] Zestory.Lobby - opened tries=2 fast=True | boom");
}

// Each level's call writes at its own level, and the forms that take an exception keep its text.
TEST_F(LogTest, EachLevelsCallWritesAtItsLevelWithTheExceptionsText) {
    Testing::ExpectLogError expected("went wrong");
    Log::SetLevel(LogLevel::Trace);
    const Logger log("Game");
    const std::runtime_error why("the cause");
    log.Trace("went wrong: trace");
    log.Debug("went wrong: debug", why);
    log.Info("went wrong: info", why);
    log.Warn("went wrong: warn", why);
    log.Error("went wrong: error", why);
    log.Fatal("went wrong: fatal");
    log.Fatal("went wrong: fatal", why);
    const std::pair<LogLevel, bool> written[] = {
        {LogLevel::Trace, false}, {LogLevel::Debug, true},  {LogLevel::Info, true}, {LogLevel::Warn, true},
        {LogLevel::Error, true},  {LogLevel::Fatal, false}, {LogLevel::Fatal, true}};
    ASSERT_EQ(recorder->records.size(), std::size(written));
    for (std::size_t i = 0; i < std::size(written); ++i) {
        EXPECT_EQ(recorder->records[i].level, written[i].first) << recorder->records[i].message;
        EXPECT_EQ(recorder->records[i].exception, written[i].second ? "the cause" : "") << recorder->records[i].message;
    }
}

// An appender added while the manager runs hears every entry until the manager's end; a null one
// is passed over.
TEST_F(LogTest, AnAddedAppenderHearsEntriesWhileTheManagerRuns) {
    auto added = std::make_shared<Recorder>();
    {
        VexoLogManager manager({"LogConfig", false}, nullptr, nullptr);
        ASSERT_TRUE(manager.Start());
        VexoLogManager::AddAppender(nullptr);
        VexoLogManager::AddAppender(added);
        Logger("Game").Info("heard");
    }
    Logger("Game").Info("after the end");
    ASSERT_EQ(added->records.size(), 1u);
    EXPECT_EQ(added->records[0].message, "heard");
}

// A console appender writes each line at or above its level to the standard error.
TEST_F(LogTest, AConsoleAppenderWritesToTheStandardError) {
    Log::Configure(R"(<log level="INFO"><appender type="console" level="WARN"/></log>)");
    ::testing::internal::CaptureStderr();
    Logger("Game").Warn("to the console");
    Logger("Game").Info("below its level");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("WARN [" + recorder->records.front().thread + "] Game - to the console"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("below its level"), std::string::npos);
}

// A configuration replaces the one before it: its file and levels go.
TEST_F(LogTest, ConfigurationSetsLevelsByHierarchyAndWritesTheSessionFile) {
    Log::SetProperty("PersistentDataPath", dir.string());
    Log::SetProperty("LogFileName", Format("Log{0}", 0));
    Log::Configure(R"(<log level="INFO">
        <logger name="VexoLike" level="ERROR"/>
        <appender type="file" file="${PersistentDataPath}/Earlier.txt"/>
    </log>)");
    Log::Configure(R"(<log level="INFO">
        <logger name="Vexo" level="WARN"/>
        <appender type="file" file="${PersistentDataPath}/${LogFileName}.txt"/>
    </log>)");
    Logger("Vexo.AuthService").Info("dropped");
    Logger("VexoLike").Info("kept: not below Vexo");
    Logger("Vexo.AuthService").Warn("kept too");
    Logger("Game").Debug("a debug line");
    Log::Shutdown();  // closes the file
    const auto text = IOUtils::ReadTextFile(dir / "Log0.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("dropped"), std::string::npos);
    EXPECT_EQ(text->find("a debug line"), std::string::npos);
    EXPECT_NE(text->find("INFO [" + recorder->records.front().thread + "] VexoLike - kept: not below Vexo"),
              std::string::npos);
    EXPECT_NE(text->find("WARN"), std::string::npos);
    EXPECT_EQ(recorder->records.size(), 2u);
    EXPECT_EQ(IOUtils::ReadTextFile(dir / "Earlier.txt").value_or(""), "");
    // Shutting down forgets the configured levels too.
    EXPECT_TRUE(Logger("Vexo.AuthService").Enabled(LogLevel::Info));
    EXPECT_TRUE(Logger("Game").Enabled(LogLevel::Debug));
}

// A logger takes the level of the longest configured name that is its own or a dotted parent of
// it, whatever the order they were set in; a name set again keeps its new level. An empty name
// is no parent: it holds only for a logger without a name.
TEST_F(LogTest, ALoggerTakesTheLevelOfTheLongestNameAboveIt) {
    Testing::ExpectLogError expected("line");
    Log::SetLevel(LogLevel::Info);
    Log::SetLoggerLevel("Vexo.Auth", LogLevel::Debug);
    Log::SetLoggerLevel("Vexo", LogLevel::Warn);
    Log::SetLoggerLevel("", LogLevel::Error);
    Log::SetLoggerLevel("Vexo", LogLevel::Error);
    struct Case {
        const char* logger;
        LogLevel level;
        bool enabled;
    };
    const Case cases[] = {
        {"Vexo", LogLevel::Warn, false},
        {"Vexo", LogLevel::Error, true},
        {"Vexo.Net", LogLevel::Warn, false},
        {"Vexo.Auth", LogLevel::Debug, true},
        {"Vexo.Auth", LogLevel::Trace, false},
        {"Vexo.Auth.Token", LogLevel::Debug, true},
        {"Vexo.Authority", LogLevel::Warn, false},
        {"VexoLike", LogLevel::Info, true},
        {"Game", LogLevel::Debug, false},
        {"", LogLevel::Warn, false},
        {"", LogLevel::Error, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Logger(c.logger).Enabled(c.level), c.enabled) << c.logger << " " << LogLevelName(c.level);
        recorder->records.clear();
        Logger(c.logger).Write(c.level, "line");
        EXPECT_EQ(recorder->records.size(), c.enabled ? 1u : 0u) << c.logger << " " << LogLevelName(c.level);
    }
    Log::ClearLoggerLevels();
    EXPECT_TRUE(Logger("Vexo").Enabled(LogLevel::Info));
    EXPECT_FALSE(Logger("Vexo.Auth").Enabled(LogLevel::Debug));
}

// Fields set for the whole log go with every record in the order first set; setting one again
// replaces its value in place, and a removed one goes.
TEST_F(LogTest, GlobalFieldsGoWithEveryRecord) {
    Log::SetGlobalField("SvUserName", "Ann");
    Log::SetGlobalField("SvDeviceId", "d1");
    Log::SetGlobalField("SvUserName", "Bo");
    Logger("Game").Info("one");
    Log::RemoveGlobalField("SvUserName");
    Logger("Game").Info("two");
    Log::RemoveGlobalField("SvDeviceId");
    auto text = [](const LogRecord& record) {
        std::string out;
        for (auto& f : record.globalFields) out += f.name + "=" + LogValueText(f.value) + ";";
        return out;
    };
    ASSERT_EQ(recorder->records.size(), 2u);
    EXPECT_EQ(text(recorder->records[0]), "SvUserName=Bo;SvDeviceId=d1;");
    EXPECT_EQ(text(recorder->records[1]), "SvDeviceId=d1;");
}

// With no sink at all, warnings and worse still reach the standard error stream; nothing below.
TEST(LogWithoutSinks, WarningsGoToStandardError) {
    EXPECT_EXIT(
        {
            Log::ClearSinks();
            Logger("Alone").Info("quiet");
            Logger("Alone").Warn("heard");
            Logger("Alone").Error("also heard");
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^WARN \\[Alone\\] heard\nERROR \\[Alone\\] also heard\n$");
}

TEST_F(LogTest, ABrokenConfigurationChangesNothing) {
    Log::SetLevel(LogLevel::Debug);
    for (const char* text : {"<log", "<other/>", R"(<log level="LOUD"/>)", R"(<log><appender type="mail"/></log>)"})
        EXPECT_THROW(Log::Configure(text), LogConfigError) << text;
    Logger("Any").Debug("still logged");
    EXPECT_EQ(recorder->records.size(), 1u);
}

TEST_F(LogTest, TheShippedConfigurationReadsAndWritesTheSessionFile) {
    const fs::path root = Testing::SourceTree();
    auto text = IOUtils::ReadTextFile(root / "content/settings/LogConfig.xml");
    ASSERT_TRUE(text);
    Log::SetProperty("PersistentDataPath", dir.string());
    Log::SetProperty("LogFileName", "Log1");
    Log::Configure(*text);
    Logger("Game").Info("hello");
    Log::Shutdown();
    EXPECT_NE(IOUtils::ReadTextFile(dir / "Log1.txt").value_or("").find("hello"), std::string::npos);
}

TEST_F(LogTest, ManyThreadsMayLogAtOnce) {
    auto file = std::make_shared<FileLogSink>(dir / "threads.txt");
    Log::AddSink(file);
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const Logger log("Thread");
            for (int i = 0; i < 200; ++i) log.WithField("t", t).Debug("line");
        });
    for (auto& thread : threads) thread.join();
    Log::RemoveSink(file);
    file.reset();
    const std::string text = *IOUtils::ReadTextFile(dir / "threads.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 800);
}

struct FakeReporter : ICrashReportLog {
    bool ready = false;
    std::vector<std::string> lines, reports;
    bool Ready() const override { return ready; }
    void LogLine(std::string_view line) override { lines.emplace_back(line); }
    void RecordNonFatal(std::string_view message) override { reports.emplace_back(message); }
};

TEST_F(LogTest, CrashReportsTakeErrorsOnlyOnceTheReporterIsReady) {
    Testing::ExpectLogError expected("no complexity");
    auto reporter = std::make_shared<FakeReporter>();
    auto appender = std::make_shared<CrashReportErrorAppender>("NL | release | ", reporter);
    Log::AddSink(appender);
    const Logger log("Bots");
    log.Error("no complexity data for level");  // before the SDK is ready: lost for good
    reporter->ready = true;
    log.Warn("a warning");
    log.WithField("levelId", 7).Error("no complexity data for level");
    Log::RemoveSink(appender);
    EXPECT_EQ(reporter->lines, (std::vector<std::string>{"levelId : 7", "msg : no complexity data for level",
                                                         "logger : Bots", "level : ERROR"}));
    EXPECT_EQ(reporter->reports, std::vector<std::string>{"NL | release | no complexity data for level"});
}

// A crash reporter whose record file cannot be written, as on a full disk: it says so through the log
// while the log hands it an error.
struct FullDiskReporter : FakeReporter {
    const Logger log{"Zestory.SdkRecord"};
    void LogLine(std::string_view line) override {
        FakeReporter::LogLine(line);
        log.WithField("file", "crash.jsonl").Warn("record lost: No space left on device");
        if (log.IsDebugEnabled()) log.Debug("not written either");
    }
};

TEST_F(LogTest, ASinkThatLogsWhileItWritesGoesOnAndItsWarningReachesStandardErrorOnly) {
    Testing::ExpectLogError expected("the store is gone");
    auto reporter = std::make_shared<FullDiskReporter>();
    reporter->ready = true;
    auto appender = std::make_shared<CrashReportErrorAppender>("", reporter);
    Log::AddSink(appender);
    testing::internal::CaptureStderr();
    // The sink runs under the log's lock: taking it again on the same thread never returns.
    auto written = std::async(std::launch::async, [] { Logger("Zestory.Store").Error("the store is gone"); });
    const bool returned = written.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const std::string err = testing::internal::GetCapturedStderr();
    if (!returned) {
        ADD_FAILURE() << "a sink that logs while it writes left the log locked";
        std::_Exit(1);
    }
    Log::RemoveSink(appender);
    EXPECT_NE(err.find("WARN [Zestory.SdkRecord] record lost: No space left on device"), std::string::npos) << err;
    EXPECT_EQ(err.find("not written either"), std::string::npos) << err;
    ASSERT_FALSE(reporter->lines.empty());
    for (const LogRecord& record : recorder->records) EXPECT_NE(record.logger, "Zestory.SdkRecord");
    EXPECT_TRUE(
        std::ranges::any_of(recorder->records, [](const LogRecord& r) { return r.message == "the store is gone"; }));
    // The log is usable again afterwards.
    Logger("Zestory.Store").Warn("after");
    EXPECT_EQ(recorder->records.back().message, "after");
}

// Inside a sink, a logger asked which levels it writes answers warnings and above, whatever its
// configured level, so a sink's formatted warning of its own failure still reaches standard error.
TEST_F(LogTest, InsideASinkWarningsAndAboveAreEnabledAndAFormattedWarningIsWritten) {
    struct Asking : LogSink {
        std::vector<bool> enabled;
        void Write(const LogRecord& record) override {
            if (record.logger != "Zestory.Asked") return;
            const Logger inner("Zestory.Inner");
            enabled = {inner.IsInfoEnabled(), inner.IsWarnEnabled(), inner.IsErrorEnabled()};
            inner.WarnFormat("could not keep {0}", record.message);
        }
    };
    auto asking = std::make_shared<Asking>();
    Log::AddSink(asking);
    testing::internal::CaptureStderr();
    Logger("Zestory.Asked").Warn("a record");
    const std::string err = testing::internal::GetCapturedStderr();
    Log::RemoveSink(asking);
    EXPECT_EQ(asking->enabled, (std::vector<bool>{false, true, true}));
    EXPECT_NE(err.find("WARN [Zestory.Inner] could not keep a record"), std::string::npos) << err;
}

TEST_F(LogTest, TheManagerSetsUpOnceRestoresIdentitiesAndShipsOnlyAfterTheOptions) {
    auto shipping = std::make_shared<Testing::RecordingShipping>();
    LogPropertySetterDefault properties(dir);
    {
        VexoLogManager manager(
            {"LogConfig", true}, [](std::string_view) { return std::optional<std::string>(); },
            [](std::string_view key) { return key == "SvUserName" ? std::string("Ann") : std::string(); },
            [&] { return shipping; }, &properties);
        ASSERT_TRUE(manager.Start());
        VexoLogManager later({"LogConfig", true}, nullptr, nullptr);
        EXPECT_FALSE(later.Start());  // the first one keeps running
        EXPECT_EQ(VexoLogManager::Instance(), &manager);
        EXPECT_EQ(Log::GetProperty("LogFileName"), "client.log");
        EXPECT_EQ(shipping->values, (std::vector<std::string>{"SvAuthUserID=", "SvUserName=Ann",
                                                              "SvDeviceId=", "SvAppmetricaDeviceId="}));
        manager.Update();
        EXPECT_EQ(shipping->steps, 0);
        bool handed = false;
        VexoLogManager::SetOptions([&](ILogShippingAppender&) { handed = true; });
        manager.Update();
        EXPECT_TRUE(handed);
        EXPECT_EQ(shipping->steps, 1);
    }
    EXPECT_EQ(shipping->flushes, 1);
    EXPECT_EQ(VexoLogManager::Instance(), nullptr);
}

TEST_F(LogTest, WithShippingOffPersistentValuesGoNowhere) {
    bool made = false;
    VexoLogManager manager({"LogConfig", false}, nullptr, nullptr, [&] {
        made = true;
        return std::make_shared<Testing::RecordingShipping>();
    });
    ASSERT_TRUE(manager.Start());
    VexoLogManager::SetPersistentValue("SvUserName", "Bo");
    bool handed = false;
    VexoLogManager::SetOptions([&](ILogShippingAppender&) { handed = true; });
    EXPECT_FALSE(made);
    EXPECT_FALSE(handed);
}

}  // namespace
}  // namespace Zestory
