/*
 * Covers the container that maps numeric config kinds to entities, and the files it saves and
 * loads for them. Messages reach an entity through UpdateConfig, from serialized bytes or the
 * Apply helper, or through LoadConfig from a file named after the kind. GetConfig then finds the
 * entity by its C++ type, but only after its kind was received or a load was tried. The tests also
 * cover failing input: missing, empty or unparsable data, kinds with no entity and messages of the
 * wrong type. File tests work in a TemporaryFolder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "base/files.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config_text.h"
#include "configs/config_container.h"
#include "configs/economy_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Configs;
using Testing::Apply;
using Testing::ExpectLogError;
using Testing::TemporaryFolder;

// The container takes kinds as plain uint32_t, so the enum values are converted once here.
constexpr uint32_t KitchensKind = SvConfigCommon::ConfigDataTypeKitchens;
constexpr uint32_t RecipesKind = SvConfigCommon::ConfigDataTypeRecipes;
constexpr uint32_t DevicesKind = SvConfigCommon::ConfigDataTypeDevices;

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the function returns. Binary mode prevents newline translation
    // from changing them.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(ConfigContainer, AnEntityIsFoundOnlyOnceItsKindWasLoadedOrReceived) {
    ProtobuffConfigContainer container;
    {
        // The inner block limits this guard to the failed lookup, so it is gone before the kind is
        // applied and looked up with success.
        ExpectLogError missing("Can't find config by type");
        EXPECT_EQ(container.GetConfig<KitchenConfigEntity>(), nullptr);
        EXPECT_EQ(missing.Count(), 1);
        std::string named;
        // Searches the captured records for the "t" field of this one message; other records may
        // be present. If none matches, the name stays empty and the comparison below fails.
        for (const LogRecord& record : Testing::CapturedLogs())
            for (const LogField& field : record.fields)
                if (record.message == "Can't find config by type" && field.name == "t")
                    named = LogValueText(field.value);
        EXPECT_EQ(named, "Zestory::Configs::KitchenConfigEntity") << "the type is named as the code names it";
    }
    // Being registered and being findable are separate: the kind is registered from the start,
    // while GetConfig returned null above because nothing had arrived for it.
    EXPECT_TRUE(container.IsRegistered(KitchensKind));
    const auto& kitchens = Apply<KitchenConfigEntity>(container, KitchensKind, R"(Kitchens { ID: 2 Name: "burger" })");
    EXPECT_NE(kitchens.GetKitchenConfig(2), nullptr);
}

TEST(ConfigContainer, RegistersTheFortyOneKindsInOrder) {
    ProtobuffConfigContainer container;
    const auto& kinds = container.ConfigDataTypes();
    // ASSERT stops the test on a wrong size, because the indexing and back() below need the
    // elements to exist.
    ASSERT_EQ(kinds.size(), 41u);
    EXPECT_EQ(kinds.front(), uint32_t{SvConfigCommon::ConfigDataTypeGameSettings});
    EXPECT_EQ(kinds[1], uint32_t{SvConfigCommon::ConfigDataTypeExchangeRates});
    EXPECT_EQ(kinds.back(), uint32_t{SvConfigCommon::ConfigDataTypeOffersVisual});
    // Each kind has its own entity, parsed from its own message type.
    std::set<const IConfigEntity*> entities;
    // The set drops repeated pointers, so two kinds sharing an entity would bring its size below
    // 41.
    for (uint32_t kind : kinds) entities.insert(container.Entity(kind));
    EXPECT_EQ(entities.size(), 41u);
    EXPECT_EQ(container.Entity(SvConfigCommon::ConfigDataTypeKitchens)->MessageParser().GetDescriptor()->full_name(),
              "config_game.Kitchens");
    // A kind can exist in the enum without having an entity, and asking for one gives null.
    EXPECT_EQ(container.Entity(SvConfigCommon::ConfigDataTypeTokenTypes), nullptr);
}

TEST(ConfigContainer, NamesKindsAfterTheEnumWithoutItsPrefix) {
    EXPECT_EQ(ConfigDataTypeName(SvConfigCommon::ConfigDataTypeKitchens), "Kitchens");
    EXPECT_EQ(ConfigDataTypeName(SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions),
              "KitchensGradesRestrictions");
    EXPECT_EQ(ConfigDataTypeName(SvConfigCommon::ConfigDataTypeEnvironment), "Environment");
    // A number with no enum value is named by its digits.
    EXPECT_EQ(ConfigDataTypeName(1000), "1000");
}

TEST(ConfigContainer, ShopAndShopRelationsShareAMessageTypeButNotAnEntity) {
    ProtobuffConfigContainer container;
    Trackable owner;
    int offerUpdates = 0;
    // The callback is added after this first, empty message has been applied, so that message is
    // not counted. Of the two that follow, the Shop one goes to the other entity and only the
    // relations one raises the count, to 1.
    Apply<ShopRelationsConfigEntity>(container, SvConfigCommon::ConfigDataTypeShopRelations, "")
        .UpdateEvent.Add(owner, [&] { ++offerUpdates; });
    Apply<ShopConfigEntity>(container, SvConfigCommon::ConfigDataTypeShop, R"(InternalLotTypes { LotTypeID: "a" })");
    Apply<ShopRelationsConfigEntity>(container, SvConfigCommon::ConfigDataTypeShopRelations,
                                     R"(InternalLotTypes { LotTypeID: "b" })");
    // Each entity must still hold its own lot, which shows that the second update did not land in
    // the entity of the first despite the shared message type.
    EXPECT_EQ(container.GetConfig<ShopConfigEntity>()->Config()->internallottypes(0).lottypeid(), "a");
    EXPECT_EQ(container.GetConfig<ShopRelationsConfigEntity>()->Config()->internallottypes(0).lottypeid(), "b");
    EXPECT_EQ(offerUpdates, 1);  // the offers shop tells of each new message, the static shop does not
}

TEST(ConfigCache, SavedKindsLoadBackAsTheEntityHeldThem) {
    TemporaryFolder folder;
    {
        ProtobuffConfigContainer server;
        SvConfigGame::ConfigRecipes recipes;
        auto* component = recipes.add_recipes()->add_components();
        component->set_producttypeid(SvConfigCommon::Meat);
        // Only Grilled is set, and the entity puts stage 0 in front of it when it takes the
        // message. That is why {0, 5} is expected below and not {5}.
        component->add_stages(SvConfigCommon::Grilled);
        server.UpdateConfig(RecipesKind, recipes.SerializeAsString());
        server.SaveConfig(RecipesKind, folder.path);
    }
    // The file holds the completed stages, so loading it inserts nothing more.
    ProtobuffConfigContainer client;
    client.LoadConfig(RecipesKind, folder.path);
    const auto& stages = client.GetConfig<RecipeConfigEntity>()->Config()->recipes(0).components(0).stages();
    EXPECT_EQ(std::vector<int>(stages.begin(), stages.end()), (std::vector<int>{0, 5}));
    // A finished save must not leave its temporary file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Recipes.tmp"));
}

TEST(ConfigCache, AMissingOrEmptyFileWarnsAndLeavesAFindableEntityThatReadsAsDefault) {
    TemporaryFolder folder;
    // Kitchens gets an empty file and Devices none at all, so the two loads below take the two
    // different paths.
    WriteFile(folder.path / "Kitchens", "");
    ProtobuffConfigContainer container;
    EXPECT_TRUE(container.FileExists(KitchensKind, folder.path));
    EXPECT_FALSE(container.FileExists(DevicesKind, folder.path));
    container.LoadConfig(KitchensKind, folder.path);
    container.LoadConfig(DevicesKind, folder.path);
    EXPECT_TRUE(Testing::LogContains("config is empty"));

    const auto* kitchens = container.GetConfig<KitchenConfigEntity>();
    // The lookup succeeds after a load that brought no data, unlike for a kind that was never
    // loaded. Callers therefore get an entity whose Config() is null, and its getters have to cope
    // with that by returning null or 0.
    ASSERT_NE(kitchens, nullptr);
    EXPECT_EQ(kitchens->Config(), nullptr);
    EXPECT_EQ(kitchens->GetKitchenConfig(2), nullptr);
    EXPECT_EQ(kitchens->GetKitchenMaxProgress(2), 0u);
    const auto* devices = container.GetConfig<DeviceConfigEntity>();
    ASSERT_NE(devices, nullptr);
    EXPECT_TRUE(devices->Devices().empty());
}

TEST(ConfigCache, BytesThatDoNotParseThrowAndKeepTheOldMessage) {
    TemporaryFolder folder;
    ProtobuffConfigContainer container;
    const auto& kitchens = Apply<KitchenConfigEntity>(container, KitchensKind, "Kitchens { ID: 2 }");
    const std::string garbage = "\x0a\xff\xff\xff\xff\x0f";
    WriteFile(folder.path / "Kitchens", garbage);
    // Loading from disk and updating directly report bad bytes with the same exception type.
    EXPECT_THROW(container.LoadConfig(KitchensKind, folder.path), ConfigParseError);
    EXPECT_THROW(container.UpdateConfig(KitchensKind, garbage), ConfigParseError);
    // The reference was taken before the failed calls. Finding kitchen 2 through it shows that the
    // entity and its old message are both still in place.
    EXPECT_NE(kitchens.GetKitchenConfig(2), nullptr);

    // A blob that never parsed does not make its entity findable.
    EXPECT_THROW(container.UpdateConfig(DevicesKind, garbage), ConfigParseError);
    ExpectLogError missing("Can't find config by type");
    EXPECT_EQ(container.GetConfig<DeviceConfigEntity>(), nullptr);
}

TEST(ConfigCache, KindsWithoutAnEntityAreIgnored) {
    TemporaryFolder folder;
    ProtobuffConfigContainer container;
    constexpr uint32_t mixSystem = SvConfigCommon::ConfigDataTypeMixSystem;
    EXPECT_FALSE(container.IsRegistered(mixSystem));
    // With no entity there is no message type to parse with, so the bytes are ignored and nothing
    // is thrown.
    EXPECT_NO_THROW(container.UpdateConfig(mixSystem, std::string_view("\xff")));
    container.SaveConfig(mixSystem, folder.path);
    container.LoadConfig(mixSystem, folder.path);
    // Neither the save nor the load may create anything for such a kind, not even an empty file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

TEST(ConfigCache, SavingReplacesTheWholeFileAndMakesTheFolder) {
    TemporaryFolder folder;
    // This subfolder does not exist yet, so the first save has to create it.
    const auto balance = folder.path / "Balance";
    ProtobuffConfigContainer container;
    Apply<KitchenConfigEntity>(container, KitchensKind, R"(Kitchens { ID: 2 Name: "a long name for a burger place" })");
    container.SaveConfig(KitchensKind, balance);
    // The second message is much shorter than the first. If the save overwrote the file in place
    // without truncating it, the tail of the long name would remain and spoil the parse or the
    // fields checked below.
    Apply<KitchenConfigEntity>(container, KitchensKind, "Kitchens { ID: 3 }");
    container.SaveConfig(KitchensKind, balance);

    SvConfigGame::Kitchens saved;
    const auto bytes = IOUtils::ReadBinaryFile(balance / "Kitchens").value();
    // ASSERT keeps the test from reading kitchens(0) out of a message that failed to parse.
    ASSERT_TRUE(saved.ParseFromArray(bytes.data(), int(bytes.size())));
    EXPECT_EQ(saved.kitchens(0).id(), 3u);
    EXPECT_EQ(saved.kitchens(0).name(), "");
    // One directory entry after two saves means that the same file was replaced and no temporary
    // file was left. The count is taken before the JSON is written, so it covers only the two
    // saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(balance), {}), 1);

    container.WriteSavedConfigJson(KitchensKind, "{}", balance);
    EXPECT_EQ(container.ReadSavedConfigJson(KitchensKind, balance), "{}");
    // A kind with no saved JSON reads as nullopt, so it cannot be confused with one saved as empty
    // text.
    EXPECT_EQ(container.ReadSavedConfigJson(DevicesKind, balance), std::nullopt);
}

TEST(ConfigEntities, AMessageOfAnotherTypeClearsTheEntityAndSaysSo) {
    // Held through the base message type so the same object can be given to both entities; the
    // mismatch then shows only at run time.
    const std::shared_ptr<ConfigMessage> wrong = std::make_shared<SvConfigGame::ConfigWares>();
    {
        ExpectLogError error("config message has wrong type");
        KitchenConfigEntity kitchens;
        kitchens.UpdateConfig(std::make_shared<SvConfigGame::Kitchens>());
        // The first update had the right type and logged nothing, so the count of 1 comes from
        // this one. The entity does not keep its earlier message but ends up with none.
        kitchens.UpdateConfig(wrong);
        EXPECT_EQ(kitchens.Config(), nullptr);
        EXPECT_EQ(error.Count(), 1);
        EXPECT_TRUE(Testing::CapturedLogs().back().fields.at(0).name == "type");
    }
    {
        ExpectLogError error("Message is not ConfigMixGraphs!");
        MixGraphsConfigEntity graphs;
        graphs.UpdateConfig(wrong);
        // Null is treated like a message of the wrong type here: it logs as well, which makes the
        // count 2.
        graphs.UpdateConfig(nullptr);
        EXPECT_EQ(graphs.Message(), nullptr);
        EXPECT_EQ(error.Count(), 2);
    }
}

}  // namespace
}  // namespace Zestory
