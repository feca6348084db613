#pragma once
// What the season screens ask of the season controller.

#include <cstdint>
#include <memory>

#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"

namespace pdatalegacy {
class SeasonTierReward;
}

namespace Zestory {

class RectTransform;
class Sprite;
namespace Meta::Timers {
class Timer;
}

class ISeasonControllerActions {
public:
    virtual ~ISeasonControllerActions() = default;
    // The countdown to the season's end.
    virtual Meta::Timers::Timer& Timer() = 0;
    // The season tokens earned since they were last shown; the call clears them.
    virtual std::uint32_t GetNewSeasonTokens() = 0;
    // Takes the reward, or says why not: its tooltip, or a message.
    virtual void CollectReward(const pdatalegacy::SeasonTierReward& tierReward, RectTransform* tooltipAnchor) = 0;
    virtual void OpenSeasonRewardWindow(std::uint32_t scrollToTierNumber) = 0;
    virtual void UnlockSeasonPass(std::uint32_t seasonId) = 0;
    // The pictures of a reward's avatar, emoji or chef; none when the game has none loaded.
    virtual std::shared_ptr<const Sprite> GetAvatarSprite(std::uint32_t avatarId) = 0;
    virtual std::shared_ptr<const Sprite> GetEmojiSprite(std::uint32_t emojiId) = 0;
    virtual std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID skinId) = 0;
};

}  // namespace Zestory
