/*
 * Runs the shows around a kitchen: cameras that follow cooks, coloured bar counters for a duel,
 * and a studio's light sequence. SetViews has to come before PostInitialize, which reads the
 * cooks' and devices' views to aim the cameras and dress the customer seats. In the studio,
 * LevelStart begins the ring lights, and the ring listener's event later hands over to the zebra
 * lights. LevelFinish releases the cameras and plays the closing states.
 */
#include "view/level/level_show_animators.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "engine/assets/template.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "level/paths/path_follower.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/simple_device_views.h"
#include "view/level/cook_views.h"

namespace Zestory {

namespace Core::Views {

namespace {

void Switch(std::vector<Ref<Animator>>& animators, bool on) {
    for (auto& a : animators)
        if (a) a->SetEnabled(on);
}

void PlayState(std::vector<Ref<Animator>>& animators, const char* state) {
    for (auto& a : animators)
        if (a) a->Play(state, 0, 0);
}

}  // namespace

void FilmCameraAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("radius", radius);
    fields.Value("angularSpeed", angularSpeed);
}

// Null views are dropped. The rotation at this moment becomes the one the camera returns to when
// no cook is near.
void FilmCameraAnimator::Init(const std::vector<Transform*>& views) {
    characterViews.emplace();
    for (Transform* v : views)
        if (v) characterViews->emplace_back(*v);
    initialRotation = GetTransform().Rotation();
}

// Does nothing before Init or after Clear, so the camera then holds its rotation. Starting best at
// radius means a cook must be strictly nearer than that to be picked; otherwise the camera turns
// back to its initial rotation.
void FilmCameraAnimator::Update() {
    if (!characterViews) return;
    const Vec3 at = GetTransform().Position();
    Transform* picked = nullptr;
    float best = radius;
    for (auto& view : *characterViews) {
        if (!view) continue;
        const float d = glm::length(view->Position() - at);
        if (d < best) {
            best = d;
            picked = view.Get();
        }
    }
    Quat target = initialRotation;
    if (picked) {
        const Vec3 toward = picked->Position() - at;
        // Keeping just the yaw stops the camera from tilting towards a cook who stands lower or
        // higher, though height still counts in the distance above.
        target = AngleAxis(Yaw(LookRotation(toward, Axis::Up)), Axis::Up);
    }
    // Limits the turn per frame: at 1000 degrees a second, a frame of 0.02 s allows at most 20
    // degrees.
    GetTransform().SetRotation(
        RotateTowards(GetTransform().Rotation(), target, GetLoop().Time().deltaTime * angularSpeed));
}

void BaseLevelViewAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("cameraAnimators", cameraAnimators);
}

void BaseLevelViewAnimator::SetViews(ICookViews* cookViews, KitchenViewPresenter* kitchenViews) {
    cooks = cookViews;
    kitchen = kitchenViews;
}

// Without a character controller or cook views the cameras still get an empty list, which keeps
// them at their initial rotation.
void BaseLevelViewAnimator::PostInitialize(IGameLevel& level) {
    std::vector<Transform*> views;
    if (ICharacterController* characters = level.GetCharacterController(); characters && cooks)
        for (const auto& [id, character] : characters->Characters()) views.push_back(cooks->CookView(id));
    for (auto& camera : cameraAnimators)
        if (camera) camera->Init(views);
}

void BaseLevelViewAnimator::LevelFinish() {
    for (auto& camera : cameraAnimators)
        if (camera) camera->Clear();
}

void ChefDuelLevelAnimator::Describe(Fields& fields) {
    BaseLevelViewAnimator::Describe(fields);
    fields.Optional("leftBarCounter", leftBarCounter);
    fields.Optional("rightBarCounter", rightBarCounter);
    fields.Required("redBarCounterMaterial", redBarCounterMaterial);
    fields.Required("blueBarCounterMaterial", blueBarCounterMaterial);
}

// The side is read from the cell the player's cook stands on, so the cook must be placed by now.
// Without a player or a cell, the left counter counts as the player's and turns red.
void ChefDuelLevelAnimator::PostInitialize(IGameLevel& level) {
    BaseLevelViewAnimator::PostInitialize(level);
    ICharacterController* characters = level.GetCharacterController();
    BaseCharacter* player = characters ? characters->GetPlayer() : nullptr;
    const Cell* cell = player ? player->GetPathFollower().GetCell() : nullptr;
    const bool right = cell && level.IsOnRightSide(cell->coord.x);
    if (leftBarCounter) leftBarCounter->SetSharedMaterial(right ? blueBarCounterMaterial : redBarCounterMaterial);
    if (rightBarCounter) rightBarCounter->SetSharedMaterial(right ? redBarCounterMaterial : blueBarCounterMaterial);
}

void ShowRoomAnimationEventListener::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("animationLoopCount", animationLoopCount);
    fields.Operation("RingFinish", &ShowRoomAnimationEventListener::RingFinish);
}

