#pragma once
// Triangle meshes, and the shapes that the game's models are built from.
//
// A mesh is vertex arrays in its object's local space and a triangle list. Front faces are
// clockwise seen from outside (the outward normal is cross(b - a, c - a)); an object mirrored
// by a negative scale is drawn with the winding flipped. Generated shapes sit centred on the
// origin, +Y up; equal shapes share one mesh.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace Zestory {

class Fields;

// An axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    // The box around this one moved by `matrix`.
    Bounds Transformed(const Mat4& matrix) const;
};

class Mesh : public Asset {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;           // empty, or one per position
    std::vector<Vec2> uvs;               // empty, or one per position
    std::vector<Color32> colors;         // empty (white), or one per position
    std::vector<std::uint32_t> indices;  // three per triangle

    const Bounds& GetBounds() const { return bounds; }
    int TriangleCount() const { return int(indices.size() / 3); }
    int VertexCount() const { return int(positions.size()); }

    // Smooth normals from the triangles.
    void RecalculateNormals();
    // After changing the arrays: new bounds, and a fresh copy to the GPU at the next draw.
    void Apply();
    std::uint64_t Version() const { return version; }

    mutable std::unique_ptr<GpuResource> gpu;

private:
    Bounds bounds;
    std::uint64_t version = 1;
};

// The generated shapes. Sizes are full sizes (a box of size 1 spans -0.5..0.5).
namespace Shapes {
Mesh Box(const Vec3& size);
// A box whose edges and corners are rounded with `radius`, each rounding in `segments` steps.
Mesh RoundedBox(const Vec3& size, float radius, int segments = 4);
// Upright along Y, with flat caps.
Mesh Cylinder(float radius, float height, int segments = 24);
Mesh Sphere(float radius, int segments = 24, int rings = 16);
// Upright along Y; `height` includes the two half spheres.
Mesh Capsule(float radius, float height, int segments = 24, int rings = 8);
// `profile` (radius, height) points from bottom to top, turned about Y. A repeated point
// makes a sharp edge; a radius of 0 closes the surface there.
Mesh Lathe(std::span<const Vec2> profile, int segments = 24);
// Lies in the XZ plane: `radius` to the tube's middle, `tube` the tube's radius.
Mesh Torus(float radius, float tube, int segments = 24, int sides = 12);
// In the XY plane, facing -Z (towards a camera looking along +Z).
Mesh Quad(const Vec2& size);
// In the XZ plane, facing +Y.
Mesh Plane(const Vec2& size);
}  // namespace Shapes

enum class ShapeKind { None, Box, RoundedBox, Cylinder, Sphere, Capsule, Lathe, Torus, Quad, Plane };

// A generated shape as content describes it:
//     shape: {kind: RoundedBox, size: [1.2, 0.8, 1], radius: 0.15}
//     shape: {kind: Lathe, profile: [[0, 0], [0.5, 0], [0.5, 0], [0.6, 0.4]], segments: 32}
struct MeshShape {
    ShapeKind kind = ShapeKind::None;
    Vec3 size{1, 1, 1};         // Box, RoundedBox; Quad and Plane use x and y
    float radius = 0.5f;        // rounding of a RoundedBox; Cylinder, Sphere, Capsule, Torus
    float height = 1;           // Cylinder, Capsule
    float tube = 0.15f;         // Torus
    int segments = 24;          // around the Y axis
    int rings = 12;             // Sphere, Capsule (per half), Torus sides
    int edgeSegments = 3;       // steps of each rounded edge of a RoundedBox
    std::vector<Vec2> profile;  // Lathe

    void Describe(Fields& fields);
    // Null for `None`. Equal shapes give the same mesh while anyone holds it.
    std::shared_ptr<const Mesh> Build() const;
    bool operator==(const MeshShape&) const = default;
};

}  // namespace Zestory
