#pragma once
// Pointers: touches and the mouse, which is touch 0. Positions are pixels from the bottom left.
//
// The window (or a test driver) feeds raw presses, moves and releases; in the scene's input
// phase the event system hit-tests each one and sends the events below to components. One
// ray cast serves the canvas and 3D colliders: each is a `HitTarget` that adds its hits, and
// the top hit over all targets receives the event.
//
// A component receives an event by implementing its handler interface. The event goes to the
// nearest object, from the hit object up through its ancestors, with an active and enabled
// component that handles it:
//   Enter, Exit          the pointer came over an object, or left it (also when it is lifted)
//   Down, Up             pressed over it; released after pressing it (wherever the pointer is)
//   Click                released over the object it pressed
//   InitializePotentialDrag, BeginDrag, Drag, EndDrag
//                        pressed over a drag handler; moved past the drag threshold; each move;
//                        released
//   Scroll               the wheel turned over it

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Scene;
class SceneObject;
class Component;
class HitTarget;

struct RaycastHit {
    Ref<SceneObject> object;
    Ref<HitTarget> target;
    // Higher first: the canvas's sorting order, or the camera's depth for colliders.
    int sortOrder = 0;
    // Higher first, among hits of one sort order: later-drawn canvas elements.
    int depth = 0;
    // Nearer first, among hits of equal sort order and depth: distance from the camera.
    float distance = 0;
    Vec3 worldPosition{0, 0, 0};
    Vec3 worldNormal{0, 0, 0};
    Vec2 screenPosition{0, 0};
};

// A source of hits: a canvas's graphics, or a camera's colliders.
class HitTarget : public Trackable {
public:
    ~HitTarget() override = default;
    // Appends what lies under `screenPosition` (pixels from the bottom left).
    virtual void Raycast(const Vec2& screenPosition, std::vector<RaycastHit>& hits) = 0;
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 scrollDelta{0, 0};
    RaycastHit currentRaycast;
    RaycastHit pressRaycast;
    Ref<SceneObject> pointerEnter;  // the hovered object that got Enter
    Ref<SceneObject> pointerPress;  // the object that got Down (or will get Click)
    Ref<SceneObject> pointerDrag;   // the drag handler's object
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    int clickCount = 0;
    double clickTime = 0;  // real seconds of the last click

    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A pointer as polled this frame.
struct Touch {
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class EventSystem : public Trackable {
public:
    // Dispatches in the scene's input phase.
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;

    // The event system of that scene (the latest made), or null.
    static EventSystem* Of(const Scene& scene);

    void AddTarget(HitTarget& target);
    void RemoveTarget(HitTarget& target);
    // Every hit under a point, top first.
    std::vector<RaycastHit> RaycastAll(const Vec2& screenPosition);

    // Raw input, queued until the next input phase.
    void PointerDown(int pointerId, const Vec2& position);
    void PointerMove(int pointerId, const Vec2& position);
    void PointerUp(int pointerId, const Vec2& position);
    void Scroll(int pointerId, const Vec2& position, const Vec2& delta);

    // Dispatches what was queued; the scene's input phase calls it.
    void Process();

    // Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10;
    // Off: nothing is hit-tested or dispatched, though polling goes on.
    bool enabled = true;

    // Polling, for this frame.
    const std::vector<Touch>& Touches() const { return touches; }
    bool PointerPressedThisFrame(int pointerId) const;
    bool PointerHeld(int pointerId) const;
    bool PointerReleasedThisFrame(int pointerId) const;
    std::optional<Vec2> PointerPosition(int pointerId) const;
    // The state of that pointer's latest event, or null before its first.
    const PointerEventData* LastEvent(int pointerId) const;
    // Whether that pointer is over anything a target hits.
    bool IsPointerOverObject(int pointerId) const;

    // Raised after any pointer is released, whatever it was over.
    Event<const PointerEventData&> PointerReleased;

private:
    enum class RawKind { Down, Move, Up, Scroll };
    struct Raw {
        RawKind kind;
        int pointerId;
        Vec2 position;
        Vec2 delta;
    };
    struct Pointer {
        PointerEventData data;
        Ref<SceneObject> lastPress;  // what the last press went to, kept past its release to count quick presses
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool movedThisFrame = false;
    };

    Pointer& PointerFor(int pointerId);
    void Handle(const Raw& raw);
    void Hover(Pointer& pointer, SceneObject* over);
    void Down(Pointer& pointer);
    void Up(Pointer& pointer);
    void Move(Pointer& pointer);
    void RebuildTouches();

    Scene& scene;
    std::vector<Ref<HitTarget>> targets;
    std::vector<Raw> queue;
    std::vector<std::pair<int, Pointer>> pointers;
    std::vector<Touch> touches;
    std::vector<RaycastHit> scratch;
};

// The nearest object from `start` up through its ancestors with an active and enabled
// component implementing `Handler`, and that component; null when none.
template <class Handler>
Handler* FindHandler(SceneObject* start, SceneObject** owner = nullptr) {
    for (SceneObject* o = start; o; o = o->Parent()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& c = o->GetComponentAt(i);
            if (!c.IsActiveAndEnabled()) continue;
            if (auto* handler = dynamic_cast<Handler*>(&c)) {
                if (owner) *owner = o;
                return handler;
            }
        }
    }
    return nullptr;
}

}  // namespace Zestory
