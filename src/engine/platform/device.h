#pragma once
// What the game tells the server and its developers about this machine.
//
// `DeviceFacts::Read()` gathers the facts once: the language, the hardware, the operating system
// and, once the renderer has a context, the graphics. `DeviceInfo()` lists the 19 facts that go
// to the server at sign-in and `SystemInfo()` the 32 properties of a feedback mail, each in its
// fixed order. Integers are decimal text, flags "True" or "False".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zestory {

using FactList = std::vector<std::pair<std::string, std::string>>;

// The system language, as the language's English name ("German") and its two-letter code ("de").
struct SystemLanguage {
    std::string name = "Unknown";
    std::string code;
};
// From a locale such as "de_DE.UTF-8" or "zh_TW"; "C" and "POSIX" read as English.
SystemLanguage LanguageOfLocale(std::string_view locale);
// From LANGUAGE, LC_ALL, LC_MESSAGES and LANG, the first that is set.
SystemLanguage CurrentLanguage();

// Filled by the renderer from its GL context; until then the facts read as unknown.
struct GraphicsFacts {
    std::string deviceName = "unknown";
    std::string vendor = "unknown";
    std::string version = "unknown";
    std::string type = "OpenGLES3";
    std::string npotSupport = "None";
    int deviceId = 0;
    int vendorId = 0;
    int memoryMb = 0;
    int shaderLevel = 0;
    int maxTextureSize = 0;
    int renderTargetCount = 0;
    bool multiThreaded = false;
    bool textures3d = false;
    bool computeShaders = false;
    bool instancing = false;
    bool imageEffects = false;
    bool rawShadowDepthSampling = false;
    bool renderToCubemap = false;
    bool shadows = false;
    bool sparseTextures = false;
};

struct DeviceFacts {
    SystemLanguage language;
    std::string model;  // the machine's product name, or "PC"
    std::string name;   // the host name
    std::string type = "Desktop";
    std::string operatingSystem;
    std::string processorType;
    int processorCount = 0;
    int processorMhz = 0;
    std::int64_t systemMemoryMb = 0;
    std::string resolution = "0 x 0 @ 0Hz";  // of the main display, once the window system is up
    float dpi = 0;
    GraphicsFacts graphics;
    // No desktop has these sensors or services.
    bool accelerometer = false;
    bool gyroscope = false;
    bool locationService = false;
    bool vibration = false;

    static DeviceFacts Read();
    // The renderer records its context's facts here when it starts; `Read()` reports them.
    static void SetGraphics(GraphicsFacts facts);

    FactList DeviceInfo() const;
    FactList SystemInfo() const;
};

// The word for this platform in user agents and generated ids.
constexpr std::string_view PlatformName = "linux";

// This installation's id: a random GUID made once from the system's secure source and kept in
// the data folder, so each data folder is its own device. Throws std::system_error when the
// folder cannot hold it.
std::string DeviceId(const std::filesystem::path& dataFolder);

}  // namespace Zestory
