#pragma once
// One reward as the rewards window shows it. Exactly one kind is set, or none in the stand-in
// for a reward that could not be shown.

#include <memory>
#include <optional>

#include "config/game_config/config_reward.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct RewardModel {
    std::optional<SvConfigGame::AvatarRewardEntry> AvatarReward;
    std::optional<SvConfigGame::EmojiRewardEntry> EmojiReward;
    std::optional<SvConfigGame::SkinReward> SkinReward;
    std::optional<SvConfigGame::Token> TokenReward;
    std::optional<SvConfigGame::SeasonProgressRewardEntry> SeasonProgressReward;
    std::optional<SvConfigGame::ActiveBoosterEntry> ActiveBoosterReward;
    std::optional<SvConfigGame::PassiveBoosterEntry> PassiveBoosterReward;
    std::optional<SvConfigGame::KitchenDeviceGrade> KitchenDeviceGrade;
    // On a skin that the player had: what the duplicate is worth.
    std::optional<SvConfigGame::Price> ConversionPrice;
    // On a token made from a conversion price: the skin it was converted from.
    std::shared_ptr<const RewardModel> ConvertedFrom;

    bool IsEmpty() const {
        return !AvatarReward && !EmojiReward && !SkinReward && !TokenReward && !SeasonProgressReward &&
               !ActiveBoosterReward && !PassiveBoosterReward && !KitchenDeviceGrade;
    }
};

}  // namespace Zestory
