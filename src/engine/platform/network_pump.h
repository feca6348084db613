#pragma once
// How the game's sockets run: on network threads in real time, or pumped on the stepped clock.
//
// Every transport (HTTP, SMTP, WebSocket, DNS) runs in one of two modes, chosen when its service
// is made:
//
//  - `Threaded`, with the real clock: an `AsioService` and a `CurlService` each run one network
//    thread. Results reach the game's `Loop` through `PostFromAnyThread`, so every callback runs
//    on the main thread, in the next frame's `RunPosted`.
//  - `Pumped`, with the stepped clock: no network thread runs at all. Between frames the driver
//    calls `NetworkPump::PumpUntilQuiet()`, which polls every registered service (the client's and
//    the back end's alike) until a whole round finds nothing ready: every connect made, every
//    byte sent on loopback received and handled. Results are posted to the loop exactly as in
//    the threaded mode, and only then does the driver advance time, for both sides:
//
//        for (;;) {
//            pump.PumpUntilQuiet();
//            if (!backEnd.HasPendingWork()) break;  // its handlers may post to its own loop
//            backEnd.loop.RunPosted();
//        }
//        clock.Advance(frame);
//        game.Step();
//
// Time-outs of every transport are timers of the game's `Loop` (`Loop::After`), never libcurl's
// or Asio's, so on the stepped clock they fire at the same frame in every run.

#include <cstddef>
#include <vector>

namespace Zestory {

enum class NetworkMode { Threaded, Pumped };

// A service whose ready work can be run now, without waiting.
class Pumpable {
public:
    virtual ~Pumpable() = default;
    // Runs whatever is ready; returns how many pieces of work ran (0: nothing was ready).
    virtual std::size_t Poll() = 0;
};

class NetworkPump {
public:
    // A safety stop for a peer that never falls quiet: the pump gives up (with a warning).
    static constexpr std::size_t MaxRounds = 100'000;

    void Add(Pumpable& service);
    void Remove(Pumpable& service);
    // How many services are registered: an owner that goes must leave none of its own behind.
    std::size_t Count() const { return services.size(); }

    // Polls every service, round after round, until two rounds in a row run nothing. Returns the
    // work done in all.
    std::size_t PumpUntilQuiet();

private:
    std::vector<Pumpable*> services;
};

}  // namespace Zestory
