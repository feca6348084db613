/*
 * Finds what a screen shows for a reward by loading a catalogue from a scene's resources and
 * looking one entry up in it. Boosters and chests use the active scene; a device uses the scene
 * its anchor stands in, because its view is made there. A missing scene, catalogue or entry gives
 * an empty result or field, so callers must test what they get.
 */
#include "view/catalogues/reward_visuals.h"

#include "core/game.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "profile/profile_facade.h"
#include "schema/player_kitchens.h"
#include "view/catalogues/asset_configs.h"
#include "view/catalogues/visual_catalogues.h"
#include "view/devices/device_view.h"

namespace Zestory {

namespace {

constexpr const char* BoosterVisualsPath = "Restaurant/Configs/BoostersConfig";
constexpr const char* KitchenVisualsPath = "Restaurant/Configs/KitchenConfig";
constexpr const char* RewardSpritesPath = "Restaurant/Configs/RewardSpritesCatalogue";

// A reward of another grade type with level 3, for a device the player owns at quality 2, is shown
// as 2: the reward's own level counts for quality grades alone.
std::uint32_t ShownGrade(const SvConfigGame::KitchenDeviceGrade& grade) {
    if (grade.gradetype() == SvConfigCommon::GradeTypeQuality) return grade.gradelevel();
    const auto* owned = Game::Profile().Kitchens().GetDevice(grade.kitchenid(), grade.devicetypeid());
    return owned ? QualityLevel(*owned) : 0;
}

}  // namespace

std::optional<IRewardVisuals::Booster> CatalogueRewardVisuals::GetBooster(std::uint32_t boosterId, bool active) const {
    Scene* scene = Scene::Active();
    const auto visuals = scene ? scene->GetResources().Load<Configs::BoostersConfig>(BoosterVisualsPath) : nullptr;
    using Type = Configs::BoostersConfig::BoosterType;
    const auto* visual = visuals ? visuals->GetVisual(boosterId, active ? Type::Active : Type::Passive) : nullptr;
    if (!visual) return std::nullopt;
    return Booster{.Icon = visual->BoosterIcon, .NameKey = visual->NameKey};
}

std::shared_ptr<const Sprite> CatalogueRewardVisuals::GetChestSprite(int chestType) const {
    Scene* scene = Scene::Active();
    const auto sprites =
        scene ? scene->GetResources().Load<Configs::SpriteAtlases::RewardSpritesCatalogue>(RewardSpritesPath) : nullptr;
    // Chest type 2 asks the atlas for "chest_2". An unknown name is logged as an error by the
    // atlas look-up; a missing scene or catalogue gives null without a log here.
    return sprites ? sprites->GetChestSprite(chestType) : nullptr;
}

IRewardVisuals::Device CatalogueRewardVisuals::CreateDevice(const SvConfigGame::KitchenDeviceGrade& grade,
                                                            Transform& anchor) {
    Scene* scene = anchor.Object().GetScene();
    if (!scene) return {};
    const auto kitchens = scene->GetResources().Load<Configs::KitchenConfig>(KitchenVisualsPath);
    const std::string path =
        kitchens ? kitchens->GetPath(grade.devicetypeid(), grade.kitchenid(), ShownGrade(grade)) : std::string();
    const auto* kitchen = kitchens ? kitchens->GetKitchenVisual(grade.kitchenid()) : nullptr;
    // The info carries just the device type; the grade reaches the preview through the path chosen
    // above.
    Devices::DeviceInfo info;
    info.Config.set_devicetypeid(grade.devicetypeid());
    DeviceViewAbstract* view = MakeDevicePreview(*scene, path, anchor.Object(), info,
                                                 kitchen ? kitchen->LobbyDeviceMatCapTexture : nullptr, log);
    if (!view) return {};
    const auto* device = kitchen ? kitchen->GetDeviceVisual(grade.devicetypeid()) : nullptr;
    // A device without a catalogue entry still gets its view, with an empty name key.
    return {.View = &view->Object(), .NameKey = device ? device->NameLocKey : std::string()};
}

}  // namespace Zestory
