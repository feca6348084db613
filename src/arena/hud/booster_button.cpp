/*
 * Keeps a button in step with a level's booster by polling it. `Init` borrows the booster's visual
 * from the pool and reads its availability. `UpdateState` then compares the booster with what the
 * last step saw, and drives the cover, the count, the pulse and the running effect from that. It
 * also sets `isSkillReady`, so `Click` lets nothing through until a step has seen the booster
 * ready. `Reset` returns the visual and drops the pointers into the level, so it must run before
 * the level's booster goes away.
 */
#include "arena/hud/booster_button.h"

#include "base/small_utils.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "level/timers/timer.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/small_animators.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory {

ZESTORY_COMPONENT(BoosterButtonData);
ZESTORY_COMPONENT(BoosterButton);

using VisualState = Boosters::ActiveBooster::VisualState;

// ---- BoosterButtonData

const Configs::BoostersConfig* BoosterVisuals(Scene& scene) {
    static constexpr const char* Path = "Restaurant/Configs/BoostersConfig";
    return scene.GetResources().Load<Configs::BoostersConfig>(Path).get();
}

std::string BoosterButtonData::TemplateName(const Configs::BoostersConfig* visuals, std::uint32_t boosterId) {
    // Three misses end in the name built from the id: no catalogue, no active visual for the id,
    // or a visual with an empty pool name. Id 7 then gives "BoosterButtonData7".
    if (visuals)
        if (const auto* visual = visuals->GetVisual(boosterId, Configs::BoostersConfig::BoosterType::Active);
            visual && !visual->BoosterButtonTemplatePoolName.empty())
            return visual->BoosterButtonTemplatePoolName;
    return "BoosterButtonData" + std::to_string(boosterId);
}

void BoosterButtonData::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("clickEffects", clickEffects);
    fields.Optional("releasingEffects", releasingEffects);
    fields.Required("progressCooldown", progressCooldown);
    fields.Value("preLoadSize", preLoadSize);
}

void BoosterButtonData::Init() {
    ResetAnimation();
    InitCooldownProgress(0);
}

void BoosterButtonData::InitCooldownProgress(float value) {
    cooldownTarget = value;
    progressCooldown->Init(value);
}

void BoosterButtonData::SetCooldownProgress(float value) {
    // A refill timer read past its end puts the share done above 1 and the rest below 0: 1.05 done
    // leaves -0.05, held at 0 here.
    cooldownTarget = std::clamp(value, 0.0f, 1.0f);
    progressCooldown->Set(cooldownTarget);
}

void BoosterButtonData::PlayClickAnimation() {
    if (ClipPlayer* clip = clickEffects.Get()) clip->Play();
}

void BoosterButtonData::PlayReleasingAnimation() {
    releasing = true;
    if (ClipPlayer* clip = releasingEffects.Get()) clip->Play();
}

void BoosterButtonData::StopReleasingAnimation() {
    releasing = false;
    if (ClipPlayer* clip = releasingEffects.Get()) clip->Stop();
}

void BoosterButtonData::ResetAnimation() {
    if (ClipPlayer* clip = clickEffects.Get()) clip->Stop();
    StopReleasingAnimation();
}

// ---- BoosterButton

void BoosterButton::Describe(Fields& fields) {
    // The parts marked Required are used below without a check. The Optional ones are tested
    // before use, so a layout may leave them out.
    Component::Describe(fields);
    fields.Required("button", button);
    fields.Required("boosterDataParent", boosterDataParent);
    fields.Optional("animator", animator);
    fields.Required("countText", countText);
    fields.Required("countBackgroundImage", countBackgroundImage);
    fields.Optional("countBackgroundAvailableSprite", countBackgroundAvailableSprite);
    fields.Optional("countBackgroundNotAvailableSprite", countBackgroundNotAvailableSprite);
    fields.Required("infinityIcon", infinityIcon);
    fields.Optional("pingPongScalerAnimator", pingPongScalerAnimator);
    fields.Operation("Click", &BoosterButton::Click);
}

