/*
 * Tests the shared behaviour of a warehouse shop row through a small subclass whose item is a
 * plain int. The fixture makes one row under a canvas, and the tests give it items with
 * Initialize, then send real pointer input through the canvas. The row counts its own Select and
 * install calls, so a test can tell which of them a tap reached.
 */
#include "ui/widgets/list_items.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_fixture.h"
#include "support/log_guard.h"

namespace Zestory {

// Has no content because the tests only compare its address with what Parent() returns.
struct Shelf {};

// A shop row over a plain record: the number is the item, odd numbers are premium.
class ShopRow : public WarehouseShopItem<int, Shelf> {
public:
    int selected = 0;
    int installed = 0;
    bool overrideInstall = true;

    // The same name heads the row's block in Row.yaml.
    std::string GetTypeName() const override { return "ShopRow"; }
    FilterType GetFilterType() const override { return FilterType::Kitchen; }
    std::int32_t GetSubType() const override { return 0; }
    std::shared_ptr<const Sprite> GetSprite() const override { return nullptr; }
    std::shared_ptr<const Sprite> GetAuxiliarySprite() const override { return nullptr; }
    // Holds for the positive items used here; in C++ a negative odd number gives -1 and would
    // count as normal.
    bool IsPremiumItem() const override { return Data() % 2 == 1; }
    SvConfigGame::Price GetPrice() const override { return {}; }
    void Select() override { ++selected; }
    // With overrideInstall off, the call goes on to the base version, which logs an error.
    void OnInstallAction() override {
        if (!overrideInstall) return WarehouseShopItem::OnInstallAction();
        ++installed;
    }
};
ZESTORY_COMPONENT(ShopRow);

namespace {

struct ShopRows : Testing::CanvasFixture {
    Shelf shelf;
    // A reference must be bound during construction, so Make runs before SetUp. It can use files,
    // scene and root because the base is already built.
    ShopRow& row = Make();

    ShopRow& Make() {
        files.Write("ui/Gold.emoji", "\U0001F7E8");
        files.Write("ui/Cream.emoji", "\U0001F7EB");
        // The icon and the glow do not take raycasts, so a tap in the middle reaches the row's own
        // image beneath them.
        files.Write(
            "Row.yaml",
            "RectTransform: {sizeDelta: [300, 120]}\nImage: {}\n"
            "ShopRow: {itemIcon: Icon, premiumLightImage: Glow, itemBackgroundImage: ., premiumBackSprite: ui/Gold, "
            "normalBackSprite: ui/Cream, "
            "scaleTapDownAnimation: {startScale: [1, 1, 1], endScale: [0.9, 0.9, 1], effectTime: 0.1},\n"
            "         scaleTapUpAnimation: {startScale: [0.9, 0.9, 1], endScale: [1, 1, 1], effectTime: 0.1}}\n"
            "Glow: {RectTransform: {}, Image: {raycastTarget: false}}\n"
            "Icon: {RectTransform: {}, Image: {raycastTarget: false}}\n");
        return *scene.Instantiate("Row", &root)->GetComponent<ShopRow>();
    }
};

TEST_F(ShopRows, APooledRowTakesThePremiumLookOnlyForAPremiumItem) {
    const UI::Image& background = *row.Object().GetComponent<UI::Image>();
    std::shared_ptr<const Sprite> shown[4];
    // Premium, normal, premium on one row: the look has to be taken off as well as put on. Slot 0
    // of `shown` stays unused because items index it directly.
    for (int item : {1, 2, 3}) {
        row.Initialize(item, &shelf);
        shown[item] = background.GetSprite();
        const bool premium = item % 2 == 1;
        EXPECT_EQ(row.Object().Find("Glow")->ActiveSelf(), premium) << item;
        EXPECT_EQ(row.isPremium, premium) << item;
        EXPECT_EQ(row.Data(), item);
        EXPECT_EQ(row.Parent(), &shelf);
    }
    // Two null sprites would compare equal, so both must exist before the comparisons below mean
    // anything.
    ASSERT_TRUE(shown[1] && shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
    EXPECT_EQ(shown[1], resources.Load<Sprite>("ui/Gold")) << "the premium back";
    EXPECT_EQ(shown[2], resources.Load<Sprite>("ui/Cream")) << "the normal back";
}

TEST_F(ShopRows, ATapSelectsAndInstallsUnlessInstallingIsOff) {
    row.Initialize(2, &shelf);
    Tap({0, 0});
    EXPECT_EQ(row.selected, 1);
    EXPECT_EQ(row.installed, 1);
    // Turning installing off stops only the install; the selection still counts.
    row.isCanInstall = false;
    Tap({0, 0});
    EXPECT_EQ(row.selected, 2);
    EXPECT_EQ(row.installed, 1);
    // A row that offers installing and does not say how is a mistake worth a log line.
    row.isCanInstall = true;
    row.overrideInstall = false;
    Testing::ExpectLogError expected("Don't find override");
    Tap({0, 0});
}

TEST_F(ShopRows, APressScalesTheRowInAndTheReleaseOut) {
    row.Initialize(2, &shelf);
    input.PointerDown(0, Screen({0, 0}));
    // Long enough for the 0.1 second effect to finish while the finger is still down, so the scale
    // is read at rest.
    Frames(10);
    EXPECT_NEAR(row.GetTransform().LocalScale().x, 0.9f, 1e-3f);
    input.PointerUp(0, Screen({0, 0}));
    Frames(10);
    EXPECT_NEAR(row.GetTransform().LocalScale().x, 1.0f, 1e-3f) << "and back out on the release";
}

}  // namespace
}  // namespace Zestory
