/*
 * Opens an SDL window with an OpenGL ES 3 context, feeds SDL's events to the engine and paces the
 * frames. Open builds the window, its context and the GPU device in that order, and Connect ties
 * them to the graphics and the event system. Positions from the mouse and fingers are turned into
 * drawable pixels with the origin at the bottom left before they are passed on. RunFrames is the
 * main loop: it pumps events, runs a scene frame, presents when a picture is due and then waits on
 * FramePacer.
 */
#include "engine/window/window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/input/pointer.h"
#include "engine/platform/code_pages.h"
#include "engine/render/gpu_device.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"

namespace Zestory {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The context goes before the window it was made for, and the video subsystem last. Members
    // may still be null when Open fails halfway.
    ~Native() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    const auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<Window>();
    };
    // Has to be set before the video subsystem starts, because the driver is chosen there.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
    std::unique_ptr<Window> made(new Window());
    // Made only after the subsystem has started, so the quit in its destructor matches a
    // successful start.
    made->native = std::make_unique<Native>();
    // Asks SDL which driver it really took, so an offscreen driver selected by other means also
    // gets a hidden window and no swap interval.
    const char* driver = SDL_GetCurrentVideoDriver();
    made->offscreen = driver && std::string(driver) == "offscreen";

    // These attributes are read when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A frame without multisampling is drawn straight into the window's buffer, with its depth
    // and stencil; a multisampled one into the device's own target, then copied.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible && !made->offscreen ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    made->native->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            options.width, options.height, flags);
    if (!made->native->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    made->native->context = SDL_GL_CreateContext(made->native->window);
    if (!made->native->context) return fail(std::string("no OpenGL ES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(made->native->window, made->native->context);
    // With an interval of 1 a swap waits for the display's refresh.
    if (!made->offscreen) SDL_GL_SetSwapInterval(1);
    std::string why;
    made->device = GpuDevice::ForCurrentContext(&SDL_GL_GetProcAddress, &why);
    if (!made->device) return fail(why);
    // The callbacks below keep this raw pointer. It stays valid for the device because the
    // window's destructor resets the device before Native goes.
    Native* native = made->native.get();
    made->device->SetContexts({
        [native] { return static_cast<void*>(SDL_GL_CreateContext(native->window)); },
        [native](void* context) {
            // A null context selects the window's own one again.
            SDL_GL_MakeCurrent(native->window, context ? static_cast<SDL_GLContext>(context) : native->context);
        },
        [](void* context) { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context)); },
    });
    // Making the context ran the GL driver's initialisers, the GL compiler's 36 MiB of code above
    // all, and little of that runs again: see code_pages.h.
    ReleaseCodePages();
    return made;
}

Window::~Window() {
    // GL objects go while the context is still there.
    device.reset();
}

// In pixels, which on a high-DPI display can be more than the window's size in screen units.
Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native->window, &w, &h);
    return {float(w), float(h)};
}

void Window::Connect(Graphics& g, EventSystem* e) {
    graphics = Ref<Graphics>(g);
    // Without an event system pointer input is dropped, while key, text, pause and quit events are
    // still raised.
    events = e ? Ref<EventSystem>(*e) : Ref<EventSystem>();
    g.AttachDevice(device.get());
    // Comes after graphics is set, since UpdateSize does nothing without it.
    UpdateSize();
}

void Window::UpdateSize() {
    if (Graphics* g = graphics.Get()) {
        const Vec2 size = DrawableSize();
        device->SetWindowSize(int(size.x), int(size.y));
        float dpi = 0;
        const int display = SDL_GetWindowDisplayIndex(native->window);
        // The earlier dpi is kept when SDL cannot tell the display's.
        if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) g->screen.dpi = dpi;
        g->SetScreenSize(int(size.x), int(size.y));
    }
}

// Scales window units to pixels and flips y. In an 800 by 600 window with a 1600 by 1200 drawable,
// the point (100, 50) becomes (200, 1100). Sizes are held to at least 1, so the division never
// meets zero.
Vec2 Window::ToPixels(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(native->window, &w, &h);
    const Vec2 drawable = DrawableSize();
    const float sx = drawable.x / float(std::max(1, w)), sy = drawable.y / float(std::max(1, h));
    return {x * sx, drawable.y - y * sy};
}

// Gives SDL's arbitrary finger ids small, stable pointer numbers from 1 up, as 0 is the mouse.
// Fingers 70 and 71 get 1 and 2; once the first slot is back at -1, the next new finger gets 1
// while 71 keeps 2.
int Window::FingerPointer(long long finger, bool add) {
    for (std::size_t i = 0; i < fingers.size(); ++i)
        if (fingers[i] == finger) return int(i) + 1;
    // All slots are searched for the finger before a free one is taken, so one finger never holds
    // two.
    if (!add) return -1;
    for (std::size_t i = 0; i < fingers.size(); ++i)
        if (fingers[i] == -1) {
            fingers[i] = finger;
            return int(i) + 1;
        }
    fingers.push_back(finger);
    return int(fingers.size());
}

