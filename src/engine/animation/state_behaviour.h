#pragma once
// A hook on states of an animator graph: the animator calls it when it enters such a state, on
// every update while it is in it, and when it leaves it. An animator graph names its hooks by
// class, with their fields:
//
//     behaviours: [CustomerMoveOutBehaviour, {CharacterDefaultBehaviour: {lerpTime: 0.3}}]
//
// Each animator has instances of its own, made when it binds its graph, so a hook may keep what
// it found on its animator's object. A class registers itself in its own source file:
//
//     ZESTORY_STATE_BEHAVIOUR(CustomerMoveOutBehaviour);

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "base/lifetime.h"

namespace Zestory {

class Animator;
class Fields;

// A state of an animator layer, as hooks and queries see it.
struct AnimatorStateInfo {
    int nameHash = 0;
    std::string_view name;
    // Whole loops played, plus the fraction of the current one.
    float normalizedTime = 0;
    // Seconds of one pass of the state's clip at the state's own speed (1 for a state without one).
    float length = 0;
    // The state's own speed, and the value of its speed parameter (1 without one).
    float speed = 1;
    float speedMultiplier = 1;
    bool loop = false;

    bool IsName(std::string_view other) const { return name == other; }
};

class StateBehaviour : public Trackable {
public:
    ~StateBehaviour() override = default;

    // The fields an animator graph may set, as for components.
    virtual void Describe(Fields& fields);

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer);

    std::string_view TypeName() const;
};

class StateBehaviourRegistry {
public:
    using Factory = std::unique_ptr<StateBehaviour> (*)();
    template <class T>
    static bool Register(std::string_view name) {
        return Add(std::string(name), typeid(T), [] { return std::unique_ptr<StateBehaviour>(std::make_unique<T>()); });
    }
    static Factory Find(std::string_view name);
    static Factory Find(std::type_index type);
    static std::string_view NameOf(std::type_index type);

private:
    static bool Add(std::string name, std::type_index type, Factory make);
};

#define ZESTORY_STATE_BEHAVIOUR(Type)                                      \
    [[maybe_unused]] static const bool zestoryRegisteredBehaviour_##Type = \
        ::Zestory::StateBehaviourRegistry::Register<Type>(#Type)

}  // namespace Zestory
