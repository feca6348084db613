/*
 * Answers lookups in the booster, avatar, emoji and skin configurations by scanning the held
 * protobuf message, so the first matching entry wins. A miss comes back as null, an empty string
 * or optional, or a default such as 0, 1 or NoRarity. Skins have two paths: GetSkinCfg reads a
 * list of visible skins rebuilt on each update, while the other skin getters go through all tiers,
 * hidden skins included.
 */
#include "configs/booster_configs.h"

#include "schema/price_amounts.h"

namespace Zestory::Configs {
namespace {

// Serves both the active and the passive list, whose grade types differ; Grade cannot be deduced
// from the arguments, so callers must name it. An item with the right id but without the rank does
// not end the search: a later item with the same id can still supply it.
template <class Grade, class Items>
const Grade* FindGrade(const Items& items, uint32_t boosterId, uint32_t gradeRank) {
    for (const auto& item : items) {
        if (item.id() != boosterId) continue;
        for (const auto& grade : item.grades()) {
            if (grade.rank() == gradeRank) return &grade;
        }
    }
    return nullptr;
}

constexpr int64_t MillisPerSecond = 1000;

}  // namespace

BoostersConfigEntity::BoostersConfigEntity() : AbstractConfig("BoostersConfigEntity") {}

ConfigPtr<SvConfigGame::ActiveBoosters::Grade> BoostersConfigEntity::GetActiveBooster(uint32_t boosterId,
                                                                                      uint32_t gradeRank) const {
    return Share(FindGrade<SvConfigGame::ActiveBoosters::Grade>(Msg().active().items(), boosterId, gradeRank));
}

ConfigPtr<SvConfigGame::PassiveBoosters::Grade> BoostersConfigEntity::GetPassiveBooster(uint32_t boosterId,
                                                                                        uint32_t gradeRank) const {
    return Share(FindGrade<SvConfigGame::PassiveBoosters::Grade>(Msg().passive().items(), boosterId, gradeRank));
}

// The id decides which field is read, and the grade must actually carry that field; otherwise the
// text is empty, as for an unknown booster.
std::string BoostersConfigEntity::GetPassiveBoosterDescriptionParam(uint32_t boosterId, uint32_t gradeRank) const {
    const auto grade = GetPassiveBooster(boosterId, gradeRank);
    if (!grade) return {};
    if (boosterId == GreenZoneBoosterId && grade->has_customergreenzonetimeincrease()) {
        // Integer division drops the fraction: 2500 ms is shown as 2.
        return std::to_string(grade->customergreenzonetimeincrease().durationms() / MillisPerSecond);
    }
    if (boosterId == CoinsBonusBoosterId && grade->has_coinsbonus()) {
        return std::to_string(grade->coinsbonus().percent());
    }
    return {};
}

AvatarsConfigEntity::AvatarsConfigEntity() : AbstractConfig("AvatarsConfigEntity") {}

std::string AvatarsConfigEntity::GetAvatarView(uint32_t avatarId) const {
    for (const auto& avatar : Msg().avatars()) {
        if (avatar.id() == avatarId) return avatar.view();
    }
    // Searched second, so an id present in both lists resolves to the regular avatar.
    for (const auto& avatar : Msg().fakesocialavatars()) {
        if (avatar.id() == avatarId) return avatar.view();
    }
    return {};
}

EmojiConfigEntity::EmojiConfigEntity() : AbstractConfig("EmojiConfigEntity") {}

ConfigPtr<SvConfigGame::EmojiCfg> EmojiConfigEntity::GetEmojiCfg(uint32_t emojiId) const {
    for (const auto& emoji : Msg().emoji()) {
        if (emoji.id() == emojiId) return Share(emoji);
    }
    return nullptr;
}

// An unknown emoji gets a rate of 1, not 0.
uint32_t EmojiConfigEntity::GetChangeRate(uint32_t emojiId) const {
    const auto emoji = GetEmojiCfg(emojiId);
    return emoji ? Extensions::Gems(emoji->cardexchangerate()) : 1;
}

SkinsConfigEntity::SkinsConfigEntity() : AbstractConfig("SkinsConfigEntity") {}

void SkinsConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    // The new message must be in place first, because the list holds raw pointers into it and
    // Msg() below has to read the new one. Clearing the list drops pointers into the previous
    // message and keeps repeated updates from adding up.
    AbstractConfig::UpdateConfig(std::move(configMessage));
    allSkinCfgs.clear();
    for (const auto& tier : Msg().tiers()) {
        for (const auto& skin : tier.skins()) {
            if (!skin.hidden()) allSkinCfgs.push_back(&skin);
        }
    }
}

SkinsConfigEntity::Found SkinsConfigEntity::Find(SvConfigCommon::SkinID skinId) const {
    for (const auto& tier : Msg().tiers()) {
        for (const auto& skin : tier.skins()) {
            if (skin.skinid() == skinId) return {&tier, &skin};
        }
    }
    return {};
}

// A hidden skin is a miss here and logs an error, though GetAvatarId and the other users of Find
// still know it.
ConfigPtr<SvConfigGame::SkinCfg> SkinsConfigEntity::GetSkinCfg(SvConfigCommon::SkinID skinId) const {
    for (const auto* skin : allSkinCfgs) {
        if (skin->skinid() == skinId) return Share(*skin);
    }
    log.WithField("skinId", int64_t{skinId}).Error("config for skinId was not found");
    return nullptr;
}

std::optional<uint32_t> SkinsConfigEntity::GetAvatarId(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.skin ? std::optional(found.skin->avatarid()) : std::nullopt;
}

std::string SkinsConfigEntity::GetSkinLocKey(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.skin ? found.skin->lockey() : std::string();
}

SvConfigCommon::RarityTypeID SkinsConfigEntity::GetRarityTypeId(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.tier ? found.tier->raritytypeid() : SvConfigCommon::NoRarity;
}

ConfigPtr<SvConfigGame::Price> SkinsConfigEntity::GetChangeRate(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.tier ? Share(found.tier->cardexchangerate()) : nullptr;
}

std::optional<SvConfigCommon::SkinID> SkinsConfigEntity::GetSkinId(uint32_t avatarId) const {
    for (const auto& tier : Msg().tiers()) {
        for (const auto& skin : tier.skins()) {
            if (skin.avatarid() == avatarId) return skin.skinid();
        }
    }
    return std::nullopt;
}

// Goes from avatar to skin to tier. If several skins share the avatar, the first in tier order
// sets the rarity.
SvConfigCommon::RarityTypeID SkinsConfigEntity::GetRarityTypeIdForAvatar(uint32_t avatarId) const {
    const auto skin = GetSkinId(avatarId);
    return skin ? GetRarityTypeId(*skin) : SvConfigCommon::NoRarity;
}

uint32_t SkinsConfigEntity::GetMaxSkinCount(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.skin ? found.skin->cards() : 0;
}

uint32_t SkinsConfigEntity::GetTier(SvConfigCommon::SkinID skinId) const {
    const auto found = Find(skinId);
    return found.tier ? found.tier->id() : 0;
}

}  // namespace Zestory::Configs