const Boosters::ActiveBooster* BoosterButton::Booster() const { return hasBooster ? activeBooster : nullptr; }

// Does not give back a visual it already holds, so `Reset` has to come before a second `Init`.
// Without an interface pool or a matching template `boosterButtonData` stays unset, and the other
// methods skip the visual.
void BoosterButton::Init(const Boosters::ActiveBooster& booster, const ActiveBoostersController* boosters,
                         bool isBoosterInfinite) {
    activeBooster = &booster;
    controller = boosters;
    hasBooster = true;
    boosterId = booster.BoosterId;
    if (UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr) {
        if (auto* visual = pool->GetElement<BoosterButtonData>(
                BoosterButtonData::TemplateName(BoosterVisuals(GetScene()), boosterId), boosterDataParent.Get())) {
            boosterButtonData = Ref<BoosterButtonData>(visual);
            visual->Init();
        }
    }
    // Read once: the update steps go on using this value until `Reset`, so a booster that becomes
    // available later needs a new `Init`.
    isAvailable = booster.IsAvailable();
    button->SetInteractable(isAvailable);
    // The last progress starts at 1 so that the first step cannot look like the end of a refill.
    // The last state starts at Ready so that a booster already cooling down is still seen entering
    // its cooldown.
    prevProgressValue = 1;
    wasRefilling = false;
    prevVisualState = VisualState::Ready;
    isBoosterActiveBefore = false;
    SetBoosterInfinite(isBoosterInfinite);
    UpdateCount();
}

void BoosterButton::SetBoosterInfinite(bool infinite) {
    infinityIcon->SetActive(infinite);
    countText->Object().SetActive(!infinite);
}

void BoosterButton::UpdateCount() {
    const Boosters::ActiveBooster* booster = Booster();
    if (!booster) return;
    countText->SetText(std::to_string(booster->RemainingUsageCount));
    const auto& sprite =
        booster->RemainingUsageCount > 0 ? countBackgroundAvailableSprite : countBackgroundNotAvailableSprite;
    if (sprite) countBackgroundImage->SetSprite(sprite);
}

void BoosterButton::UpdateState(std::int64_t time) {
    const Boosters::ActiveBooster* booster = Booster();
    if (!booster) return;
    BoosterButtonData* visual = boosterButtonData.Get();
    // The full cover is set only on the step that enters the cooldown; `UpdateTimer` moves it from
    // there. The ready branch has no such test, because after `Init` the last state is already
    // Ready and `isSkillReady` must still be set.
    if (booster->State == VisualState::Cooldown && prevVisualState != VisualState::Cooldown) {
        isSkillReady = false;
        if (visual) visual->InitCooldownProgress(1);
        prevVisualState = VisualState::Cooldown;
    } else if (booster->State == VisualState::Ready && isAvailable) {
        isSkillReady = true;
        if (visual) visual->InitCooldownProgress(0);
        prevVisualState = VisualState::Ready;
    }
    UpdateTimer(time);
    UpdateCount();
}

