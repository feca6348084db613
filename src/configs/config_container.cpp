/*
 * Owns one entity per known configuration kind and moves its message between the cache folder, the
 * server's blobs and the entity. The constructor creates the entities from the registration table,
 * and LoadConfig or UpdateConfig then fills them. Two maps lead to the same objects: allConfigs
 * owns them by kind, and typeConfigs points to them by C++ type for Find. An entity enters the
 * second map only once it has been loaded or updated, so Find fails for a kind that has had
 * neither. Ids outside the table are ignored by loading, updating and saving.
 */
#include "configs/config_container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string_view>

#include "base/files.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"

namespace Zestory::Configs {
namespace {

using Kind = SvConfigCommon::ConfigDataType;

// Pairs a kind with a plain function pointer, so the table can create entities of unrelated types
// through one signature. A new kind needs a row here to be loaded, updated or saved.
struct Registration {
    Kind kind;
    std::unique_ptr<IConfigEntity> (*make)();
};

template <class Entity>
std::unique_ptr<IConfigEntity> Make() {
    return std::make_unique<Entity>();
}

// The kinds the client knows, in registration order: the cache is read in this order and the CRC
// map lists them first in it.
const Registration registrations[] = {
    {SvConfigCommon::ConfigDataTypeGameSettings, Make<GameSettingConfigEntity>},
    {SvConfigCommon::ConfigDataTypeExchangeRates, Make<ExchangeRatesConfigEntity>},
    {SvConfigCommon::ConfigDataTypeCustomers, Make<CustomerConfigEntity>},
    {SvConfigCommon::ConfigDataTypeDevices, Make<DeviceConfigEntity>},
    {SvConfigCommon::ConfigDataTypeWares, Make<WareConfigEntity>},
    {SvConfigCommon::ConfigDataTypeShop, Make<ShopConfigEntity>},
    {SvConfigCommon::ConfigDataTypeKitchens, Make<KitchenConfigEntity>},
    {SvConfigCommon::ConfigDataTypeKitchenForms, Make<KitchenFormsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeQuestTypes, Make<QuestConfigEntity>},
    {SvConfigCommon::ConfigDataTypeChestTypes, Make<ChestConfigEntity>},
    {SvConfigCommon::ConfigDataTypeInitialParams, Make<InitialConfigEntity>},
    {SvConfigCommon::ConfigDataTypeQuestSlotTypes, Make<QuestSlotTypeConfigEntity>},
    {SvConfigCommon::ConfigDataTypeRecipes, Make<RecipeConfigEntity>},
    {SvConfigCommon::ConfigDataTypeAchievementTypes, Make<AchievementTypeConfigEntity>},
    {SvConfigCommon::ConfigDataTypeBotLevels, Make<BotLevelsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeBotGrades, Make<BotGradesConfigEntity>},
    {SvConfigCommon::ConfigDataTypeMixGraphs, Make<MixGraphsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeProductsGraphEntry, Make<ProductsGraphEntryConfigEntity>},
    {SvConfigCommon::ConfigDataTypeTeleportMechanics, Make<TeleportMechanicsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeEnvironment, Make<EnvironmentConfigEntity>},
    {SvConfigCommon::ConfigDataTypeLevels, Make<LevelsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeBotAreas, Make<BotAreasConfigEntity>},
    {SvConfigCommon::ConfigDataTypeSimpleTokenTypes, Make<SimpleTokenTypesConfigEntity>},
    {SvConfigCommon::ConfigDataTypeSkins, Make<SkinsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeAvatars, Make<AvatarsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeEmoji, Make<EmojiConfigEntity>},
    {SvConfigCommon::ConfigDataTypeChestVariations, Make<ChestVariationsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeArenasSettings, Make<ArenaSettingsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeGlobal, Make<GlobalConfigEntity>},
    {SvConfigCommon::ConfigDataTypeSeasons, Make<SeasonsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeBotRestrictions, Make<BotRestrictionsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeBoosters, Make<BoostersConfigEntity>},
    {SvConfigCommon::ConfigDataTypeExpRoad, Make<ExpRoadConfigEntity>},
    {SvConfigCommon::ConfigDataTypeEvents, Make<EventsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, Make<EventsActivitiesScheduleConfigEntity>},
    {SvConfigCommon::ConfigDataTypeTutorial, Make<TutorialConfigEntity>},
    {SvConfigCommon::ConfigDataTypeRatingBoards, Make<RatingBoardsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions, Make<KitchenGradesRestrictionsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeKitchensProductsCosts, Make<KitchenProductsCostsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeShopRelations, Make<ShopRelationsConfigEntity>},
    {SvConfigCommon::ConfigDataTypeOffersVisual, Make<OffersVisualConfigEntity>},
};

constexpr std::string_view KindPrefix = "ConfigDataType";
constexpr std::string_view JsonExtension = ".json";

// Used for the log line of Find. The demangler allocates its result with malloc, so it is released
// with free, which also accepts the null of a failed call; the raw type name is used then.
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace

// The name doubles as the cache file name, so changing it orphans files already written.
// ConfigDataTypeShop becomes "Shop", and a number that the enum does not know, say 9999, becomes
// "9999".
std::string ConfigDataTypeName(uint32_t configId) {
    const auto* value = SvConfigCommon::ConfigDataType_descriptor()->FindValueByNumber(static_cast<int>(configId));
    if (!value) return std::to_string(configId);
    std::string_view name = value->name();
    if (name.starts_with(KindPrefix)) name.remove_prefix(KindPrefix.size());
    return std::string(name);
}

// Each entity is attached to this container before it is stored, but holds no loaded message yet
// and is not findable by type. configDataTypes keeps the table's order separately from the map.
ProtobuffConfigContainer::ProtobuffConfigContainer() : log("ProtobuffConfigContainer") {
    for (const auto& registration : registrations) {
        auto entity = registration.make();
        entity->AttachTo(*this);
        allConfigs.emplace(registration.kind, std::move(entity));
        configDataTypes.push_back(registration.kind);
    }
}

ProtobuffConfigContainer::~ProtobuffConfigContainer() = default;

const IConfigEntity* ProtobuffConfigContainer::Entity(uint32_t configId) const {
    const auto found = allConfigs.find(configId);
    return found == allConfigs.end() ? nullptr : found->second.get();
}

bool ProtobuffConfigContainer::FileExists(uint32_t configId, const std::filesystem::path& path) const {
    std::error_code error;
    // The overload with an error code does not throw; a check that fails counts as an absent file.
    return std::filesystem::exists(path / ConfigDataTypeName(configId), error);
}

void ProtobuffConfigContainer::LoadConfig(uint32_t configId, const std::filesystem::path& path) {
    const auto found = allConfigs.find(configId);
    if (found == allConfigs.end()) return;
    IConfigEntity& entity = *found->second;
    // Done before the file is read, so the entity can be found by type even when the file is
    // missing or empty, or when parsing throws. Apply uses the opposite order.
    MakeFindable(entity);
    const auto bytes = IOUtils::ReadBinaryFile(path / ConfigDataTypeName(configId));
    // A missing and an empty file are treated alike: one warning, and the entity keeps what it
    // had.
    if (!bytes || bytes->empty()) {
        log.WithField("configId", ConfigDataTypeName(configId)).Warn("config is empty");
        return;
    }
    // The entity's own parser supplies an empty message of the right type, so this code needs no
    // knowledge of the concrete class. The shared pointer takes ownership of it.
    std::shared_ptr<ConfigMessage> message(entity.MessageParser().New());
    if (!message->ParseFromArray(bytes->data(), static_cast<int>(bytes->size()))) {
        // Parsing went into the fresh message, so the one that the entity already holds is
        // untouched by the failure.
        throw ConfigParseError("the cache file of " + ConfigDataTypeName(configId) + " is not its message");
    }
    entity.UpdateConfig(std::move(message));
}

// Unlike LoadConfig, an empty blob is not turned away: protobuf parses zero bytes as a message
// with every field at its default, unless the type has required fields, and that message then
// replaces the content.
void ProtobuffConfigContainer::UpdateConfig(uint32_t configId, std::string_view configStream) {
    const auto found = allConfigs.find(configId);
    if (found == allConfigs.end()) return;
    std::shared_ptr<ConfigMessage> message(found->second->MessageParser().New());
    if (!message->ParseFromArray(configStream.data(), static_cast<int>(configStream.size()))) {
        throw ConfigParseError("the blob of " + ConfigDataTypeName(configId) + " is not its message");
    }
    Apply(configId, *found->second, std::move(message));
}

// Takes a message that is already parsed. Its type is not compared with the entity's here; the
// entity's UpdateConfig receives it as it is.
void ProtobuffConfigContainer::UpdateConfig(uint32_t configId, std::shared_ptr<ConfigMessage> configMessage) {
    const auto found = allConfigs.find(configId);
    if (found == allConfigs.end()) return;
    Apply(configId, *found->second, std::move(configMessage));
}

void ProtobuffConfigContainer::Apply(uint32_t, IConfigEntity& entity, std::shared_ptr<ConfigMessage> message) {
    // The update comes first, so if it throws, an entity that was never loaded or updated stays
    // unknown to Find.
    entity.UpdateConfig(std::move(message));
    MakeFindable(entity);
}

// typeid on a reference to a polymorphic object gives its dynamic type, so the key is for example
// ShopConfigEntity and not IConfigEntity. Doing this again for the same entity just stores the
// same pointer. The pointer is not owning; allConfigs keeps the object alive.
void ProtobuffConfigContainer::MakeFindable(IConfigEntity& entity) { typeConfigs[typeid(entity)] = &entity; }

void ProtobuffConfigContainer::SaveConfig(uint32_t configId, const std::filesystem::path& path) const {
    const IConfigEntity* entity = Entity(configId);
    if (!entity) return;
    const auto message = entity->Message();
    // An entity without a message is saved as an empty file, which LoadConfig later reports as
    // empty and skips. Saving therefore overwrites an older cache file even when there is nothing
    // to keep.
    const std::string bytes = message ? message->SerializeAsString() : std::string();
    // The span only borrows the bytes, which live until the end of this function.
    IOUtils::WriteBinaryFile(path, ConfigDataTypeName(configId),
                             std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void ProtobuffConfigContainer::WriteSavedConfigJson(uint32_t configId, std::string_view text,
                                                    const std::filesystem::path& path) const {
    // The text goes beside the binary file under the same name plus the extension: "Shop" and
    // "Shop.json". Neither the id nor the text is checked, so a kind without an entity can be
    // stored too.
    IOUtils::WriteTextFile(path, ConfigDataTypeName(configId) + std::string(JsonExtension), text);
}

std::optional<std::string> ProtobuffConfigContainer::ReadSavedConfigJson(uint32_t configId,
                                                                         const std::filesystem::path& path) const {
    // Must build the name exactly as WriteSavedConfigJson does, or the saved text is not found
    // again.
    return IOUtils::ReadTextFile(path / (ConfigDataTypeName(configId) + std::string(JsonExtension)));
}

// Matches the exact concrete type; asking for a base class finds nothing. The error is logged on
// each failed call, and the caller has to handle the null.
const IConfigEntity* ProtobuffConfigContainer::Find(const std::type_info& type) const {
    const auto found = typeConfigs.find(type);
    if (found != typeConfigs.end()) return found->second;
    log.WithField("t", ReadableTypeName(type)).Error("Can't find config by type");
    return nullptr;
}

}  // namespace Zestory::Configs
