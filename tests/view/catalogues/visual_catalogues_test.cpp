/*
 * Checks which entry each visual catalogue answers with: kitchens, skins, events, recipes,
 * boosters, previews, shop lots and rewards. The plain tests fill a config's fields in memory and
 * compare the answer with the pointer they put in, so an empty sprite or texture serves purely as
 * an identity. The tests on VisualAssets write small YAML and SVG files through `files`, then load
 * them by name through `resources`, which also checks that each field is read under its own key.
 * The reward tests join several of these configs in one catalogue and check the list of lines it
 * fills.
 */
#include "view/catalogues/visual_catalogues.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/render/texture.h"
#include "support/log_guard.h"
#include "ui/core/ui_configs.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory::Configs {
namespace {

using SpriteAtlases::RewardSpritesCatalogue;
using SpriteAtlases::RewardVisualType;

// Each call allocates a new object, so two results differ by address although their contents are
// alike. That difference is how a test tells which of several entries answered.
std::shared_ptr<const Sprite> NewSprite() { return std::make_shared<Sprite>(); }

// Sets the id and leaves the other fields at their defaults, so Kitchen(1) below is an entry that
// exists but has no pictures to give.
KitchenConfig::KitchenVisual Kitchen(std::uint32_t id) {
    KitchenConfig::KitchenVisual kitchen;
    kitchen.KitchenId = id;
    return kitchen;
}

// The two entries for kitchen 2 share the fields out between them. A lookup that read only the
// earlier one would miss the coming-soon flag and answer with the old environment; one that read
// only the later one would lose the icons and the packed box.
TEST(KitchenVisuals, TwoEntriesOfOneKitchenEachAnswerWhatTheirRuleTakes) {
    KitchenConfig config;
    auto first = Kitchen(2);
    first.Icon = NewSprite();
    first.LobbyIcon = NewSprite();
    first.MapFooterIcon = NewSprite();
    first.PackedBoxTemplate = "Meta/PackedBox";
    first.KitchenArenaEnvironment.Path = "Restaurant/Arena/Levels/Old";
    // Both overrides have the same path and differ in the product they list: Cheese here, Meat in
    // the later entry. Asking for Meat therefore succeeds only if the search goes on past this
    // entry.
    first.OverridenProducts.push_back({"Burger/Patty", {{SvConfigCommon::Cheese, {}}}, ""});
    auto second = Kitchen(2);
    second.IsComingSoon = true;
    // GetKitchenArenaEnvironment answers the path together with its last segment, so this one
    // gives the pair of "Restaurant/Arena/Levels/Burger" and "Burger".
    second.KitchenArenaEnvironment.Path = "Restaurant/Arena/Levels/Burger";
    second.DeviceTemplates.Path = "Restaurant/Arena/BurgerDevices";
    second.DeviceTemplates.DeviceTypeIds = {"CookerNoWare"};
    second.OverridenProducts.push_back({"Burger/Patty", {{SvConfigCommon::Meat, {}}}, ""});
    // Kitchen 1 stands in front, so a lookup that ignored the id would answer with its empty
    // fields. The entries are copied into the list, but the copies share their sprites with
    // `first`, which is why comparing with first.Icon still works.
    config.Kitchens = {Kitchen(1), first, second};

    // The environment of the later entry, the icon and the packed box of the earlier one.
    EXPECT_EQ(config.GetKitchenArenaEnvironment(2),
              std::make_pair(std::string("Restaurant/Arena/Levels/Burger"), std::string("Burger")));
    EXPECT_EQ(config.GetKitchenIcon(2), first.Icon);
    EXPECT_EQ(config.GetKitchenLobbyIcon(2), first.LobbyIcon);
    EXPECT_EQ(config.GetKitchenMapFooterIcon(2), first.MapFooterIcon);
    EXPECT_EQ(config.GetPackedBoxPath(2), "Meta/PackedBox");
    EXPECT_TRUE(config.IsKitchenComingSoon(2));
    EXPECT_FALSE(config.IsKitchenComingSoon(1));
    // Overrides are searched in both entries, the earlier first.
    EXPECT_EQ(config.GetProductOverride("Patty", SvConfigCommon::Meat, 2), "Burger/Patty");
    // Both the name and the product must match: entries for "Patty" exist, but none lists Bread,
    // and the answer is an empty string, not a null or the path of a near match.
    EXPECT_EQ(config.GetProductOverride("Patty", SvConfigCommon::Bread, 2), "");
    // The device folder is the first entry's that has one, for the types it lists only.
    const std::string cooker = DeviceViewAbstract::GetTemplateName(SvConfigCommon::DeviceTypeID(12), 1);
    // The folder is written without a trailing slash and the lookup puts one between it and the
    // template name. DeviceTypeIds holds names while the caller passes the numeric type, so type
    // 12 has to be matched through its name.
    EXPECT_EQ(config.GetPath(SvConfigCommon::DeviceTypeID(12), 2, 1), "Restaurant/Arena/BurgerDevices/" + cooker);
    const std::string box = DeviceViewAbstract::GetTemplateName(SvConfigCommon::DeviceTypeID(1), 1);
    // Type 1 is not in the list of kitchen 2, so it falls back to the common
    // "Restaurant/Arena/Devices/" although that kitchen has a folder of its own.
    EXPECT_EQ(config.GetPath(SvConfigCommon::DeviceTypeID(1), 2, 1), "Restaurant/Arena/Devices/" + box);

    // A kitchen without an entry has only the common folder.
    EXPECT_EQ(config.GetPath(SvConfigCommon::DeviceTypeID(12), 9, 1), "Restaurant/Arena/Devices/" + cooker);
    // An unknown kitchen is an ordinary answer, not a failure: lookups of text give empty strings
    // and lookups of pictures give null.
    EXPECT_EQ(config.GetKitchenArenaEnvironment(9), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(config.GetKitchenIcon(9), nullptr);
    EXPECT_EQ(config.GetArenaDeviceMatCapTexture(9), nullptr);
    EXPECT_EQ(config.GetPackedBoxPath(9), "");
}

// What the level's pools ask the catalogue for: each kind of figure wears its kitchen's own matcap.
TEST(KitchenVisuals, DevicesProductsAndCooksEachWearTheirKitchensOwnMatCap) {
    KitchenConfig config;
    auto kitchen = Kitchen(3);
    // Three separate textures, so that an answer taken from the wrong one of the three fields
    // shows up as a different pointer.
    kitchen.ArenaDeviceMatCapTexture = std::make_shared<Texture>();
    kitchen.ArenaProductMatCapTexture = std::make_shared<Texture>();
    kitchen.CharactersMatCapTexture = std::make_shared<Texture>();
    config.Kitchens = {Kitchen(1), kitchen};
    // The calls go through the interface, so the test covers the overrides that a holder of an
    // ITemplateCatalogue reaches.
    const ITemplateCatalogue& catalogue = config;
    EXPECT_EQ(catalogue.DeviceMatCap(3), kitchen.ArenaDeviceMatCapTexture);
    EXPECT_EQ(catalogue.ProductsMatCap(3), kitchen.ArenaProductMatCapTexture);
    EXPECT_EQ(catalogue.CharactersMatCap(3), kitchen.CharactersMatCapTexture);
    // Kitchen 1 has an entry but no texture in it. The answer is null, and no other kitchen's
    // texture is borrowed.
    EXPECT_EQ(catalogue.DeviceMatCap(1), nullptr);
    // And the product figures it lists, each with the products it shows.
    config.Products = {{"Burger/Patty", {{SvConfigCommon::Meat, {}}}, ""},
                       {"Burger/Bun", {{SvConfigCommon::Bread, {}}}, ""}};
    const auto paths = catalogue.ProductPaths();
    // This has to be an ASSERT, because the elements are indexed next and a shorter list would be
    // read past its end.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].Path, "Burger/Patty");
    // The entry's last field is empty, so the template name comes from the path: "Burger/Bun"
    // gives "Bun".
    EXPECT_EQ(paths[1].GetTemplateName(), "Bun");
    ASSERT_EQ(paths[0].Products.size(), 1u);
    // And the figures of wares holding a product, from its ware views' list.
    EXPECT_TRUE(catalogue.WareProductPaths().empty()) << "no ware views";
    auto wares = std::make_shared<WareViewsConfig>();
    wares->productPaths = {{"Pans/PanWithPatty", {{SvConfigCommon::Meat, {}}}, ""}};
    config.wareViews = wares;
    const auto held = catalogue.WareProductPaths();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Path, "Pans/PanWithPatty");
}

TEST(SkinVisuals, ARarityFindsItsOwnVisualAndAMissingOneIsNamedInAWarning) {
    SkinConfigDB skins;
    // The wanted rarity sits second, behind Common, so returning the first entry without comparing
    // would fail.
    skins.skinRarityVisuals.resize(2);
    skins.skinRarityVisuals[0].RarityTypeId = SvConfigCommon::Common;
    skins.skinRarityVisuals[1].RarityTypeId = SvConfigCommon::Epic;
    skins.skinRarityVisuals[1].RarityColor = {1, 0, 1, 1};
    const auto* epic = skins.GetRarityVisual(SvConfigCommon::Epic);
    ASSERT_NE(epic, nullptr);
    EXPECT_EQ(epic->RarityColor, (Color{1, 0, 1, 1}));
    // This must come before the Mystic lookup, which logs this very message. It shows that a
    // successful lookup stays silent, so the single captured line further down belongs to the
    // failed one.
    EXPECT_FALSE(Testing::LogContains("rarity visual not found"));
    EXPECT_EQ(skins.GetRarityVisual(SvConfigCommon::Mystic), nullptr);
    const auto logs = Testing::CapturedLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].level, LogLevel::Warn);
    EXPECT_EQ(logs[0].message, "rarity visual not found");
    // The field is looked up by its name, so the test does not depend on the order in which the
    // warning lists its fields.
    const auto type =
        std::find_if(logs[0].fields.begin(), logs[0].fields.end(), [](const LogField& f) { return f.name == "type"; });
    // Stops the test before an end iterator is dereferenced below.
    ASSERT_NE(type, logs[0].fields.end());
    // The rarity is logged under its enum name rather than as a number.
    EXPECT_EQ(LogValueText(type->value), "Mystic");
}

