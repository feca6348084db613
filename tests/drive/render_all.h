#pragma once
// `zestory-drive --render-all FOLDER`: every window of the game and every kitchen, drawn to PNG at
// three screen shapes, to look at.
//
// The game runs as the driver runs it, on the regular account with the built-in back end. Each
// window is opened as the game opens it (through its controller, a real tap, or the window
// manager with the data that its opener gives), left to finish its opening, and drawn at
// 540 x 960, 1080 x 2340 and 768 x 1024 as FOLDER/<name>_<W>x<H>.png. Each kitchen is played
// offline with a bot: its level is drawn mid-play with the HUD, and the first one's pause,
// leave and finish windows too. Windows that no step reached are listed at the end.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "devtools/drive/driver.h"

namespace Zestory::Testing {

// Prints a line per picture and per step that failed; 0 only when every step drew its picture.
// With names in `only`, just the steps whose names begin with one of them (and the privacy window,
// which every run passes).
int RenderAll(Drive::Driver& driver, const std::filesystem::path& folder, const std::vector<std::string>& only,
              std::ostream& out);

}  // namespace Zestory::Testing
