#pragma once
// The pictures that screens show for the server configuration's avatars, emoji, tokens, chests,
// skins, shop items, events and recipes, and how a reward becomes displayable lines.

#include <memory>
#include <string>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "ui/core/ui_configs.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory::Configs {

class ShopSpritesConfig : public DataAsset {
public:
    struct ShopSpriteData {
        std::string LotId;
        std::shared_ptr<const Sprite> Icon;
        void Describe(Fields& fields);
    };
    std::vector<ShopSpriteData> spriteData;
    void Describe(Fields& fields) override;
    std::shared_ptr<const Sprite> GetSprite(const std::string& lotId) const;
};

namespace SpriteAtlases {

class SpriteAtlasConfig : public DataAsset {
public:
    void Describe(Fields& fields) override;
    virtual bool logErrorWhenNotFoundSprite() const { return true; }
    virtual std::string GetName(std::uint32_t id) const = 0;
    std::shared_ptr<const Sprite> Get(std::uint32_t id) const { return GetSprite(GetName(id)); }
    // A miss logs "sprite not found", as an error or a warning.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const;
    const std::shared_ptr<const SpriteAtlas>& Atlas() const { return atlas; }

protected:
    std::shared_ptr<const SpriteAtlas> atlas;
};

class AvatarSpritesConfig : public SpriteAtlasConfig {
public:
    static constexpr const char* Path = "Restaurant/Configs/AvatarSpritesConfig";
    bool logErrorWhenNotFoundSprite() const override { return false; }
    std::string GetName(std::uint32_t id) const override { return "avatar_" + std::to_string(id); }
    int Count() const { return atlas ? atlas->Count() : 0; }
};

class EmojiSpritesConfig : public SpriteAtlasConfig {
public:
    std::string GetName(std::uint32_t id) const override { return "emoji_" + std::to_string(id); }
    std::shared_ptr<const Sprite> Get(int id) const { return SpriteAtlasConfig::Get(std::uint32_t(id)); }
    std::string GetName(int id) const { return GetName(std::uint32_t(id)); }
};

enum class RewardVisualType : std::int32_t { Default = 0, Token = 1, Skin = 2, Booster = 3, Device = 4 };

struct RewardVisualData {
    RewardVisualType Type = RewardVisualType::Default;
    struct {
        std::shared_ptr<const Sprite> BackgroundIconSmall, IconSmall, IconBig;
        std::uint32_t Count = 0;
    } DefaultData;
    struct {
        std::string TokenTypeId;
    } TokenData;
    struct {
        SvConfigCommon::SkinID SkinId = SvConfigCommon::SkinIDUnknown;
    } SkinData;
    struct {
        BoostersConfig::BoosterType BoosterType = BoostersConfig::BoosterType::Active;
    } BoosterData;
    struct {
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
        SvConfigCommon::GradeType GradeType{};
        std::string NameLocKey;
    } DeviceData;
};

// The atlas look-ups of rewards and how a reward becomes displayable lines. The token visuals
// themselves are the interface's (`RewardSpritesConfig`, ui/core/ui_configs.h), which this names.
class RewardSpritesCatalogue : public SpriteAtlasConfig {
public:
    struct RewardsContainerVisualData {
        std::vector<RewardVisualData> Rewards;
        std::shared_ptr<Template> RewardBoxViewTemplate;
    };

    void Describe(Fields& fields) override;
    std::string GetName(std::uint32_t) const override { return ""; }

    // A miss logs "visual for token not found".
    const RewardSpritesConfig::TokenVisual* GetTokenVisual(const std::string& tokenTypeId) const;
    std::shared_ptr<const Sprite> GetSeasonTokenSprite() const { return GetSprite("season_token_sprite"); }
    std::shared_ptr<const Sprite> GetSeasonTokenSprite(const std::string& type) const {
        return GetSprite("season_token_" + type);
    }
    std::shared_ptr<const Sprite> GetSeasonCardsSummarySprite() const {
        return GetSprite("season_cards_summary_sprite");
    }
    std::shared_ptr<const Sprite> GetChestSprite(int chestType) const {
        return GetSprite("chest_" + std::to_string(chestType));
    }
    std::shared_ptr<const Sprite> GetChestBundleSprite(int chestType) const {
        return GetSprite("chest_" + std::to_string(chestType) + "_bundle");
    }
    // "Meta/RewardBoxes/RewardBox" and the box type's name.
    std::shared_ptr<Template> GetRewardBoxViewTemplate(Resources& resources, const std::string& boxType) const;

