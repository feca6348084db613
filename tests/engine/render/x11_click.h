#pragma once
// A left click sent through the X server to a window of SDL's x11 driver, for the test of a real
// window. Kept apart because the X headers define words such as None and Status as macros.

#include <string>

struct SDL_Window;

namespace Zestory::Testing {

// Moves the pointer to (x, y) from the window's top left, presses and releases there; false with
// `error` on failure.
bool ClickThroughXServer(SDL_Window* window, int x, int y, std::string& error);

}  // namespace Zestory::Testing
