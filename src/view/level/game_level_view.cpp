/*
 * Builds a level's kitchen under a pooled view, places extra-device markers and unpack effects on
 * its grid, and passes level events to an optional animator. Init creates the kitchen that the
 * grid lookups depend on, so it comes before any placing, and OnReturnToPull gives the pooled
 * pieces back and destroys the kitchen. The last view type also swaps the scene's shared render
 * settings for its own when shown and restores the saved ones on return to the pool.
 */
#include "view/level/game_level_view.h"

#include <algorithm>

#include "actors/customers/customer.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "ui/widgets/screen_utils.h"
#include "view/level/extra_devices.h"
#include "view/pools/pool_manager.h"

namespace Zestory {

namespace {

const EnumName FogModeNames[] = {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};

// Fog moves back this far per unit of height over width beyond 16:9.
constexpr float FogPerAspectExcess = 10;

// Pool item names. The items fetched by them are cast to the view type expected, and nothing is
// placed on the cell if the cast fails.
const char* PlaceholderTemplate = "ExtraDevicePlaceholder";
const char* UnpackEffectsTemplate = "ExtraDeviceUnpackEffects";

}  // namespace

void RenderSettingsState::Describe(Fields& fields) {
    fields.Value("anbientColor", anbientColor);
    fields.Value("fog", fog);
    fields.Value("fogColor", fogColor);
    fields.Enum("fogMode", fogMode, FogModeNames);
    fields.Value("fogStartDistance", fogStartDistance);
    fields.Value("fogEndDistance", fogEndDistance);
    fields.Value("haloStrength", haloStrength);
    fields.Value("useDirectionalLight", useDirectionalLight);
}

// Copies the live settings into the memento, replacing an earlier save; GetState goes the other
// way and writes them back.
void MementoRender::SetState(const Graphics& graphics) {
    RenderSettingsState state;
    const RenderSettings& s = graphics.settings;
    state.anbientColor = s.ambientLight;
    state.fog = s.fog;
    state.fogColor = s.fogColor;
    state.fogMode = s.fogMode;
    state.fogStartDistance = s.fogStartDistance;
    state.fogEndDistance = s.fogEndDistance;
    state.haloStrength = s.haloStrength;
    renderState = state;
}

// With nothing saved the graphics stay untouched, so a view that was never shown changes nothing
// when it is returned.
void MementoRender::GetState(Graphics& graphics) const {
    if (!renderState) return;
    RenderSettings& s = graphics.settings;
    s.ambientLight = renderState->anbientColor;
    s.fog = renderState->fog;
    s.fogColor = renderState->fogColor;
    s.fogMode = renderState->fogMode;
    s.fogStartDistance = renderState->fogStartDistance;
    s.fogEndDistance = renderState->fogEndDistance;
    s.haloStrength = renderState->haloStrength;
}

void GameLevelView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("kitchenViewTemplate", kitchenViewTemplate);
    fields.Optional("finishGameAnchor", finishGameAnchor);
    fields.Value("showObjects", showObjects);
    fields.Value("hideObjects", hideObjects);
}

// Null until Init has made a kitchen with a current form; the methods that place things then find
// no cell and do nothing.
GridView* GameLevelView::GetGridView() const {
    KitchenFormView* form = currentKitchen ? currentKitchen->CurrentForm() : nullptr;
    return form ? form->GridArena() : nullptr;
}

// An earlier kitchen is not destroyed here but in OnReturnToPull, so a view must go back to the
// pool between two calls. The form is chosen by size first, since CurrentForm is what gets
// activated.
void GameLevelView::Init(std::int32_t environmentSize) {
    SceneObject* made = kitchenViewTemplate ? GetScene().Instantiate(*kitchenViewTemplate, &Object()) : nullptr;
    currentKitchen = made ? Ref<KitchenView>(made->GetComponent<KitchenView>()) : Ref<KitchenView>();
    if (!currentKitchen) return;
    currentKitchen->SetForm(environmentSize, KitchenFormView::GridType::Arena);
    if (KitchenFormView* form = currentKitchen->CurrentForm()) form->SetActive(true);
}

void GameLevelView::OnGetFromPool() {
    Object().SetActive(true);
    SetWallsActive(true);
}

