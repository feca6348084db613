#pragma once
// The vertices a canvas graphic is made of, in its object's local space (canvas units).

#include <cstdint>
#include <vector>

#include "engine/scene/math.h"

namespace Zestory {

struct CanvasVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    Color color;
};

// A triangle list that graphics fill. `Clear` keeps the capacity, so a graphic rebuilt with
// the same shape allocates nothing.
class UiMesh {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    std::uint32_t VertexCount() const { return std::uint32_t(vertices.size()); }
    void AddVertex(const Vec2& position, const Vec2& uv, const Color& color) {
        vertices.push_back(CanvasVertex{Vec3(position, 0), uv, color});
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Corners bottom left, top left, top right, bottom right, as (min, max) of position and uv.
    void AddQuad(const Vec2& min, const Vec2& max, const Vec2& uvMin, const Vec2& uvMax, const Color& color) {
        const std::uint32_t n = VertexCount();
        AddVertex({min.x, min.y}, {uvMin.x, uvMin.y}, color);
        AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
        AddVertex({max.x, max.y}, {uvMax.x, uvMax.y}, color);
        AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
        AddTriangle(n, n + 1, n + 2);
        AddTriangle(n + 2, n + 3, n);
    }

    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace Zestory
