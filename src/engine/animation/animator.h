#pragma once
// Runs an animator graph (engine/animation/animator_controller.h) on its object: the state
// machine of each layer, the clips of its states blended into one pose, their events, and the
// hooks of its states.
//
//     Animator: {controller: Animations/Chef/Chef, keepStateOnDisable: true}
//
// Each frame (or each `Update`), per layer: a `Play` asked for since enters its state; the
// current state (and, in a cross-fade, the next) advances by the animator's speed times the
// state's speed times its speed parameter; a finished cross-fade leaves the old state; then the
// first transition whose conditions hold is taken, consuming its triggers (any-state ones
// first). Then every layer's states are blended: the first layer writes the whole pose, each
// later one only what its states animate, by its weight. A state that writes defaults puts the
// properties that its clip does not animate back to their values from before the animator
// began; one that does not leaves them as they are. A property is written only when its value
// changes. Last come the events the clips passed, and float parameters follow the parameter
// tracks of the clips that play.
//
// Hooks run when a state is entered (as a transition into it begins), on each update while it
// plays, and when it is left (as the transition out of it ends). A disabled animator does not
// advance; unless `keepStateOnDisable`, it starts over from its default states and parameters
// when enabled again.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_events.h"
#include "engine/animation/pose.h"
#include "engine/scene/component.h"

namespace Zestory {

class Animator : public Component, public Animated {
public:
    std::shared_ptr<AnimatorController> controller;
    bool keepStateOnDisable = false;
    float speed = 1;

    void Describe(Fields& fields) override;

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Parameters by name or hash. An unknown one warns; it reads as 0. Queries bind the graph
    // first when it was set since the last update.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(AnimatorHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(AnimatorHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(AnimatorHash(name), value); }
    bool GetBool(int hash);
    bool GetBool(std::string_view name) { return GetBool(AnimatorHash(name)); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(AnimatorHash(name), value); }
    int GetInteger(int hash);
    int GetInteger(std::string_view name) { return GetInteger(AnimatorHash(name)); }
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(AnimatorHash(name), value); }
    float GetFloat(int hash);
    float GetFloat(std::string_view name) { return GetFloat(AnimatorHash(name)); }

    int LayerCount();
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);

    // Enters the state at the next update, at `normalizedTime`, dropping a cross-fade. Layer -1
    // is the first layer that has the state. An unknown state warns and changes nothing.
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0) {
        Play(AnimatorHash(state), layer, normalizedTime);
    }

    // The state that plays (before the first update: the default one), and the one a
    // cross-fade leads to (empty when none).
    AnimatorStateInfo GetCurrentStateInfo(int layer);
    AnimatorStateInfo GetNextStateInfo(int layer);
    bool IsInTransition(int layer);

    // Advances by `deltaTime` seconds now, as a frame would; 0 applies a `Play` at once.
    void Update(float deltaTime);
    // Puts every animated property back to its value from before the animator began.
    void WriteDefaultValues();
    // Binds the graph to the object tree as it is now, and starts over from the default states.
    void Rebind();
    // Seconds; 0 when no state of the graph plays a clip of that name.
    float ClipLength(std::string_view clipName) const;

    // The first hook of that class on any state of this animator, or null.
    template <class T>
    T* GetBehaviour() const {
        for (const LayerRun& run : layers)
            for (const auto& list : run.behaviours)
                for (const auto& b : list)
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    void Advance(const FrameTime& time) override;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    struct StatePlay {
        int state = -1;
        float normalized = 0;
        bool fresh = false;  // events at its start time are still to come
    };
    struct LayerRun {
        float weight = 1;
        StatePlay current;
        StatePlay next;
        bool inTransition = false;
        float transitionTime = 0;
        float transitionDuration = 0;
        std::optional<StatePlay> pending;
        // By state.
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;
        std::vector<Pose::BoundClip*> clips;
        std::vector<std::vector<int>> parameterTracks;  // the parameter of each parameter track
    };
    struct Blend {
        const StatePlay* play;
        float weight;
    };

    bool EnsureBound();
    void Bind();
    void ResetStates();
    void StepLayer(int layer, float deltaTime);
    void Advance(int layer, StatePlay& play, float deltaTime);
    const AnimatorTransition* FindTransition(int layer, float from, float to) const;
    bool Holds(int layer, const AnimatorTransition& transition, const StatePlay& play, float from, float to) const;
    void Take(int layer, const AnimatorTransition& transition);
    void Enter(int layer, const StatePlay& play);
    void Exit(int layer, const StatePlay& play);
    void RunHooks(int layer, const StatePlay& play, int hook);
    void EvaluatePose();
    void BlendLayer(int layer, const Blend* blends, int count);
    int BlendsOf(int layer, Blend (&blends)[2]) const;

    const AnimatorState& StateOf(int layer, int state) const;
    float ClipSeconds(int layer, int state) const;
    float EffectiveSpeed(int layer, int state) const;
    AnimatorStateInfo Info(int layer, const StatePlay& play) const;
    int Parameter(int hash, const char* action);

    std::shared_ptr<AnimatorController> bound;  // the graph that `layers` was built for
    std::vector<LayerRun> layers;
    std::vector<float> values;  // of the parameters
    std::unique_ptr<Pose> pose;
    std::vector<Vec4> out;  // what was last written, by slot
    std::vector<Vec4> acc;
    std::vector<Vec4> scratch;
    std::vector<std::uint8_t> mask;
    std::vector<std::uint8_t> layerMask;
    PendingClipEvents events;
};

}  // namespace Zestory
