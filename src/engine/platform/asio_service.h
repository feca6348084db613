#pragma once
// One Asio I/O context, shared by the game's sockets and the local back end's listeners.
//
// Threaded, it runs on one network thread of its own; pumped, it runs only inside `Poll`, called
// by the `NetworkPump` on the main thread (see network_pump.h). Code that uses the context
// includes Asio in its own .cpp; this header stays light.

#include <functional>
#include <memory>

#include "engine/platform/network_pump.h"

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace Zestory {

class AsioService final : public Pumpable {
public:
    explicit AsioService(NetworkMode mode);
    // Stops the network thread; handlers still pending are destroyed without running.
    ~AsioService() override;
    AsioService(const AsioService&) = delete;

    NetworkMode Mode() const { return mode; }
    boost::asio::io_context& Context();

    // Runs `fn` on the network side: the network thread, or the next poll. Any thread may call it.
    void Dispatch(std::function<void()> fn);

    // Pumped mode: runs the handlers that are ready now. Threaded mode: does nothing.
    std::size_t Poll() override;

private:
    struct Impl;
    NetworkMode mode;
    std::unique_ptr<Impl> impl;
};

}  // namespace Zestory
