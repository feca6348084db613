#pragma once
// Plays the clips of the clip player on its object with an end action, looping, pausing and
// sampling at a share of the clip; and small containers that start and stop one effect each,
// so that a list of them runs together.

#include <string>
#include <vector>

#include "base/event.h"
#include "engine/animation/state_behaviour.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace Zestory {

class ClipPlayer;
class ClipState;

class AnimationPlayer : public Component {
public:
    void Describe(Fields& fields) override;

    void Play(Callback<> endAction = {}) { Play("", std::move(endAction)); }
    // An empty name plays the default clip; a missing clip is an error and plays nothing.
    void Play(const std::string& clipName, Callback<> endAction = {});
    void Stop();
    void CallEndAction();
    // Forgets the pending end action without calling it.
    void DropEndAction() { endAction = {}; }
    void Pause(bool paused);
    bool IsPlaying() const;
    void ResetCurrentClip();
    void SetNormalizedTime(float t);
    float GetDurationInSec(const std::string& clipName = "");
    const std::string& CurrentClip() const { return currentClip; }
    bool IsLoop = false;

protected:
    void Update() override;

private:
    ClipPlayer* Clips();
    double Now() const;

    bool unscaledTime = false;
    Ref<ClipPlayer> animation;
    double endTime = 0;
    std::string currentClip;
    Callback<> endAction;
};

class AbstractAnimationContainer : public Component {
public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

struct AnimationContainersList {
    std::vector<Ref<AbstractAnimationContainer>> animationContainers;
    void Describe(Fields& fields);
    void Play();
    void Stop();
};

class AnimationPlayerAnimationContainer : public AbstractAnimationContainer {
public:
    void Describe(Fields& fields) override;
    void Play() override;
    void Stop() override;

private:
    bool isLoop = false;
    bool rewindOnStop = true;
};

// Defined here so that the interface's screens, built below the views, can derive from it.
class ParticlesAnimationContainer : public AbstractAnimationContainer {
public:
    void Describe(Fields& fields) override {
        AbstractAnimationContainer::Describe(fields);
        fields.Required("particleSystem", particleSystem);
        fields.Value("simulateOnPlay", simulateOnPlay);
        fields.Value("clearOnStop", clearOnStop);
    }
    void Play() override {
        if (!particleSystem) return;
        if (simulateOnPlay) particleSystem->Simulate(0, true, true);
        particleSystem->Play(true);
    }
    void Stop() override {
        if (particleSystem) particleSystem->Stop(true, clearOnStop);
    }

protected:
    Ref<ParticleSystem> particleSystem;

private:
    bool simulateOnPlay = true;
    bool clearOnStop = true;
};

// Hooks of scene objects for the states of an animator graph that carry an `AnimatorStateProxy`.
class IStateEnterListener {
public:
    virtual ~IStateEnterListener() = default;
    virtual void StateEnter() = 0;
};
class IStateExitListener {
public:
    virtual ~IStateExitListener() = default;
    virtual void StateExit() = 0;
};

// Tells the first listener on the animator's object or its parents that its state began or ended.
// Each listener is looked up once and kept; once its component is gone it hears nothing more.
class AnimatorStateProxy : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

private:
    template <class T>
    struct Found {
        T* listener = nullptr;
        Ref<Component> component;  // the listener's, to know it is still there
        bool sought = false;
        T* Get(Animator& animator);
    };
    Found<IStateEnterListener> enter;
    Found<IStateExitListener> exit;
};

}  // namespace Zestory
