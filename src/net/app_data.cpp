#include "net/app_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/random.h"
#include "engine/platform/sdk.h"
#include "net/app_storage.h"

namespace Zestory {

namespace {

constexpr std::array<std::string_view, RegionCount> RegionNames = {
    "AF", "AX", "AL", "DZ", "AS", "AD", "AO", "AI", "AQ", "AG", "AR", "AM", "AW", "AU", "AT", "AZ", "BS", "BH",
    "BD", "BB", "BY", "BE", "BZ", "BJ", "BM", "BT", "BO", "BQ", "BA", "BW", "BV", "BR", "IO", "BN", "BG", "BF",
    "BI", "CV", "KH", "CM", "CA", "KY", "CF", "TD", "CL", "CN", "CX", "CC", "CO", "KM", "CG", "CD", "CK", "CR",
    "CI", "HR", "CU", "CW", "CY", "CZ", "DK", "DJ", "DM", "DO", "EC", "EG", "SV", "GQ", "ER", "EE", "SZ", "ET",
    "FK", "FO", "FJ", "FI", "FR", "GF", "PF", "TF", "GA", "GM", "GE", "DE", "GH", "GI", "GR", "GL", "GD", "GP",
    "GU", "GT", "GG", "GN", "GW", "GY", "HT", "HM", "VA", "HN", "HK", "HU", "IS", "IN", "ID", "IR", "IQ", "IE",
    "IM", "IL", "IT", "JM", "JP", "JE", "JO", "KZ", "KE", "KI", "KP", "KR", "KW", "KG", "LA", "LV", "LB", "LS",
    "LR", "LY", "LI", "LT", "LU", "MO", "MG", "MW", "MY", "MV", "ML", "MT", "MH", "MQ", "MR", "MU", "YT", "MX",
    "FM", "MD", "MC", "MN", "ME", "MS", "MA", "MZ", "MM", "NA", "NR", "NP", "NL", "NC", "NZ", "NI", "NE", "NG",
    "NU", "NF", "MK", "MP", "NO", "OM", "PK", "PW", "PS", "PA", "PG", "PY", "PE", "PH", "PN", "PL", "PT", "PR",
    "QA", "RE", "RO", "RU", "RW", "BL", "SH", "KN", "LC", "MF", "PM", "VC", "WS", "SM", "ST", "SA", "SN", "RS",
    "SC", "SL", "SG", "SX", "SK", "SI", "SB", "SO", "ZA", "GS", "SS", "ES", "LK", "SD", "SR", "SJ", "SE", "CH",
    "SY", "TW", "TJ", "TZ", "TH", "TL", "TG", "TK", "TO", "TT", "TN", "TR", "TM", "TC", "TV", "UG", "UA", "AE",
    "GB", "US", "UM", "UY", "UZ", "VU", "VE", "VN", "VG", "VI", "WF", "EH", "YE", "ZM", "ZW",
};

struct LanguageRegion {
    std::string_view language;
    std::string_view region;
};

constexpr LanguageRegion CountryCodes[] = {
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "ES"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BG"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Chinese (simplified)", "CN"},
    {"Chinese (traditional)", "CN"},
    {"Czech", "CZ"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FO"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "GR"},
    {"Hebrew", "IL"},
    {"Hungarian", "HU"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "PT"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"Serbo-Croatian", "HR"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "ES"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
};

std::string Hex(std::uint64_t value) { return fmt::format("{:X}", value); }

}  // namespace

std::string_view RegionName(eRegionEnum region) {
    const int index = int(region);
    if (index < 0 || index >= RegionCount) return "N";
    return RegionNames[std::size_t(index)];
}

std::optional<eRegionEnum> RegionByName(std::string_view name) {
    if (name == "N") return eRegionEnum::N;
    for (std::size_t i = 0; i < RegionNames.size(); ++i)
        if (RegionNames[i] == name) return eRegionEnum(i);
    return std::nullopt;
}

std::optional<eRegionEnum> AbstractAppData::CountryCode(std::string_view languageName) {
    for (const auto& entry : CountryCodes)
        if (entry.language == languageName) return RegionByName(entry.region);
    return std::nullopt;
}

AbstractAppData::AbstractAppData(AppDataEnvironment env) : environment(std::move(env)) {}

std::string AbstractAppData::ABTag() const { return AppStorage::Get("SvABTag", ""); }

void AbstractAppData::Compute() {
    language = "EN";
    if (auto found = CountryCode(environment.facts.language.name)) {
        region = *found;
    } else {
        log.Warn("Not found region, use default EN");
        region = *CountryCode("English");
    }
    ComputeDeviceId();
    InitAppLanguage();
    const int offset = environment.clock ? environment.clock->LocalOffsetMinutes() : 0;
    utcOffset = std::to_string(offset);
    deviceInfo = environment.facts.DeviceInfo();
    version = environment.version;
    static constexpr std::string_view knownPlatforms[] = {"editor",  "osx",   "windows", "ios",
                                                          "android", "linux", "webgl"};
    std::string platform(environment.platform);
    if (std::find(std::begin(knownPlatforms), std::end(knownPlatforms), platform) == std::end(knownPlatforms)) {
        log.WarnFormat("unknown platform id {0}", platform);
        platform = "unknown";
    }
    userAgent = GetAppName() + "." + platform + "/" + version;
}

void AbstractAppData::ComputeDeviceId() {
    deviceId = GetSavedDeviceId();
    if (!deviceId.empty()) return;
    const std::string_view platform = environment.platform;
    if (platform == "windows") {
        deviceId = SecureRandom::Guid();
    } else if (environment.uniqueDeviceId == "n/a" || platform == "webgl") {
        deviceId = DeviceIdProvider::GenerateId(region, environment);
    } else if (platform == "android") {
        deviceId = GetDeviceId();
    } else {
        deviceId = environment.uniqueDeviceId;
    }
    if (deviceId.size() > DeviceUniqIdentifierMaxLength) deviceId.resize(DeviceUniqIdentifierMaxLength);
    SetSavedDeviceId(deviceId);
}

void AbstractAppData::InitAppLanguage() {
    const std::string& name = environment.facts.language.name;
    const bool russian = name == "Belarusian" || name == "Russian" || name == "Ukrainian";
    const std::string code = russian ? "ru" : "en";
    language = russian ? "RU" : "EN";
    if (environment.initLocalization) environment.initLocalization(code);
}

void AbstractAppData::SetSavedDeviceId(const std::string& id) {
    try {
        AppStorage::Add("SvDeviceId", id);
    } catch (const std::exception& failure) {
        log.Error("failed to save prefs", failure);
    }
}

std::string AbstractAppData::GetSavedDeviceId() const { return AppStorage::Get("SvDeviceId", ""); }

std::string DefaultAppData::GetAppName() const {
    std::string name = Environment().productName;
    std::erase_if(name, [](unsigned char c) { return std::isspace(c) != 0; });
    return name;
}

std::string ZsAppData::GetDeviceId() const {
    return DeviceIdProvider::GetAndroidAdvertisingId(Environment().advertisingId);
}

namespace DeviceIdProvider {

std::string GenerateId(eRegionEnum region, const AppDataEnvironment& environment) {
    const Clock* clock = environment.clock;
    const std::int64_t seconds = clock ? clock->WallMillis() / 1000 : 0;
    const std::int64_t micros = clock ? (clock->MonotonicNanos() - environment.appStartNanos) / 1000 : 0;
    const std::uint64_t chance = SecureRandom::Below(1'000'000'000);
    return std::string(RegionName(region)) + "-" + std::string(environment.platform) + "-" +
           Hex(std::uint64_t(std::max<std::int64_t>(seconds, 0))) + "-" +
           Hex(std::uint64_t(std::max<std::int64_t>(micros, 0))) + "-" + Hex(chance);
}

std::string GetAndroidAdvertisingId(const IAdvertisingId* source) {
    if (!source) throw AndroidAdvertisingIdException("no advertising id service");
    std::optional<std::string> id = source->Get();
    if (!id) throw AndroidAdvertisingIdException("the platform has no advertising id");
    return *id;
}

}  // namespace DeviceIdProvider

}  // namespace Zestory
