#pragma once
// An animator graph: named parameters, and layers of states that play clips, joined by
// transitions that parameters and clip times decide. A data asset:
//
//     asset: AnimatorController
//     parameters:
//       Walk: Trigger
//       Win: Bool
//       IdleVariant: Int
//       Speed: {type: Float, default: 1}
//     layers:
//       - name: Base
//         default: Idle                        # else the first state
//         anyState:
//           - {to: Finish, when: [Finish]}
//         states:
//           Idle:
//             clip: Animations/Chef/Idle
//             speedParameter: Speed            # the state's speed times this parameter
//             behaviours: [CharacterIdleBehaviour]
//             transitions:
//               - {to: Walk, when: [Walk], duration: 0.1}
//               - {to: Idle, exitTime: 1}      # enters itself again at the end of each pass
//           Walk: {clip: Animations/Chef/Walk, speed: 1.2}
//           Finish: {clip: Animations/Chef/Win, writeDefaults: false}
//       - name: Reject
//         weight: 0
//         states:
//           Empty: {}
//           Reject: {clip: Animations/Chef/Reject, transitions: [{to: Empty, exitTime: 1}]}
//
// A condition is a trigger or bool by name ("Walk"), "!Win", or a comparison of a number
// ("Speed > 0.1", "Speed < 0.5", "IdleVariant == 2", "IdleVariant != 2"). A transition needs
// its conditions to hold and, with `exitTime`, the state to have played to that normalised
// time; for a looping state with an exit time below 1, at that point of each pass. `duration`
// is the seconds of the cross-fade; `offset` the normalised time at which the target starts.
// An any-state transition does not enter the state that is current unless `toSelf: true`.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/animation/state_behaviour.h"
#include "engine/assets/resources.h"

namespace Zestory {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // whole numbers and switches too
};

struct AnimatorCondition {
    enum class Test { True, False, Greater, Less, Equals, NotEqual };
    int parameter = 0;  // index into the parameters
    Test test = Test::True;
    float threshold = 0;
};

struct AnimatorTransition {
    int target = 0;  // index into the layer's states
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0;
    float offset = 0;
    bool toSelf = false;
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    std::shared_ptr<AnimationClip> clip;  // none: an empty state one second long
    float speed = 1;
    int speedParameter = -1;
    bool writeDefaults = true;
    std::vector<AnimatorTransition> transitions;
    // Read from the graph; each animator copies them.
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
};

class AnimatorController : public DataAsset {
public:
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return layers; }

    // -1 when there is none.
    int FindParameter(int hash) const;
    int FindState(int layer, int hash) const;
    // The first clip of that name (the last segment of its path) among the states' clips.
    const AnimationClip* FindClip(std::string_view name) const;

    void Load(const DataNode& document, FieldReader& reader) override;

private:
    void ReadParameters(const DataNode& node);
    AnimatorLayer ReadLayer(const DataNode& node, FieldReader& reader);
    AnimatorState ReadState(const std::string& name, const DataNode& node, FieldReader& reader);
    AnimatorTransition ReadTransition(const DataNode& node, const std::vector<std::string>& stateNames);
    AnimatorCondition ReadCondition(const DataNode& node) const;
    static std::vector<std::shared_ptr<StateBehaviour>> ReadBehaviours(const DataNode& node, FieldReader& reader);

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

// The 32-bit hash by which animators address states and parameters.
int AnimatorHash(std::string_view name);

}  // namespace Zestory
