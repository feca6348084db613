/*
 * Loads the cached configuration, sends its CRCs to the service, applies and caches the blobs that
 * come back, then stores the CRCs from the metadata. The steps are chained through service
 * callbacks: Attempt leads to UpdateConfigs, then to ActualizeMetadata, which ends by calling
 * onActualized. A failure at either request, or a blob that does not parse, leads back to Attempt,
 * which reads the cache again. The CRC map is written last, so an interrupted exchange leaves the
 * old map on the disk.
 */
#include "core/config_manager.h"

#include <charconv>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/loop.h"
#include "net/services/content_services.h"

namespace Zestory {
namespace {

// Whether a service answer arrives inside the call that sent its request.
struct SendWindow {
    // The sender clears it once the service call has returned, so a callback that still finds it
    // true is running inside that call.
    bool open = true;
};

}  // namespace

ConfigManager::ConfigManager(std::filesystem::path persistentDataPath, Loop& loop)
    : persistentDataPath(std::move(persistentDataPath)), loop(loop) {}

ConfigManager::~ConfigManager() = default;

// All or nothing: one bad entry discards the pairs already read, and an empty map makes GetCRC
// give every kind CRC 0. An absent text gives the same result without an error in the log.
OrderedMap<std::uint32_t, std::uint32_t> ConfigManager::ReadStoredCrcMap() const {
    OrderedMap<std::uint32_t, std::uint32_t> stored;
    std::optional<std::string> text;
    try {
        text = IOUtils::ReadTextFile(BalanceDirectoryPath() / BalanceCrcFileName);
    } catch (const std::exception& error) {
        log.Error("crc map cannot be read, every config will be requested", error);
        return {};
    }
    if (!text) return stored;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next test.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    bool readable = json.is_object();
    if (readable) {
        for (const auto& [key, value] : json.items()) {
            std::uint32_t kind = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), kind);
            // The whole key must be a number: "46x" stops from_chars before the end and is
            // refused.
            if (error != std::errc() || end != key.data() + key.size() || !value.is_number_unsigned() ||
                value.get<std::uint64_t>() > UINT32_MAX) {
                readable = false;
                break;
            }
            stored[kind] = value.get<std::uint32_t>();
        }
    }
    if (!readable) {
        log.Error("crc map is not an object of numbers, every config will be requested");
        return {};
    }
    return stored;
}

// Works in two passes: the first loads each cached file and notes the kinds that succeeded, the
// second fills crcMap. A stored CRC is used only for a kind that loaded from a non-empty file; the
// others get 0, even if the stored map lists them.
void ConfigManager::GetCRC() {
    const auto folder = BalanceDirectoryPath();
    const auto stored = ReadStoredCrcMap();
    std::vector<std::uint32_t> loaded;
    for (const std::uint32_t kind : container.ConfigDataTypes()) {
        if (!container.FileExists(kind, folder)) continue;
        try {
            container.LoadConfig(kind, folder);
            // An emptied file leaves the kind without its message: its stored CRC would tell the
            // service that the device holds it, and it would never be sent again.
            std::error_code error;
            if (std::filesystem::file_size(folder / Configs::ConfigDataTypeName(kind), error) > 0 && !error)
                loaded.push_back(kind);
        } catch (const std::exception& error) {
            log.WithField("ex", error.what())
                .WithField("configDataType", Configs::ConfigDataTypeName(kind))
                .Error("config will force requested");
        }
    }
    for (const std::uint32_t kind : container.ConfigDataTypes()) {
        crcMap[kind] = 0;
        const std::uint32_t* crc = stored.Find(kind);
        if (crc && container.FileExists(kind, folder) && std::ranges::find(loaded, kind) != loaded.end()) {
            crcMap[kind] = *crc;
        }
    }
}

void ConfigManager::ActualizeBalance(IConfigService& service, Callback<> onActualized) {
    Attempt(service, std::move(onActualized));
}

// The service is captured by reference, so it must outlive the whole exchange, repeats included.
void ConfigManager::Attempt(IConfigService& service, Callback<> onActualized) {
    GetCRC();
    std::map<std::uint32_t, std::uint32_t> crcs;
    for (const auto& [kind, crc] : crcMap) crcs[kind] = crc;
    auto window = std::make_shared<SendWindow>();
    const LifeToken life(*this);
    service.GetFullConfig(
        crcs, [this, life, window, &service, onActualized](int, const ::config::GetFullConfigResponse* response) {
            // The answer may come after the manager is destroyed, so this test precedes every use
            // of a member.
            if (!life.Alive()) return;
            if (!response) {
                Unanswered(window->open, service, onActualized);
                return;
            }
            if (!UpdateConfigs(*response)) {
                RepeatActualizing(service, onActualized);
                return;
            }
            ActualizeMetadata(service, onActualized);
        });
    window->open = false;
    // Runs after the call has returned, even if the answer was already handled inside it.
    if (onFullConfigSent) onFullConfigSent();
}