// The wardrobe's and the bank's pictures: each skin, chest and tier answers its own entry's, the first of
// several; one without an entry has none.
TEST(SkinVisuals, EachSkinChestAndTierShowsItsOwnPictures) {
    SkinConfigDB skins;
    // The only sprite here that is built around a texture. GetSkinTexture answers with the texture
    // inside the skin's sprite, so it needs a sprite that has one.
    const auto ginger = std::make_shared<Sprite>(std::make_shared<Texture>());
    const auto gingerFigure = NewSprite(), pretty = NewSprite();
    // Ginger is listed twice, and the second entry has fresh sprites of its own. If the later
    // entry won, the pointers would differ and the checks below would fail. The boxes and tiers
    // repeat their first id in the same way.
    skins.skinTextureViews = {{SvConfigCommon::SkinIDGirlGinger, ginger, gingerFigure},
                              {SvConfigCommon::SkinIDBoyPretty, pretty, nullptr},
                              {SvConfigCommon::SkinIDGirlGinger, NewSprite(), NewSprite()}};
    const auto lobby = std::make_shared<Texture>(), tutorial = std::make_shared<Texture>();
    skins.boxTextureViews = {{SvConfigCommon::ChestTypeLobby, lobby},
                             {SvConfigCommon::ChestTypeTutorial, tutorial},
                             {SvConfigCommon::ChestTypeLobby, std::make_shared<Texture>()}};
    const auto tierOne = std::make_shared<Texture>(), tierTwo = std::make_shared<Texture>();
    skins.skinTierViews = {{1, tierOne}, {2, tierTwo}, {1, std::make_shared<Texture>()}};

    EXPECT_EQ(skins.GetSkinSprite(SvConfigCommon::SkinIDGirlGinger), ginger);
    EXPECT_EQ(skins.GetCharacterSprite(SvConfigCommon::SkinIDGirlGinger), gingerFigure);
    EXPECT_EQ(skins.GetSkinTexture(SvConfigCommon::SkinIDGirlGinger), ginger->texture);
    // Without this the line above could pass with null on both sides.
    EXPECT_NE(ginger->texture, nullptr);
    EXPECT_EQ(skins.GetSkinSprite(SvConfigCommon::SkinIDBoyPretty), pretty);
    EXPECT_EQ(skins.GetCharacterSprite(SvConfigCommon::SkinIDBoyPretty), nullptr);
    // Two ways to have no texture: this skin has a sprite that holds none, while SkinIDBoyHelper
    // below has no entry, so there is no sprite to look into. Both must give null.
    EXPECT_EQ(skins.GetSkinTexture(SvConfigCommon::SkinIDBoyPretty), nullptr);
    EXPECT_EQ(skins.GetSkinSprite(SvConfigCommon::SkinIDBoyHelper), nullptr);
    EXPECT_EQ(skins.GetCharacterSprite(SvConfigCommon::SkinIDBoyHelper), nullptr);
    EXPECT_EQ(skins.GetSkinTexture(SvConfigCommon::SkinIDBoyHelper), nullptr);

    EXPECT_EQ(skins.GetBoxTexture(SvConfigCommon::ChestTypeLobby), lobby);
    EXPECT_EQ(skins.GetBoxTexture(SvConfigCommon::ChestTypeTutorial), tutorial);
    EXPECT_EQ(skins.GetBoxTexture(SvConfigCommon::ChestTypeShowStudio), nullptr);
    EXPECT_EQ(skins.GetTierTexture(1), tierOne);
    EXPECT_EQ(skins.GetTierTexture(2), tierTwo);
    // Tiers are matched by id, not by position: the list has elements at index 0 and at index 1,
    // yet tier 0 gives nothing and tier 1 gives the element at index 0. Tier 3 checks the other
    // side of the range.
    EXPECT_EQ(skins.GetTierTexture(0), nullptr);
    EXPECT_EQ(skins.GetTierTexture(3), nullptr);
}