void Window::PumpEvents() {
    SDL_Event e;
    EventSystem* input = events.Get();
    auto setPaused = [this](bool value) {
        // Minimising and going to the background can both report the same pause; listeners hear of
        // a change once.
        if (value == paused) return;
        paused = value;
        PauseChanged.Raise(value);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: QuitRequested.Raise(); break;
            case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches. The finger cases below handle those,
                // so letting them through here would deliver each touch twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mouse = ToPixels(float(e.motion.x), float(e.motion.y));
                if (input) input->PointerMove(0, mouse);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouse = ToPixels(float(e.button.x), float(e.button.y));
                if (input) {
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        input->PointerDown(0, mouse);
                    else
                        input->PointerUp(0, mouse);
                }
                break;
            case SDL_MOUSEWHEEL:
                // The wheel event is sent at the last mouse position seen, which is why motion and
                // buttons store it.
                if (input && e.wheel.which != SDL_TOUCH_MOUSEID)
                    input->Scroll(0, mouse, {float(e.wheel.x), float(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 size = DrawableSize();
                // Finger positions are fractions of the window: (0.25, 0.25) on a 1600 by 1200
                // drawable becomes (400, 900).
                const Vec2 at(e.tfinger.x * size.x, size.y - e.tfinger.y * size.y);
                // Only a touch going down may take a slot. A move or release of an unknown finger
                // gives -1 and is ignored.
                const int pointer = FingerPointer(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
                if (pointer < 0 || !input) break;
                if (e.type == SDL_FINGERDOWN) input->PointerDown(pointer, at);
                if (e.type == SDL_FINGERMOTION) input->PointerMove(pointer, at);
                if (e.type == SDL_FINGERUP) {
                    input->PointerUp(pointer, at);
                    // Released after PointerUp, so the number is not up for reuse while that call
                    // runs.
                    fingers[std::size_t(pointer - 1)] = -1;
                }
                break;
            }
            // Typed characters arrive here, already composed by the keyboard layout; the key cases
            // below carry editing keys and shortcuts.
            case SDL_TEXTINPUT: TextEntered.Raise(std::string(e.text.text)); break;
            case SDL_KEYDOWN: {
                const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0, shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                auto press = [&](Key k) { KeyPressed.Raise(KeyPress{k, ctrl, shift}); };
                switch (e.key.keysym.sym) {
                    case SDLK_BACKSPACE: press(Key::Backspace); break;
                    case SDLK_DELETE: press(Key::Delete); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: press(Key::Return); break;
                    case SDLK_ESCAPE: press(Key::Escape); break;
                    case SDLK_TAB: press(Key::Tab); break;
                    case SDLK_LEFT: press(Key::Left); break;
                    case SDLK_RIGHT: press(Key::Right); break;
                    case SDLK_UP: press(Key::Up); break;
                    case SDLK_DOWN: press(Key::Down); break;
                    case SDLK_HOME: press(Key::Home); break;
                    case SDLK_END: press(Key::End); break;
                    // Letters count as keys only with Ctrl held. Without it they would come twice,
                    // as a key and as text.
                    case SDLK_a:
                        if (ctrl) press(Key::A);
                        break;
                    case SDLK_c:
                        if (ctrl) press(Key::C);
                        break;
                    case SDLK_v:
                        if (ctrl) press(Key::V);
                        break;
                    case SDLK_x:
                        if (ctrl) press(Key::X);
                        break;
                    default: break;
                }
                break;
            }
            default: break;
        }
    }
}

void Window::Present() {
    if (Graphics* g = graphics.Get()) g->Present();
    // Swaps even when no graphics is connected.
    SDL_GL_SwapWindow(native->window);
}

// The first deadline lies one whole frame after construction.
FramePacer::FramePacer(const Clock& c, Loop& l) : clock(c), loop(l), next(c.MonotonicNanos() + FrameNanos) {}

void FramePacer::Wait() {
    const std::int64_t wait = next - clock.MonotonicNanos();
    if (wait <= 0) {
        // A late frame restarts the schedule from now instead of catching up with a burst. With
        // frames of 16 ms, a deadline of 36 reached at 40 makes the next one 56, not 52.
        next = clock.MonotonicNanos() + FrameNanos;
        drawDue = true;
        return;
    }
    // Woken early, the due frame stays due.
    drawDue = !loop.WaitForPostFromAnyThread(wait);
    // On time, the next deadline counts from the last one, so small wake-up delays do not add up:
    // 36 leads to 52 even when woken at 37. Woken early by a post, the deadline stays, and the
    // loop runs a frame without a picture before waiting out the rest.
    if (drawDue)
        next += FrameNanos;
    else
        loop.NextFrameBetweenPictures();
}

// The quit flag is a reference that handlers can set during a frame. It is read between rounds, so
// the round in which it turns true is still finished.
void RunFrames(Window& window, Scene& scene, const Clock& clock, const bool& quit) {
    FramePacer pacer(clock, scene.GetLoop());
    while (!quit) {
        window.PumpEvents();
        // Read once, so that the scene's drawing and the Present after it agree.
        const bool draw = pacer.DrawDue();
        scene.RunFrame(draw);
        if (draw) window.Present();
        pacer.Wait();
    }
}

}  // namespace Zestory
