#pragma once
// The clip that opens the tutorial: a burger stacks itself on a toy kitchen counter and coins pop
// up around it. Four seconds, portrait.

#include <cstdint>
#include <vector>

#include "media/theora_writer.h"

namespace Zestory::Media {

inline constexpr const char* IntroClipName = "IntroVideoTutorial";

ClipFormat IntroClipFormat();
void DrawIntroFrame(int index, std::vector<std::uint8_t>& rgba);

}  // namespace Zestory::Media