// A blob that does not parse fails the attempt but does not stop the loop, so the remaining kinds
// are still applied and cached. A failed write leaves the result true.
bool ConfigManager::UpdateConfigs(const ::config::GetFullConfigResponse& response) {
    // The map's own order is unspecified; kinds are applied by number, so each run is the same.
    const std::map<std::uint32_t, std::string> blobs(response.configs().begin(), response.configs().end());
    const auto folder = BalanceDirectoryPath();
    bool applied = true;
    for (const auto& [kind, bytes] : blobs) {
        try {
            container.UpdateConfig(kind, bytes);
        } catch (const std::exception& error) {
            log.WithField("ex", error.what())
                .WithField("configDataType", Configs::ConfigDataTypeName(kind))
                .Error("received config does not parse, the cached one is kept");
            applied = false;
            continue;
        }
        try {
            container.SaveConfig(kind, folder);
            // A later successful write lifts the mark, and the reported CRC of the kind is kept
            // again.
            uncached.erase(kind);
        } catch (const std::exception& error) {
            // A full or read-only disk: the kind is applied for this run, and is asked for again
            // at the next start. Asking again now would only meet the same disk.
            log.WithField("ex", error.what())
                .WithField("configDataType", Configs::ConfigDataTypeName(kind))
                .Error("config cannot be cached");
            uncached.insert(kind);
        }
    }
    return applied;
}

// A service that fails inside its own call would otherwise nest Attempt in Attempt without end;
// posting to the loop lets the stack unwind first. A later failure starts the next attempt
// directly.
void ConfigManager::Unanswered(bool insideTheCall, IConfigService& service, Callback<> onActualized) {
    if (insideTheCall) {
        log.Error("CONFIGS_LOADED_WITH_ERROR");
        loop.Post(Callback<>(*this, [this, &service, onActualized] { Attempt(service, onActualized); }));
        return;
    }
    RepeatActualizing(service, onActualized);
}

// A failed metadata request restarts the whole attempt from the cache, not just this request.
void ConfigManager::ActualizeMetadata(IConfigService& service, Callback<> onActualized) {
    auto window = std::make_shared<SendWindow>();
    const LifeToken life(*this);
    service.GetMetadata(
        [this, life, window, &service, onActualized](int, const ::config::GetMetadataResponse* response) {
            if (!life.Alive()) return;
            if (!response) {
                Unanswered(window->open, service, onActualized);
                return;
            }
            const std::map<std::uint32_t, std::uint32_t> reported(response->crcs().begin(), response->crcs().end());
            for (const auto& [kind, crc] : reported) crcMap[kind] = crc;
            // A kind whose file still holds an older copy must not be stored with the new CRC.
            for (const std::uint32_t kind : uncached) crcMap[kind] = 0;
            try {
                SaveCrcMap();
            } catch (const std::exception& error) {
                // The balance is applied; the map on the disk still matches the files beside it.
                log.Error("crc map cannot be saved", error);
            }
            // Reached after a failed save as well, so a disk error does not hold up the caller.
            onActualized();
        });
    window->open = false;
}

// Keys are written as decimal text, the form ReadStoredCrcMap takes back: kind 46 with CRC 900
// becomes {"46":900}.
void ConfigManager::SaveCrcMap() {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [kind, crc] : crcMap) json[std::to_string(kind)] = crc;
    IOUtils::WriteTextFile(BalanceDirectoryPath(), BalanceCrcFileName, json.dump());
}

void ConfigManager::RepeatActualizing(IConfigService& service, Callback<> onActualized) {
    log.Error("CONFIGS_LOADED_WITH_ERROR");
    Attempt(service, std::move(onActualized));
}

// The first item with the shop relations' id decides, and later ones are not looked at. The new
// relations go into the container only: neither the cache file nor the CRC map changes. A failed
// request is not repeated.
void ConfigManager::ActualizeShopRelations(IConfigService& service, Callback<> callback) {
    const LifeToken life(*this);
    service.GetDynamicItems([this, life, callback](int, const ::config::GetDynamicItemsResponse* response) {
        if (!life.Alive() || !response) return;
        for (const auto& item : response->items()) {
            if (item.id() != ShopRelationsKind) continue;
            try {
                container.UpdateConfig(ShopRelationsKind, item.payload());
            } catch (const std::exception& error) {
                log.Error("shop relations do not parse, the old ones are kept", error);
                return;
            }
            callback();
            return;
        }
    });
}

}  // namespace Zestory
