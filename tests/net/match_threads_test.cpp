// The match service on real threads: connect, close and destroy at every stage of a link.
// Run under ThreadSanitizer (the tsan preset) to check the locking.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "net/loopback_peer.h"
#include "net/match/arena_service.h"
#include "net/match/go_net2_transport.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using NetProto::ENetMsgId;

// A loopback peer served by a thread of its own; the test waits for what it has seen.
class PeerThread {
public:
    explicit PeerThread(std::function<void(Testing::LoopbackPeer&)> arrange = nullptr) {
        if (arrange) arrange(server);
        thread = std::thread([this] { Serve(); });
    }
    ~PeerThread() {
        stop = true;
        thread.join();
    }

    std::string Token() const { return server.Token(); }
    // Waits, up to a generous real-time limit, until the peer has seen `count` frames of `id`.
    bool WaitFor(ENetMsgId id, int count, ArenaService* pump = nullptr) {
        std::unique_lock lock(mutex);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server.peer.Count(id) < count) {
            if (changed.wait_until(lock,
                                   std::min(limit, std::chrono::steady_clock::now() + std::chrono::milliseconds(10))) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= limit)
                return false;
            if (pump) {
                lock.unlock();
                pump->Update();
                lock.lock();
            }
        }
        return true;
    }
    void Do(const std::function<void(Testing::LoopbackPeer&)>& action) {
        std::lock_guard lock(mutex);
        action(server);
    }

private:
    void Serve() {
        while (!stop) {
            pollfd fds{server.Fd(), POLLIN, 0};
            ::poll(&fds, 1, 5);
            std::lock_guard lock(mutex);
            server.Pump(std::uint32_t(clock.MonotonicMillis()));
            changed.notify_all();
        }
    }

    RealClock clock;
    Testing::LoopbackPeer server;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    std::thread thread;
};

struct Stage {
    const char* name;
    ENetMsgId seen;
    int count;
};

std::unique_ptr<ArenaService> MakeService(const Clock& clock) {
    return std::make_unique<ArenaService>(clock, [&clock] {
        return std::make_unique<GoNet2Transport>(clock, MatchLinkSettings{}, Random(SecureRandom::Next64()));
    });
}

TEST(MatchThreads, ConnectCloseAndDestroyAreCleanAtEveryStage) {
    RealClock clock;
    const Stage stages[] = {
        {"just connected", ENetMsgId::get_seed_req, 0},      {"keys asked for", ENetMsgId::get_seed_req, 1},
        {"syncing the clock", ENetMsgId::heart_beat_req, 2}, {"logged in", ENetMsgId::user_login_req, 1},
        {"heartbeating", ENetMsgId::heart_beat_req, 7},
    };
    for (const Stage& stage : stages) {
        for (bool closeFirst : {true, false}) {
            PeerThread peer;
            auto service = MakeService(clock);
            service->Connect(peer.Token(), nullptr);
            ASSERT_TRUE(peer.WaitFor(stage.seen, stage.count, service.get())) << stage.name;
            service->Send(SvEvents::Event());
            if (closeFirst) {
                service->Close();
                EXPECT_EQ(service->HeartbeatRTT(), IReliableUDP::NoRoundTrip);
                service->Connect(peer.Token(), nullptr);  // and straight back
                service->Close();
            }
            service.reset();
        }
    }
}

TEST(MatchThreads, CloseWinsAgainstAReconnectOnTheLinksThread) {
    RealClock clock;
    // Whether the link's thread reads the broken frame before the close is the threads' race.
    Testing::ExpectLogError broken("TickWorker exception", Testing::ExpectLogError::MayNotCome);
    PeerThread peer;
    auto service = MakeService(clock);
    service->Connect(peer.Token(), nullptr);
    ASSERT_TRUE(peer.WaitFor(ENetMsgId::user_login_req, 1, service.get()));
    // A broken frame ends the link on its own thread, which reconnects at once; meanwhile the
    // main thread closes.
    peer.Do([](Testing::LoopbackPeer& s) {
        s.peer.SendRaw(std::vector<std::uint8_t>{0x00, 0x09});
        s.peer.Flush();
    });
    service->Close();
    service->Update();
    EXPECT_FALSE(service->KeepConnected());
    service.reset();
}

TEST(MatchThreads, ClosesWhileFailedAttemptsPause) {
    RealClock clock;
    Testing::ExpectLogError refused("TickWorker exception");
    std::uint16_t closedPort;
    {
        Testing::LoopbackPeer gone;
        closedPort = gone.port;
    }
    auto service = MakeService(clock);
    std::atomic<int> closes{0};
    Trackable owner;
    service->CloseEvent.Add(owner, [&](int, const std::string&) { ++closes; });
    service->Connect(EncodeMatchToken("127.0.0.1", closedPort, "u", "m"), nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (closes == 0 && std::chrono::steady_clock::now() < limit) {
        service->Update();
        std::this_thread::yield();
    }
    ASSERT_EQ(closes, 1);
    EXPECT_GE(service->MillisUntilWork(), 500);  // the next attempt waits
    service->Close();
    service.reset();
}

}  // namespace
}  // namespace Zestory
