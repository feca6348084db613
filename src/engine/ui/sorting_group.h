#pragma once
// Draws every renderer below it (meshes, particles, world-space canvases and their text) at one
// sorting order, so that a group of them sorts as a unit against the rest: a 3D reward under a
// window, particles over a panel.
//
//     SortingGroup: {sortingOrder: 20}

#include <cstdint>

#include "engine/scene/component.h"

namespace Zestory {

class SortingGroup : public Component {
public:
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value);

    void Describe(Fields& fields) override;

protected:
    void Enabled() override { Apply(); }
    // Renderers added below it since take its order too.
    void LateUpdate() override;

private:
    void Apply();

    int sortingOrder = 0;
    std::uint64_t appliedVersion = 0;
};

}  // namespace Zestory
