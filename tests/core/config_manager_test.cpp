/*
 * Tests ConfigManager's exchange with the config service and the cache it keeps on disk. The
 * manager sends the CRC it holds for each kind, or 0 to ask for the blob; the service answers
 * first with blobs, then with metadata that carries the new CRCs. Blobs go into the Balance folder
 * as one file per kind, and the CRCs into CrcMap.json beside them. The fake service holds each
 * callback until the test answers it. One data folder serves all launches of a test, so each
 * launch finds what the last one left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "base/clock.h"
#include "base/files.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/economy_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/config_manager.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

namespace fs = std::filesystem;
using Testing::ExpectLogError;

// Kinds go by number in the exchange and in CrcMap.json but by name on disk: 23 is the file
// Kitchens.
constexpr std::uint32_t Kitchens = 23;
constexpr std::uint32_t Devices = 15;
constexpr std::uint32_t Recipes = 18;
// A kind the manager has no entity for; the service may still send it.
constexpr std::uint32_t Unregistered = 22;

// The starter balance as the config service would send it: each kind's message as bytes.
const std::map<std::uint32_t, std::string>& ServedBlobs() {
    // Built on the first call and shared by the tests, so the balance folder is read once per
    // process.
    static const auto blobs = [] {
        Configs::ProtobuffConfigContainer balance;
        Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
        std::map<std::uint32_t, std::string> bytes;
        for (const auto kind : balance.ConfigDataTypes()) {
            // A kind without a message stays in the map with empty bytes, so CrcsOfAll still gives
            // it a CRC.
            const auto message = balance.Entity(kind)->Message();
            bytes[kind] = message ? message->SerializeAsString() : std::string();
        }
        return bytes;
    }();
    return blobs;
}

// Gives each test a data folder of its own, removed at the end.
class ConfigCache : public ::testing::Test {
protected:
    ConfigCache() : loop(clock, 1) {
        std::string pattern = (fs::temp_directory_path() / "zestory-configs-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so it needs the string's own buffer. A throw
        // reports failure because ASSERT macros cannot be used in a constructor.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        data = pattern;
    }
    ~ConfigCache() override { fs::remove_all(data); }

    fs::path Balance() const { return data / "Balance"; }
    std::string CrcFile() const { return IOUtils::ReadTextFile(Balance() / "CrcMap.json").value_or("<none>"); }

    // One start of the game: a new manager, the exchange answered with `blobs` and `crcs`.
    std::map<std::uint32_t, std::uint32_t> Launch(const std::map<std::uint32_t, std::string>& blobs,
                                                  const std::map<std::uint32_t, std::uint32_t>& crcs) {
        // A new manager has nothing in memory, so what it sends comes from the disk.
        manager = std::make_unique<ConfigManager>(data, loop);
        int actualized = 0;
        manager->ActualizeBalance(service, [&] { ++actualized; });
        EXPECT_EQ(service.fullConfig.size(), 1u);
        // Copied before the requests are cleared below.
        auto sent = service.fullConfig.back().first;
        // The order is fixed: the manager asks for metadata once it has taken the full config.
        AnswerFullConfig(blobs);
        AnswerMetadata(crcs);
        EXPECT_EQ(actualized, 1);
        // The service outlives the manager, and the next Launch expects to find exactly one
        // request.
        service.fullConfig.clear();
        service.metadata.clear();
        return sent;
    }
    // Answers the newest request with status 0, which means success; the failure tests pass
    // another status and no response.
    void AnswerFullConfig(const std::map<std::uint32_t, std::string>& blobs) {
        ::config::GetFullConfigResponse response;
        for (const auto& [kind, bytes] : blobs) (*response.mutable_configs())[kind] = bytes;
        service.fullConfig.back().second(0, &response);
    }
    void AnswerMetadata(const std::map<std::uint32_t, std::uint32_t>& crcs) {
        // Stops this helper if the manager has not asked for metadata, where back() on an empty
        // list would be undefined.
        ASSERT_FALSE(service.metadata.empty());
        ::config::GetMetadataResponse response;
        for (const auto& [kind, crc] : crcs) (*response.mutable_crcs())[kind] = crc;
        service.metadata.back()(0, &response);
    }
    // Made-up numbers, a different one for each kind, so a CRC stored under the wrong kind shows:
    // a base of 1000 gives Kitchens 1023. They need not match the bytes, as the manager sends back
    // what the service told it.
    static std::map<std::uint32_t, std::uint32_t> CrcsOfAll(std::uint32_t crc) {
        std::map<std::uint32_t, std::uint32_t> crcs;
        for (const auto& [kind, bytes] : ServedBlobs()) crcs[kind] = crc + kind;
        return crcs;
    }

    // The order counts: the loop is built on the clock, and the manager, which uses the loop and
    // the service, is declared last so that it is destroyed first.
    SteppedClock clock;
    Loop loop;
    fs::path data;
    Testing::FakeConfigService service;
    std::unique_ptr<ConfigManager> manager;
};

TEST_F(ConfigCache, FirstLaunchAsksForEveryKindAndCachesWhatComes) {
    auto blobs = ServedBlobs();
    // Sent with a blob and a CRC: the blob must leave no file, yet the CRC is kept in the map.
    blobs[Unregistered] = "anything";
    auto crcs = CrcsOfAll(1000);
    crcs[Unregistered] = 77;
    const auto sent = Launch(blobs, crcs);

    ASSERT_EQ(sent.size(), 41u);
    // Zero asks for the kind, and with an empty cache that goes for all 41.
    for (const auto& [kind, crc] : sent) EXPECT_EQ(crc, 0u) << kind;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Balance())) {
        if (entry.path().filename() == "CrcMap.json") continue;
        EXPECT_FALSE(entry.path().has_extension()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 41);
    EXPECT_TRUE(fs::exists(Balance() / "Kitchens"));
    EXPECT_TRUE(fs::exists(Balance() / "ArenasSettings"));
    EXPECT_FALSE(fs::exists(Balance() / "22"));
    const std::string map = CrcFile();
    EXPECT_EQ(map.find_first_of(" \n\t"), std::string::npos) << map;
    // The keys follow the manager's own order of kinds, not the numeric one, and the unregistered
    // kind comes last.
    EXPECT_TRUE(map.starts_with(R"({"13":1013,"45":1045,"14":1014,"15":1015,"21":1021,"5":1005,"23":1023)")) << map;
    EXPECT_TRUE(map.ends_with(R"("22":77})")) << map;
    EXPECT_NE(manager->Get<Configs::KitchenConfigEntity>(), nullptr);
}

TEST_F(ConfigCache, LaterLaunchesSendTheStoredCrcsAndRequestOnlyWhatIsMissingOrBroken) {
    Launch(ServedBlobs(), CrcsOfAll(1000));
    // An unchanged write time shows that a launch which brings no blobs does not rewrite the file.
    const auto kitchensTime = fs::last_write_time(Balance() / "Kitchens");

    // An empty answer means that no kind has changed.
    const auto second = Launch({}, CrcsOfAll(1000));
    for (const auto& [kind, crc] : second) EXPECT_EQ(crc, 1000 + kind) << kind;
    EXPECT_EQ(fs::last_write_time(Balance() / "Kitchens"), kitchensTime);

    // The map still holds 1023 for Kitchens, but a CRC without its file must not be sent, or the
    // service would take the kind as up to date.
    fs::remove(Balance() / "Kitchens");
    const auto third = Launch({}, CrcsOfAll(1000));
    for (const auto& [kind, crc] : third) EXPECT_EQ(crc, kind == Kitchens ? 0u : 1000 + kind) << kind;

    std::ofstream(Balance() / "Kitchens", std::ios::binary) << "\xff\xff\xff garbage";
    {
        // A missing file passed above without an error; one that is there but does not parse is
        // logged, once.
        ExpectLogError forced("config will force requested");
        const auto fourth = Launch({{Kitchens, ServedBlobs().at(Kitchens)}}, CrcsOfAll(1000));
        for (const auto& [kind, crc] : fourth) EXPECT_EQ(crc, kind == Kitchens ? 0u : 1000 + kind) << kind;
        EXPECT_EQ(forced.Count(), 1);
    }
    // The blob fetched again replaced the broken file.
    const auto fifth = Launch({}, CrcsOfAll(1000));
    EXPECT_EQ(fifth.at(Kitchens), 1000 + Kitchens);

    // An emptied file holds no message: the kind is asked for again, not kept empty for good.
    { std::ofstream emptied(Balance() / "Kitchens", std::ios::trunc | std::ios::binary); }
    // Zero bytes parse as a valid protobuf message when no field is required, so a successful
    // parse alone cannot tell that the file was emptied.
    const auto sixth = Launch({{Kitchens, ServedBlobs().at(Kitchens)}}, CrcsOfAll(1000));
    EXPECT_EQ(sixth.at(Kitchens), 0u);
    EXPECT_NE(manager->Get<Configs::KitchenConfigEntity>()->Message(), nullptr);
}

// A full or read-only disk must not hold the start in a loop of exchanges: the balance is used
// from memory, and what could not be written is asked for again at the next start.
TEST_F(ConfigCache, ADiskThatTakesNoWritesEndsTheExchangeWithTheBalanceInMemory) {
    Launch(ServedBlobs(), CrcsOfAll(1000));
    fs::remove(Balance() / "Kitchens");
    // A folder under the file's name makes both reading and replacing fail, without relying on
    // permissions.
    fs::create_directory(Balance() / "Kitchens");  // where no file can replace it
    {
        ExpectLogError unreadable("config will force requested"), uncached("config cannot be cached");
        const auto sent = Launch({{Kitchens, ServedBlobs().at(Kitchens)}}, CrcsOfAll(2000));
        EXPECT_EQ(sent.at(Kitchens), 0u);
        EXPECT_EQ(uncached.Count(), 1);
    }
    EXPECT_NE(manager->Get<Configs::KitchenConfigEntity>()->Message(), nullptr);
    const std::string map = CrcFile();
    // The service said 2023 for Kitchens, but 0 is stored because the blob was not written.
    // Devices was written and has its 2015, so one failure does not cost the other kinds their
    // CRCs.
    EXPECT_NE(map.find(R"("23":0)"), std::string::npos) << "the old file must not pass for the new one: " << map;
    EXPECT_NE(map.find(R"("15":2015)"), std::string::npos) << map;
    // Once the disk takes the kind again in the same run, its new copy is kept with its CRC.
    fs::remove(Balance() / "Kitchens");
    int actualized = 0;
    // Called on the same manager, since Launch would make a new one and test a restart instead.
    manager->ActualizeBalance(service, [&] { ++actualized; });
    AnswerFullConfig({{Kitchens, ServedBlobs().at(Kitchens)}});
    AnswerMetadata(CrcsOfAll(2500));
    EXPECT_EQ(actualized, 1);
    EXPECT_TRUE(fs::is_regular_file(Balance() / "Kitchens"));
    EXPECT_NE(CrcFile().find(R"("23":2523)"), std::string::npos) << CrcFile();
    // Cleared by hand because this exchange did not go through Launch, which counts on an empty
    // list.
    service.fullConfig.clear();
    service.metadata.clear();

    fs::remove_all(Balance());
    // Now the folder itself is a plain file, so neither the blobs nor the map can be read or
    // saved.
    std::ofstream(Balance()) << "a file where the folder should be";
    ExpectLogError unreadableMap("crc map cannot be read"), uncached("config cannot be cached"),
        unsaved("crc map cannot be saved");
    Launch(ServedBlobs(), CrcsOfAll(3000));
    EXPECT_EQ(unsaved.Count(), 1) << "one attempt, not a loop";
    EXPECT_NE(manager->Get<Configs::KitchenConfigEntity>()->Message(), nullptr);
}

// The entity changes the message it is given, and the changed message is what gets cached, not the
// bytes served.
TEST_F(ConfigCache, RecipesAreCachedWithTheFreshStageTheEntityAdds) {
    Launch(ServedBlobs(), CrcsOfAll(1));
    // Read from the disk and not from the manager, because the file is what the next start will
    // load.
    const auto bytes = IOUtils::ReadBinaryFile(Balance() / "Recipes");
    ASSERT_TRUE(bytes);
    SvConfigGame::ConfigRecipes recipes;
    ASSERT_TRUE(recipes.ParseFromArray(bytes->data(), int(bytes->size())));
    bool sawGrilledOnly = false;
    for (const auto& recipe : recipes.recipes()) {
        for (const auto& component : recipe.components()) {
            ASSERT_FALSE(component.stages().empty());
            EXPECT_EQ(component.stages(0), SvConfigCommon::StageTypeID(0)) << recipe.DebugString();
            // A component served as [5] is cached as [0, 5]. Finding one proves that a stage was
            // added and that the check above did not pass on data that already began with 0.
            if (component.stages_size() == 2 && component.stages(1) == SvConfigCommon::StageTypeID(5)) {
                sawGrilledOnly = true;
            }
        }
    }
    EXPECT_TRUE(sawGrilledOnly) << "some component of the starter balance is served as [Grilled]";
}

TEST_F(ConfigCache, ABrokenCrcMapCountsAsMissing) {
    Launch(ServedBlobs(), CrcsOfAll(1000));
    // Wrong in one way each: not an object, a value that is text or negative, no JSON at all, a
    // key that is not wholly a number, and 4294967296, which is 2^32 and one too large. The entry
    // with 13 and 23 shows that one bad value discards the good ones too.
    for (const char* broken : {"[1,2]", R"({"23":"x"})", R"({"23":-4})", "{not json", R"({"x":1})", R"({"23x":1})",
                               R"({"13":1013,"23":"x"})", R"({"23":4294967296})"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the launch reads it.
        std::ofstream(Balance() / "CrcMap.json") << broken;
        ExpectLogError error("crc map is not an object of numbers");
        // The blob files are still good; without CRCs they cannot be vouched for, so each kind is
        // asked for again.
        const auto sent = Launch({}, CrcsOfAll(1000));
        EXPECT_EQ(error.Count(), 1) << broken;
        EXPECT_FALSE(sent.empty()) << broken;
        for (const auto& [kind, crc] : sent) EXPECT_EQ(crc, 0u) << broken << " " << kind;
        // The exchange writes a good map again, which the next round then overwrites.
        EXPECT_TRUE(CrcFile().starts_with(R"({"13":1013,)")) << broken;
    }
    std::ofstream(Balance() / "CrcMap.json") << R"({"13":4294967295})";
    const auto sent = Launch({}, CrcsOfAll(1000));
    ASSERT_TRUE(sent.contains(13));
    EXPECT_EQ(sent.at(13), 4294967295u) << "the largest 32-bit crc is a crc";
}

TEST_F(ConfigCache, AFailedAttemptStartsAgainFromTheCacheUntilOneCompletes) {
    // Launch would answer with success, so the exchange is driven by hand here.
    manager = std::make_unique<ConfigManager>(data, loop);
    int actualized = 0;
    manager->ActualizeBalance(service, [&] { ++actualized; });
    {
        ExpectLogError failed("CONFIGS_LOADED_WITH_ERROR");
        // The failed attempt sends its next request from inside this callback, with no loop step
        // needed.
        service.fullConfig.back().second(500, nullptr);
        ASSERT_EQ(service.fullConfig.size(), 2u);
        // This half succeeds and saves Devices; the metadata that would bring its CRC is what
        // fails next.
        AnswerFullConfig({{Devices, ServedBlobs().at(Devices)}});
        service.metadata.back()(500, nullptr);
        EXPECT_EQ(failed.Count(), 2);
    }
    // The metadata failed after Devices was saved: it loads, but the old map had no CRC for it.
    ASSERT_EQ(service.fullConfig.size(), 3u);
    EXPECT_EQ(service.fullConfig.back().first.at(Devices), 0u);
    AnswerFullConfig({});
    AnswerMetadata(CrcsOfAll(5));
    // Three attempts, but the caller hears of the one that completed.
    EXPECT_EQ(actualized, 1);
    EXPECT_EQ(service.fullConfig.size(), 3u);
}

TEST_F(ConfigCache, ABlobThatDoesNotParseKeepsTheCachedKindAndFailsTheAttempt) {
    Launch(ServedBlobs(), CrcsOfAll(1000));
    const auto devicesBefore = IOUtils::ReadBinaryFile(Balance() / "Devices");
    manager = std::make_unique<ConfigManager>(data, loop);
    int actualized = 0;
    manager->ActualizeBalance(service, [&] { ++actualized; });
    {
        ExpectLogError unreadable("received config does not parse");
        ExpectLogError failed("CONFIGS_LOADED_WITH_ERROR");
        // One bad blob beside a good one fails the whole attempt, with a single failure logged.
        AnswerFullConfig({{Devices, "\xff\xff\xff not a message"}, {Kitchens, ServedBlobs().at(Kitchens)}});
        EXPECT_EQ(failed.Count(), 1);
    }
    EXPECT_EQ(IOUtils::ReadBinaryFile(Balance() / "Devices"), devicesBefore);
    // The attempt ended before the metadata, so no new CRC could be recorded for the old Devices
    // file.
    EXPECT_TRUE(service.metadata.empty());
    ASSERT_EQ(service.fullConfig.size(), 2u);
    // The old file and its old CRC still belong together, so Devices is offered as 1015 and not
    // asked for afresh.
    EXPECT_EQ(service.fullConfig.back().first.at(Devices), 1000 + Devices);
    AnswerFullConfig({});
    AnswerMetadata(CrcsOfAll(1000));
    EXPECT_EQ(actualized, 1);
    // The last answer brought no blobs, so this device comes from the cached copy.
    EXPECT_NE(manager->Get<Configs::DeviceConfigEntity>()->FindDevice(SvConfigCommon::DeviceTypeID(13)), nullptr);
}

TEST_F(ConfigCache, ARefusalInsideTheSendingCallRetriesOnTheNextFrame) {
    // The service calls back before the sending call has returned.
    service.answerFullConfigAtOnce = [](auto& callback) { callback(-3, nullptr); };
    manager = std::make_unique<ConfigManager>(data, loop);
    ExpectLogError failed("CONFIGS_LOADED_WITH_ERROR");
    manager->ActualizeBalance(service, [] {});
    // Retrying at once would recurse for as long as the service refuses, so the next attempt waits
    // for a loop step.
    EXPECT_EQ(service.fullConfig.size(), 1u);
    loop.Step();
    EXPECT_EQ(service.fullConfig.size(), 2u);
    // The second request was already refused during the step above, so one more retry is due; the
    // third stays open.
    service.answerFullConfigAtOnce = nullptr;
    loop.Step();
    EXPECT_EQ(service.fullConfig.size(), 3u);
    // While a request is open, further steps send nothing.
    loop.Step();
    EXPECT_EQ(service.fullConfig.size(), 3u);
}

TEST_F(ConfigCache, ShopRelationsComeFromTheFirstDynamicItemOfTheirKindOnly) {
    manager = std::make_unique<ConfigManager>(data, loop);
    int called = 0;
    // Starts a request and hands back its callback, so each use below chooses its own answer.
    const auto ask = [&] {
        manager->ActualizeShopRelations(service, [&] { ++called; });
        return service.dynamicItems.back();
    };
    ::config::GetDynamicItemsResponse response;
    auto* first = response.add_items();
    first->set_id(ConfigManager::ShopRelationsKind);
    first->set_payload(ServedBlobs().at(ConfigManager::ShopRelationsKind));
    auto* second = response.add_items();
    second->set_id(ConfigManager::ShopRelationsKind);
    // The broken item comes second and is never parsed: no error is expected from the first
    // answer.
    second->set_payload("\xff\xff broken");
    ask()(0, &response);
    EXPECT_EQ(called, 1);
    // Unlike the balance, shop relations are not written to the cache folder.
    EXPECT_FALSE(fs::exists(Balance() / "ShopRelations"));

    // A failed request leaves the callback uncalled and logs no error.
    ask()(500, nullptr);
    EXPECT_EQ(called, 1);
    {
        ExpectLogError broken("shop relations do not parse");
        // With the broken item first the answer fails, and the good one behind it is not tried
        // instead.
        std::swap(*response.mutable_items(0), *response.mutable_items(1));
        ask()(0, &response);
    }
    EXPECT_EQ(called, 1);
    EXPECT_NE(manager->Get<Configs::ShopRelationsConfigEntity>(), nullptr);
}

}  // namespace
}  // namespace Zestory
