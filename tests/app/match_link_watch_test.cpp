// The real game's match link against a loopback match server that falls silent mid-match: the
// no-connection sign once a heartbeat goes unanswered too long, then the link closed and started
// again on a new conversation.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/game.h"
#include "devtools/drive/driver.h"
#include "engine/platform/network_pump.h"
#include "loopback_peer.h"
#include "net/match/arena_service.h"
#include "net/vexo.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/no_internet_connection_panel.h"

namespace Zestory {
namespace {

// The match server's socket, pumped with the game's transports.
struct PeerPump final : Pumpable {
    Testing::LoopbackPeer& server;
    const Clock& clock;
    PeerPump(Testing::LoopbackPeer& server, const Clock& clock) : server(server), clock(clock) {}
    std::size_t Poll() override { return server.Pump(std::uint32_t(clock.MonotonicNanos() / 1'000'000)) ? 1 : 0; }
};

struct MatchLinkWatch : Testing::AppFixture {
    double Seconds() { return double(GetWorld().clock.MonotonicNanos()) / 1e9; }
    // Runs frames until `done` holds, at most `limit` seconds; false when it never did.
    template <class F>
    bool WaitUntil(F done, double limit) {
        const double end = Seconds() + limit;
        while (!done()) {
            if (Seconds() > end) return false;
            if (!Wait(0.02)) return false;
        }
        return true;
    }
};

TEST_F(MatchLinkWatch, AMutedMatchServerShowsTheSignThenTheLinkStartsAgainOnANewConversation) {
    ASSERT_TRUE(LaunchToEntry());
    Drive::World& world = GetWorld();
    Testing::LoopbackPeer server;
    server.peer.serverTime = [&world] { return world.clock.WallMillis(); };
    PeerPump pump(server, world.clock);
    world.pump.Add(pump);
    IArenaService& link = Game::Vexo()->ArenaService();
    Trackable owner;
    std::vector<std::pair<int, std::string>> closes;
    link.CloseEvent.Add(owner, [&](int code, const std::string& reason) { closes.emplace_back(code, reason); });
    link.Connect(server.Token(), {});
    Game::State().SetGameState(GameState::Arena);
    NoInternetConnectionPanel& panel = *Game::uiManager->GetPanel<NoInternetConnectionPanel>();
    ASSERT_TRUE(WaitUntil([&] { return !server.peer.logins.empty(); }, 5));
    ASSERT_TRUE(Wait(3));
    EXPECT_FALSE(panel.IsVisible()) << "answered heartbeats show nothing";

    // Muted: the next heartbeat goes unanswered.
    server.peer.answerHeartbeats = false;
    const int beats = server.peer.Count(NetProto::ENetMsgId::heart_beat_req);
    ASSERT_TRUE(WaitUntil([&] { return server.peer.Count(NetProto::ENetMsgId::heart_beat_req) > beats; }, 2));
    const double unanswered = Seconds();
    ASSERT_TRUE(WaitUntil([&] { return panel.IsVisible(); }, 3));
    EXPECT_GT(Seconds() - unanswered, 1.5);
    EXPECT_LT(Seconds() - unanswered, 1.5 + 0.3 + 0.1) << "checked every 0.3 s";
    EXPECT_FALSE(panel.IsPopupMessageShown()) << "the device is online: the small sign";

    // Gone altogether: the server's last datagram was its acknowledgement of the unanswered
    // heartbeat, and 5 s after it the link closes. The new link's first datagrams are lost too.
    const std::uint32_t firstConv = server.peer.Session()->Conv();
    server.silent = server.deaf = true;
    ASSERT_TRUE(WaitUntil([&] { return !closes.empty(); }, 8));
    EXPECT_GE(Seconds() - unanswered, 5);
    EXPECT_LT(Seconds() - unanswered, 5.5);
    EXPECT_EQ(closes[0], (std::pair<int, std::string>{2, "kcp client timeout"}));
    const std::size_t framesBefore = server.peer.frames.size();
    server.silent = server.deaf = false;
    server.peer.answerHeartbeats = true;
    ASSERT_TRUE(WaitUntil([&] { return server.peer.frames.size() > framesBefore; }, 5));
    EXPECT_NE(server.peer.Session()->Conv(), firstConv);
    EXPECT_EQ(server.peer.frames[framesBefore].seq, 1u);
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsVisible(); }, 5)) << "the sign goes once heartbeats are answered";

    link.Close();
    world.pump.Remove(pump);
}

}  // namespace
}  // namespace Zestory
