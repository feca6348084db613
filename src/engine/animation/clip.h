#pragma once
// A keyframe clip: curves over time for properties of an object and its descendants, and
// events that call operations by name at given times. A data asset:
//
//     asset: AnimationClip
//     wrap: Loop                      # Once (default), Loop, PingPong or ClampForever
//     length: 1                       # seconds; by default the last key or event
//     tracks:
//       - {path: Lid, property: rotation, keys: [[0, [0, 0, 0]], [0.5, [0, 0, -30]], [1, [0, 0, 0]]]}
//       - {path: Lid, property: position.y, mode: Linear, keys: [[0, 0], [1, 0.2]]}
//       - {path: Glow, property: CanvasGroup.alpha, keys: [[0, 0], [0.2, 1]]}
//       - {path: Icon, property: Image.sprite, keys: [[0, UI/Emoji/Wink1], [0.1, UI/Emoji/Wink2]]}
//       - {parameter: Blend, keys: [[0, 0], [1, 1]]}   # drives an animator's float parameter
//     events:
//       - {time: 0.5, call: OnBoxJump}
//       - {time: 1, call: SetStep(2)}
//
// `path` is the object's path from the animated object (empty or absent: that object itself).
// A property is one of the transform (engine/animation/animated_property.h) or
// "Class.property" of a component; a ".x" (or ".r") suffix keys one channel. Non-numeric
// fields take discrete keys, held until the next key. Clips are shared by everything that
// plays them; `AddEvent` adds an event for all of them.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animated_property.h"
#include "engine/animation/curve.h"
#include "engine/assets/resources.h"
#include "engine/scene/fields.h"

namespace Zestory {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
inline constexpr EnumName WrapModeNames[] = {
    {"Once", int(WrapMode::Once)},
    {"Loop", int(WrapMode::Loop)},
    {"PingPong", int(WrapMode::PingPong)},
    {"ClampForever", int(WrapMode::ClampForever)},
};

// Calls the operation of that name, with its argument, on every component of the animated
// object that declares it.
struct ClipEvent {
    float time = 0;
    std::string operation;
    Binding::Argument argument;
};

class AnimationClip : public DataAsset {
public:
    // The keys of one property of one object.
    struct Track {
        std::string path;
        std::string component;  // registered class name; empty: the transform
        std::string property;
        ValueKind kind = ValueKind::Float;
        std::uint8_t channels = 0;                              // bit per channel that `curves` keys
        std::array<Curve, 4> curves;                            // by channel
        std::vector<std::pair<float, DiscreteValue>> discrete;  // a discrete track's keys
        bool IsDiscrete() const { return !discrete.empty(); }
    };
    struct ParameterTrack {
        std::string parameter;
        Curve curve;
    };

    AnimationClip() = default;
    // A clip made in code.
    AnimationClip(float length, WrapMode wrap) : length(length), wrap(wrap) {}

    float Length() const { return length; }
    WrapMode Wrap() const { return wrap; }
    bool Loops() const { return wrap == WrapMode::Loop || wrap == WrapMode::PingPong; }
    const std::vector<Track>& Tracks() const { return tracks; }
    const std::vector<ParameterTrack>& ParameterTracks() const { return parameterTracks; }
    // In time order.
    const std::vector<ClipEvent>& Events() const { return events; }

    // Adds after the events at the same time. The clip's length stays.
    void AddEvent(ClipEvent event);
    // For clips made in code: a numeric track of a transform property, or of "Class.property".
    void AddTrack(std::string path, std::string_view property, CurveMode mode,
                  const std::vector<std::pair<float, Vec4>>& keys);

    // The clip-local time (0..length) of a playhead `time` seconds in.
    float LocalTime(float time, WrapMode mode) const;

    void Load(const DataNode& document, FieldReader& reader) override;

private:
    // Each returns the time of its last key.
    float ReadTrack(const DataNode& item, FieldReader& reader);
    static ClipEvent ReadEvent(const DataNode& item);

    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<Track> tracks;
    std::vector<ParameterTrack> parameterTracks;
    std::vector<ClipEvent> events;
};

// The events of `clip` passed when its playhead moves from `from` to `to` (seconds, not wrapped;
// either direction), in the order passed, each with the playhead time at which it falls. An
// event exactly at `from` counts only when `includeFrom` (the first step of a play).
template <class F>
void ForEventsPassed(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom, F&& fn);

// ---- implementation ----

namespace detail {
// Calls fn(event, time) for the events of one pass of the clip between `low` and `high`
// (clip-local, ascending or not), `reversed` for a ping-pong pass.
template <class F>
void EventsInPass(const std::vector<ClipEvent>& events, float length, float passStart, bool reversed, float from,
                  float to, bool includeFrom, F& fn) {
    const bool forward = to >= from;
    auto inRange = [&](float t) {
        if (forward) return (includeFrom ? t >= from : t > from) && t <= to;
        return (includeFrom ? t <= from : t < from) && t >= to;
    };
    const std::size_t n = events.size();
    // Events in the order the playhead meets them.
    const bool ascending = forward != reversed;
    for (std::size_t k = 0; k < n; ++k) {
        const ClipEvent& e = events[ascending ? k : n - 1 - k];
        const float t = passStart + (reversed ? length - e.time : e.time);
        if (inRange(t)) fn(e, t);
    }
}
}  // namespace detail

template <class F>
void ForEventsPassed(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom, F&& fn) {
    const auto& events = clip.Events();
    if (events.empty() || (from == to && !includeFrom)) return;
    const float length = clip.Length();
    const bool loops = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0;
    if (!loops) {
        detail::EventsInPass(events, length, 0, false, from, to, includeFrom, fn);
        return;
    }
    // A step never spans more than this many passes of a very short clip.
    constexpr long MaxPasses = 1000;
    const long first = long(std::floor(std::min(from, to) / length));
    const long last = std::min(long(std::floor(std::max(from, to) / length)), first + MaxPasses);
    const bool forward = to >= from;
    for (long i = 0; i <= last - first; ++i) {
        const long pass = forward ? first + i : last - i;
        const bool reversed = mode == WrapMode::PingPong && (pass % 2 != 0);
        detail::EventsInPass(events, length, float(pass) * length, reversed, from, to, includeFrom, fn);
    }
}

}  // namespace Zestory
