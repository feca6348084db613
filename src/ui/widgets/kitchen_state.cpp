/*
 * Shows a kitchen by activating the object of its current state and hiding those of the others.
 * SetState also adds a wobble to the closed state's object while the local profile's flag allows
 * it; ShowTooltip removes the wobble and clears that flag, so later SetState calls add none.
 */
#include "ui/widgets/kitchen_state.h"

#include "base/lerp_function.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "profile/local_profile.h"
#include "profile/profile_manager.h"
#include "ui/widgets/decorative_animators.h"
#include "ui/widgets/progress_bars.h"

namespace Zestory {

ZESTORY_COMPONENT(KitchenState);

namespace {
constexpr EnumName StateNames[] = {{"None", 0}, {"Play", 1}, {"Closed", 2}};

// Null without a profile manager or a local profile; the kitchen then does not wobble.
Profile::LocalProfile* Local() {
    ProfileManager* profiles = ProfileManager::Instance();
    return profiles ? profiles->GetLocalProfile().get() : nullptr;
}
}  // namespace

void KitchenState::StateData::Describe(Fields& fields) {
    fields.Enum("state", state, StateNames);
    fields.Optional("go", go);
    fields.Optional("tooltipAnchor", tooltipAnchor);
}

void KitchenState::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("states", states);
    fields.Optional("kitchenIcon", kitchenIcon);
    fields.Optional("progressBar", progressBar);
}

void KitchenState::Init(SvConfigCommon::KitchenTypeID id) {
    if (RectTransform* own = Object().GetRectTransform()) rect = Ref<RectTransform>(*own);
    kitchenTypeId = id;
}

bool KitchenState::SetProgress(SvConfigCommon::KitchenTypeID) { return true; }

// The pointer leads into `states` and is kept in currentStateData, so the vector must not change
// while it is in use.
const KitchenState::StateData* KitchenState::Find(StateType state) const {
    for (const auto& data : states)
        if (data.state == state) return &data;
    return nullptr;
}

bool KitchenState::UseKitchenNotify() {
    const Profile::LocalProfile* local = Local();
    return local && local->UseKitchenNotify();
}

void KitchenState::SetState(StateType state) {
    currentStateData = Find(state);
    // Entries are compared by address: of two entries for one state only the first is shown, and a
    // state without an entry hides them all.
    for (const auto& data : states)
        if (data.go) data.go->SetActive(&data == currentStateData);
    if (state != StateType::Closed || !currentStateData || !currentStateData->go) return;
    const bool notify = UseKitchenNotify();
    // Testing waveAnimator keeps a repeated SetState(Closed) from adding a second animator.
    if (notify && !waveAnimator) {
        auto& wobble = currentStateData->go->AddComponent<RotationWaveAnimator>();
        waveAnimator = Ref<RotationWaveAnimator>(wobble);
        wobble.Run(WaveTime, WaveAmplitude, WaveFrequency, FunctionType::easeInCubic, true);
    } else if (!notify && waveAnimator) {
        RemoveWaveAnimator();
    }
}

void KitchenState::UpdatePosition(const Vec2& position) {
    if (RectTransform* own = Object().GetRectTransform()) own->SetAnchoredPosition(position);
}

void KitchenState::ShowTooltip(StateType stateType) {
    if (!Find(stateType)) {
        log.WithField("stateType", std::int64_t(stateType)).Error("cannot find state data for stateType");
        return;
    }
    // The flag is cleared only if this kitchen was wobbling; other tooltips leave it as it is.
    if (!waveAnimator) return;
    RemoveWaveAnimator();
    // The player has seen it: no closed kitchen wobbles again on this device.
    if (Profile::LocalProfile* local = Local()) local->SetUseKitchenNotify(false);
}

void KitchenState::RemoveWaveAnimator() {
    if (waveAnimator) waveAnimator->Destroy();
    waveAnimator = {};
}

}  // namespace Zestory
