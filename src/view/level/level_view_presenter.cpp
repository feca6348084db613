/*
 * Turns calls about the level into changes of the bound view: camera states, extra devices, the
 * teleport rig and where cooks stand. Bind stores the level view through which cells, extra
 * devices and the rig's placing are looked up, so without it those lookups find nothing. Camera
 * moves and cook transforms come from the camera manager and ICookViews instead. A teleport goes
 * through CreateTeleportRig, ShowTeleportArms and RunTeleportSwitch, and Unbind gives back a rig
 * that is still held.
 */
#include "view/level/level_view_presenter.h"

#include "base/log.h"
#include "devtools/drive/game_hooks.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "view/camera/game_camera_manager.h"
#include "view/characters/character_view.h"
#include "view/level/cook_views.h"
#include "view/level/game_input_cell.h"
#include "view/level/game_input_pointer.h"
#include "view/level/game_level_view.h"
#include "view/level/grid_view.h"
#include "view/level/teleport_setup.h"
#include "view/pools/pool_manager.h"

namespace Zestory {

namespace {

// Built on first use, so it does not depend on the order in which static objects of other
// translation units are constructed.
const Logger& PresenterLog() {
    static const Logger log("LevelViewPresenter");
    return log;
}

// The mentor chef stands this far in front of its cell, towards the players.
constexpr float ChiefForward = 1.1f;
const Vec3 FacingPlayers{0, 0, -1};
const char* TeleportSetupTemplate = "TeleportSetup";

// Null while there is no camera manager; the camera methods below then do nothing.
BaseCameraController* MainController() {
    GameCameraManager* cameras = GameCameraManager::Instance();
    return cameras ? cameras->MainCameraController() : nullptr;
}

}  // namespace

LevelViewPresenter::LevelViewPresenter(ICookViews& cooks) : cooks(cooks) {}

// Only a presenter that is still bound has a reader to destroy here, because Unbind empties the
// Ref and leaves the component on the view.
LevelViewPresenter::~LevelViewPresenter() {
    if (pointer) pointer->Destroy();
}

void LevelViewPresenter::Bind(GameLevelViewV2& view, std::int32_t form, GameInput* input) {
    levelView = Ref<GameLevelViewV2>(view);
    kitchenForm = form;
    // A view bound before may still carry its reader, since Unbind only detaches it. Reusing that
    // one keeps a second reader off the same object.
    auto* reader = view.GetComponent<GameInputPointer>();
    if (!reader) reader = &view.Object().AddComponent<GameInputPointer>();
    reader->SetInput(input);
    pointer = Ref<Component>(*reader);
    // There is one hook for the whole program, so the latest Bind owns it. It captures a Ref and
    // tests it, so a call that comes after the presenter is gone yields no pixel instead of using
    // a dead pointer.
    Drive::GameHooks::cellPixel = [self = Ref<LevelViewPresenter>(*this)](int x, int y) -> std::optional<Vec2> {
        return self ? self->CellPixel(Coord{x, y}) : std::nullopt;
    };
}

namespace {

// Heights above a cell's floor at which a tap may look for it: a device in the row nearer the
// camera stands over the floor of the cell behind it, whose own device shows above that.
constexpr float TapHeights[] = {0.0f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f};
// How far from a cell's centre, across the floor, the object that takes its taps may stand.
constexpr float CellReach = 0.5f;

// Whether the nearest thing a tap at `at` reaches takes the taps of the cell at `floor`.
bool TapReachesCell(EventSystem& events, const Vec2& at, Coord cell, const Vec3& floor) {
    // Only the front hit counts: if something that takes no cell input covers the cell at this
    // pixel, the tap would land there, and the pixel is rejected.
    const auto hits = events.RaycastAll(at);
    if (hits.empty()) return false;
    SceneObject* object = hits.front().object.Get();
    if (!object || !object->GetComponent<IGameInputCell>()) return false;
    // A cell view is matched by its exact coordinate. Other input objects have no coordinate to
    // compare here, so they are matched by distance across the floor, height ignored: offsets of
    // 0.3 and 0.3 give about 0.42 and pass, an offset of 1 fails.
    if (const auto* view = object->GetComponent<CellView>()) return view->coord == cell;
    const Vec3 position = object->GetTransform().Position();
    return glm::length(Vec2(position.x - floor.x, position.z - floor.z)) <= CellReach;
}

}  // namespace

// Probes upwards from the cell's floor and returns the first pixel whose tap would reach this
// cell. If a device in front hides the floor at heights 0 and 0.4 but not at 0.8, the pixel for
// 0.8 is returned.
std::optional<Vec2> LevelViewPresenter::CellPixel(Coord cell) const {
    const auto position = CellPosition(cell);
    Camera* camera = levelView ? Camera::Main(levelView->GetScene()) : nullptr;
    if (!position || !camera) return std::nullopt;
    EventSystem* events = EventSystem::Of(levelView->GetScene());
    std::optional<Vec2> floorPixel;
    for (float height : TapHeights) {
        const Vec3 screen = camera->WorldToScreenPoint(*position + Vec3(0, height, 0));
        // A depth of zero or less lies behind the camera, where the projected x and y mean
        // nothing. Such a height is skipped, not fatal, as a higher point may still be in view.
        if (screen.z <= 0 || !camera->ContainsScreenPoint({screen.x, screen.y})) continue;
        const Vec2 at(screen.x, screen.y);
        // Without an event system no tap can be tested, so the first visible height is taken.
        if (!events) return at;
        if (!floorPixel) floorPixel = at;
        if (TapReachesCell(*events, at, cell, *position)) return at;
    }
    // No height reached the cell: this is the lowest visible probe, which is the floor itself only
    // if height 0 was on screen. It stays empty when nothing was visible.
    return floorPixel;
}

void LevelViewPresenter::SetInput(GameInput* input) {
    if (auto* reader = dynamic_cast<GameInputPointer*>(pointer.Get())) reader->SetInput(input);
}

// Must run while the view is still held. The reader outlives this call on the view, so its input
// is cleared first; otherwise it would keep pointing at the input of a level that has ended.
void LevelViewPresenter::Unbind() {
    Drive::GameHooks::cellPixel = nullptr;
    if (auto* reader = dynamic_cast<GameInputPointer*>(pointer.Get())) reader->SetInput(nullptr);
    pointer.Reset();
    ReleaseTeleportRig();
    levelView.Reset();
}

void LevelViewPresenter::CreateExtraDevicePlaceholder(Coord cell) {
    if (levelView) levelView->CreateExtraDevicePlaceholder(cell);
}

void LevelViewPresenter::PlayExtraDevicesUnpack() {
    if (!levelView) return;
    levelView->PlayExtraDevicesPlaceholdersAnimation();
    levelView->PlayExtraDevicesUnpackEffects();
}

void LevelViewPresenter::UnpackExtraDevicesImmediately() {
    if (!levelView) return;
    levelView->UnpackExtraDevicesImmediately();
    levelView->HideExtraDevicesPlaceholders();
}

void LevelViewPresenter::PlaceChiefView() {
    Transform* chief = cooks.ChiefView();
    if (!chief) return;
    chief->SetRotation(LookRotation(FacingPlayers, Axis::Up));
    // The step is added to the current position, so the chief has to stand on its cell beforehand;
    // calling this twice would move it 2.2 in all.
    chief->SetPosition(chief->Position() + Axis::Forward * ChiefForward);
}

void LevelViewPresenter::ForceCameraToGame(std::int32_t form) {
    if (BaseCameraController* camera = MainController()) camera->SetStateForce(CameraState::Game, form);
}

void LevelViewPresenter::MoveCameraToGame(std::int32_t form) {
    if (BaseCameraController* camera = MainController()) camera->SetState(CameraState::Game, form);
}

void LevelViewPresenter::ForceCameraToPreStart(std::int32_t form, std::uint32_t playerCharacterId) {
    BaseCameraController* camera = MainController();
    if (!camera) return;
    // The anchor is replaced before the state is forced, so that the camera enters the state with
    // the cook's position. Without a view for the cook the state is still forced, with the anchor
    // it already has.
    if (Transform* cook = cooks.CookView(playerCharacterId))
        camera->OverrideCameraStateAnchor(CameraState::PreStartGame, form, cook->Position());
    camera->SetStateForce(CameraState::PreStartGame, form);
}

// Repeated calls keep the rig already held, so at most one is taken from the pool. A missing
// kitchen or form does not make this fail: the rig is kept, just not centred.
bool LevelViewPresenter::CreateTeleportRig() {
    if (teleportRig) return true;
    auto* rig = dynamic_cast<Core::Views::TeleportSetup*>(PoolManager::Instance()->GetItem(TeleportSetupTemplate));
    if (!rig) return false;
    // Detach and reset come before the placing below, so that the reset cannot undo it.
    SetParentAndReset(*rig, nullptr);
    KitchenView* kitchen = levelView ? levelView->GetKitchenView() : nullptr;
    KitchenFormView* form = kitchen ? kitchen->CurrentForm() : nullptr;
    if (form) rig->SetPosition(form->Center().Position());
    teleportRig = Ref<Core::Views::TeleportSetup>(*rig);
    return true;
}

void LevelViewPresenter::ReleaseTeleportRig() {
    if (!teleportRig) return;
    // The pool manager may already be gone at shutdown; the Ref is then simply dropped.
    if (PoolManager::HasInstance()) PoolManager::Instance()->Release(*teleportRig);
    teleportRig.Reset();
}

void LevelViewPresenter::ShowTeleportArms(float seconds) {
    if (teleportRig) teleportRig->ShowArms(seconds);
}

// Pairs each move with its cook's view and hands the records to the rig. A move without a view or
// cell is logged and left out, and since the rig needs two records, two moves with one left out
// play no switch at all.
void LevelViewPresenter::RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) {
    if (!teleportRig) return;
    std::vector<Core::Views::TeleportSetup::CharacterData> characters;
    for (const TeleportMove& move : moves) {
        Transform* cook = cooks.CookView(move.characterId);
        CharacterView* view = cook ? cook->Object().GetComponent<CharacterView>() : nullptr;
        const auto end = CellPosition(move.to);
        if (!view || !end) {
            PresenterLog()
                .WithField("characterId", std::int64_t(move.characterId))
                .Warn("no view or cell for the teleport");
            continue;
        }
        Core::Views::TeleportSetup::CharacterData data;
        data.characterId = move.characterId;
        data.character = Ref<CharacterView>(*view);
        // The start is where the view stands now, not a cell's position, so the arm reaches for
        // the cook where it is seen.
        data.startPosition = cook->Position();
        data.endPosition = *end;
        characters.push_back(std::move(data));
    }
    // The vector is local, which is fine because the rig copies the two records it uses before
    // returning.
    teleportRig->RunSwitch(characters, seconds);
}

void LevelViewPresenter::PlaceCharacterView(std::uint32_t characterId, Coord cell) {
    Transform* view = cooks.CookView(characterId);
    const auto position = CellPosition(cell);
    // Both the view and the cell must exist; otherwise the cook's view stays where it was.
    if (view && position) view->SetPosition(*position);
}

Transform* LevelViewPresenter::CellView(Coord cell) const {
    GridView* grid = levelView ? levelView->GetGridView() : nullptr;
    Zestory::CellView* view = grid ? grid->GetCell(cell) : nullptr;
    return view ? &view->GetTransform() : nullptr;
}

std::optional<Vec3> LevelViewPresenter::CellPosition(Coord cell) const {
    const Transform* view = CellView(cell);
    if (!view) return std::nullopt;
    return view->Position();
}

}  // namespace Zestory