// A map banner and a dish picture are the first entry's of their name; a missing one shows nothing.
TEST(EventVisuals, ABannerAndADishFindTheirFirstEntry) {
    EventsConfig events;
    const auto big = NewSprite(), small = NewSprite();
    events.banners = {{"halloween", big, small}, {"spring", NewSprite(), nullptr}, {"halloween", NewSprite(), nullptr}};
    const auto banner = events.GetBanner("halloween");
    EXPECT_EQ(banner.BannerName, "halloween");
    EXPECT_EQ(banner.MapBanner, big);
    EXPECT_EQ(banner.MapBannerSmall, small);
    // GetBanner answers with a banner record and not a pointer, so a missing name shows itself
    // through null pictures. Callers have to check the pictures, as there is no null banner to
    // test for.
    const auto missing = events.GetBanner("winter");
    EXPECT_EQ(missing.MapBanner, nullptr);
    EXPECT_EQ(missing.MapBannerSmall, nullptr);

    RecipeConfigDB recipes;
    const auto burger = NewSprite();
    // Recipe 1 is listed twice with different sprites, and the earlier one must answer. The view
    // of recipe 2 comes before both, so the first element of the list is the wrong answer.
    recipes.recipesViews = {{NewSprite(), SvConfigCommon::RecipeTypeID(2)},
                            {burger, SvConfigCommon::RecipeTypeID(1)},
                            {NewSprite(), SvConfigCommon::RecipeTypeID(1)}};
    EXPECT_EQ(recipes.GetSprite(SvConfigCommon::RecipeTypeID(1)), burger);
    EXPECT_EQ(recipes.GetSprite(SvConfigCommon::RecipeTypeID(3)), nullptr);
}

