/*
 * Shows a kitchen device and turns clicks and swipes on it into input events. Init places and
 * mirrors the view and gathers its renderers; SetHighlightSettings then creates the
 * DeviceSelection and connects the input cell, so there is no glow, ring or click before it. Fades
 * run as routines on the loop and write to the device's property block or to the ring's own. The
 * animators and the product view switch clips and objects by state number or by mix.
 * OnReturnToPull undoes a use so that the pooled view can serve again, and MakeDevicePreview
 * builds a view with no cell behind it.
 */
#include "view/devices/device_view.h"

#include <cmath>

#include "base/format.h"
#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
// Looked up once at start-up, as the fades use them every frame. The strings have to match the
// shader's property names.
const int ColorProp = PropertyId("_Color");
const int HighlightMatCapProp = PropertyId("_MatCap2");
const int HighlightPowerProp = PropertyId("_MatCap2Power");
}  // namespace

void DeviceSelectionSettings::Describe(Fields& fields) {
    fields.Value("MaxHighlight", MaxHighlight);
    fields.Value("From0ToMaxTime", From0ToMaxTime);
    fields.Value("FromMaxTo0Time", FromMaxTo0Time);
    fields.Value("SelectionColorTime", SelectionColorTime);
    // Without a template no ring is made and SetSelectionColor does nothing, while the highlight
    // still works.
    fields.Optional("SelectionTemplate", SelectionTemplate);
}

// ---- selection ----

DeviceSelection::DeviceSelection(DeviceViewAbstract& device, std::shared_ptr<const Texture> highlight,
                                 const DeviceSelectionSettings& s, Vec3 position, Vec3 scale)
    : device(device), settings(s) {
    // The texture goes into the device's own block once; after this a pulse only has to change the
    // power value.
    if (highlight) {
        device.GetPropertyBlock().SetTexture(HighlightMatCapProp, std::move(highlight));
        device.ApplyPropertyBlock();
    }
    if (!settings.SelectionTemplate) return;
    // Made as a child of the device, so the position and scale below are relative to it and the
    // ring moves along with it.
    SceneObject* made = device.GetScene().Instantiate(*settings.SelectionTemplate, &device.Object());
    if (!made) return;
    made->GetTransform().SetLocalPosition(position);
    made->GetTransform().SetLocalScale(scale);
    if (auto* r = made->GetComponentInChildren<MeshRenderer>(true)) {
        ring = *r;
        // The template's colour is read once and kept, because later only the alpha changes. A
        // ring with no material is taken as white.
        ringColor = r->SharedMaterial() ? r->SharedMaterial()->GetColor(ColorProp) : Color{1, 1, 1, 1};
        // The renderer comes out of the template switched on; the call below takes it to alpha 0
        // and switches it off, so a new device shows no ring.
        rendererEnabled = true;
        SetSelectionColor(0);
    }
}

// The alpha carries the whole fade: a value of 0.25 keeps the template's red, green and blue and
// shows the ring at a quarter strength.
void DeviceSelection::SetSelectionColor(float value) {
    if (!ring) return;
    // This runs on every frame of a fade, so the renderer is switched on only at the change from
    // hidden to shown.
    if (value > 0 && !rendererEnabled) {
        ring->SetEnabled(true);
        rendererEnabled = true;
    }
    PropertyBlock block;
    block.SetColor(ColorProp, Color{ringColor.r, ringColor.g, ringColor.b, value});
    ring->SetPropertyBlock(block);
    // Anything within a millionth of zero counts as hidden, so that an invisible ring is not left
    // enabled.
    if (std::fabs(value) < 1e-6f) {
        ring->SetEnabled(false);
        rendererEnabled = false;
    }
}

void DeviceSelection::ShowSelection() {
    // Tests the target and not the current value: a second call during a fade-in leaves it
    // running, while a call during a fade-out turns it round.
    if (targetSelectionValue >= 1) return;
    targetSelectionValue = 1;
    selectionRoutine.Stop();
    // Starts from where the ring is now, so a turned fade does not jump. It still takes the full
    // time: going from 0.4 to 1 lasts as long as from 0 to 1.
    selectionRoutine =
        device.GetLoop().Start(*this, SelectionRoutine(currentSelectionValue, 1, settings.SelectionColorTime));
}

void DeviceSelection::HideSelection() {
    if (targetSelectionValue <= 0) return;
    targetSelectionValue = 0;
    selectionRoutine.Stop();
    selectionRoutine =
        device.GetLoop().Start(*this, SelectionRoutine(currentSelectionValue, 0, settings.SelectionColorTime));
}

