#pragma once
// The base of every device view: its placement (quarter turns, mirroring), the anchors where
// products and wares sit, the tap that becomes the player's input, the press pulse, the
// selection ring and highlight, the speed-boost pulse, the objects that show which product it
// holds, and its animator components. The kinds (cookers, dispensers, tables...) fill the hooks.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/grid/cell.h"
#include "level/grid/grid.h"
#include "view/base/animation_player.h"
#include "view/base/enum_names.h"
#include "view/base/view.h"
#include "view/level/game_input_cell.h"

namespace Zestory {

class Animator;
class ParticleSystem;
class Template;
class MixController;
class MeshRenderer;
class Scene;
class Logger;
class Texture;

struct DeviceSelectionSettings {
    float MaxHighlight = 0.6f;
    float From0ToMaxTime = 0.1f;
    float FromMaxTo0Time = 0.3f;
    float SelectionColorTime = 0.15f;
    std::shared_ptr<Template> SelectionTemplate;
    void Describe(Fields& fields);
};

class DeviceViewAbstract;

// The selection ring and the highlight pulse of one device view.
class DeviceSelection : public Trackable {
public:
    DeviceSelection(DeviceViewAbstract& device, std::shared_ptr<const Texture> highlight,
                    const DeviceSelectionSettings& settings, Vec3 position, Vec3 scale);
    void ShowSelection();
    void HideSelection();
    void ShowHighlight();
    float CurrentSelectionValue() const { return currentSelectionValue; }
    float CurrentHighlightValue() const { return currentHighlightValue; }
    bool IsSelectionRendererEnabled() const { return rendererEnabled; }

private:
    Routine SelectionRoutine(float from, float to, float duration);
    Routine HighlightRoutine(float from, float to, float duration);
    Routine ShowHighlightRoutine();
    void SetSelectionColor(float value);
    void SetHighlightPower(float value);

    DeviceViewAbstract& device;
    DeviceSelectionSettings settings;
    Ref<MeshRenderer> ring;
    Color ringColor;
    bool rendererEnabled = false;
    RoutineHandle highlightRoutine, selectionRoutine;
    float currentHighlightValue = 0, currentSelectionValue = 0, targetSelectionValue = 0;
};

// Plays states of a device's animator by number.
class DeviceAnimatorAbstract : public Component {
public:
    enum AbstractState { Default = 0, OpenCover = 1 };
    void Describe(Fields& fields) override;
    virtual void SetState(int state);
    virtual void PlayState(std::string_view state);
    Animator* GetAnimator() const { return animator.Get(); }

protected:
    Ref<Animator> animator;
};

// Groups of effects played by state number.
class DeviceAnimator : public Component {
public:
    struct DeviceAnimatorState {
        int StateId = 0;
        AnimationContainersList Animations;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void Play(int stateId);
    void Clear();
    DeviceAnimatorState* GetState(int stateId);

private:
    std::vector<DeviceAnimatorState> States;
    DeviceAnimatorState* currentState = nullptr;
};

// Restarts a group of device animators at one state when `play` is set on it.
class GroupDeviceAnimationPlayer : public Component {
public:
    void Describe(Fields& fields) override;
    bool play = false;
    int stateId = 1;

protected:
    void Update() override;

private:
    std::vector<Ref<DeviceAnimator>> deviceAnimators;
};

// Objects that show the product a device holds, by its buffer in each graph.
class DeviceProductView : public Component {
public:
    struct ProductState {
        std::vector<ProductEntry> Products;
        Ref<SceneObject> object;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void Init(const MixController& mix);
    void SetState(std::uint64_t buffer, std::uint32_t graphId);
    void ClearState() { SetState(0, 0); }

private:
    std::vector<ProductState> productStates;
    std::map<std::uint32_t, std::map<std::uint64_t, SceneObject*>> graphMap;
};

// Turns off the press pulse's animator at the end of its clip.
class DeviceClickAnimationHandler : public Component {
public:
    void Describe(Fields& fields) override;
    void DeviceClickAnimationEnd();
};

// The tap target of a device.
class DeviceGameInputCell : public Component, public IGameInputCell {
public:
    void Init(Callback<> click, Callback<> swipe);
    void Click() override;
    void Swipe() override;

private:
    Callback<> clickCallback, swipeCallback;
};

class DeviceViewAbstract : public View {
public:
    void Describe(Fields& fields) override;

