#pragma once
// The animations of a piece of 2D art by number: a cut-out figure whose parts its clips move,
// turn, scale and tint, or a flip-book whose clip changes an image's sprite. One track plays one
// animation at a time.
//
//     CutoutAnimation: {animations: [Animations/Emoji/BubbleShow, Animations/Emoji/BubbleIdle]}
//
// The parts' values when the animations are first bound are the figure's set-up pose, to
// which clearing the track returns. Times are scaled game seconds; events of the clips call
// operations on this object, as for other clips.

#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/clip.h"
#include "engine/animation/clip_events.h"
#include "engine/animation/pose.h"
#include "engine/scene/component.h"

namespace Zestory {

class CutoutAnimation : public Component, public Animated {
public:
    std::vector<std::shared_ptr<AnimationClip>> animations;
    float timeScale = 1;

    void Describe(Fields& fields) override;

    // Binds the animations to the parts, taking the set-up pose; the first play does it too.
    void Initialize();
    // Stops the track and shows the set-up pose.
    void ClearTracks();
    // Plays that animation from its start, looping or once; false when there is none.
    bool SetAnimation(int index, bool loop);
    int AnimationCount() const { return int(animations.size()); }
    // -1 when the track is empty.
    int CurrentAnimation() const { return playing ? current : -1; }
    bool IsPlaying() const { return playing; }

    // The animation reached its end: once for one played once, after every pass for a looping one.
    Event<> Complete;

    void Advance(const FrameTime& time) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    std::unique_ptr<Pose> pose;
    std::vector<Pose::BoundClip*> bound;
    int current = -1;
    bool playing = false;
    bool loop = false;
    bool fresh = false;
    float time = 0;
    PendingClipEvents events;
};

}  // namespace Zestory
