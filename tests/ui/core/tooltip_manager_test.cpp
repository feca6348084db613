// The tooltip panel and its tooltips over the real content and pool: where a tooltip lands, how it
// closes, and what each kind shows.

#include "ui/core/tooltip_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_text.h"
#include "core/avatars_controller.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/engine_fixture.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/system_popups.h"
#include "ui/widgets/tooltips.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory {
namespace {

using AnchorType = TooltipAnchor::AnchorType;
using Filter = TooltipAnchor::AnchorYLineFilter;

// A 200 x 100 tooltip with anchors at the cells named, each at the given local offset.
struct Placement : Testing::SceneFixture {
    BaseTooltip* Make(const std::string& anchors) {
        files.Write("Tip.yaml", "RectTransform: {sizeDelta: [200, 100]}\nBaseTooltip: {}\n" + anchors);
        SceneObject* tip = scene.Instantiate("Tip");
        return tip ? tip->GetComponent<BaseTooltip>() : nullptr;
    }
};

TEST_F(Placement, TheFirstColumnThatFitsStrictlyInsideIsTaken) {
    BaseTooltip* tip = Make(
        "A: {RectTransform: {anchoredPosition: [-60, -60]}, TooltipAnchor: {anchorType: BottomLeft}}\n"
        "B: {RectTransform: {anchoredPosition: [0, -60]}, TooltipAnchor: {anchorType: BottomMiddle}}\n"
        "C: {RectTransform: {anchoredPosition: [60, -60]}, TooltipAnchor: {anchorType: BottomRight}}\n");
    ASSERT_NE(tip, nullptr);
    const Vec2 size{200, 100}, container{1000, 1000};
    EXPECT_EQ(tip->GetAnchorType(size, {450, 0}, container), AnchorType::BottomRight);
    EXPECT_EQ(tip->GetAnchorType(size, {0, 0}, container), AnchorType::BottomMiddle);
    EXPECT_EQ(tip->GetAnchorType(size, {-450, 0}, container), AnchorType::BottomLeft);
    // Right edge exactly on the border: the middle column does not fit, the right one does.
    EXPECT_EQ(tip->GetAnchorType(size, {400, 0}, container), AnchorType::BottomRight);
    // Left edge exactly on the border: not even the left column fits.
    EXPECT_EQ(tip->GetAnchorType(size, {-459, 0}, container), AnchorType::BottomLeft);
    EXPECT_NE(tip->GetAnchorType(size, {-460, 0}, container), AnchorType::BottomLeft);
    // Nothing fits a container narrower than the tooltip: column 0, row 0.
    EXPECT_EQ(tip->GetAnchorType(size, {0, 0}, {100, 1000}), AnchorType::LeftBottomCorner);
}

TEST_F(Placement, TheRowFilterChoosesTopOrFallsBackToTheBottomRow) {
    BaseTooltip* tip = Make(
        "Up: {RectTransform: {anchoredPosition: [0, 60]}, TooltipAnchor: {anchorType: TopMiddle}}\n"
        "Down: {RectTransform: {anchoredPosition: [0, -60]}, TooltipAnchor: {anchorType: BottomMiddle}}\n");
    ASSERT_NE(tip, nullptr);
    const Vec2 size{200, 100}, container{1000, 1000};
    // A top anchor puts the tooltip under the target.
    EXPECT_EQ(tip->GetAnchorType(size, {0, 0}, container), AnchorType::BottomMiddle);
    // Its top edge exactly on the border: the bottom row does not fit strictly inside, the top one does.
    EXPECT_EQ(tip->GetAnchorType(size, {0, 390}, container), AnchorType::TopMiddle);
    EXPECT_EQ(tip->GetAnchorType(size, {0, 389}, container), AnchorType::BottomMiddle);
    tip->Show(*tip->Object().GetRectTransform(), *tip->Object().GetRectTransform(), std::nullopt, Filter::Top);
    EXPECT_EQ(tip->GetAnchorType(size, {0, 0}, container), AnchorType::TopMiddle);
    // Hanging under the target, its bottom edge exactly on the border does not fit either.
    EXPECT_EQ(tip->GetAnchorType(size, {0, -389}, container), AnchorType::TopMiddle);
    EXPECT_EQ(tip->GetAnchorType(size, {0, -390}, container), AnchorType::BottomMiddle);
    // Too near the bottom for a tooltip hanging under it: row 0.
    EXPECT_EQ(tip->GetAnchorType(size, {0, -450}, container), AnchorType::BottomMiddle);
}

// Templates name each anchor's corner or side; every name stands for its own anchor, on its cell
// of the ring around the tooltip: columns 0 to 4 from the left, rows 0 to 4 from the bottom.
TEST_F(Placement, EachAnchorNameOfATemplateIsItsOwnAnchorOnItsCell) {
    struct Case {
        const char* name;
        AnchorType type;
        int x, y;
    };
    const Case names[] = {
        {"LeftTop", AnchorType::LeftTop, 0, 3},
        {"LeftMiddle", AnchorType::LeftMiddle, 0, 2},
        {"LeftBottom", AnchorType::LeftBottom, 0, 1},
        {"RightTop", AnchorType::RightTop, 4, 3},
        {"RightMiddle", AnchorType::RightMiddle, 4, 2},
        {"RightBottom", AnchorType::RightBottom, 4, 1},
        {"TopLeft", AnchorType::TopLeft, 1, 4},
        {"TopMiddle", AnchorType::TopMiddle, 2, 4},
        {"TopRight", AnchorType::TopRight, 3, 4},
        {"BottomLeft", AnchorType::BottomLeft, 1, 0},
        {"BottomMiddle", AnchorType::BottomMiddle, 2, 0},
        {"BottomRight", AnchorType::BottomRight, 3, 0},
        {"RightTopCorner", AnchorType::RightTopCorner, 4, 4},
        {"RightBottomCorner", AnchorType::RightBottomCorner, 4, 0},
        {"LeftTopCorner", AnchorType::LeftTopCorner, 0, 4},
        {"LeftBottomCorner", AnchorType::LeftBottomCorner, 0, 0},
    };
    std::string anchors;
    for (const Case& c : names)
        anchors += std::string(c.name) + ": {RectTransform: {}, TooltipAnchor: {anchorType: " + c.name + "}}\n";
    BaseTooltip* tip = Make(anchors);
    ASSERT_NE(tip, nullptr);
    for (const Case& c : names) {
        const SceneObject* anchor = tip->Object().Find(c.name);
        ASSERT_NE(anchor, nullptr) << c.name;
        EXPECT_EQ(anchor->GetComponent<TooltipAnchor>()->Type(), c.type) << c.name;
        EXPECT_EQ(TooltipAnchor::GetAnchorCoord(c.type), std::make_pair(c.x, c.y)) << c.name;
        EXPECT_EQ(TooltipAnchor::GetAnchorTypeByIndex(c.x, c.y), c.type) << c.name;
    }
}

// The orders in which placement tries columns and rows, for each row filter: the middle first,
// then outwards, and only the rows that the filter lets the tooltip hang from.
TEST(TooltipAnchorOrder, EachFilterTriesItsRowsInTheirOrder) {
    using Rows = std::vector<int>;
    EXPECT_EQ(TooltipAnchor::GetXIndexes(), (Rows{2, 1, 3, 0, 4}));
    const struct {
        Filter filter;
        Rows all, outer;
    } cases[] = {
        {Filter::Any, {1, 2, 3, 0, 4}, {0, 4}},
        {Filter::Middle, {2}, {0, 4}},
        {Filter::Top, {3, 4}, {4}},
        {Filter::Bottom, {1, 0}, {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TooltipAnchor::GetAllYIndexes(c.filter), c.all) << int(c.filter);
        EXPECT_EQ(TooltipAnchor::GetOuterYIndexes(c.filter), c.outer) << int(c.filter);
    }
}

// A tooltip with one arrow of its own carries it to the anchor that it is placed by, undoing
// whatever the template did to it.
TEST_F(Placement, TheOneArrowMovesOntoTheChosenAnchorAtItsOwnSize) {
    files.Write("Arrowed.yaml",
                "RectTransform: {sizeDelta: [200, 100]}\nBaseTooltip: {arrow: Arrow}\n"
                "Arrow: {RectTransform: {anchoredPosition: [30, 40], sizeDelta: [20, 10], scale: [3, 2, 1]}}\n"
                "Up: {RectTransform: {anchoredPosition: [0, 60]}, TooltipAnchor: {anchorType: TopMiddle}}\n"
                "Down: {RectTransform: {anchoredPosition: [0, -60]}, TooltipAnchor: {anchorType: BottomMiddle}}\n");
    SceneObject* tip = scene.Instantiate("Arrowed");
    ASSERT_NE(tip, nullptr);
    SceneObject& holder = scene.CreateObject("Holder", nullptr, true);
    RectTransform& container = holder.AddComponent<RectTransform>();
    container.SetSizeDelta({1000, 1000});
    SceneObject& target = scene.CreateObject("Target", &holder, true);
    RectTransform& targetRect = target.AddComponent<RectTransform>();
    tip->GetComponent<BaseTooltip>()->Show(targetRect, container, AnchorType::TopMiddle, Filter::Any);
    const SceneObject* arrow = tip->FindDeep("Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Parent(), tip->Find("Up"));
    EXPECT_EQ(arrow->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(arrow->GetTransform().LocalScale(), Vec3(1, 1, 1));

    // The tooltip turns about its anchor's point: here half way along and 10 units above its top.
    RectTransform& rect = *tip->GetRectTransform();
    EXPECT_EQ(rect.Pivot(), Vec2(0.5f, 1.1f));
    // Squeezed to no width or no height it keeps the pivot it had rather than dividing by nothing.
    for (const Vec2 squeezed : {Vec2(0, 100), Vec2(200, 0)}) {
        rect.SetSizeDelta(squeezed);
        tip->GetComponent<BaseTooltip>()->Show(targetRect, container, AnchorType::TopMiddle, Filter::Any);
        EXPECT_EQ(rect.Pivot(), Vec2(0.5f, 1.1f)) << squeezed.x << "x" << squeezed.y;
    }
    rect.SetSizeDelta({200, 100});

    // Asked for an anchor it lacks, the tooltip is placed by none, not by the one before.
    const Vec2 pivot = rect.Pivot(), at = rect.AnchoredPosition();
    targetRect.SetAnchoredPosition({200, 100});
    tip->GetComponent<BaseTooltip>()->Show(targetRect, container, AnchorType::LeftTop, Filter::Any);
    EXPECT_EQ(tip->GetComponent<BaseTooltip>()->ChosenAnchor(), nullptr);
    EXPECT_EQ(rect.Pivot(), pivot);
    EXPECT_EQ(rect.AnchoredPosition(), at);
}

// A fitted frame takes the label's preferred size plus the margin it had around the label, on the
// axis its fitter names; a label that fills the frame, or overflows it, leaves no margin at all.
TEST_F(Placement, AFittedFrameKeepsOnlyTheMarginItHadAroundItsLabel) {
    const struct {
        const char* fitter;
        float labelInset;
        float margin;
    } cases[] = {{"Horizontal", -56, 56}, {"Horizontal", 0, 0}, {"Horizontal", 20, 0},
                 {"Vertical", -48, 48},   {"Vertical", 0, 0},   {"Vertical", 20, 0}};
    int made = 0;
    for (const auto& c : cases) {
        const bool wide = std::string(c.fitter) == "Horizontal";
        const std::string inset = std::to_string(c.labelInset);
        const std::string name = "Fit" + std::to_string(++made);
        files.Write(name + ".yaml",
                    "RectTransform: {sizeDelta: [300, 100]}\n"
                    "TextAnimatedTooltip: {tooltipContainer: ., text: Label, fitter: " +
                        std::string(c.fitter) +
                        "}\n"
                        "Label:\n  RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [" +
                        (wide ? inset + ", 0" : "0, " + inset) +
                        "]}\n  Text: {fontSize: 30, wrap: " + (wide ? "false" : "true") + "}\n");
        SceneObject* object = scene.Instantiate(name);
        ASSERT_NE(object, nullptr);
        object->GetComponent<TextAnimatedTooltip>()->SetData("Serve the soup while it is hot, then wash the pan");
        Text& label = *object->Find("Label")->GetComponent<Text>();
        const Vec2 size = object->GetRectTransform()->Size();
        if (wide) {
            ASSERT_GT(label.PreferredWidth(), 0);
            EXPECT_FLOAT_EQ(size.x, label.PreferredWidth() + c.margin) << c.fitter << " " << c.labelInset;
            EXPECT_FLOAT_EQ(size.y, 100) << "a horizontal fit keeps the height";
        } else {
            ASSERT_GT(label.PreferredHeightAt(300), 0);
            EXPECT_FLOAT_EQ(size.y, label.PreferredHeightAt(300) + c.margin) << c.fitter << " " << c.labelInset;
            EXPECT_FLOAT_EQ(size.x, 300) << "a vertical fit keeps the width";
        }
    }
}

struct Tooltips : Testing::KitFixture {
    TooltipManager* manager = nullptr;
    SceneObject* target = nullptr;

    void SetUp() override {
        StartInterface();
        manager = TooltipManager::Instance();
        ASSERT_NE(manager, nullptr);
        target = &scene.CreateObject("Target", &manager->Object(), true);
        target->GetRectTransform()->SetSizeDelta({100, 100});
    }
    RectTransform& Target() { return *target->GetRectTransform(); }
    static std::vector<RewardVisualData> OneReward(RewardVisualType type) {
        std::vector<RewardVisualData> rewards(1);
        rewards[0].Type = type;
        return rewards;
    }
    void Tap(Vec2 at) {
        input.PointerDown(0, at);
        Frames(1);
        input.PointerUp(0, at);
        Frames(20);
    }
};

TEST_F(Tooltips, ATextTooltipPointsAtItsTargetAndAPressOutsideClosesIt) {
    Target().SetAnchoredPosition({0, -300});
    auto* tip = manager->Show<TextAnimatedTooltip>("Drag a dish to the customer who ordered it.", Target(), nullptr,
                                                   AnchorType::BottomMiddle);
    ASSERT_NE(tip, nullptr);
    Frames(20);
    EXPECT_EQ(manager->Current(), tip);
    ASSERT_NE(tip->ChosenAnchor(), nullptr);
    EXPECT_EQ(tip->ChosenAnchor()->Type(), AnchorType::BottomMiddle);
    EXPECT_TRUE(tip->ChosenAnchor()->Object().ActiveSelf());
    EXPECT_FALSE(tip->Object().Find("TopMiddle")->ActiveSelf());
    // The arrow's tip is on the target's pivot.
    const Vec3 arrowTip = tip->ChosenAnchor()->GetTransform().Position();
    EXPECT_NEAR(arrowTip.x, target->GetTransform().Position().x, 0.5f);
    EXPECT_NEAR(arrowTip.y, target->GetTransform().Position().y, 0.5f);
    // Vertical fit: the template's width, a height that holds the text.
    EXPECT_FLOAT_EQ(tip->Rect().Size().x, 420);
    Tap({270, 900});
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_FALSE(tip->Object().ActiveSelf());
}

// A quick click on a slow frame presses and releases within one frame; the click that opens the
// tooltip is that frame's press, and must not count as a press outside it.
TEST_F(Tooltips, AClickThatOpensATooltipWithinOneFrameLeavesItOpen) {
    target->AddComponent<Graphic>();
    Button& button = target->AddComponent<Button>();
    TextAnimatedTooltip* shown = nullptr;
    button.Clicked.Add(*target, [&] {
        shown = manager->Show<TextAnimatedTooltip>("Tap a customer to see the order.", Target(), nullptr,
                                                   AnchorType::BottomMiddle);
    });
    Target().SetAnchoredPosition({0, 200});
    Frames(1);
    const auto corners = Target().WorldCorners();
    const Vec2 middle = Vec2((corners[0] + corners[2]) * 0.5f);
    input.PointerDown(0, middle);
    input.PointerUp(0, middle);
    Frames(20);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(manager->Current(), shown);
    EXPECT_TRUE(shown->Object().ActiveSelf());
    // The next press outside still closes it, also within one frame.
    input.PointerDown(0, {270, 900});
    input.PointerUp(0, {270, 900});
    Frames(20);
    EXPECT_EQ(manager->Current(), nullptr);
}

// A tooltip whose close ends when the test says.
struct HeldCloseTooltip : BaseDataTooltip<std::string> {
    Callback<> pendingClose;
    void SetData(std::string) override {}
    void Close(Callback<> closed) override { pendingClose = std::move(closed); }
};
ZESTORY_COMPONENT(HeldCloseTooltip);

struct HeldTooltips : Tooltips {
    Testing::TempContent extra;
    void SetUp() override {
        extra.Write("HeldCloseTooltip.yaml", "RectTransform: {sizeDelta: [200, 100]}\nHeldCloseTooltip: {}\n");
        resources.AddSearchRoot(extra.Content());
        Tooltips::SetUp();
        ASSERT_TRUE(ui->AddResource(resources.LoadTemplate("HeldCloseTooltip")));
        ui->UIPool()->InstantiateElements();
        Frames(2);
    }
};

TEST_F(HeldTooltips, ALateCloseOfAnOldTooltipLeavesTheNewOneShown) {
    auto* first = manager->Show<HeldCloseTooltip>("first", Target());
    ASSERT_NE(first, nullptr);
    manager->HideCurrent();
    Callback<> late = std::move(first->pendingClose);
    // The same pooled object is shown again before the first close ends.
    auto* second = manager->Show<HeldCloseTooltip>("second", Target());
    ASSERT_EQ(second, first);
    late();
    EXPECT_EQ(manager->Current(), second);
    EXPECT_TRUE(second->Object().ActiveSelf());
    manager->Hide<TimeTooltip>();
    EXPECT_EQ(manager->Current(), second) << "another type's hide does nothing";
    manager->Hide<HeldCloseTooltip>();
    second->pendingClose();
    EXPECT_EQ(manager->Current(), nullptr);
}

// A tooltip button tells a press on it from one elsewhere, and hears nothing of a press on a
// rectangle it ignores while that rectangle is shown.
struct PressReports : Tooltips {
    Testing::TempContent extra;
    void SetUp() override {
        extra.Write("PressArea.yaml",
                    "RectTransform: {sizeDelta: [200, 200]}\nTooltipButton: {ignoreList: [Skip]}\n"
                    "Skip: {RectTransform: {anchoredPosition: [0, 300], sizeDelta: [100, 100]}}\n");
        resources.AddSearchRoot(extra.Content());
        Tooltips::SetUp();
    }
    static Vec2 Centre(const RectTransform& rect) {
        const auto corners = rect.WorldCorners();
        return Vec2((corners[0] + corners[2]) * 0.5f);
    }
};

TEST_F(PressReports, AButtonTellsAPressOnItFromOneElsewhereAndIgnoresItsList) {
    SceneObject* area = scene.Instantiate("PressArea", &manager->Object());
    ASSERT_NE(area, nullptr);
    auto& button = *area->GetComponent<TooltipButton>();
    std::vector<std::string> heard;
    button.hitTrigger.Add(*root, [&](const PointerEventData&) { heard.push_back("hit"); });
    button.looseTrigger.Add(*root, [&](const PointerEventData&) { heard.push_back("loose"); });
    SceneObject& skip = *area->Find("Skip");
    const Vec2 on = Centre(*area->GetRectTransform()), ignored = Centre(*skip.GetRectTransform());
    Tap(on);
    Tap({on.x, on.y - 300});
    Tap(ignored);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "loose"}));
    skip.SetActive(false);
    Tap(ignored);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "loose", "loose"})) << "a hidden one ignores nothing";
}

