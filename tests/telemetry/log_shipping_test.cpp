#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/files.h"
#include "base/log.h"
#include "base/log_setup.h"
#include "base/loop.h"
#include "engine/platform/http_client.h"
#include "engine/platform/loopback_server.h"
#include "engine/platform/net_fixture.h"
#include "engine/platform/temp_folder.h"
#include "support/log_guard.h"
#include "telemetry/app_telemetry.h"
#include "telemetry/logging/log_shipping.h"

namespace Zestory::Logging {
namespace {

using Testing::CannedResponse;
using Testing::SeenRequest;

TEST(LogShippingNames, CamelCasesLikeTheCollectorReads) {
    const std::pair<std::string_view, std::string_view> names[] = {
        {"time", "time"}, {"SvAuthUserID", "svAuthUserID"}, {"PersistentDataPath", "persistentDataPath"},
        {"ID", "id"},     {"URLPath", "urlPath"},           {"XCoord", "xCoord"},
        {"", ""}};
    for (auto [in, out] : names) EXPECT_EQ(CamelCase(in), out) << in;
}

// A sender that only records the batches handed to it, and is free again when told.
struct RecordingSender final : IBulkSender {
    std::vector<std::size_t> batches;
    bool busy = false;
    void Send(std::vector<VexoLoggingEvent> batch, std::shared_ptr<const BulkSenderOptions>) override {
        batches.push_back(batch.size());
        busy = true;
    }
    void Update() override {}
    bool CanSend(const std::string& url) override { return !busy && !url.empty(); }
};

struct SilentLog final : IInternalLogger {
    void Log(std::string_view) override {}
};

struct ToldLines final : IInternalLogger {
    std::vector<std::string> lines;
    void Log(std::string_view line) override { lines.emplace_back(line); }
};

// A started queue in a folder of its own, before a collector that takes every batch.
struct StartedShipper : ::testing::Test {
    StartedShipper() {
        options.bulkSenderOptions =
            std::make_shared<BulkSenderOptions>(BulkSenderOptions{"http://collector", "", false, ""});
        shipper.Init(options);
    }
    Testing::TempFolder folder;
    RecordingSender sender;
    SilentLog internal;
    Shipper shipper{sender, internal, folder.path / "TempLogQueue.dat"};
    ShipperOptions options;
};

TEST_F(StartedShipper, SendsFullBatchesAtOnceAndDropsBeyondTheBound) {
    for (int i = 0; i < 99; ++i) shipper.Ship({}, options);
    EXPECT_TRUE(sender.batches.empty());  // waits for the 5 s tick
    shipper.Ship({}, options);
    EXPECT_EQ(sender.batches, std::vector<std::size_t>{100});

    for (int i = 0; i < 150; ++i) shipper.Ship({}, options);  // 250 queued, the first 100 in flight
    sender.busy = false;                                      // delivered
    shipper.SendLogsIfBufferTimedOut(options);
    EXPECT_EQ(sender.batches, (std::vector<std::size_t>{100, 100}));
    EXPECT_EQ(shipper.QueueSize(), 150u);

    for (int i = 0; i < 3000; ++i) shipper.Ship({}, options);  // the collector is away
    EXPECT_EQ(shipper.QueueSize(), 2001u);
}

// A forced send does not wait for the buffer or its tick, and sends nothing from an empty queue.
TEST_F(StartedShipper, AForcedSendShipsWhatIsQueuedAtOnce) {
    shipper.ForceSendLogs(options);
    EXPECT_TRUE(sender.batches.empty());
    for (int i = 0; i < 3; ++i) shipper.Ship({}, options);
    shipper.ForceSendLogs(options);
    EXPECT_EQ(sender.batches, std::vector<std::size_t>{3});
}

// A missing queue file is made at the start; a saved queue is read, and its file is not wiped.
// The shipper's own lines go to standard error behind the local time of day and their tag.
TEST(LogShipper, ItsOwnLinesCarryTheLocalTimeOfDay) {
    const std::time_t before = std::time(nullptr);
    testing::internal::CaptureStderr();
    InternalLogger().Log("queue full");
    const std::string written = testing::internal::GetCapturedStderr();
    const std::time_t after = std::time(nullptr);
    std::vector<std::string> allowed;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm parts{};
        localtime_r(&t, &parts);
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d.00 - VexoLog - queue full\n", parts.tm_hour, parts.tm_min,
                      parts.tm_sec);
        allowed.emplace_back(line);
    }
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), written), allowed.end()) << written;
}