Routine DeviceSelection::SelectionRoutine(float from, float to, float duration) {
    // Each step sets the ring's colour, which turns the ring on while it shows and off at none.
    if (duration <= 0) {
        // With no time to fade in, the end value is set at once; the division by the duration
        // further down needs it above zero.
        currentSelectionValue = to;
        SetSelectionColor(to);
        co_return;
    }
    double start = device.GetLoop().Time().realTime;
    double end = start + duration;
    while (device.GetLoop().Time().realTime < end) {
        float v = from + (to - from) * float((device.GetLoop().Time().realTime - start) / duration);
        // Stored at every step, since a fade that interrupts this one starts from the stored
        // value. From 0.4 to 1, a quarter of the way through, it is 0.4 + 0.6 * 0.25 = 0.55.
        currentSelectionValue = v;
        SetSelectionColor(v);
        co_await NextFrame();
    }
    // The loop ends at the first frame past the end time, when the last value was still short of
    // the target, so the exact target is set here.
    currentSelectionValue = to;
    SetSelectionColor(to);
}

void DeviceSelection::ShowHighlight() {
    // A pulse called during the rise replaces it and goes on from the present strength instead of
    // dropping to zero first.
    highlightRoutine.Stop();
    highlightRoutine = device.GetLoop().Start(*this, ShowHighlightRoutine());
}

Routine DeviceSelection::ShowHighlightRoutine() {
    Routine up = HighlightRoutine(currentHighlightValue, settings.MaxHighlight, settings.From0ToMaxTime);
    co_await up;
    // Once the rise is over, a new pulse no longer stops this one.
    highlightRoutine = {};
    // Built only after the rise has been awaited, because the starting value is read at this call
    // and has to be the peak.
    Routine down = HighlightRoutine(currentHighlightValue, 0, settings.FromMaxTo0Time);
    co_await down;
}

Routine DeviceSelection::HighlightRoutine(float from, float to, float duration) {
    if (duration <= 0) {
        currentHighlightValue = to;
        SetHighlightPower(to);
        co_return;
    }
    double start = device.GetLoop().Time().realTime;
    double end = start + duration;
    while (device.GetLoop().Time().realTime < end) {
        float v = from + (to - from) * float((device.GetLoop().Time().realTime - start) / duration);
        currentHighlightValue = v;
        SetHighlightPower(v);
        co_await NextFrame();
    }
    currentHighlightValue = to;
    SetHighlightPower(to);
}

void DeviceSelection::SetHighlightPower(float value) {
    // Changes one value in the device's shared block, so the highlight texture and other
    // properties set there stay as they are.
    device.GetPropertyBlock().SetFloat(HighlightPowerProp, value);
    device.ApplyPropertyBlock();
}

// ---- animators ----

void DeviceAnimatorAbstract::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("animator", animator);
}

// Other numbers are ignored and the current clip goes on. Animators with more states override
// this.
void DeviceAnimatorAbstract::SetState(int state) {
    if (state == OpenCover) PlayState("OpenCover");
    if (state == Default) PlayState("Default");
}

void DeviceAnimatorAbstract::PlayState(std::string_view state) {
    if (animator) animator->Play(state, 0, 0);
}

ZESTORY_COMPONENT(DeviceAnimatorAbstract);

void DeviceAnimator::DeviceAnimatorState::Describe(Fields& fields) {
    fields.Value("StateId", StateId);
    fields.Value("Animations", Animations);
}

void DeviceAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("States", States);
}

// Returns a pointer into States, or null for an unknown id. If an id occurs twice, the first entry
// is used.
DeviceAnimator::DeviceAnimatorState* DeviceAnimator::GetState(int stateId) {
    for (auto& s : States)
        if (s.StateId == stateId) return &s;
    return nullptr;
}

void DeviceAnimator::Play(int stateId) {
    DeviceAnimatorState* next = GetState(stateId);
    // Asking for the state already playing does not restart it. An unknown id gives null, which
    // stops the current animations below and leaves none playing.
    if (next == currentState) return;
    if (currentState) currentState->Animations.Stop();
    currentState = next;
    if (currentState) currentState->Animations.Play();
}

// Also forgets the state, so the next Play starts it from scratch even if the id is the same.
void DeviceAnimator::Clear() {
    if (currentState) currentState->Animations.Stop();
    currentState = nullptr;
}

ZESTORY_COMPONENT(DeviceAnimator);

void GroupDeviceAnimationPlayer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("play", play);
    fields.Value("deviceAnimators", deviceAnimators);
    fields.Value("stateId", stateId);
}

