#pragma once
// The balance of the game: one configuration entity per kind of blob, found by its class.
//
// The container turns bytes (a cached file, a blob from the config service, a text file of the
// starter balance) into an entity's message and writes an entity's message back as bytes. An
// entity becomes findable by class once its kind has been loaded or received; before that
// GetConfig logs "Can't find config by type" and gives null. Kinds are the plain numbers of
// ConfigDataType: kinds without an entity are ignored without a word.
//
// Main thread only. Each owner of a balance (the client, the local back end) has its own container.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "base/log.h"
#include "configs/config_entity.h"

namespace Zestory::Configs {

// Bytes of a kind that are not its message.
class ConfigParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind's name as the enum spells it without its "ConfigDataType" prefix ("Kitchens"): the
// name of its cache file. A number that the enum does not list gives its decimal digits.
std::string ConfigDataTypeName(uint32_t configId);

class ProtobuffConfigContainer {
public:
    ProtobuffConfigContainer();
    ~ProtobuffConfigContainer();
    ProtobuffConfigContainer(const ProtobuffConfigContainer&) = delete;
    ProtobuffConfigContainer& operator=(const ProtobuffConfigContainer&) = delete;

    // The kinds that have an entity, in registration order ("GameSettings" first).
    const std::vector<uint32_t>& ConfigDataTypes() const { return configDataTypes; }
    bool IsRegistered(uint32_t configId) const { return allConfigs.contains(configId); }
    // The entity of a registered kind, whether or not it is findable yet; null for other kinds.
    const IConfigEntity* Entity(uint32_t configId) const;

    // Whether the cache file of the kind exists in `path`.
    bool FileExists(uint32_t configId, const std::filesystem::path& path) const;
    // Loads the kind from its cache file in `path`. The entity becomes findable first; a missing
    // or empty file then only warns "config is empty". Throws ConfigParseError for bytes that do not
    // parse and std::runtime_error for a file that cannot be read; the entity keeps its message.
    void LoadConfig(uint32_t configId, const std::filesystem::path& path);
    // Applies a blob received from the server. Throws ConfigParseError for bytes that do not
    // parse, leaving the entity as it was.
    void UpdateConfig(uint32_t configId, std::string_view configStream);
    // Applies an already parsed message of the kind's type (the text form of the balance).
    void UpdateConfig(uint32_t configId, std::shared_ptr<ConfigMessage> configMessage);
    // Writes the entity's message as the kind's cache file in `path`, replacing it safely.
    void SaveConfig(uint32_t configId, const std::filesystem::path& path) const;

    // The text file "<kind>.json" in `path`.
    void WriteSavedConfigJson(uint32_t configId, std::string_view text, const std::filesystem::path& path) const;
    std::optional<std::string> ReadSavedConfigJson(uint32_t configId, const std::filesystem::path& path) const;

    // The entity of class T once its kind was loaded or received, else null (and an error log).
    template <class T>
    const T* GetConfig() const {
        return dynamic_cast<const T*>(Find(typeid(T)));
    }

private:
    const IConfigEntity* Find(const std::type_info& type) const;
    void Apply(uint32_t configId, IConfigEntity& entity, std::shared_ptr<ConfigMessage> message);
    void MakeFindable(IConfigEntity& entity);

    Logger log;
    std::map<uint32_t, std::unique_ptr<IConfigEntity>> allConfigs;
    std::vector<uint32_t> configDataTypes;
    std::map<std::type_index, IConfigEntity*> typeConfigs;
};

}  // namespace Zestory::Configs
