/*
 * Exercises the game state manager, the names of its states, the services reached through Game,
 * and the round-trip times that TimeManager reports. Mode, state and client are shared through
 * Game, so a test that sets one of them resets Game before it ends or before it checks the
 * defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game.h"
#include "core/time_manager.h"
#include "support/stub_vexo.h"

namespace Zestory {
namespace {

// The handler runs while the manager still holds the old state, so on the change to Lobby it reads
// Loading and Is(Lobby) is false. Setting Lobby again raises no event, which keeps seen at one
// entry.
TEST(GameStateManager, NotifiesOncePerChangeBeforeStoringTheState) {
    GameStateManager manager;
    Trackable owner;
    std::vector<GameState> seen;
    std::vector<GameState> currentDuring;
    // Starts as true, so the false expected below can come only from the handler having run.
    bool isNewDuring = true;
    manager.StateChangedEvent.Add(owner, [&](GameState state) {
        seen.push_back(state);
        currentDuring.push_back(manager.CurrentGameState());
        isNewDuring = manager.Is(state);
    });
    manager.SetGameState(GameState::Lobby);
    manager.SetGameState(GameState::Lobby);
    EXPECT_EQ(seen, std::vector<GameState>{GameState::Lobby});
    EXPECT_EQ(currentDuring, std::vector<GameState>{GameState::Loading});
    EXPECT_FALSE(isNewDuring);
    EXPECT_TRUE(manager.Is(GameState::Lobby));
}

TEST(GameStateExt, NamesEveryStateAndNothingElse) {
    EXPECT_EQ(GameStateExt::StringValue(GameState::Loading), "Loading") << "the first state has its name too";
    EXPECT_EQ(GameStateExt::StringValue(GameState(4)), "Arena");
    EXPECT_EQ(GameStateExt::StringValue(GameState::ConnectingToServer), "ConnectingToServer");
    EXPECT_EQ(GameStateExt::StringValue(GameState(7)), std::nullopt);
    EXPECT_EQ(GameStateExt::StringValue(GameState(-1)), std::nullopt);
}

TEST(Game, ResetGivesFreshServices) {
    Game::State().SetGameState(GameState::Arena);
    Game::SetMode(GameMode::Master);
    Game::Reset();
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::Loading);
    EXPECT_EQ(Game::Mode(), GameMode::None);
    EXPECT_EQ(Game::Vexo(), nullptr);
}

// A client whose only news is its event socket's latency.
struct MeasuredClient final : Testing::StubVexo {
    NetworkInfo GetNetworkInfo() override {
        NetworkInfo info;
        info.webSocket.latency = 42;
        return info;
    }
};

TEST(TimeManager, TheMetaRoundTripIsTheEventSocketsLatency) {
    Game::SetVexo(std::make_shared<MeasuredClient>());
    EXPECT_EQ(TimeManager::MetaAverageRTT(), 42);
    Game::Reset();
}

TEST(TimeManager, HeartbeatFrom19998UpReadsAsClosed) {
    EXPECT_EQ(TimeManager::HeartbeatRttOrClosed(19997), 19997);
    EXPECT_EQ(TimeManager::HeartbeatRttOrClosed(19998), -1);
    EXPECT_EQ(TimeManager::HeartbeatRttOrClosed(INT64_MAX), -1);
    EXPECT_EQ(TimeManager::HeartbeatRttOrClosed(0), 0);
    // After a reset there is no client, and the two figures differ in what they then say: the
    // arena one gives -1, the meta average gives 0.
    Game::Reset();
    EXPECT_EQ(TimeManager::ArenaHeartbeatRTT(), -1);
    EXPECT_EQ(TimeManager::MetaAverageRTT(), 0);
    TimeManager manager;
    EXPECT_FALSE(manager.Initialized());
    manager.Init();
    EXPECT_TRUE(manager.Initialized());
}

}  // namespace
}  // namespace Zestory