void GroupDeviceAnimationPlayer::Update() {
    if (!play) return;
    // The flag works as a trigger: set once, it is used up by the next Update and has to be set
    // again for another run.
    play = false;
    for (auto& animator : deviceAnimators)
        if (animator) {
            // Needed before Play, which would otherwise do nothing for an animator already in this
            // state.
            animator->Clear();
            animator->Play(stateId);
        }
}

ZESTORY_COMPONENT(GroupDeviceAnimationPlayer);

void DeviceProductView::ProductState::Describe(Fields& fields) {
    fields.Value("Products", Products);
    fields.Required("SceneObject", object);
}

void DeviceProductView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("productStates", productStates);
}

// Works out which object stands for which mix, graph by graph, since the same products can have a
// different buffer in each graph. It has to run before SetState, which otherwise finds no match
// and hides everything.
void DeviceProductView::Init(const MixController& mix) {
    graphMap.clear();
    for (const auto& graph : mix.Graphs()) {
        auto& map = graphMap[graph->MixGraphID()];
        for (ProductState& entry : productStates) {
            std::vector<ProductTypeContainer> composition = ToContainers(entry.Products);
            std::uint64_t buffer = mix.GetProductBuffer(*graph, composition);
            // A buffer of 0 means that this graph has no such composition, so the entry is left
            // out. If two entries give the same buffer, the later one wins.
            if (buffer != 0) map[buffer] = entry.object.Get();
        }
    }
}

// Shows the object for this mix and hides the others. An unknown graph or buffer leaves the target
// null, so they are all hidden.
void DeviceProductView::SetState(std::uint64_t buffer, std::uint32_t graphId) {
    SceneObject* target = nullptr;
    if (auto g = graphMap.find(graphId); g != graphMap.end())
        if (auto b = g->second.find(buffer); b != g->second.end()) target = b->second;
    for (ProductState& entry : productStates)
        if (entry.object) entry.object->SetActive(entry.object.Get() == target);
}

ZESTORY_COMPONENT(DeviceProductView);

void DeviceClickAnimationHandler::Describe(Fields& fields) {
    Component::Describe(fields);
    // Bound by name, so the string has to match the one used by the click clip's event.
    fields.Operation("DeviceClickAnimationEnd", &DeviceClickAnimationHandler::DeviceClickAnimationEnd);
}

void DeviceClickAnimationHandler::DeviceClickAnimationEnd() {
    // The animator is only needed while the click clip plays. ShowClick enables the scaler's
    // animator again before each play.
    if (auto* a = Object().GetComponent<Animator>()) a->SetEnabled(false);
}

ZESTORY_COMPONENT(DeviceClickAnimationHandler);

void DeviceGameInputCell::Init(Callback<> click, Callback<> swipe) {
    clickCallback = std::move(click);
    swipeCallback = std::move(swipe);
}
void DeviceGameInputCell::Click() {
    // Before Init the callback is empty and the click is dropped.
    if (clickCallback) clickCallback();
}
void DeviceGameInputCell::Swipe() {
    if (swipeCallback) swipeCallback();
}

ZESTORY_COMPONENT(DeviceGameInputCell);

// ---- the base view ----

void DeviceViewAbstract::Describe(Fields& fields) {
    View::Describe(fields);
    // Several required parts, such as root and view, are used below with no null check, while the
    // optional ones are tested wherever this code uses them.
    fields.Required("productHolder", productHolder);
    fields.Optional("drippingpanHolder", drippingpanHolder);
    fields.Optional("grillGridHolder", grillGridHolder);
    fields.Optional("deviceAnimator", deviceAnimator);
    fields.Required("view", view);
    fields.Required("scalerAnimator", scalerAnimator);
    fields.Optional("speedBoostAnimation", speedBoostAnimation);
    fields.Required("root", root);
    fields.Optional("deviceProductView", deviceProductView);
    fields.Optional("deviceAnimator2", deviceAnimator2);
    fields.Value("selectionPosition", selectionPosition);
    fields.Value("selectionScale", selectionScale);
    fields.Required("deviceGameInputCell", deviceGameInputCell);
}

std::string DeviceViewAbstract::GetTemplateName(SvConfigCommon::DeviceTypeID type, std::uint32_t gradeId) {
    // The name and grade are joined by an underscore, so a type whose name is Oven gives Oven_2 at
    // grade 2. Template names have to follow this form.
    return Format("{0}_{1}", SvConfigCommon::DeviceTypeID_Name(type), gradeId);
}

