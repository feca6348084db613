// One player with the built-in server's bot partner plays each online level of the starter balance
// to its finish screen, on the stepped clock: the real game against the local back end, the
// player's cook handed to a bot. Each finish shows the server's goal counters, above 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "arena/room/room.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "core/game.h"
#include "drive/local_game.h"
#include "level/game_level.h"
#include "meta/metagame.h"
#include "net/match/arena_service.h"
#include "net/vexo.h"
#include "server/balance.h"
#include "support/drive_fixture.h"
#include "support/source_tree.h"

namespace Zestory::Testing {
namespace {

struct OnlineLevel {
    std::uint32_t eventId = 0;
    std::uint32_t activityId = 0;
    std::uint32_t levelId = 0;
};

// The levels of the balance's online events: those whose activities run in scheduled phases.
std::vector<OnlineLevel> OnlineLevelsOf(const std::filesystem::path& content) {
    const Server::Balance balance(content / "balance");
    std::vector<OnlineLevel> levels;
    const auto* events = balance.Configs().GetConfig<Configs::EventsConfigEntity>();
    for (const auto& event : events->Config()->events()) {
        if (!event.has_phases()) continue;
        for (const auto& activity : event.phases().activities())
            for (const std::uint32_t level : activity.levels().levels())
                levels.push_back({event.id(), activity.id(), level});
    }
    return levels;
}

// The goal counters that the server logged with the match's end, and whether it was co-op.
std::optional<std::pair<std::vector<std::uint32_t>, bool>> FinishCounters() {
    std::optional<std::pair<std::vector<std::uint32_t>, bool>> found;
    for (const LogRecord& record : CapturedLogs()) {
        if (record.message != "match finished") continue;
        std::pair<std::vector<std::uint32_t>, bool> counters;
        for (const LogField& field : record.fields) {
            const std::string text = LogValueText(field.value);
            if (field.name == "coop") counters.second = text == "1";
            if (field.name != "goals") continue;
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t comma = std::min(text.find(',', at), text.size());
                counters.first.push_back(std::uint32_t(std::stoul(text.substr(at, comma - at))));
                at = comma + 1;
            }
        }
        found = counters;
    }
    return found;
}

class OnlineLevels : public DriveFixture {
protected:
    OnlineLevels() {
        options.content = Testing::SourceContent();
        options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
        options.newAccount = "regular";
    }

