/*
 * Builds keyframed curves from content or code and evaluates them. Content passes through
 * `ReadKeyNodes`, which checks shape and order, then `CurveFromKeys`, which fills tangents for the
 * mode and overlays those the keys give. `Evaluate` relies on keys being in time order; the
 * constructors don't sort or check them. Stepped keys use the same data as smooth ones, with an
 * infinite tangent as the mark.
 */
#include "engine/animation/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zestory {
namespace {

constexpr float Held = std::numeric_limits<float>::infinity();

float Slope(const Keyframe& a, const Keyframe& b) {
    const float dt = b.time - a.time;
    // Keys at the same time have no slope; 0 avoids dividing by zero.
    return dt > 0 ? (b.value - a.value) / dt : 0;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> k, CurveMode mode) : keys(std::move(k)) { SetTangents(keys, mode); }

Curve::Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}

Curve Curve::Line(float startTime, float startValue, float endTime, float endValue) {
    return Curve({{startTime, startValue}, {endTime, endValue}}, CurveMode::Linear);
}

// A tangent with no neighbour on its side is 0. For Smooth keys (0, 0), (0.5, 1.2), (1, 1) the
// middle one gets (1 - 0) / (1 - 0) = 1, whatever its own value.
void Curve::SetTangents(std::vector<Keyframe>& keys, CurveMode mode) {
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        switch (mode) {
            case CurveMode::Step: k.inTangent = k.outTangent = Held; break;
            case CurveMode::Linear:
                k.inTangent = i > 0 ? Slope(keys[i - 1], k) : 0;
                k.outTangent = i + 1 < n ? Slope(k, keys[i + 1]) : 0;
                break;
            case CurveMode::Smooth:
                k.inTangent = k.outTangent = (i > 0 && i + 1 < n) ? Slope(keys[i - 1], keys[i + 1]) : 0;
                break;
        }
    }
}

float Curve::Evaluate(float time) const {
    // An empty curve is 0 everywhere. The two end checks also guarantee that the search below
    // finds a key with another before it.
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than `time`. When two keys share a time, the later one in
    // the list starts the segment, so the value jumps there.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Must come before the polynomial, where an infinite tangent would give infinity or NaN
    // instead of a held value.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while `s` runs from 0 to 1, hence the factor `dt`. From (0, 0) to
    // (1, 1) with flat tangents, time 0.25 gives h01 = -0.03125 + 0.1875 = 0.15625, which is the
    // result.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

std::vector<KeyNode> ReadKeyNodes(const DataNode& node) {
    if (!node.IsSequence()) node.Fail("expected a list of keys: [[time, value], ...]");
    std::vector<KeyNode> keys;
    keys.reserve(node.Items().size());
    for (const DataNode& item : node.Items()) {
        if (!item.IsSequence() || (item.Items().size() != 2 && item.Items().size() != 4))
            item.Fail("expected a key: [time, value] or [time, value, in tangent, out tangent]");
        const auto& parts = item.Items();
        KeyNode key;
        key.time = float(parts[0].AsDouble());
        key.value = parts[1];
        if (parts.size() == 4) {
            key.hasTangents = true;
            key.inTangent = float(parts[2].AsDouble());
            key.outTangent = float(parts[3].AsDouble());
        }
        // Equal times pass, which is how a curve can jump at one moment.
        if (!keys.empty() && key.time < keys.back().time) parts[0].Fail("key times must not decrease");
        keys.push_back(std::move(key));
    }
    return keys;
}

CurveMode ReadCurveMode(const DataNode& node) {
    const std::string& text = node.Text();
    if (text == "Smooth") return CurveMode::Smooth;
    if (text == "Linear") return CurveMode::Linear;
    if (text == "Step") return CurveMode::Step;
    node.Fail("'" + text + "' is not one of: Smooth, Linear, Step");
}

void FieldCodec<Curve>::Read(const DataNode& node, Curve& value, FieldReader&) {
    // A null node resets the field to an empty curve rather than keeping its former value.
    if (node.IsNull()) {
        value = Curve();
        return;
    }
    CurveMode mode = CurveMode::Smooth;
    const DataNode* keyList = &node;
    // A bare list is taken as the keys with Smooth; the map form is needed only to choose a mode,
    // and any other entry in it is refused.
    if (node.IsMap()) {
        for (const auto& [key, item] : node.Entries())
            if (key != "mode" && key != "keys") item.Fail("a curve has only 'mode' and 'keys'");
        if (const DataNode* m = node.Find("mode")) mode = ReadCurveMode(*m);
        keyList = node.Find("keys");
        if (!keyList) node.Fail("a curve needs 'keys'");
    }
    const std::vector<KeyNode> keys = ReadKeyNodes(*keyList);
    std::vector<float> values;
    values.reserve(keys.size());
    for (const KeyNode& k : keys) values.push_back(float(k.value.AsDouble()));
    value = CurveFromKeys(keys, values, mode);
}

Curve CurveFromKeys(const std::vector<KeyNode>& keys, std::span<const float> values, CurveMode mode) {
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) frames.push_back(Keyframe{keys[i].time, values[i], 0, 0});
    // The mode runs over all keys first, so given tangents replace its result for their own key
    // and neighbours keep theirs. `values` must hold at least one number for each key.
    Curve::SetTangents(frames, mode);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].hasTangents) {
            frames[i].inTangent = keys[i].inTangent;
            frames[i].outTangent = keys[i].outTangent;
        }
    return Curve(std::move(frames));
}

}  // namespace Zestory
