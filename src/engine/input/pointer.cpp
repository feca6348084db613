/*
 * Turns raw pointer input into events for scene components and into state that can be polled for a
 * frame. The raw input methods only append to a queue; Process empties it in the input phase,
 * passes each entry to Handle and then rebuilds the touch list. Handle updates the pointer's data,
 * casts once at its position and passes the top hit on to Hover, Down, Move or Up. Each pointer's
 * data outlives the frame: Down records the pressed and draggable objects, which Move and Up then
 * use.
 */
#include "engine/input/pointer.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/scene.h"

namespace Zestory {
namespace {

// Calls `method` on the nearest handler from `start` up; returns the object that handled it.
template <class Handler, class Method>
SceneObject* Send(SceneObject* start, Method method, PointerEventData& event) {
    SceneObject* owner = nullptr;
    // A null start finds no handler, so an event over empty space goes nowhere and the result is
    // null.
    if (Handler* handler = FindHandler<Handler>(start, &owner)) (handler->*method)(event);
    return owner;
}

template <class Handler>
SceneObject* OwnerOf(SceneObject* start) {
    SceneObject* owner = nullptr;
    FindHandler<Handler>(start, &owner);
    return owner;
}

bool Before(const RaycastHit& a, const RaycastHit& b) {
    // Each key counts only when those before it are equal: a hit of sort order 5 at distance 100
    // comes before one of order 0 at distance 1.
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

std::vector<EventSystem*>& AllSystems() {
    static std::vector<EventSystem*> all;
    return all;
}

}  // namespace

EventSystem::EventSystem(Scene& s) : scene(s) {
    scene.InputPhase.Add(*this, &EventSystem::Process);
    AllSystems().push_back(this);
}

EventSystem::~EventSystem() { std::erase(AllSystems(), this); }

EventSystem* EventSystem::Of(const Scene& scene) {
    auto& all = AllSystems();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (&(*it)->scene == &scene) return *it;
    return nullptr;
}

void EventSystem::AddTarget(HitTarget& target) { targets.emplace_back(target); }

void EventSystem::RemoveTarget(HitTarget& target) {
    // Drops every entry for this target, and also sweeps out references whose target no longer
    // exists.
    std::erase_if(targets, [&](const Ref<HitTarget>& t) { return t.Is(&target) || !t; });
}

std::vector<RaycastHit> EventSystem::RaycastAll(const Vec2& screenPosition) {
    std::vector<RaycastHit> hits;
    // Copied: a target may add or remove targets while it casts.
    const std::vector<Ref<HitTarget>> now = targets;
    for (const auto& t : now)
        if (HitTarget* target = t.Get()) {
            // Hits from this index on were added by the current target, and only those are stamped
            // with it.
            const std::size_t before = hits.size();
            target->Raycast(screenPosition, hits);
            for (std::size_t i = before; i < hits.size(); ++i) {
                hits[i].target = Ref<HitTarget>(target);
                hits[i].screenPosition = screenPosition;
            }
        }
    std::erase_if(hits, [](const RaycastHit& h) { return !h.object; });
    // Stable, so hits equal in all three keys stay in the order in which their targets were added.
    std::stable_sort(hits.begin(), hits.end(), Before);
    return hits;
}

void EventSystem::PointerDown(int pointerId, const Vec2& position) {
    queue.push_back({RawKind::Down, pointerId, position, {}});
}
void EventSystem::PointerMove(int pointerId, const Vec2& position) {
    queue.push_back({RawKind::Move, pointerId, position, {}});
}
void EventSystem::PointerUp(int pointerId, const Vec2& position) {
    queue.push_back({RawKind::Up, pointerId, position, {}});
}
void EventSystem::Scroll(int pointerId, const Vec2& position, const Vec2& delta) {
    queue.push_back({RawKind::Scroll, pointerId, position, delta});
}

EventSystem::Pointer& EventSystem::PointerFor(int pointerId) {
    for (auto& [id, pointer] : pointers)
        if (id == pointerId) return pointer;
    // Growing the vector can move its entries, so a reference from an earlier call must not be
    // kept past this point. Entries are not removed on release; a returning id finds its old
    // state.
    pointers.emplace_back(pointerId, Pointer{});
    Pointer& made = pointers.back().second;
    made.data.pointerId = pointerId;
    return made;
}

void EventSystem::Process() {
    for (auto& [id, pointer] : pointers) {
        pointer.pressedThisFrame = false;
        pointer.releasedThisFrame = false;
        pointer.movedThisFrame = false;
        pointer.data.delta = Vec2{0, 0};
    }
    // The queue is taken whole before dispatch. Input that a handler feeds in while running lands
    // in the emptied queue and waits for the next Process, so the loop below never walks a vector
    // that is growing.
    auto batch = std::move(queue);
    queue.clear();
    for (const Raw& raw : batch) Handle(raw);
    RebuildTouches();
}

void EventSystem::Handle(const Raw& raw) {
    Pointer& pointer = PointerFor(raw.pointerId);
    PointerEventData& e = pointer.data;
    // Adds up over the frame: moves from x = 10 to 14 and then to 20 leave a delta of 10.
    e.delta += raw.position - e.position;
    e.position = raw.position;
    e.used = false;
    switch (raw.kind) {
        case RawKind::Down:
            pointer.pressedThisFrame = true;
            e.pressed = true;
            break;
        case RawKind::Up:
            pointer.releasedThisFrame = true;
            e.pressed = false;
            break;
        case RawKind::Move: pointer.movedThisFrame = true; break;
        case RawKind::Scroll: break;
    }
    // The state above is already up to date here, which is what keeps polling alive while dispatch
    // is off.
    if (!enabled) return;

    scratch = RaycastAll(e.position);
    e.currentRaycast = scratch.empty() ? RaycastHit{} : scratch.front();
    SceneObject* over = e.currentRaycast.object.Get();

    switch (raw.kind) {
        case RawKind::Down:
            // A finger may have no move before its press, so Enter is sent here, ahead of Down.
            Hover(pointer, over);
            Down(pointer);
            break;
        case RawKind::Move:
            Hover(pointer, over);
            Move(pointer);
            break;
        case RawKind::Up:
            // Runs before the hover changes, so Up, Click and EndDrag handlers still see the
            // object entered earlier in pointerEnter. PointerReleased follows once the press and
            // drag state has been cleared.
            Up(pointer);
            // A lifted finger hovers nothing; the mouse stays where it is.
            Hover(pointer, raw.pointerId == 0 ? over : nullptr);
            PointerReleased.Raise(e);
            break;
        case RawKind::Scroll:
            e.scrollDelta = raw.delta;
            Send<IScrollHandler>(over, &IScrollHandler::OnScroll, e);
            e.scrollDelta = Vec2{0, 0};
            break;
    }
}

void EventSystem::Hover(Pointer& pointer, SceneObject* over) {
    PointerEventData& e = pointer.data;
    SceneObject* was = e.pointerEnter.Get();
    if (was == over) return;
    // Exit goes to the old object and its ancestors that do not also hold the new one; Enter to
    // the new one and its ancestors up to the common one.
    SceneObject* common = nullptr;
    // Going from a button to its sibling in the same panel makes the panel the common object: the
    // button gets Exit, the sibling gets Enter and the panel gets neither.
    for (SceneObject* a = was; a && !common; a = a->Parent())
        if (over && over->IsChildOf(*a)) common = a;
    // FindHandler also searches upwards, so the owner must be the object itself. Without that test
    // a parent's handler would be called again for each child passed on the way up.
    for (SceneObject* a = was; a && a != common; a = a->Parent())
        if (auto* h = FindHandler<IPointerExitHandler>(a); h && OwnerOf<IPointerExitHandler>(a) == a)
            h->OnPointerExit(e);
    // Changed between the two walks: Exit handlers see the old object here, Enter handlers the new
    // one.
    e.pointerEnter = Ref<SceneObject>(over);
    for (SceneObject* a = over; a && a != common; a = a->Parent())
        if (auto* h = FindHandler<IPointerEnterHandler>(a); h && OwnerOf<IPointerEnterHandler>(a) == a)
            h->OnPointerEnter(e);
}

void EventSystem::Down(Pointer& pointer) {
    PointerEventData& e = pointer.data;
    SceneObject* over = e.currentRaycast.object.Get();
    e.pressPosition = e.position;
    e.pressRaycast = e.currentRaycast;
    e.eligibleForClick = true;
    e.dragging = false;
    SceneObject* pressed = Send<IPointerDownHandler>(over, &IPointerDownHandler::OnPointerDown, e);
    // Without a down handler the click handler is what was pressed.
    if (!pressed) pressed = OwnerOf<IPointerClickHandler>(over);
    // The gap is measured from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds
    // count 1, 2 and 1, as the last gap of 0.4 is too long. A press that found no handler always
    // counts 1.
    const double now = scene.GetLoop().Time().realTime;
    if (pressed && pressed == pointer.lastPress.Get() && now - e.clickTime < 0.3)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    pointer.lastPress = Ref<SceneObject>(pressed);
    e.pointerPress = Ref<SceneObject>(pressed);
    e.pointerDrag = Ref<SceneObject>(OwnerOf<IDragHandler>(over));
    if (SceneObject* drag = e.pointerDrag.Get())
        Send<IInitializePotentialDragHandler>(drag, &IInitializePotentialDragHandler::OnInitializePotentialDrag, e);
}

void EventSystem::Move(Pointer& pointer) {
    PointerEventData& e = pointer.data;
    if (!e.pressed) return;
    SceneObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    if (!e.dragging) {
        // Measured from the press, not from the last move. With a threshold of 10, a press at
        // (100, 100) starts its drag on reaching (106, 108), and that same move also sends the
        // first OnDrag.
        if (glm::length(e.position - e.pressPosition) < dragThreshold) return;
        Send<IBeginDragHandler>(drag, &IBeginDragHandler::OnBeginDrag, e);
        e.dragging = true;
        // The drag takes the pointer from a pressed object that is not the dragged one (a
        // button inside a scroll view): it is released now, with no click.
        SceneObject* pressed = e.pointerPress.Get();
        if (pressed && pressed != drag) {
            Send<IPointerUpHandler>(pressed, &IPointerUpHandler::OnPointerUp, e);
            e.eligibleForClick = false;
            e.pointerPress.Reset();
        }
    }
    // Read again because the handlers called above may have removed the object.
    if (SceneObject* still = e.pointerDrag.Get()) Send<IDragHandler>(still, &IDragHandler::OnDrag, e);
}

void EventSystem::Up(Pointer& pointer) {
    PointerEventData& e = pointer.data;
    SceneObject* over = e.currentRaycast.object.Get();
    if (SceneObject* pressed = e.pointerPress.Get()) {
        Send<IPointerUpHandler>(pressed, &IPointerUpHandler::OnPointerUp, e);
        // The nearest click handler under the release point must belong to the pressed object, so
        // sliding off a button before lifting cancels its click.
        if (e.eligibleForClick && OwnerOf<IPointerClickHandler>(over) == pressed)
            Send<IPointerClickHandler>(pressed, &IPointerClickHandler::OnPointerClick, e);
    }
    if (e.dragging)
        if (SceneObject* drag = e.pointerDrag.Get()) Send<IEndDragHandler>(drag, &IEndDragHandler::OnEndDrag, e);
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
}

void EventSystem::RebuildTouches() {
    touches.clear();
    for (auto& [id, pointer] : pointers) {
        const PointerEventData& e = pointer.data;
        // A released pointer stays listed for the frame of its release, so that pollers can see it
        // end.
        if (!e.pressed && !pointer.releasedThisFrame) continue;
        TouchPhase phase = TouchPhase::Stationary;
        if (pointer.pressedThisFrame)
            phase = TouchPhase::Began;
        else if (pointer.releasedThisFrame)
            phase = TouchPhase::Ended;
        else if (pointer.movedThisFrame)
            phase = TouchPhase::Moved;
        touches.push_back(Touch{id, e.position, e.delta, phase});
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.pointerId < b.pointerId; });
}

bool EventSystem::PointerPressedThisFrame(int pointerId) const {
    for (auto& [id, p] : pointers)
        if (id == pointerId) return p.pressedThisFrame;
    return false;
}

bool EventSystem::PointerHeld(int pointerId) const {
    for (auto& [id, p] : pointers)
        if (id == pointerId) return p.data.pressed;
    return false;
}

bool EventSystem::PointerReleasedThisFrame(int pointerId) const {
    for (auto& [id, p] : pointers)
        if (id == pointerId) return p.releasedThisFrame;
    return false;
}

// The position is kept after a release; there is none only before the pointer's first input.
std::optional<Vec2> EventSystem::PointerPosition(int pointerId) const {
    for (auto& [id, p] : pointers)
        if (id == pointerId) return p.data.position;
    return std::nullopt;
}

// The result points into the pointer list, so use it at once: input from a new pointer id can move
// the data.
const PointerEventData* EventSystem::LastEvent(int pointerId) const {
    for (auto& [id, p] : pointers)
        if (id == pointerId) return &p.data;
    return nullptr;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
    const PointerEventData* e = LastEvent(pointerId);
    return e && e->currentRaycast.object;
}

}  // namespace Zestory
