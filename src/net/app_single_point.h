#pragma once
// The process-wide bridge between the back-end client's transports and the game.
//
// It holds the app data and the transport factory of the current client, the last known
// network reachability, and three events through which requests and the event socket tell the
// game that the server was (not) reached, that it demands an update, or that a request failed.
// `Create` makes a new bridge at every start of the client: listeners of the old one are
// never called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/event.h"
#include "engine/platform/reachability.h"

namespace Zestory {

class IAppData;
class INetworkFactory;

class AppSinglePoint : public Trackable {
public:
    static AppSinglePoint& Create(std::shared_ptr<IAppData> appData, std::shared_ptr<INetworkFactory> factory);
    // The current bridge; null before the first `Create`.
    static AppSinglePoint* Instance();
    // Drops the current bridge (tests, and shutting down).
    static void Reset();

    AppSinglePoint(std::shared_ptr<IAppData> appData, std::shared_ptr<INetworkFactory> factory);

    Event<bool> ServerReachabilityEvent;
    Event<> NeedUpdateEvent;
    // Request id, code, method path, duration in milliseconds.
    Event<const std::string&, std::int64_t, const std::string&, std::int64_t> RequestErrorEvent;

    void InvokeServerReachabilityEvent(bool reached) { ServerReachabilityEvent.Raise(reached); }
    void InvokeNeedUpdateEvent() { NeedUpdateEvent.Raise(); }
    void InvokeRequestErrorEvent(const std::string& id, std::int64_t code, const std::string& method,
                                 std::int64_t durationMs) {
        RequestErrorEvent.Raise(id, code, method, durationMs);
    }

    std::shared_ptr<IAppData> AppData;
    std::shared_ptr<INetworkFactory> NetworkFactory;
    Reachability NetworkReachability = Reachability::None;
    // Loopback counts as a network when the back end runs on this machine.
    bool loopbackCounts = true;
    // Where reachability is read; the machine's interfaces when unset.
    std::function<Reachability()> reachabilitySource;
    Reachability ReadReachability() const {
        return reachabilitySource ? reachabilitySource() : CurrentReachability(loopbackCounts);
    }
};

}  // namespace Zestory