TEST_F(Tooltips, ACountdownRefreshesEveryFrameAndAWindowOpeningHidesIt) {
    int asked = 0;
    auto* tip = manager->Show<TimeTooltip>([&asked] { return std::to_string(++asked); }, Target());
    ASSERT_NE(tip, nullptr);
    Frames(3);
    EXPECT_EQ(tip->Shown(), std::to_string(asked));
    EXPECT_GE(asked, 4);
    // Closed, it no longer asks for the time, even while its closing clip runs.
    manager->HideCurrent();
    const int atClose = asked;
    Frames(2);
    EXPECT_EQ(asked, atClose);
    manager->Show<TimeTooltip>([&asked] { return std::to_string(++asked); }, Target());
    ui->ShowWindow<SurveyPassedWindow>();
    Frames(20);
    EXPECT_EQ(manager->Current(), nullptr);
    // So does closing the windows down to one.
    manager->Show<TimeTooltip>([&asked] { return std::to_string(++asked); }, Target());
    ASSERT_NE(manager->Current(), nullptr);
    ui->CloseTopWindowsToWindow<SurveyPassedWindow>();
    Frames(20);
    EXPECT_EQ(manager->Current(), nullptr);
}

// The kitchen's reward bubble is never smaller than its template's least size; the season's token
// bubble says what the tokens are for; the kitchen hint answers its close once.
TEST_F(Tooltips, TheKitchenAndSeasonBubblesKeepTheirSizeTextAndCloseAnswer) {
    std::vector<RewardVisualData> one = OneReward(RewardVisualType::Token);
    one[0].DefaultData.Count = 5;
    auto* kitchen = manager->Show<KitchenUpgradeRewardTooltip>(one, Target());
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->Rect().Size(), Vec2(480, 190));
    manager->HideCurrent();
    Frames(60);

    auto* season = manager->Show<SeasonRewardTokenTooltip>(Target());
    ASSERT_NE(season, nullptr);
    EXPECT_NE(season->ChosenAnchor(), nullptr) << "hung by the target like any bubble";
    EXPECT_EQ(season->Object().Find("Label")->GetComponent<Text>()->GetText(),
              "Collect tokens in the season's levels to open its rewards.");
    manager->HideCurrent();
    Frames(60);
    EXPECT_FALSE(season->Object().ActiveInHierarchy()) << "its closing clip ends the close";

    auto* hint = manager->Show<KitchenUpgradeTooltip>({}, Target());
    ASSERT_NE(hint, nullptr);
    int closed = 0;
    hint->Init(Callback<>([&] { ++closed; }));
    manager->HideCurrent();
    EXPECT_EQ(closed, 1);
    hint->Close({});
    EXPECT_EQ(closed, 1) << "once";
}

