#pragma once
// A booster button of the HUD: how many uses are left, a cover that shrinks while the booster's
// power refills, the running effect, and the pressed look. It only reports a valid tap; whoever
// listens decides whether the booster fires.
//
// The booster's own picture and effects (`BoosterButtonData`) come from the interface pool per
// booster and go back at `Reset`.

#include <cstdint>
#include <memory>

#include "arena/hud/progress_animators.h"
#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/input/pointer.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "level/boosters/active_boosters.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class PingPongScalerAnimator;

class ActiveBoostersController;
class Scene;
namespace Configs {
class BoostersConfig;
}

// The boosters' pictures and button templates, from the content folder; null without them.
const Configs::BoostersConfig* BoosterVisuals(Scene& scene);

class BoosterButtonData : public Component, public IPoolableUIElement {
public:
    // The pool template of a booster's visual: its visual's, else "BoosterButtonData<id>".
    static std::string TemplateName(const Configs::BoostersConfig* visuals, std::uint32_t boosterId);

    void Init();
    void InitCooldownProgress(float value);
    void SetCooldownProgress(float value);
    float CooldownTarget() const { return cooldownTarget; }
    void PlayClickAnimation();
    void PlayReleasingAnimation();
    void StopReleasingAnimation();
    void ResetAnimation();
    bool IsReleasing() const { return releasing; }

    int PreLoadSize() const override { return preLoadSize; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    Ref<ClipPlayer> clickEffects;
    Ref<ClipPlayer> releasingEffects;
    Ref<ProgressFollower> progressCooldown;
    int preLoadSize = 1;
    float cooldownTarget = 0;
    bool releasing = false;
};

class BoosterButton : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerExitHandler,
                      public IPointerEnterHandler {
public:
    static constexpr const char* ButtonDownAnimatorParam = "ButtonDown";

    Event<std::uint32_t> ClickedEvent;

    void Init(const Boosters::ActiveBooster& booster, const ActiveBoostersController* controller,
              bool isBoosterInfinite);
    void Reset();
    void UpdateState(std::int64_t time);
    void UpdateTimer(std::int64_t time);
    void UpdateCount();
    void Activate();
    void ActivateButton(bool active);
    void SetBoosterInfinite(bool infinite);
    void SetActive(bool active) { Object().SetActive(active); }
    // Bound to the button.
    void Click();

    std::uint32_t BoosterId() const { return boosterId; }
    bool Interactable() const { return button->Interactable(); }
    bool ActiveSelf() const { return Object().ActiveSelf(); }
    bool HasBooster() const { return hasBooster; }
    bool IsButtonDown() const { return isButtonDown; }
    BoosterButtonData* Visual() const { return boosterButtonData.Get(); }
    std::string CountText() const { return countText->GetText(); }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;

    void Describe(Fields& fields) override;

private:
    const Boosters::ActiveBooster* Booster() const;
    void SetButtonDownLook(bool down);

    Ref<Button> button;
    Ref<SceneObject> boosterDataParent;
    Ref<Animator> animator;
    Ref<Text> countText;
    Ref<UI::Image> countBackgroundImage;
    std::shared_ptr<const Sprite> countBackgroundAvailableSprite;
    std::shared_ptr<const Sprite> countBackgroundNotAvailableSprite;
    Ref<SceneObject> infinityIcon;
    // Played when the power is full again.
    Ref<PingPongScalerAnimator> pingPongScalerAnimator;

    // The booster lives in the level, which outlives the button's use of it until `Reset`.
    const Boosters::ActiveBooster* activeBooster = nullptr;
    const ActiveBoostersController* controller = nullptr;
    bool hasBooster = false;
    std::uint32_t boosterId = 0;
    Ref<BoosterButtonData> boosterButtonData;
    bool isButtonDown = false;
    bool isSkillReady = false;
    bool isAvailable = false;
    float prevProgressValue = 1;
    bool wasRefilling = false;  // the last timer step read the power refilling
    Boosters::ActiveBooster::VisualState prevVisualState = Boosters::ActiveBooster::VisualState::Ready;
    bool isBoosterActiveBefore = false;
};

}  // namespace Zestory
