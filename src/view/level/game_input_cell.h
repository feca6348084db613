#pragma once
// What the pointer can hit in a level: a floor cell or a device's input cell. A press clicks the
// cell under it; a drag swipes each new cell it passes.

namespace Zestory {

class IGameInputCell {
public:
    virtual ~IGameInputCell() = default;
    virtual void Click() = 0;
    virtual void Swipe() = 0;
};

}  // namespace Zestory
