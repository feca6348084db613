#pragma once
// The shows staged around some kitchens: cameras on stands that turn to the nearest cook, a duel
// of chefs with a score bar per side, and a television studio with light rings, striped lights
// and decorated customer tables. The level view tells them four moments; they only animate.

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "view/animators/material_animators.h"
#include "view/level/level_view_animator.h"

namespace Zestory {

class ICookViews;
class KitchenViewPresenter;
class Material;
class MeshRenderer;
class Template;

namespace Core::Views {

// A camera or camera stand that turns about the world's up axis towards the nearest cook.
class FilmCameraAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Init(const std::vector<Transform*>& characterViews);
    void Clear() { characterViews.reset(); }

    float radius = 5;
    float angularSpeed = 1000;  // degrees a second

protected:
    void Update() override;

private:
    std::optional<std::vector<Ref<Transform>>> characterViews;
    Quat initialRotation = IdentityRotation;
};

class BaseLevelViewAnimator : public Component, public ILevelViewAnimator {
public:
    void Describe(Fields& fields) override;
    // The views the show reads: the cooks' and the devices'.
    void SetViews(ICookViews* cooks, KitchenViewPresenter* kitchen);

    void LevelStart() override {}
    void LevelFinish() override;
    void GiveRecipe() override {}
    void PostInitialize(IGameLevel& level) override;

    std::vector<Ref<FilmCameraAnimator>> cameraAnimators;

protected:
    ICookViews* cooks = nullptr;
    KitchenViewPresenter* kitchen = nullptr;
};

class ChefDuelLevelAnimator : public BaseLevelViewAnimator {
public:
    void Describe(Fields& fields) override;
    // The player's own side is red, the opponent's blue.
    void PostInitialize(IGameLevel& level) override;

    Ref<MeshRenderer> leftBarCounter;
    Ref<MeshRenderer> rightBarCounter;
    std::shared_ptr<const Material> redBarCounterMaterial;
    std::shared_ptr<const Material> blueBarCounterMaterial;
};

// Counts the loops of the ring animation; after `animationLoopCount` the studio settles.
class ShowRoomAnimationEventListener : public Component {
public:
    void Describe(Fields& fields) override;
    void RingFinish();

    int animationLoopCount = 3;
    Event<> LevelStartedEvent;

protected:
    void Enabled() override { loopCount = 0; }

private:
    int loopCount = 0;
};

class CookingShowLevelAnimator : public BaseLevelViewAnimator {
public:
    static constexpr const char* AnimStartLights = "Anim_Start_Lights";
    static constexpr const char* AnimStartLightsTable = "Anim_Start_Lights_Table";
    static constexpr const char* AnimStartScene = "Anim_Start_Scene";
    static constexpr const char* AnimIdleScene = "Anim_Idle_Scene";
    static constexpr const char* AnimIdleLights = "Anim_Idle_Lights";
    static constexpr const char* AnimFinishScene = "Anim_Finish_Scene";
    static constexpr const char* AnimFinishLights = "Anim_Finish_Lights";
    static constexpr const char* AnimGiveFoodScene = "Anim_GiveFood_Scene";
    static constexpr const char* AnimGiveFoodLights = "Anim_GiveFood_Lights";

    void Describe(Fields& fields) override;
    void LevelStart() override;
    void LevelFinish() override;
    void GiveRecipe() override;
    void PostInitialize(IGameLevel& level) override;

    std::vector<Ref<Animator>> ringColors, ringColorsTable, sceneElements, zebraColor;
    Ref<Helpers::Art::MaterialColorsAnimator> zebraColorsOdd, zebraColorsEven, ringColorsTableAnimator;
    Ref<ShowRoomAnimationEventListener> ringEventListener;
    std::shared_ptr<Template> customerSeatView;

protected:
    void Created() override;

private:
    void OnLevelStarted();
};

}  // namespace Core::Views

// The decorated table of the studio's customer seats, with its two sets of light strips.
class ShowStudioTableView : public Component {
public:
    void Describe(Fields& fields) override;
    const std::vector<Ref<Helpers::Art::MaterialColorBlender>>& MaterialColorsOdd() const { return materialColorsOdd; }
    const std::vector<Ref<Helpers::Art::MaterialColorBlender>>& MaterialColorsEven() const {
        return materialColorsEven;
    }

    std::vector<Ref<Helpers::Art::MaterialColorBlender>> materialColorsOdd;
    std::vector<Ref<Helpers::Art::MaterialColorBlender>> materialColorsEven;
};

}  // namespace Zestory
