#pragma once
// Boosters and the player's cosmetics: active and passive boosters with their grades, avatars,
// emoji and chef skins.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/game_config/config_avatars.pb.h"
#include "config/game_config/config_boosters.pb.h"
#include "config/game_config/config_emoji.pb.h"
#include "config/game_config/config_skins.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class BoostersConfigEntity : public AbstractConfig<SvConfigGame::Boosters> {
public:
    // The fixed passive boosters whose descriptions name a number.
    static constexpr uint32_t CoinsBonusBoosterId = 1;
    static constexpr uint32_t GreenZoneBoosterId = 2;

    BoostersConfigEntity();
    // The shared cooldown of every active booster, in milliseconds.
    int64_t GetCooldownDurationMs() const { return Msg().active().cooldowndurationms(); }
    // The first grade of that rank among the items of that id, in order.
    ConfigPtr<SvConfigGame::ActiveBoosters::Grade> GetActiveBooster(uint32_t boosterId, uint32_t gradeRank) const;
    ConfigPtr<SvConfigGame::PassiveBoosters::Grade> GetPassiveBooster(uint32_t boosterId, uint32_t gradeRank) const;
    // The number in a passive booster's description: whole seconds of the green-zone increase for
    // booster 2, the coins percent for booster 1, empty for any other booster or a grade without that effect.
    std::string GetPassiveBoosterDescriptionParam(uint32_t boosterId, uint32_t gradeRank) const;
};

class AvatarsConfigEntity : public AbstractConfig<SvConfigGame::ConfigAvatars> {
public:
    // The avatar of a player who has chosen none.
    static constexpr uint32_t DefaultAvatarId = 1;

    AvatarsConfigEntity();
    const google::protobuf::RepeatedPtrField<SvConfigGame::AvatarCfg>& Avatars() const { return Msg().avatars(); }
    // The picture of an avatar, else of a made-up player's avatar with that id; empty when neither.
    std::string GetAvatarView(uint32_t avatarId) const;
};

class EmojiConfigEntity : public AbstractConfig<SvConfigGame::ConfigEmoji> {
public:
    EmojiConfigEntity();
    ConfigPtr<SvConfigGame::EmojiCfg> GetEmojiCfg(uint32_t emojiId) const;
    // The gems a card of the emoji exchanges for; 1 for an unknown emoji.
    uint32_t GetChangeRate(uint32_t emojiId) const;
};

// Skins by tier. GetSkinCfg sees only the skins that the wardrobe shows; every other look-up
// walks all tiers, hidden skins included, and takes the first match.
class SkinsConfigEntity : public AbstractConfig<SvConfigGame::Skins> {
public:
    SkinsConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;

    // Logs "config for skinId was not found" (field "skinId") for an unknown or hidden skin.
    ConfigPtr<SvConfigGame::SkinCfg> GetSkinCfg(SvConfigCommon::SkinID skinId) const;
    std::optional<uint32_t> GetAvatarId(SvConfigCommon::SkinID skinId) const;
    std::string GetSkinLocKey(SvConfigCommon::SkinID skinId) const;
    SvConfigCommon::RarityTypeID GetRarityTypeId(SvConfigCommon::SkinID skinId) const;
    ConfigPtr<SvConfigGame::Price> GetChangeRate(SvConfigCommon::SkinID skinId) const;
    std::optional<SvConfigCommon::SkinID> GetSkinId(uint32_t avatarId) const;
    bool ContainsAvatarID(uint32_t avatarId) const { return GetSkinId(avatarId).has_value(); }
    SvConfigCommon::RarityTypeID GetRarityTypeIdForAvatar(uint32_t avatarId) const;
    uint32_t GetMaxSkinCount(SvConfigCommon::SkinID skinId) const;
    uint32_t GetTier(SvConfigCommon::SkinID skinId) const;
    // Every skin that is not hidden, tier by tier in configuration order.
    const std::vector<const SvConfigGame::SkinCfg*>& AllSkins() const { return allSkinCfgs; }

private:
    struct Found {
        const SvConfigGame::SkinTier* tier = nullptr;
        const SvConfigGame::SkinCfg* skin = nullptr;
    };
    Found Find(SvConfigCommon::SkinID skinId) const;

    std::vector<const SvConfigGame::SkinCfg*> allSkinCfgs;  // not hidden, tier by tier
};

}  // namespace Zestory::Configs
