// The emoji panel over the real interface: the selector's rows, one bubble per author, emoji that
// have no picture, and hiding.

#include <gtest/gtest.h>

#include "arena/hud/arena_window.h"
#include "arena/hud/emoji_panel.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "core/config_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "ui/kit_fixture.h"

namespace Zestory {
namespace {

// Drives the real emoji panel, loaded with the interface, through its public calls and checks the
// scene objects that result. The fixture fills a config container with five emoji and publishes it
// through the global Game::configs, where the panel looks up pictures. A typical test sets
// IsPanelVisible, calls Show, gives Init the ids to offer, toggles the selector and runs frames so
// that its clip can end. Bubbles take another path: ShowAnimatingEmoji gets an author, an emoji
// id, an anchor and a mirror flag, and the frames then play the bubble out.
struct EmojiScreens : Testing::KitFixture {
    EmojiPanel* panel = nullptr;
    // Owns the manager that Game::configs only points to, so the global must be cleared before
    // this member is destroyed.
    std::unique_ptr<ConfigManager> configs;
    Ref<RectTransform> anchor;

    void SetUp() override {
        StartInterface();
        configs = std::make_unique<ConfigManager>(data, loop);
        auto emoji = std::make_shared<SvConfigGame::ConfigEmoji>();
        for (const auto& [id, view] : std::vector<std::pair<std::uint32_t, std::string>>{{1, "emoji_thumbs_up"},
                                                                                         {2, "emoji_laugh"},
                                                                                         {3, "emoji_hurry"},
                                                                                         {4, "emoji_heart"},
                                                                                         {5, "emoji_fire"}}) {
            auto* item = emoji->add_emoji();
            item->set_id(id);
            item->set_view(view);
        }
        configs->Container().UpdateConfig(SvConfigCommon::ConfigDataTypeEmoji, emoji);
        Game::configs = configs.get();
        panel = ui->GetPanel<EmojiPanel>();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the panel
        // without checking it again.
        ASSERT_NE(panel, nullptr);
        anchor = Ref<RectTransform>(*panel->Object().Find("Bubbles")->GetRectTransform());
    }
    // Runs before the fixture's members are destroyed, so the global never points to a freed
    // manager.
    void TearDown() override { Game::configs = nullptr; }
    std::filesystem::path data = std::filesystem::temp_directory_path() / "zestory-emoji-test";
};

TEST_F(EmojiScreens, TheSelectorHasAsManyRowsAsItsIdsNeed) {
    panel->Init({1, 2, 3, 4, 5});
    ASSERT_EQ(panel->Rows().size(), 2u);
    ASSERT_EQ(panel->Buttons().size(), 5u);
    // Four buttons fill a row: index 3 is the last in row 0 and index 4 the first in row 1.
    EXPECT_EQ(panel->Buttons()[4]->Object().Parent(), &panel->Rows()[1]->Object()) << "the fifth starts a row";
    EXPECT_EQ(panel->Buttons()[3]->Object().Parent(), &panel->Rows()[0]->Object());
    const auto alignment = [](const EmojiRow& row) {
        return row.Object().GetComponent<HorizontalLayoutGroup>()->childAlignment;
    };
    EXPECT_EQ(alignment(*panel->Rows()[0]), TextAnchor::MiddleLeft);
    EXPECT_EQ(alignment(*panel->Rows()[1]), TextAnchor::MiddleRight);
    // Row 0 serves to find the container of all rows. The reference is used again after the next
    // Init, so the container has to outlive the rows in it.
    SceneObject& rows = *panel->Rows()[0]->Object().Parent();
    EXPECT_EQ(&rows.GetChild(0), &panel->Rows()[1]->Object()) << "a new row goes before the others";
    // Each button wears its own emoji's picture.
    for (std::size_t i = 0; i < 5; ++i) {
        const EmojiButton& button = *panel->Buttons()[i];
        EXPECT_EQ(button.Id, std::int32_t(i + 1));
        const std::shared_ptr<const Sprite> picture = panel->EmojiPicture(button.Id);
        // Without this check a missing picture would pass the comparison below, as null equal to
        // null.
        ASSERT_NE(picture, nullptr);
        const UI::Image* shown = button.Object().Find("Picture")->GetComponent<UI::Image>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetSprite(), picture);
    }
    // The selector's frame grows by a row and the spacing for the second row.
    const auto height = [&] { return panel->Object().Find("Buttons/Selector")->GetRectTransform()->SizeDelta().y; };
    // Sizes are copied as numbers before the next Init, which replaces the rows they are read
    // from.
    const float rowHeight = panel->Rows()[0]->Object().GetRectTransform()->SizeDelta().y;
    const float spacing = rows.GetComponent<VerticalLayoutGroup>()->spacing;
    const float twoRows = height();
    panel->Init({2, 3});
    // Init replaces the earlier ids instead of adding to them: going from five ids to two drops
    // one row and the single gap between the two rows.
    EXPECT_FLOAT_EQ(twoRows - height(), rowHeight + spacing);
    // One row fills the frame, which holds the rows' container and its inset, with no spacing.
    EXPECT_FLOAT_EQ(height(), rowHeight - rows.GetRectTransform()->SizeDelta().y);
    EXPECT_EQ(panel->Rows().size(), 1u);
    ASSERT_EQ(panel->Buttons().size(), 2u);
    // A button carries the id it was given, not its position: with {2, 3}, index 1 holds id 3.
    EXPECT_EQ(panel->Buttons()[1]->Id, 3);
    panel->Init({});
    EXPECT_TRUE(panel->Rows().empty());
    EXPECT_TRUE(panel->Buttons().empty());
}

TEST_F(EmojiScreens, ATappedEmojiIsRaisedAndTheSelectorClosesAfterwards) {
    // Has to be set before Show(true), which leaves the panel inactive while this flag is false.
    panel->IsPanelVisible = true;
    panel->Show(true);
    panel->Init({1, 2});
    std::vector<std::int32_t> clicked;
    panel->EmojiClickEvent.Add(*panel, [&](std::int32_t id) { clicked.push_back(id); });
    SceneObject& selector = *panel->Object().Find("Buttons/Selector");
    panel->ToggleVisibility();
    EXPECT_TRUE(selector.ActiveSelf());
    EXPECT_FALSE(panel->IsSelectorVisible()) << "open once its show clip has ended";
    // A frame is 16 ms by default, so 20 frames are 0.32 s, enough for the show or the hide clip
    // to end.
    Frames(20);
    EXPECT_TRUE(panel->IsSelectorVisible());
    panel->Buttons()[1]->Click();
    EXPECT_EQ(clicked, std::vector<std::int32_t>{2});
    panel->ToggleVisibility();
    EXPECT_TRUE(selector.ActiveSelf()) << "the hide clip plays";
    Frames(20);
    EXPECT_FALSE(panel->IsSelectorVisible());
    EXPECT_FALSE(selector.ActiveSelf());

    // A finger lifted anywhere closes the open selector, which then stays closed.
    panel->ToggleVisibility();
    Frames(20);
    ASSERT_TRUE(panel->IsSelectorVisible());
    input.PointerDown(0, {10, 10});
    // A frame runs between press and release so that the interface sees them as two separate
    // events.
    Frames(1);
    input.PointerUp(0, {10, 10});
    Frames(30);
    EXPECT_FALSE(panel->IsSelectorVisible());
    EXPECT_FALSE(selector.ActiveSelf());
}

// The HUD's emoji button opens the selector and closes it again.
TEST_F(EmojiScreens, TheHudsEmojiButtonOpensAndClosesTheSelector) {
    panel->IsPanelVisible = true;
    panel->Show(true);
    panel->Init({1, 2});
    ArenaWindow* hud = ui->GetWindow<ArenaWindow>();
    ASSERT_NE(hud, nullptr);
    // The order matters: the second pass starts from the open selector that the first one left.
    for (const bool open : {true, false}) {
        hud->EmojiToggleVisibility();
        Frames(20);
        EXPECT_EQ(panel->IsSelectorVisible(), open);
    }
}

TEST_F(EmojiScreens, EachStatePlacesTheButtonsOverItsOwnBackground) {
    panel->IsPanelVisible = true;
    panel->Show(true);
    SceneObject& buttons = *panel->Object().Find("Buttons");
    SceneObject& arena = *panel->Object().Find("Buttons/ArenaBackground");
    SceneObject& finish = *panel->Object().Find("Buttons/FinishBackground");
    SceneObject& key = *panel->Object().Find("Buttons/Key");
    panel->SetState(EmojiPanel::State::Arena);
    EXPECT_TRUE(arena.ActiveSelf());
    EXPECT_FALSE(finish.ActiveSelf());
    EXPECT_TRUE(key.ActiveSelf());
    // Copied before the state changes, since the same transform is read again afterwards.
    const Vec2 low = buttons.GetRectTransform()->AnchoredPosition();
    panel->SetState(EmojiPanel::State::FinishGame);
    EXPECT_FALSE(arena.ActiveSelf());
    EXPECT_TRUE(finish.ActiveSelf());
    EXPECT_TRUE(key.ActiveSelf());
    EXPECT_GT(buttons.GetRectTransform()->AnchoredPosition().y, low.y) << "above the finish screen's buttons";
}

TEST_F(EmojiScreens, OneBubblePerAuthorAndNoneForAnEmojiWithoutAPicture) {
    panel->IsPanelVisible = true;
    panel->Show(true);
    panel->ShowAnimatingEmoji(1, 2, *anchor, false);
    panel->ShowAnimatingEmoji(1, 3, *anchor, false);
    EXPECT_EQ(panel->PlayingCount(), 1u) << "the second restarts the first";
    panel->ShowAnimatingEmoji(2, 1, *anchor, true);
    EXPECT_EQ(panel->PlayingCount(), 2u);
    // Author 3 has no bubble yet, so one made by mistake would raise the count to 3 instead of
    // restarting another.
    panel->ShowAnimatingEmoji(3, -4, *anchor, false);
    panel->ShowAnimatingEmoji(3, 99, *anchor, false);
    EXPECT_EQ(panel->PlayingCount(), 2u) << "a negative id or one without a picture shows nothing";
    Game::configs = nullptr;
    EXPECT_EQ(panel->EmojiPicture(1), nullptr) << "without the balance no emoji has a picture";
    // Put back before any frame runs, and because later bubbles need their pictures.
    Game::configs = configs.get();
    Frames(20);
    Shoot("emoji_bubbles");
    // The division drops a part of a frame and the 2 makes up for it: 2.5 s would give 156 + 2
    // frames, or 2.528 s.
    Frames(int((AnimatingEmoji::PopSeconds + AnimatingEmoji::ShowSeconds) * 1000 / 16) + 2);
    EXPECT_EQ(panel->PlayingCount(), 0u) << "each bubble finishes by itself";
    panel->ShowAnimatingEmoji(1, 2, *anchor, false);
    panel->SetState(EmojiPanel::State::FinishGame);
    EXPECT_EQ(panel->PlayingCount(), 0u) << "a change of state finishes every bubble";
}

// A bubble pops out of nothing with a small overshoot and then stays at its size; the partner's
// is mirrored.
TEST_F(EmojiScreens, ABubblePopsOutOfNothingOvershootsAndSettles) {
    panel->IsPanelVisible = true;
    panel->Show(true);
    panel->ShowAnimatingEmoji(1, 2, *anchor, false);
    panel->ShowAnimatingEmoji(2, 1, *anchor, true);
    const auto bubbles = panel->Object().GetComponentsInChildren<AnimatingEmoji>();
    ASSERT_EQ(bubbles.size(), 2u);
    const auto scale = [&](std::size_t i, const char* path) {
        return bubbles[i]->Object().Find(path)->GetTransform().LocalScale();
    };
    // Emoji ids in the order of the bubbles found: author 1 sent 2, author 2 sent 1.
    const std::int32_t sent[] = {2, 1};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(panel->EmojiPicture(sent[i]), nullptr);
        EXPECT_EQ(bubbles[i]->Object().Find("Bubble/Emoji")->GetComponent<UI::Image>()->GetSprite(),
                  panel->EmojiPicture(sent[i]));
        EXPECT_EQ(scale(i, "Bubble/Emoji"), Vec3(0, 0, 1));
        // The mirroring sits on the parent, so the emoji's own local scale stays positive and both
        // bubbles share the figures below.
        EXPECT_EQ(scale(i, "Bubble").x, i == 0 ? 1 : -1) << "each author on its own side";
    }
    // The pop eases out with the usual back overshoot of 1.70158: still short of its size at 0.06 s,
    // about 10 % over it at 0.12 s.
    Frames(3, Millis(20));
    // With u the share of the pop still to go, the ease is 1 - 2.70158u³ + 1.70158u². A pop of 0.2
    // s has u = 0.7 after 0.06 s: 1 - 0.927 + 0.834 = 0.907.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(scale(i, "Bubble/Emoji").x, 0.907f, 0.002f);
    Frames(3, Millis(20));
    // At 0.12 s u is 0.4: 1 - 0.173 + 0.272 = 1.099.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(scale(i, "Bubble/Emoji").x, 1.099f, 0.002f) << "the overshoot";
    Frames(10, Millis(20));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(scale(i, "Bubble/Emoji").x, 1);
        EXPECT_FLOAT_EQ(scale(i, "Bubble/Emoji").y, 1);
    }
    EXPECT_EQ(panel->PlayingCount(), 2u) << "and stays";
}

