/*
 * Resolves what the meta controllers need at the moment they ask: services through the current
 * back-end client, visuals through the active scene's resources, texts through the localization.
 * Nothing is cached here, so the functions need no set-up and no order of calls, but a pointer got
 * earlier may be outdated after a reload and should be asked for again. Most look-ups end in null
 * or an empty value when a link of their chain is missing, while Profile() returns a reference and
 * has no such empty result.
 */
#include "meta/meta_services.h"

#include "base/time_data.h"
#include "core/avatars_controller.h"
#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "net/services/friends_manager.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "view/catalogues/asset_configs.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::MetaServices {

std::int64_t Now() { return TimeData::ServerUnixTimeNowMs(); }

Profile::ProfileFacade& Profile() { return Game::Profile(); }

ITavoService* Tavo() {
    IVexo* vexo = Game::Vexo();
    return vexo ? &vexo->TavoService() : nullptr;
}

// Null can mean no client, no friends list or no record yet; the caller cannot tell which.
const ::pdata::Invites* Invites() {
    IVexo* vexo = Game::Vexo();
    IFriendsManager* friends = vexo ? vexo->FriendsList() : nullptr;
    return friends ? friends->Invites() : nullptr;
}

ILadderManager* Ladders() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->LadderBoards() : nullptr;
}

IFriendsManager* Friends() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->FriendsList() : nullptr;
}

std::string UserId() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->ProfileService().UserID() : std::string();
}

namespace {

// Loads an asset by its path and hands out a bare pointer that the scene's resources own. Callers
// must not delete it or hold it beyond the scene.
template <class T>
const T* SceneAsset(const char* path) {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    // The resources keep what they loaded, so the pointer stays valid while the scene does.
    return scene->GetResources().Load<T>(path).get();
}

}  // namespace

const Configs::KitchenConfig* KitchenVisuals() {
    return SceneAsset<Configs::KitchenConfig>("Restaurant/Configs/KitchenConfig");
}

const Configs::BoostersConfig* BoosterVisuals() {
    return SceneAsset<Configs::BoostersConfig>("Restaurant/Configs/BoostersConfig");
}

const Configs::SpriteAtlases::RewardSpritesCatalogue* RewardVisuals() {
    return SceneAsset<Configs::SpriteAtlases::RewardSpritesCatalogue>("Restaurant/Configs/RewardSpritesCatalogue");
}

// Lets the catalogue break the reward into lines, then copies each line into the UI's own struct
// of the same name, one item per line and in the same order.
std::vector<RewardVisualData> RewardVisualItems(const SvConfigGame::Reward& reward) {
    std::vector<RewardVisualData> items;
    const auto* visuals = RewardVisuals();
    if (!visuals) return items;
    std::vector<Configs::SpriteAtlases::RewardVisualData> lines;
    visuals->FillRewardsVisualData(reward, lines);
    for (const auto& line : lines) {
        RewardVisualData item;
        // The two enums are matched by number, not by name: value 2 there becomes value 2 here. A
        // kind added to or moved in one enum has to get the same number in the other.
        item.Type = RewardVisualType(std::int32_t(line.Type));
        // These braces fill the fields by position, so reordering the fields of the UI struct
        // would silently mix up the icons.
        item.DefaultData = {line.DefaultData.BackgroundIconSmall, line.DefaultData.IconSmall, line.DefaultData.IconBig,
                            line.DefaultData.Count};
        // The data of each kind is copied whatever the line's type is, so a reader should look at
        // Type before using one of these blocks.
        item.TokenData.TokenTypeId = line.TokenData.TokenTypeId;
        item.SkinData.SkinId = std::uint32_t(line.SkinData.SkinId);
        item.BoosterData.BoosterType = std::int32_t(line.BoosterData.BoosterType);
        item.DeviceData = {std::uint32_t(line.DeviceData.DeviceTypeId), std::uint32_t(line.DeviceData.GradeType),
                           line.DeviceData.NameLocKey};
        items.push_back(std::move(item));
    }
    return items;
}

const Configs::SkinConfigDB* SkinVisuals() {
    return SceneAsset<Configs::SkinConfigDB>("Restaurant/Configs/SkinConfigDB");
}

std::shared_ptr<const Sprite> AvatarSprite(std::uint32_t avatarId) {
    const auto* visuals = RewardVisuals();
    // The id is first turned into a built-in key, and only the key leads to a sprite. A missing
    // controller is treated like an avatar without a key.
    const auto key =
        Game::avatarsController ? Game::avatarsController->GetAvatarBuiltinKey(avatarId, false) : std::nullopt;
    // The atlas is checked too, because the catalogue can be there while its atlas is not.
    if (!key || !visuals || !visuals->avatars || !visuals->avatars->Atlas()) return nullptr;
    return visuals->avatars->GetSprite(*key);
}

// Unlike an avatar, an emoji is looked up directly by its id, with no key in between.
std::shared_ptr<const Sprite> EmojiSprite(std::uint32_t emojiId) {
    const auto* visuals = RewardVisuals();
    if (!visuals || !visuals->emoji || !visuals->emoji->Atlas()) return nullptr;
    return visuals->emoji->Get(int(emojiId));
}

std::shared_ptr<const Sprite> SkinSprite(SvConfigCommon::SkinID skinId) {
    const auto* skins = SkinVisuals();
    return skins ? skins->GetSkinSprite(skinId) : nullptr;
}

const Configs::EventsConfig* EventVisuals() {
    return SceneAsset<Configs::EventsConfig>("Restaurant/Configs/EventsConfig");
}

// The result is a finished string, so a text kept by the caller does not follow a later change of
// language.
std::string Text(std::string_view key) { return LocalizedText(key); }

std::string Text(std::string_view key, const std::vector<std::string>& args) { return LocalizedText(key, args); }

// Without localization the bare number of milliseconds is shown, so 90000 gives "90000".
std::string Countdown(std::int64_t timeLeftMs) {
    const LocalizationManager* loc = Game::Loc();
    return loc ? loc->GetCommonCountdown(timeLeftMs) : std::to_string(timeLeftMs);
}

}  // namespace Zestory::MetaServices
