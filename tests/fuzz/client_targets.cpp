// The files that the game reads back from its data folder: the three profiles, the cached
// balance, and the preferences. Each can be cut, garbled or replaced by anyone with the folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "engine/platform/preferences.h"
#include "fuzz/fuzz.h"
#include "profile/device_profile.h"
#include "profile/local_profile.h"

namespace Zestory::Fuzz {
namespace {

namespace fs = std::filesystem;

// A folder of the run's own, where each input becomes a file.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zestory-fuzz-files-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

fs::path WriteInput(const std::string& name, std::span<const std::uint8_t> bytes) {
    const fs::path file = Folder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

std::vector<Bytes> ProfileSeeds() {
    const auto with = [](std::uint8_t kind, const std::string& text) {
        Bytes seed{kind};
        seed.insert(seed.end(), text.begin(), text.end());
        return seed;
    };
    return {with(0, Profile::LocalProfile().ToJson().dump()), with(1, DeviceProfile().ToJson().dump()),
            with(2, DebugProfile().ToJson().dump()),          with(0, "\xEF\xBB\xBF{\"lastSelectedLevelIndex\":3}"),
            with(1, std::string("\xFF\xFE{\0}\0", 6)),        with(2, std::string("\xFE\xFF\0{\0}", 6))};
}

}  // namespace

// A profile file read as the profile manager reads it: its text in any of the encodings that the
// reader knows, then the JSON, then the profile's own fields. What does not read is refused.
ZESTORY_FUZZ_TARGET(profile_files, ProfileSeeds)(std::span<const std::uint8_t> input) {
    InputReader reader(input);
    const std::uint8_t kind = reader.Byte() % 3;
    const fs::path file = WriteInput("profile.json", reader.Rest());
    try {
        const auto text = IOUtils::ReadTextFile(file);
        if (!text) return;
        const nlohmann::json document = nlohmann::json::parse(*text);
        if (kind == 0) {
            Profile::LocalProfile profile;
            Profile::LocalProfile::FromJson(document, profile);
            profile.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else if (kind == 1) {
            DeviceProfile profile;
            DeviceProfile::FromJson(document, profile);
            profile.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            DebugProfile profile;
            DebugProfile::FromJson(document, profile);
        }
    } catch (const std::exception&) {
    }
}

namespace {

// The starter balance, loaded once: the cached kinds are read over it, as the game reads its
// cache over what it had.
Configs::ProtobuffConfigContainer& Balance() {
    static Configs::ProtobuffConfigContainer container;
    static const bool loaded = [] {
        Configs::LoadBalanceFolder(fs::path(ZESTORY_CONTENT_DIR) / "balance", container);
        return true;
    }();
    (void)loaded;
    return container;
}

std::vector<Bytes> BalanceSeeds() {
    Configs::ProtobuffConfigContainer& balance = Balance();
    std::vector<Bytes> seeds;
    const auto& kinds = balance.ConfigDataTypes();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const auto* entity = balance.Entity(kinds[i]);
        const auto message = entity ? entity->Message() : nullptr;
        const std::string bytes = message ? message->SerializeAsString() : std::string();
        Bytes seed{std::uint8_t(i)};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

}  // namespace

// One kind's cache file, loaded as the config manager loads it at start-up.
ZESTORY_FUZZ_TARGET(balance_cache, BalanceSeeds)(std::span<const std::uint8_t> input) {
    Configs::ProtobuffConfigContainer& balance = Balance();
    InputReader reader(input);
    const auto& kinds = balance.ConfigDataTypes();
    const std::uint32_t kind = kinds[reader.Byte() % kinds.size()];
    const auto rest = reader.Rest();
    const fs::path folder = Folder() / "balance";
    fs::create_directories(folder);
    std::ofstream(folder / Configs::ConfigDataTypeName(kind), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(rest.data()), std::streamsize(rest.size()));
    try {
        balance.LoadConfig(kind, folder);
    } catch (const std::exception&) {
    }
}

namespace {

std::vector<Bytes> PreferenceSeeds() {
    return {ToBytes(R"({"SvUserName":"Chef","volume":3})"), ToBytes(R"({"a":"b","#crc32":12345})"),
            ToBytes(R"({"big":9999999999,"neg":-5,"f":1.5,"n":null,"o":{}})"), ToBytes("{}")};
}

}  // namespace

// The preferences file, and its copy, as the game reads them at start.
ZESTORY_FUZZ_TARGET(preferences, PreferenceSeeds)(std::span<const std::uint8_t> input) {
    InputReader reader(input);
    const bool copyToo = reader.Byte() & 1;
    const fs::path file = WriteInput(Preferences::FileName, reader.Rest());
    if (copyToo)
        WriteInput(std::string(Preferences::FileName) + Preferences::CopySuffix, reader.Rest());
    else
        fs::remove(file.string() + Preferences::CopySuffix);
    const Preferences preferences(file);
    preferences.GetString("SvUserName");
    preferences.HasKey("volume");
}

}  // namespace Zestory::Fuzz
