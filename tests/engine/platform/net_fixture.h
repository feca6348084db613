#pragma once
// A game loop with its network services and a server side of its own, in either mode: pumped on
// the stepped clock (no network thread) or threaded on the real clock.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/platform/asio_service.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/network_pump.h"

namespace Zestory::Testing {

class NetFixture : public ::testing::TestWithParam<NetworkMode> {
protected:
    static constexpr Millis FrameStep{16};

    NetFixture()
        : clock(Pumped() ? std::unique_ptr<Clock>(std::make_unique<SteppedClock>())
                         : std::unique_ptr<Clock>(std::make_unique<RealClock>())),
          loop(*clock, 7),
          serverAsio(GetParam()),
          asio(GetParam()),
          curl(GetParam()) {
        pump.Add(serverAsio);
        pump.Add(asio);
        pump.Add(curl);
    }

    bool Pumped() const { return GetParam() == NetworkMode::Pumped; }

    // One frame; pumped, the network is drained and the clock moves on first.
    void Frame(Millis step = FrameStep) {
        if (Pumped()) {
            pump.PumpUntilQuiet();
            static_cast<SteppedClock&>(*clock).Advance(step);
        }
        loop.Step();
    }

    // Runs frames until `done` holds. False if it never did: 2,000 frames pumped, 20 s threaded.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; !done(); ++frame) {
            if (Pumped() ? frame >= 2000 : std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            if (!Pumped()) std::this_thread::yield();
        }
        return true;
    }

    // Pumped only: frames until `duration` of stepped time has passed.
    void RunFor(Millis duration) {
        for (Millis passed{0}; passed < duration; passed += FrameStep) Frame();
    }

    std::unique_ptr<Clock> clock;
    Loop loop;
    AsioService serverAsio;
    AsioService asio;
    CurlService curl;
    NetworkPump pump;
    Trackable owner;
};

inline std::string ModeName(const ::testing::TestParamInfo<NetworkMode>& info) {
    return info.param == NetworkMode::Pumped ? "Pumped" : "Threaded";
}

#define ZESTORY_BOTH_NETWORK_MODES(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Modes, Suite, ::testing::Values(NetworkMode::Pumped, NetworkMode::Threaded), \
                             ::Zestory::Testing::ModeName)

}  // namespace Zestory::Testing