TEST_F(Tooltips, ARewardRowShowsTokenCountsGroupedAndThingsWithAMultiplierAndGoesBackWhole) {
    std::vector<RewardVisualData> rewards(2);
    rewards[0].Type = RewardVisualType::Token;
    rewards[0].DefaultData.Count = 1500;
    rewards[0].DefaultData.IconSmall = resources.Load<Sprite>("ui/Icons/Coin");
    ASSERT_NE(rewards[0].DefaultData.IconSmall, nullptr);
    rewards[1].Type = RewardVisualType::Default;
    rewards[1].DefaultData.Count = 3;
    auto* tip = manager->Show<RewardTooltip>(rewards, Target());
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->Cells().size(), 2u);
    EXPECT_EQ(dynamic_cast<RewardTooltipVisualDefault*>(tip->Cells()[0])->CountText(), "1 500");
    EXPECT_EQ(dynamic_cast<RewardTooltipVisualDefault*>(tip->Cells()[1])->CountText(), "x3");
    const auto picture = [&](std::size_t i) {
        return dynamic_cast<Component*>(tip->Cells()[i])
            ->Object()
            .Find("Picture")
            ->GetComponent<UI::Image>()
            ->GetSprite();
    };
    EXPECT_EQ(picture(0), rewards[0].DefaultData.IconSmall);
    EXPECT_EQ(picture(1), nullptr);
    // The row is laid out before the bubble takes its width: both cells lie inside it.
    const auto bubble = tip->Rect().WorldCorners();
    for (const auto* cell : tip->Cells()) {
        const auto corners = dynamic_cast<const Component*>(cell)->Object().GetRectTransform()->WorldCorners();
        EXPECT_GE(corners[0].x, bubble[0].x);
        EXPECT_LE(corners[2].x, bubble[2].x);
    }
    EXPECT_LT(tip->Rect().Size().x, 420) << "two cells need less than the template's width";
    // Filled anew, it gives its cells back first: one reward, one cell.
    const std::size_t before = ui->UIPool()->FreeCount("RewardTooltipVisualDefault");
    tip->SetData(OneReward(RewardVisualType::Token));
    EXPECT_EQ(tip->Cells().size(), 1u);
    EXPECT_EQ(ui->UIPool()->FreeCount("RewardTooltipVisualDefault"), before + 1);
    EXPECT_EQ(tip->Object().GetComponentsInChildren<RewardTooltipVisualDefault>().size(), 1u);
    tip->SetData(rewards);
    const std::size_t free = ui->UIPool()->FreeCount("RewardTooltipVisualDefault");
    manager->HideCurrent();
    EXPECT_EQ(ui->UIPool()->FreeCount("RewardTooltipVisualDefault"), free + 2);
    // Its closing clip played, the bubble itself goes back too.
    Frames(60);
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_FALSE(tip->Object().ActiveInHierarchy());
}

