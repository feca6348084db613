/*
 * Turns one pointer's state into clicks and swipes on the input cells under it, checked on each
 * Update. The last cell touched is shared by press and drag, so a drag that starts on a clicked
 * cell does not swipe that same cell.
 */
#include "view/level/game_input_pointer.h"

#include "engine/input/pointer.h"
#include "engine/scene/scene.h"
#include "view/level/game_input_cell.h"

namespace Zestory {

void GameInputPointer::SetInput(GameInput* value) {
    input = value ? Ref<GameInput>(*value) : Ref<GameInput>();
    lastInputCell = nullptr;
    lastInputCellAlive.Reset();
}

IGameInputCell* GameInputPointer::GetInputCell() const {
    const EventSystem* events = EventSystem::Of(GetScene());
    const PointerEventData* data = events ? events->LastEvent(PointerId) : nullptr;
    if (!data || !data->currentRaycast.object) return nullptr;
    return data->currentRaycast.object->GetComponent<IGameInputCell>();
}

void GameInputPointer::Update() {
    const EventSystem* events = EventSystem::Of(GetScene());
    if (!events) return;
    const auto position = events->PointerPosition(PointerId);
    if (events->PointerPressedThisFrame(PointerId)) {
        if (input) input->IsDownClick = true;
        if (position) lastMousePosition = *position;
        if (IGameInputCell* cell = GetInputCell()) {
            lastInputCell = cell;
            lastInputCellAlive = Ref<Component>(dynamic_cast<Component*>(cell));
            cell->Click();
        }
        return;
    }
    // The distance is measured from the last accepted position, so slow moves add up: with a
    // threshold of 10, steps of 4 in one direction pass on the third frame, at 12.
    if (events->PointerHeld(PointerId) && position &&
        glm::length(*position - lastMousePosition) >= events->dragThreshold) {
        lastMousePosition = *position;
        IGameInputCell* cell = GetInputCell();
        // Crossing a gap keeps the last cell, so coming back to it gives no new swipe. The Ref is
        // tested because the raw pointer cannot tell whether its cell still exists.
        const bool sameAsLast = cell == lastInputCell && lastInputCellAlive;
        if (cell && !sameAsLast) {
            lastInputCell = cell;
            lastInputCellAlive = Ref<Component>(dynamic_cast<Component*>(cell));
            cell->Swipe();
        }
    }
    if (events->PointerReleasedThisFrame(PointerId) && input) input->IsDownClick = false;
}

ZESTORY_COMPONENT(GameInputPointer);

}  // namespace Zestory
