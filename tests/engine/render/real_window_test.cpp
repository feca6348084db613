// A click that goes through a real window system: an X server with no screen (Xvfb) delivers a
// button press to the game's window, which must press the button under it.
//
// The video driver is chosen once per process, and this test's other neighbours draw off
// screen, so the test runs itself again in a child process that uses the X server.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../engine_fixture.h"
#include "engine/input/pointer.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/window/window.h"
#include "x11_click.h"

extern char** environ;

namespace Zestory {
namespace {

constexpr const char* ChildFlag = "ZESTORY_REAL_WINDOW_CHILD";

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

void RunInTheChild() {
    Testing::TempContent files;
    SteppedClock clock;
    Loop loop(clock, 3);
    Resources resources(files.Content(), loop);
    Scene scene(loop, resources);
    EventSystem events(scene);
    Graphics graphics(scene);
    std::string error;
    auto window = Window::Open({}, &error);
    ASSERT_TRUE(window) << error;
    ASSERT_FALSE(window->IsOffscreen());
    window->Connect(graphics, &events);

    SceneObject& root = scene.CreateObject("Canvas", nullptr, true);
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    SceneObject& face = scene.CreateObject("Play", &root, true);
    face.GetRectTransform()->SetSizeDelta({400, 200});
    face.AddComponent<Graphic>();
    Button& button = face.AddComponent<Button>();
    int pressed = 0;
    button.Clicked.Add(scene, [&] { ++pressed; });

    auto frame = [&] {
        clock.AdvanceMillis(16);
        window->PumpEvents();
        scene.RunFrame(true);
        window->Present();
    };
    for (int i = 0; i < 3; ++i) frame();
    int w = 0, h = 0;
    SDL_Window* native = SDL_GetWindowFromID(1);
    ASSERT_NE(native, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN, 0u) << "a window on a display is shown";
    SDL_GetWindowSize(native, &w, &h);
    std::string error2;
    ASSERT_TRUE(Testing::ClickThroughXServer(native, w / 2, h / 2, error2)) << error2;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(pressed, 1) << "the middle of the window is the button";
    ASSERT_TRUE(Testing::ClickThroughXServer(native, 5, 5, error2)) << error2;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(pressed, 1) << "a corner is not";
    // Kept for the rest of the run: closing a GL context leaves some of the driver's memory behind.
    // Volatile, so that an optimiser keeps the pointer that the leak checker follows to it.
    [[maybe_unused]] static Window* volatile kept = window.release();
}

TEST(RealWindow, AClickThroughTheWindowSystemPressesAButton) {
    if (std::getenv(ChildFlag)) return RunInTheChild();

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = Spawn(
        {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x1024x24", "-nolisten", "tcp", "-noreset"},
        {});
    close(ready[1]);
    ASSERT_GT(server, 0) << "Xvfb could not be started";
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop{server};
    std::string display;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') display += c;
    close(ready[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child =
        Spawn({self, "--gtest_filter=RealWindow.AClickThroughTheWindowSystemPressesAButton"},
              {std::string(ChildFlag) + "=1", "DISPLAY=:" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's test failed; its output is above";
}

}  // namespace
}  // namespace Zestory
