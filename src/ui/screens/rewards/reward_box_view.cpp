/*
 * Plays a reward box's animator states together with matching particle groups, and keeps one such
 * box under the podium's anchor. A play operation first starts the state, then stops the groups of
 * other steps and starts its own. Clip ends travel the other way: the animator listener raises an
 * event, the box raises its own, and the podium passes that on. LootboxView::Init has to run
 * before a reveal, because it creates and subscribes to the box and resets the flags by which Next
 * chooses between opening, tapping and exploding.
 */
#include "ui/screens/rewards/reward_box_view.h"

#include "engine/render/shader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(RewardBoxAnimatorListener);
ZESTORY_COMPONENT(RewardBoxView);
ZESTORY_COMPONENT(LootboxView);

namespace {

constexpr std::string_view AppearState = "Lootbox_Appear";
constexpr std::string_view OpenState = "Lootbox_Open";
constexpr std::string_view TapState = "Lootbox_Tap";
constexpr std::string_view IdleState = "Lootbox_Idle";
constexpr std::string_view OpenIdleState = "Lootbox_Open_Idle";
constexpr std::string_view FinishState = "Lootbox_Finish";
constexpr std::string_view LobbyIdleState = "Lootbox_Idle_UI";
constexpr std::string_view LobbyAvailableState = "Lootbox_Idle_Click_UI";
constexpr std::string_view GrayscaleProperty = "_GrayscaleAmount";
constexpr float LobbyGrayscale = 0.5f;

}  // namespace

// These names are also the tail of the template path: Pink loads Meta/RewardBoxes/RewardBoxPink.
// Renaming an entry therefore changes which template is asked for, besides the name used for the
// type field.
const EnumName RewardBoxTypeNames[4] = {
    {"Pink", int(RewardBoxType::Pink)},
    {"Blue", int(RewardBoxType::Blue)},
    {"Yellow", int(RewardBoxType::Yellow)},
    {"Stars", int(RewardBoxType::Stars)},
};

std::string_view RewardBoxTypeName(RewardBoxType type) {
    for (const EnumName& name : RewardBoxTypeNames)
        if (name.value == int(type)) return name.name;
    return {};
}

std::shared_ptr<Template> GetRewardBoxViewTemplate(Resources& resources, RewardBoxType type) {
    const std::string_view name = RewardBoxTypeName(type);
    // An empty name means a value off the list; returning here keeps the bare path without a
    // colour from being loaded. LootboxView::Init then goes on without a box.
    if (name.empty()) return nullptr;
    return resources.LoadTemplate("Meta/RewardBoxes/RewardBox" + std::string(name));
}

void PlayEffects(const Effects& effects) {
    for (const auto& e : effects)
        if (e) e->Play();
}

void StopEffects(const Effects& effects) {
    for (const auto& e : effects)
        if (e) e->Stop();
}

void RewardBoxAnimatorListener::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Operation("OnFinishDone", &RewardBoxAnimatorListener::OnFinishDone);
    fields.Operation("OnBoxJump", &RewardBoxAnimatorListener::OnBoxJump);
    fields.Operation("OnAppearingDone", &RewardBoxAnimatorListener::OnAppearingDone);
}

void RewardBoxView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("type", type, RewardBoxTypeNames);
    fields.Required("rewardAnimator", rewardAnimator);
    fields.Required("rewardBoxAnimatorListener", rewardBoxAnimatorListener);
    fields.Value("startEffects", startEffects);
    fields.Value("openEffects", openEffects);
    fields.Value("finishEffects", finishEffects);
    fields.Value("idleEffects", idleEffects);
    fields.Value("inLobbyAvailableEffects", inLobbyAvailableEffects);
    fields.Value("specialJumpEffects", specialJumpEffects);
    fields.Value("renderers", renderers);
}

void RewardBoxView::Init() {
    // Each handler is removed before it is added, so a second Init leaves one subscription. With
    // Add alone, two calls would make one finished clip raise DisappearingDoneEvent twice.
    RewardBoxAnimatorListener& listener = *rewardBoxAnimatorListener;
    listener.FinishDoneEvent.Remove(*this, &RewardBoxView::OnListenerFinish);
    listener.FinishDoneEvent.Add(*this, &RewardBoxView::OnListenerFinish);
    listener.AppearingDoneEvent.Remove(*this, &RewardBoxView::OnListenerAppear);
    listener.AppearingDoneEvent.Add(*this, &RewardBoxView::OnListenerAppear);
    listener.OnBoxJumpEvent.Remove(*this, &RewardBoxView::OnListenerJump);
    listener.OnBoxJumpEvent.Add(*this, &RewardBoxView::OnListenerJump);
}

