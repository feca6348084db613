// zestory-stands: the developers' stand scenes, each a small piece of the game alone on the
// screen, driven by a scripted run, taps, a key or buttons.
//
//     zestory-stands ProgressDebugger                 a window, in real time, until closed
//     zestory-stands MixSystemTest --frames 200       no window, on the stepped clock
//     zestory-stands TimerBucketSuspendingTest --script taps.drive
//
// NAME is the scene content/stands/NAME.yaml. Headless runs exit 0 only if nothing was logged
// at error level.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/windowed_scene.h"
#include "devtools/drive/driver.h"
#include "devtools/drive/script.h"
#include "stand.h"

namespace {

using namespace Zestory;

int Fail(const std::string& why) {
    std::cerr << "zestory-stands: " << why << "\n";
    return 2;
}

// A stand's name names a file of content/stands: letters, digits and underscores only.
bool PlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string StandPath(const std::string& name) { return "stands/" + name; }

// A developer at the screen: a window in real time.
int RunWindow(const std::string& name, const WindowOptions& size) {
    WindowedScene world({ZESTORY_CONTENT_DIR, ZESTORY_BUILT_CONTENT_DIR, size});
    if (!world.scene.Instantiate(StandPath(name))) return Fail("no stand named " + name);
    Trackable owner;
    world.window->TextEntered.Add(owner, [&world](const std::string& typed) {
        for (Tests::KeyedStand* stand : world.scene.FindComponents<Tests::KeyedStand>()) stand->OnTyped(typed);
    });
    world.Run();
    return 0;
}

// CI and scripts: no window, the stepped clock, a driver's commands.
int RunHeadless(const std::string& name, const WindowOptions& size, int frames, const std::string& scriptPath) {
    Drive::Options options;
    options.content = ZESTORY_CONTENT_DIR;
    options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
    options.width = size.width;
    options.height = size.height;
    std::string text = "wait " + std::to_string(double(frames) / 60.0) + "\n";
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        if (!in) return Fail("cannot read " + scriptPath);
        std::stringstream whole;
        whole << in.rdbuf();
        text = whole.str();
    }
    std::optional<Drive::ScriptError> mistake;
    const Drive::Script script = Drive::Script::Parse(text, mistake);
    if (mistake) return Fail("line " + std::to_string(mistake->line) + ": " + mistake->message);
    bool found = true;
    Drive::Driver driver(options,
                         [&](Drive::World& world) { found = world.scene.Instantiate(StandPath(name)) != nullptr; });
    if (!found) {
        for (const std::string& error : driver.UnexpectedErrors()) std::cerr << error << "\n";
        return Fail("no stand named " + name);
    }
    return Drive::RunScript(driver, script, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zestory-stands: a developer stand scene, alone on the screen"};
    std::string name, size = "540x960", scriptPath;
    int frames = 0;
    app.add_option("NAME", name, "the stand: a scene of content/stands")->required();
    app.add_option("--frames", frames, "run this many frames with no window, then stop");
    app.add_option("--script", scriptPath, "run a driver script with no window");
    app.add_option("--size", size, "the screen in pixels, WxH (default 540x960)");
    CLI11_PARSE(app, argc, argv);
    if (!PlainName(name)) return Fail("a stand's name has only letters, digits and underscores");
    const auto window = ParseWindowSize(size);
    if (!window) return Fail("--size takes WxH, as 540x960");
    try {
        if (frames > 0 || !scriptPath.empty()) return RunHeadless(name, *window, frames, scriptPath);
        return RunWindow(name, *window);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