    static std::string GetTemplateName(SvConfigCommon::DeviceTypeID type, std::uint32_t gradeId);

    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::None; }
    Transform* GetHolderAnchor(const View* held) override;
    void OnReturnToPull() override;

    virtual bool HasUIProgress() const { return false; }
    virtual bool HasUIProgressCheckMark() const { return HasUIProgress(); }
    virtual bool UseHolderDefaultRotation() const { return false; }
    virtual bool IsUIProgressActiveChecking() const { return HasUIProgress(); }

    virtual void Init(const Devices::DeviceInfo& info, const Cell* cell);
    virtual void InitProduct(SvConfigCommon::ProductTypeID) {}
    virtual void Click();
    virtual void Swipe();
    virtual void ShowInteraction(bool isCharacterNearDevice);
    // The held view of the device's product or ware, when the presenter knows it.
    virtual void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView);
    virtual void OnSetWareProduct(std::int32_t, std::int32_t) {}
    virtual void OnSetWare(std::int32_t deviceUid, std::int32_t wareUid, View* wareView);
    virtual void OnRunProcess(bool, bool) {}
    virtual void UpdateAnimation(std::int64_t) {}
    virtual void UpdateVisualState(const BaseDevice& device, std::int64_t time);
    virtual void SetPreviewVisual() {}

    void SetHighlightSettings(std::shared_ptr<const Texture> highlight, const DeviceSelectionSettings& settings);
    void ShowClick();
    void ShowSelection();
    void HideSelection();
    void SetHolderRotation(View& holdable, Vec3 characterPosition);
    void EnableCookingSpeedBoostAnimation();
    void DisableCookingSpeedBoostAnimation();

    // A handled tap or swipe: (cell, the player's cook).
    Event<Coord, std::uint32_t> DeviceInputEvent;
    Event<> FallbackClickDeviceEvent;
    bool CanHandleClicks = true;
    std::uint32_t playerCharacterId = 0;

    SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
    const Cell* GetCell() const { return cell; }
    GridSide Side = GridSide::Left;
    int Rotation = 0;
    Quat InitialHolderRotation{1, 0, 0, 0};
    DeviceSelection* Selection() const { return deviceSelection.get(); }
    DeviceAnimatorAbstract* GetDeviceAnimator() const { return deviceAnimator.Get(); }
    DeviceAnimator* GetDeviceAnimator2() const { return deviceAnimator2.Get(); }
    DeviceProductView* GetDeviceProductView() const { return deviceProductView.Get(); }
    Transform* ProductHolder() const { return productHolder.Get(); }
    Transform* ViewTransform() const { return view.Get(); }
    View* HeldProductView() const { return heldProduct.Get(); }
    View* HeldWareView() const { return heldWare.Get(); }

protected:
    Ref<Transform> productHolder;
    Ref<Transform> drippingpanHolder;
    Ref<Transform> grillGridHolder;
    Ref<DeviceAnimatorAbstract> deviceAnimator;
    Ref<Transform> view;
    Ref<Animator> scalerAnimator;
    Ref<AnimationPlayer> speedBoostAnimation;
    Ref<Transform> root;
    Ref<DeviceProductView> deviceProductView;
    Ref<DeviceAnimator> deviceAnimator2;
    Vec3 selectionPosition{0, 0.01f, 0};
    Vec3 selectionScale{1, 1, 1};
    Ref<DeviceGameInputCell> deviceGameInputCell;
    Ref<Transform> mesh;
    Vec3 initialScale{1, 1, 1};
    bool initialScaleTaken = false;
    std::unique_ptr<DeviceSelection> deviceSelection;
    const Cell* cell = nullptr;
    Ref<View> heldProduct, heldWare;
};

class WallView : public DeviceViewAbstract {
public:
    void Swipe() override {}
};

// A device view outside a level: the template at `path` made under `parent` and initialised from
// `info` with no cell, taking no taps, in its preview look, with `matCap` when given. None, and
// "cannot load device" logged with the path, when the template does not load or holds no device
// view.
DeviceViewAbstract* MakeDevicePreview(Scene& scene, const std::string& path, SceneObject& parent,
                                      const Devices::DeviceInfo& info, std::shared_ptr<const Texture> matCap,
                                      const Logger& log);

// A device's effect: the particle system of `fx` made under `anchor` (the owner without one),
// stopped; none without an effect.
Ref<ParticleSystem> MakeDeviceFx(SceneObject& owner, const std::shared_ptr<Template>& fx, Transform* anchor);
void StopDeviceFx(Ref<ParticleSystem>& fx);

}  // namespace Zestory
