#pragma once
// The pooled scene object that shows one kitchen level: the kitchen room in the level's form,
// whose board of cell views carries the devices, cooks and customers; the customers' queue
// geometry; the level's show; the level's render settings; and the short-lived objects of the
// extra devices.
//
// The room takes one per level: `OnGetFromPool`, `Init(form)`, the extra devices while the level
// is collected, `PostInitialize`, `ShowView` when loading is over, the level's start and finish,
// and back to the pool, which removes the kitchen room and writes back the render settings that
// were in force when it was shown.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "engine/render/graphics.h"
#include "engine/scene/component.h"
#include "level/grid/coord.h"
#include "schema/config_namespaces.h"
#include "view/customers/queue_view.h"
#include "view/level/kitchen_view.h"
#include "view/level/level_view_animator.h"
#include "view/pools/pooled_component.h"

namespace Zestory {

class Customer;
class Template;

namespace Devices::Views {
class ExtraDevicePlaceholderView;
class ExtraDeviceUnpackEffects;
}  // namespace Devices::Views

// The scene-wide settings that a level changes while it is shown.
struct RenderSettingsState {
    void Describe(Fields& fields);

    Color anbientColor{0.21f, 0.23f, 0.26f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float haloStrength = 0.5f;
    bool useDirectionalLight = true;  // kept, applied by no one
};

// Keeps the render settings in force when captured, to write them back later.
class MementoRender {
public:
    void SetState(const Graphics& graphics);
    // Writes the capture back; without one, nothing.
    void GetState(Graphics& graphics) const;
    bool HasState() const { return renderState.has_value(); }

private:
    std::optional<RenderSettingsState> renderState;
};

class GameLevelView : public PooledComponent {
public:
    void Describe(Fields& fields) override;

    // Valid between `Init` and the return to the pool.
    GridView* GetGridView() const;
    KitchenView* GetKitchenView() const { return currentKitchen.Get(); }
    Transform* FinishGameAnchor() const { return finishGameAnchor.Get(); }

    // Makes the kitchen room in the form of that EnvironmentSize, with the level's board.
    virtual void Init(std::int32_t environmentSize);
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    virtual void OnLevelStart(IGameLevel& /*level*/) {}
    virtual void OnLevelFinish(IGameLevel& /*level*/) {}
    virtual void PostInitialize(IGameLevel& /*level*/) {}
    virtual void OnGiveRecipe(const Customer& /*customer*/, SvConfigCommon::RecipeTypeID /*recipe*/) {}

    void SetWallsActive(bool active);

    // Extra devices.
    void CreateExtraDevicePlaceholder(Coord coord);
    void PlayExtraDevicesPlaceholdersAnimation();
    void HideExtraDevicesPlaceholders();
    // `deviceView` is the device's visual part, hidden until its effect plays.
    void CreateExtraDeviceUnpackEffects(Coord cell, Transform* deviceView);
    void PlayExtraDevicesUnpackEffects();
    void UnpackExtraDevicesImmediately();
    std::size_t PlaceholderCount() const { return extraDevicesPlaceholders.size(); }
    std::size_t UnpackEffectCount() const { return extraDeviceUnpackEffects.size(); }

    std::shared_ptr<Template> kitchenViewTemplate;
    Ref<Transform> finishGameAnchor;
    std::vector<Ref<SceneObject>> showObjects;
    std::vector<Ref<SceneObject>> hideObjects;

protected:
    Ref<KitchenView> currentKitchen;

private:
    void OnExtraDeviceUnpackAnimationFinishedHandler(Devices::Views::ExtraDeviceUnpackEffects& effects);

    std::vector<Devices::Views::ExtraDevicePlaceholderView*> extraDevicesPlaceholders;
    std::vector<Devices::Views::ExtraDeviceUnpackEffects*> extraDeviceUnpackEffects;
};

class GameLevelViewV2 : public GameLevelView {
public:
    void Describe(Fields& fields) override;

    // The customers' queue geometry among the components of this object, looked up on the first
    // read and kept; null without one.
    Customers::QueueView* QueueView();

    // The form's own light, fog and room geometry are hidden in a level.
    void Init(std::int32_t environmentSize) override;
    void OnLevelStart(IGameLevel& level) override;
    void OnLevelFinish(IGameLevel& level) override;
    void PostInitialize(IGameLevel& level) override;
    // Tells the show only once the customer's whole order has been served.
    void OnGiveRecipe(const Customer& customer, SvConfigCommon::RecipeTypeID recipe) override;
    virtual void ShowView() {}

    Core::Views::ILevelViewAnimator* LevelViewAnimator() const { return levelViewAnimator; }

    Ref<SceneObject> levelView;

private:
    Core::Views::ILevelViewAnimator* levelViewAnimator = nullptr;
    Ref<Component> levelViewAnimatorAlive;
    Ref<Customers::QueueView> queueView;
};

class GameLevelViewWithRenderSettingsV2 : public GameLevelViewV2 {
public:
    void Describe(Fields& fields) override;

    void OnReturnToPull() override;
    void ShowView() override;
    // Captures the settings in force, then applies the level's, the fog pushed back on screens
    // taller than 16:9.
    void ApplyRenderSettings();
    // 10 x the screen's height over width beyond 16:9.
    float GetFogKoef() const;

    RenderSettingsState renderSettings;

private:
    MementoRender mementoRender;
};

}  // namespace Zestory
