#pragma once
// The scene's maths, on GLM in single precision.
//
// The world is left-handed: +X right, +Y up, +Z forward (so "back" is -Z). Angles given to and
// read from the scene are in degrees; Euler angles apply Z, then X, then Y (roll, pitch, yaw),
// and read back in 0..360. Rounding halves to even is in base/rounding.h.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Zestory {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color FromHex(unsigned rgba);  // 0xRRGGBBAA
};

namespace Axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace Axis

inline constexpr Quat IdentityRotation{1, 0, 0, 0};

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest denormal).
bool Approximately(float a, float b);
// Interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
// The shortest signed difference from `from` to `to`, in -180..180 degrees.
float DeltaAngle(float from, float to);
float MoveTowards(float current, float target, float maxDelta);
// Critically damped spring towards `target`; `velocity` carries between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

Quat Euler(const Vec3& degrees);
// Euler angles of a rotation, each in 0..360.
Vec3 EulerAngles(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
// A zero `forward` gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Axis::Up);
// Spherical interpolation with t clamped to 0..1; `SlerpUnclamped` does not clamp.
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped.
Quat Nlerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// The angle between two rotations, in degrees (0..180).
float Angle(const Quat& a, const Quat& b);
// The yaw (rotation about +Y) of a rotation, in 0..360.
float Yaw(const Quat& rotation);

}  // namespace Zestory