void DeviceViewAbstract::Init(const Devices::DeviceInfo& info, const Cell* c) {
    cell = c;
    Side = info.Side;
    Rotation = info.Rotation;
    DeviceTypeId = info.Config.devicetypeid();
    // Taken once per object. If a mirrored view were initialised again and its scale of -1 were
    // read as the original, mirroring would turn it back to 1.
    if (!initialScaleTaken) {
        initialScale = root->LocalScale();
        initialScaleTaken = true;
    }
    // Rotation counts quarter turns: 3 gives 270 degrees about the vertical axis.
    view->SetLocalRotation(Euler({0, float(Rotation) * 90.f, 0}));
    // Nothing resets the scale when the device is not mirrored; that is left to OnReturnToPull
    // after the earlier use.
    if (info.IsMirror) root->SetLocalScale({-initialScale.x, initialScale.y, initialScale.z});
    if (SceneObject* m = Object().Find("Root/View/Mesh")) mesh = m->GetTransform();
    InitProduct(SvConfigCommon::ProductNone);
    // Comes last and is virtual, so a kind that adds parts of its own here finds the view already
    // placed and scaled.
    InitRenderers();
}

void DeviceViewAbstract::SetHighlightSettings(std::shared_ptr<const Texture> highlight,
                                              const DeviceSelectionSettings& settings) {
    // A second try for a view whose renderers were not found during Init. It comes before the
    // selection is made, whose constructor applies the property block.
    if (MatCapRenderers().empty()) InitRenderers();
    ApplyPropertyBlock();
    deviceSelection =
        std::make_unique<DeviceSelection>(*this, std::move(highlight), settings, selectionPosition, selectionScale);
    // Connected here and not in Init, so a preview, which skips this method, has an input cell
    // without callbacks.
    deviceGameInputCell->Init(Callback<>(*this, [this] { Click(); }), Callback<>(*this, [this] { Swipe(); }));
}

void DeviceViewAbstract::Click() {
    if (CanHandleClicks) {
        ShowClick();
        // A view without a cell still plays the click animation but has no coordinate to report.
        if (cell) DeviceInputEvent.Raise(cell->coord, playerCharacterId);
    } else {
        FallbackClickDeviceEvent.Raise();
    }
}

void DeviceViewAbstract::Swipe() {
    // Raises the same event as a click, but with no animation and no fallback event when clicks
    // are off.
    if (CanHandleClicks && cell) DeviceInputEvent.Raise(cell->coord, playerCharacterId);
}

void DeviceViewAbstract::ShowClick() {
    if (!scalerAnimator) return;
    // The animator is switched off when the click clip ends, so it has to be enabled before each
    // play.
    scalerAnimator->SetEnabled(true);
    scalerAnimator->Play("DeviceClick", 0, 0);
}

void DeviceViewAbstract::ShowInteraction(bool) {
    if (deviceSelection) deviceSelection->ShowHighlight();
}
void DeviceViewAbstract::ShowSelection() {
    if (deviceSelection) deviceSelection->ShowSelection();
}
void DeviceViewAbstract::HideSelection() {
    if (deviceSelection) deviceSelection->HideSelection();
}

Transform* DeviceViewAbstract::GetHolderAnchor(const View* holdable) {
    // The cast gives null for a null view or for anything but a frying ware, and both then end up
    // at the product holder. So does a pan or grid whose own holder is not set.
    auto* frying = dynamic_cast<const FryingWareView*>(holdable);
    if (frying && frying->WareTypeId == SvConfigCommon::DrippingPan && drippingpanHolder)
        return drippingpanHolder.Get();
    if (frying && frying->WareTypeId == SvConfigCommon::GrillGrid && grillGridHolder) return grillGridHolder.Get();
    return productHolder.Get();
}

void DeviceViewAbstract::SetHolderRotation(View& holdable, Vec3 characterPosition) {
    if (UseHolderDefaultRotation()) return;
    Transform* anchor = GetHolderAnchor(&holdable);
    if (!anchor) return;
    if (holdable.UseHolderRotation()) {
        Vec3 a = anchor->Position();
        Vec3 dir = Vec3{a.x, 0, a.z} - characterPosition;
        // The character stands on the anchor, so there is no direction to face and the rotation
        // stays as it was.
        if (dir.x * dir.x + dir.z * dir.z < 1e-9f) return;
        Vec3 e = EulerAngles(LookRotation(glm::normalize(dir)));
        // The yaw to a thousandth first, so that a half step computed a hair off stays a half.
        float yaw = std::round(e.y * 1000.f) / 1000.f;
        // Snaps to steps of 45 degrees: a yaw of 100 is 2.22 steps, rounds to 2 and gives 90
        // before the offset. In the default rounding mode exact halves go to the even step, so
        // 22.5 gives 0 and 67.5 gives 90.
        float y = float(holdable.RotationOffset()) + 45.f * std::nearbyint(yaw / 45.f);
        anchor->SetLocalRotation(Euler({e.x, y, e.z}));
    } else {
        // The anchor may still be turned for the thing it held before, so it is put back to its
        // initial rotation.
        anchor->SetLocalRotation(InitialHolderRotation);
    }
}

