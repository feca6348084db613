#pragma once
// The player's key-value preferences: texts and 32-bit integers by key.
//
// They live in one owner-only (0600) JSON file in the data folder, with a copy beside it. Every
// change is on disk when the call returns, through a safe replacement, so a crash never leaves a
// half-written file; setting the value a key holds already writes nothing. A failed save throws
// std::system_error; the value then holds for this run only. Each file carries the CRC-32 of its
// values, so that a damaged one (cut, emptied, a byte changed) is told from a good one: the copy
// stands in for it, since the tokens of the player's account are kept here and nothing else holds
// them. When both are damaged the preferences read as empty, and the next change replaces them.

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
    // The copy's name is the file's own with this after it.
    static constexpr const char* CopySuffix = ".copy";
    // The key that holds the CRC-32 of the other values; files written before it had none.
    static constexpr const char* ChecksumKey = "#crc32";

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

    // The values of one file, when it is there and whole.
    bool Read(const std::filesystem::path& from, std::map<std::string, Value, std::less<>>& into) const;
    void Load();
    void Save() const;
    // Whether `key` holds `value` on disk already.
    bool Holds(std::string_view key, const Value& value) const;

    std::filesystem::path file;
    std::filesystem::path copy;
    std::map<std::string, Value, std::less<>> values;
    mutable bool unsaved = false;  // a save failed: the values on disk are older
};

}  // namespace Zestory
