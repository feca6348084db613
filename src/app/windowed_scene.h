#pragma once
// One scene in a real window on the real clock, about 60 frames a second: what the game and the
// developers' stand scenes both run. The window's close button ends the run.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"

namespace Zestory {

struct WindowedSceneOptions {
    std::filesystem::path content;       // the checked-in content
    std::filesystem::path builtContent;  // what the build makes of it (sounds, glyphs)
    WindowOptions window;
    // Runs with the scene's resources just before the window opens: work begun there on other
    // threads goes on while the window's driver loads.
    std::function<void(Resources&)> beforeTheWindow;
};

class WindowedScene {
public:
    // Throws std::runtime_error "cannot open a window: ..." when there is no display to open one on.
    explicit WindowedScene(const WindowedSceneOptions& options);
    // Closing a GL context leaves some of the driver's memory behind, so the window is kept until
    // the process ends: held from a static, it is not taken for a leak.
    ~WindowedScene();
    WindowedScene(const WindowedScene&) = delete;

    // Frames until the window is closed or `quit` is set, then the scene's quit.
    void Run();

    RealClock clock;
    Loop loop;
    Resources resources;
    Scene scene;
    Graphics graphics;
    EventSystem events;
    std::unique_ptr<Window> window;
    bool quit = false;

private:
    Trackable owner;
};

// "540x960" as a width and a height, both above 0; none for anything else.
std::optional<WindowOptions> ParseWindowSize(std::string_view text);

}  // namespace Zestory
