#pragma once
// The one libcurl engine behind HTTP(S), uploads and mail.
//
// Threaded, its network thread runs the transfers; pumped, they run only inside `Poll`, called by
// the `NetworkPump` (see network_pump.h). libcurl's own time-outs are never set: the clients time
// out with the game loop's timers and then `Cancel` the transfer.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/platform/network_pump.h"

namespace Zestory {

struct HttpHooks;

class CurlService final : public Pumpable {
public:
    // One transfer: an easy handle made and set up by a client, and what to do when it ends.
    class Transfer {
    public:
        Transfer();  // makes the easy handle
        virtual ~Transfer();
        Transfer(const Transfer&) = delete;
        void* Easy() const { return easy; }
        // Runs on the network side (network thread, or inside `Poll`) with the CURLcode.
        virtual void Finished(int curlCode) = 0;
        // Settings that the service's mode asks of every transfer; `Start` applies them.
        void SuitMode(NetworkMode mode);

    private:
        void* easy = nullptr;
    };

    explicit CurlService(NetworkMode mode);
    // Stops the network thread and drops unfinished transfers without calling them.
    ~CurlService() override;
    CurlService(const CurlService&) = delete;

    NetworkMode Mode() const { return mode; }

    // Starts a transfer; any thread. The id cancels it.
    std::uint64_t Start(std::unique_ptr<Transfer> transfer);
    // Drops a transfer that has not finished, without calling it; any thread. Unknown ids are ignored.
    void Cancel(std::uint64_t id);

    // Pumped mode: runs whatever is ready of every transfer. Threaded mode: does nothing.
    std::size_t Poll() override;

    // What every HTTP client over this service consults (http_client.h); none by default.
    void SetHttpHooks(std::shared_ptr<const HttpHooks> hooks);
    std::shared_ptr<const HttpHooks> GetHttpHooks() const;

private:
    struct Running;
    // Takes queued starts and cancels, performs, and finishes completed transfers. Network side only.
    std::size_t Step(int waitMillis);
    void Wake();
    // libcurl's multi handle; throws when the library cannot give one.
    static void* MakeEngine();
    // Bytes sent and received by the running transfers so far: progress that no socket shows.
    std::uint64_t BytesMoved() const;

    NetworkMode mode;
    void* multi = nullptr;
    std::mutex queueMutex;
    std::vector<std::pair<std::uint64_t, std::unique_ptr<Transfer>>> toStart;
    std::vector<std::uint64_t> toCancel;
    std::uint64_t nextId = 0;
    bool stopping = false;
    mutable std::mutex hooksMutex;
    std::shared_ptr<const HttpHooks> httpHooks;
    std::vector<std::unique_ptr<Running>> running;
    struct Thread;
    std::unique_ptr<Thread> thread;
};

}  // namespace Zestory