// With a count of 3, the first two calls do nothing and the third raises the event and starts
// again from 0. Enabling the component also restarts the count.
void ShowRoomAnimationEventListener::RingFinish() {
    if (++loopCount == animationLoopCount) {
        LevelStartedEvent.Raise();
        loopCount = 0;
    }
}

void CookingShowLevelAnimator::Describe(Fields& fields) {
    BaseLevelViewAnimator::Describe(fields);
    fields.Value("ringColors", ringColors);
    fields.Value("ringColorsTable", ringColorsTable);
    fields.Value("sceneElements", sceneElements);
    fields.Value("zebraColor", zebraColor);
    fields.Required("zebraColorsOdd", zebraColorsOdd);
    fields.Required("zebraColorsEven", zebraColorsEven);
    fields.Required("ringColorsTableAnimator", ringColorsTableAnimator);
    fields.Required("ringEventListener", ringEventListener);
    fields.Required("customerSeatView", customerSeatView);
}

void CookingShowLevelAnimator::Created() {
    if (ringEventListener) ringEventListener->LevelStartedEvent.Add(*this, &CookingShowLevelAnimator::OnLevelStarted);
}

// Puts a studio table at each customer seat that has a CustomerSeatView, then leaves the zebra
// lights on and the rings off until LevelStart. Every call makes new tables and adds their
// blenders again, so it belongs once in a level's setup.
void CookingShowLevelAnimator::PostInitialize(IGameLevel& level) {
    IDeviceController* devices = level.GetDeviceController();
    if (devices && kitchen && customerSeatView)
        for (BaseDevice* seat : devices->GetDevices(SvConfigCommon::CustomerSeat)) {
            auto* seatView = dynamic_cast<CustomerSeatView*>(kitchen->GetDeviceView(seat->Uid()));
            if (!seatView) continue;
            SceneObject* table = GetScene().Instantiate(*customerSeatView, &Object());
            if (!table) continue;
            table->GetTransform().SetPosition(seatView->GetTransform().Position());
            table->SetActive(true);
            if (auto* studio = table->GetComponent<ShowStudioTableView>()) {
                for (auto& blender : studio->MaterialColorsOdd())
                    if (blender) {
                        // A table's blender joins both its odd or even zebra set and the ring set,
                        // so the same strips take part in both light sequences.
                        zebraColorsOdd->Add(*blender);
                        ringColorsTableAnimator->Add(*blender);
                    }
                for (auto& blender : studio->MaterialColorsEven())
                    if (blender) {
                        zebraColorsEven->Add(*blender);
                        ringColorsTableAnimator->Add(*blender);
                    }
            }
            seatView->OverrideView(*table);
        }
    Switch(ringColors, false);
    Switch(ringColorsTable, false);
    Switch(zebraColor, true);
    BaseLevelViewAnimator::PostInitialize(level);
}

// Opens the show with the rings on and the zebra lights off. That lasts until the ring listener
// has counted its loops and OnLevelStarted reverses it.
void CookingShowLevelAnimator::LevelStart() {
    Switch(ringColors, true);
    Switch(ringColorsTable, true);
    Switch(zebraColor, false);
    PlayState(ringColors, AnimStartLights);
    PlayState(ringColorsTable, AnimStartLightsTable);
    PlayState(sceneElements, AnimStartScene);
}

// Runs when the ring loops are over, not when the level starts; LevelStart has already run by
// then.
void CookingShowLevelAnimator::OnLevelStarted() {
    Switch(ringColors, false);
    Switch(ringColorsTable, false);
    Switch(zebraColor, true);
    PlayState(sceneElements, AnimIdleScene);
    PlayState(zebraColor, AnimIdleLights);
    zebraColorsOdd->SmoothOut();
    zebraColorsEven->SmoothOut();
}

void CookingShowLevelAnimator::GiveRecipe() {
    PlayState(sceneElements, AnimGiveFoodScene);
    PlayState(zebraColor, AnimGiveFoodLights);
}

// Leaves the animators' enabled flags as they are; the zebra ones were switched on by
// OnLevelStarted.
void CookingShowLevelAnimator::LevelFinish() {
    BaseLevelViewAnimator::LevelFinish();
    PlayState(sceneElements, AnimFinishScene);
    PlayState(zebraColor, AnimFinishLights);
}

ZESTORY_COMPONENT(FilmCameraAnimator);
ZESTORY_COMPONENT(BaseLevelViewAnimator);
ZESTORY_COMPONENT(ChefDuelLevelAnimator);
ZESTORY_COMPONENT(ShowRoomAnimationEventListener);
ZESTORY_COMPONENT(CookingShowLevelAnimator);

}  // namespace Core::Views

// Holds just the two lists of blenders, which CookingShowLevelAnimator::PostInitialize reads from
// each table it makes.
void ShowStudioTableView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("materialColorsOdd", materialColorsOdd);
    fields.Value("materialColorsEven", materialColorsEven);
}

ZESTORY_COMPONENT(ShowStudioTableView);

}  // namespace Zestory
