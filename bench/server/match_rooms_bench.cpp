// The match server with 100 rooms at once: one lone player in each, logged in and playing, each
// tapping ten times a second between two cells, so that the rooms' kitchens walk their cooks,
// acknowledge and finish the inputs with snapshots, and serve their customers' arrivals. The figure is the server's
// time for one second of play, which must stay well under a second for the rooms to fit in one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "server/balance.h"
#include "server/match/match_server.h"
#include "starter_balance.h"
#include "tests/server/match/match_client.h"
#include "wire/match_token.h"

namespace Zestory {
namespace {

struct NoPushes final : Server::IMatchPushes {
    void Push(const std::string&, const events::Event&) override {}
    void Pay(const Server::MatchPayment&) override {}
};

constexpr int Rooms = 100;
constexpr std::int64_t StepMs = 10;
constexpr int StepsPerTap = 10;

void BM_MatchServerHundredRoomsOneSecond(benchmark::State& state) {
    SteppedClock clock;
    Server::Balance balance(Bench::StarterBalanceFolder());
    NoPushes pushes;
    Server::MatchServer server({}, clock, balance.Configs(), pushes);
    server.Bind();
    std::vector<std::unique_ptr<Testing::MatchClient>> clients;
    const auto settle = [&] {
        for (int i = 0; i < 5; ++i) {
            clock.AdvanceMillis(StepMs);
            server.Poll();
            for (auto& client : clients) client->Pump();
        }
    };
    for (int room = 0; room < Rooms; ++room) {
        const std::string user = "player" + std::to_string(room);
        tavo::EnterMatchmakeRequest request;
        request.set_activityid(21);
        request.set_levelid(20201);
        request.set_playerscount(1);
        Server::MatchSide side;
        side.userId = user;
        side.name = user;
        server.EnterMatchmake(side, request);
        auto client = std::make_unique<Testing::MatchClient>(clock, server.Port(), std::uint32_t(5000 + room));
        client->AgreeKeys();
        clients.push_back(std::move(client));
    }
    settle();
    for (int room = 0; room < Rooms; ++room)
        clients[std::size_t(room)]->Login(
            DecodeMatchToken(server.CheckState("player" + std::to_string(room)).inmatchdata().udptoken()).bytes);
    settle();
    SvMessages::GameMessage ready;
    ready.set_type(SvMessages::GameMessageTypeGameReady);
    for (auto& client : clients) client->Send(ready);
    settle();
    // Up to the kitchens' start, a few seconds ahead, the links kept heard.
    for (int step = 0; step < 4200 / StepMs; ++step) {
        if (step % 50 == 0)
            for (auto& client : clients)
                client->Frame(NetProto::ENetMsgId::heart_beat_req, NetProto::PackToBytes(NetProto::auto_id{}));
        clock.AdvanceMillis(StepMs);
        server.Poll();
        for (auto& client : clients) client->Pump();
    }

    std::uint32_t inputId = 0;
    for (auto _ : state) {
        std::chrono::nanoseconds serverTime{0};
        for (int step = 0; step < 1000 / StepMs; ++step) {
            if (step % StepsPerTap == 0) {
                SvMessages::GameMessage tap;
                tap.set_type(SvMessages::GameMessageTypePlayerInput);
                tap.mutable_playerinput()->set_characterid(1);
                auto& item = *tap.mutable_playerinput()->add_inputitems();
                item.set_id(++inputId);
                const bool there = (step / StepsPerTap) % 2 == 0;
                item.mutable_position()->set_x(there ? 3 : 2);
                item.mutable_position()->set_y(there ? 2 : 5);
                for (auto& client : clients) client->Send(tap);
            }
            clock.AdvanceMillis(StepMs);
            const auto begin = std::chrono::steady_clock::now();
            server.Poll();
            serverTime += std::chrono::steady_clock::now() - begin;
            for (auto& client : clients) client->Pump();
        }
        state.SetIterationTime(std::chrono::duration<double>(serverTime).count());
    }
    state.counters["rooms"] = double(server.RoomCount());
}
// A minute of play: the level lasts longer, so every room is still playing.
BENCHMARK(BM_MatchServerHundredRoomsOneSecond)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Zestory
