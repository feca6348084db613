/*
 * Runs two independent HUD animations and exposes the hooks of a third. The book state is driven
 * by two routines started together in Execute, and both its arrival and a tap on the background
 * end in OnClose. The slicer highlight is driven by Update, with waitTimer deciding whether it
 * rests or moves.
 */
#include "arena/hud/hud_effects.h"

#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(ShowBookSpecialState);
ZESTORY_COMPONENT(SlicerButtonAnimation);
ZESTORY_COMPONENT(SingleHandTapAnimation);

// ---- ShowBookSpecialState

void ShowBookSpecialState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("bookImage", bookImage);
    fields.Required("bookObject", bookObject);
    fields.Required("anchorEndPosition", anchorEndPosition);
    fields.Optional("windowsBackground", windowsBackground);
    fields.Value("scaleTime", scaleTime);
    fields.Value("moveTime", moveTime);
}

void ShowBookSpecialState::Execute(const Arguments& args) {
    // The casts need the exact stored types, so a shared_ptr to a non-const Sprite counts as
    // missing. Any mismatch leaves the book and a flight under way untouched.
    const Vec3* position = args.size() >= 3 ? std::any_cast<Vec3>(&args[0]) : nullptr;
    const auto* picture = args.size() >= 3 ? std::any_cast<std::shared_ptr<const Sprite>>(&args[1]) : nullptr;
    const Vec3* scale = args.size() >= 3 ? std::any_cast<Vec3>(&args[2]) : nullptr;
    if (!position || !picture || !scale) {
        log.Error("Don't find args");
        return;
    }
    Transform& book = bookObject->GetTransform();
    book.SetPosition(*position);
    book.SetLocalScale(*scale);
    bookImage->SetSprite(*picture);
    // The background subscription belongs to this listener, which OnClose destroys, so taps count
    // only while the state is open.
    backgroundListener = std::make_unique<Trackable>();
    if (WindowsBackground* background = windowsBackground.Get())
        background->OnClickDown.Add(*backgroundListener, [this](PointerEventData& event) { OnClickDown(event); });
    // A second Execute during a flight must stop the old routines, or two of each would write to
    // the same transform.
    scaleBookRoutine.Stop();
    moveBookRoutine.Stop();
    scaleBookRoutine = StartRoutine(ScaleBook(scaleTime));
    moveBookRoutine = StartRoutine(MoveImageToPosition(anchorEndPosition->Position(), moveTime));
}

Routine ShowBookSpecialState::ScaleBook(float time) {
    Transform& book = bookObject->GetTransform();
    const Vec3 from = book.LocalScale();
    for (float elapsed = 0; elapsed < time; elapsed += GetLoop().Time().deltaTime) {
        book.SetLocalScale(Lerp(from, Vec3(1), elapsed / time));
        co_await NextFrame();
    }
}

// Its own handle is emptied before OnClose, which would otherwise stop this routine while it is
// still running. OnClose also stops the scaling, so a scaleTime longer than moveTime is cut short.
Routine ShowBookSpecialState::MoveImageToPosition(Vec3 newPosition, float time) {
    Transform& book = bookObject->GetTransform();
    const Vec3 from = book.Position();
    for (float elapsed = 0; elapsed < time; elapsed += GetLoop().Time().deltaTime) {
        book.SetPosition(Lerp(from, newPosition, elapsed / time));
        co_await NextFrame();
    }
    // The book has arrived: the state is over.
    moveBookRoutine = {};
    OnClose();
}

void ShowBookSpecialState::OnClickDown(PointerEventData& /*event*/) { OnClose(); }

void ShowBookSpecialState::OnClose() {
    scaleBookRoutine.Stop();
    moveBookRoutine.Stop();
    backgroundListener.reset();
    SpecialUiStateLogic::OnClose();
}

// ---- SlicerButtonAnimation

void SlicerButtonAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("slicerTransform", slicerTransform);
    fields.Value("showDelayTime", showDelayTime);
    fields.Value("speed", speed);
}

// The start comes from the slicer's place and the end from this object's own. With both at x 0 and
// a width of 100, the sweep runs from -100 to 100 and takes 2 seconds at the default speed.
void SlicerButtonAnimation::Created() {
    const float width = slicerTransform->Size().x;
    startPosition = slicerTransform->LocalPosition();
    startPosition.x -= width;
    endPosition = GetTransform().LocalPosition();
    endPosition.x += width;
    currentPosition = startPosition;
    waitTimer = showDelayTime;
}

void SlicerButtonAnimation::Update() {
    const float dt = GetLoop().Time().deltaTime;
    // Created and Stop set the timer equal to the delay, so the first sweep begins after a single
    // frame; the full rest comes only after a completed sweep, which sets it to 0.
    if (waitTimer <= showDelayTime) {
        waitTimer += dt;
        return;
    }
    currentPosition.x += dt * speed;
    if (currentPosition.x > endPosition.x) {
        currentPosition = startPosition;
        waitTimer = 0;
    }
    GetTransform().SetLocalPosition(currentPosition);
}

void SlicerButtonAnimation::Stop() {
    waitTimer = showDelayTime;
    GetTransform().SetLocalPosition(startPosition);
    currentPosition = startPosition;
}

void SingleHandTapAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Operation("StartAnimation", &SingleHandTapAnimation::StartAnimation);
    fields.Operation("End", &SingleHandTapAnimation::End);
}

}  // namespace Zestory
