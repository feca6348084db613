#pragma once
// What the back-end client tells the server about the installation and the device.
//
// `AbstractAppData` computes everything once, when `Create` builds it: the device id (kept
// under "SvDeviceId" so it survives runs), the user agent ("<app>.<platform>/<version>"), the
// language ("EN" or "RU"), the region from the system language, the UTC offset in minutes and
// the device facts sent at sign-in. Only `ABTag` is read anew on every call, from app storage,
// where the configuration client keeps the server's latest tag. The game's form is `ZsAppData`.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/log.h"
#include "engine/platform/device.h"

namespace Zestory {

class Clock;
class IAdvertisingId;

// A region: `N` (-1, none), then the 249 ISO 3166-1 countries numbered from `AF` 0 in the order
// of their English short names. Only the two-letter names leave the client.
enum class eRegionEnum : std::int16_t { N = -1 };
inline constexpr int RegionCount = 249;
// "RU" for Russia; "N" for `N` and for a number outside the table.
std::string_view RegionName(eRegionEnum region);
// None for a text that names no region.
std::optional<eRegionEnum> RegionByName(std::string_view name);

class IAppData {
public:
    virtual ~IAppData() = default;
    virtual const std::string& Language() const = 0;  // "EN" or "RU"
    virtual eRegionEnum Region() const = 0;
    virtual const std::string& Version() const = 0;
    virtual const std::string& DeviceId() const = 0;
    virtual const std::string& UserAgent() const = 0;
    virtual const std::string& UTCOffset() const = 0;  // minutes east of UTC, as text
    virtual std::string ABTag() const = 0;
    virtual const FactList& DeviceInfo() const = 0;
};

// What the app data reads of the machine; the game fills it at start-up.
struct AppDataEnvironment {
    const Clock* clock = nullptr;
    DeviceFacts facts;
    std::string version = "0.0.0";
    std::string productName = "Zestory";
    // The platform's own identifier of the device; "n/a" where it has none.
    std::string uniqueDeviceId = "n/a";
    std::string_view platform = PlatformName;  // "linux", "android", "windows", ...
    const IAdvertisingId* advertisingId = nullptr;
    std::int64_t appStartNanos = 0;  // on `clock`'s monotonic scale
    // Told the lower-case language code ("en" or "ru") so that translations follow it.
    std::function<void(std::string_view)> initLocalization;
};

class AbstractAppData : public IAppData {
public:
    static constexpr std::size_t DeviceUniqIdentifierMaxLength = 64;

    // Builds and computes one app data of type `T`.
    template <class T>
    static std::shared_ptr<T> Create(AppDataEnvironment environment) {
        auto data = std::make_shared<T>(std::move(environment));
        data->Compute();
        return data;
    }

    explicit AbstractAppData(AppDataEnvironment environment);

    const std::string& Language() const override { return language; }
    void SetLanguage(std::string value) { language = std::move(value); }
    eRegionEnum Region() const override { return region; }
    const std::string& Version() const override { return version; }
    const std::string& DeviceId() const override { return deviceId; }
    const std::string& UserAgent() const override { return userAgent; }
    const std::string& UTCOffset() const override { return utcOffset; }
    std::string ABTag() const override;
    const FactList& DeviceInfo() const override { return deviceInfo; }

    // The platform's advertising id, asked at registration; null where the platform has none.
    const IAdvertisingId* AdvertisingIdSource() const { return environment.advertisingId; }

    // The region of a system language by its English name; none for a language not in the table.
    static std::optional<eRegionEnum> CountryCode(std::string_view languageName);

protected:
    virtual void InitAppLanguage();
    virtual std::string GetAppName() const = 0;
    virtual std::string GetDeviceId() const = 0;
    virtual void SetSavedDeviceId(const std::string& id);
    virtual std::string GetSavedDeviceId() const;

    const AppDataEnvironment& Environment() const { return environment; }

private:
    void Compute();
    void ComputeDeviceId();

    AppDataEnvironment environment;
    Logger log{"Vexo.AppData"};
    std::string language = "EN";
    std::string version;
    std::string deviceId;
    std::string userAgent;
    std::string utcOffset;
    eRegionEnum region = eRegionEnum::N;
    FactList deviceInfo;
};

// The library's own app data, for apps without an advertising id.
class DefaultAppData final : public AbstractAppData {
public:
    using AbstractAppData::AbstractAppData;

protected:
    std::string GetAppName() const override;
    std::string GetDeviceId() const override { return Environment().uniqueDeviceId; }
};

// The game's app data: named "Zestory", with the advertising id as the device id on phones.
class ZsAppData final : public AbstractAppData {
public:
    static constexpr std::string_view AppName = "Zestory";
    using AbstractAppData::AbstractAppData;

protected:
    std::string GetAppName() const override { return std::string(AppName); }
    std::string GetDeviceId() const override;
};

namespace DeviceIdProvider {

class AndroidAdvertisingIdException : public std::runtime_error {
public:
    explicit AndroidAdvertisingIdException(std::string inner)
        : std::runtime_error("Cannot get Advertising Id."), innerMessage(std::move(inner)) {}
    std::string innerMessage;
};

// "<region>-<platform>-<unix seconds>-<microseconds since start>-<random>", the last three in
// upper-case hexadecimal.
std::string GenerateId(eRegionEnum region, const AppDataEnvironment& environment);
// Throws AndroidAdvertisingIdException where the platform gives none.
std::string GetAndroidAdvertisingId(const IAdvertisingId* source);

}  // namespace DeviceIdProvider

}  // namespace Zestory
