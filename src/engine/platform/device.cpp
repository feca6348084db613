/*
 * Gathers facts about the machine from the environment, /proc, /sys, system calls and SDL, and
 * lays them out as two lists of text pairs. Read takes a snapshot, and DeviceInfo and SystemInfo
 * only format what it holds. Graphics facts take another path: SetGraphics stores them in one
 * process-wide record, which Read copies, so a snapshot taken before that call keeps the defaults.
 * DeviceId is separate and persists its value in the data folder.
 */
#include "engine/platform/device.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/random.h"

namespace Zestory {
namespace {

constexpr const char* DeviceIdFile = "device_id";
// 64-bit, so that the memory sum divided by it is done in 64 bits too.
constexpr std::int64_t Mebibyte = std::int64_t{1024} * 1024;

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// The languages that the server's region table knows, by ISO 639-1 code.
constexpr LanguageName Languages[] = {
    {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},         {"be", "Belarusian"},
    {"bg", "Bulgarian"},      {"ca", "Catalan"},        {"cs", "Czech"},          {"da", "Danish"},
    {"nl", "Dutch"},          {"en", "English"},        {"et", "Estonian"},       {"fo", "Faroese"},
    {"fi", "Finnish"},        {"fr", "French"},         {"de", "German"},         {"el", "Greek"},
    {"he", "Hebrew"},         {"iw", "Hebrew"},         {"hu", "Hungarian"},      {"is", "Icelandic"},
    {"id", "Indonesian"},     {"in", "Indonesian"},     {"it", "Italian"},        {"ja", "Japanese"},
    {"ko", "Korean"},         {"lv", "Latvian"},        {"lt", "Lithuanian"},     {"nb", "Norwegian"},
    {"nn", "Norwegian"},      {"no", "Norwegian"},      {"pl", "Polish"},         {"pt", "Portuguese"},
    {"ro", "Romanian"},       {"ru", "Russian"},        {"sh", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"},
    {"sr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"},         {"sl", "Slovenian"},
    {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},           {"tr", "Turkish"},
    {"uk", "Ukrainian"},      {"vi", "Vietnamese"},
};

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Cuts the front, then the back: "  ab " becomes "ab " and then "ab". Text of spaces alone is
// emptied by the first step, and the second then erases an empty range.
std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// A file that is missing or unreadable gives an empty string, which callers take as "not known"
// and answer with their fallback.
std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string CpuInfo(std::string_view key) {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        // Keys are padded before the colon, so both sides are trimmed. Splitting at the first
        // colon keeps later ones in the value.
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return {};
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 can match only at the start, so this is a prefix test. The prefix
        // is 12 characters long, hence the substr below.
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

int ProcessorMhz() {
    // The highest rated frequency when the kernel tells it, else the current one.
    const std::string maxKhz = ReadLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The kernel gives kHz here: 3600000 becomes 3600.
    if (!maxKhz.empty()) return int(std::strtol(maxKhz.c_str(), nullptr, 10) / 1000);
    // This value is already in MHz with a fraction, which the cast drops: "2899.998" becomes 2899.
    // Without such a line the result is 0.
    return int(std::strtod(CpuInfo("cpu MHz").c_str(), nullptr));
}

std::string Flag(bool value) { return value ? "True" : "False"; }
std::string Number(std::int64_t value) { return std::to_string(value); }

// to_string gives six decimals. Trimming zeros stops at the point, so 0 goes from "0.000000" to
// "0." to "0" and 100 keeps its own zeros.
std::string DpiText(float dpi) {
    std::string text = std::to_string(dpi);
    // "96.000000" reads "96"; "91.5" keeps its fraction.
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

SystemLanguage LanguageOfLocale(std::string_view locale) {
    // Drops the encoding and modifier and lowers the case: "de_DE.UTF-8" becomes "de_de", from
    // which the code below is "de".
    const std::string text = Lower(locale.substr(0, locale.find_first_of(".@")));
    if (text == "c" || text == "posix") return {"English", "en"};
    const std::string code = text.substr(0, text.find_first_of("_-"));
    if (code == "zh") {
        // Region or script decides, wherever it stands: "zh_TW" and "zh_Hant" are traditional,
        // while "zh_CN" and a bare "zh" are simplified.
        const bool traditional = text.find("tw") != std::string::npos || text.find("hk") != std::string::npos ||
                                 text.find("mo") != std::string::npos || text.find("hant") != std::string::npos;
        return {traditional ? "Chinese (traditional)" : "Chinese (simplified)", "zh"};
    }
    for (const auto& language : Languages)
        if (language.code == code) return {std::string(language.name), code};
    // An unlisted language keeps its code: "ga_IE" gives "Unknown" with "ga".
    return {"Unknown", code};
}

// An empty variable counts as unset, and the search ends at the first one with text, even if its
// language turns out unknown. With none set, the "C" locale applies, which reads as English.
SystemLanguage CurrentLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        // LANGUAGE is a colon-separated list of preferences: the first one counts.
        std::string_view text(value);
        return LanguageOfLocale(text.substr(0, text.find(':')));
    }
    return LanguageOfLocale("C");
}

namespace {
// Built on first use, so it does not depend on the order of static initialisation. No lock guards
// it: SetGraphics and Read must not overlap on different threads.
GraphicsFacts& RecordedGraphics() {
    static GraphicsFacts graphics;
    return graphics;
}
}  // namespace

void DeviceFacts::SetGraphics(GraphicsFacts facts) { RecordedGraphics() = std::move(facts); }

DeviceFacts DeviceFacts::Read() {
    DeviceFacts facts;
    facts.language = CurrentLanguage();
    facts.model = ReadLine("/sys/devices/virtual/dmi/id/product_name");
    if (facts.model.empty()) facts.model = "PC";
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it off.
    char host[256] = {};
    facts.name = gethostname(host, sizeof host - 1) == 0 ? host : "unknown";

    utsname system{};
    if (uname(&system) == 0) facts.operatingSystem = std::string(system.sysname) + " " + system.release;
    if (const std::string release = OsReleaseName(); !release.empty()) facts.operatingSystem += " (" + release + ")";

    facts.processorType = CpuInfo("model name");
    // Some processors have no "model name" line in /proc/cpuinfo; the machine architecture then
    // serves instead.
    if (facts.processorType.empty() && uname(&system) == 0) facts.processorType = system.machine;
    // hardware_concurrency may return 0 when it cannot tell, so the count is at least 1.
    facts.processorCount = int(std::max(1u, std::thread::hardware_concurrency()));
    facts.processorMhz = ProcessorMhz();

    struct sysinfo memory {};
    // totalram counts units of mem_unit bytes, and widening it first keeps the product in 64 bits.
    // With a unit of 1, 8589934592 gives 8192.
    if (sysinfo(&memory) == 0) facts.systemMemoryMb = std::int64_t(memory.totalram) * memory.mem_unit / Mebibyte;

    // The display is known only once the window system is up; headless runs report none.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
            facts.resolution = std::to_string(mode.w) + " x " + std::to_string(mode.h) + " @ " +
                               std::to_string(mode.refresh_rate) + "Hz";
        // Queried apart from the mode, so one can fail without losing the other; a failure leaves
        // dpi at 0.
        float diagonal = 0;
        if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0) facts.dpi = diagonal;
    }
    facts.graphics = RecordedGraphics();
    return facts;
}

// Keys here are in snake case and those of SystemInfo in camel case. The lists are written out
// separately, so a new fact must be added to each one that should carry it.
FactList DeviceFacts::DeviceInfo() const {
    return {
        {"device_model", model},
        {"device_type", type},
        {"graphics_device_name", graphics.deviceName},
        {"graphics_device_version", graphics.version},
        {"graphics_memory_size", Number(graphics.memoryMb)},
        {"graphics_shader_level", Number(graphics.shaderLevel)},
        {"max_texture_size", Number(graphics.maxTextureSize)},
        {"operating_system", operatingSystem},
        {"processor_count", Number(processorCount)},
        {"processor_frequency", Number(processorMhz)},
        {"processor_type", processorType},
        {"supports_3d_textures", Flag(graphics.textures3d)},
        {"supports_accelerometer", Flag(accelerometer)},
        {"supports_compute_shaders", Flag(graphics.computeShaders)},
        {"supports_gyroscope", Flag(gyroscope)},
        {"supports_shadows", Flag(graphics.shadows)},
        {"system_memory_size", Number(systemMemoryMb)},
        {"current_resolution", resolution},
        {"dpi", DpiText(dpi)},
    };
}

// Holds the host name and the graphics vendor, which DeviceInfo leaves out, but neither resolution
// nor dpi.
FactList DeviceFacts::SystemInfo() const {
    return {
        {"deviceModel", model},
        {"deviceName", name},
        {"deviceType", type},
        {"graphicsDeviceID", Number(graphics.deviceId)},
        {"graphicsDeviceName", graphics.deviceName},
        {"graphicsDeviceType", graphics.type},
        {"graphicsDeviceVendor", graphics.vendor},
        {"graphicsDeviceVendorID", Number(graphics.vendorId)},
        {"graphicsDeviceVersion", graphics.version},
        {"graphicsMemorySize", Number(graphics.memoryMb)},
        {"graphicsMultiThreaded", Flag(graphics.multiThreaded)},
        {"graphicsShaderLevel", Number(graphics.shaderLevel)},
        {"maxTextureSize", Number(graphics.maxTextureSize)},
        {"npotSupport", graphics.npotSupport},
        {"operatingSystem", operatingSystem},
        {"processorCount", Number(processorCount)},
        {"processorFrequency", Number(processorMhz)},
        {"processorType", processorType},
        {"supportedRenderTargetCount", Number(graphics.renderTargetCount)},
        {"supports3DTextures", Flag(graphics.textures3d)},
        {"supportsAccelerometer", Flag(accelerometer)},
        {"supportsComputeShaders", Flag(graphics.computeShaders)},
        {"supportsGyroscope", Flag(gyroscope)},
        {"supportsImageEffects", Flag(graphics.imageEffects)},
        {"supportsInstancing", Flag(graphics.instancing)},
        {"supportsLocationService", Flag(locationService)},
        {"supportsRawShadowDepthSampling", Flag(graphics.rawShadowDepthSampling)},
        {"supportsRenderToCubemap", Flag(graphics.renderToCubemap)},
        {"supportsShadows", Flag(graphics.shadows)},
        {"supportsSparseTextures", Flag(graphics.sparseTextures)},
        {"supportsVibration", Flag(vibration)},
        {"systemMemorySize", Number(systemMemoryMb)},
    };
}

std::string DeviceId(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / DeviceIdFile;
    if (const auto stored = ReadFile(file)) {
        // The stored line ends in a newline, so it is trimmed to match the id returned on the
        // first run. A blank file counts as missing and gets a new id.
        std::string id = Trim(*stored);
        if (!id.empty()) return id;
    }
    std::string id = SecureRandom::Guid();
    const std::string line = id + "\n";
    // Stored before it is returned, so a failed write that throws gives the caller no id that the
    // next start would not find. Mode 0600 lets only the owner read it.
    ReplaceFile(file, std::as_bytes(std::span(line)), 0600);
    return id;
}

}  // namespace Zestory
