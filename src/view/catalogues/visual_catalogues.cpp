/*
 * Look-ups from server configuration ids to pictures, and the conversion of a reward into lines a
 * screen can draw. Each catalogue names its fields in Describe and then answers queries by a
 * linear search or, for atlases, by a sprite name built from the id. The first matching entry
 * decides, and a miss gives null or an empty value, logged in some catalogues and silent in
 * others. The reward catalogue combines the others: it holds references to the token, avatar,
 * emoji, booster and kitchen catalogues, and one that is absent costs its pictures or lines, not
 * the whole list.
 */
#include "view/catalogues/visual_catalogues.h"

#include "base/log.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"

namespace Zestory::Configs {

namespace {
template <class E, int N>
const auto& NamesOf() {
    // One table for each pair of enum and size, built on first use and kept for the program's
    // life, so the returned reference stays valid.
    static const ProtoEnumNames<E, N> n;
    return n.names;
}
}  // namespace

void ShopSpritesConfig::ShopSpriteData::Describe(Fields& fields) {
    fields.Value("LotId", LotId);
    fields.Optional("Icon", Icon);
}
void ShopSpritesConfig::Describe(Fields& fields) { fields.Value("spriteData", spriteData); }
std::shared_ptr<const Sprite> ShopSpritesConfig::GetSprite(const std::string& lotId) const {
    // The first entry of the lot wins even if it has no icon, so null can mean either an unknown
    // lot or a lot without a picture. Neither is logged.
    for (const auto& s : spriteData)
        if (s.LotId == lotId) return s.Icon;
    return nullptr;
}
ZESTORY_DATA_ASSET(ShopSpritesConfig);

namespace SpriteAtlases {

void SpriteAtlasConfig::Describe(Fields& fields) { fields.Optional("atlas", atlas); }

std::shared_ptr<const Sprite> SpriteAtlasConfig::GetSprite(const std::string& name) const {
    static Logger log("SpriteAtlasConfig");
    // A catalogue without an atlas takes the same path as an unknown name: it is logged and gives
    // null.
    if (auto s = atlas ? atlas->Find(name) : nullptr) return s;
    // All atlas catalogues share this logger, so the type name is what tells their misses apart.
    auto entry = log.WithField("atlas type", std::string(TypeName())).WithField("name", name);
    // Avatars choose the warning by overriding this; the emoji and reward catalogues keep the
    // default, an error.
    if (logErrorWhenNotFoundSprite())
        entry.Error("sprite not found");
    else
        entry.Warn("sprite not found");
    return nullptr;
}

ZESTORY_DATA_ASSET(AvatarSpritesConfig);
ZESTORY_DATA_ASSET(EmojiSpritesConfig);

void RewardSpritesCatalogue::Describe(Fields& fields) {
    // The base describes the atlas itself. Without this call the chest and season sprites would
    // have no atlas to be found in.
    SpriteAtlasConfig::Describe(fields);
    fields.Optional("tokens", tokens);
    fields.Optional("avatars", avatars);
    fields.Optional("emoji", emoji);
    fields.Optional("boosters", boosters);
    fields.Optional("kitchens", kitchens);
}

const RewardSpritesConfig::TokenVisual* RewardSpritesCatalogue::GetTokenVisual(const std::string& id) const {
    // With a token catalogue present its answer is passed on as it is; the error below is for the
    // catalogue being absent. The pointer belongs to that catalogue and must not outlive it.
    if (tokens) return tokens->GetTokenVisual(id);
    static Logger log("RewardSpritesCatalogue");
    log.WithField("tokenTypeId", id).Error("visual for token not found");
    return nullptr;
}

std::shared_ptr<Template> RewardSpritesCatalogue::GetRewardBoxViewTemplate(Resources& resources,
                                                                           const std::string& boxType) const {
    return resources.LoadTemplate("Meta/RewardBoxes/RewardBox" + boxType);
}

void RewardSpritesCatalogue::FillRewardsVisualData(const SvConfigGame::Reward& reward,
                                                   std::vector<RewardVisualData>& list) const {
    // The list is rebuilt, not appended to. It can be shorter than the reward: tokens, boosters
    // and devices without a visual are left out, while avatars and emoji without a sprite keep a
    // line with null icons. Two avatars, one skin and one unknown token give three lines.
    list.clear();
    for (const auto& a : reward.avatars()) {
        RewardVisualData d;
        auto sprite = avatars ? avatars->Get(a.id()) : nullptr;
        // Avatars and emoji have one picture for both sizes, and keep the Default type and a count
        // of 0.
        d.DefaultData.IconSmall = d.DefaultData.IconBig = sprite;
        list.push_back(d);
    }
    for (const auto& e : reward.emoji()) {
        RewardVisualData d;
        // The emoji class has its own Get(int), which hides the base's; the qualified call takes
        // the unsigned id unconverted. GetName is still virtual, so id 7 becomes "emoji_7".
        auto sprite = emoji ? emoji->SpriteAtlasConfig::Get(e.id()) : nullptr;
        d.DefaultData.IconSmall = d.DefaultData.IconBig = sprite;
        list.push_back(d);
    }
    for (const auto& s : reward.skins()) {
        RewardVisualData d;
        d.Type = RewardVisualType::Skin;
        // A skin line carries its id without icons; whoever draws it has to resolve the picture,
        // for instance through SkinConfigDB.
        d.SkinData.SkinId = s.skinid();
        list.push_back(d);
    }
    for (const auto& t : reward.tokens()) {
        const auto* visual = GetTokenVisual(t.tokentypeid());
        if (!visual) continue;
        RewardVisualData d;
        d.Type = RewardVisualType::Token;
        d.DefaultData.BackgroundIconSmall = visual->backgroundIconSmall;
        d.DefaultData.IconSmall = visual->iconSmall;
        d.DefaultData.IconBig = visual->iconBig;
        d.DefaultData.Count = t.count();
        d.TokenData.TokenTypeId = visual->tokenTypeId;
        list.push_back(d);
    }
    // Passive and active boosters are looked up by id and type together, so the type must match
    // the list the entries come from.
    auto boostersOf = [&](const auto& entries, BoostersConfig::BoosterType type) {
        for (const auto& b : entries) {
            const auto* visual = boosters ? boosters->GetVisual(b.boosterid(), type) : nullptr;
            if (!visual) continue;
            RewardVisualData d;
            d.Type = RewardVisualType::Booster;
            d.DefaultData.IconSmall = d.DefaultData.IconBig = visual->BoosterIcon;
            d.DefaultData.Count = b.count();
            d.BoosterData.BoosterType = visual->Type;
            list.push_back(d);
        }
    };
    boostersOf(reward.passiveboosters(), BoostersConfig::BoosterType::Passive);
    boostersOf(reward.activeboosters(), BoostersConfig::BoosterType::Active);
    for (const auto& g : reward.kitchendevicegrades()) {
        const auto* kitchen = kitchens ? kitchens->GetKitchenVisual(g.kitchenid()) : nullptr;
        const auto* device = kitchen ? kitchen->GetDeviceVisual(g.devicetypeid()) : nullptr;
        if (!device) continue;
        RewardVisualData d;
        d.Type = RewardVisualType::Device;
        // The reward's own grade level picks the sprite whatever its grade type; the type is
        // passed along for the reader of the line.
        d.DefaultData.IconSmall = d.DefaultData.IconBig = device->GetGradeSprite(g.gradelevel());
        d.DeviceData.DeviceTypeId = g.devicetypeid();
        d.DeviceData.GradeType = g.gradetype();
        d.DeviceData.NameLocKey = device->NameLocKey;
        list.push_back(d);
    }
}

void RewardSpritesCatalogue::FillRewardsContainerVisualData(Resources& resources, const SvConfigGame::Reward& reward,
                                                            const std::string& boxType,
                                                            RewardsContainerVisualData& container) const {
    // This clears the container's old lines first, so a container can be filled again for another
    // reward.
    FillRewardsVisualData(reward, container.Rewards);
    container.RewardBoxViewTemplate = GetRewardBoxViewTemplate(resources, boxType);
}

ZESTORY_DATA_ASSET(RewardSpritesCatalogue);

}  // namespace SpriteAtlases

void SkinConfigDB::SkinRarityVisual::Describe(Fields& fields) {
    fields.Enum("RarityTypeId", RarityTypeId,
                NamesOf<SvConfigCommon::RarityTypeID, SvConfigCommon::RarityTypeID_ARRAYSIZE>());
    fields.Optional("ProgressBarCardSprite", ProgressBarCardSprite);
    fields.Optional("ProgressBarFillSprite", ProgressBarFillSprite);
    fields.Optional("RewardCardSprite", RewardCardSprite);
    fields.Value("RarityColor", RarityColor);
}
void SkinConfigDB::SkinTextureCollectionView::Describe(Fields& fields) {
    fields.Enum("id", id, NamesOf<SvConfigCommon::SkinID, SvConfigCommon::SkinID_ARRAYSIZE>());
    fields.Optional("sprite", sprite);
    fields.Optional("characterSprite", characterSprite);
}
void SkinConfigDB::ChestTextureCollectionView::Describe(Fields& fields) {
    fields.Enum("id", id, NamesOf<SvConfigCommon::ChestType, SvConfigCommon::ChestType_ARRAYSIZE>());
    fields.Optional("texture", texture);
}
void SkinConfigDB::SkinTierCollectionView::Describe(Fields& fields) {
    fields.Value("id", id);
    fields.Optional("texture", texture);
}
void SkinConfigDB::Describe(Fields& fields) {
    fields.Value("skinRarityVisuals", skinRarityVisuals);
    fields.Value("skinTextureViews", skinTextureViews);
    fields.Value("boxTextureViews", boxTextureViews);
    fields.Value("skinTierViews", skinTierViews);
}
const SkinConfigDB::SkinRarityVisual* SkinConfigDB::GetRarityVisual(SvConfigCommon::RarityTypeID type) const {
    static Logger log("SkinConfigDB");
    // The result points into this catalogue's vector: it is valid while the catalogue lives and
    // the vector is unchanged.
    for (const auto& r : skinRarityVisuals)
        if (r.RarityTypeId == type) return &r;
    log.WithField("type", SvConfigCommon::RarityTypeID_Name(type)).Warn("rarity visual not found");
    return nullptr;
}
std::shared_ptr<const Sprite> SkinConfigDB::GetSkinSprite(SvConfigCommon::SkinID id) const {
    // The search stops at the first entry of the skin, so a later duplicate can't supply a sprite
    // that the first one lacks.
    for (const auto& s : skinTextureViews)
        if (s.id == id) return s.sprite;
    return nullptr;
}
std::shared_ptr<const Sprite> SkinConfigDB::GetCharacterSprite(SvConfigCommon::SkinID id) const {
    for (const auto& s : skinTextureViews)
        if (s.id == id) return s.characterSprite;
    return nullptr;
}
std::shared_ptr<const Texture> SkinConfigDB::GetSkinTexture(SvConfigCommon::SkinID id) const {
    auto sprite = GetSkinSprite(id);
    // This is the texture the sprite refers to, without the sprite itself. Null covers both an
    // unknown skin and an entry without a sprite.
    return sprite ? sprite->texture : nullptr;
}
std::shared_ptr<const Texture> SkinConfigDB::GetBoxTexture(SvConfigCommon::ChestType type) const {
    // Unlike a missing rarity, an unknown chest type, skin or tier is not logged in this
    // catalogue.
    for (const auto& b : boxTextureViews)
        if (b.id == type) return b.texture;
    return nullptr;
}
std::shared_ptr<const Texture> SkinConfigDB::GetTierTexture(int tier) const {
    for (const auto& t : skinTierViews)
        if (t.id == tier) return t.texture;
    return nullptr;
}
ZESTORY_DATA_ASSET(SkinConfigDB);

void EventsConfig::Banner::Describe(Fields& fields) {
    fields.Value("BannerName", BannerName);
    fields.Optional("MapBanner", MapBanner);
    fields.Optional("MapBannerSmall", MapBannerSmall);
}
void EventsConfig::Describe(Fields& fields) { fields.Value("banners", banners); }
EventsConfig::Banner EventsConfig::GetBanner(const std::string& name) const {
    for (const auto& b : banners)
        if (b.BannerName == name) return b;
    // Returned by value so that a miss needs no null check. For a non-empty name a hit is
    // recognised by BannerName, which is empty here.
    return Banner{};
}
ZESTORY_DATA_ASSET(EventsConfig);

void RecipeConfigDB::RecipeViewConfig::Describe(Fields& fields) {
    fields.Optional("sprite", sprite);
    fields.Enum("recipe", recipe, RecipeTypeNames());
}
void RecipeConfigDB::Describe(Fields& fields) { fields.Value("recipesViews", recipesViews); }
std::shared_ptr<const Sprite> RecipeConfigDB::GetSprite(SvConfigCommon::RecipeTypeID id) const {
    // An entry whose recipe was not set keeps RecipeNone, so asking for RecipeNone can find such
    // an entry.
    for (const auto& view : recipesViews)
        if (view.recipe == id) return view.sprite;
    return nullptr;
}
ZESTORY_DATA_ASSET(RecipeConfigDB);

}  // namespace Zestory::Configs
