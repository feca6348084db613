// The small pieces of the back-end client: addresses, storage, app data, checksums, snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

#include <fmt/format.h>

#include "backend_fixture.h"
#include "base/clock.h"
#include "engine/platform/dns_resolver.h"
#include "engine/platform/preferences.h"
#include "net/app_data.h"
#include "net/app_storage.h"
#include "net/network_info.h"
#include "net/request.h"
#include "net/transport/address_resolver.h"
#include "net/transport/http_client_logger.h"
#include "net/transport/vexo_websocket.h"
#include "support/unwritable_storage.h"

namespace Zestory {
namespace {

// A made-up device id: region, platform, the Unix seconds, the microseconds since start and a
// random number, the last three in upper-case hexadecimal; without a clock the times are 0.
TEST(GeneratedDeviceId, NamesTheRegionPlatformTimesAndARandomNumber) {
    const auto parts = [](const std::string& id) {
        std::vector<std::string> out(1);
        for (const char c : id) {
            if (c == '-')
                out.emplace_back();
            else
                out.back().push_back(c);
        }
        return out;
    };
    SteppedClock clock;
    AppDataEnvironment environment;
    environment.clock = &clock;
    environment.platform = "linux";
    environment.appStartNanos = clock.MonotonicNanos() - 2'500'000'000;  // started 2.5 s ago
    const eRegionEnum russia = *RegionByName("RU");
    const auto made = parts(DeviceIdProvider::GenerateId(russia, environment));
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[0], "RU");
    EXPECT_EQ(made[1], "linux");
    EXPECT_EQ(made[2], fmt::format("{:X}", clock.WallMillis() / 1000));
    EXPECT_EQ(made[3], "2625A0");  // 2,500,000 microseconds
    EXPECT_LT(std::stoull(made[4], nullptr, 16), 1'000'000'000u);
    EXPECT_EQ(made[4].find_first_of("abcdef"), std::string::npos);
    environment.clock = nullptr;
    const auto timeless = parts(DeviceIdProvider::GenerateId(russia, environment));
    ASSERT_EQ(timeless.size(), 5u);
    EXPECT_EQ(timeless[2], "0");
    EXPECT_EQ(timeless[3], "0");
}

TEST(ServerAddresses, SocketAndCollectorPortsFollow8080AndOnlyTheSchemeChanges) {
    struct Row {
        const char* server;
        const char* socket;
        const char* collector;
    };
    const Row rows[] = {
        {"http://10.1.2.3:8080", "ws://10.1.2.3:8081/subscribe", "http://10.1.2.3:8082/upload_file"},
        {"https://play.example:8080", "wss://play.example:8081/subscribe", "https://play.example:8082/upload_file"},
        {"http://127.0.0.1:5123", "ws://127.0.0.1:5123/subscribe", "http://127.0.0.1:5123/upload_file"},
        // A host name holding the scheme's letters keeps them.
        {"https://httpbin-https.example", "wss://httpbin-https.example/subscribe",
         "https://httpbin-https.example/upload_file"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AppNetworkFactory::WebSocketAddress(row.server), row.socket);
        EXPECT_EQ(AppNetworkFactory::LogCollectorAddress(row.server), row.collector);
    }
    EXPECT_EQ(AppNetworkFactory::LogCollectorAddress("http://10.1.2.3:8080//"), "http://10.1.2.3:8082/upload_file")
        << "the address's own trailing slashes go";
}

TEST(ServerAddresses, FromUrlKeepsLiteralsAndAPortThatTheUserWrote) {
    std::string error;
    struct Row {
        const char* url;
        const char* address;  // once resolved (names need no lookup)
    };
    AsioService asio(NetworkMode::Pumped);
    SteppedClock clock;
    Loop loop(clock, 1);
    DnsResolver dns(asio, loop);
    const Row rows[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"}, {"http://localhost:8080", "http://localhost:8080"},
        {"https://play.example", "https://play.example"},   {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://localhost/#top:1", "http://localhost"},  // what follows the slash names no port
    };
    for (const Row& row : rows) {
        auto resolver = AddressResolver::FromUrl(row.url, error);
        ASSERT_TRUE(resolver) << row.url << ": " << error;
        resolver->Run(dns);
        EXPECT_EQ(resolver->Address(), row.address) << "also while the lookup runs";
        for (int i = 0; i < 100 && !resolver->IsCompleted(); ++i) {
            asio.Poll();
            loop.Step();
        }
        ASSERT_TRUE(resolver->IsCompleted()) << row.url;
        EXPECT_EQ(resolver->Address(), row.address);
    }
    EXPECT_FALSE(AddressResolver::FromUrl("ftp://127.0.0.1", error));
    EXPECT_FALSE(AddressResolver::FromUrl("http://127.0.0.1:8080/api", error));
    EXPECT_NE(error.find("no path"), std::string::npos);
}

// A look-up started again is not complete until its own answer comes.
TEST(ServerAddresses, ALookUpStartedAgainIsCompleteOnlyWithItsOwnAnswer) {
    AsioService asio(NetworkMode::Pumped);
    SteppedClock clock;
    Loop loop(clock, 1);
    DnsResolver dns(asio, loop);
    DNSResolver lookup;
    lookup.ResolveNow("127.0.0.1");
    ASSERT_TRUE(lookup.IsCompleted());
    lookup.Resolve(dns, "::1");
    EXPECT_FALSE(lookup.IsCompleted());
    for (int i = 0; i < 100 && !lookup.IsCompleted(); ++i) {
        asio.Poll();
        loop.Step();
    }
    ASSERT_TRUE(lookup.IsCompleted());
    EXPECT_EQ(lookup.AddressIpv6(), std::optional<std::string>("::1"));
}

TEST(ServerAddresses, AConfiguredHostNameGetsNoPortAndIsCompleteAtOnce) {
    AddressResolver resolver("https", "api.example", "8080");
    AsioService asio(NetworkMode::Pumped);
    SteppedClock clock;
    Loop loop(clock, 1);
    DnsResolver dns(asio, loop);
    resolver.Run(dns);
    EXPECT_TRUE(resolver.IsCompleted());
    EXPECT_EQ(resolver.GetDNSResolver(), nullptr);
    EXPECT_EQ(resolver.Address(), "https://api.example");
    EXPECT_EQ(resolver.RawAddress(), "https://api.example:8080");
}

// The run's own store, until a data folder gives it a file, keeps each value as its kind: a number
// read as text, or text read as a number, gives the fallback.
// In memory and in the preferences file alike.
TEST(AppStorage, KeepsEachValueAsItsKind) {
    Testing::TempDataFolder folder;
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "preferences file" : "memory");
        AppStorage::Use(file ? std::make_shared<PrefsStorage>(std::make_shared<Preferences>(folder.path / "prefs.json"))
                             : nullptr);
        AppStorage::Add("n", std::int32_t(7));
        AppStorage::Add("t", "seven");
        AppStorage::Add("b", true);
        AppStorage::Add("off", false);
        EXPECT_EQ(AppStorage::Get("n", std::int32_t(0)), 7);
        EXPECT_EQ(AppStorage::Get("missing", std::int32_t(-1)), -1);
        EXPECT_EQ(AppStorage::Get("t", ""), "seven");
        EXPECT_TRUE(AppStorage::Get("b", false));
        EXPECT_FALSE(AppStorage::Get("off", true)) << "a false kept is no missing value";
        EXPECT_FALSE(AppStorage::Get("missing", false));
        EXPECT_TRUE(AppStorage::Get("missing", true)) << "a missing flag reads as its fallback";
        AppStorage::Remove("n");
        EXPECT_FALSE(AppStorage::HasKey("n"));
        EXPECT_TRUE(AppStorage::HasKey("t"));
        AppStorage::Clear();
        EXPECT_FALSE(AppStorage::HasKey("t"));
    }
    AppStorage::Use(nullptr);
    // In memory, a value of another kind reads as missing.
    AppStorage::Add("n", std::int32_t(7));
    AppStorage::Add("t", "seven");
    EXPECT_EQ(AppStorage::Get("t", std::int32_t(-1)), -1);
    EXPECT_EQ(AppStorage::Get("n", "none"), "none");
    AppStorage::Clear();
}

TEST(ServerAddresses, ALookupWithoutAnswerLeavesTheGivenAddressAndTheLastOfAListWins) {
    DNSResolver resolver;
    resolver.ResolveNow("192.0.2.7");  // a literal answers itself
    ASSERT_TRUE(resolver.IsCompleted());
    EXPECT_EQ(resolver.AddressIpv4(), "192.0.2.7");
    EXPECT_FALSE(resolver.AddressIpv6());
    resolver.ResolveNow("::1");
    EXPECT_EQ(resolver.AddressIpv6(), "::1");
    EXPECT_EQ(resolver.AllIpv6Addresses(), std::vector<std::string>{"::1"});
    EXPECT_TRUE(resolver.AllIpv4Addresses().empty());
    // A name that no lookup can answer says why, and leaves nothing to connect to.
    resolver.ResolveNow("");
    ASSERT_TRUE(resolver.IsCompleted());
    EXPECT_TRUE(resolver.HasError());
    EXPECT_TRUE(resolver.AllIpv4Addresses().empty() && resolver.AllIpv6Addresses().empty());
    // A name that the system looks up: its IPv4 answer is kept as such, and the error is gone.
    resolver.ResolveNow("localhost");
    EXPECT_FALSE(resolver.HasError());
    const auto v4 = resolver.AllIpv4Addresses();
    EXPECT_NE(std::find(v4.begin(), v4.end(), "127.0.0.1"), v4.end());
}

TEST(AddressProvider, OffersTheFixedListUntilThreeFailuresThenOnlyTheLookup) {
    int lookups = 0;
    AddressProvider provider([&](const std::string&) {
        ++lookups;
        return std::vector<std::string>{"198.51.100.9"};
    });
    provider.SetAddresses(std::vector<std::string>{"192.0.2.1", "192.0.2.2"});
    auto walk = [&] {
        std::vector<std::string> seen;
        auto sequence = provider.GetAddressesEnumerable("play.example", std::chrono::milliseconds(0));
        while (auto next = sequence.Next()) seen.push_back(*next);
        return seen;
    };
    provider.ConnectionFailed();
    provider.ConnectionFailed();
    EXPECT_EQ(walk(), (std::vector<std::string>{"192.0.2.1", "192.0.2.2", "198.51.100.9"}));
    EXPECT_FALSE(provider.ImmediateDnsResolve());
    provider.ConnectionFailed();
    EXPECT_EQ(walk(), std::vector<std::string>{"198.51.100.9"});
    EXPECT_TRUE(provider.ImmediateDnsResolve());
    EXPECT_EQ(lookups, 2);

    // Restarted, a walk offers its addresses again from the first, without a new lookup.
    auto sequence = provider.GetAddressesEnumerable("play.example", std::chrono::milliseconds(0));
    EXPECT_EQ(sequence.Next(), std::optional<std::string>("198.51.100.9"));
    EXPECT_EQ(sequence.Next(), std::nullopt);
    sequence.Restart();
    EXPECT_EQ(sequence.Next(), std::optional<std::string>("198.51.100.9"));
    EXPECT_EQ(lookups, 3);
    // A walk begun before the list changed is over, restarted or not.
    provider.SetAddresses(std::nullopt);
    EXPECT_THROW(sequence.Next(), std::logic_error);
    EXPECT_THROW(sequence.Restart(), std::logic_error);
}

// Without a fixed list, or with an empty one, the walk goes straight to the lookup, every address
// of its answer in order.
TEST(AddressProvider, WithoutAFixedListTheLookupAnswersAtOnce) {
    const std::vector<std::string> answer{"198.51.100.9", "2001:db8::9"};
    for (const auto& fixed : {std::optional<std::vector<std::string>>(), std::optional(std::vector<std::string>{})}) {
        AddressProvider provider([&](const std::string&) { return answer; });
        provider.SetAddresses(fixed);
        EXPECT_TRUE(provider.ImmediateDnsResolve()) << fixed.has_value();
        auto sequence = provider.GetAddressesEnumerable("play.example", std::chrono::milliseconds(0));
        std::vector<std::string> seen;
        while (auto next = sequence.Next()) seen.push_back(*next);
        EXPECT_EQ(seen, answer) << fixed.has_value();
    }
}

// A lookup given a time-out answers within it as it would without one, and its failure is the
// caller's to see.
TEST(AddressProvider, ALookupWithinItsTimeOutAnswersOrFailsAsItself) {
    AddressProvider prompt([](const std::string& host) { return std::vector<std::string>{host + ".answer"}; });
    EXPECT_EQ(prompt.ResolveHost("play.example", std::chrono::milliseconds(10'000)),
              std::vector<std::string>{"play.example.answer"});
    AddressProvider failing([](const std::string&) -> std::vector<std::string> { throw std::invalid_argument("no"); });
    EXPECT_THROW(failing.ResolveHost("play.example", std::chrono::milliseconds(10'000)), std::invalid_argument);
}

TEST(AddressProvider, ALookupSlowerThanTheConnectTimeOutFails) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    AddressProvider provider([gate](const std::string&) {
        gate.wait();
        return std::vector<std::string>{};
    });
    EXPECT_THROW(provider.ResolveHost("slow.example", std::chrono::milliseconds(1)), std::runtime_error);
    release.set_value();
}

TEST(Crc32, MatchesTheCheckValueWholeOrInPieces) {
    EXPECT_EQ(CrcGenerateUtils::Compute(std::string_view("123456789")), std::int32_t(0xCBF43926u));
    EXPECT_EQ(CrcGenerateUtils::Compute(std::string_view()), 0);
    const std::string text = "The kitchen opens at nine";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    CrcGenerateUtils crc;
    crc.Update(bytes, 0, 1);  // a piece of one byte too
    crc.Update(bytes, 1, 9);
    crc.Update(bytes, 10, int(text.size()) - 10);
    EXPECT_EQ(crc.Value(), CrcGenerateUtils::Compute(bytes));
    crc.Init();
    for (std::uint8_t b : bytes) crc.UpdateByte(b);
    EXPECT_EQ(crc.Value(), CrcGenerateUtils::Compute(bytes));
    // A range that is not all inside the data is refused, whichever end leaves it.
    const std::uint32_t before = std::uint32_t(crc.Value());
    EXPECT_THROW(crc.Update(bytes, 0, -1), std::out_of_range);
    EXPECT_THROW(crc.Update(bytes, -1, 2), std::out_of_range);
    EXPECT_THROW(crc.Update(bytes, 20, int(text.size()) - 19), std::out_of_range);
    EXPECT_THROW(crc.Update(bytes, 0, int(text.size()) + 1), std::out_of_range);
    EXPECT_EQ(std::uint32_t(crc.Value()), before);
    crc.Update(bytes, int(text.size()), 0);  // an empty range at the very end is inside
    EXPECT_EQ(std::uint32_t(crc.Value()), before);
}

TEST(HttpClientLogger, AtExceptionLevelOnlyExceptionsAreWrittenWithTheirChain) {
    SteppedClock clock;
    HttpClientLogger logger(HttpClientLogger::Level::Exception, &clock);
    logger.Warning("curl", "slow");
    logger.Error("curl", "broken");
    Testing::ExpectLogError guard("Ex [curl]");
    std::exception_ptr chain;
    try {
        try {
            try {
                throw std::runtime_error("socket");
            } catch (...) {
                std::throw_with_nested(std::runtime_error("connection"));
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("request"));
        }
    } catch (...) {
        chain = std::current_exception();
    }
    logger.Exception("curl", "send failed", chain);
    EXPECT_EQ(guard.Count(), 1);
    EXPECT_TRUE(Testing::LogContains("[2026-01-01 00:00:00] Ex [curl]: send failed"));
    // The chain reads outside in, one line each.
    EXPECT_TRUE(Testing::LogContains("1: request \n2: connection \n3: socket "));
    EXPECT_FALSE(Testing::LogContains("\n1: request"));
    // What is no standard exception is named as unknown, in its place in the chain.
    std::exception_ptr odd;
    try {
        try {
            throw 42;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        odd = std::current_exception();
    }
    logger.Exception("curl", "odd", odd);
    logger.Exception("curl", "bare", std::make_exception_ptr(7));
    EXPECT_EQ(guard.Count(), 3);
    EXPECT_TRUE(Testing::LogContains("1: outer \n2: unknown exception "));
    EXPECT_TRUE(Testing::LogContains("bare - Message: 1: unknown exception ")) << "no line break before the first";
    EXPECT_FALSE(Testing::LogContains("broken"));
}

// Each level writes its own lines and those above it, at their log levels: warnings from Warning,
// errors from Error, exceptions from Exception; None writes nothing, verbose and information lines
// are never written.
TEST(HttpClientLogger, EachLevelWritesItsLinesAndThoseAbove) {
    using L = HttpClientLogger::Level;
    struct Case {
        L level;
        bool warning, error, exception;
    };
    const Case cases[] = {{L::All, true, true, true},         {L::Information, true, true, true},
                          {L::Warning, true, true, true},     {L::Error, false, true, true},
                          {L::Exception, false, false, true}, {L::None, false, false, false}};
    SteppedClock clock;
    for (const Case& c : cases) {
        const std::string tag = "level" + std::to_string(int(c.level));
        HttpClientLogger logger(c.level, &clock);
        // Counted below: at the level None none comes.
        Testing::ExpectLogError errors("[" + tag + "]", Testing::ExpectLogError::MayNotCome);
        logger.Verbose(tag, "chatty");
        logger.Information(tag, "told");
        logger.Warning(tag, "slow");
        logger.Error(tag, "broken");
        logger.Exception(tag, "failed", nullptr);
        const auto written = [&](const std::string& line, LogLevel level) {
            for (const LogRecord& record : Testing::CapturedLogs())
                if (record.message == line) return record.level == level;
            return false;
        };
        EXPECT_EQ(written("[2026-01-01 00:00:00] W [" + tag + "]: slow", LogLevel::Warn), c.warning) << tag;
        EXPECT_EQ(written("[2026-01-01 00:00:00] Err [" + tag + "]: broken", LogLevel::Error), c.error) << tag;
        EXPECT_EQ(written("[2026-01-01 00:00:00] Ex [" + tag + "]: failed - Message: null  StackTrace: null",
                          LogLevel::Error),
                  c.exception)
            << tag;
        EXPECT_EQ(errors.Count(), int(c.error) + int(c.exception)) << tag;
        EXPECT_FALSE(Testing::LogContains("chatty") || Testing::LogContains("told")) << tag;
    }
}

// The lines carry the local time of the clock they are given, else of the device's clock, which
// the game never hands the logger.
TEST(HttpClientLogger, StampsItsLinesWithTheLocalTimeOfItsClockOrElseTheDevices) {
    const SteppedClock ahead(SteppedClock::DefaultStartWallMillis, 90);
    const SteppedClock behind(SteppedClock::DefaultStartWallMillis, -300);
    Timing::TimeData::SetClock(&behind);
    struct Case {
        const Clock* given;
        const char* stamp;
    };
    for (const Case& c : {Case{&ahead, "[2026-01-01 01:30:00]"}, Case{nullptr, "[2025-12-31 19:00:00]"}}) {
        HttpClientLogger logger(HttpClientLogger::Level::Warning, c.given);
        logger.Warning("curl", "slow");
        EXPECT_TRUE(Testing::LogContains(std::string(c.stamp) + " W [curl]: slow")) << c.stamp;
    }
    Timing::TimeData::SetClock(nullptr);
}

class AppDataTest : public Testing::BackendFixture {
protected:
    std::shared_ptr<ZsAppData> Make(std::string language, std::string unique = "n/a") {
        AppDataEnvironment env;
        env.clock = &clock;
        env.facts.language = {std::move(language), ""};
        env.uniqueDeviceId = std::move(unique);
        env.version = "2.0";
        return AbstractAppData::Create<ZsAppData>(env);
    }
};

TEST_F(AppDataTest, LanguageAndRegionFollowTheSystemLanguage) {
    struct Row {
        const char* language;
        const char* code;
        const char* region;
    };
    const Row rows[] = {{"Ukrainian", "RU", "UA"}, {"German", "EN", "DE"}, {"Klingon", "EN", "US"}};
    for (const Row& row : rows) {
        AppStorage::Remove("SvDeviceId");
        auto data = Make(row.language);
        EXPECT_EQ(data->Language(), row.code) << row.language;
        EXPECT_EQ(RegionName(data->Region()), row.region) << row.language;
    }
    EXPECT_TRUE(Testing::LogContains("Not found region, use default EN"));
}

// Every region's two letters name it back, from the table's first to its last; "N" and numbers
// outside the table are "N", and letters of no region name none.
TEST(RegionNames, EveryRegionsLettersNameItBack) {
    EXPECT_EQ(RegionName(eRegionEnum(0)), "AF");
    EXPECT_EQ(RegionName(eRegionEnum(RegionCount - 1)), "ZW");
    for (int i = 0; i < RegionCount; ++i) {
        const std::string name(RegionName(eRegionEnum(i)));
        EXPECT_EQ(RegionByName(name), eRegionEnum(i)) << name;
    }
    for (const int outside : {-1, RegionCount, -2}) EXPECT_EQ(RegionName(eRegionEnum(outside)), "N") << outside;
    EXPECT_EQ(RegionByName("N"), eRegionEnum::N);
    for (const char* none : {"XX", "", "ru"}) EXPECT_EQ(RegionByName(none), std::nullopt) << none;
}

// Each state of a request is named in the log as itself, and a state of no name as unknown.
TEST(RequestStatusNames, EachStateIsNamedAsItself) {
    const std::pair<RequestStatus, const char*> names[] = {{RequestStatus::New, "New"},
                                                           {RequestStatus::InProcess, "InProcess"},
                                                           {RequestStatus::HasResponse, "HasResponse"},
                                                           {RequestStatus::NeedRepeat, "NeedRepeat"},
                                                           {RequestStatus::Done, "Done"},
                                                           {RequestStatus(99), "Unknown"}};
    for (const auto& [status, name] : names) EXPECT_EQ(RequestStatusName(status), name);
}

// A platform that the back end does not know goes as "unknown" in the user agent, with a warning.
TEST_F(AppDataTest, AnUnknownPlatformGoesAsUnknownWithAWarning) {
    AppDataEnvironment env;
    env.clock = &clock;
    env.facts.language = {"English", ""};
    env.version = "2.0";
    env.platform = "toaster";
    const auto data = AbstractAppData::Create<ZsAppData>(env);
    EXPECT_TRUE(data->UserAgent().ends_with(".unknown/2.0")) << data->UserAgent();
    EXPECT_TRUE(Testing::LogContains("unknown platform id toaster"));
    EXPECT_TRUE(Make("English")->UserAgent().ends_with(".linux/2.0")) << "this platform is known";
    // The library's own app data names the product without its blanks.
    env.productName = "Zestory Kitchen\tDuel";
    EXPECT_EQ(AbstractAppData::Create<DefaultAppData>(env)->UserAgent(), "ZestoryKitchenDuel.unknown/2.0");
}

TEST_F(AppDataTest, TheDeviceIdIsMadeOnceCutTo64AndKeptAsSaved) {
    auto first = Make("Russian");
    EXPECT_EQ(first->DeviceId().rfind("RU-linux-", 0), 0u) << first->DeviceId();
    EXPECT_EQ(Make("Russian")->DeviceId(), first->DeviceId());
    AppStorage::Remove("SvDeviceId");
    EXPECT_EQ(Make("English", std::string(80, 'x'))->DeviceId(), std::string(64, 'x'));
    AppStorage::Add("SvDeviceId", std::string(70, 'y'));
    EXPECT_EQ(Make("English")->DeviceId(), std::string(70, 'y'));
    EXPECT_EQ(first->UserAgent(), "Zestory.linux/2.0");
    AppStorage::Add("SvABTag", "b-group");
    EXPECT_EQ(first->ABTag(), "b-group");
}

// A store that cannot write costs the saved id only: the id is still made, and the failure is told.
TEST_F(AppDataTest, ADeviceIdThatCannotBeSavedIsStillMadeAndTheFailureLogged) {
    AppStorage::Use(std::make_shared<Testing::UnwritableStorage>());
    Testing::ExpectLogError failed("failed to save prefs");
    EXPECT_EQ(Make("English", "unit-7")->DeviceId(), "unit-7");
    EXPECT_EQ(failed.Count(), 1);
    UseDataFolder();
}

// Each platform's device id comes from its own source: Android's advertising id, the platform's
// own identifier elsewhere, a new one where there is none; Windows makes a new GUID of its own.
TEST_F(AppDataTest, EachPlatformTakesItsDeviceIdFromItsOwnSource) {
    struct Advertising final : IAdvertisingId {
        std::optional<std::string> Get() const override { return "ad-id-of-the-phone"; }
    } advertising;
    const auto guid = [](const std::string& id) {
        return id.size() == 36 && id[8] == '-' && id[13] == '-' && id[14] == '4' && id[18] == '-' && id[23] == '-';
    };
    struct Case {
        std::string_view platform;
        std::function<bool(const std::string&)> fits;
    };
    const Case cases[] = {{"android", [](const std::string& id) { return id == "ad-id-of-the-phone"; }},
                          {"linux", [](const std::string& id) { return id == "the-machine-id"; }},
                          {"windows", guid}};
    for (const Case& c : cases) {
        AppStorage::Remove("SvDeviceId");
        AppDataEnvironment env;
        env.clock = &clock;
        env.facts.language = {"English", ""};
        env.uniqueDeviceId = "the-machine-id";
        env.version = "2.0";
        env.platform = c.platform;
        env.advertisingId = &advertising;
        const std::string id = AbstractAppData::Create<ZsAppData>(env)->DeviceId();
        EXPECT_TRUE(c.fits(id)) << c.platform << ": " << id;
        EXPECT_EQ(AbstractAppData::Create<ZsAppData>(env)->DeviceId(), id) << c.platform << ": kept once made";
    }
    AppStorage::Remove("SvDeviceId");
}

TEST_F(AppDataTest, FlagsReadTrueOnlyForOneAndChangesAreOnDisk) {
    AppStorage::Add("flag", std::int32_t(2));
    EXPECT_FALSE(AppStorage::Get("flag", true));
    EXPECT_TRUE(AppStorage::Get("missing", true));
    AppStorage::Add("flag", true);
    Preferences reread(preferences->File());
    EXPECT_EQ(reread.GetInt("flag"), 1);
    AppStorage::Remove("flag");
    EXPECT_FALSE(Preferences(preferences->File()).HasKey("flag"));
}

TEST(NetworkInfo, TheSocketPartKeepsItsStartUntilTheOpenStateChanges) {
    NetworkInfo::WebSocket never;
    EXPECT_EQ(never.Duration(5000), 0);
    NetworkInfo::WebSocket closed(WebSocketState::Closed, IWebSocket::NoLatency, 1000);
    EXPECT_FALSE(closed.IsStateChanged(WebSocketState::Connecting));
    EXPECT_TRUE(closed.IsStateChanged(WebSocketState::Open));
    EXPECT_EQ(closed.Duration(1500), 500);
}

}  // namespace
}  // namespace Zestory
