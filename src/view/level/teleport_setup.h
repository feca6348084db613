#pragma once
// The teleport rig of co-operative levels: two arms come down over the kitchen, each grabs one
// cook, they turn half a circle about the midpoint between the cooks, set them down on their new
// cells and withdraw. It only moves the cooks' views; the teleport has already moved the cooks.
//
// The arms' animator plays "Start" (show) and "Catch" (the switch state, whose clip raises the
// floats "CatchValue", "SwitchValue", "DropValue" and "HideValue" from 0 to 1 in turn). Each
// call is given the time left for it: the show is sped up to fit but never slowed below its own
// pace; the switch always lasts exactly that time, and with no time left it is over at once.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "view/pools/pooled_component.h"

namespace Zestory {

class CharacterView;

namespace Core::Views {

class ArmHandler;

class TeleportSetup : public PooledComponent {
public:
    enum class CharacterNumber { One = 1, Two = 2 };

    struct CharacterData {
        std::uint32_t characterId = 0;
        Ref<CharacterView> character;  // the cook's view: it goes back to its own parent when set down
        Vec3 startPosition{0};
        Vec3 endPosition{0};
    };

    void Describe(Fields& fields) override;

    // Over the kitchen's centre, at the rig's altitude.
    void SetPosition(const Vec3& position);
    void ShowArms(float duration);
    // Uses the first two records; fewer than two do nothing.
    void RunSwitch(std::span<const CharacterData> characters, float duration);
    // Stores both records, each arm taking the cook nearer to it.
    void Setup(const CharacterData& first, const CharacterData& second);

    Vec3 GetCatchPosition(const Vec3& position) const { return position + Axis::Up * characterCatchAltitude; }
    CharacterData& GetCharacter(CharacterNumber number) {
        return number == CharacterNumber::One ? characterData1 : characterData2;
    }
    Vec3 GetCharacterStartPosition(CharacterNumber number) { return GetCharacter(number).startPosition; }
    Vec3 GetCharacterEndPosition(CharacterNumber number) { return GetCharacter(number).endPosition; }
    // In the rig's space: the midpoint of the cooks' start positions, at the arms' height.
    Vec3 GetCenterPoint() const;

    Ref<ArmHandler> arm1;
    Ref<ArmHandler> arm2;
    float altitude = 8;
    float characterCatchAltitude = 1.8f;

private:
    float rootAltitude = 0;
    CharacterData characterData1;
    CharacterData characterData2;
};

class ArmHandler : public Component {
public:
    // A speed that ends any clip within a frame: the phase's time is already over.
    static constexpr float InstantSpeed = 1000;

    void Describe(Fields& fields) override;

    float Altitude() const;
    void ShowArm(float duration);
    void RunSwitch(float duration);
    void SetRotation(float t);
    static TeleportSetup::CharacterNumber GetOtherNumber(TeleportSetup::CharacterNumber number);

    // The four phases of the switch, t from 0 to 1.
    void Catch(float t);
    void Switch(float t);
    void Drop(float t);
    void Hide(float t);
    void DropCharacter(TeleportSetup::CharacterData& character);
    void FinishAnimation();

    Animator* ArmAnimator() const { return armAnimator.Get(); }

    Ref<TeleportSetup> teleportSetup;
    Ref<Transform> aimTransform;
    Ref<Transform> armStartPoint;
    Ref<Transform> armEndPoint;
    Ref<Transform> arm;
    Vec3 axis{1, 0, 0};
    int number = 1;  // CharacterNumber
    Ref<Transform> holder;
    float animationShowTime = 1;
    float animationSwitchTime = 4;

protected:
    void Created() override;

private:
    TeleportSetup::CharacterNumber Number() const { return TeleportSetup::CharacterNumber(number); }

    Vec3 armDropPosition{0};
    Ref<Animator> armAnimator;
};

// On the arms' switch state: runs each phase until its value reaches 1, and finishes the switch
// when the state is left.
class TeleportAnimBehaviour : public StateBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

private:
    bool catched = false, switched = false, hided = false, dropped = false;
    Ref<ArmHandler> armHandler;
};

}  // namespace Core::Views
}  // namespace Zestory
