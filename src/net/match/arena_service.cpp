/*
 * Keeps at most one current link to the match server and carries its events from the link's thread
 * to the main thread. A new link raises generation, and the link's handlers carry that number, so
 * late reports of a replaced link are recognised and dropped. Messages and close reports go into a
 * queue that Update empties into the public events. The service's mutex may be held while calling
 * into a link or taking queueMutex or offsetMutex, not the other way round. Links are closed
 * outside it, because closing can wait for a link thread that wants it.
 */
#include "net/match/arena_service.h"

#include "net/transport/address_resolver.h"

#include <stdexcept>

#include "base/rounding.h"

namespace Zestory {

// The envelope's type picks how its payload is parsed. Another type is accepted but leaves
// CurrentType at Unknown, and Update drops such an event.
NetworkEvent::NetworkEvent(const std::vector<std::uint8_t>& bytes) {
    SvEvents::Event envelope;
    if (!envelope.ParseFromArray(bytes.data(), int(bytes.size())))
        throw std::runtime_error("a match message that is no envelope");
    if (envelope.type() == SvEvents::ETGameMessage) {
        if (!GameMessage.ParseFromString(envelope.payload()))
            throw std::runtime_error("a game message that does not parse");
        CurrentType = Type::GameMessage;
    } else if (envelope.type() == SvEvents::ETArenaError) {
        if (!ArenaError.ParseFromString(envelope.payload()))
            throw std::runtime_error("a match error that does not parse");
        CurrentType = Type::ArenaError;
    }
}

NetworkEvent::NetworkEvent(ReliableUdpCloseCode code, std::string reason)
    : CurrentType(Type::ClientClosing), CloseCode(code), Reason(std::move(reason)) {}

ArenaService::ArenaService(const Clock& clockIn, LinkFactory linkFactory, ServiceWiring wiring)
    : ServiceAbstract(wiring, "ArenaService", "unknown arena method {0}"),
      clock(clockIn),
      factory(std::move(linkFactory)) {}

ArenaService::~ArenaService() { Dispose(); }

std::optional<std::string> ArenaService::Token() const {
    std::lock_guard lock(mutex);
    return token;
}

// Touches no link: the next attempt uses the new text. An empty value leaves the current link up,
// but stops the replacement after its close and makes Update deliver nothing.
void ArenaService::SetToken(std::optional<std::string> value) {
    std::lock_guard lock(mutex);
    token = std::move(value);
}

std::int64_t ArenaService::HeartbeatRTT() const {
    std::lock_guard lock(mutex);
    return link && link->IsOpen() ? link->HeartbeatRTT() : IReliableUDP::NoRoundTrip;
}

// With a wall clock of 1000, an offset of 2.5 gives 1002 and one of 3.5 gives 1004.
std::int64_t ArenaService::ServerTime() const { return clock.WallMillis() + RoundHalfEvenToInt64(ServerTimeOffset()); }

float ArenaService::ServerTimeOffset() const {
    std::lock_guard lock(offsetMutex);
    return serverTimeOffset;
}

std::optional<BadNetworkSettings> ArenaService::GetBadNetworkSettings() const {
    std::lock_guard lock(mutex);
    return badNetworkSettings;
}

void ArenaService::SetBadNetworkSettings(std::optional<BadNetworkSettings> settings) {
    std::lock_guard lock(mutex);
    // Handed to a link when it is made, so a change reaches the next link and not the current one.
    badNetworkSettings = settings;
}

// Serialises before taking the lock, to hold it briefly. Without a link the envelope is dropped,
// not kept for a later one.
void ArenaService::Send(const SvEvents::Event& envelope) {
    const std::string serialized = envelope.SerializeAsString();
    const std::vector<std::uint8_t> bytes(serialized.begin(), serialized.end());
    std::lock_guard lock(mutex);
    if (link) link->Send(bytes);
}

void ArenaService::Connect(std::string value, ConnectCallback callback) {
    Links replaced;
    {
        std::lock_guard lock(mutex);
        token = std::move(value);
        // Makes Update announce the server address again; Reconnect and the automatic attempts
        // leave this flag as it is.
        resolverEventFired = false;
        ConnectLocked(std::move(callback), std::chrono::milliseconds(0), replaced);
    }
    // Must follow the unlock: closing a link that has not logged in runs its connect handler,
    // which takes this same mutex.
    CloseAll(replaced);
}

void ArenaService::Reconnect(ConnectCallback callback) {
    Links replaced;
    {
        std::lock_guard lock(mutex);
        if (!token) return;
        ConnectLocked(std::move(callback), std::chrono::milliseconds(0), replaced);
    }
    CloseAll(replaced);
}

void ArenaService::Close() {
    Links closing;
    {
        std::lock_guard lock(mutex);
        token.reset();
        // With the token gone and a new generation, a close or message still on its way starts no
        // new link and queues nothing.
        ++generation;
        ClearQueue();
        callConnectionCallback = false;
        if (link) closing.push_back(std::move(link));
        // Links that Update has not freed yet go too, so that none outlives this call.
        for (auto& old : retired) closing.push_back(std::move(old));
        retired.clear();
    }
    CloseAll(closing);
}

void ArenaService::Dispose() {
    ServiceAbstract::Dispose();
    Close();
}

// The caller holds the mutex and has made sure of a token. The old link is not closed here but
// handed over in replaced, to be closed after the unlock.
void ArenaService::ConnectLocked(ConnectCallback callback, std::chrono::milliseconds delay, Links& replaced) {
    connectionCallback = std::move(callback);
    // A new generation first: whatever the old link still reports is dropped from here on.
    const std::uint64_t current = ++generation;
    // Has to follow the new generation. OnLinkMessage compares under queueMutex, so an old message
    // is either queued by now and cleared, or meets the new number and is dropped.
    ClearQueue();
    callConnectionCallback = false;
    if (link) replaced.push_back(std::move(link));
    {
        std::lock_guard lock(offsetMutex);
        // The old offset stays in use until the new link's first sample, which then replaces it
        // outright instead of being averaged in.
        offsetInitialised = false;
    }
    link = factory();
    link->badNetworkSettings = badNetworkSettings;
    // The handlers go on before Connect, which may start the link's thread.
    link->OnMessage.Add(*this, [this, current](const IReliableUDP::Bytes& bytes) { OnLinkMessage(current, bytes); });
    link->OnClosed.Add(*this, [this, current](ReliableUdpCloseCode code, const std::string& reason) {
        OnLinkClosed(current, code, reason);
    });
    link->OnTimeUpdated.Add(*this, [this, current](const RttSample& sample) { OnLinkTime(current, sample); });
    link->Connect(
        *token,
        [this, current](bool) {
            // The outcome passed in is not used: Update asks the link itself when it makes the
            // call.
            std::lock_guard lock(mutex);
            if (current == generation) callConnectionCallback = true;
        },
        delay);
}

void ArenaService::ClearQueue() {
    std::lock_guard lock(queueMutex);
    events.clear();
}

void ArenaService::Enqueue(NetworkEvent event) {
    std::lock_guard lock(queueMutex);
    events.push_back(std::move(event));
}

void ArenaService::OnLinkMessage(std::uint64_t from, const std::vector<std::uint8_t>& bytes) {
    // A payload that does not parse throws here, on the link's thread, and ends the link.
    NetworkEvent event(bytes);
    // The link raises this while holding its own lock, so the service's mutex must not be taken
    // here. HeartbeatRTT takes the two in the opposite order, and the threads could block each
    // other for good.
    std::lock_guard lock(queueMutex);
    if (from == generation) events.push_back(std::move(event));
}

void ArenaService::OnLinkClosed(std::uint64_t from, ReliableUdpCloseCode code, const std::string& reason) {
    // Aborted comes from a Close on this side, which wants no replacement.
    if (code == ReliableUdpCloseCode::Aborted) return;
    std::lock_guard lock(mutex);
    if (from != generation || !token || !link) return;
    // An attempt that failed before its key exchange (a bad token, a refused socket) is not
    // repeated flat out; after a time-out the next attempt starts at once.
    const bool failedAtOnce = code == ReliableUdpCloseCode::InternalError && !link->IsOpen();
    // The reporter may be running this very call: it is freed later, on the main thread.
    retired.push_back(std::move(link));
    // Stays empty, since the link has just been moved to retired.
    Links none;
    ConnectLocked(nullptr, failedAtOnce ? failedAttemptPause : std::chrono::milliseconds(0), none);
    // Queued after ConnectLocked, which clears the queue and would drop this report.
    Enqueue(NetworkEvent(code, reason));
}

void ArenaService::OnLinkTime(std::uint64_t from, const RttSample& sample) {
    // Adding the latency back leaves the server's time minus the wall time of the request.
    const float value = float(sample.serverTimeOffset + sample.latency);
    std::lock_guard lock(offsetMutex);
    if (from != generation) return;
    if (!offsetInitialised) {
        serverTimeOffset = value;
        offsetInitialised = true;
    } else {
        // An offset of 500 followed by a value of 600 gives 0.9 * 500 + 0.1 * 600 = 510.
        serverTimeOffset = (1 - newServerTimeOffsetWeight) * serverTimeOffset + newServerTimeOffsetWeight * value;
    }
}

void ArenaService::Update() {
    Links finished;
    ConnectCallback callback;
    // Links are freed only here, on the main thread, so the resolver outlives this step.
    const DNSResolver* resolved = nullptr;
    bool call = false;
    bool connected = false;
    {
        std::lock_guard lock(mutex);
        // Taken before the token check, so that retired links are freed even without a token. On
        // that early return the lock is released before finished is destroyed.
        finished.swap(retired);
        if (!token) return;
        if (callConnectionCallback) {
            call = true;
            callback = std::move(connectionCallback);
            connectionCallback = nullptr;
            connected = link && link->IsConnected();
            callConnectionCallback = false;
        }
        if (link && !resolverEventFired) {
            resolved = link->GetDNSResolver();
            if (resolved && resolved->IsCompleted())
                resolverEventFired = true;
            else
                resolved = nullptr;
        }
    }
    // Outside the lock, because destroying a link can wait for its thread.
    finished.clear();
    if (call) callback(connected);
    if (resolved) AddressResolvedEvent.Raise(*resolved);
    for (;;) {
        // Takes one event per lock and runs its handler outside. A handler may call Connect or
        // Close, which clears the queue, and the old events behind it are then not delivered.
        std::optional<NetworkEvent> event;
        {
            std::lock_guard lock(queueMutex);
            if (events.empty()) break;
            event.emplace(std::move(events.front()));
            events.pop_front();
        }
        switch (event->CurrentType) {
            case NetworkEvent::Type::ClientClosing: CloseEvent.Raise(int(event->CloseCode), event->Reason); break;
            case NetworkEvent::Type::GameMessage: ReceiveMessageEvent.Raise(event->GameMessage); break;
            case NetworkEvent::Type::ArenaError: ReceiveErrorMessageEvent.Raise(event->ArenaError); break;
            case NetworkEvent::Type::Unknown: break;
        }
    }
}

void ArenaService::Notify(const SvEvents::Event& push) {
    if (push.type() == SvEvents::ETArenaPresence) return;
    std::string name = SvEvents::EventType_Name(push.type());
    // Protobuf gives an empty name for a value outside the enum, so the number is logged instead.
    if (name.empty()) name = std::to_string(int(push.type()));
    log.WarnFormat("unsupported event type {0}", name);
}

bool ArenaService::Pump() {
    // Pumped outside the lock, since the link's handlers take it. If the link closes meanwhile,
    // OnLinkClosed moves it to retired, where it stays alive.
    IReliableUDP* current;
    {
        std::lock_guard lock(mutex);
        current = link.get();
    }
    // Only the main thread frees links, so the current one outlives this call.
    return current && current->Pump();
}

std::int64_t ArenaService::MillisUntilWork() const {
    std::lock_guard lock(mutex);
    return link ? link->MillisUntilWork() : std::int64_t(1000);
}

void ArenaService::CloseAll(Links& links) {
    for (auto& old : links) old->Close();
    links.clear();
}

}  // namespace Zestory
