/*
 * Reads the primary pointer once a frame and turns its press, hold and release into calls that
 * stop, turn or settle the chef platform. Update gathers one Frame from the event system, the loop
 * and the canvas, and the swipe reader's Step decides what it means, keeping the press position
 * and the last speed between frames. Nothing is read until Init has given the actions and
 * ActivateSwipe has switched the swipe on.
 */
#include "ui/screens/wardrobe/select_character_window.h"

#include <cmath>

#include "base/loop.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"

namespace Zestory {

ZESTORY_COMPONENT(SelectCharacterWindow);

namespace {
constexpr int PrimaryPointer = 0;
}

// ---- the swipe ----

bool CharacterSwipeReader::IsDragThresholdExceeded(const Frame& frame) {
    // Measures from the press position, not from the previous frame, and sideways only. A press at
    // x 300 with the finger now at 285 gives 15, which passes a threshold of 10; exactly 10 does
    // not.
    delta = touchPosition.x - frame.position.x;
    return std::abs(delta) > frame.dragThreshold;
}

void CharacterSwipeReader::Reset() {
    isPointerDown = false;
    touchPosition = prevFrameTouchPosition = {0, 0};
    delta = speedNormalized = 0;
}

void CharacterSwipeReader::Step(const Frame& frame, ISelectCharacterActions& actions) {
    // A press released within the same frame (a quick click on a slow frame) is a tap: it cannot
    // drag, and stopping the platform would cancel the turn that the same tap's arrow has just begun.
    if (frame.pressed && frame.released) return;
    if (frame.pressed) {
        isPointerDown = true;
        touchPosition = frame.position;
        // The first movement is measured from the press, not from the screen's corner.
        prevFrameTouchPosition = frame.position;
        actions.StopPlatformRotate();
    }
    if (frame.released && isPointerDown) {
        isPointerDown = false;
        if (IsDragThresholdExceeded(frame)) {
            // The speed is that of the last held frame, since the release frame measures none. A
            // move of 16 pixels in 0.02 s on a screen 1000 wide is 0.8 widths a second, above the
            // default 0.7. The sign goes along and tells the direction.
            if (std::abs(speedNormalized) > fastSwipeSpeedNormalized)
                actions.ProcessFastSwipe(speedNormalized);
            else
                actions.RotateToNearestCharacter();
        }
        prevFrameTouchPosition = touchPosition = {0, 0};
        delta = speedNormalized = 0;
        return;
    }
    if (frame.held && isPointerDown) {
        const float moved = prevFrameTouchPosition.x - frame.position.x;
        // A frame of no duration measures no speed: the last one stands.
        if (frame.deltaTime > 0 && frame.screenWidth > 0) speedNormalized = moved / frame.deltaTime / frame.screenWidth;
        // Only this frame's movement is passed on. The previous position also advances below the
        // threshold, so the platform does not jump by the pixels gathered before the drag began.
        if (IsDragThresholdExceeded(frame)) actions.RotatePlatform(moved, frame.deltaTime);
        prevFrameTouchPosition = frame.position;
    }
}

// ---- the window ----

void SelectCharacterWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("playObject", playObject);
    fields.Optional("namePlate", namePlate);
    fields.Optional("nameText", nameText);
    fields.Required("environmentAnchor", environmentAnchor);
    fields.Required("stageCamera", stageCamera);
    fields.Value("fastSwipeSpeedNormalized", swipe.fastSwipeSpeedNormalized);
    fields.Operation("Choose", &SelectCharacterWindow::Choose);
    fields.Operation("ChooseNext", &SelectCharacterWindow::ChooseNext);
    fields.Operation("ChoosePrevious", &SelectCharacterWindow::ChoosePrevious);
}

void SelectCharacterWindow::ShowButtons(bool show) { playObject->SetActive(show); }

void SelectCharacterWindow::ShowChefName(const std::string& name) {
    if (Text* text = nameText.Get()) text->SetText(name);
    if (SceneObject* plate = namePlate.Get()) plate->SetActive(!name.empty());
}

void SelectCharacterWindow::OnClose() {
    // Touches stay ignored until the next activation.
    isSwipeActivated = false;
    // Forgets a finger still down, so that its later frames cannot carry on an old drag when the
    // swipe is activated again.
    swipe.Reset();
}

void SelectCharacterWindow::ChooseNext() {
    if (selectCharacterActions) selectCharacterActions->ChooseNextCharacter();
}

void SelectCharacterWindow::ChoosePrevious() {
    if (selectCharacterActions) selectCharacterActions->ChoosePreviousCharacter();
}

Vec2 SelectCharacterWindow::GetScreenPositionNorm(const Vec2& position, const Vec2& screenSize) {
    // A screen with no size yet gives the origin instead of a division by zero.
    if (screenSize.x <= 0 || screenSize.y <= 0) return {0, 0};
    return {position.x / screenSize.x, position.y / screenSize.y};
}

void SelectCharacterWindow::Update() {
    if (!isSwipeActivated || !selectCharacterActions) return;
    EventSystem* events = EventSystem::Of(GetScene());
    if (!events) return;
    CharacterSwipeReader::Frame frame;
    frame.pressed = events->PointerPressedThisFrame(PrimaryPointer);
    frame.held = events->PointerHeld(PrimaryPointer);
    frame.released = events->PointerReleasedThisFrame(PrimaryPointer);
    if (const auto position = events->PointerPosition(PrimaryPointer)) frame.position = *position;
    frame.deltaTime = GetLoop().Time().deltaTime;
    frame.screenWidth = CanvasSystem::Of(GetScene()).ScreenSize().x;
    frame.dragThreshold = events->dragThreshold;
    swipe.Step(frame, *selectCharacterActions);
}

}  // namespace Zestory
