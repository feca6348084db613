#pragma once
// The text of a key as a screen shows it, for code that may run before the text table is loaded.

#include <string>
#include <string_view>
#include <vector>

namespace Zestory {

// The text of `key` in the game's table (`LocalizationManager::Get`), with `args` in its places;
// the key itself while no table is loaded (before the first scene, or in a test without texts).
std::string LocalizedText(std::string_view key, const std::vector<std::string>& args = {});

}  // namespace Zestory