void DeviceViewAbstract::EnableCookingSpeedBoostAnimation() {
    if (speedBoostAnimation) {
        speedBoostAnimation->IsLoop = true;
        speedBoostAnimation->Play();
    }
}
void DeviceViewAbstract::DisableCookingSpeedBoostAnimation() {
    if (speedBoostAnimation && speedBoostAnimation->IsPlaying()) speedBoostAnimation->ResetCurrentClip();
}

void DeviceViewAbstract::UpdateVisualState(const BaseDevice& device, std::int64_t) {
    if (!speedBoostAnimation) return;
    if (device.IsSpeedBoosterApplied()) {
        // Updates come again and again while the boost lasts, so the animation is started only if
        // it is not already playing.
        if (!speedBoostAnimation->IsPlaying()) EnableCookingSpeedBoostAnimation();
    } else {
        DisableCookingSpeedBoostAnimation();
    }
}

void DeviceViewAbstract::OnSetProduct(std::int32_t, std::int32_t productUid, View* productView) {
    // A uid of -1 or a null view both mean that nothing is held, which clears the reference.
    heldProduct = productUid != -1 && productView ? Ref<View>(*productView) : Ref<View>();
}
void DeviceViewAbstract::OnSetWare(std::int32_t, std::int32_t wareUid, View* wareView) {
    heldWare = wareUid != -1 && wareView ? Ref<View>(*wareView) : Ref<View>();
}

void DeviceViewAbstract::OnReturnToPull() {
    // Listeners belong to one use of the view; left in place, they would also hear the clicks of
    // the next use.
    DeviceInputEvent.Clear();
    if (deviceAnimator2) deviceAnimator2->Clear();
    if (deviceProductView) deviceProductView->ClearState();
    if (root && initialScaleTaken) root->SetLocalScale(initialScale);
    heldProduct = {};
    heldWare = {};
    // The cell is only borrowed, so the pointer must not outlive this use. Without it Click and
    // Swipe raise no device event.
    cell = nullptr;
    View::OnReturnToPull();
}

ZESTORY_COMPONENT(DeviceViewAbstract);
ZESTORY_COMPONENT(WallView);

DeviceViewAbstract* MakeDevicePreview(Scene& scene, const std::string& path, SceneObject& parent,
                                      const Devices::DeviceInfo& info, std::shared_ptr<const Texture> matCap,
                                      const Logger& log) {
    // The template is looked up before anything is created, so an empty or unknown path ends in
    // the logged error below.
    SceneObject* made =
        !path.empty() && scene.GetResources().LoadTemplate(path) ? scene.Instantiate(path, &parent) : nullptr;
    DeviceViewAbstract* view = made ? made->GetComponent<DeviceViewAbstract>() : nullptr;
    if (!view) {
        // An object without a device view is of no use here and is removed, so that a failed
        // preview leaves nothing in the scene.
        if (made) made->Destroy();
        log.WithField("path", path).Error("cannot load device");
        return nullptr;
    }
    view->Init(info, nullptr);
    view->CanHandleClicks = false;
    // Set after Init, which gathers the renderers that the texture is meant for.
    if (matCap) view->SetMatCapTexture(std::move(matCap));
    view->SetPreviewVisual();
    return view;
}

// Creates an effect under the anchor, or under the owner if there is no anchor, and hands it back
// stopped so that the caller decides when it plays. The result is empty if there is no template or
// no particle system, so it has to be tested before use.
Ref<ParticleSystem> MakeDeviceFx(SceneObject& owner, const std::shared_ptr<Template>& fx, Transform* anchor) {
    if (!fx) return {};
    SceneObject* made = owner.GetScene()->Instantiate(*fx, anchor ? &anchor->Object() : &owner);
    if (!made) return {};
    made->GetTransform().SetLocalPosition({0, 0, 0});
    auto* ps = made->GetComponent<ParticleSystem>();
    if (!ps) return {};
    ps->Stop(true, true);
    return *ps;
}

void StopDeviceFx(Ref<ParticleSystem>& fx) {
    // An empty reference is accepted, so the result of MakeDeviceFx can be passed in as it is.
    if (fx) fx->Stop(true, true);
}

}  // namespace Zestory
