#include "app/windowed_scene.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/random.h"
#include "engine/ui/input_field.h"

namespace Zestory {
namespace {

// The built content is searched from the start, and the scene is the active one before anything
// draws into it.
Resources& WithBuiltContent(Resources& resources, const std::filesystem::path& builtContent) {
    resources.AddSearchRoot(builtContent);
    return resources;
}

Scene& Activated(Scene& scene) {
    scene.MakeActive();
    return scene;
}

}  // namespace

WindowedScene::WindowedScene(const WindowedSceneOptions& options)
    : loop(clock, SecureRandom::Next64()),
      resources(options.content, loop),
      scene(loop, WithBuiltContent(resources, options.builtContent)),
      graphics(Activated(scene)),
      events(scene) {
    if (options.beforeTheWindow) options.beforeTheWindow(resources);
    std::string error;
    window = Window::Open(options.window, &error);
    if (!window) throw std::runtime_error("cannot open a window: " + error);
    window->Connect(graphics, &events);
    InputField::ListenTo(*window, scene);
    window->QuitRequested.Add(owner, [this] { quit = true; });
}

WindowedScene::~WindowedScene() {
    // Every window a process opened is kept, reachable from a static, so that the leak checker
    // does not take it for a leak (a test opens one scene after another).
    static std::vector<Window*>* const kept = new std::vector<Window*>;
    if (window) kept->push_back(window.release());
}

void WindowedScene::Run() {
    RunFrames(*window, scene, clock, quit);
    scene.Quit();
}

std::optional<WindowOptions> ParseWindowSize(std::string_view text) {
    WindowOptions options;
    char x = 0;
    std::istringstream in{std::string(text)};
    if (!(in >> options.width >> x >> options.height) || x != 'x' || !in.eof() || options.width <= 0 ||
        options.height <= 0)
        return std::nullopt;
    return options;
}

}  // namespace Zestory