// An outfit whose chef has no avatar of its own shows no avatar picture.
TEST_F(Tooltips, AnOutfitWithoutAnAvatarShowsNoAvatarPicture) {
    std::vector<RewardVisualData> rewards = OneReward(RewardVisualType::Skin);
    rewards[0].SkinData.SkinId = 10;
    auto* tip = manager->Show<RewardTooltip>(rewards, Target());
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->Cells().size(), 1u);
    auto* skin = dynamic_cast<RewardTooltipVisualSkin*>(tip->Cells()[0]);
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->Object().Find("Avatar")->ActiveSelf());
}

// An outfit whose chef has an avatar shows that avatar's picture; one rebound to an outfit
// without one before the picture came shows none, and a later picture does not land on it.
TEST_F(Tooltips, AnOutfitWithAnAvatarShowsThatAvatarsPicture) {
    const auto folder = std::filesystem::temp_directory_path() / ("zestory-tooltip-" + std::to_string(::getpid()));
    ConfigManager configs(folder, loop);
    const auto put = [&](std::uint32_t kind, const char* text) {
        configs.Container().UpdateConfig(kind, Testing::MessageFor(*configs.Container().Entity(kind), text));
    };
    put(SvConfigCommon::ConfigDataTypeSkins, "Tiers { ID: 1 Skins { SkinID: SkinIDGirlGinger AvatarID: 3 } }");
    put(SvConfigCommon::ConfigDataTypeAvatars, "Avatars { ID: 3 View: 'avatar_burger' }");
    const auto atlas =
        resources.Load<Configs::SpriteAtlases::AvatarSpritesConfig>(Configs::SpriteAtlases::AvatarSpritesConfig::Path);
    ASSERT_NE(atlas, nullptr);
    AvatarsController avatars{atlas->Atlas(), nullptr};
    avatars.Initialize(*configs.Get<Configs::AvatarsConfigEntity>());
    const struct Bind {
        ~Bind() {
            Game::configs = nullptr;
            Game::avatarsController = nullptr;
        }
    } bind;
    Game::configs = &configs;
    Game::avatarsController = &avatars;

    std::vector<RewardVisualData> rewards = OneReward(RewardVisualType::Skin);
    rewards[0].SkinData.SkinId = SvConfigCommon::SkinIDGirlGinger;
    auto* tip = manager->Show<RewardTooltip>(rewards, Target());
    ASSERT_NE(tip, nullptr);
    auto* skin = dynamic_cast<RewardTooltipVisualSkin*>(tip->Cells()[0]);
    ASSERT_NE(skin, nullptr);
    const SceneObject& avatar = *skin->Object().Find("Avatar");
    EXPECT_TRUE(avatar.ActiveSelf());
    Frames(2);
    EXPECT_EQ(avatar.GetComponent<UI::Image>()->GetSprite(), atlas->GetSprite("avatar_burger"));

    // Rebound at once to an outfit of no avatar: nothing shows, also once the asked picture is in.
    skin->Init(std::uint32_t(SvConfigCommon::SkinIDGirlGinger));
    skin->Init(std::uint32_t(SvConfigCommon::SkinIDBoyHipster));
    Frames(2);
    EXPECT_FALSE(avatar.ActiveSelf());

    // Without the avatars' loader the outfit shows the avatar's frame with the template's picture.
    Game::avatarsController = nullptr;
    skin->Init(std::uint32_t(SvConfigCommon::SkinIDGirlGinger));
    EXPECT_TRUE(avatar.ActiveSelf());
    std::filesystem::remove_all(folder);
}

