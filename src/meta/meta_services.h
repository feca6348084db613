#pragma once
// How the meta game's controllers reach what they read: the balance, the profile, the game-logic
// service, texts and the meta clock. Each look-up may come back empty during start-up or a reload.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "schema/config_namespaces.h"
#include "ui/widgets/reward_visual_data.h"

namespace pdata {
class Invites;
}

namespace Zestory {

class ITavoService;
class Sprite;
class ILadderManager;
class IFriendsManager;
namespace Configs {
class BoostersConfig;
class KitchenConfig;
class SkinConfigDB;
class EventsConfig;
namespace SpriteAtlases {
class RewardSpritesCatalogue;
}
}  // namespace Configs
namespace Profile {
class ProfileFacade;
}

namespace MetaServices {

// The server's Unix time now, in ms: the one clock of the meta game.
std::int64_t Now();

// The balance's entity of class T, or null.
template <class T>
const T* Config() {
    return Game::configs ? Game::configs->Get<T>() : nullptr;
}

Profile::ProfileFacade& Profile();
// None while the back-end client is being replaced.
ITavoService* Tavo();
// The player's invites record (its code is the player's short id); none until it is loaded.
const ::pdata::Invites* Invites();
// The rating boards and the friends list of the back-end client; none before its managers exist.
ILadderManager* Ladders();
IFriendsManager* Friends();
// The signed-in user's id; empty without a back-end client.
std::string UserId();

// The editor-set visuals of kitchens and boosters, from the active scene's resources; null without one.
const Configs::KitchenConfig* KitchenVisuals();
const Configs::BoostersConfig* BoosterVisuals();
// How rewards and skins look: icons of each reward kind, the skins' rarity visuals.
const Configs::SpriteAtlases::RewardSpritesCatalogue* RewardVisuals();
// A reward as the lines that a reward tooltip shows; none without the catalogue.
std::vector<RewardVisualData> RewardVisualItems(const SvConfigGame::Reward& reward);
const Configs::SkinConfigDB* SkinVisuals();
// The picture of an avatar (by its built-in key), of an emoji and of a skin; none when not loaded.
std::shared_ptr<const Sprite> AvatarSprite(std::uint32_t avatarId);
std::shared_ptr<const Sprite> EmojiSprite(std::uint32_t emojiId);
std::shared_ptr<const Sprite> SkinSprite(SvConfigCommon::SkinID skinId);
// The events' banners on the map.
const Configs::EventsConfig* EventVisuals();

// The text of a key, or the key itself when no text table is loaded.
std::string Text(std::string_view key);
std::string Text(std::string_view key, const std::vector<std::string>& args);
std::string Countdown(std::int64_t timeLeftMs);

}  // namespace MetaServices
}  // namespace Zestory
