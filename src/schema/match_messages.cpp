/*
 * Scans match messages from the start for an id. A level of 0 can mean either an unlisted device
 * or one listed at level 0.
 */
#include "schema/match_messages.h"

namespace Zestory {

std::uint32_t GetDeviceGradeLevel(const SvMessages::Env& env, std::uint32_t deviceEntityId) {
    for (const auto& device : env.devices()) {
        if (device.deviceid() == deviceEntityId) return device.gradelevel();
    }
    return 0;
}

const SvMessages::CharacterStatus* GetCharacterStatus(const SvMessages::StateData& state, std::uint32_t characterId) {
    for (const auto& status : state.characters()) {
        if (status.characterid() == characterId) return &status;
    }
    return nullptr;
}

}  // namespace Zestory
