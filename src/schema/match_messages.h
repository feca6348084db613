#pragma once
// The real-time match messages (package events) and the look-ups written beside them.
//
// The match messages share the proto package of the back-end event envelope but are a vocabulary of
// their own: code names them SvMessages, the envelope SvEvents.

#include <cstdint>

#include "messages/arenas/messages.pb.h"

namespace Zestory {

namespace SvMessages = ::events;

// The quality grade level of the device with this entity id: the first Devices entry that names it,
// 0 when none does.
std::uint32_t GetDeviceGradeLevel(const SvMessages::Env& env, std::uint32_t deviceEntityId);

// The first status of the character in the snapshot, or null.
const SvMessages::CharacterStatus* GetCharacterStatus(const SvMessages::StateData& state, std::uint32_t characterId);

}  // namespace Zestory
