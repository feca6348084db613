// A cook's emoji bubble over a level played as the game shows it: it follows the cook's head and
// opens away from the left wall.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "arena/arena_controller.h"
#include "arena/hud/emoji_panel.h"
#include "arena/offline/shown_match_fixture.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_emoji.pb.h"
#include "configs/config_container.h"
#include "core/config_manager.h"
#include "level/grid/cell.h"
#include "level/offline/offline_room.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/screen_utils.h"
#include "view/base/actors_view_presenter.h"
#include "view/characters/character_view.h"

namespace Zestory {
namespace {

// Hears the emotes that the analytics are told of: their view and where they were sent from.
struct SentEmotes final : Analytic::AttributionAbstractAnalyticTracker {
    std::vector<std::string>& sent;
    explicit SentEmotes(std::vector<std::string>& into) : sent(into) {}
    void LogEvent(std::string_view eventType, const Analytic::AnalyticParams* parameters) override {
        if (eventType != "emote_sent" || !parameters) return;
        std::string emote, state;
        for (const auto& [key, value] : *parameters) (key == "emote_id" ? emote : state) = Analytic::ValueText(value);
        sent.push_back(emote + " " + state);
    }
};

struct EmojiBubble : Testing::ShownMatchFixture {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "zestory-emoji-bubble-test";
    std::unique_ptr<ConfigManager> configs;

    void SetUp() override {
        ShownMatchFixture::SetUp();
        configs = std::make_unique<ConfigManager>(data, loop);
        auto emoji = std::make_shared<SvConfigGame::ConfigEmoji>();
        auto* item = emoji->add_emoji();
        item->set_id(1);
        item->set_view("emoji_thumbs_up");
        auto* other = emoji->add_emoji();
        other->set_id(2);
        other->set_view("emoji_laugh");
        configs->Container().UpdateConfig(SvConfigCommon::ConfigDataTypeEmoji, emoji);
        Game::configs = configs.get();
    }
    void TearDown() override {
        ShownMatchFixture::TearDown();
        Game::configs = nullptr;
    }
};

TEST_F(EmojiBubble, TheBubbleHangsOnTheSideAwayFromTheLeftWall) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    EmojiPanel& panel = *ui->GetPanel<EmojiPanel>();
    panel.IsPanelVisible = true;
    panel.Show(true);
    ActorsViewPresenter& actors = *room.Presenter().ActorsViews();

    // One cook stands by the left wall, the other one column in: the bubble by the wall is
    // mirrored to open into the kitchen.
    Cell byTheWall(Coord{0, 3}), inside(Coord{3, 3});
    struct Case {
        std::uint32_t cook;
        Cell* cell;
        float scaleX;  // the bubble's mirror
    };
    const Case cases[] = {{OfflinePlayerCharacterId, &byTheWall, -1}, {OfflineBotCharacterId, &inside, 1}};
    // Only the player's own emoji is reported, by its view name, as sent from the level.
    std::vector<std::string> sent;
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{}, std::make_unique<SentEmotes>(sent)};
    Game::Analytics().SetupConfigs(&configs->Container());
    for (const Case& c : cases) {
        CharacterView* view = actors.GetCharacterView(c.cook);
        ASSERT_NE(view, nullptr);
        view->CellChanged(c.cell);
        Game::Arena().ShowPlayerReaction(c.cook, c.cook == OfflinePlayerCharacterId ? 1 : 2);
    }
    Game::Analytics().SetupConfigs(nullptr);
    EXPECT_EQ(sent, std::vector<std::string>{"emoji_thumbs_up arena"});
    ASSERT_EQ(panel.PlayingCount(), 2u);
    Frames(1);

    const auto bubbles = panel.Object().GetComponentsInChildren<AnimatingEmoji>();
    ASSERT_EQ(bubbles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "by the wall" : "one column in");
        CharacterView& view = *actors.GetCharacterView(cases[i].cook);
        // Over the head; the cooks' offsets point straight up, the same on either side.
        const Vec3 offset = view.EmojiOffset();
        RectTransform& rect = *bubbles[i]->Object().GetRectTransform();
        const Vec2 expected = ScreenUtils::GetPosition(*panel.camera, view.Object().GetTransform().Position() + offset,
                                                       *rect.Object().Parent()->GetRectTransform());
        EXPECT_NEAR(rect.AnchoredPosition().x, expected.x, 0.5f);
        EXPECT_NEAR(rect.AnchoredPosition().y, expected.y, 0.5f);
        EXPECT_EQ(bubbles[i]->Object().Find("Bubble")->GetTransform().LocalScale().x, cases[i].scaleX);
        view.CellChanged(nullptr);
    }
}

}  // namespace
}  // namespace Zestory
