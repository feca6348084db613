#pragma once
// A handle on one request in flight (HTTP or mail). Cancelling it means its callback is never
// called; cancelling one that has answered, or twice, is harmless.

#include <cstdint>
#include <memory>

#include "base/loop.h"

namespace Zestory {

class CurlService;

class NetworkCall {
public:
    // Shared by the handle, the time-out timer and the delivery on the loop; main thread only.
    struct State {
        bool finished = false;
        std::uint64_t transferId = 0;
        CurlService* curl = nullptr;
        TimerHandle timeout;
        std::int64_t startNanos = 0;
    };

    NetworkCall() = default;
    explicit NetworkCall(std::shared_ptr<State> s) : state(std::move(s)) {}

    void Cancel();
    bool Pending() const { return state && !state->finished; }

private:
    std::shared_ptr<State> state;
};

}  // namespace Zestory
