#pragma once
// The client's balance: the one configuration container, its cache in the "Balance" folder and
// the CRC exchange that brings it up to date with the config service at every start.
//
// Every kind is cached as a file named after it ("Kitchens", no extension) holding its message,
// and "CrcMap.json" keeps the CRC that the service reported for each kind. A start sends the CRC
// of every kind whose file loaded (0 for the others), stores the blobs that come back, asks for
// the metadata and writes its CRCs as the new map; only then is the balance actual. A failed
// attempt logs "CONFIGS_LOADED_WITH_ERROR" and starts again from the cache, without limit.
//
//     configs.ActualizeBalance(vexo.Config(), [&] { startup.Next(); });
//     const auto* kitchens = configs.Get<Configs::KitchenConfigEntity>();   // may be null
//
// Main thread only; the service calls back on it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "configs/config_container.h"

namespace config {
class GetFullConfigResponse;
class GetMetadataResponse;
}  // namespace config

namespace Zestory {

class IConfigService;
class Loop;
class TutorialSettingsConfig;
namespace Configs::SpriteAtlases {
class SpriteAtlasConfig;
}

class ConfigManager : public Trackable {
public:
    static constexpr const char* BalanceFolderName = "Balance";
    static constexpr const char* BalanceCrcFileName = "CrcMap.json";
    static constexpr std::uint32_t ShopRelationsKind = 46;

    // `persistentDataPath` holds the "Balance" folder; `loop` runs an attempt that must not nest.
    ConfigManager(std::filesystem::path persistentDataPath, Loop& loop);
    ~ConfigManager() override;
    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

    std::filesystem::path BalanceDirectoryPath() const { return persistentDataPath / BalanceFolderName; }

    // Synchronises the balance and calls `onActualized` once, when the new CRC map is saved.
    void ActualizeBalance(IConfigService& service, Callback<> onActualized);
    // Reads the cache alone, with no traffic (the scenes that run without a back end).
    void LoadCachedConfigs() { GetCRC(); }
    // Refreshes the shop relations from the dynamic items; `callback` runs only when they came.
    void ActualizeShopRelations(IConfigService& service, Callback<> callback);

    // The entity of class T once its kind was cached or received; else null, with an error.
    template <class T>
    const T* Get() const {
        return container.GetConfig<T>();
    }
    Configs::ProtobuffConfigContainer& Container() { return container; }
    const Configs::ProtobuffConfigContainer& Container() const { return container; }
    // Kind -> CRC as it will be sent: the registered kinds first, in registration order.
    const OrderedMap<std::uint32_t, std::uint32_t>& CrcMap() const { return crcMap; }

    // Run right after every GetFullConfig is sent: the interface prepares its sort orders there.
    std::function<void()> onFullConfigSent;

    // The client's own assets that the application sets when it starts.
    std::shared_ptr<const TutorialSettingsConfig> TutorialSettings;
    std::shared_ptr<const Configs::SpriteAtlases::SpriteAtlasConfig> AvatarSpritesConfig;

private:
    void GetCRC();
    OrderedMap<std::uint32_t, std::uint32_t> ReadStoredCrcMap() const;
    // False when a blob did not parse: the attempt has failed.
    bool UpdateConfigs(const ::config::GetFullConfigResponse& response);
    void ActualizeMetadata(IConfigService& service, Callback<> onActualized);
    void SaveCrcMap();
    void RepeatActualizing(IConfigService& service, Callback<> onActualized);
    // Sends through `send`; a failure that arrives inside the call repeats on the next frame.
    void Attempt(IConfigService& service, Callback<> onActualized);
    // A call that failed: inside the call itself the attempt starts again on the next frame,
    // later the repeat timer takes over.
    void Unanswered(bool insideTheCall, IConfigService& service, Callback<> onActualized);

    Logger log{"ConfigManager"};
    std::filesystem::path persistentDataPath;
    Loop& loop;
    Configs::ProtobuffConfigContainer container;
    OrderedMap<std::uint32_t, std::uint32_t> crcMap;
    // Kinds applied from the service whose cache file could not be written: CRC 0 on the disk.
    std::set<std::uint32_t> uncached;
    // Set while a request of the exchange is being handed to the service.
    bool sending = false;
};

}  // namespace Zestory
