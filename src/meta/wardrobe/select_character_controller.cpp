/*
 * Spawns the platform and its chef figures when the window opens, and keeps the chosen index, the
 * platform's angle and the figures' tint in step. The arrows and fast swipes move characterIndex
 * and start a timed turn, while a drag changes rotationY directly and RotateToNearestCharacter
 * derives the index from it. After a timed turn it is the completion callback that highlights the
 * chef and shows the buttons. Init must supply the skins before OpenWindow, which builds the
 * figures from them; closing the window destroys the figures and the environment.
 */
#include "meta/wardrobe/select_character_controller.h"

#include <cmath>

#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/wardrobe/select_character_environment.h"
#include "view/camera/camera_controller.h"
#include "view/camera/game_camera_manager.h"
#include "view/characters/character_preview.h"
#include "view/pools/gameplay_templates.h"
#include "view/render/preview_stage.h"

namespace Zestory::Meta::SelectCharacter {
namespace {

constexpr float TintTime = 0.2f;

SelectCharacterWindow* Window() {
    return Game::uiManager ? Game::uiManager->GetWindow<SelectCharacterWindow>() : nullptr;
}

// The signed difference a - b in degrees, brought into -180..180.
float ShortestDifference(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough: 350 - (-20)
    // = 370 becomes 10, and 200 becomes -160.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float YawOf(const Quat& rotation) {
    // The yaw is read off the turned forward vector: pointing along +Z gives 0 degrees and along
    // +X gives 90.
    const Vec3 forward = rotation * Axis::Forward;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace

SelectCharacterController::~SelectCharacterController() { Clear(); }

float SelectCharacterController::RotationAngleOf(int index, int count) {
    if (count <= 0) return 0.0f;
    // The division drops the remainder, so with seven chefs the last stands at 6 * -51 = -306 and
    // the gap back to the first is 54 degrees. Four chefs stand at 0, -90, -180 and -270.
    const int step = -360 / count;  // whole degrees: seven stand 51 degrees apart
    return float(index * step);
}

RotatablePlatform* SelectCharacterController::Platform() const {
    return environment ? &environment->Platform() : nullptr;
}

void SelectCharacterController::Init(std::vector<SvConfigCommon::SkinID> skins) {
    skinIds = std::move(skins);
    if (SelectCharacterWindow* window = Window()) window->Init(*this);
    if (UIManager* ui = Game::uiManager) {
        // Removing first keeps a single subscription when Init runs again with another list of
        // skins.
        ui->RemoveCloseListener<SelectCharacterWindow>(*this, &SelectCharacterController::CloseWindowHandler);
        ui->AddCloseListener<SelectCharacterWindow>(*this, &SelectCharacterController::CloseWindowHandler);
    }
}

void SelectCharacterController::OpenWindow() {
    UIManager* ui = Game::uiManager;
    SelectCharacterWindow* window = ui ? ui->ShowWindow<SelectCharacterWindow>() : nullptr;
    if (!window) return;
    selectCharacterWindow = Ref<SelectCharacterWindow>(*window);
    window->ChooseEvent.Remove(*this, &SelectCharacterController::OnCharacterChooseHandler);
    window->ChooseEvent.Add(*this, &SelectCharacterController::OnCharacterChooseHandler);
    // The buttons and the name stay hidden until SelectCharacter has a chef to show.
    window->ShowButtons(false);
    window->ShowChefName({});
    if (GameCameraManager::HasInstance())
        if (BaseCameraController* camera = GameCameraManager::Instance()->MainCameraController())
            camera->SetSelectCharacterTutorialState();
    SetEnvironment();
}

void SelectCharacterController::SetEnvironment() {
    SelectCharacterWindow* window = selectCharacterWindow.Get();
    if (!window) return;
    SceneObject* made = window->GetScene().Instantiate(EnvironmentPath, &window->EnvironmentAnchor().Object());
    SelectCharacterEnvironment* scene = made ? made->GetComponent<SelectCharacterEnvironment>() : nullptr;
    if (!scene) return;
    PreviewStage::Stage(*made);
    // Must be set before the calls below: InitPlatformAngle reaches the platform through it, and
    // SetUpCharacter reads the figures' scale from it.
    environment = Ref<SelectCharacterEnvironment>(*scene);
    InitPlatformAngle();
    const int count = int(skinIds.size());
    for (int i = 0; i < count; ++i) {
        const SvConfigCommon::SkinID skin = skinIds[std::size_t(i)];
        const auto shown = GameplayTemplates::GetCharacterTemplate(made->GetScene()->GetResources(), skin);
        SceneObject* figure = shown ? made->GetScene()->Instantiate(*shown, &scene->Platform().Object()) : nullptr;
        CharacterPreview* preview = figure ? figure->GetComponent<CharacterPreview>() : nullptr;
        if (!preview) continue;
        PreviewStage::Stage(*figure);
        // The angle follows the skin's place in the whole list, so a skin that yields no figure
        // leaves a gap on the circle and the others keep their places.
        const float angle = RotationAngleOf(i, count);
        SetUpCharacter(*preview, angle);
        characters.push_back({angle, skin, Ref<CharacterPreview>(*preview)});
    }
    std::vector<Ref<Transform>> riders;
    for (const auto& character : characters)
        if (CharacterPreview* preview = character.Preview.Get()) riders.emplace_back(preview->GetTransform());
    // Called after the loops because the list is moved away here and has to hold the transform of
    // each spawned figure.
    scene->KeepFacing(std::move(riders), initialRotation);
}

// The platform faces the camera that draws it: a chef at angle 0 stands between its centre and the camera.
void SelectCharacterController::InitPlatformAngle() {
    RotatablePlatform* platform = Platform();
    SelectCharacterWindow* window = selectCharacterWindow.Get();
    if (!platform || !window) return;
    Transform& transform = platform->GetTransform();
    // The stage's camera stands in front of the window's picture, looking into the screen.
    const SceneObject* picture = window->EnvironmentAnchor().Object().Parent();
    Vec3 toCamera = -(picture ? picture->GetTransform() : window->EnvironmentAnchor()).Forward();
    // The yaw is applied below as a local rotation, so the direction is first brought into the
    // space of the platform's parent.
    if (const SceneObject* parent = transform.Object().Parent())
        toCamera = glm::inverse(parent->GetTransform().Rotation()) * toCamera;
    // Only the horizontal part counts, which keeps the platform level even when the camera is
    // tilted.
    toCamera.y = 0;
    // A camera looking straight up or down leaves no horizontal direction; the fallback (0, 0, -1)
    // gives atan2(0, -1), a yaw of 180 degrees.
    if (glm::length(toCamera) < 1e-6f) toCamera = {0, 0, -1};
    initialAngle = glm::degrees(std::atan2(toCamera.x, toCamera.z));
    initialRotation = AngleAxis(initialAngle, Axis::Up);
    transform.SetLocalRotation(initialRotation);
    rotationY = 0;
}

void SelectCharacterController::SetUpCharacter(CharacterPreview& preview, float angle) {
    const Quat turn = AngleAxis(angle, Axis::Up);
    Transform& transform = preview.GetTransform();
    // One turn both places and orients the figure: it stands SpawnRadius from the centre and
    // starts out facing away from it.
    transform.SetLocalPosition(turn * Axis::Forward * SpawnRadius);
    transform.SetLocalRotation(turn);
    const float scale = environment ? environment->characterScale : 1.0f;
    transform.SetLocalScale({scale, scale, scale});
    // Figures start dimmed; SelectCharacter later gives the active colour to the chosen one.
    preview.PlayColorAnimation(DisableColor, Ease::Linear, TintTime);
}

float SelectCharacterController::PlatformYaw() const {
    const RotatablePlatform* platform = Platform();
    return platform ? YawOf(platform->GetTransform().LocalRotation()) : 0.0f;
}

void SelectCharacterController::RotatePlatformToCharacter() {
    RotatablePlatform* platform = Platform();
    if (!platform || characterIndex < 0 || std::size_t(characterIndex) >= characters.size()) return;
    const float angle = characters[std::size_t(characterIndex)].RotationAngle;
    const SvConfigCommon::SkinID skin = characters[std::size_t(characterIndex)].SkinId;
    // The callback runs when the turn is over, by which time the controller may be gone or the
    // list cleared. It therefore checks a Ref and works on copies of the angle and the skin.
    Ref<SelectCharacterController> self(*this);
    // Subtracting the chef's own angle brings it to the front: with an initial angle of 180 and a
    // chef at -90 the platform turns to 270, and 270 - 90 = 180 is the camera's side.
    platform->RotateToTargetAngle(initialAngle - angle, SnapTime, [self, angle, skin] {
        if (!self) return;
        // rotationY is measured from initialAngle, so the chef's front position is just -angle;
        // until the turn ends it keeps its earlier value.
        self->rotationY = -angle;
        self->SelectCharacter(skin);
    });
}

void SelectCharacterController::SelectCharacter(SvConfigCommon::SkinID skinId) {
    // Visits all figures, not just the new one, so whichever was highlighted before is dimmed in
    // the same pass.
    for (auto& character : characters)
        if (CharacterPreview* preview = character.Preview.Get()) {
            const bool selected = character.SkinId == skinId;
            preview->Select(selected, selected ? ActiveColor : DisableColor);
        }
    SelectCharacterWindow* window = selectCharacterWindow.Get();
    if (!window) return;
    window->ShowButtons(true);
    const auto* skins = Game::configs ? Game::configs->Get<Configs::SkinsConfigEntity>() : nullptr;
    // Without the skins configuration the name is shown empty, while the buttons still appear.
    window->ShowChefName(skins ? LocalizedText(skins->GetSkinLocKey(skinId)) : std::string());
}

void SelectCharacterController::RotateToCharacter(SvConfigCommon::SkinID skinId) {
    for (std::size_t i = 0; i < skinIds.size(); ++i)
        if (skinIds[i] == skinId) characterIndex = int(i);
    RotatePlatformToCharacter();
}

void SelectCharacterController::SelectDefaultCharacter() {
    if (characters.empty()) return;
    characterIndex = 0;
    SelectCharacter(characters[0].SkinId);
    // The turn has zero duration and no callback, so the highlight and rotationY, which the
    // callback handles for a timed turn, are set here directly.
    if (RotatablePlatform* platform = Platform())
        platform->RotateToTargetAngle(initialAngle - characters[0].RotationAngle, 0, nullptr);
    rotationY = -characters[0].RotationAngle;
}

void SelectCharacterController::ActivateCharacterSwipe(bool isActivated) {
    if (SelectCharacterWindow* window = selectCharacterWindow.Get()) window->ActivateSwipe(isActivated);
}

void SelectCharacterController::ChooseNextCharacter() {
    if (characters.empty()) return;
    // The old chef is dimmed at once, while the new one lights up when the platform arrives.
    if (CharacterPreview* current = characters[std::size_t(characterIndex)].Preview.Get())
        current->Select(false, DisableColor);
    // Wraps at the end: with seven chefs, index 6 is followed by 0.
    characterIndex = (characterIndex + 1) % int(characters.size());
    RotatePlatformToCharacter();
}

void SelectCharacterController::ChoosePreviousCharacter() {
    if (characters.empty()) return;
    if (CharacterPreview* current = characters[std::size_t(characterIndex)].Preview.Get())
        current->Select(false, DisableColor);
    // Wraps the other way, from 0 to the last chef; a plain remainder would give -1 here.
    characterIndex = characterIndex - 1 < 0 ? int(characters.size()) - 1 : characterIndex - 1;
    RotatePlatformToCharacter();
}

void SelectCharacterController::ProcessFastSwipe(float delta) {
    if (delta > 0)
        ChooseNextCharacter();
    else
        ChoosePreviousCharacter();
}

void SelectCharacterController::RotatePlatform(float deltaX, float /*deltaTime*/) {
    RotatablePlatform* platform = Platform();
    if (!platform) return;
    const float screenWidth = CanvasSystem::Of(platform->GetScene()).ScreenSize().x;
    if (screenWidth <= 0) return;
    // Dividing by the width makes the turn depend on the share of the screen crossed. At width
    // 1000 a deltaX of 60 gives 10 / 1000 * 1000 * 60 / 60 = 10 degrees; at width 2000 the same
    // turn takes 120.
    rotationY += RotationSpeed / screenWidth * 1000 * deltaX * DragFrameTime;
    // Rebuilt from the initial rotation and the summed angle, so rounding errors do not pile up in
    // the quaternion over a long drag.
    platform->GetTransform().SetLocalRotation(initialRotation * AngleAxis(rotationY, Axis::Up));
}

void SelectCharacterController::StopPlatformRotate() {
    // A turn that is cut short has not updated rotationY, so it is read back from the platform and
    // the next drag starts from what is on screen. A yaw of -170 with an initial angle of 180
    // gives -350, brought to 10.
    rotationY = ShortestDifference(PlatformYaw(), initialAngle);
    if (RotatablePlatform* platform = Platform()) platform->StopRotation();
}

void SelectCharacterController::RotateToNearestCharacter() {
    SetNearestCharacter();
    RotatePlatformToCharacter();
}

// Of the chefs in order, the one whose snap angle differs most from the drag's relative angle;
// with the camera behind the platform (initial yaw 180) that is the chef nearest the front.
void SelectCharacterController::SetNearestCharacter() {
    float best = 0;
    int index = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // With an initial yaw of 180, chefs at 0, -90, -180 and -270 and rotationY 80, the
        // differences are 100, 170, 80 and 10. Index 1 wins, and its front position is indeed
        // rotationY 90, only 10 degrees on.
        const float difference = std::abs(ShortestDifference(rotationY, initialAngle - characters[i].RotationAngle));
        if (difference > best) {
            best = difference;
            index = int(i);
        }
    }
    characterIndex = index;
}

void SelectCharacterController::OnCharacterChooseHandler() {
    // With no figures the index is 0 and so is the size, so confirming raises nothing.
    if (characterIndex < 0 || std::size_t(characterIndex) >= characters.size()) return;
    OnSelectCharacter.Raise(characters[std::size_t(characterIndex)].SkinId);
}

void SelectCharacterController::CloseWindowHandler() {
    // Unsubscribing comes first because the window is reached through the reference dropped below.
    if (SelectCharacterWindow* window = selectCharacterWindow.Get())
        window->ChooseEvent.Remove(*this, &SelectCharacterController::OnCharacterChooseHandler);
    selectCharacterWindow = {};
    Clear();
}

// Runs on closing and again from the destructor; the second run finds an empty list and no
// environment. skinIds is kept, so OpenWindow can build the figures anew.
void SelectCharacterController::Clear() {
    for (auto& character : characters)
        if (CharacterPreview* preview = character.Preview.Get()) preview->Object().Destroy();
    characters.clear();
    if (SelectCharacterEnvironment* scene = environment.Get()) scene->Object().Destroy();
    environment = {};
    characterIndex = 0;
}

}  // namespace Zestory::Meta::SelectCharacter
