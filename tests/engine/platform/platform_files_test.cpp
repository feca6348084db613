/*
 * Checks the platform layer against the real file system and environment: where data folders lie,
 * how preferences survive damage, and what the device reports of itself. Preferences are mostly
 * checked by opening another Preferences on the same path, so that the value compared comes from
 * disk and not from memory. Several device tests read the system's own sources and compare, and
 * skip where those give no name.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "base/files.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "temp_folder.h"

namespace Zestory {
namespace {

// Keeps only the nine permission bits. For a path that does not exist stat fails and info stays
// zeroed, so the result is 0 and matches no expected mode.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied, since the pointer from getenv may not survive the setenv. A null
    // value unsets the variable. The name is kept as a pointer and must outlive the object.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = getenv(name)) previous = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // The optional tells a variable that was unset from one that was empty.
    ~ScopedEnv() { previous ? setenv(name, previous->c_str(), 1) : unsetenv(name); }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(DataFolders, DataDirOptionWinsThenXdgThenHome) {
    Testing::TempFolder root;
    const DataFolders given = DataFolders::Open(root.path / "given");
    EXPECT_EQ(given.data, root.path / "given");
    EXPECT_EQ(given.temp, root.path / "given" / "cache");
    EXPECT_TRUE(std::filesystem::is_directory(given.temp));
    EXPECT_EQ(ModeOf(given.data), 0700u);

    ScopedEnv home("HOME", (root.path / "home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (root.path / "xdg").c_str());
        EXPECT_EQ(DataFolders::DefaultDataDir(), root.path / "xdg" / "zestory");
    }
    // A relative path here does not count: the answer comes from HOME, as if the variable were
    // unset.
    ScopedEnv relative("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(DataFolders::DefaultDataDir(), root.path / "home" / ".local" / "share" / "zestory");
    // Without a home in the environment, the account's own home from the password database.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) {
        ScopedEnv none("HOME", nullptr);
        EXPECT_EQ(DataFolders::DefaultDataDir(),
                  std::filesystem::path(account->pw_dir) / ".local" / "share" / "zestory");
    }
}

TEST(Preferences, EveryChangeIsOnDiskInAnOwnerOnlyFile) {
    Testing::TempFolder folder;
    const auto file = folder.path / Preferences::FileName;
    {
        // Each change is read back by a new reader at once, with no later write to carry it.
        Preferences prefs(file);
        prefs.SetString("SvAuthSessionToken", "token-1");
        EXPECT_EQ(Preferences(file).GetString("SvAuthSessionToken"), "token-1");
        prefs.SetString("AppLangugage", "ru");
        prefs.SetInt("SvFlag", 2);
        EXPECT_EQ(Preferences(file).GetInt("SvFlag"), 2);
        prefs.Remove("AppLangugage");
        EXPECT_FALSE(Preferences(file).HasKey("AppLangugage"));
    }
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(file.string() + Preferences::CopySuffix), 0600u);
    Preferences reread(file);
    EXPECT_EQ(reread.GetString("SvAuthSessionToken"), "token-1");
    EXPECT_EQ(reread.GetInt("SvFlag"), 2);
    EXPECT_FALSE(reread.HasKey("AppLangugage"));
    // A key holds one kind: asking for the other gives the fallback.
    EXPECT_EQ(reread.GetInt("SvAuthSessionToken", -1), -1);
    EXPECT_EQ(reread.GetString("SvFlag", "none"), "none");
    EXPECT_EQ(reread.GetString("missing", "fallback"), "fallback");

    // Erasing empties the contents but leaves both files in place, hence the count of 2 below.
    reread.EraseAll();
    EXPECT_FALSE(Preferences(file).HasKey("SvAuthSessionToken"));
    // The safe replacement leaves no temporary files behind: the file and its copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 2);
}

// Start-up sets many values to what they were: those cost no write (each is two files synced).
TEST(Preferences, SettingTheValueAKeyHoldsWritesNothing) {
    Testing::TempFolder folder;
    const auto file = folder.path / Preferences::FileName;
    // A save puts a new file in place of the old, so a changed inode number shows that one took
    // place. A missing file gives 0.
    const auto inode = [&] {
        struct stat s {};
        return ::stat(file.c_str(), &s) == 0 ? s.st_ino : 0;
    };
    Preferences prefs(file);
    prefs.SetString("AppLangugage", "en");
    prefs.SetInt("SvFlag", 2);
    const auto written = inode();
    prefs.SetString("AppLangugage", "en");
    prefs.SetInt("SvFlag", 2);
    EXPECT_EQ(inode(), written) << "the same values";
    prefs.SetInt("AppLangugage", 2);
    EXPECT_NE(inode(), written) << "the same key with a number in place of its text";
    // Taken afresh, because a number freed by an earlier replacement may be used again; each
    // comparison spans a single save.
    const auto again = inode();
    // The digits are those of the number already held, so a comparison that ignored the kind would
    // skip this save.
    prefs.SetString("SvFlag", "2");
    EXPECT_NE(inode(), again) << "a text in place of the number";
    EXPECT_EQ(Preferences(file).GetString("SvFlag"), "2");
}

// The account's tokens live only here: a damaged file, however damaged, gives way to its copy.
TEST(Preferences, DamagedFileGivesWayToItsCopyAndIsMended) {
    const auto cut = [](const std::string& text) { return text.substr(0, text.size() / 2); };
    // abc123 becomes xbc123: the file is still well-formed JSON, so its syntax does not show the
    // damage and the checksum has to.
    const auto oneDigitChanged = [](std::string text) {
        text[text.find("abc")] = 'x';
        return text;
    };
    const auto empty = [](const std::string&) { return std::string(); };
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"cut", cut}, {"one digit changed", oneDigitChanged}, {"emptied", empty}};
    for (const auto& [name, damage] : damages) {
        Testing::TempFolder folder;
        const auto file = folder.path / Preferences::FileName;
        Preferences(file).SetString("SvAuthDeviceToken", "abc123");
        const std::string damaged = damage(*ReadFile(file));
        std::ofstream(file, std::ios::trunc) << damaged;
        EXPECT_EQ(Preferences(file).GetString("SvAuthDeviceToken"), "abc123") << name;
        // With the copy gone, the value can come only from the file, which the reader above must
        // have rewritten. A reader that merely fell back to the copy would fail here.
        std::filesystem::remove(file.string() + Preferences::CopySuffix);
        EXPECT_EQ(Preferences(file).GetString("SvAuthDeviceToken"), "abc123") << name << ": the file was mended";
    }
}

TEST(Preferences, BothDamagedReadEmptyAndAreReplacedByTheNextChange) {
    Testing::TempFolder folder;
    const auto file = folder.path / Preferences::FileName;
    // Two kinds of damage: this text breaks off in the middle, while the copy is whole but carries
    // a checksum that does not fit. Neither is believed, so the key is missing and nothing throws.
    std::ofstream(file) << "{\"SvAuthUserID\": \"u-1\", trunc";
    std::ofstream(file.string() + Preferences::CopySuffix) << "{\"SvAuthUserID\": \"u-1\", \"#crc32\": 1}";
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("SvAuthUserID"));
    prefs.SetString("SvAuthUserID", "u-2");
    EXPECT_EQ(Preferences(file).GetString("SvAuthUserID"), "u-2");
}

TEST(Preferences, FileWithoutChecksumFromBeforeIsRead) {
    Testing::TempFolder folder;
    const auto file = folder.path / Preferences::FileName;
    // Having no checksum entry at all is accepted, unlike having a wrong one, and no copy is
    // needed.
    std::ofstream(file) << "{\"SvAuthUserID\": \"u-1\", \"SvFlag\": 1}";
    EXPECT_EQ(Preferences(file).GetString("SvAuthUserID"), "u-1");
}

TEST(Preferences, FailedSaveThrowsAndKeepsTheValueForThisRun) {
    Testing::TempFolder folder;
    // Opening works though the folder is missing; only the save fails. The value stays in memory
    // all the same, so this object can still read it.
    Preferences prefs(folder.path / "missing-folder" / Preferences::FileName);
    EXPECT_THROW(prefs.SetString("SvDeviceId", "d-1"), std::system_error);
    EXPECT_EQ(prefs.GetString("SvDeviceId"), "d-1");
}

// The second call must give the id stored by the first. Another folder on the same machine gets
// another id, so it cannot be derived from the machine alone.
TEST(DeviceId, OneStableRandomIdPerDataFolder) {
    Testing::TempFolder a, b;
    const std::string first = DeviceId(a.path);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(DeviceId(a.path), first);
    EXPECT_NE(DeviceId(b.path), first);
    EXPECT_EQ(ModeOf(a.path / "device_id"), 0600u);
}

TEST(Device, LanguageOfLocale) {
    // The code is what stands before the underscore, dot or at sign, so pt_BR gives pt. For
    // Chinese the region also picks the name. C and POSIX count as English, and an unknown
    // language keeps its code.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"de_DE.UTF-8", "German", "de"},
        {"uk_UA.UTF-8", "Ukrainian", "uk"},
        {"ru", "Russian", "ru"},
        {"pt_BR", "Portuguese", "pt"},
        {"zh_TW.UTF-8", "Chinese (traditional)", "zh"},
        {"zh_CN", "Chinese (simplified)", "zh"},
        {"nb_NO.UTF-8", "Norwegian", "nb"},
        {"sr_RS@latin", "Serbo-Croatian", "sr"},
        {"C.UTF-8", "English", "en"},
        {"POSIX", "English", "en"},
        {"xx_YY", "Unknown", "xx"},
    };
    for (const auto& [locale, name, code] : cases) {
        const SystemLanguage language = LanguageOfLocale(locale);
        EXPECT_EQ(language.name, name) << locale;
        EXPECT_EQ(language.code, code) << locale;
    }
    // The variable holds a list parted by colons; its first entry, fr_FR, decides.
    ScopedEnv language("LANGUAGE", "fr_FR:en_US");
    EXPECT_EQ(CurrentLanguage().name, "French");
}

// The system's own name for itself closes the text, without the quotes of its file.
TEST(Device, TheOperatingSystemEndsWithTheReleasesName) {
    std::string name;
    std::ifstream release("/etc/os-release");
    // The prefix with its quote is 13 characters and the closing quote makes 14, so only a longer
    // line has a name inside. With the name Abc the line has 17 characters: 17 - 14 leaves 3,
    // taken from position 13.
    for (std::string line; name.empty() && std::getline(release, line);)
        if (line.starts_with("PRETTY_NAME=\"") && line.size() > 14) name = line.substr(13, line.size() - 14);
    if (name.empty()) GTEST_SKIP() << "this system names no release";
    const std::string system = DeviceFacts::Read().operatingSystem;
    EXPECT_TRUE(system.ends_with(" (" + name + ")")) << system;
}

// The processor is named by the system's first "model name" line, without the spaces around it.
TEST(Device, TheProcessorIsNamedAsTheSystemNamesIt) {
    std::string name;
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; name.empty() && std::getline(info, line);) {
        if (!line.starts_with("model name")) continue;
        name = line.substr(line.find(':') + 1);
        // Trims both ends, so a value of " Foo 3 " becomes "Foo 3". One of blanks alone is erased
        // to nothing, and the loop goes on to the next line.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
    }
    if (name.empty()) GTEST_SKIP() << "this system names no processor model";
    const DeviceFacts facts = DeviceFacts::Read();
    EXPECT_EQ(facts.processorType, name);
    EXPECT_GT(facts.processorMhz, 0) << "a system that names its processor tells its frequency";
}

// The device is named as the system names itself.
TEST(Device, TheDeviceIsNamedAsTheSystemNamesItself) {
    // One byte is held back from gethostname, so the zeroed array ends in a null even if the name
    // is cut short.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(DeviceFacts::Read().name, std::string(host));
}

TEST(Device, FactsComeInTheirFixedOrderAsText) {
    const DeviceFacts facts = DeviceFacts::Read();
    EXPECT_GT(facts.systemMemoryMb, 0);
    EXPECT_GT(facts.processorCount, 0);
    EXPECT_FALSE(facts.operatingSystem.empty());

    const FactList info = facts.DeviceInfo();
    // ASSERT and not EXPECT, because entries are read by index below and a shorter list would be
    // read past its end.
    ASSERT_EQ(info.size(), 19u);
    EXPECT_EQ(info.front().first, "device_model");
    EXPECT_EQ(info[16],
              (std::pair<std::string, std::string>{"system_memory_size", std::to_string(facts.systemMemoryMb)}));
    EXPECT_EQ(info.back().first, "dpi");
    // Numbers as written, without a fraction of nothing; flags as True or False.
    DeviceFacts shown = facts;
    // A whole number loses its fraction but not its own zeros: 100 stays 100 and does not become
    // 1. The dpi is the last entry, so back finds it.
    for (const auto& [dpi, text] :
         {std::pair{96.0f, "96"}, std::pair{91.5f, "91.5"}, std::pair{100.0f, "100"}, std::pair{0.0f, "0"}}) {
        shown.dpi = dpi;
        EXPECT_EQ(shown.DeviceInfo().back().second, text) << dpi;
    }
    for (const bool on : {true, false}) {
        shown.graphics.textures3d = on;
        EXPECT_EQ(shown.DeviceInfo()[11],
                  (std::pair<std::string, std::string>{"supports_3d_textures", on ? "True" : "False"}));
    }

    const FactList system = facts.SystemInfo();
    ASSERT_EQ(system.size(), 32u);
    EXPECT_EQ(system.front().first, "deviceModel");
    EXPECT_EQ(system.back().first, "systemMemorySize");
    for (const auto& [key, value] : system) {
        // Searching back from position 0 can match only at the start, so this is a prefix test.
        if (key.rfind("supports", 0) == 0) {
            EXPECT_TRUE(value == "True" || value == "False") << key;
        }
    }
    EXPECT_EQ(system[20], (std::pair<std::string, std::string>{"supportsAccelerometer", "False"}));
}

}  // namespace
}  // namespace Zestory