    // One game (a process holds one): the event chosen as the map chooses it, the match played
    // by a bot in the player's place; the finish shows the server's counters, each cook's in a
    // duel, their sum in co-op, above 0.
    void Play(const OnlineLevel& level) {
        StartGame(StartLocalGame);
        ASSERT_TRUE(Run("wait-for PrivacyPolicyWindow\ntap-main\nwait-for LobbyWindow\nwait 1"));
        ASSERT_NE(Game::meta, nullptr);
        Game::meta->GetMapController().SetActivity(level.eventId, level.activityId, 1);
        ASSERT_TRUE(
            Run("tap LobbyWindow.PlayButtonClick\nwait-for StartLevelWindow\ntap-main\nwait-for ArenaWindow\n"
                "autoplay\nwait-for FinishGameWindow\nwait 3"));
        const auto counters = FinishCounters();
        ASSERT_TRUE(counters) << "the server logged no finish";
        std::vector<std::uint32_t> shown = counters->first;
        if (counters->second) {
            std::uint32_t sum = 0;
            for (const std::uint32_t value : counters->first) sum += value;
            shown = {sum};
        }
        ASSERT_FALSE(shown.empty()) << "the server's finish counts nothing";
        const std::string screen = Dump();
        for (const std::uint32_t value : shown) {
            EXPECT_GT(value, 0u);
            // A co-op counter reads "served/goal".
            const std::string text = "\"text\":\"" + std::to_string(value);
            EXPECT_TRUE(screen.find(text + "\"") != std::string::npos || screen.find(text + "/") != std::string::npos)
                << "the finish screen does not show " << value << ": " << screen;
        }
        // Whenever play was quiet, the kitchen was the server's.
        int agreed = 0;
        for (const LogRecord& record : CapturedLogs()) {
            agreed += record.message == "the kitchen agrees with the server's while play is quiet";
            EXPECT_NE(record.message, "the kitchen differs from the server's while play is quiet");
        }
        EXPECT_GT(agreed, 0);
        // A correct prediction is never rebuilt: the server's teleports and its customers change
        // nothing that the client foresaw.
        std::string rebuilt;
        for (const LogRecord& record : CapturedLogs()) {
            if (record.message != "a held thing differs from the server's and is rebuilt") continue;
            rebuilt += "\n ";
            for (const LogField& field : record.fields) rebuilt += " " + field.name + "=" + LogValueText(field.value);
        }
        EXPECT_EQ(rebuilt, "") << "a correct prediction is never rebuilt";
        ASSERT_TRUE(Run("tap-main\nwait 3\ntap-main\nwait-for LobbyWindow"));
    }
};

// A level played offline (a new player's first lesson) is paused while the game is in the
// background, and goes on when it comes back.
struct OfflineLevel : DriveFixture {
    OfflineLevel() {
        options.content = Testing::SourceContent();
        options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
    }
};

TEST_F(OfflineLevel, IsPausedWhileTheGameIsInTheBackground) {
    StartGame(StartLocalGame);
    ASSERT_TRUE(
        Run("wait-for PrivacyPolicyWindow\ntap-main\nwait-for VideoWindow\ntap VideoWindow.SkipVideo\n"
            "wait-for TutorialPanel\nwait 1\ntap TutorialChiefHead.OnBackgroundTap\n"
            "wait-for SelectCharacterWindow\ntap SelectCharacterWindow.Choose\nwait-for EnterNameWindow\n"
            "type Basil1\ntap EnterNameWindow.EnterName\nwait-for ArenaWindow\nwait 1\n"
            "tap TutorialChiefHead.OnBackgroundTap\nwait 1\ntap TutorialChiefHead.OnBackgroundTap\nwait 3"));
    GameLevel* level = Game::GetRoom().GetGameLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->IsOffline());
    ASSERT_FALSE(level->IsPaused());
    ASSERT_TRUE(Run("background"));
    EXPECT_TRUE(level->IsPaused());
    ASSERT_TRUE(GameApplication::HasInstance());
    EXPECT_TRUE(GameApplication::Instance()->IsPaused()) << "the application knows it is away too";
    ASSERT_TRUE(Run("foreground"));
    EXPECT_FALSE(level->IsPaused());
    EXPECT_FALSE(GameApplication::Instance()->IsPaused());
}

// An online match lets its link go while the game is in the background and connects again when
// it comes back.
TEST_F(OnlineLevels, AMatchLetsItsLinkGoInTheBackgroundAndConnectsAgainOnReturn) {
    StartGame(StartLocalGame);
    ASSERT_TRUE(Run("wait-for PrivacyPolicyWindow\ntap-main\nwait-for LobbyWindow\nwait 1"));
    Game::meta->GetMapController().SetActivity(4, 21, 1);
    ASSERT_TRUE(
        Run("tap LobbyWindow.PlayButtonClick\nwait-for StartLevelWindow\ntap-main\nwait-for ArenaWindow\nwait 2"));
    IArenaService& link = Game::Vexo()->ArenaService();
    const auto noLink = std::numeric_limits<std::int64_t>::max();
    EXPECT_LT(link.HeartbeatRTT(), noLink);
    ASSERT_TRUE(Run("background"));
    EXPECT_EQ(link.HeartbeatRTT(), noLink);
    ASSERT_TRUE(Run("foreground\nwait 2"));
    EXPECT_LT(link.HeartbeatRTT(), noLink);
}

TEST_F(OnlineLevels, AreTheBurgerPartyAndTheBurgerDuel) {
    std::vector<std::uint32_t> ids;
    for (const OnlineLevel& level : OnlineLevelsOf(options.content)) ids.push_back(level.levelId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{20201, 20101})) << "each online level has its game below";
}

TEST_F(OnlineLevels, ThePartyIsPlayedWithABotPartnerToTheFinishScreen) { Play({4, 21, 20201}); }

TEST_F(OnlineLevels, TheDuelIsPlayedWithABotPartnerToTheFinishScreen) { Play({5, 22, 20101}); }

}  // namespace
}  // namespace Zestory::Testing