TEST(LogShipper, StartMakesAMissingQueueFileAndKeepsASavedOne) {
    Testing::TempFolder folder;
    RecordingSender sender;
    SilentLog internal;
    const auto file = folder.path / "TempLogQueue.dat";
    ShipperOptions options;
    {
        Shipper first(sender, internal, file);
        first.Init(options);
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
        first.Ship({}, options);
        first.Flush(options);
    }
    const auto saved = std::filesystem::file_size(file);
    ASSERT_GT(saved, 0u);
    Shipper again(sender, internal, file);
    again.Init(options);
    EXPECT_EQ(again.QueueSize(), 1u);
    EXPECT_EQ(std::filesystem::file_size(file), saved) << "read, not wiped";
}

// A missing or empty queue file is no fault, even to a shipper that tells its own troubles; a queue
// file that cannot be read is told, and leaves the queue empty.
TEST(LogShipper, OnlyAnUnreadableQueueFileIsToldAsAFailure) {
    struct Told final : IInternalLogger {
        std::vector<std::string> lines;
        void Log(std::string_view line) override { lines.emplace_back(line); }
    };
    ShipperOptions options;
    options.Debug = true;
    for (const auto& [content, failures] :
         {std::pair<std::optional<std::string>, std::size_t>{std::nullopt, 0}, {"", 0}, {"[[", 1}}) {
        Testing::TempFolder folder;
        const auto file = folder.path / "TempLogQueue.dat";
        if (content) IOUtils::WriteTextFile(folder.path, "TempLogQueue.dat", *content);
        RecordingSender sender;
        Told told;
        Shipper shipper(sender, told, file);
        shipper.Init(options);
        EXPECT_EQ(shipper.QueueSize(), 0u) << content.value_or("(none)");
        EXPECT_EQ(told.lines.size(), failures) << content.value_or("(none)");
        for (const std::string& line : told.lines) EXPECT_TRUE(line.starts_with("Failed to read queue")) << line;
    }
}

class LogUpload : public Testing::NetFixture {
protected:
    LogUpload() : server(serverAsio), http(curl, loop) {
        server.Answer([this](const SeenRequest&) { return CannedResponse{status, "", {}}; });
    }

    std::unique_ptr<VexoLogAppender> MakeAppender() {
        auto appender = std::make_unique<VexoLogAppender>(http, loop, folder.path);
        appender->SetPersistentValue("SvAuthUserID", "user-7");
        return appender;
    }

    void Connect(VexoLogAppender& appender) {
        appender.AddBulkSenderOptions(
            {server.Url("http", "/upload_file"), "Zestory/desktop/1.0", false, "en", [this] { return sessionToken; }});
    }