// The hideObjects follow the walls and the showObjects do the opposite: with false, the kitchen
// and hideObjects go off and the showObjects come on.
void GameLevelView::SetWallsActive(bool active) {
    if (currentKitchen) currentKitchen->Object().SetActive(active);
    for (auto& object : hideObjects)
        if (object) object->SetActive(active);
    for (auto& object : showObjects)
        if (object) object->SetActive(!active);
}

// Placeholders and effects hang under the kitchen's cells, so they are released before the kitchen
// is destroyed. Without a pool manager the lists are just emptied.
void GameLevelView::OnReturnToPull() {
    Object().SetActive(false);
    PoolManager* pools = PoolManager::Instance();
    for (auto* placeholder : extraDevicesPlaceholders)
        if (pools) pools->Release(*placeholder);
    extraDevicesPlaceholders.clear();
    for (auto* effects : extraDeviceUnpackEffects)
        if (pools) pools->Release(*effects);
    extraDeviceUnpackEffects.clear();
    if (currentKitchen) currentKitchen->Object().Destroy();
    currentKitchen.Reset();
}

void GameLevelView::CreateExtraDevicePlaceholder(Coord coord) {
    GridView* grid = GetGridView();
    CellView* cell = grid ? grid->GetCell(coord) : nullptr;
    if (!cell) return;
    auto* poolable = PoolManager::Instance()->GetItem(PlaceholderTemplate);
    auto* placeholder = dynamic_cast<Devices::Views::ExtraDevicePlaceholderView*>(poolable);
    if (!placeholder) return;
    SetParentAndReset(*placeholder, &cell->Object());
    // Comes after the parenting, because the height and tilt are set relative to the cell.
    placeholder->ConfigureCorrectLocalTransform();
    extraDevicesPlaceholders.push_back(placeholder);
}

void GameLevelView::PlayExtraDevicesPlaceholdersAnimation() {
    for (auto* placeholder : extraDevicesPlaceholders) {
        // HideExtraDevicesPlaceholders only deactivates the placeholders and keeps them in the
        // list, so they are switched on again before playing.
        placeholder->SetActive(true);
        placeholder->PlayPlaceholderAnimation();
    }
}

void GameLevelView::HideExtraDevicesPlaceholders() {
    for (auto* placeholder : extraDevicesPlaceholders) placeholder->SetActive(false);
}

void GameLevelView::CreateExtraDeviceUnpackEffects(Coord coord, Transform* deviceView) {
    GridView* grid = GetGridView();
    CellView* cell = grid ? grid->GetCell(coord) : nullptr;
    if (!cell) return;
    auto* poolable = PoolManager::Instance()->GetItem(UnpackEffectsTemplate);
    auto* effects = dynamic_cast<Devices::Views::ExtraDeviceUnpackEffects*>(poolable);
    if (!effects) return;
    SetParentAndReset(*effects, &cell->Object());
    // From here the device's visual is hidden until the effect plays or is cleared.
    effects->Init(deviceView);
    extraDeviceUnpackEffects.push_back(effects);
}

void GameLevelView::PlayExtraDevicesUnpackEffects() {
    // A copy: an effect that finishes inside Play leaves the list.
    const auto effects = extraDeviceUnpackEffects;
    for (auto* effect : effects) {
        // Subscribed before Play, so that a clip ending inside that call is still reported.
        effect->UnpackAnimationFinishedEvent.Add(*this, &GameLevelView::OnExtraDeviceUnpackAnimationFinishedHandler);
        effect->Play();
    }
}

void GameLevelView::OnExtraDeviceUnpackAnimationFinishedHandler(Devices::Views::ExtraDeviceUnpackEffects& effects) {
    PoolManager::Instance()->Release(effects);
    // Taken off the list so that a later OnReturnToPull does not release the same effect twice.
    std::erase(extraDeviceUnpackEffects, &effects);
}

// Skips the animation: an effect going back to the pool clears itself, which shows its device in
// its own place and size. Clearing drops the listeners before stopping the clip, so the finish
// handler does not erase from the list while this loop walks it.
void GameLevelView::UnpackExtraDevicesImmediately() {
    PoolManager* pools = PoolManager::Instance();
    for (auto* effects : extraDeviceUnpackEffects) pools->Release(*effects);
    extraDeviceUnpackEffects.clear();
}

// Looked up on first use and then kept; while no such component is found, each call searches again
// and returns null.
Customers::QueueView* GameLevelViewV2::QueueView() {
    if (!queueView) queueView = Ref<Customers::QueueView>(GetComponent<Customers::QueueView>());
    return queueView.Get();
}

