#pragma once
// Plays the clips of its object by name: the simple player for one-off effects, counters and
// screens, without a state machine.
//
//     ClipPlayer: {clips: [Animations/UI/PopIn, Animations/UI/PopOut], playAutomatically: false}
//
// A clip is named after the last segment of its resource path ("PopIn"). The default clip is
// `clip`, else the first of `clips`. Playing a clip starts it from its beginning and stops the
// others. Each frame a playing clip advances by its speed, writes its tracks and calls the
// operations of the events it passed, on every component of this object that declares them;
// a clip that wraps `Once` stops at its end, after writing its last values. Times are scaled game
// seconds. A speed of 0 holds the clip where its time is set, for hand-driven playback.
//
// One end action may be pending: the one given to the last `Play`. It is called once, when
// that clip ends by itself or when the player is stopped, whichever comes first; a later
// `Play` replaces it without calling it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/clip.h"
#include "engine/animation/pose.h"
#include "engine/scene/component.h"

namespace Zestory {

class ClipPlayer;

// One clip of a player, and where it is.
class ClipState {
public:
    const std::string& Name() const { return name; }
    const std::shared_ptr<AnimationClip>& Clip() const { return clip; }
    float Length() const { return clip->Length(); }
    bool IsPlaying() const { return playing; }

    // Seconds from the start; past the length for a clip that loops.
    float time = 0;
    float speed = 1;
    // Starts as the clip's own.
    WrapMode wrap = WrapMode::Once;

    float NormalizedTime() const { return Length() > 0 ? time / Length() : 0; }
    void SetNormalizedTime(float value) { time = value * Length(); }

private:
    friend class ClipPlayer;

    std::string name;
    std::shared_ptr<AnimationClip> clip;
    Pose::BoundClip* bound = nullptr;
    bool playing = false;
    bool fresh = false;  // the next step is the first of this play
    bool ended = false;  // a clamped clip has reported its end
};

class ClipPlayer : public Component, public Animated {
public:
    // Content: the clips, the default clip, and whether it plays when the object is enabled.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;

    void Describe(Fields& fields) override;

    // Adds a clip made in code, or replaces the one of that name.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);

    // False, with nothing played, when there is no such clip (or no default clip).
    bool Play(Callback<> onEnd = {});
    bool Play(std::string_view clipName, Callback<> onEnd = {});
    // Stops every clip, rewinding it, and calls the pending end action.
    void Stop();
    // Stops that clip; the pending end action is called when it belonged to it.
    void Stop(std::string_view clipName);
    void Rewind();
    void Rewind(std::string_view clipName);
    // Writes the playing clips at their current times, now.
    void Sample();

    bool IsPlaying() const;
    bool IsPlaying(std::string_view clipName) const;
    // Null when there is no such clip.
    ClipState* State(std::string_view clipName);
    ClipState* DefaultState();
    // Seconds; 0 when there is no such clip. An empty name means the default clip.
    float Length(std::string_view clipName = {});

    // A clip reached its end by itself (not looping ones).
    Event<const ClipState&> ClipEnded;

    void Advance(const FrameTime& time) override;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    void BuildStates();
    void SampleState(ClipState& state);
    void Finish(ClipState& state);
    void CallPendingEnd();
    Pose& GetPose();

    std::vector<std::unique_ptr<ClipState>> states;
    std::unique_ptr<Pose> pose;
    Callback<> pendingEnd;
    const ClipState* pendingEndOwner = nullptr;
};

}  // namespace Zestory