    // One line per entry: avatars, emoji, skins, tokens, passive boosters, active boosters, device grades.
    void FillRewardsVisualData(const SvConfigGame::Reward& reward, std::vector<RewardVisualData>& list) const;
    void FillRewardsContainerVisualData(Resources& resources, const SvConfigGame::Reward& reward,
                                        const std::string& boxType, RewardsContainerVisualData& container) const;

    std::shared_ptr<const RewardSpritesConfig> tokens;
    std::shared_ptr<const AvatarSpritesConfig> avatars;
    std::shared_ptr<const EmojiSpritesConfig> emoji;
    std::shared_ptr<const BoostersConfig> boosters;
    std::shared_ptr<const KitchenConfig> kitchens;
};

}  // namespace SpriteAtlases

// The popups' animation settings (WindowsConfig) are the window framework's, in ui/core/ui_configs.h.

class SkinConfigDB : public DataAsset {
public:
    struct SkinRarityVisual {
        SvConfigCommon::RarityTypeID RarityTypeId{};
        std::shared_ptr<const Sprite> ProgressBarCardSprite, ProgressBarFillSprite, RewardCardSprite;
        Color RarityColor{1, 1, 1, 1};
        void Describe(Fields& fields);
    };
    struct SkinTextureCollectionView {
        SvConfigCommon::SkinID id = SvConfigCommon::SkinIDUnknown;
        std::shared_ptr<const Sprite> sprite, characterSprite;
        void Describe(Fields& fields);
    };
    struct ChestTextureCollectionView {
        SvConfigCommon::ChestType id{};
        std::shared_ptr<const Texture> texture;
        void Describe(Fields& fields);
    };
    struct SkinTierCollectionView {
        int id = 0;
        std::shared_ptr<const Texture> texture;
        void Describe(Fields& fields);
    };
    std::vector<SkinRarityVisual> skinRarityVisuals;
    std::vector<SkinTextureCollectionView> skinTextureViews;
    std::vector<ChestTextureCollectionView> boxTextureViews;
    std::vector<SkinTierCollectionView> skinTierViews;

    void Describe(Fields& fields) override;
    // A miss logs the warning "rarity visual not found".
    const SkinRarityVisual* GetRarityVisual(SvConfigCommon::RarityTypeID type) const;
    std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID id) const;
    std::shared_ptr<const Sprite> GetCharacterSprite(SvConfigCommon::SkinID id) const;
    std::shared_ptr<const Texture> GetSkinTexture(SvConfigCommon::SkinID id) const;
    std::shared_ptr<const Texture> GetBoxTexture(SvConfigCommon::ChestType type) const;
    std::shared_ptr<const Texture> GetTierTexture(int tier) const;
};

class EventsConfig : public DataAsset {
public:
    struct Banner {
        std::string BannerName;
        std::shared_ptr<const Sprite> MapBanner, MapBannerSmall;
        void Describe(Fields& fields);
    };
    std::vector<Banner> banners;
    void Describe(Fields& fields) override;
    // A copy of the first banner of that name, or one with no pictures.
    Banner GetBanner(const std::string& bannerName) const;
};

// The picture of each dish, for order bubbles, recipe widgets and goals.
class RecipeConfigDB : public DataAsset {
public:
    struct RecipeViewConfig {
        std::shared_ptr<const Sprite> sprite;
        SvConfigCommon::RecipeTypeID recipe = SvConfigCommon::RecipeNone;
        void Describe(Fields& fields);
    };
    std::vector<RecipeViewConfig> recipesViews;
    void Describe(Fields& fields) override;
    // The picture of the first entry of that recipe; none without one.
    std::shared_ptr<const Sprite> GetSprite(SvConfigCommon::RecipeTypeID id) const;
};

}  // namespace Zestory::Configs
