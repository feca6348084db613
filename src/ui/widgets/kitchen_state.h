#pragma once
// One kitchen on a screen: its icon, a progress bar and one object per state (playable or
// closed). A closed kitchen wobbles to draw the eye until the player opens its tooltip once; the
// device remembers that in the local profile's kitchen-notification flag.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class ProgressBar;
class RectTransform;
class RotationWaveAnimator;
class SceneObject;
namespace UI {
class Image;
}

class KitchenState : public Component {
public:
    enum class StateType { None = 0, Play = 1, Closed = 2 };

    struct StateData {
        StateType state = StateType::None;
        Ref<SceneObject> go;
        // Where the state's tooltip points.
        Ref<RectTransform> tooltipAnchor;
        void Describe(Fields& fields);
    };

    // The wobble of a closed kitchen: one second, 10 degrees, looped.
    static constexpr float WaveTime = 1;
    static constexpr float WaveAmplitude = 10;
    static constexpr float WaveFrequency = 20;

    void Init(SvConfigCommon::KitchenTypeID kitchenTypeId);
    // Kitchens show no progress of their own yet.
    bool SetProgress(SvConfigCommon::KitchenTypeID kitchenTypeId);
    void SetState(StateType state);
    void UpdatePosition(const Vec2& position);
    void ShowTooltip(StateType stateType);
    void OnTooltipClosedHandler() {}
    void RemoveWaveAnimator();

    SvConfigCommon::KitchenTypeID KitchenTypeId() const { return kitchenTypeId; }
    RectTransform* Rect() const { return rect.Get(); }
    const StateData* CurrentState() const { return currentStateData; }
    RotationWaveAnimator* Wobble() const { return waveAnimator.Get(); }
    void Describe(Fields& fields) override;

private:
    const StateData* Find(StateType state) const;
    static bool UseKitchenNotify();

    Logger log{"KitchenState"};
    std::vector<StateData> states;
    Ref<UI::Image> kitchenIcon;
    Ref<ProgressBar> progressBar;
    SvConfigCommon::KitchenTypeID kitchenTypeId{};
    const StateData* currentStateData = nullptr;
    Ref<RectTransform> rect;
    Ref<RotationWaveAnimator> waveAnimator;
    std::vector<SvConfigCommon::RecipeTypeID> recipes;
};

}  // namespace Zestory
