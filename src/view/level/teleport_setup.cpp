/*
 * Moves two arms that swap two cooks' views, driven by animation values instead of a timer of its
 * own. TeleportSetup stores the two records and triggers both arms; on the switch state,
 * TeleportAnimBehaviour reads the clip's floats each update and passes them to ArmHandler's
 * phases. The arms read the records back from the setup, so Setup must run before the triggers.
 * Leaving the state calls FinishAnimation, which returns the arm to rest and sets the cook down.
 */
#include "view/level/teleport_setup.h"

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "view/characters/character_fsm.h"
#include "view/characters/character_view.h"

namespace Zestory::Core::Views {

namespace {
// A cook set down faces the players.
const Vec3 DropFacing{0, 0, -1};
constexpr float HalfTurn = 180;

// Approximate, because an animated float may end a rounding error away from 1, and the phases do
// their closing work only at 1.
bool IsOne(float value) { return Approximately(value, 1); }
}  // namespace

void TeleportSetup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("arm1", arm1);
    fields.Required("arm2", arm2);
    fields.Value("altitude", altitude);
    fields.Value("characterCatchAltitude", characterCatchAltitude);
}

// The given height is ignored: with the default altitude, (3, 0, 5) places the rig at (3, 8, 5).
void TeleportSetup::SetPosition(const Vec3& position) {
    GetTransform().SetPosition({position.x, altitude, position.z});
}

void TeleportSetup::ShowArms(float duration) {
    arm1->ShowArm(duration);
    arm2->ShowArm(duration);
}

void TeleportSetup::RunSwitch(std::span<const CharacterData> characters, float duration) {
    if (characters.size() < 2) return;
    Setup(characters[0], characters[1]);
    arm1->RunSwitch(duration);
    arm2->RunSwitch(duration);
}

// Only arm1's distances are compared, and arm2 gets the other cook. If arm1 is 5 from the first
// cook and 3 from the second, the records are swapped. The view's present position is used, or the
// recorded start when there is no view.
void TeleportSetup::Setup(const CharacterData& first, const CharacterData& second) {
    characterData1 = first;
    characterData2 = second;
    rootAltitude = (arm1->Altitude() + arm2->Altitude()) * 0.5f;
    const Vec3 arm = arm1->GetTransform().Position();
    const auto at = [](const CharacterData& data) {
        return data.character ? data.character->GetTransform().Position() : data.startPosition;
    };
    if (glm::length(arm - at(first)) > glm::length(arm - at(second))) std::swap(characterData1, characterData2);
}

Vec3 TeleportSetup::GetCenterPoint() const {
    Vec3 a = GetTransform().InverseTransformPoint(characterData1.startPosition);
    Vec3 b = GetTransform().InverseTransformPoint(characterData2.startPosition);
    // The cooks' own heights are replaced by the arms' mean height, so the turn stays level. Local
    // starts at x -1 and 3 give a centre at x 1.
    a.y = b.y = rootAltitude;
    return (a + b) * 0.5f;
}

void ArmHandler::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("teleportSetup", teleportSetup);
    fields.Required("aimTransform", aimTransform);
    fields.Required("armStartPoint", armStartPoint);
    fields.Required("armEndPoint", armEndPoint);
    fields.Required("arm", arm);
    fields.Value("axis", axis);
    fields.Value("number", number);
    fields.Required("holder", holder);
    fields.Value("animationShowTime", animationShowTime);
    fields.Value("animationSwitchTime", animationSwitchTime);
}

void ArmHandler::Created() {
    // The rest facing is applied first, because the start point then copies it, and Catch and
    // FinishAnimation use the start point's rotation as the arm's rest pose.
    SetRotation(0);
    armStartPoint->SetRotation(GetTransform().Rotation());
    armAnimator = Ref<Animator>(GetComponentInChildren<Animator>(true));
}

float ArmHandler::Altitude() const { return armStartPoint->LocalPosition().y; }

void ArmHandler::ShowArm(float duration) {
    if (!armAnimator) return;
    // With the default show time of 1, a duration of 0.5 plays at speed 2, a duration of 3 still
    // plays at 1, and 0 uses InstantSpeed.
    if (duration > animationShowTime)
        armAnimator->speed = 1;
    else
        armAnimator->speed = duration > 0 ? animationShowTime / duration : InstantSpeed;
    armAnimator->SetTrigger("Start");
}

void ArmHandler::RunSwitch(float duration) {
    if (!armAnimator) return;
    // Unlike the show, this may also slow down: with the default of 4, a duration of 2 gives speed
    // 2 and a duration of 8 gives 0.5.
    armAnimator->speed = duration > 0 ? animationSwitchTime / duration : InstantSpeed;
    armAnimator->SetTrigger("Catch");
}

// Sets an absolute facing from t, so calls do not add up: 0 faces along axis, 0.5 is a quarter
// turn and 1 is the opposite direction.
void ArmHandler::SetRotation(float t) {
    const Vec3 facing = AngleAxis(t * HalfTurn, Axis::Up) * axis;
    GetTransform().SetRotation(LookRotation(facing, Axis::Up));
}

TeleportSetup::CharacterNumber ArmHandler::GetOtherNumber(TeleportSetup::CharacterNumber n) {
    return n == TeleportSetup::CharacterNumber::One ? TeleportSetup::CharacterNumber::Two
                                                    : TeleportSetup::CharacterNumber::One;
}

