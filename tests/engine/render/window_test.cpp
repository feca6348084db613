#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

struct WindowEvents : Testing::RenderFixture {
    EventSystem events{scene};
    Window* window = nullptr;

    void SetUp() override {
        ZESTORY_REQUIRE_GPU();
        window = Testing::SharedWindow::Get().window.get();
        window->Connect(graphics, &events);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(WindowEvents, TheMouseIsPointerZeroInPixelsFromTheBottomLeft) {
    const Vec2 size = window->DrawableSize();
    EXPECT_EQ(graphics.screen.Size(), size) << "the screen is the drawing surface";
    Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
    window->PumpEvents();
    Frames(1);
    ASSERT_TRUE(events.PointerPressedThisFrame(0));
    EXPECT_EQ(*events.PointerPosition(0), Vec2(10, size.y - 20));
    Push(Button(SDL_MOUSEBUTTONUP, 12, 20));
    window->PumpEvents();
    Frames(1);
    EXPECT_TRUE(events.PointerReleasedThisFrame(0));
}

TEST_F(WindowEvents, TheDeviceFactsReportTheContextsGraphics) {
    const GraphicsFacts graphics = DeviceFacts::Read().graphics;
    EXPECT_NE(graphics.deviceName, "unknown");
    EXPECT_NE(graphics.version, "unknown");
    EXPECT_GE(graphics.maxTextureSize, 2048) << "OpenGL ES 3 guarantees 2048";
    EXPECT_GE(graphics.renderTargetCount, 4);
}

TEST_F(WindowEvents, PauseAndResumeAlternate) {
    std::vector<bool> seen;
    window->PauseChanged.Add(scene, [&](bool paused) { seen.push_back(paused); });
    for (Uint8 what :
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED})
        Push(WindowEvent(what));
    window->PumpEvents();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(WindowEvents, QuitAndTypedTextReachTheirListeners) {
    int quits = 0;
    std::string typed;
    window->QuitRequested.Add(scene, [&] { ++quits; });
    window->TextEntered.Add(scene, [&](const std::string& text) { typed += text; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ß!");
    Push(text);
    window->PumpEvents();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(typed, "ß!");
}

TEST_F(WindowEvents, OnlyDrawnFramesDraw) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 1, 0, 1});
    scene.RunFrame(true);
    window->Present();
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 255, 0, 255}));
    camera.backgroundColor = {0, 0, 1, 1};
    scene.RunFrame(false);
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 255, 0, 255})) << "an undrawn frame leaves the last one";
    scene.RunFrame(true);
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 0, 255, 255}));
}

}  // namespace
}  // namespace Zestory
