#pragma once
// The marks of start-up's timeline ("app_loading_time"): one a step's start and finish, in the
// order the chain passes them.

#include <string_view>

namespace Zestory::Core::Loading {

void MarkLoadingTime(std::string_view systemId, std::string_view param = {});

// The loading window's bar, when the window manager has one: 0..1.
void SetLoadingProgress(float value);

}  // namespace Zestory::Core::Loading