// The rarity and shop pictures come from their assets' files, each field by its name.
using VisualAssets = Testing::SceneFixture;

// The events' file names each map banner: a banner is found by the name its file gives it.
TEST_F(VisualAssets, TheEventsFileNamesItsBanners) {
    // The asset is written with its extension and loaded without it. Its `asset` key carries the
    // name of the type that Load is asked for.
    files.Write("E.yaml", "asset: EventsConfig\nbanners: [{BannerName: spring}, {BannerName: main}]\n");
    const auto events = resources.Load<EventsConfig>("E");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->banners.size(), 2u);
    // "main" is the second banner, so a lookup that stopped at the first one would give "spring".
    EXPECT_EQ(events->GetBanner("main").BannerName, "main");
    EXPECT_EQ(events->banners[0].BannerName, "spring");
}

// The boosters' file gives each booster of each kind its names; the kitchens' file names the
// figures that one kitchen shows in place of the common ones; the
// lobby finds each kitchen's preview layout by the kitchen's id, and a layout of no kitchen (-1) by
// none, not even by the largest id.
TEST_F(VisualAssets, TheFilesBoostersOverridesAndPreviewLayoutsAreFoundByIdAndKitchen) {
    // The override belongs to kitchen 2, while the `Products` at the bottom are the common list.
    // The two are asked for differently below: GetProductOverride takes a figure's name, a product
    // and a kitchen, GetProductPath takes the full path.
    files.Write("K.yaml", R"(asset: KitchenConfig
Kitchens:
  - {KitchenId: 2, OverridenProducts: [{Path: Burger/Patty, Products: [{product: Meat, stages: [Fresh]}]}],
     DeviceTemplates: {Path: Burger/Devices, DeviceTypeIds: [Cooker, ColaMachine]}}
Products: [{Path: Products/Bun}, {Path: Products/Patty, templateName: Patty}]
)");
    files.Write("B.yaml", R"(asset: BoostersConfig
visuals:
  - {BoosterId: 3, NameKey: booster_chef, DescriptionKey: booster_chef_about, BoosterType: Active,
     BoosterButtonTemplatePoolName: ChefButton}
  - {BoosterId: 4, NameKey: booster_tips, BoosterType: Passive}
)");
    const auto boosters = resources.Load<BoostersConfig>("B");
    ASSERT_NE(boosters, nullptr);
    // The id alone does not pick a booster; the kind has to match too. Booster 3 is written as
    // Active only, so asking for a passive 3 gives null.
    const auto* chef = boosters->GetVisual(3, BoostersConfig::BoosterType::Active);
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(chef->NameKey, "booster_chef");
    EXPECT_EQ(chef->DescriptionKey, "booster_chef_about");
    EXPECT_EQ(chef->BoosterButtonTemplatePoolName, "ChefButton");
    EXPECT_EQ(boosters->GetVisual(3, BoostersConfig::BoosterType::Passive), nullptr) << "of the other kind";
    const auto* tips = boosters->GetVisual(4, BoostersConfig::BoosterType::Passive);
    ASSERT_NE(tips, nullptr) << "a passive one, by its kind's name";
    EXPECT_EQ(tips->NameKey, "booster_tips");
    EXPECT_EQ(boosters->GetVisual(4, BoostersConfig::BoosterType::Active), nullptr);

    // The rewards' catalogue names each of its records by file.
    files.Write("A.yaml", "asset: AvatarSpritesConfig\n");
    files.Write("E.yaml", "asset: EmojiSpritesConfig\n");
    files.Write("T.yaml", "asset: RewardSpritesConfig\n");
    files.Write("R.yaml", "asset: RewardSpritesCatalogue\ntokens: T\navatars: A\nemoji: E\nboosters: B\nkitchens: K\n");
    const auto catalogue = resources.Load<RewardSpritesCatalogue>("R");
    ASSERT_NE(catalogue, nullptr);
    // Comparing pointers works because loading the same name again hands out the same object.
    // Equality therefore shows that the catalogue's key led to exactly this file's record.
    EXPECT_EQ(catalogue->tokens, resources.Load<RewardSpritesConfig>("T"));
    EXPECT_EQ(catalogue->avatars, resources.Load<SpriteAtlases::AvatarSpritesConfig>("A"));
    EXPECT_EQ(catalogue->emoji, resources.Load<SpriteAtlases::EmojiSpritesConfig>("E"));
    EXPECT_EQ(catalogue->boosters, boosters);
    // One without its record of tokens finds no token's visual, and says so.
    {
        // The block keeps the expected error to this one lookup. It is declared before the call so
        // that it is in place when the error is logged, and Count() then tells how many were seen.
        const RewardSpritesCatalogue bare;
        Testing::ExpectLogError missing("visual for token not found");
        EXPECT_EQ(bare.GetTokenVisual("gold"), nullptr);
        EXPECT_EQ(missing.Count(), 1);
    }

    const auto kitchens = resources.Load<KitchenConfig>("K");
    ASSERT_NE(kitchens, nullptr);
    EXPECT_EQ(catalogue->kitchens, kitchens);
    EXPECT_EQ(kitchens->GetProductOverride("Patty", SvConfigCommon::Meat, 2), "Burger/Patty");
    // The same figure and product as above, but kitchen 1 has no entry, so the override of kitchen
    // 2 must not leak into it.
    EXPECT_EQ(kitchens->GetProductOverride("Patty", SvConfigCommon::Meat, 1), "");
    ASSERT_EQ(kitchens->Kitchens.size(), 1u);
    EXPECT_EQ(kitchens->Kitchens[0].DeviceTemplates.Path, "Burger/Devices");
    EXPECT_EQ(kitchens->Kitchens[0].DeviceTemplates.DeviceTypeIds, (std::vector<std::string>{"Cooker", "ColaMachine"}));
    // One path has a template name in the file and the other has none; both are found by the path
    // alone.
    for (const char* path : {"Products/Bun", "Products/Patty"}) {
        const ProductPathEntry* found = kitchens->GetProductPath(path);
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(found->Path, path);
    }
    EXPECT_EQ(kitchens->GetProductPath("Products/Cola"), nullptr);

    for (const int id : {0, 2, -1}) {
        files.Write("P/" + std::to_string(id) + ".yaml",
                    "asset: KitchenPreviewConfig\nkitchenId: " + std::to_string(id) + "\n");
    }
    // Replaces the bare P/2 written by the loop with one that also lists devices. It has to happen
    // before P is loaded, because P names this file among its previews.
    files.Write("P/2.yaml", R"(asset: KitchenPreviewConfig
kitchenId: 2
devicesPreviewsPlacingInfo: [{DeviceTypeId: Cooker, MinExtraDevicesCount: 1}, {DeviceTypeId: ColaMachine, MinExtraDevicesCount: 2}]
)");
    // The layout of no kitchen is listed first, so the searches below have to pass over it before
    // reaching 2 and 0.
    files.Write("P.yaml", "asset: KitchenPreviewsConfig\nkitchenPreviews: [P/-1, P/2, P/0]\n");
    const auto previews = resources.Load<KitchenPreviewsConfig>("P");
    ASSERT_NE(previews, nullptr);
    // Kitchen 0 is a real id here and must be found; it does not mean "none", which is what -1
    // stands for.
    for (const std::uint32_t id : {0u, 2u}) {
        const auto* found = previews->GetKitchenPreviewConfig(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->kitchenId, int(id));
    }
    EXPECT_EQ(previews->GetKitchenPreviewConfig(1), nullptr);
    // A preview places each kind of device by its own record.
    const KitchenPreviewConfig& two = *previews->GetKitchenPreviewConfig(2);
    // The two counts differ, so an answer from the other device's record would be noticed.
    for (const auto& [type, count] :
         {std::pair{SvConfigCommon::Cooker, 1u}, std::pair{SvConfigCommon::ColaMachine, 2u}}) {
        const auto* placing = two.GetDevicePreviewPlacingInfo(type);
        ASSERT_NE(placing, nullptr) << type;
        EXPECT_EQ(placing->MinExtraDevicesCount, count) << type;
    }
    EXPECT_EQ(two.GetDevicePreviewPlacingInfo(SvConfigCommon::SlicingTable), nullptr);
    // The layouts hold a signed id and the lookup takes an unsigned one. Converted to 32 unsigned
    // bits, -1 becomes 0xFFFFFFFF, so a plain comparison would take the layout of no kitchen for
    // this kitchen's. The lookup must keep them apart.
    EXPECT_EQ(previews->GetKitchenPreviewConfig(0xFFFF'FFFFu), nullptr);
}

TEST_F(VisualAssets, RarityAndShopPicturesAreReadByName) {
    // The same 8 by 8 drawing is written under four names. The names make them separate assets, so
    // a field that read another field's key would hold a different pointer.
    const char* dot =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fc0"/></svg>)";
    for (const char* name : {"S/Card", "S/Fill", "S/Bar", "S/Gem"}) files.Write(std::string(name) + ".svg", dot);
    files.Write("T/Skins.yaml", R"(asset: SkinConfigDB
skinRarityVisuals:
  - {RarityTypeId: Epic, ProgressBarCardSprite: S/Bar, ProgressBarFillSprite: S/Fill, RewardCardSprite: S/Card,
     RarityColor: '#FF00FF'}
skinTextureViews: [{id: SkinIDBoyPretty, sprite: S/Card, characterSprite: S/Fill}]
boxTextureViews: [{id: ChestTypeTutorial, texture: S/Bar}]
skinTierViews: [{id: 2, texture: S/Gem}]
)");
    files.Write("T/Shop.yaml", "asset: ShopSpritesConfig\nspriteData:\n  - {LotId: gems_small, Icon: S/Gem}\n");
    const auto skins = resources.Load<SkinConfigDB>("T/Skins");
    ASSERT_NE(skins, nullptr);
    const auto* epic = skins->GetRarityVisual(SvConfigCommon::Epic);
    ASSERT_NE(epic, nullptr);
    EXPECT_EQ(epic->ProgressBarCardSprite, resources.Load<Sprite>("S/Bar"));
    EXPECT_EQ(epic->ProgressBarFillSprite, resources.Load<Sprite>("S/Fill"));
    EXPECT_EQ(epic->RewardCardSprite, resources.Load<Sprite>("S/Card"));
    // Two failed loads would both be null and so compare equal. This and the similar checks below
    // make sure that a picture was really loaded.
    EXPECT_NE(epic->RewardCardSprite, nullptr);
    // '#FF00FF' is read as fractions of 255: FF is 1, 00 is 0 and FF is 1. No alpha is written,
    // and it comes out as 1, fully opaque.
    EXPECT_EQ(epic->RarityColor, (Color{1, 0, 1, 1}));
    EXPECT_EQ(skins->GetSkinSprite(SvConfigCommon::SkinIDBoyPretty), resources.Load<Sprite>("S/Card"));
    EXPECT_EQ(skins->GetCharacterSprite(SvConfigCommon::SkinIDBoyPretty), resources.Load<Sprite>("S/Fill"));
    // S/Bar was loaded as a Sprite above and is a Texture here: the type of the field decides in
    // which form the same file is loaded.
    EXPECT_EQ(skins->GetBoxTexture(SvConfigCommon::ChestTypeTutorial), resources.Load<Texture>("S/Bar"));
    EXPECT_NE(skins->GetBoxTexture(SvConfigCommon::ChestTypeTutorial), nullptr);
    EXPECT_EQ(skins->GetTierTexture(2), resources.Load<Texture>("S/Gem"));
    EXPECT_NE(skins->GetTierTexture(2), nullptr);
    const auto shop = resources.Load<ShopSpritesConfig>("T/Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetSprite("gems_small"), resources.Load<Sprite>("S/Gem"));
    EXPECT_NE(shop->GetSprite("gems_small"), nullptr);
    EXPECT_EQ(shop->GetSprite("gold_small"), nullptr);
}

// A device's and a product's picture for a grade is that grade's own; a grade without one has none.
TEST(KitchenVisuals, EachGradeShowsItsOwnPicture) {
    const auto zero = NewSprite(), one = NewSprite(), two = NewSprite();
    // Device and product visuals share this record type, so one list serves for both, and the loop
    // below asks each of them the same four grades.
    const std::vector<KitchenConfig::GradeVisual> grades = {{0, zero}, {1, one}, {2, two}};
    KitchenConfig::DeviceVisual device;
    device.GradeVisuals = grades;
    KitchenConfig::ProductVisual product;
    product.GradeVisuals = grades;
    // The sprite's type is spelled out so that the last case can hold a null: grade 3 is one past
    // the list and must give no picture rather than the nearest grade's.
    const std::pair<std::uint32_t, std::shared_ptr<const Sprite>> cases[] = {
        {0, zero}, {1, one}, {2, two}, {3, nullptr}};
    for (const auto& [grade, sprite] : cases) {
        EXPECT_EQ(device.GetGradeSprite(grade), sprite) << grade;
        EXPECT_EQ(product.GetGradeSprite(grade), sprite) << grade;
    }
}

// The reward below has nine entries and six lines come out. Three are left out: the device of
// kitchen 3, which has no entry; active booster 1, since only a passive one is described; and the
// "gems" token. The message lists its groups in nearly the reverse of the expected order, so the
// order comes from the catalogue and not from the text.
TEST(RewardVisuals, OneLinePerEntryInTheFixedGroupOrderWithoutTheUnseen) {
    auto tokens = std::make_shared<RewardSpritesConfig>();
    tokens->tokenVisuals.resize(1);
    tokens->tokenVisuals[0].tokenTypeId = "gold";
    tokens->tokenVisuals[0].iconBig = NewSprite();
    tokens->tokenVisuals[0].iconSmall = NewSprite();
    tokens->tokenVisuals[0].backgroundIconSmall = NewSprite();
    auto boosters = std::make_shared<BoostersConfig>();
    boosters->visuals.resize(1);
    boosters->visuals[0].BoosterId = 1;
    boosters->visuals[0].Type = BoostersConfig::BoosterType::Passive;
    boosters->visuals[0].BoosterIcon = NewSprite();
    auto kitchens = std::make_shared<KitchenConfig>();
    auto burger = Kitchen(2);
    burger.Devices.resize(1);
    burger.Devices[0].DeviceTypeId = SvConfigCommon::DeviceTypeID(12);
    burger.Devices[0].NameLocKey = "device_cooker";
    // The grade is not the index: grade 2 is the element at index 1, which is the one the device
    // line must show.
    burger.Devices[0].GradeVisuals = {{1, NewSprite()}, {2, NewSprite()}};
    kitchens->Kitchens = {burger};

    RewardSpritesCatalogue catalogue;
    catalogue.tokens = tokens;
    // The avatar and emoji records are present but empty. An avatar or emoji without a picture
    // keeps its line, unlike a token without a visual.
    catalogue.avatars = std::make_shared<SpriteAtlases::AvatarSpritesConfig>();
    catalogue.emoji = std::make_shared<SpriteAtlases::EmojiSpritesConfig>();
    catalogue.boosters = boosters;
    catalogue.kitchens = kitchens;

    SvConfigGame::Reward reward;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(R"(
        KitchenDeviceGrades { KitchenID: 2 DeviceTypeID: 12 GradeType: GradeTypeQuality GradeLevel: 2 }
        KitchenDeviceGrades { KitchenID: 3 DeviceTypeID: 12 GradeLevel: 1 }
        ActiveBoosters { BoosterID: 1 Count: 4 }
        PassiveBoosters { BoosterID: 1 Count: 3 }
        Tokens { TokenTypeID: "gems" Count: 9 }
        Tokens { TokenTypeID: "gold" Count: 50 }
        Skins { SkinID: 10 }
        Avatars { ID: 1 } Avatars { ID: 2 }
    )",
                                                              &reward));
    // Starts with three stale lines to show that filling replaces the list: appending would leave
    // nine instead of six.
    std::vector<SpriteAtlases::RewardVisualData> lines(3);
    {
        // Tokens without a visual are logged and left out; missing avatar pictures only warn.
        Testing::ExpectLogError unseen("visual for token not found");
        catalogue.FillRewardsVisualData(reward, lines);
        // One error for two tokens: "gems" has no visual, "gold" has one.
        EXPECT_EQ(unseen.Count(), 1);
    }
    std::vector<RewardVisualType> types;
    types.reserve(lines.size());
    for (const auto& line : lines) types.push_back(line.Type);
    EXPECT_EQ(types, (std::vector<RewardVisualType>{RewardVisualType::Default, RewardVisualType::Default,
                                                    RewardVisualType::Skin, RewardVisualType::Token,
                                                    RewardVisualType::Booster, RewardVisualType::Device}));
    // Each line carries every field of its kind.
    EXPECT_EQ(lines[2].SkinData.SkinId, SvConfigCommon::SkinID(10));
    // The count comes from the "gold" entry, 50, and not from the skipped "gems" with 9.
    EXPECT_EQ(lines[3].DefaultData.Count, 50u);
    EXPECT_EQ(lines[3].TokenData.TokenTypeId, "gold");
    EXPECT_EQ(lines[3].DefaultData.IconBig, tokens->tokenVisuals[0].iconBig);
    EXPECT_EQ(lines[3].DefaultData.IconSmall, tokens->tokenVisuals[0].iconSmall);
    EXPECT_EQ(lines[3].DefaultData.BackgroundIconSmall, tokens->tokenVisuals[0].backgroundIconSmall);
    // Both kinds of booster have id 1 in the reward, with counts 4 and 3. A count of 3 shows that
    // the line came from the passive entry.
    EXPECT_EQ(lines[4].DefaultData.Count, 3u);
    EXPECT_EQ(lines[4].BoosterData.BoosterType, BoostersConfig::BoosterType::Passive);
    EXPECT_EQ(lines[4].DefaultData.IconSmall, boosters->visuals[0].BoosterIcon);
    // A booster has a single icon, which fills both the small and the big slot, and a device's
    // grade picture does the same below. A token keeps separate pictures for the two sizes.
    EXPECT_EQ(lines[4].DefaultData.IconBig, boosters->visuals[0].BoosterIcon);
    EXPECT_EQ(lines[5].DefaultData.IconSmall, burger.Devices[0].GradeVisuals[1].Icon);
    EXPECT_EQ(lines[5].DefaultData.IconBig, burger.Devices[0].GradeVisuals[1].Icon);
    EXPECT_EQ(lines[5].DeviceData.NameLocKey, "device_cooker");
    EXPECT_EQ(lines[5].DeviceData.DeviceTypeId, SvConfigCommon::DeviceTypeID(12));
    EXPECT_EQ(lines[5].DeviceData.GradeType, SvConfigCommon::GradeTypeQuality);

    // An emoji without its picture stays in the list, and its atlas says so as an error.
    SvConfigGame::Reward emoji;
    emoji.add_emoji()->set_id(4);
    // Declared before the fill that logs the error, and alive until the end of the test.
    Testing::ExpectLogError missing("sprite not found");
    catalogue.FillRewardsVisualData(emoji, lines);
    // The vector still held the six lines of the previous reward, so a size of one shows again
    // that old lines are dropped.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].DefaultData.IconBig, nullptr);
    EXPECT_EQ(missing.Count(), 1);
}

// A box of rewards holds the rewards' visuals and the box's own template, named by its kind.
TEST_F(VisualAssets, ABoxOfRewardsHoldsTheirVisualsAndItsKindsTemplate) {
    // The template's name is "Meta/RewardBoxes/RewardBox" followed by the kind, so "Yellow" leads
    // to this file. It must exist before the box is filled.
    files.Write("Meta/RewardBoxes/RewardBoxYellow.yaml", "RectTransform: {}\n");
    // None of the catalogue's records are set. A skin does not need them, since its line carries
    // the skin's id.
    RewardSpritesCatalogue catalogue;
    SvConfigGame::Reward skin;
    skin.add_skins()->set_skinid(SvConfigCommon::SkinID(10));
    RewardSpritesCatalogue::RewardsContainerVisualData box;
    catalogue.FillRewardsContainerVisualData(resources, skin, "Yellow", box);
    ASSERT_EQ(box.Rewards.size(), 1u);
    EXPECT_EQ(box.Rewards[0].SkinData.SkinId, SvConfigCommon::SkinID(10));
    EXPECT_EQ(box.RewardBoxViewTemplate, resources.LoadTemplate("Meta/RewardBoxes/RewardBoxYellow"));
    // Makes sure that the equality above is not between two nulls.
    EXPECT_NE(box.RewardBoxViewTemplate, nullptr);
}

}  // namespace
}  // namespace Zestory::Configs
