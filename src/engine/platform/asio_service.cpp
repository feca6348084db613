/*
 * Drains one I/O context in either of two ways, on a thread that stays in `run` or by calls to
 * `Poll`. Both ways log a handler's exception and keep the context usable.
 */
#include "engine/platform/asio_service.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <optional>
#include <thread>

#include "base/log.h"

namespace Zestory {

struct AsioService::Impl {
    boost::asio::io_context context{1};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::thread thread;
};

AsioService::AsioService(NetworkMode m) : mode(m), impl(std::make_unique<Impl>()) {
    if (mode != NetworkMode::Threaded) return;
    // Without this guard `run` would return as soon as no handler was pending, and the thread
    // would end.
    impl->work.emplace(impl->context.get_executor());
    impl->thread = std::thread([this] {
        Log::SetThreadName("asio");
        static const Logger log("AsioService");
        for (;;) {
            try {
                impl->context.run();
                return;
            } catch (const std::exception& e) {
                log.Error("network handler failed", e);
            }
        }
    });
}

AsioService::~AsioService() {
    if (impl->thread.joinable()) {
        // The join must come before `impl` goes: destroying a joinable thread ends the program.
        impl->work.reset();
        impl->context.stop();
        impl->thread.join();
    }
}

boost::asio::io_context& AsioService::Context() { return impl->context; }

void AsioService::Dispatch(std::function<void()> fn) { boost::asio::post(impl->context, std::move(fn)); }

std::size_t AsioService::Poll() {
    if (mode != NetworkMode::Pumped) return 0;
    // With no guard in this mode, a poll that runs out of work stops the context, and a stopped
    // one runs nothing.
    if (impl->context.stopped()) impl->context.restart();
    std::size_t ran = 0;
    try {
        ran = impl->context.poll();
    } catch (const std::exception& e) {
        static const Logger log("AsioService");
        log.Error("network handler failed", e);
        ran = 1;
    }
    return ran;
}

}  // namespace Zestory