void ArmHandler::Catch(float t) {
    TeleportSetup::CharacterData& own = teleportSetup->GetCharacter(Number());
    const Vec3 s = armStartPoint->Position();
    const Quat q = armStartPoint->Rotation();
    const Vec3 g = teleportSetup->GetCatchPosition(own.startPosition);
    const Vec3 toward = g - s;
    // If the arm already starts at the catch point there is no direction to normalise, so it keeps
    // its rest rotation.
    const Quat r = glm::length(toward) > 0 ? LookRotation(glm::normalize(toward), Axis::Up) : q;
    arm->SetRotation(Slerp(q, r, t));
    // The target is pulled back by the aim point's rotated offset, so that at t = 1 the aim point,
    // not the arm's origin, meets the catch point.
    arm->SetPosition(Lerp(s, g - r * aimTransform->LocalPosition(), t));
    if (IsOne(t) && own.character) {
        // From here the cook's view hangs on the holder and is carried along by the later phases,
        // until DropCharacter frees it and ends the teleport state.
        own.character->SetCustomParent(*holder, true);
        if (CharacterFSM* fsm = own.character->Fsm()) fsm->SetTeleport(true);
    }
}

void ArmHandler::Switch(float t) {
    const Vec3 m = teleportSetup->GetCenterPoint();
    // The offset is taken from the fixed start point, not from where the arm is now, so frames do
    // not accumulate. An offset of (2, 0, 0) from the centre becomes (-2, 0, 0) at t = 1.
    const Vec3 o = armStartPoint->LocalPosition() - m;
    GetTransform().SetLocalPosition(m + AngleAxis(t * HalfTurn, Axis::Up) * o);
    SetRotation(t);
    // Read after the move and turn above; Drop and Hide both start from this position.
    if (IsOne(t)) armDropPosition = arm->Position();
}

// After the half turn the arm is over the other cook's start, so only the difference to its own
// cook's end is left to travel. If the cooks trade places exactly that is zero; if the other
// started at x 4 and this one ends at x 5, the arm moves by 1. The catch height cancels out.
void ArmHandler::Drop(float t) {
    const Vec3 a = teleportSetup->GetCatchPosition(teleportSetup->GetCharacterStartPosition(GetOtherNumber(Number())));
    const Vec3 b = teleportSetup->GetCatchPosition(teleportSetup->GetCharacterEndPosition(Number()));
    const Vec3 position = Lerp(armDropPosition, armDropPosition + (b - a), t);
    arm->SetPosition(position);
    if (IsOne(t)) {
        // Moves the base on, so Hide leaves from the drop point. A further call at 1 would add the
        // offset again, which the behaviour's done flag prevents.
        armDropPosition = position;
        DropCharacter(teleportSetup->GetCharacter(Number()));
    }
}

void ArmHandler::Hide(float t) { arm->SetPosition(Lerp(armDropPosition, armEndPoint->Position(), t)); }

// Runs at the end of Drop and again from FinishAnimation. Repeating it is harmless: the parent is
// reset only while the view still hangs on this holder, and the rest are absolute values.
void ArmHandler::DropCharacter(TeleportSetup::CharacterData& character) {
    if (!character.character) return;
    CharacterView& view = *character.character;
    if (view.Object().Parent() == &holder->Object()) view.ResetParent();
    view.GetTransform().SetPosition(character.endPosition);
    view.GetTransform().SetRotation(LookRotation(DropFacing, Axis::Up));
    if (CharacterFSM* fsm = view.Fsm()) fsm->SetTeleport(false);
}

void ArmHandler::FinishAnimation() {
    SetRotation(0);
    GetTransform().SetPosition(armStartPoint->Position());
    arm->SetPosition(armStartPoint->Position());
    arm->SetRotation(armStartPoint->Rotation());
    // Covers a switch state left before DropValue was seen at 1: the cook still ends on its new
    // cell, off the arm.
    DropCharacter(teleportSetup->GetCharacter(Number()));
}

void TeleportAnimBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // The flags belong to one pass through the state; left set, they would block the phases of the
    // next switch.
    catched = switched = hided = dropped = false;
    // The animator keeps the values that the last switch's clip left, all 1, until it first samples
    // this one, after this frame's update: a second switch would run every phase to its end at once.
    for (const char* phase : {"CatchValue", "SwitchValue", "HideValue", "DropValue"}) animator.SetFloat(phase, 0);
    if (!armHandler) armHandler = Ref<ArmHandler>(animator.GetComponentInParent<ArmHandler>(true));
}

void TeleportAnimBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) {
    if (!armHandler) return;
    ArmHandler& handler = *armHandler;
    const auto run = [&](const char* parameter, bool& done, void (ArmHandler::*phase)(float)) {
        const float value = animator.GetFloat(parameter);
        // Zero means the phase has not begun. Samples of 0, 0.4, 1, 1 call the phase twice, at 0.4
        // and at 1, so its closing work happens once even though the value then stays at 1.
        if (value > 0 && !done) {
            if (IsOne(value)) done = true;
            (handler.*phase)(value);
        }
    };
    // Several phases can advance in one update when the clip runs fast. Catch has to come before
    // Switch, which records the arm's position that the later phases start from.
    run("CatchValue", catched, &ArmHandler::Catch);
    run("SwitchValue", switched, &ArmHandler::Switch);
    run("HideValue", hided, &ArmHandler::Hide);
    run("DropValue", dropped, &ArmHandler::Drop);
}

void TeleportAnimBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
    if (armHandler) armHandler->FinishAnimation();
}

ZESTORY_COMPONENT(TeleportSetup);
ZESTORY_COMPONENT(ArmHandler);
ZESTORY_STATE_BEHAVIOUR(TeleportAnimBehaviour);

}  // namespace Zestory::Core::Views
