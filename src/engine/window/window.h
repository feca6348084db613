#pragma once
// The game's window: an OpenGL ES 3 surface, and the system's input and life-cycle events.
//
// With `offscreen` (or SDL_VIDEODRIVER=offscreen) the window exists only in memory: frames are
// drawn and can be captured, and nothing needs a display. Pointer positions are pixels of the
// drawing surface from the bottom left; the mouse is pointer 0, fingers are 1, 2, ...
// Minimising (or the system sending the app to the background) pauses, restoring resumes:
// the two always alternate. Closing a window's GL context leaves a small block of the driver's
// own unfreed, which the sanitizer build's leak checker reports: keep one window for the run.

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/scene/math.h"

namespace Zestory {

class Clock;
class Loop;
class Scene;

class EventSystem;
class GpuDevice;
class Graphics;

struct WindowOptions {
    std::string title = "Zestory";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool visible = true;
    // Draw with no display, whatever SDL_VIDEODRIVER says otherwise.
    bool offscreen = false;
};

enum class Key { Backspace, Delete, Return, Escape, Tab, Left, Right, Up, Down, Home, End, A, C, V, X };

struct KeyPress {
    Key key;
    bool ctrl = false;
    bool shift = false;
};

class Window : public Trackable {
public:
    // Null, with `error`, when there is no display or no OpenGL ES 3.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window() override;
    Window(const Window&) = delete;

    GpuDevice& Device() const { return *device; }
    // The drawing surface in pixels (larger than the window's size on dense screens).
    Vec2 DrawableSize() const;
    bool IsOffscreen() const { return offscreen; }

    // From now on the size goes to `graphics` (which also draws through this window's device)
    // and pointer input to `events` (null: none).
    void Connect(Graphics& graphics, EventSystem* events);

    // Handles the system's pending events.
    void PumpEvents();
    // Shows the last frame drawn.
    void Present();

    Event<bool> PauseChanged;
    Event<> QuitRequested;
    // Typed text, UTF-8, after the keyboard's composition.
    Event<const std::string&> TextEntered;
    Event<const KeyPress&> KeyPressed;

private:
    Window() = default;
    struct Native;
    Vec2 ToPixels(float x, float y) const;
    int FingerPointer(long long finger, bool add);
    void UpdateSize();

    std::unique_ptr<Native> native;
    std::unique_ptr<GpuDevice> device;
    Ref<Graphics> graphics;
    Ref<EventSystem> events;
    bool offscreen = false;
    bool paused = false;
    Vec2 mouse{0, 0};
    std::vector<long long> fingers;  // slot i is pointer i + 1; -1 when free
};

// Keeps a frame loop at about 60 frames a second of `clock`. `Wait`, after each frame, sleeps until
// the next frame is due, but a callback posted to `loop` from another thread (a reply from the
// network) ends the sleep: the frame that handles it starts at once. A frame that took longer
// than its share is followed at once.
//
// The picture keeps the 60 a second: a frame woken early by a post runs without drawing
// (`DrawDue` false, and the loop's frame is between pictures), and the next frame is due when it
// was before the post came, drawn. So a
// chain of replies (start-up's back-end requests) takes a frame each without a picture each.
class FramePacer {
public:
    static constexpr std::int64_t FrameNanos = 16'666'667;

    FramePacer(const Clock& clock, Loop& loop);
    void Wait();
    // Whether the frame after the last `Wait` (or the first) is drawn and shown.
    bool DrawDue() const { return drawDue; }

private:
    const Clock& clock;
    Loop& loop;
    std::int64_t next;
    bool drawDue = true;
};

// Runs `scene` into `window` a frame at a time, paced by a `FramePacer` on the scene's loop, until
// `quit` is set: the window's events, the frame, drawn and shown when the pacer says so.
void RunFrames(Window& window, Scene& scene, const Clock& clock, const bool& quit);

}  // namespace Zestory
