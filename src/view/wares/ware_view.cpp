/*
 * Shows wares in the kitchen: frying wares with smoke and spoil effects, and money with one set of
 * coins, animations and particles per state. For frying wares the setters store the state and the
 * device and product flags, and `UpdateFX` derives from them which effects run. Money instead
 * switches whole `MoneyState` entries on and off when its state changes. Views are reused, so
 * `Init` prepares one for a ware and `OnReturnToPull` resets it.
 */
#include "view/wares/ware_view.h"

#include "engine/animation/clip_player.h"
#include "engine/assets/data_node.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/heater_device.h"

namespace Zestory {

namespace {
const EnumName FryingStateNames[] = {{"None", 0}, {"Empty", 1}, {"Processed", 2}, {"Ready", 3}, {"Over", 4}};
const EnumName MoneyStateNames[] = {
    {"None", 0}, {"Order", 1}, {"OrderTips", 2}, {"OrderBonus", 3}, {"OrderBonusTips", 4}};
// `AnchorNames`, `FxNames` and the `Fx` enum share one order, and the same index runs through
// `anchors`, `templates` and `effects`. Changing the order in one place would tie an effect to the
// wrong anchor or state.
const char* const AnchorNames[] = {"smallSmokeAnchoir", "whiteSmokeAnchoir", "darkSmokeAnchoir", "productReadyAnchoir",
                                   "productSpoiledAnchoir"};
const char* const FxNames[] = {"smallSmokeFX", "whiteSmokeFX", "darkSmokeFX", "productReadyFX", "productSpoiledFX"};
const int AlphaProp = PropertyId("_Alpha");
enum Fx { SmallSmoke, WhiteSmoke, DarkSmoke, ProductReady, ProductSpoiled };
}  // namespace

void WareViewAbstract::Describe(Fields& fields) {
    View::Describe(fields);
    fields.Required("productHolder", productHolder);
    fields.Optional("shadow", shadow);
    fields.Value("Products", productEntries);
}

// Parsed on the first call and kept, so entries changed after that have no effect.
const std::vector<ProductTypeContainer>& WareViewAbstract::Products() const {
    if (!parsed) {
        parsed = true;
        products = ToContainers(productEntries);
    }
    return products;
}

void WareViewAbstract::Init(const BaseWare&) { InitState(); }

// The caller's flag is deliberately not forwarded; the base gets false in every case.
void WareViewAbstract::Hold(View& held, Transform* anchor, bool) { View::Hold(held, anchor, false); }

void WareViewAbstract::SetActiveShadow(bool active) {
    if (shadow) shadow->SetActive(active);
}

ZESTORY_COMPONENT(WareViewAbstract);

// ---- frying wares ----

void FryingWareView::Describe(Fields& fields) {
    WareViewAbstract::Describe(fields);
    fields.Enum("WareTypeId", WareTypeId, WareTypeNames());
    for (int i = 0; i < 5; ++i) {
        fields.Optional(AnchorNames[i], anchors[i]);
        fields.Optional(FxNames[i], templates[i]);
    }
    fields.Enum("defaultStateType", defaultStateType, FryingStateNames);
}

// Makes at most one instance per template, placed at its anchor or, without one, at the ware
// itself. Each is stopped and cleared at once, so nothing shows until `UpdateFX` asks for it.
void FryingWareView::Created() {
    for (int i = 0; i < 5; ++i) {
        if (!templates[i] || effects[i]) continue;
        Transform* at = anchors[i] ? anchors[i].Get() : &GetTransform();
        SceneObject* fx = GetScene().Instantiate(*templates[i], &at->Object());
        if (!fx) continue;
        fx->GetTransform().SetLocalPosition({0, 0, 0});
        // An instance without a particle system is not recorded, and `UpdateFX` passes over its
        // empty slot.
        if (auto* ps = fx->GetComponent<ParticleSystem>()) {
            ps->Stop(true, true);
            effects[i] = *ps;
        }
    }
}

// The flags must be set before the base call, because that runs `InitState`, which ends in
// `UpdateFX` reading both.
void FryingWareView::Init(const BaseWare& ware) {
    isSetOnDevice = ware.Device() != nullptr;
    isSetProduct = ware.Product() != nullptr;
    WareViewAbstract::Init(ware);
}

void FryingWareView::InitState() { OnStateChanged(std::int32_t(defaultStateType)); }

void FryingWareView::OnStateChanged(std::int32_t state) {
    stateType = StateType(state);
    SetActiveShadow(false);
    UpdateFX();
}

// A uid of -1 stands for no device. Any other uid leaves the flag untouched here.
void FryingWareView::OnSetDevice(std::int32_t, std::int32_t deviceUid) {
    // The presenter tells whether the device is a heater through `SetOnHeater`.
    if (deviceUid == -1) SetOnHeater(false);
}

void FryingWareView::SetOnHeater(bool onHeater) {
    isSetOnDevice = onHeater;
    UpdateFX();
}

// Unlike the device, the product flag follows from the uid alone.
void FryingWareView::OnSetProduct(std::int32_t, std::int32_t productUid) {
    isSetProduct = productUid != -1;
    UpdateFX();
}

void FryingWareView::OnReturnToPull() {
    WareViewAbstract::OnReturnToPull();
    isSetOnDevice = isSetProduct = false;
}

// The first enabling does nothing. After a disabling, the effects that suit the current state are
// started again, except the spoil burst, which `UpdateFX` plays only on a change of state.
void FryingWareView::Enabled() {
    if (wasDisabled) UpdateFX();
    wasDisabled = false;
}

void FryingWareView::Disabled() { wasDisabled = true; }

// Smoke needs both a heater and a product: in `Ready` with both set the white smoke plays, and
// taking the product away stops it at the next call.
void FryingWareView::UpdateFX() {
    bool cooking = isSetOnDevice && isSetProduct;
    bool on[5] = {};
    switch (stateType) {
        case StateType::Processed: on[SmallSmoke] = cooking; break;
        case StateType::Ready: on[WhiteSmoke] = cooking; break;
        case StateType::Over:
            on[DarkSmoke] = cooking;
            // True only in the call that first sees `Over`, so the spoil effect plays once. A ware
            // that turns `Over` while not cooking gets no burst later either, since `fxStateType`
            // has moved on by then.
            on[ProductSpoiled] = cooking && stateType != fxStateType;
            break;
        default: break;
    }
    for (int i = 0; i < 5; ++i) {
        ParticleSystem* ps = effects[i].Get();
        if (!ps) continue;
        // A running effect plays on; one stopped whose last particles still fly starts again.
        if (on[i]) {
            // While the state stays `Over`, a false value for the spoil effect means only that it
            // must not restart, so a burst under way is left to finish.
            ps->Play(true);
        } else if (i != ProductSpoiled || stateType != StateType::Over) {
            ps->Stop(true);
        }
    }
    // Stored last, because the comparison for the spoil effect needs the state of the previous
    // call.
    fxStateType = stateType;
}

ZESTORY_COMPONENT(FryingWareView);
ZESTORY_COMPONENT(GrillGridView);

// ---- money ----

namespace Core::Money::View {

void MoneyState::Describe(Fields& fields) {
    fields.Optional("stateObject", stateObject);
    fields.Enum("stateType", stateType, MoneyStateNames);
    fields.Value("coins", coins);
    fields.Value("animations", animations);
    fields.Value("particleSystems", particleSystems);
}

// Empty references are skipped, so an entry may lose some of its parts and the rest still switch.
void MoneyState::Enable(bool isEnable) const {
    for (const auto& coin : coins)
        if (coin) coin->SetEnabled(isEnable);
    for (const auto& animation : animations)
        if (animation) {
            animation->SetEnabled(isEnable);
            if (isEnable)
                animation->Play();
            else
                animation->Stop();
        }
    for (const auto& particles : particleSystems)
        if (particles) {
            if (isEnable)
                particles->Play();
            else
                particles->Stop();
        }
}

}  // namespace Core::Money::View

void MoneyWareView::Describe(Fields& fields) {
    WareViewAbstract::Describe(fields);
    fields.Value("unavailableStateAlphaValue", unavailableStateAlphaValue);
    fields.Value("moneyStates", moneyStates);
}

void MoneyWareView::Created() {
    for (const auto& state : moneyStates) state.Enable(false);
}

// The renderers are gathered on the first `Init` only, as the view's children are kept between
// uses.
void MoneyWareView::Init(const BaseWare& ware) {
    WareViewAbstract::Init(ware);
    if (!renderersCollected) {
        renderersCollected = true;
        renderers = Object().GetComponentsInChildren<MeshRenderer>(true);
    }
}

void MoneyWareView::SetState(MoneyWare::MoneyStateType state) {
    // Setting the same state again must not restart its animations and particles.
    if (state == currentState) return;
    currentState = state;
    // Entries are switched in list order, so a coin named in two of them ends as the later one
    // leaves it; entries should not share parts.
    for (const auto& s : moneyStates) s.Enable(s.stateType == currentState);
}

// True applies the alpha for unavailable money, false brings back full opacity.
void MoneyWareView::SetMoneyTransparency(bool enable) {
    for (MeshRenderer* r : renderers) r->GetMaterial().SetFloat(AlphaProp, enable ? unavailableStateAlphaValue : 1.f);
}

// Points into `moneyStates`, so it is valid only as long as that list is unchanged. Null when no
// entry matches the current state.
const std::vector<Ref<MeshRenderer>>* MoneyWareView::GetMoneyCoins() const {
    for (const auto& s : moneyStates)
        if (s.stateType == currentState) return &s.coins;
    return nullptr;
}

// State and opacity are reset before the base call, so the next user of the view does not start
// with old coins showing or faded.
void MoneyWareView::OnReturnToPull() {
    SetState(MoneyWare::MoneyStateType::None);
    SetMoneyTransparency(false);
    WareViewAbstract::OnReturnToPull();
}

ZESTORY_COMPONENT(MoneyWareView);

}  // namespace Zestory