    // The lines of the "file" part of the n-th upload.
    std::vector<std::string> Lines(std::size_t n) {
        const SeenRequest seen = server.Seen().at(n);
        const std::size_t part = seen.body.find("name=\"file\"");
        const std::size_t start = seen.body.find("\r\n\r\n", part) + 4;
        const std::string content = seen.body.substr(start, seen.body.find("\r\n--", start) - start);
        EXPECT_NE(content.back(), '\n');
        std::vector<std::string> lines;
        for (std::size_t at = 0; at <= content.size();) {
            const std::size_t end = std::min(content.find('\n', at), content.size());
            lines.push_back(content.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }

    void Log(VexoLogAppender& appender, int count, std::string_view prefix = "opened ") {
        for (int i = 0; i < count; ++i) {
            LogRecord record;
            record.logger = "Zestory.Lobby";
            record.level = LogLevel::Info;
            record.thread = "main";
            record.message = std::string(prefix) + std::to_string(i);
            record.fields = {{"msg", record.message}};
            appender.Write(record);
        }
    }

    // An entry with a value of each kind.
    void LogKinds(VexoLogAppender& appender) {
        LogRecord record;
        record.logger = "Zestory.Match";
        record.level = LogLevel::Info;
        record.thread = "main";
        record.message = "kinds";
        record.fields = {{"msg", record.message}, {"ping", 12.5}, {"round", std::int64_t{3}}, {"won", true}};
        appender.Write(record);
    }

    // A batch of one entry with this message.
    static std::vector<VexoLoggingEvent> Batch(const char* text) {
        VexoLoggingEvent entry;
        entry.LogData = {{"msg", std::string(text)}};
        return std::vector{entry};
    }

    // Frames, the sender updated in each: until `done` holds, or `frames` of them.
    bool UpdateUntil(BulkSender& sender, const std::function<bool()>& done) {
        return RunUntil([&] {
            sender.Update();
            return done();
        });
    }
    void UpdateFor(BulkSender& sender, int frames) {
        for (int i = 0; i < frames; ++i) {
            sender.Update();
            Frame();
        }
    }

    Testing::TempFolder folder;
    Testing::LoopbackServer server;
    HttpClient http;
    int status = 200;
    std::string sessionToken = "session-7";
};

// The sender takes one batch at a time: another handed over while the first waits to leave or is on
// its way is refused, and the first goes as it was.
TEST_P(LogUpload, ABatchHandedOverWhileAnotherIsUnderWayIsRefused) {
    SilentLog internal;
    BulkSender sender(http, loop, internal);
    const auto options = std::make_shared<const BulkSenderOptions>(
        BulkSenderOptions{server.Url("http", "/upload_file"), "", false, "en", nullptr});
    sender.Send(Batch("first"), options);
    sender.Send(Batch("waiting"), options);
    sender.Update();  // on its way
    sender.Send(Batch("flying"), options);
    ASSERT_TRUE(UpdateUntil(sender, [&] { return server.Seen().size() == 1; }));
    UpdateFor(sender, 20);
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(Lines(0), std::vector<std::string>{R"({"msg":"first"})"});
}

// The queue is looked at once more than its buffer time (5 s) has passed since the last look, not
// at 5 s exactly.
TEST_P(LogUpload, TheQueueIsLookedAtOnlyOnceItsBufferTimeHasPassed) {
    auto appender = MakeAppender();
    Connect(*appender);
    Log(*appender, 1);
    Frame(Millis(5'000));
    appender->Step();
    for (int i = 0; i < 20; ++i) Frame(Millis(0));
    EXPECT_TRUE(server.Seen().empty()) << "looked at 5 s exactly";
    Frame(Millis(1));
    appender->Step();
    EXPECT_TRUE(RunUntil([&] { return server.Seen().size() == 1; }));
}

// A failed batch goes again on the first update at 5 s after its failure was noted, to the
// millisecond, and not before.
TEST_P(LogUpload, AFailedBatchGoesAgainOnTheMillisecondItIsDue) {
    ToldLines told;
    status = 500;
    BulkSender sender(http, loop, told);
    const auto options = std::make_shared<const BulkSenderOptions>(
        BulkSenderOptions{server.Url("http", "/upload_file"), "", true, "en", nullptr});
    sender.Send(Batch("first"), options);
    // Frames that take no time until the failure is noted, so that its time is the clock's now.
    for (int i = 0; i < 2000 && told.lines.empty(); ++i) {
        sender.Update();
        Frame(Millis(0));
    }
    ASSERT_EQ(told.lines.size(), 1u);
    ASSERT_EQ(server.Seen().size(), 1u);
    const auto after = [&](Millis step) {
        Frame(step);
        sender.Update();
        for (int i = 0; i < 20; ++i) Frame(Millis(0));
        return server.Seen().size();
    };
    EXPECT_EQ(after(Millis(4'999)), 1u) << "a millisecond early";
    EXPECT_EQ(after(Millis(1)), 2u) << "due";
}

// A batch without a collector's address is not taken, so the next one with an address goes; a
// failed upload is told on standard error only by a sender in debug mode.
TEST_P(LogUpload, ABatchWithoutACollectorIsNotTakenAndOnlyADebugSenderTellsOfAFailure) {
    status = 500;
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        ToldLines told;
        BulkSender sender(http, loop, told);
        const std::size_t before = server.Seen().size();
        sender.Send(Batch("nowhere"),
                    std::make_shared<const BulkSenderOptions>(BulkSenderOptions{"", "", debug, "en", nullptr}));
        sender.Send(Batch("nothing"), nullptr);
        sender.Send(Batch("first"), std::make_shared<const BulkSenderOptions>(BulkSenderOptions{
                                        server.Url("http", "/upload_file"), "", debug, "en", nullptr}));
        ASSERT_TRUE(UpdateUntil(sender, [&] { return server.Seen().size() == before + 1; }));
        EXPECT_EQ(Lines(before), std::vector<std::string>{R"({"msg":"first"})"});
        UpdateFor(sender, 20);
        EXPECT_EQ(told.lines.size(), debug ? 1u : 0u);
    }
}

// A batch is under way until its answer comes, however often the sender is updated meanwhile: a
// delivered one frees the sender, and the next, still unanswered, holds it again.
TEST_P(LogUpload, ABatchIsUnderWayUntilItsAnswerComes) {
    std::atomic<int> asked = 0;
    server.Answer([&asked](const SeenRequest&) -> std::optional<CannedResponse> {
        if (asked++ == 0) return CannedResponse{200, "", {}};
        return std::nullopt;  // left hanging
    });
    SilentLog internal;
    BulkSender sender(http, loop, internal);
    const std::string url = server.Url("http", "/upload_file");
    const auto options = std::make_shared<const BulkSenderOptions>(BulkSenderOptions{url, "", false, "en", nullptr});
    sender.Send(Batch("answered"), options);
    ASSERT_TRUE(UpdateUntil(sender, [&] { return sender.CanSend(url); })) << "a delivered batch frees the sender";
    sender.Send(Batch("unanswered"), options);
    ASSERT_TRUE(UpdateUntil(sender, [&] { return server.Seen().size() == 2; }));
    UpdateFor(sender, 20);
    EXPECT_FALSE(sender.CanSend(url)) << "no answer has come";
}

// An upload that no answer reaches is given up after five seconds and goes again five seconds later.
TEST_P(LogUpload, AnUnansweredUploadIsGivenUpAfterFiveSecondsAndRepeated) {
    std::atomic<int> asked = 0;
    server.Answer([&asked](const SeenRequest&) -> std::optional<CannedResponse> {
        if (asked++ == 0) return std::nullopt;  // left hanging
        return CannedResponse{200, "", {}};
    });
    SilentLog internal;
    BulkSender sender(http, loop, internal);
    const std::string url = server.Url("http", "/upload_file");
    sender.Send(Batch("first"),
                std::make_shared<const BulkSenderOptions>(BulkSenderOptions{url, "", false, "en", nullptr}));
    std::vector<std::int64_t> sentAt;  // the game's milliseconds of each upload
    for (Millis passed{0}; passed < Millis(40'000) && !sender.CanSend(url); passed += Millis(100)) {
        sender.Update();
        Frame(Millis(100));
        if (server.Seen().size() > sentAt.size()) sentAt.push_back(clock->MonotonicNanos() / 1'000'000);
    }
    ASSERT_EQ(sentAt.size(), 2u);
    EXPECT_NEAR(double(sentAt[1] - sentAt[0]), 10'000.0, 300.0);
    EXPECT_TRUE(sender.CanSend(url)) << "the repeat was delivered";
}

// Each repeat of a failing upload comes after its doubled delay less a random part of up to half of
// it: the delays spread over the whole lower half of the window, never beyond it.
TEST_P(LogUpload, TheRepeatsDelayLosesARandomPartOfUpToHalf) {
    status = 500;
    SilentLog internal;
    BulkSender sender(http, loop, internal);
    const std::string url = server.Url("http", "/upload_file");
    sender.Send(Batch("first"),
                std::make_shared<const BulkSenderOptions>(BulkSenderOptions{url, "", false, "en", nullptr}));
    std::vector<std::int64_t> sentAt;
    for (Millis passed{0}; passed < Millis(1'200'000); passed += Millis(100)) {
        sender.Update();
        Frame(Millis(100));
        if (server.Seen().size() > sentAt.size()) sentAt.push_back(clock->MonotonicNanos() / 1'000'000);
    }
    ASSERT_GE(sentAt.size(), 30u);
    std::int64_t shortest = BulkSender::LongestRetryDelayMs, longest = 0;
    for (std::size_t i = 1; i < sentAt.size(); ++i) {
        const std::int64_t full =
            std::min(BulkSender::RetryDelayMs << std::min<std::size_t>(i - 1, 16), BulkSender::LongestRetryDelayMs);
        const std::int64_t gap = sentAt[i] - sentAt[i - 1];
        EXPECT_GE(gap, full - full / 2) << i;
        EXPECT_LE(gap, full + 300) << i;
        if (full == BulkSender::LongestRetryDelayMs) {
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
        }
    }
    EXPECT_LT(shortest, 25'000) << "the random part reaches well into the lower half";
    EXPECT_GT(longest, 35'000);
}

TEST_P(LogUpload, ShipsJsonLinesAsOneFilePartWithTheClientsHeaders) {
    auto appender = MakeAppender();
    Connect(*appender);
    Log(*appender, 3);
    ASSERT_TRUE(RunUntil([&] {
        appender->Step();
        return server.Seen().size() == 1;
    }));
    const SeenRequest seen = server.Seen()[0];
    EXPECT_EQ(seen.target, "/upload_file");
    EXPECT_EQ(seen.Header("Custom-User-Agent"), "Zestory/desktop/1.0");
    EXPECT_EQ(seen.Header("Accept-Language"), "en");
    EXPECT_EQ(seen.Header("Authorization"), "session-7");
    const auto lines = Lines(0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("{\"time\":", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(
                  ",\"logger\":\"Zestory.Lobby\",\"level\":\"INFO\",\"thread\":\"main\",\"message\":\"{msg=opened 0}\","
                  "\"msg\":\"opened 0\",\"svAuthUserID\":\"user-7\""),
              std::string::npos)
        << lines[0];
}

// The log framework's folder and file name travel with each entry, unless they are empty.
TEST_P(LogUpload, EntriesCarryTheFrameworksPropertiesThatAreSet) {
    const std::string folderBefore = Log::GetProperty("PersistentDataPath");
    const std::string fileBefore = Log::GetProperty("LogFileName");
    Log::SetProperty("PersistentDataPath", "/data/zestory");
    Log::SetProperty("LogFileName", "");
    auto appender = MakeAppender();
    Log::SetProperty("PersistentDataPath", folderBefore);
    Log::SetProperty("LogFileName", fileBefore);
    Connect(*appender);
    Log(*appender, 1);
    ASSERT_TRUE(RunUntil([&] {
        appender->Step();
        return server.Seen().size() == 1;
    }));
    const auto lines = Lines(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"svAuthUserID\":\"user-7\",\"persistentDataPath\":\"/data/zestory\""), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("logFileName"), std::string::npos) << lines[0];
}

// The game's log shipping is such an uploader: what it is given reaches the collector.
TEST_P(LogUpload, TheGamesLogShippingUploadsWhatItIsGiven) {
    const std::shared_ptr<ILogShippingAppender> shipping = AppTelemetry::MakeLogShipping(http, loop, folder.path);
    auto* appender = dynamic_cast<VexoLogAppender*>(shipping.get());
    ASSERT_NE(appender, nullptr);
    Connect(*appender);
    Log(*appender, 3);
    ASSERT_TRUE(RunUntil([&] {
        appender->Step();
        return server.Seen().size() == 1;
    }));
    EXPECT_EQ(Lines(0).size(), 3u);
}

// Fewer lines than fill the buffer leave with the five-second tick, not at the next frame.
TEST_P(LogUpload, AShortBatchWaitsForTheFiveSecondTick) {
    auto appender = MakeAppender();
    Connect(*appender);
    Log(*appender, 3);
    for (Millis passed{0}; passed < Millis(4'900); passed += Millis(100)) {
        appender->Step();
        Frame(Millis(100));
    }
    EXPECT_TRUE(server.Seen().empty());
    ASSERT_TRUE(RunUntil([&] {
        appender->Step();
        return server.Seen().size() == 1;
    }));
    EXPECT_EQ(Lines(0).size(), 3u);
    // The next lines wait for the next tick, five seconds after that one.
    Log(*appender, 2, "closed ");
    for (Millis passed{0}; passed < Millis(4'500); passed += Millis(100)) {
        appender->Step();
        Frame(Millis(100));
    }
    EXPECT_EQ(server.Seen().size(), 1u);
    ASSERT_TRUE(RunUntil([&] {
        appender->Step();
        return server.Seen().size() == 2;
    }));
    EXPECT_EQ(Lines(1).size(), 2u);
}

TEST_P(LogUpload, RepeatsAFailedBatchAfterFiveSecondsAndShipsTheSavedQueueAtTheNextStart) {
    status = 500;
    {
        auto appender = MakeAppender();
        Connect(*appender);
        Log(*appender, 2);
        LogKinds(*appender);
        ASSERT_TRUE(RunUntil([&] {
            appender->Step();
            return server.Seen().size() == 1;
        }));
        ASSERT_EQ(Lines(0).size(), 3u);
        for (const char* value : {R"("ping":12.5,)", R"("round":3,)", R"("won":true,)"})
            EXPECT_NE(Lines(0)[2].find(value), std::string::npos) << value;
        RunFor(Millis(4'000));
        appender->Step();
        EXPECT_EQ(server.Seen().size(), 1u);
        for (int i = 0; i < 200 && server.Seen().size() < 2; ++i) {
            appender->Step();
            Frame(Millis(100));
        }
        ASSERT_EQ(server.Seen().size(), 2u);
        EXPECT_EQ(Lines(1), Lines(0));
        appender->Flush();  // the orderly exit
    }
    status = 200;
    auto next = MakeAppender();
    Connect(*next);
    ASSERT_TRUE(RunUntil([&] {
        next->Step();
        return server.Seen().size() == 3;
    }));
    EXPECT_EQ(Lines(2), Lines(0)) << "each value read back from the saved queue as the kind it was";
}

// Any answer from 400 up is a failure that keeps the batch for a repeat; below it, the batch is
// delivered and not sent again.
TEST_P(LogUpload, AnAnswerFrom400UpKeepsTheBatchForARepeat) {
    for (const int answer : {200, 204, 399, 400, 404, 500}) {
        status = answer;
        // Each case in a folder of its own, so that no saved queue of one is shipped by the next.
        auto appender = std::make_unique<VexoLogAppender>(http, loop, folder.path / std::to_string(answer));
        Connect(*appender);
        const std::size_t before = server.Seen().size();
        Log(*appender, 1);
        ASSERT_TRUE(RunUntil([&] {
            appender->Step();
            return server.Seen().size() == before + 1;
        })) << answer;
        for (int i = 0; i < 60; ++i) {
            appender->Step();
            Frame(Millis(100));
        }
        EXPECT_EQ(server.Seen().size(), before + (answer >= 400 ? 2 : 1)) << answer;
    }
}

// A collector that fails for minutes is asked less and less often: the first repeat still comes
// after 5 s, each later one of the same batch up to twice as late, to at most 40 s less a random
// part, and a delivered batch starts the next failure from 5 s again.
TEST_P(LogUpload, RepeatsOfAFailingUploadBackOffAndADeliveryStartsThemAfresh) {
    status = 503;
    auto appender = MakeAppender();
    Connect(*appender);
    Log(*appender, 2);
    std::vector<std::int64_t> sentAt;  // the game's milliseconds of each upload
    const auto run = [&](Millis duration) {
        for (Millis passed{0}; passed < duration; passed += Millis(100)) {
            appender->Step();
            Frame(Millis(100));
            if (server.Seen().size() > sentAt.size()) sentAt.push_back(clock->MonotonicNanos() / 1'000'000);
        }
    };
    run(Millis(180'000));
    // Every 5 s, 36 uploads; backing off, 7 at least (at 0, 5, 15, 35, 75, 115 and 155 s).
    ASSERT_GE(sentAt.size(), 7u);
    EXPECT_LE(sentAt.size(), 12u);
    EXPECT_NEAR(double(sentAt[1] - sentAt[0]), 5'000.0, 300.0);
    for (std::size_t i = 2; i < sentAt.size(); ++i) {
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 5'000) << i;
        EXPECT_LE(sentAt[i] - sentAt[i - 1], 40'300) << i;
    }
    EXPECT_EQ(Lines(sentAt.size() - 1), Lines(0)) << "the same batch, neither lost nor reordered";

    const std::size_t failed = sentAt.size();
    status = 200;
    run(Millis(41'000));
    const std::size_t delivered = sentAt.size();
    ASSERT_EQ(delivered, failed + 1) << "the repeat that met the collector back, and nothing after it";
    status = 503;
    Log(*appender, 1, "later ");
    run(Millis(12'000));  // the next tick takes the new entry; its failure is repeated 5 s later
    ASSERT_GE(sentAt.size(), delivered + 2);
    EXPECT_NEAR(double(sentAt[delivered + 1] - sentAt[delivered]), 5'000.0, 300.0);
}

// A delivery is told on standard error only by a sender in debug mode.
TEST_P(LogUpload, OnlyADebugSenderTellsOfADeliveryOnStandardError) {
    for (const bool debug : {false, true}) {
        auto appender = MakeAppender();
        appender->AddBulkSenderOptions(
            {server.Url("http", "/upload_file"), "Zestory/desktop/1.0", debug, "en", [this] { return sessionToken; }});
        const std::size_t before = server.Seen().size();
        ::testing::internal::CaptureStderr();
        Log(*appender, 2);
        const bool sent = RunUntil([&] {
            appender->Step();
            return server.Seen().size() == before + 1;
        });
        // The answer's frames.
        for (int i = 0; i < 10; ++i) {
            appender->Step();
            Frame(Millis(100));
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(sent) << debug;
        EXPECT_EQ(told.find("Sent bulk log messages to server successfully.") != std::string::npos, debug) << told;
    }
}

// Text that is not UTF-8 cannot be written as JSON: that entry alone is lost, in the upload and in
// the saved queue, and the queue is saved even when its file went missing during the run.
TEST_P(LogUpload, AnEntryThatCannotBeWrittenCostsOnlyItselfInTheUploadAndTheSavedQueue) {
    {
        auto appender = MakeAppender();
        Log(*appender, 1, "before ");
        Log(*appender, 1, "bad \xff ");
        Log(*appender, 1, "after ");
        std::filesystem::remove(folder.path / "TempLogQueue.dat");
        appender->Flush();
    }
    ASSERT_TRUE(std::filesystem::exists(folder.path / "TempLogQueue.dat"));
    auto next = MakeAppender();
    EXPECT_EQ(next->GetShipper().QueueSize(), 2u);

    Log(*next, 1, "bad \xfe ");
    Testing::ExpectLogError expected("serializing exception");
    Connect(*next);
    ASSERT_TRUE(RunUntil([&] {
        next->Step();
        return server.Seen().size() == 1;
    }));
    const auto lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"msg\":\"before 0\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"msg\":\"after 0\""), std::string::npos) << lines[1];
    EXPECT_EQ(expected.Count(), 1);
    // The error names the logger of the entry that was lost.
    std::vector<std::string> loggers;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.message == "serializing exception")
            for (const LogField& field : record.fields)
                if (field.name == "logger") loggers.push_back(LogValueText(field.value));
    EXPECT_EQ(loggers, std::vector<std::string>{"Zestory.Lobby"});
}

TEST_P(LogUpload, ManyThreadsLogWhileTheCollectorIsDownWithoutBlockingOrGrowing) {
    status = 500;
    auto appender = MakeAppender();
    Connect(*appender);
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            Log(*appender, 1500);
            --running;
        });
    // The frames go on while the threads log: the upload and its repeats run on the loop.
    for (int frame = 0; running > 0 || frame < 400; ++frame) {
        appender->Step();
        Frame(Millis(50));
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(appender->GetShipper().QueueSize(), 2001u);
    // The first batch went out (its 5 s repeats are proven alone); on a busy machine the server's
    // thread may not have read it yet when the frames end.
    EXPECT_TRUE(RunUntil([&] {
        appender->Step();
        return !server.Seen().empty();
    }));
}

// The batches leave on the 5 s tick of the game's clock, so the stepped clock keeps this quick.
// An entry's time is the local time of the game's clock, written with its offset.
TEST_P(LogUpload, AnEntrysTimeIsLocalWithItsOffset) {
    constexpr std::int64_t Late2023 = 1'700'000'000'123;  // 2023-11-14 22:13:20.123 UTC
    const struct {
        int offset;
        std::int64_t millis;
        const char* text;
    } cases[] = {{120, Late2023, "2023-11-15T00:13:20.1230000+02:00"},
                 {-330, Late2023, "2023-11-14T16:43:20.1230000-05:30"},
                 {-59, Late2023, "2023-11-14T21:14:20.1230000-00:59"},  // the most minutes an offset shows
                 {0, Late2023, "2023-11-14T22:13:20.1230000+00:00"},
                 // Before 1970 the second is the one below, and the fraction counts up from it.
                 {0, -1, "1969-12-31T23:59:59.9990000+00:00"},
                 {0, -1000, "1969-12-31T23:59:59.0000000+00:00"},
                 {0, -1001, "1969-12-31T23:59:58.9990000+00:00"}};
    int n = 0;
    for (const auto& [offset, millis, text] : cases) {
        SteppedClock local(0, offset);
        Loop localLoop(local, 1);
        VexoLogAppender appender(http, localLoop, folder.path / std::to_string(n++));
        LogRecord record;
        record.timeMillis = millis;
        record.message = "m";
        const VexoLoggingEvent entry = appender.Flatten(record);
        const auto time = std::find_if(entry.LogData.begin(), entry.LogData.end(),
                                       [](const LogField& f) { return f.name == "time"; });
        ASSERT_NE(time, entry.LogData.end());
        EXPECT_EQ(LogValueText(time->value), text) << offset << " " << millis;
    }
}

// The collector reads field names without dots and colons; a field of empty text is left out.
TEST_P(LogUpload, FieldNamesLoseTheirDotsAndColonsAndEmptyFieldsAreLeftOut) {
    VexoLogAppender appender(http, loop, folder.path / "names");
    LogRecord record;
    record.message = "m";
    record.globalFields = {{"user.id", std::string("u-1")}, {"a:b.c", std::int64_t{4}}, {"empty", std::string()}};
    const VexoLoggingEvent entry = appender.Flatten(record);
    std::map<std::string, std::string> fields;
    for (const LogField& f : entry.LogData) fields[f.name] = LogValueText(f.value);
    EXPECT_EQ(fields["userid"], "u-1");
    EXPECT_EQ(fields["abc"], "4");
    EXPECT_EQ(fields.count("user.id") + fields.count("a:b.c") + fields.count("empty"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stepped, LogUpload, ::testing::Values(NetworkMode::Pumped), Testing::ModeName);

}  // namespace
}  // namespace Zestory::Logging
