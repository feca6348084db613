/*
 * Pushes SDL events into the queue, lets the shared window pump them, and checks what comes out:
 * pointers in the EventSystem, calls to listeners, the size of the screen. Pointer tests need the
 * order push, PumpEvents, Frames(1), because presses and releases are asked about per frame;
 * listeners and the screen's size are checked right after PumpEvents. Other tests cover which
 * frames are drawn, how the frame loop is paced, and what is read from the GL context. The window
 * outlives each test, so SetUp connects it anew and the resize test puts its size back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "render_fixture.h"

namespace Zestory {
namespace {

// Counts the frames it sees, moving the stepped clock on by one frame each, and asks to quit
// after the third.
class QuitAfterThreeFrames : public Component {
public:
    // Must be set before the first frame, since Update uses it without a check.
    SteppedClock* clock = nullptr;
    bool quit = false;
    int frames = 0;

protected:
    void Update() override {
        clock->Advance(Millis(20));
        // True after the third update alone: a fourth would set it back to false, so whoever runs
        // the frames has to look after each one.
        quit = ++frames == 3;
    }
};
ZESTORY_COMPONENT(QuitAfterThreeFrames);

struct WindowEvents : Testing::RenderFixture {
    EventSystem events{scene};
    // Borrowed from the shared window, not owned.
    Window* window = nullptr;

    void SetUp() override {
        ZESTORY_REQUIRE_GPU();
        window = Testing::SharedWindow::Get().window.get();
        // graphics and events belong to this one test while the window stays, so each test has to
        // point it at its own.
        window->Connect(graphics, &events);
    }
    // Takes a copy because SDL_PushEvent wants a non-const pointer; SDL copies the event into its
    // queue. The call gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. A failed assertion leaves only this helper, not the test that called it.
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
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, where the
    // mouse has whole coordinates.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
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
    // SDL counts y down from the top and the game up from the bottom, so 20 becomes size.y - 20
    // while x stays 10.
    EXPECT_EQ(*events.PointerPosition(0), Vec2(10, size.y - 20));
    Push(Button(SDL_MOUSEBUTTONUP, 12, 20));
    window->PumpEvents();
    Frames(1);
    EXPECT_TRUE(events.PointerReleasedThisFrame(0));
    // A move goes to the mouse's pointer too; another button, or a touch the mouse copies, does not.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 5;
    Push(move);
    window->PumpEvents();
    Frames(1);
    EXPECT_EQ(*events.PointerPosition(0), Vec2(30, size.y - 5));
    SDL_Event right = Button(SDL_MOUSEBUTTONDOWN, 40, 40);
    right.button.button = SDL_BUTTON_RIGHT;
    SDL_Event copied = Button(SDL_MOUSEBUTTONDOWN, 50, 50);
    // SDL puts this id on mouse events it makes out of touches. Taking them in would press pointer
    // 0 in addition to the finger's own pointer.
    copied.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event copiedMove = move;
    copiedMove.motion.which = SDL_TOUCH_MOUSEID;
    copiedMove.motion.x = 60;
    // Each event lies away from the last accepted move, at x 40, 50 and 60 against 30, so one let
    // through by mistake would show in the position too.
    for (const SDL_Event& ignored : {right, copied, copiedMove}) {
        Push(ignored);
        window->PumpEvents();
        Frames(1);
        EXPECT_FALSE(events.PointerPressedThisFrame(0));
        EXPECT_EQ(*events.PointerPosition(0), Vec2(30, size.y - 5));
    }
}

// The mouse wheel scrolls what lies under the mouse, as pointer zero, by its turn; a wheel turn
// made from a touch does not.
TEST_F(WindowEvents, TheWheelScrollsWhatIsUnderTheMouse) {
    struct Wheeled : Component, IScrollHandler {
        std::vector<std::pair<int, Vec2>> seen;
        // Lies outside the window, so a handler that never ran cannot pass the position check.
        Vec2 at{-1, -1};
        void OnScroll(PointerEventData& e) override {
            seen.emplace_back(e.pointerId, e.scrollDelta);
            at = e.position;
        }
    };
    struct Everywhere : HitTarget {
        SceneObject* object = nullptr;
        // Hits the same object wherever it is asked, so the result depends on the pointer and the
        // wheel and not on any layout.
        void Raycast(const Vec2&, std::vector<RaycastHit>& hits) override {
            RaycastHit hit;
            hit.object = Ref<SceneObject>(object);
            hits.push_back(hit);
        }
    } everywhere;
    SceneObject& list = scene.CreateObject("list");
    auto& wheeled = list.AddComponent<Wheeled>();
    everywhere.object = &list;
    events.AddTarget(everywhere);
    const Vec2 size = window->DrawableSize();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 5;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 1;
    wheel.wheel.y = -2;
    SDL_Event copied = wheel;
    copied.wheel.which = SDL_TOUCH_MOUSEID;
    // The move goes first so that pointer 0 is already at its place when the wheel turns. All
    // three are handled before a single frame, where a copied turn that counted would change the
    // delta or add a second entry.
    for (const SDL_Event& e : {move, wheel, copied}) Push(e);
    window->PumpEvents();
    Frames(1);
    // everywhere is a local and events outlives it, so it has to be taken out before the test
    // ends.
    events.RemoveTarget(everywhere);
    // One call for pointer 0, with the wheel's steps passed on unscaled and with their signs.
    EXPECT_EQ(wheeled.seen, (std::vector<std::pair<int, Vec2>>{{0, {1, -2}}}));
    EXPECT_EQ(wheeled.at, Vec2(30, size.y - 5));
}

TEST_F(WindowEvents, FingersArePointersFromOneAndALiftedFingersNumberIsGivenAgain) {
    const Vec2 size = window->DrawableSize();
    struct Step {
        Uint32 type;
        SDL_FingerID finger;
        int pointer;
    };
    // Finger 11 takes pointer 1 and 22 takes 2. Lifting 11 frees 1, which goes to 33 while 22
    // still holds 2, so a number belongs to a finger from its press to its lift and is not a
    // running count.
    const Step steps[] = {{SDL_FINGERDOWN, 11, 1}, {SDL_FINGERDOWN, 22, 2}, {SDL_FINGERUP, 11, 1},
                          {SDL_FINGERDOWN, 33, 1}, {SDL_FINGERUP, 22, 2},   {SDL_FINGERUP, 33, 1}};
    for (const Step& step : steps) {
        Push(Finger(step.type, step.finger, 0.25f, 0.75f));
        window->PumpEvents();
        Frames(1);
        const std::string what = std::to_string(step.finger) + (step.type == SDL_FINGERDOWN ? " down" : " up");
        if (step.type == SDL_FINGERDOWN) {
            EXPECT_TRUE(events.PointerPressedThisFrame(step.pointer)) << what;
            ASSERT_TRUE(events.PointerPosition(step.pointer)) << what;
            // 0.75 down from the top is 0.25 up from the bottom, hence the same factor for both
            // axes.
            EXPECT_EQ(*events.PointerPosition(step.pointer), Vec2(size.x * 0.25f, size.y * 0.25f)) << what;
        } else {
            EXPECT_TRUE(events.PointerReleasedThisFrame(step.pointer)) << what;
        }
    }
    // A finger never put down moves no pointer, the mouse's neither, and its lifting lifts none.
    const std::optional<Vec2> mouse = events.PointerPosition(0);
    Push(Finger(SDL_FINGERMOTION, 44, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 44, 0.5f, 0.5f));
    window->PumpEvents();
    Frames(1);
    EXPECT_EQ(events.PointerPosition(0), mouse);
    for (int pointer = 0; pointer <= 2; ++pointer) EXPECT_FALSE(events.PointerReleasedThisFrame(pointer)) << pointer;
}

TEST_F(WindowEvents, RunFramesDrawsFramesUntilAskedToQuit) {
    AddCamera({0, 0, -5}, {1, 0, 0, 1});
    auto& counter = scene.CreateObject("Counter").AddComponent<QuitAfterThreeFrames>();
    counter.clock = &clock;
    RunFrames(*window, scene, clock, counter.quit);
    EXPECT_EQ(counter.frames, 3);
    // Nothing but the camera's background lies at this pixel, and its red of 1 is stored as 255.
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{255, 0, 0, 255})) << "each frame is drawn";
}

// A reply that wakes the frame loop early is handled in a frame without a picture, and the
// picture keeps its turn: a reply that waits when the turn has come is handled in a drawn frame.
TEST(FramePacer, AFrameWokenEarlyByAReplyIsNotDrawnAndThePictureKeepsItsTurn) {
    SteppedClock clock;
    Loop loop(clock, 1);
    FramePacer pacer(clock, loop);
    EXPECT_TRUE(pacer.DrawDue()) << "the first frame";
    // The post comes from a second thread, and the join makes sure it is queued before Wait is
    // called, so the early wake does not depend on timing.
    const auto reply = [&] { std::thread([&] { loop.PostFromAnyThread([] {}); }).join(); };
    clock.AdvanceMillis(5);
    reply();
    pacer.Wait();
    EXPECT_FALSE(pacer.DrawDue()) << "woken 5 ms into the frame's 16.7";
    loop.BeginFrame();
    EXPECT_FALSE(loop.Time().picture) << "what counts pictures leaves the undrawn frame out";
    loop.RunPosted();
    // 5 + 12 = 17 ms, just past the 16.7 ms of a frame. The undrawn frame at 5 ms must not restart
    // that count, or the picture would come late.
    clock.AdvanceMillis(12);
    reply();
    pacer.Wait();
    EXPECT_TRUE(pacer.DrawDue()) << "17 ms after the last drawn frame began";
    loop.BeginFrame();
    EXPECT_TRUE(loop.Time().picture);
    // BeginFrame has run twice, but only the second frame counts as a picture.
    EXPECT_EQ(loop.Time().pictures, 1u);
    EXPECT_FLOAT_EQ(loop.Time().pictureDeltaTime, 0.017f) << "the picture's time runs from the last picture";
}

TEST_F(WindowEvents, TheDeviceFactsReportTheContextsGraphics) {
    const DeviceFacts facts = DeviceFacts::Read();
    // With the window system up, the display's mode is known.
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
    // A mode of 1920 by 1080 at 60, for example, has to read "1920 x 1080 @ 60Hz".
    EXPECT_EQ(facts.resolution, std::to_string(mode.w) + " x " + std::to_string(mode.h) + " @ " +
                                    std::to_string(mode.refresh_rate) + "Hz");
    // Hides the fixture's member of the same name for the rest of this test.
    const GraphicsFacts& graphics = facts.graphics;
    EXPECT_NE(graphics.deviceName, "unknown");
    EXPECT_NE(graphics.version, "unknown");
    EXPECT_GE(graphics.maxTextureSize, 2048) << "OpenGL ES 3 guarantees 2048";
    EXPECT_GE(graphics.renderTargetCount, 4);
    // What every OpenGL ES 3 context has.
    EXPECT_EQ(graphics.type, "OpenGLES3");
    EXPECT_EQ(graphics.npotSupport, "Full");
    for (const bool has : {graphics.textures3d, graphics.instancing, graphics.imageEffects,
                           graphics.rawShadowDepthSampling, graphics.renderToCubemap, graphics.shadows})
        EXPECT_TRUE(has);
    // From OpenGL ES 3.1 on, compute shaders and shader level 45; before, level 35.
    int major = 0, minor = 0;
    // Both numbers must be found, so the version has to begin like "OpenGL ES 3.0"; whatever
    // follows the minor number is ignored.
    ASSERT_EQ(std::sscanf(graphics.version.c_str(), "OpenGL ES %d.%d", &major, &minor), 2) << graphics.version;
    // 3.0 gives false and so level 35; 3.1 and 3.2 give true and level 45.
    const bool modern = major > 3 || minor >= 1;
    EXPECT_EQ(graphics.shaderLevel, modern ? 45 : 35) << graphics.version;
    EXPECT_EQ(graphics.computeShaders, modern) << graphics.version;
}

// The context's own entry points, but for the one named here.
const char* withheldEntryPoint = "";
void* AllEntryPointsBut(const char* name) {
    return std::strcmp(name, withheldEntryPoint) == 0 ? nullptr : SDL_GL_GetProcAddress(name);
}

TEST_F(WindowEvents, NoDeviceIsMadeForAContextLackingAnEntryPointAndTheDevicesMadeKeepDrawing) {
    for (const char* name : {"glActiveTexture", "glBlitFramebuffer", "glViewport"}) {
        withheldEntryPoint = name;
        std::string why;
        EXPECT_EQ(GpuDevice::ForCurrentContext(&AllEntryPointsBut, &why), nullptr) << name;
        EXPECT_EQ(why, std::string("the GL context has no ") + name);
    }
    // The shared window's device still calls what it was made with.
    AddCamera({0, 0, -5});
    AddShape("box", Box(2), Unlit({0, 0, 1, 1}));
    EXPECT_PIXEL(Draw(), 32, 32, (Color32{0, 0, 255, 255}));
}

TEST_F(WindowEvents, PauseAndResumeAlternate) {
    std::vector<bool> seen;
    window->PauseChanged.Add(scene, [&](bool paused) { seen.push_back(paused); });
    // Each state is sent twice but listeners hear only changes, so four events give two calls.
    // Ending on restored also leaves the shared window unpaused for later tests.
    for (Uint8 what :
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED})
        Push(WindowEvent(what));
    window->PumpEvents();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// The game's screen takes the window's new size when the window says its size changed, and only
// then.
TEST_F(WindowEvents, AResizedWindowResizesTheScreen) {
    SDL_Window* native = SDL_GL_GetCurrentWindow();
    ASSERT_NE(native, nullptr);
    const Vec2 before = window->DrawableSize();
    const auto resize = [&](int w, int h) {
        SDL_SetWindowSize(native, w, h);
        // Without this, the driver's own size event could reach PumpEvents and resize the screen
        // before the test has told the window anything.
        SDL_FlushEvent(SDL_WINDOWEVENT);  // what the driver says of it, left to the test to say
    };
    resize(96, 48);
    const Vec2 after = window->DrawableSize();
    // With an unchanged size the comparisons below would hold whatever the window did, so the test
    // stops here.
    ASSERT_NE(after, before) << "the driver keeps its size";
    window->PumpEvents();
    EXPECT_EQ(graphics.screen.Size(), before) << "not told yet";
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    window->PumpEvents();
    EXPECT_EQ(graphics.screen.Size(), after);
    // Puts the shared window back to its first size for the tests that follow, and checks the way
    // back as well.
    resize(int(before.x), int(before.y));
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    window->PumpEvents();
    EXPECT_EQ(graphics.screen.Size(), before);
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
    // In UTF-8 this is three bytes and a terminator, which fits SDL's fixed text array; the
    // listener must get the two-byte letter whole.
    std::strcpy(text.text.text, "ß!");
    Push(text);
    // The quit lies ahead of the text in the queue, so this also shows that pumping goes on past a
    // quit.
    window->PumpEvents();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(typed, "ß!");
}

// Each editing key reaches the listeners with its modifiers; the letters of the editing shortcuts
// only with Ctrl, and other keys not at all.
TEST_F(WindowEvents, KeysReachTheirListenersWithTheirModifiers) {
    std::vector<std::string> seen;
    window->KeyPressed.Add(scene, [&](const KeyPress& key) {
        // The key's number, then c for Ctrl, then s for Shift: keypad Enter with Ctrl becomes
        // "2c". The number is the enumerator's value, so reordering that enumeration changes the
        // table below.
        seen.push_back(std::to_string(int(key.key)) + (key.ctrl ? "c" : "") + (key.shift ? "s" : ""));
    });
    const struct {
        SDL_Keycode sym;
        // SDL has separate bits for the left and right modifier keys, so the table holds Ctrl down
        // on either side.
        Uint16 mod;
        const char* seen;  // nothing when the key is left out
    } keys[] = {
        {SDLK_BACKSPACE, KMOD_NONE, "0"},  {SDLK_DELETE, KMOD_LSHIFT, "1s"}, {SDLK_RETURN, KMOD_NONE, "2"},
        {SDLK_KP_ENTER, KMOD_RCTRL, "2c"}, {SDLK_ESCAPE, KMOD_NONE, "3"},    {SDLK_TAB, KMOD_NONE, "4"},
        {SDLK_LEFT, KMOD_NONE, "5"},       {SDLK_RIGHT, KMOD_NONE, "6"},     {SDLK_UP, KMOD_NONE, "7"},
        {SDLK_DOWN, KMOD_NONE, "8"},       {SDLK_HOME, KMOD_NONE, "9"},      {SDLK_END, KMOD_NONE, "10"},
        {SDLK_a, KMOD_LCTRL, "11c"},       {SDLK_c, KMOD_LCTRL, "12c"},      {SDLK_v, KMOD_LCTRL, "13c"},
        {SDLK_x, KMOD_RCTRL, "14c"},       {SDLK_a, KMOD_NONE, ""},          {SDLK_c, KMOD_LSHIFT, ""},
        {SDLK_v, KMOD_NONE, ""},           {SDLK_x, KMOD_NONE, ""},          {SDLK_q, KMOD_LCTRL, ""},
    };
    for (const auto& k : keys) {
        seen.clear();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sym;
        e.key.keysym.mod = k.mod;
        Push(e);
        window->PumpEvents();
        EXPECT_EQ(seen, std::string(k.seen).empty() ? std::vector<std::string>{} : std::vector<std::string>{k.seen})
            << SDL_GetKeyName(k.sym) << " " << k.mod;
    }
}

TEST_F(WindowEvents, OnlyDrawnFramesDraw) {
    Camera& camera = AddCamera({0, 0, -5}, {0, 1, 0, 1});
    scene.RunFrame(true);
    window->Present();
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 255, 0, 255}));
    // Changed ahead of the undrawn frame, so that a frame drawn by mistake would turn the pixel
    // blue too early.
    camera.backgroundColor = {0, 0, 1, 1};
    scene.RunFrame(false);
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 255, 0, 255})) << "an undrawn frame leaves the last one";
    scene.RunFrame(true);
    EXPECT_EQ(graphics.Capture().At(1, 1), (Color32{0, 0, 255, 255}));
}

}  // namespace
}  // namespace Zestory
