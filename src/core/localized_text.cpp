/*
 * Forwards a key to the table's plain or argument-filling look-up, or hands the key back without a
 * table.
 */
#include "core/localized_text.h"

#include "core/localization_manager.h"

namespace Zestory {

std::string LocalizedText(std::string_view key, const std::vector<std::string>& args) {
    const LocalizationManager* loc = LocalizationManager::Instance();
    if (!loc) return std::string(key);
    return args.empty() ? loc->Get(key) : loc->Get(key, args);
}

}  // namespace Zestory
