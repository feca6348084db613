#pragma once
// Advances a scene's clip players, animators, tweens and particles in its animate phase, every
// frame, whether or not the frame is drawn: the game's flow waits on their events.
//
// Each group runs in the order its members were added: first clips (players and animators),
// then tweens, so that a tween wins over a clip on the same property, then particles.

#include <vector>

#include "base/routine.h"
#include "engine/scene/scene.h"

namespace Zestory {

// One thing that the animate phase advances.
class Animated {
public:
    enum class Group { Clips, Tweens, Particles };

    virtual ~Animated() = default;
    virtual void Advance(const FrameTime& time) = 0;

private:
    friend class AnimationSystem;
    int group = -1;  // where the system holds it, while it does
    int slot = -1;
};

class AnimationSystem : public SceneExtension {
public:
    explicit AnimationSystem(Scene& scene);
    ~AnimationSystem() override;
    static AnimationSystem& Of(Scene& scene) { return scene.Extension<AnimationSystem>(); }

    // Adding twice, or removing what is not there, does nothing.
    void Add(Animated& item, Animated::Group group);
    void Remove(Animated& item);
    std::size_t Count() const;

private:
    static constexpr int GroupCount = 3;
    struct List {
        std::vector<Animated*> items;  // null where one was removed; compacted between passes
        std::size_t holes = 0;
    };

    void Step();
    void Compact(List& list);

    Scene& scene;
    List lists[GroupCount];
    bool stepping = false;
    Trackable life;
};

}  // namespace Zestory
