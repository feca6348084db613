/*
 * Turns a clip's data document, or tracks added from code, into per-channel curves, discrete keys
 * and a time-ordered event list, and maps playhead times into the clip. Load hands each track to
 * ReadTrack and each event to ReadEvent, and takes the latest time they report as the length
 * unless the document gives one. Both ReadTrack and AddTrack resolve property text through
 * SplitPropertyName, so a track from either route names a property that AnimatedProperties knows.
 * A channel mask on each numeric track says which of its four curves hold keys.
 */
#include "engine/animation/clip.h"

#include <cctype>

namespace Zestory {

ZESTORY_DATA_ASSET(AnimationClip);

namespace {

// An empty component means the transform, and channel -1 means the property as a whole.
// "position.y" gives an empty component, "position" and the channel of y; "CanvasGroup.alpha"
// gives both names and -1.
struct PropertyName {
    std::string component;
    std::string property;
    int channel = -1;
};

// "position", "position.y", "CanvasGroup.alpha", "Image.color.a".
PropertyName SplitPropertyName(std::string_view text, const DataNode* at) {
    // Never returns: with a node the error is reported there, and without one, as from AddTrack,
    // it is thrown as std::invalid_argument. The code below each call relies on this, for instance
    // when it reads `shape`.
    auto fail = [&](const std::string& message) {
        if (at) at->Fail(message);
        throw std::invalid_argument(message);
    };
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Leaves at least one part even for empty text, and a trailing dot leaves an empty last part.
    // The check after the loop rejects empty parts, which makes reading parts[0][0] valid.
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (std::string_view part : parts)
        if (part.empty()) fail("expected a property such as position, position.y or CanvasGroup.alpha");
    PropertyName name;
    std::size_t next = 0;
    // Only the case of the first letter tells a component from a transform property. The cast is
    // needed because std::isupper is undefined for negative char values.
    if (std::isupper(static_cast<unsigned char>(parts[0][0]))) {
        name.component = std::string(parts[0]);
        next = 1;
    }
    // What remains must be a property and at most one channel. "Image" alone leaves nothing and
    // fails, as does "position.y.z", which leaves three parts.
    if (next >= parts.size() || parts.size() - next > 2)
        fail("expected a property such as position, position.y or CanvasGroup.alpha");
    name.property = std::string(parts[next]);
    std::optional<PropertyShape> shape = AnimatedProperties::Shape(name.component, name.property);
    if (!shape) {
        if (!name.component.empty() && !ComponentRegistry::Find(name.component))
            fail("unknown component '" + name.component + "'");
        fail((name.component.empty() ? std::string("a transform") : name.component) + " has no animatable '" +
             name.property + "'");
    }
    if (parts.size() - next == 2) {
        // A discrete property has no channels, so any suffix on it gets -1 and fails on the next
        // line.
        const int channel = shape->discrete ? -1 : ChannelIndex(shape->kind, parts[next + 1]);
        if (channel < 0) fail("'" + std::string(parts[next + 1]) + "' is not a channel of " + name.property);
        name.channel = channel;
    }
    return name;
}

// A single number is stored in the slot of its own channel, not always in the first: 0.2 for
// "position.y" becomes (0, 0.2, 0, 0). ReadTrack later picks values out by channel index and
// depends on that.
Vec4 ReadKeyValue(const DataNode& node, ValueKind kind, int channel, FieldReader& reader) {
    if (channel >= 0 || ChannelCount(kind) == 1) {
        Vec4 v(0);
        const float x = kind == ValueKind::Bool ? (node.AsBool() ? 1.0f : 0.0f) : float(node.AsDouble());
        v[channel >= 0 ? channel : 0] = x;
        return v;
    }
    if (kind == ValueKind::Color) {
        Color c;
        FieldCodec<Color>::Read(node, c, reader);
        return ValueTraits<Color>::Pack(c);
    }
    const int n = ChannelCount(kind);
    if (!node.IsSequence() || int(node.Items().size()) != n)
        node.Fail("expected a list of " + std::to_string(n) + " numbers");
    Vec4 v(0);
    for (int i = 0; i < n; ++i) v[i] = float(node.Items()[i].AsDouble());
    return v;
}

// One low bit per channel: three channels give (1 << 3) - 1 = 7, binary 111.
std::uint8_t AllChannels(ValueKind kind) { return std::uint8_t((1u << ChannelCount(kind)) - 1u); }

}  // namespace

void AnimationClip::AddEvent(ClipEvent event) {
    // upper_bound finds the first event strictly later, so equal times keep the order in which
    // they were added. ForEventsPassed walks this list by index and needs it sorted.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

// Each key's value is read at the channel's own index, so a track of "position.y" takes its
// numbers from the second element of the Vec4, not the first.
void AnimationClip::AddTrack(std::string path, std::string_view property, CurveMode mode,
                             const std::vector<std::pair<float, Vec4>>& keys) {
    const PropertyName name = SplitPropertyName(property, nullptr);
    Track track;
    track.path = std::move(path);
    track.component = name.component;
    track.property = name.property;
    track.kind = AnimatedProperties::Shape(name.component, name.property)->kind;
    track.channels = name.channel >= 0 ? std::uint8_t(1u << name.channel) : AllChannels(track.kind);
    for (int c = 0; c < 4; ++c) {
        if (!(track.channels & (1u << c))) continue;
        std::vector<Keyframe> frames;
        frames.reserve(keys.size());
        for (const auto& [time, value] : keys) frames.push_back(Keyframe{time, value[c], 0, 0});
        track.curves[c] = Curve(std::move(frames), mode);
    }
    // Length only grows here: a clip made with length 1 and given a key at 1.5 becomes 1.5 long,
    // while earlier keys leave it at 1.
    for (const auto& [time, value] : keys) length = std::max(length, time);
    tracks.push_back(std::move(track));
}

float AnimationClip::LocalTime(float time, WrapMode mode) const {
    // Also keeps fmod below from dividing by zero, which would give NaN.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Once:
        case WrapMode::ClampForever: return std::clamp(time, 0.0f, length);
        case WrapMode::Loop: {
            // With length 2, time 5 gives 1 and exactly 2 gives 0. fmod keeps the sign of the
            // time, so -0.5 needs the added length to become 1.5.
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One cycle is there and back. With length 2, time 3 is on the way back and gives 4 -
            // 3 = 1, while time 2 gives the end itself.
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t <= length ? t : 2 * length - t;
        }
    }
    return 0;
}

void AnimationClip::Load(const DataNode& document, FieldReader& reader) {
    document.CheckKeys({"wrap", "length", "tracks", "events"}, "a clip");
    if (const DataNode* w = document.Find("wrap"))
        wrap = WrapMode(detail::ReadEnum(*w, std::span<const EnumName>(WrapModeNames)));
    float lastKey = 0;
    if (const DataNode* list = document.Find("tracks")) {
        if (!list->IsSequence()) list->Fail("expected a list of tracks");
        for (const DataNode& item : list->Items()) lastKey = std::max(lastKey, ReadTrack(item, reader));
    }
    if (const DataNode* list = document.Find("events")) {
        if (!list->IsSequence()) list->Fail("expected a list of events");
        for (const DataNode& item : list->Items()) {
            ClipEvent event = ReadEvent(item);
            lastKey = std::max(lastKey, event.time);
            AddEvent(std::move(event));
        }
    }
    // Set after tracks and events are both read. A given `length` then replaces it, even when
    // shorter than the last key.
    length = lastKey;
    if (const DataNode* l = document.Find("length")) {
        length = float(l->AsDouble());
        if (length < 0) l->Fail("a clip's length cannot be negative");
    }
}

float AnimationClip::ReadTrack(const DataNode& item, FieldReader& reader) {
    if (!item.IsMap()) item.Fail("expected a track: {path, property, keys}");
    item.CheckKeys({"path", "property", "parameter", "mode", "keys"}, "a track");
    const DataNode* keysNode = item.Find("keys");
    if (!keysNode) item.Fail("a track needs 'keys'");
    const std::vector<KeyNode> keys = ReadKeyNodes(*keysNode);
    // Every return below reads keys.back(), and Track::IsDiscrete tells a discrete track by its
    // having keys, so an empty list cannot pass.
    if (keys.empty()) keysNode->Fail("a track needs at least one key");
    const DataNode* modeNode = item.Find("mode");
    if (const DataNode* parameter = item.Find("parameter")) {
        if (item.Find("property") || item.Find("path")) item.Fail("a track drives either a parameter or a property");
        std::vector<float> values;
        values.reserve(keys.size());
        for (const KeyNode& k : keys) values.push_back(float(k.value.AsDouble()));
        const CurveMode mode = modeNode ? ReadCurveMode(*modeNode) : CurveMode::Smooth;
        parameterTracks.push_back(ParameterTrack{parameter->Text(), CurveFromKeys(keys, values, mode)});
        return keys.back().time;
    }
    const DataNode* propertyNode = item.Find("property");
    if (!propertyNode) item.Fail("a track needs 'property' or 'parameter'");
    const PropertyName name = SplitPropertyName(propertyNode->Text(), propertyNode);
    const PropertyShape shape = *AnimatedProperties::Shape(name.component, name.property);
    Track track;
    // A null path counts as absent and leaves the animated object itself as the target.
    if (const DataNode* path = item.Find("path"); path && !path->IsNull()) track.path = path->Text();
    track.component = name.component;
    track.property = name.property;
    track.kind = shape.kind;
    // Discrete tracks leave early, with `channels` at 0 and no curves; their values live only in
    // `discrete`.
    if (shape.discrete) {
        if (modeNode) modeNode->Fail("a track of " + name.property + " holds each key: it has no mode");
        for (const KeyNode& k : keys) {
            if (k.hasTangents) k.value.Fail("a track of " + name.property + " has no tangents");
            track.discrete.emplace_back(
                k.time, AnimatedProperties::ReadDiscrete(name.component, name.property, k.value, reader));
        }
        tracks.push_back(std::move(track));
        return keys.back().time;
    }
    // Whole numbers and switches hold each key unless told otherwise.
    const bool stepped = shape.kind == ValueKind::Bool || shape.kind == ValueKind::Int;
    const CurveMode mode = modeNode ? ReadCurveMode(*modeNode) : stepped ? CurveMode::Step : CurveMode::Smooth;
    track.channels = name.channel >= 0 ? std::uint8_t(1u << name.channel) : AllChannels(shape.kind);
    // Tangents belong to one curve, so "position.y" may give them and "position" may not.
    const bool single = name.channel >= 0 || ChannelCount(shape.kind) == 1;
    std::vector<Vec4> values;
    for (const KeyNode& k : keys) {
        if (k.hasTangents && !single) k.value.Fail("only a track of one channel gives tangents");
        values.push_back(ReadKeyValue(k.value, shape.kind, name.channel, reader));
    }
    // Regroups the values from per key to per channel. For "position.y" with keys 0 and 0.2, only
    // the curve of y is filled, from {0, 0.2}.
    for (int c = 0; c < 4; ++c) {
        if (!(track.channels & (1u << c))) continue;
        std::vector<float> channel;
        channel.reserve(values.size());
        for (const Vec4& v : values) channel.push_back(v[c]);
        track.curves[c] = CurveFromKeys(keys, channel, mode);
    }
    tracks.push_back(std::move(track));
    return keys.back().time;
}

ClipEvent AnimationClip::ReadEvent(const DataNode& item) {
    if (!item.IsMap()) item.Fail("expected an event: {time, call}");
    item.CheckKeys({"time", "call"}, "an event");
    const DataNode* time = item.Find("time");
    const DataNode* call = item.Find("call");
    if (!time || !call) item.Fail("an event needs 'time' and 'call'");
    ClipEvent event;
    event.time = float(time->AsDouble());
    if (event.time < 0) time->Fail("an event's time cannot be negative");
    std::string component;
    // The binding parser reads "Component.Operation", so a placeholder component is put in front
    // and the parsed one is dropped. "SetStep(2)" is parsed as "Clip.SetStep(2)", leaving
    // operation SetStep and argument 2.
    if (!Binding::ParseText("Clip." + call->Text(), component, event.operation, event.argument))
        call->Fail("expected Operation, Operation(number) or Operation(\"text\")");
    return event;
}

}  // namespace Zestory