// The gate for the play operations: on false the caller returns before touching anything else, so
// an inactive box keeps its effects, its grayscale and playedState as they were.
bool RewardBoxView::Play(std::string_view state) {
    if (!Object().ActiveInHierarchy()) return false;
    rewardAnimator->Play(state, 0, 0);
    playedState = std::string(state);
    return true;
}

void RewardBoxView::PlayAppear() {
    if (!Play(AppearState)) return;
    for (auto* e : {&inLobbyAvailableEffects, &openEffects, &finishEffects, &idleEffects}) StopEffects(*e);
    PlayEffects(startEffects);
}

void RewardBoxView::PlayIdle() {
    if (!Play(IdleState)) return;
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &finishEffects, &openEffects}) StopEffects(*e);
    PlayEffects(idleEffects);
}

void RewardBoxView::PlayOpen() {
    if (!Play(OpenState)) return;
    // The idle and open groups are not stopped here, since both are played just below.
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &finishEffects}) StopEffects(*e);
    PlayEffects(idleEffects);
    PlayEffects(openEffects);
}

void RewardBoxView::PlayTap() {
    if (!Play(TapState)) return;
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &finishEffects}) StopEffects(*e);
    PlayEffects(idleEffects);
    PlayEffects(openEffects);
}

void RewardBoxView::PlayOpenIdle() {
    if (!Play(OpenIdleState)) return;
    // Unlike PlayOpen and PlayTap, this step stops the open effects and leaves the idle ones
    // playing.
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &finishEffects, &openEffects}) StopEffects(*e);
    PlayEffects(idleEffects);
}

void RewardBoxView::PlayDisappear() {
    if (!Play(FinishState)) return;
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &openEffects, &idleEffects}) StopEffects(*e);
    PlayEffects(finishEffects);
}

void RewardBoxView::PlayLobbyIdleAnimation(bool applyGrayscale) {
    if (!Play(LobbyIdleState)) return;
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &openEffects, &finishEffects, &idleEffects})
        StopEffects(*e);
    // False leaves the amount as it stands rather than setting it to 0;
    // PlayLobbyRewardAvailableAnimation is the one that takes the gray off.
    if (applyGrayscale) SetGrayscaleAmount(LobbyGrayscale);
}

void RewardBoxView::PlayLobbyRewardAvailableAnimation() {
    if (!Play(LobbyAvailableState)) return;
    for (auto* e : {&startEffects, &openEffects, &finishEffects, &idleEffects}) StopEffects(*e);
    PlayEffects(inLobbyAvailableEffects);
    SetGrayscaleAmount(0);
}

void RewardBoxView::ResetAnimations() {
    // Runs without the active check of Play, so a hidden box is reset too. playedState and the
    // grayscale amount are kept.
    rewardAnimator->WriteDefaultValues();
    for (auto* e : {&inLobbyAvailableEffects, &startEffects, &openEffects, &finishEffects, &idleEffects})
        StopEffects(*e);
}

void RewardBoxView::Clear() {
    // Only this view's outgoing events are emptied. Its subscriptions to the animator listener
    // stay, so clip ends still reach the view after a Clear.
    AppearingDoneEvent.Clear();
    DisappearingDoneEvent.Clear();
    ResetAnimations();
}

void RewardBoxView::SetGrayscaleAmount(float amount) {
    // Stored before the shader lookup, so GrayscaleAmount reports the requested value even when no
    // material could be made.
    grayscale = amount;
    // Made on first use and kept for later calls. Each view has its own material, so graying one
    // box does not gray another.
    if (!grayscaleMaterial) {
        const Shader* shader = Shader::Find("Zs/UI/Default");
        if (!shader) return;
        grayscaleMaterial = std::make_shared<Material>(shader);
    }
    grayscaleMaterial->SetFloat(GrayscaleProperty, amount);
    // An amount above 0, such as the lobby's 0.5, puts the one material on every renderer that is
    // set; 0 hands them nullptr, which takes it off again.
    for (auto& r : renderers)
        if (r) r->SetMaterial(amount > 0 ? grayscaleMaterial : nullptr);
}

// ---- the podium's box ----

void LootboxView::BoxScrapsParticles::Describe(Fields& fields) {
    fields.Enum("BoxType", BoxType, RewardBoxTypeNames);
    fields.Optional("Scraps", Scraps);
}

