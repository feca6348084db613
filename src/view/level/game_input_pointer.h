#pragma once
// The pointer half of a level's input: a press clicks the input cell under it (a floor cell or a
// device), a drag past the drag threshold swipes each new cell it passes, and `IsDownClick`
// holds from the press to the release. The cells pass their coordinate on to `GameInput::OnInput`.

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "level/input/game_input.h"

namespace Zestory {

class GameInput;
class IGameInputCell;

class GameInputPointer : public Component {
public:
    // Reads the first pointer (the mouse, or the first touch).
    static constexpr int PointerId = 0;

    void SetInput(GameInput* value);
    // The input cell under the pointer's last event, or null.
    IGameInputCell* GetInputCell() const;

protected:
    void Update() override;

private:
    Ref<GameInput> input;
    Vec2 lastMousePosition{0, 0};
    IGameInputCell* lastInputCell = nullptr;
    Ref<Component> lastInputCellAlive;
};

}  // namespace Zestory