TEST_F(Tooltips, AChestListsItsCardsWithTheHeaderBeforeTheRarities) {
    auto* tip = manager->Show<LootboxTooltip>(Target());
    ASSERT_NE(tip, nullptr);
    const Color rare{0.2f, 0.4f, 1, 1}, epic{0.6f, 0.2f, 0.8f, 1};
    LootboxTooltip::LootBoxTooltipData season{"At least:", 2, {5, 12, 8, 4}, {nullptr}, {{}, {}, rare, epic}, true};
    tip->Set(season);
    const auto& cards = tip->Cards();
    ASSERT_EQ(cards.size(), 4u);
    const SceneObject& header = *tip->Object().FindDeep("Header");
    EXPECT_TRUE(header.ActiveSelf());
    EXPECT_EQ(header.SiblingIndex(), 4);
    EXPECT_EQ(header.Parent(), cards[1]->Object().Parent());
    EXPECT_EQ(cards[1]->Object().SiblingIndex(), 3);
    EXPECT_EQ(cards[2]->Object().SiblingIndex(), 5);
    EXPECT_TRUE(tip->Object().Find("Season")->ActiveSelf());
    EXPECT_FALSE(tip->Object().Find("NoSeason")->ActiveSelf());
    const auto caption = [&](std::size_t i) -> const Text& {
        return *cards[i]->Object().FindDeep("Caption")->GetComponent<Text>();
    };
    // The template's colours: the season's reward first, then the chest's own, then the rarities.
    const Color seasonColour = Color::FromHex(0xE07B39FF), mainColour = Color::FromHex(0x5A3A1EFF);
    const std::pair<const char*, Color> shown[] = {
        {"x5", seasonColour}, {"x12", mainColour}, {"x8", rare}, {"x4", epic}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(caption(i).GetText(), shown[i].first) << i;
        EXPECT_EQ(caption(i).GetColor(), shown[i].second) << i;
    }
    EXPECT_FALSE(cards[3]->Object().FindDeep("Picture")->ActiveSelf()) << "no sprite given";

    // A chest without a season and only its total: one card, no header, no background.
    tip->Set({"At least:", 1, {7}, {}, {{}}, false});
    EXPECT_FALSE(header.ActiveSelf());
    EXPECT_TRUE(cards[0]->Object().ActiveSelf());
    EXPECT_EQ(caption(0).GetText(), "x7");
    EXPECT_EQ(caption(0).GetColor(), mainColour);
    EXPECT_FALSE(cards[1]->Object().ActiveSelf());
    EXPECT_FALSE(tip->Object().Find("Season")->ActiveSelf());
    EXPECT_FALSE(tip->Object().Find("NoSeason")->ActiveSelf());

    // A season's chest lists its details past the season's and the chest's cards, another chest
    // past its own; a card without a colour of its own wears the chest's.
    const struct {
        const char* what;
        LootboxTooltip::LootBoxTooltipData data;
        std::vector<Color> colours;
        bool details;
    } cases[] = {
        {"season, two cards", {"At least:", 1, {5, 12}, {}, {}, true}, {seasonColour, mainColour}, false},
        {"season, three cards",
         {"At least:", 1, {5, 12, 8}, {}, {{}}, true},
         {seasonColour, mainColour, mainColour},
         true},
        {"chest, two cards", {"At least:", 1, {7, 3}, {}, {{}, rare}, false}, {mainColour, rare}, true},
        {"chest, two cards, one colour", {"At least:", 1, {7, 3}, {}, {}, false}, {mainColour, mainColour}, false},
    };
    for (const auto& c : cases) {
        tip->Set(c.data);
        for (std::size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(caption(i).GetColor(), c.colours[i]) << c.what;
        EXPECT_EQ(header.ActiveSelf(), c.details) << c.what;
        EXPECT_EQ(tip->Object().Find("Season")->ActiveSelf(), c.details && c.data.IsSeason) << c.what;
        EXPECT_EQ(tip->Object().Find("NoSeason")->ActiveSelf(), c.details && !c.data.IsSeason) << c.what;
    }
}

}  // namespace
}  // namespace Zestory
