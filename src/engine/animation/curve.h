#pragma once
// A keyframed curve of one number over time: the tracks of clips, the easing curves of tweens
// and the curves that components declare as fields.
//
// Between two keys the curve is a cubic Hermite segment through their values with their
// tangents (units per second); an infinite tangent holds the earlier value until the next key.
// Before the first key and after the last the curve keeps the end value. In content:
//
//     curve: [[0, 0], [0.5, 1.2], [1, 1]]             # time, value: smooth
//     curve: {mode: Linear, keys: [[0, 0], [1, 1]]}   # or Step
//     curve: [[0, 0, 0, 2], [1, 1, 0.5, 0]]           # time, value, in and out tangent
//
// Smooth keys take the slope between their neighbours, the end keys a flat one.

#include <span>
#include <vector>

#include "engine/scene/fields.h"

namespace Zestory {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

enum class CurveMode { Smooth, Linear, Step };

class Curve {
public:
    Curve() = default;
    // Keys in time order; `mode` fills the tangents of every key.
    Curve(std::vector<Keyframe> keys, CurveMode mode);
    // Keys with their own tangents, in time order.
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Line(float startTime, float startValue, float endTime, float endValue);

    float Evaluate(float time) const;

    bool Empty() const { return keys.empty(); }
    std::span<const Keyframe> Keys() const { return keys; }
    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    // Fills the tangents of every key for `mode`.
    static void SetTangents(std::vector<Keyframe>& keys, CurveMode mode);

private:
    std::vector<Keyframe> keys;
};

// Reads the keys of one track: the time of each, and its value node (a number, a list, a
// colour or any other value), with tangents when a key gives four items.
struct KeyNode {
    float time = 0;
    DataNode value;
    bool hasTangents = false;
    float inTangent = 0;
    float outTangent = 0;
};
// Reads `[[t, v], ...]`; the times must not decrease. Throws ContentError.
std::vector<KeyNode> ReadKeyNodes(const DataNode& keys);
// Reads `mode: Smooth | Linear | Step`.
CurveMode ReadCurveMode(const DataNode& mode);
// A curve through `values` at the times of `keys`: the tangents that keys give, else the mode's.
Curve CurveFromKeys(const std::vector<KeyNode>& keys, std::span<const float> values, CurveMode mode);

template <>
struct FieldCodec<Curve> {
    static void Read(const DataNode& node, Curve& value, FieldReader& reader);
};

}  // namespace Zestory
