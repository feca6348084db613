#pragma once
// What the bank screen's cells show and ask of the bank controller: one record per kind of cell,
// and the operations its buttons call back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/game_config/config_game_settings.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "engine/render/texture.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class RectTransform;
namespace Meta::Timers {
class Timer;
}

namespace Meta::Bank {

class IBankControllerActions;

// One shop item of the bank: a gem pack, a bundle or the season pass.
struct LotCellData {
    std::string LotTypeId;
    std::string Title;
    // As shown: the price's tokens, each an icon and its amount.
    std::string Price;
    std::string Description;
    SvConfigGame::Reward Reward;
    std::function<void()> Callback;
    IBankControllerActions* Controller = nullptr;
    bool IsAvailable = false;
    bool IsVisible = false;
};

struct DailyBonusLotCellData {
    SvConfigGame::PeriodicFreeBonus Bonus;
    // None while no future bonus was ever seen.
    Meta::Timers::Timer* Timer = nullptr;
    IBankControllerActions* Controller = nullptr;
};

struct SocialNetworkBonusLotCellData {
    // None without a configured link reward.
    std::optional<SvConfigGame::Reward> Reward;
    bool IsAvailable = false;
    bool IsConnected = false;
    IBankControllerActions* Controller = nullptr;
};

class IBankControllerActions {
public:
    virtual ~IBankControllerActions() = default;

    virtual bool IsDailyBonusAvailable() const = 0;
    virtual void PurchaseLot(const std::string& lotTypeId) = 0;
    // The content of the shop item's first chest, at the anchor; nothing when it has none.
    virtual void ShowTooltip(const std::string& lotTypeId, RectTransform& anchor) = 0;
    virtual std::shared_ptr<const Sprite> GetChestSprite(SvConfigCommon::ChestType chestType, bool isBundle) = 0;
    virtual std::shared_ptr<const Sprite> GetAvatarSprite(std::uint32_t avatarId) = 0;
    virtual std::shared_ptr<const Sprite> GetEmojiSprite(std::uint32_t emojiId) = 0;
    virtual std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID skinId) = 0;
    virtual std::shared_ptr<const Sprite> GetCharacterSprite(SvConfigCommon::SkinID skinId) = 0;
    virtual std::shared_ptr<const Sprite> GetLotSprite(const std::string& lotTypeId) = 0;
    virtual std::shared_ptr<const Sprite> GetBoosterSprite(std::uint32_t boosterId, bool isActive) = 0;
    // The season pass's bonus: "+25%".
    virtual std::string GetRewardBonus() = 0;
    virtual void TakeDailyReward() = 0;
    virtual void ConnectSocialNetwork() = 0;
    virtual void TakeSocialNetworkReward() = 0;
};

}  // namespace Meta::Bank
}  // namespace Zestory