// The panel opens again with its selector closed, whether it was left open or closing.
TEST_F(EmojiScreens, APanelShownAgainStartsWithTheSelectorClosed) {
    panel->IsPanelVisible = true;
    panel->Init({1, 2});
    SceneObject& selector = *panel->Object().Find("Buttons/Selector");
    for (const bool wasOpened : {true, false}) {
        SCOPED_TRACE(wasOpened ? "left open" : "left opening");
        panel->Show(true);
        panel->ToggleVisibility();
        if (wasOpened) Frames(20);
        // Proves that each pass reaches its case: fully open after the frames, or still in the
        // show clip without them.
        ASSERT_EQ(panel->IsSelectorVisible(), wasOpened);
        panel->Show(false);
        // No frame runs between hiding and showing, so the selector has to be closed within these
        // calls and not by a clip.
        panel->Show(true);
        EXPECT_FALSE(panel->IsSelectorVisible());
        EXPECT_FALSE(selector.ActiveSelf());
        // Long enough for a show clip that survived the hiding to end and report the selector as
        // open.
        Frames(20);
        EXPECT_FALSE(panel->IsSelectorVisible()) << "no show clip left to end";
    }
}

TEST_F(EmojiScreens, AHiddenPanelStaysHidden) {
    panel->IsPanelVisible = false;
    panel->Show(true);
    EXPECT_FALSE(panel->IsActive());
    panel->IsPanelVisible = true;
    panel->Show(true);
    EXPECT_TRUE(panel->IsActive());
    panel->Show(false);
    EXPECT_FALSE(panel->IsActive());
}

TEST_F(EmojiScreens, Looks) {
    // The skip returns from the body here. What follows only takes pictures and expects nothing,
    // so it has no use without a device.
    if (!graphics.Device()) GTEST_SKIP() << "no GPU";
    panel->IsPanelVisible = true;
    panel->Show(true);
    panel->SetState(EmojiPanel::State::Arena);
    panel->Init({1, 2, 3, 4, 5});
    panel->ToggleVisibility();
    Frames(30);
    Shoot("emoji_selector");
    panel->ToggleVisibility();
    // Lets the hide clip end, so that the toggle after the change of state opens the selector from
    // fully closed.
    Frames(20);
    panel->SetState(EmojiPanel::State::FinishGame);
    panel->Init({1, 2, 3});
    panel->ToggleVisibility();
    Frames(30);
    Shoot("emoji_selector_finish");
}

}  // namespace
}  // namespace Zestory
