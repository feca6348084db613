#pragma once
// The player's key-value preferences: texts and 32-bit integers by key.
//
// They live in one owner-only (0600) JSON file in the data folder. Every change is on disk when
// the call returns, through a safe replacement, so a crash never leaves a half-written file. A
// failed save throws std::system_error; the value then holds for this run only. A file that does
// not parse is logged and read as empty, and the next change replaces it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Zestory {

class Preferences {
public:
    static constexpr const char* FileName = "preferences.json";

    explicit Preferences(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    // The text under `key`, or `fallback` when it is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetString(std::string_view key, std::string_view value);
    // The integer under `key`, or `fallback` when it is absent or holds a text.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    void Remove(std::string_view key);
    void EraseAll();

    const std::filesystem::path& File() const { return file; }

private:
    using Value = std::variant<std::string, std::int32_t>;

    void Load();
    void Save() const;

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
};

}  // namespace Zestory
