#pragma once
// The names of the easing curves, for the curve fields that content sets.

#include "base/lerp_function.h"
#include "engine/scene/fields.h"

namespace Zestory {

extern const EnumName FunctionTypeNames[34];

}  // namespace Zestory
