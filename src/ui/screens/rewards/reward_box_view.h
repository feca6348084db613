#pragma once
// The animated reward box in its four colours, and its holder on the rewards podium.
//
// A box plays one animator state per step of a reveal ("Lootbox_Appear", "Lootbox_Open",
// "Lootbox_Tap", ...) and, in the lobby, an idle or a "reward available" look. Its clips report
// their ends through the listener beside the animator. Every user creates its own box from the
// template of its colour (`GetRewardBoxViewTemplate`) and destroys it itself.
//
// The play operations do nothing while the box is not active in the scene.

#include <vector>

#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "meta/lobby/progress_road_data.h"

namespace Zestory {

extern const EnumName RewardBoxTypeNames[4];
// "Pink", "Blue", "Yellow", "Stars"; empty for a value off the list.
std::string_view RewardBoxTypeName(RewardBoxType type);
// The template of a box of that colour: "Meta/RewardBoxes/RewardBox" and the colour's name.
std::shared_ptr<Template> GetRewardBoxViewTemplate(Resources& resources, RewardBoxType type);

using Effects = std::vector<Ref<ParticleSystem>>;
void PlayEffects(const Effects& effects);
void StopEffects(const Effects& effects);

// Relays the box clips' events.
class RewardBoxAnimatorListener : public Component {
public:
    Event<> FinishDoneEvent;
    Event<> OnBoxJumpEvent;
    Event<> AppearingDoneEvent;

    void OnFinishDone() { FinishDoneEvent.Raise(); }
    void OnBoxJump() { OnBoxJumpEvent.Raise(); }
    void OnAppearingDone() { AppearingDoneEvent.Raise(); }

    void Describe(Fields& fields) override;
};

class RewardBoxView : public Component {
public:
    using BoxType = RewardBoxType;

    Event<> AppearingDoneEvent;
    Event<> DisappearingDoneEvent;

    BoxType Type() const { return type; }

    // Hears the listener (once however often called).
    void Init();
    void PlayAppear();
    void PlayIdle();
    void PlayOpen();
    void PlayTap();
    void PlayOpenIdle();
    void PlayDisappear();
    void PlayLobbyIdleAnimation(bool applyGrayscale);
    void PlayLobbyRewardAvailableAnimation();
    void DisableLobbyRewardAvailableEffects() { StopEffects(inLobbyAvailableEffects); }
    void ResetAnimations();
    // Drops every listener of both events and resets the animations.
    void Clear();
    void SetGrayscaleAmount(float amount);
    float GrayscaleAmount() const { return grayscale; }
    // The state last played, for tests and the driver.
    const std::string& PlayedState() const { return playedState; }

    void Describe(Fields& fields) override;

private:
    bool Play(std::string_view state);
    void OnListenerFinish() { DisappearingDoneEvent.Raise(); }
    void OnListenerAppear() { AppearingDoneEvent.Raise(); }
    void OnListenerJump() { PlayEffects(specialJumpEffects); }

    BoxType type = BoxType::Pink;
    Ref<Animator> rewardAnimator;
    Ref<RewardBoxAnimatorListener> rewardBoxAnimatorListener;
    Effects startEffects, openEffects, finishEffects, idleEffects, inLobbyAvailableEffects, specialJumpEffects;
    std::vector<Ref<Graphic>> renderers;
    std::shared_ptr<Material> grayscaleMaterial;
    float grayscale = 0;
    std::string playedState;
};

// The box on the rewards podium: one per reveal, opened by the first reward, made to jump by each
// further one, and blown up by a skin.
class LootboxView : public Component {
public:
    struct BoxScrapsParticles {
        RewardBoxType BoxType = RewardBoxType::Pink;
        Ref<SceneObject> Scraps;
        void Describe(Fields& fields);
    };

    Event<> FinishDoneEvent;
    Event<> AppearingDoneEvent;

    void Init(RewardBoxType boxType);
    // Destroys the box.
    void Clear();
    void ExplodeOnNextReward() { explodeOnNextReward = true; }
    void Appear();
    void Show();
    void Finish();
    void OpenWithExplosion();
    // A reward came out: the box opens, jumps, or explodes.
    void Next();

    RewardBoxView* CurrentBox() const { return currentBox.Get(); }
    bool IsOpened() const { return isOpened; }
    bool IsExploded() const { return isExploded; }

    void Describe(Fields& fields) override;

private:
    void OnBoxDisappeared() { FinishDoneEvent.Raise(); }
    void OnBoxAppeared() { AppearingDoneEvent.Raise(); }

    Ref<SceneObject> lootboxAnchor;
    Effects startEffects, openEffects, finishEffects, idleEffects, explosionEffects;
    std::vector<BoxScrapsParticles> boxScraps;
    bool isShowed = false;
    bool isOpened = false;
    bool isExploded = false;
    bool explodeOnNextReward = false;
    Ref<RewardBoxView> currentBox;
};

}  // namespace Zestory