void LootboxView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("lootboxAnchor", lootboxAnchor);
    fields.Value("startEffects", startEffects);
    fields.Value("openEffects", openEffects);
    fields.Value("finishEffects", finishEffects);
    fields.Value("idleEffects", idleEffects);
    fields.Value("explosionEffects", explosionEffects);
    fields.Value("boxScraps", boxScraps);
}

void LootboxView::Init(RewardBoxType boxType) {
    // A box of the wanted colour is kept and reset below. One of another colour is destroyed, and
    // the emptied currentBox then leads into the creation branch.
    if (currentBox && currentBox->Type() != boxType) Clear();
    if (!currentBox) {
        if (auto source = GetRewardBoxViewTemplate(GetScene().GetResources(), boxType))
            if (SceneObject* box = GetScene().Instantiate(*source, lootboxAnchor.Get())) {
                box->GetTransform().SetLocalPosition({0, 0, 0});
                box->GetTransform().SetLocalRotation(IdentityRotation);
                currentBox = Ref<RewardBoxView>(box->GetComponent<RewardBoxView>());
            }
    }
    if (RewardBoxView* box = currentBox.Get()) {
        // A kept box still has this podium's handlers from the last Init. Without emptying the
        // events first, one finished clip would raise FinishDoneEvent twice. This also drops
        // handlers that others added to the box, so they must subscribe after Init.
        box->AppearingDoneEvent.Clear();
        box->DisappearingDoneEvent.Clear();
        box->ResetAnimations();
        box->Init();
        box->DisappearingDoneEvent.Add(*this, &LootboxView::OnBoxDisappeared);
        box->AppearingDoneEvent.Add(*this, &LootboxView::OnBoxAppeared);
    }
    isExploded = isShowed = isOpened = explodeOnNextReward = false;
    for (auto& scraps : boxScraps)
        if (scraps.Scraps) scraps.Scraps->SetActive(scraps.BoxType == boxType);
}

// The reference is emptied at once, so later calls see no box. The reveal flags stay as they are
// until the next Init.
void LootboxView::Clear() {
    if (RewardBoxView* box = currentBox.Get()) box->Object().Destroy();
    currentBox = {};
}

// The podium has effects of its own beside the box's; they play even when no box could be created.
void LootboxView::Appear() {
    for (auto* e : {&explosionEffects, &finishEffects, &idleEffects, &openEffects}) StopEffects(*e);
    PlayEffects(startEffects);
    if (currentBox) currentBox->PlayAppear();
}

void LootboxView::Show() {
    for (auto* e : {&explosionEffects, &finishEffects, &openEffects, &startEffects}) StopEffects(*e);
    PlayEffects(idleEffects);
    isShowed = true;
    if (currentBox) currentBox->PlayIdle();
}

void LootboxView::Finish() {
    for (auto* e : {&explosionEffects, &idleEffects, &openEffects, &startEffects}) StopEffects(*e);
    PlayEffects(finishEffects);
    if (currentBox) currentBox->PlayDisappear();
}

void LootboxView::OpenWithExplosion() {
    for (auto* e : {&finishEffects, &idleEffects, &openEffects, &startEffects}) StopEffects(*e);
    PlayEffects(explosionEffects);
    // Hiding the box also stops it from answering: its play operations return at their active
    // check, so a following Finish plays the podium's finish effects but starts no box clip.
    if (currentBox) currentBox->Object().SetActive(false);
}

// After Init, the first call finds isOpened false and opens the box, and the second taps it. If
// ExplodeOnNextReward was called before the third, that one explodes. A fourth finds both flags
// set and does no more than stop the explosion and finish effects.
void LootboxView::Next() {
    StopEffects(explosionEffects);
    StopEffects(finishEffects);
    if (explodeOnNextReward && !isExploded) {
        // isOpened is set as well because the explosion can come with the very first reward;
        // otherwise the next call would take the opening branch for a box already hidden.
        isOpened = isExploded = true;
        OpenWithExplosion();
        explodeOnNextReward = false;
        return;
    }
    if (!isOpened) {
        isOpened = true;
        PlayEffects(idleEffects);
        if (currentBox) currentBox->PlayOpen();
        PlayEffects(openEffects);
    } else if (!isExploded) {
        if (currentBox) currentBox->PlayTap();
        PlayEffects(openEffects);
    }
}

}  // namespace Zestory
