/*
 * Does the scene's scalar, colour, vector and rotation arithmetic in free functions that share no
 * state; the velocity passed to SmoothDamp is the one value carried between calls, and the caller
 * owns it. Angles travel in degrees and become radians only around the GLM and trigonometry calls.
 * Euler and EulerAngles are a pair: a change to the order or signs in one must be matched in the
 * other.
 */
#include "engine/scene/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace Zestory {
namespace {

constexpr float DegreesPerRadian = 57.29577951308232f;
constexpr float RadiansPerDegree = 0.017453292519943295f;

// The result is at least 0 and below 360: -90 gives 270 and 725 gives 5. fmod keeps the sign of
// its input, hence the added turn.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

}  // namespace

Color Color::FromHex(unsigned rgba) {
    auto channel = [rgba](int shift) { return float((rgba >> shift) & 0xFFu) / 255.0f; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

bool Approximately(float a, float b) {
    // The denormal floor makes two zeros compare equal: the test is a strict less-than, and a
    // purely relative tolerance would be 0 there.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// From 350 to 10 the raw difference is -340, which wraps to 20; from 10 to 350 it is 340, which
// becomes -20. A half turn gives +180.
float DeltaAngle(float from, float to) {
    float delta = Wrap360(to - from);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    // With no time elapsed, velocity is left as it was.
    if (deltaTime <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float length = glm::length(axis);
    if (length == 0) return IdentityRotation;
    return glm::angleAxis(degrees * RadiansPerDegree, axis / length);
}

Quat Euler(const Vec3& degrees) {
    // The rightmost factor acts first, so this is roll, then pitch, then yaw.
    return AngleAxis(degrees.y, Axis::Up) * AngleAxis(degrees.x, Axis::Right) * AngleAxis(degrees.z, Axis::Forward);
}

Vec3 EulerAngles(const Quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the matrix entry slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    if (std::fabs(sinX) < 0.99999f) {
        // Both arguments carry a factor cos(x), which is positive here because asin stays within
        // -90..90, so it cancels out.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    // A pitch past 90 comes back as another triple for the same rotation: (100, 0, 0) reads as
    // (80, 180, 180).
    return Vec3{Wrap360(x * DegreesPerRadian), Wrap360(y * DegreesPerRadian), Wrap360(z * DegreesPerRadian)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float length = glm::length(forward);
    if (length < 1e-12f) return IdentityRotation;
    const Vec3 f = forward / length;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is along up: any right will do; pick one that keeps the result stable.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Axis::Up : Axis::Forward, f);
    }
    r = glm::normalize(r);
    // Up is rebuilt from the other two axes, so the three are perpendicular even when the given up
    // is not; that one only settles the roll.
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat to = b;
    float cosine = glm::dot(a, b);
    // q and -q are the same rotation; flipping the sign takes the shorter arc.
    if (cosine < 0) {
        to = -b;
        cosine = -cosine;
    }
    // Below about 3.6 degrees of rotation the sine nears 0 and dividing by it loses precision, so
    // a normalised straight blend is used.
    if (cosine > 0.9995f) return glm::normalize(a + (to - a) * t);
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float sine = std::sin(angle);
    return glm::normalize(a * (std::sin((1 - t) * angle) / sine) + to * (std::sin(t * angle) / sine));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    const Quat to = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a + (to - a) * t);
}

float Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The cut-off reads rotations closer than about 0.16 degrees as equal, which lets
    // RotateTowards finish exactly on its target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * DegreesPerRadian;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Yaw(const Quat& rotation) { return EulerAngles(rotation).y; }

}  // namespace Zestory
