#pragma once
// The game's own text table: keys to texts, from the text resource "en", loaded once when the
// object wakes. Every screen, tutorial step and controller takes its texts from here.
//
//     LocalizationManager::Instance()->Get("common_countdown_m_s", {"3", "07"})
//
// Also formats countdowns and numbers the way the game shows them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/singleton.h"

namespace Zestory {

class LocalizationManager : public SceneSingleton<LocalizationManager> {
public:
    // The text of `key` with each "<br>" made a line feed; the key itself when the table lacks
    // it. An empty key is looked up as "#no_key".
    std::string Get(std::string_view key) const;
    // `Get(key)`, then {0}, {1}, ... replaced by the arguments in turn, as plain text.
    std::string Get(std::string_view key, const std::vector<std::string>& args) const;

    // "common_countdown_d_h", "_h_m", "_m_s" or "_s", filled with whole units, truncated.
    std::string GetCommonCountdown(std::int64_t timeLeftMs) const;
    // Digits grouped by three with a space: 1 234 567.
    static std::string FormatNumericValue(std::int32_t value);
    // Meant for values below 2^31: handed on as a signed 32-bit value.
    static std::string FormatNumericValue(std::uint32_t value);

    std::size_t Count() const { return localizationDict.size(); }

protected:
    void AwakeInternal() override;

private:
    const std::string& Mask(std::size_t index) const;

    std::unordered_map<std::string, std::string> localizationDict;
    mutable std::vector<std::string> masks;  // "{0}", "{1}", ...
};

}  // namespace Zestory