void BoosterButton::UpdateTimer(std::int64_t time) {
    const Boosters::ActiveBooster* booster = Booster();
    if (!booster || !isAvailable) return;
    const bool cooldown = booster->State == VisualState::Cooldown;
    std::int64_t duration = 0;
    Timers::Timer timer;
    // With no controller or a zero timer the share done stays at 0, so the cover stays whole for
    // as long as the cooldown lasts.
    if (cooldown && controller) {
        timer = controller->GetIncreaseTimer(booster->CharacterId);
        duration = controller->IncreaseDuration();
    }
    float p = cooldown ? 0.0f : 1.0f;
    if (duration > 0 && !timer.IsZero()) {
        // A paused timer is read at the moment it was paused, so the cover stands still meanwhile.
        // With a duration of 10000, an end at 50000 and a time of 42500, the share done is (10000
        // + 42500 - 50000) / 10000 = 0.25, and the cover goes to 0.75.
        const std::int64_t now = timer.IsRunning() ? time : timer.pauseTime;
        p = float(double(duration + now - timer.endTime) / double(duration));
    }
    // For a ready booster p is 1 and v becomes 0, below 1 on each ready step. The pulse then hangs
    // on `wasRefilling`, which is true only for the first ready step after a refill.
    const float v = cooldown ? p : 1 - p;
    if (cooldown)
        if (BoosterButtonData* visual = boosterButtonData.Get()) visual->SetCooldownProgress(1 - v);
    // In a level the refill timer's end turns the booster ready before any step can read a full
    // refill, so the first ready step after a refill counts as the end too; a step that already read
    // it full leaves nothing for that one to pulse.
    const bool refilled = cooldown ? Approximately(v, 1) : wasRefilling;
    if (prevProgressValue < 1 && refilled)
        if (PingPongScalerAnimator* pulse = pingPongScalerAnimator.Get()) pulse->Run();
    prevProgressValue = v;
    wasRefilling = cooldown;
    // Acts on the change alone, so the releasing effect starts once per activation instead of
    // restarting at each step.
    if (booster->IsActive != isBoosterActiveBefore) {
        if (BoosterButtonData* visual = boosterButtonData.Get()) {
            if (booster->IsActive)
                visual->PlayReleasingAnimation();
            else
                visual->StopReleasingAnimation();
        }
        isBoosterActiveBefore = booster->IsActive;
    }
}

void BoosterButton::Click() {
    const Boosters::ActiveBooster* booster = Booster();
    // `isSkillReady` becomes true only in `UpdateState`, and only for a booster that was available
    // at `Init`, so making the button interactable is not enough to let a tap through.
    if (!booster || !isSkillReady || !button->Interactable() || booster->RemainingUsageCount == 0) return;
    ClickedEvent.Raise(boosterId);
}

void BoosterButton::Activate() {
    UpdateCount();
    if (BoosterButtonData* visual = boosterButtonData.Get()) visual->PlayClickAnimation();
}

void BoosterButton::ActivateButton(bool active) {
    button->SetInteractable(active);
    if (BoosterButtonData* visual = boosterButtonData.Get())
        visual->InitCooldownProgress(active ? prevProgressValue : 1);
}

void BoosterButton::Reset() {
    // The effects stop before the visual goes back, so the next button to take it from the pool
    // does not get one still playing.
    if (BoosterButtonData* visual = boosterButtonData.Get()) {
        visual->ResetAnimation();
        if (Game::uiManager && Game::uiManager->UIPool()) Game::uiManager->UIPool()->ReleaseElement(*visual);
    }
    boosterButtonData = {};
    activeBooster = nullptr;
    controller = nullptr;
    hasBooster = false;
    boosterId = 0;
    isSkillReady = isAvailable = false;
    button->SetInteractable(true);
    prevProgressValue = 1;
    wasRefilling = false;
    prevVisualState = VisualState::Ready;
    isBoosterActiveBefore = false;
    countText->SetText("");
    if (countBackgroundNotAvailableSprite) countBackgroundImage->SetSprite(countBackgroundNotAvailableSprite);
    SetButtonDownLook(false);
}

void BoosterButton::SetButtonDownLook(bool down) {
    if (Animator* a = animator.Get()) a->SetBool(ButtonDownAnimatorParam, down);
}

void BoosterButton::OnPointerDown(PointerEventData&) {
    if (isButtonDown) return;
    isButtonDown = true;
    SetButtonDownLook(true);
}

void BoosterButton::OnPointerUp(PointerEventData&) {
    if (!isButtonDown) return;
    isButtonDown = false;
    SetButtonDownLook(false);
}

void BoosterButton::OnPointerExit(PointerEventData&) {
    // `isButtonDown` is kept when the pointer slides off, so sliding back on brings the pressed
    // look again. Only the release ends the press.
    if (isButtonDown) SetButtonDownLook(false);
}

void BoosterButton::OnPointerEnter(PointerEventData&) {
    if (isButtonDown) SetButtonDownLook(true);
}

}  // namespace Zestory
