#include "engine/platform/curl_service.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "base/log.h"
#include "engine/platform/curl_library.h"

namespace Zestory {
namespace {

const Logger& ClassLog() {
    static const Logger log("CurlService");
    return log;
}

// How long the network thread waits for sockets before looking at its queue again; new work
// wakes it at once.
constexpr int ThreadWaitMillis = 1000;

}  // namespace

struct CurlService::Running {
    std::uint64_t id;
    std::unique_ptr<Transfer> transfer;
};

struct CurlService::Thread {
    std::thread thread;
};

CurlService::Transfer::Transfer() {
    easy = Curl().EasyInit();
    if (!easy) throw std::runtime_error("libcurl could not make a transfer");
    // Signals would reach the whole process; time-outs are the game's own.
    Curl().EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
}

CurlService::Transfer::~Transfer() { Curl().EasyCleanup(easy); }

void CurlService::Transfer::SuitMode(NetworkMode mode) {
    // libcurl 7.88 can sit on a TLS 1.3 record that arrived with a post-handshake session ticket
    // until a real-time timer of its own fires; a pump would never see it. TLS 1.2 sends no such
    // ticket, so on the stepped clock (loopback only) the transfer stays driven by its socket.
    if (mode == NetworkMode::Pumped) Curl().EasySetopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_MAX_TLSv1_2));
}

CurlService::CurlService(NetworkMode m) : mode(m) {
    if (mode != NetworkMode::Threaded) {
        multi = MakeEngine();
        return;
    }
    // The library is loaded on the network thread, beside what the caller does next; transfers
    // started meanwhile wait in the queue, which the thread looks at once its engine is made.
    thread = std::make_unique<Thread>();
    thread->thread = std::thread([this] {
        Log::SetThreadName("curl");
        try {
            void* made = MakeEngine();
            std::lock_guard lock(queueMutex);
            multi = made;
        } catch (const std::exception& e) {
            // Every transfer asks for the library too, and is told why it is missing.
            ClassLog().Error("the network's HTTP engine did not start", e);
            return;
        }
        for (;;) {
            {
                std::lock_guard lock(queueMutex);
                if (stopping) return;
            }
            Step(ThreadWaitMillis);
        }
    });
}

CurlService::~CurlService() {
    if (thread) {
        {
            std::lock_guard lock(queueMutex);
            stopping = true;
        }
        Wake();
        thread->thread.join();
    }
    if (!multi) return;
    for (auto& r : running) Curl().MultiRemoveHandle(multi, r->transfer->Easy());
    running.clear();
    Curl().MultiCleanup(multi);
}

void* CurlService::MakeEngine() {
    void* made = Curl().MultiInit();
    if (!made) throw std::runtime_error("libcurl could not make its engine");
    return made;
}

std::uint64_t CurlService::Start(std::unique_ptr<Transfer> transfer) {
    std::uint64_t id;
    {
        transfer->SuitMode(mode);
        std::lock_guard lock(queueMutex);
        id = ++nextId;
        toStart.emplace_back(id, std::move(transfer));
    }
    Wake();
    return id;
}

void CurlService::Cancel(std::uint64_t id) {
    {
        std::lock_guard lock(queueMutex);
        toCancel.push_back(id);
    }
    Wake();
}

void CurlService::Wake() {
    if (mode != NetworkMode::Threaded) return;
    std::lock_guard lock(queueMutex);
    // Before its engine is made the thread has not begun to wait.
    if (multi) Curl().MultiWakeup(multi);
}

std::uint64_t CurlService::BytesMoved() const {
    std::uint64_t moved = 0;
    for (const auto& r : running) {
        curl_off_t down = 0, up = 0;
        long headers = 0;
        Curl().EasyGetinfo(r->transfer->Easy(), CURLINFO_SIZE_DOWNLOAD_T, &down);
        Curl().EasyGetinfo(r->transfer->Easy(), CURLINFO_SIZE_UPLOAD_T, &up);
        Curl().EasyGetinfo(r->transfer->Easy(), CURLINFO_HEADER_SIZE, &headers);
        moved += std::uint64_t(down) + std::uint64_t(up) + std::uint64_t(headers);
    }
    return moved;
}

std::size_t CurlService::Poll() { return mode == NetworkMode::Pumped ? Step(0) : 0; }

void CurlService::SetHttpHooks(std::shared_ptr<const HttpHooks> hooks) {
    std::lock_guard lock(hooksMutex);
    httpHooks = std::move(hooks);
}

std::shared_ptr<const HttpHooks> CurlService::GetHttpHooks() const {
    std::lock_guard lock(hooksMutex);
    return httpHooks;
}

std::size_t CurlService::Step(int waitMillis) {
    std::size_t work = 0;
    {
        std::vector<std::pair<std::uint64_t, std::unique_ptr<Transfer>>> starts;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(queueMutex);
            starts.swap(toStart);
            cancels.swap(toCancel);
        }
        for (auto& [id, transfer] : starts) {
            // A transfer cancelled before it started never starts.
            if (std::find(cancels.begin(), cancels.end(), id) != cancels.end()) continue;
            Curl().MultiAddHandle(multi, transfer->Easy());
            running.push_back(std::make_unique<Running>(Running{id, std::move(transfer)}));
            ++work;
        }
        for (std::uint64_t id : cancels) {
            auto it = std::find_if(running.begin(), running.end(), [&](auto& r) { return r->id == id; });
            if (it == running.end()) continue;
            Curl().MultiRemoveHandle(multi, (*it)->transfer->Easy());
            running.erase(it);
            ++work;
        }
    }

    if (waitMillis > 0) {
        Curl().MultiPoll(multi, nullptr, 0, waitMillis, nullptr);
        if (running.empty()) return work;
    } else if (running.empty()) {
        return work;
    } else {
        int ready = 0;
        Curl().MultiWait(multi, nullptr, 0, 0, &ready);
        long dueMillis = -1;
        Curl().MultiTimeout(multi, &dueMillis);
        work += std::size_t(ready) + (dueMillis == 0 ? 1 : 0);
    }

    const std::uint64_t movedBefore = BytesMoved();
    int stillRunning = 0;
    Curl().MultiPerform(multi, &stillRunning);
    if (BytesMoved() != movedBefore) ++work;
    int left = 0;
    while (CURLMsg* message = Curl().MultiInfoRead(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running.begin(), running.end(),
                               [&](auto& r) { return r->transfer->Easy() == message->easy_handle; });
        if (it == running.end()) continue;
        std::unique_ptr<Running> done = std::move(*it);
        running.erase(it);
        Curl().MultiRemoveHandle(multi, done->transfer->Easy());
        ++work;
        try {
            done->transfer->Finished(int(message->data.result));
        } catch (const std::exception& e) {
            ClassLog().Error("finishing a transfer failed", e);
        }
    }
    return work;
}

}  // namespace Zestory
