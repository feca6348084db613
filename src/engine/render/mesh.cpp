/*
 * Generates meshes for simple shapes and computes bounds and normals. A shape either lays out
 * vertex grids itself or gives a profile that is turned about the y axis; both go through a
 * builder that orients triangles by their vertex normals and measures the bounds at the end. A
 * shape description picks the generator by its kind, limits the detail settings, and shares one
 * mesh among equal descriptions for as long as someone holds it.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/scene/fields.h"

namespace Zestory {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Appends vertices and triangles; every triangle is turned to face the way its vertices'
// normals point, so that each shape only has to get its normals right.
struct Builder {
    Mesh mesh;

    // The three arrays grow together, so the returned index is valid in each of them.
    std::uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uv);
        return std::uint32_t(mesh.positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = mesh.positions;
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-20f) return;  // degenerate: at a pole or a closed tip
        // Only the sign of the dot product matters, so the summed normals need no normalising.
        // Swapping b and c reverses the winding, which makes the cross product point to the
        // normals' side.
        const Vec3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (glm::dot(face, n) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A grid of (columns + 1) x (rows + 1) vertices starting at `first`, row by row.
    void Grid(std::uint32_t first, int columns, int rows) {
        // All vertices of the grid must exist before this call, since triangles read their
        // positions and normals. With first = 4 and one cell, the stride is 2 and the triangles
        // are (4, 6, 5) and (6, 7, 5).
        const auto stride = std::uint32_t(columns + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const std::uint32_t i = first + std::uint32_t(r) * stride + std::uint32_t(c);
                Triangle(i, i + stride, i + 1);
                Triangle(i + stride, i + stride + 1, i + 1);
            }
    }
    Mesh Done() {
        // Bounds are measured once the last vertex is in. The mesh is then moved out, so a builder
        // makes one mesh only.
        mesh.Apply();
        return std::move(mesh);
    }
};

// The six faces of a box as (normal, u axis, v axis).
struct Face {
    Vec3 n, u, v;
};
// On the four upright faces v runs up and u runs round the box in one direction: +x along -z's far
// side, +z along -x, -x along -z, and back to +x. Each axis has a single non-zero component, which
// RoundedBox relies on to find its coordinate.
constexpr Face Faces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// Coordinates along one side of a rounded box face: the arc at each end, the flat middle.
std::vector<float> RoundedSteps(float half, float radius, int segments) {
    // For half 1, radius 0.25 and 2 segments the steps are -1, -0.927, -0.75, 0.75, 0.927 and 1.
    // The sine packs them closer towards the outer edge.
    const float inner = half - radius;
    std::vector<float> steps;
    for (int k = segments; k >= 1; --k) steps.push_back(-inner - radius * std::sin(float(k) / segments * Pi / 2));
    steps.push_back(-inner);
    // When the radius uses up the whole half side, inner is 0 and both ends of the flat part
    // coincide; adding it twice would make a column of empty cells.
    if (inner > 0) steps.push_back(inner);
    for (int k = 1; k <= segments; ++k) steps.push_back(inner + radius * std::sin(float(k) / segments * Pi / 2));
    return steps;
}

// Points of a profile with a normal each; a repeated point splits the surface there.
struct ProfilePoint {
    Vec2 p;
    Vec2 n;
    float v;
};
// Expects the profile from bottom to top with the axis on its left, so that normals point outward.
// At a repeated point the first copy takes its normal from the segment before and the second from
// the segment after, which gives a hard edge.
std::vector<ProfilePoint> WithNormals(std::span<const Vec2> profile) {
    std::vector<ProfilePoint> out;
    float length = 0;
    // The total length comes first, because v is the share of the profile's length covered so far,
    // not the share of its points.
    for (std::size_t i = 1; i < profile.size(); ++i) length += glm::length(profile[i] - profile[i - 1]);
    float along = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (i > 0) along += glm::length(profile[i] - profile[i - 1]);
        const bool sameAsPrevious = i > 0 && profile[i] == profile[i - 1];
        const bool sameAsNext = i + 1 < profile.size() && profile[i] == profile[i + 1];
        Vec2 before = i > 0 && !sameAsPrevious ? profile[i] - profile[i - 1] : Vec2(0);
        Vec2 after = i + 1 < profile.size() && !sameAsNext ? profile[i + 1] - profile[i] : Vec2(0);
        if (sameAsNext) after = Vec2(0);
        if (sameAsPrevious) before = Vec2(0);
        // The two segments are added unnormalised, so at a smooth point the longer one pulls the
        // normal more its way.
        Vec2 tangent = before + after;
        // The sum vanishes where the profile doubles straight back or points coincide; one
        // neighbouring segment then decides, and failing that, straight up.
        if (glm::length(tangent) < 1e-8f)
            tangent = sameAsPrevious && i + 1 < profile.size() ? profile[i + 1] - profile[i]
                      : i > 0                                  ? profile[i] - profile[i - 1]
                                                               : Vec2(0, 1);
        if (glm::length(tangent) < 1e-8f) tangent = Vec2(0, 1);
        tangent = glm::normalize(tangent);
        // The tangent turned a quarter clockwise: going up (0, 1) gives the outward normal (1, 0),
        // going outward (1, 0) gives (0, -1), facing down.
        out.push_back({profile[i], Vec2(tangent.y, -tangent.x), length > 0 ? along / length : 0});
    }
    return out;
}

Mesh Revolve(const std::vector<ProfilePoint>& points, int segments) {
    Builder b;
    segments = std::max(3, segments);
    std::uint32_t previousFirst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t first = std::uint32_t(b.mesh.positions.size());
        // One vertex more than there are segments: the last lies where the first does but has u =
        // 1, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float angle = float(s) / segments * 2 * Pi;
            const float c = std::cos(angle), sn = std::sin(angle);
            const ProfilePoint& pp = points[i];
            b.Vertex({pp.p.x * c, pp.p.y, pp.p.x * sn}, glm::normalize(Vec3(pp.n.x * c, pp.n.y, pp.n.x * sn)),
                     {float(s) / segments, pp.v});
        }
        // No strip joins the two rings of a repeated point. They share positions but not
        // necessarily normals, and the next strip starts from the second ring.
        const bool split = i > 0 && points[i].p == points[i - 1].p;
        if (i > 0 && !split) {
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a = previousFirst + std::uint32_t(s), c = first + std::uint32_t(s);
                b.Triangle(a, c, a + 1);
                b.Triangle(c, c + 1, a + 1);
            }
        }
        previousFirst = first;
    }
    return b.Done();
}

// Every field that affects the mesh must be in this key, or different shapes would share one mesh.
// Numbers are printed with the stream's default six significant digits, so differences finer than
// that do not count.
std::string ShapeKey(const MeshShape& s) {
    std::ostringstream key;
    key << int(s.kind) << ' ' << s.size.x << ' ' << s.size.y << ' ' << s.size.z << ' ' << s.radius << ' ' << s.height
        << ' ' << s.tube << ' ' << s.segments << ' ' << s.rings << ' ' << s.edgeSegments;
    for (const Vec2& p : s.profile) key << ' ' << p.x << ',' << p.y;
    return key.str();
}

constexpr EnumName ShapeKindNames[] = {
    {"None", int(ShapeKind::None)},
    {"Box", int(ShapeKind::Box)},
    {"RoundedBox", int(ShapeKind::RoundedBox)},
    {"Cylinder", int(ShapeKind::Cylinder)},
    {"Sphere", int(ShapeKind::Sphere)},
    {"Capsule", int(ShapeKind::Capsule)},
    {"Lathe", int(ShapeKind::Lathe)},
    {"Torus", int(ShapeKind::Torus)},
    {"Quad", int(ShapeKind::Quad)},
    {"Plane", int(ShapeKind::Plane)},
};

}  // namespace

void Bounds::Encapsulate(const Vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
}

// Moves the centre and adds up absolute axis contributions, instead of transforming eight corners.
// Half sizes (1, 2, 3) turned 90 degrees about z become (2, 1, 3). The matrix must be affine, as w
// is ignored.
Bounds Bounds::Transformed(const Mat4& matrix) const {
    const Vec3 center = Vec3(matrix * Vec4(Center(), 1));
    const Vec3 half = Size() * 0.5f;
    Vec3 extent(0);
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(matrix[axis][row]) * half[axis];
    return {center - extent, center + extent};
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The cross product is left at its full length, twice the triangle's area, so large
        // triangles weigh more in a shared vertex's normal. Its direction follows the winding.
        const Vec3 face = glm::cross(positions[indices[i + 1]] - positions[indices[i]],
                                     positions[indices[i + 2]] - positions[indices[i]]);
        for (int k = 0; k < 3; ++k) normals[indices[i + std::size_t(k)]] += face;
    }
    // Vertices that no triangle uses, or whose faces cancel out, point up instead of dividing by
    // zero.
    for (Vec3& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
}

void Mesh::Apply() {
    bounds = {};
    // Starts from the first vertex, not from zero, so that a mesh away from the origin does not
    // get bounds stretching to it.
    if (!positions.empty()) bounds = {positions[0], positions[0]};
    for (const Vec3& p : positions) bounds.Encapsulate(p);
    ++version;
}

namespace Shapes {

Mesh Box(const Vec3& size) {
    Builder b;
    const Vec3 half = size * 0.5f;
    for (const Face& f : Faces) {
        const std::uint32_t first = std::uint32_t(b.mesh.positions.size());
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) {
                // The corner signs are worked out on a cube of half size 1 and then scaled: for
                // size (2, 4, 6) the first corner of the +x face is (1, -2, -3).
                const Vec3 p = (f.n + f.u * float(i * 2 - 1) + f.v * float(j * 2 - 1)) * half;
                b.Vertex(p, f.n, {float(i), float(j)});
            }
        b.Grid(first, 1, 1);
    }
    return b.Done();
}

Mesh RoundedBox(const Vec3& size, float radius, int segments) {
    const Vec3 half = size * 0.5f;
    // The radius cannot exceed half the shortest side; a cube at that limit becomes a sphere.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius <= 0 || segments < 1) return Box(size);
    const Vec3 inner = half - Vec3(radius);
    Builder b;
    for (const Face& f : Faces) {
        const int ua = f.u.x != 0 ? 0 : f.u.y != 0 ? 1 : 2;
        const int va = f.v.x != 0 ? 0 : f.v.y != 0 ? 1 : 2;
        const std::vector<float> us = RoundedSteps(half[ua], radius, segments);
        const std::vector<float> vs = RoundedSteps(half[va], radius, segments);
        const std::uint32_t first = std::uint32_t(b.mesh.positions.size());
        for (std::size_t j = 0; j < vs.size(); ++j)
            for (std::size_t i = 0; i < us.size(); ++i) {
                Vec3 onCube = f.n * half;
                onCube[ua] = us[i] * (f.u[ua] > 0 ? 1.0f : -1.0f);
                onCube[va] = vs[j] * (f.v[va] > 0 ? 1.0f : -1.0f);
                // The nearest point of the inner box, which is smaller by the radius on each side.
                // Going out from it by the radius gives flat faces, round edges and round corners
                // with one formula, and the direction is the normal. Neighbouring faces each cover
                // half of an edge's arc and meet at 45 degrees.
                const Vec3 core = glm::clamp(onCube, -inner, inner);
                Vec3 out = onCube - core;
                out = glm::length(out) > 0 ? glm::normalize(out) : f.n;
                // The uvs count steps, not distance: with six steps the flat middle spans u from
                // 0.4 to 0.6.
                b.Vertex(core + out * radius, out, {float(i) / float(us.size() - 1), float(j) / float(vs.size() - 1)});
            }
        b.Grid(first, int(us.size()) - 1, int(vs.size()) - 1);
    }
    return b.Done();
}

Mesh Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    // Both rim points are doubled to keep the edges between caps and wall sharp. For radius 1 and
    // height 2 the profile is 4 long, so the wall takes v from 0.25 to 0.75.
    const Vec2 profile[] = {{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}};
    return Lathe(profile, segments);
}

Mesh Sphere(float radius, int segments, int rings) {
    rings = std::max(2, rings);
    std::vector<ProfilePoint> points;
    for (int r = 0; r <= rings; ++r) {
        const float a = -Pi / 2 + Pi * float(r) / rings;
        // The direction from the centre is the exact normal, so the points go straight to Revolve
        // without normals estimated from segments.
        const Vec2 n(std::cos(a), std::sin(a));
        points.push_back({n * radius, n, float(r) / rings});
    }
    return Revolve(points, segments);
}

Mesh Capsule(float radius, float height, int segments, int rings) {
    rings = std::max(1, rings);
    // The height includes both caps. Radius 0.5 and height 2 leave 0.5 on either side of the
    // centre for the wall; a height below twice the radius gives a sphere.
    const float middle = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> points;
    const float total = 2 * middle + Pi * radius;
    auto add = [&](float angle, float centre, float along) {
        const Vec2 n(std::cos(angle), std::sin(angle));
        points.push_back({Vec2(n.x * radius, centre + n.y * radius), n, total > 0 ? along / total : 0});
    };
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / rings;
        add(-Pi / 2 + t * Pi / 2, -middle, t * Pi / 2 * radius);
    }
    // The lower cap ended at the full radius and this one starts there, so the strip between the
    // two rings is the straight wall. When the wall has no height the points coincide and no strip
    // is made.
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / rings;
        add(t * Pi / 2, middle, 2 * middle + Pi / 2 * radius + t * Pi / 2 * radius);
    }
    return Revolve(points, segments);
}

Mesh Lathe(std::span<const Vec2> profile, int segments) {
    if (profile.size() < 2) return {};
    return Revolve(WithNormals(profile), segments);
}

// The radius reaches to the middle of the tube, so the outer edge lies at radius + tube. Each row
// of the grid is one circle of the tube, and both directions repeat their first vertex for the
// texture seam.
Mesh Torus(float radius, float tube, int segments, int sides) {
    Builder b;
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    for (int s = 0; s <= segments; ++s) {
        const float a = float(s) / segments * 2 * Pi;
        const Vec3 around(std::cos(a), 0, std::sin(a));
        for (int k = 0; k <= sides; ++k) {
            const float t = float(k) / sides * 2 * Pi;
            const Vec3 n = around * std::cos(t) + Vec3(0, std::sin(t), 0);
            b.Vertex(around * radius + n * tube, n, {float(s) / segments, float(k) / sides});
        }
    }
    b.Grid(0, sides, segments);
    return b.Done();
}

// Stands upright and faces -z, with u along +x and v along +y.
Mesh Quad(const Vec2& size) {
    Builder b;
    const Vec2 h = size * 0.5f;
    b.Vertex({-h.x, -h.y, 0}, {0, 0, -1}, {0, 0});
    b.Vertex({h.x, -h.y, 0}, {0, 0, -1}, {1, 0});
    b.Vertex({-h.x, h.y, 0}, {0, 0, -1}, {0, 1});
    b.Vertex({h.x, h.y, 0}, {0, 0, -1}, {1, 1});
    b.Grid(0, 1, 1);
    return b.Done();
}

// Lies flat and faces up; the second component of the size is its depth along z.
Mesh Plane(const Vec2& size) {
    Builder b;
    const Vec2 h = size * 0.5f;
    b.Vertex({-h.x, 0, -h.y}, {0, 1, 0}, {0, 0});
    b.Vertex({h.x, 0, -h.y}, {0, 1, 0}, {1, 0});
    b.Vertex({-h.x, 0, h.y}, {0, 1, 0}, {0, 1});
    b.Vertex({h.x, 0, h.y}, {0, 1, 0}, {1, 1});
    b.Grid(0, 1, 1);
    return b.Done();
}

}  // namespace Shapes

void MeshShape::Describe(Fields& fields) {
    fields.Enum("kind", kind, ShapeKindNames);
    fields.Value("size", size);
    fields.Value("radius", radius);
    fields.Value("height", height);
    fields.Value("tube", tube);
    fields.Value("segments", segments);
    fields.Value("rings", rings);
    fields.Value("edgeSegments", edgeSegments);
    fields.Value("profile", profile);
}

std::shared_ptr<const Mesh> MeshShape::Build() const {
    if (kind == ShapeKind::None) return nullptr;
    // Main thread only, like everything that draws.
    static std::map<std::string, std::weak_ptr<const Mesh>> shared;
    const std::string key = ShapeKey(*this);
    // The map holds weak pointers, so it does not keep meshes alive. An entry whose mesh is gone
    // fails to lock and is replaced below.
    if (auto it = shared.find(key); it != shared.end())
        if (auto mesh = it->second.lock()) return mesh;
    // Limits the vertex count whatever the content asks for. The key holds the numbers before
    // clamping, so 300 and 256 segments make two separate but equal meshes.
    const int steps = std::clamp(segments, 3, 256);
    const int bands = std::clamp(rings, 1, 128);
    Mesh made;
    switch (kind) {
        case ShapeKind::None: break;
        case ShapeKind::Box: made = Shapes::Box(size); break;
        case ShapeKind::RoundedBox: made = Shapes::RoundedBox(size, radius, std::clamp(edgeSegments, 1, 16)); break;
        case ShapeKind::Cylinder: made = Shapes::Cylinder(radius, height, steps); break;
        case ShapeKind::Sphere: made = Shapes::Sphere(radius, steps, bands); break;
        case ShapeKind::Capsule: made = Shapes::Capsule(radius, height, steps, bands); break;
        case ShapeKind::Lathe: made = Shapes::Lathe(profile, steps); break;
        case ShapeKind::Torus: made = Shapes::Torus(radius, tube, steps, std::max(3, bands)); break;
        case ShapeKind::Quad: made = Shapes::Quad({size.x, size.y}); break;
        case ShapeKind::Plane: made = Shapes::Plane({size.x, size.y}); break;
    }
    auto mesh = std::make_shared<const Mesh>(std::move(made));
    shared[key] = mesh;
    return mesh;
}

}  // namespace Zestory