void GameLevelViewV2::Describe(Fields& fields) {
    GameLevelView::Describe(fields);
    fields.Optional("levelView", levelView);
}

// The base call comes first because it makes the form whose size view, fog and light are switched
// off here.
void GameLevelViewV2::Init(std::int32_t environmentSize) {
    GameLevelView::Init(environmentSize);
    if (KitchenFormView* form = currentKitchen ? currentKitchen->CurrentForm() : nullptr) {
        if (SceneObject* size = form->SizeView()) size->SetActive(false);
        form->SetFog(false);
        form->SetLight(false);
    }
    // Cleared before the search, so that a reused view does not keep an animator from its previous
    // Init when none is found now.
    levelViewAnimator = nullptr;
    levelViewAnimatorAlive.Reset();
    if (levelView)
        for (std::size_t i = 0; i < levelView->ComponentCount(); ++i)
            if (auto* animator = dynamic_cast<Core::Views::ILevelViewAnimator*>(&levelView->GetComponentAt(i))) {
                levelViewAnimator = animator;
                levelViewAnimatorAlive = Ref<Component>(levelView->GetComponentAt(i));
                break;
            }
}

void GameLevelViewV2::OnLevelStart(IGameLevel&) {
    if (levelViewAnimator && levelViewAnimatorAlive) levelViewAnimator->LevelStart();
}

void GameLevelViewV2::OnLevelFinish(IGameLevel&) {
    if (levelViewAnimator && levelViewAnimatorAlive) levelViewAnimator->LevelFinish();
}

void GameLevelViewV2::PostInitialize(IGameLevel& level) {
    if (levelViewAnimator && levelViewAnimatorAlive) levelViewAnimator->PostInitialize(level);
}

// The animator reacts to a completed order, not to each dish: a customer with recipes still open
// causes no call.
void GameLevelViewV2::OnGiveRecipe(const Customer& customer, SvConfigCommon::RecipeTypeID) {
    if (!customer.IsAllRecipesDone()) return;
    if (levelViewAnimator && levelViewAnimatorAlive) levelViewAnimator->GiveRecipe();
}

void GameLevelViewWithRenderSettingsV2::Describe(Fields& fields) {
    GameLevelViewV2::Describe(fields);
    fields.Value("renderSettings", renderSettings);
}

void GameLevelViewWithRenderSettingsV2::OnReturnToPull() {
    GameLevelViewV2::OnReturnToPull();
    if (Graphics* graphics = Graphics::Of(GetScene())) mementoRender.GetState(*graphics);
}

// Call it once per showing: a second call before the return to the pool would save this view's own
// settings as the ones to restore.
void GameLevelViewWithRenderSettingsV2::ShowView() { ApplyRenderSettings(); }

// Zero without graphics. An aspect factor of 0.5 gives 10 * 0.5 = 5.
float GameLevelViewWithRenderSettingsV2::GetFogKoef() const {
    const Graphics* graphics = Graphics::Of(GetScene());
    return graphics ? FogPerAspectExcess * ScreenUtils::GetAspectKoef(graphics->screen.Size()) : 0;
}

void GameLevelViewWithRenderSettingsV2::ApplyRenderSettings() {
    Graphics* graphics = Graphics::Of(GetScene());
    if (!graphics) return;
    // Must precede the writes below, or the settings of the scene before this view would be lost.
    mementoRender.SetState(*graphics);
    const float push = GetFogKoef();
    RenderSettings& s = graphics->settings;
    s.ambientLight = renderSettings.anbientColor;
    s.fog = renderSettings.fog;
    s.fogColor = renderSettings.fogColor;
    s.fogMode = renderSettings.fogMode;
    // Both ends move by the same push, so the fog keeps its depth: with a push of 5, a range of 20
    // to 40 becomes 25 to 45.
    s.fogStartDistance = renderSettings.fogStartDistance + push;
    s.fogEndDistance = renderSettings.fogEndDistance + push;
    s.haloStrength = renderSettings.haloStrength;
}

ZESTORY_COMPONENT(GameLevelView);
ZESTORY_COMPONENT(GameLevelViewV2);
ZESTORY_COMPONENT(GameLevelViewWithRenderSettingsV2);

}  // namespace Zestory
