/*
 * Runs one link to the match server over UDP, from a single Connect to a single close. Connect
 * sets the start time; Step, driven by the link's thread or by an outside Pump, then opens the
 * channel, exchanges seeds, measures the clock offset with back-to-back heartbeats, logs in and
 * from there passes messages. Step runs under the mutex, so messages and clock samples are raised
 * with it held, and their handlers must not call back into the link. The connect callback and the
 * close go into pending instead, and Finish reports them after the unlock.
 */
#include "net/match/go_net2_transport.h"

#include "net/transport/address_resolver.h"

#include <algorithm>
#include <any>
#include <limits>
#include <system_error>

#include "wire/match_token.h"

namespace Zestory {
namespace {

using NetProto::ENetMsgId;

// Bounds the repeated updates of one Tick, so that a busy core cannot hold up the heartbeats and
// the login deadline.
constexpr int maxUpdatesCount = 10;
// The longest sleep of the link's thread between two rounds.
constexpr std::int64_t maxWaitMs = 20;
// Numbers the links for the log; atomic because several links may start at once on their own
// threads.
std::atomic<int> counter{0};

// The match link's carrier: the engine's UDP socket, its failures as socket errors.
class UdpChannel final : public DatagramChannel {
public:
    // The counter belongs to the transport and must outlive the channel. It counts datagrams in
    // both directions, and Pump compares it before and after a step to tell whether something ran.
    UdpChannel(std::unique_ptr<UdpSocket> socket, int& traffic) : socket(std::move(socket)), traffic(traffic) {}

    bool IsConnected() const override { return socket->IsOpen(); }
    void Send(std::span<const std::uint8_t> datagram) override {
        try {
            socket->Send(datagram);
            ++traffic;
        } catch (const std::system_error& error) {
            // StartConnection tells SocketError apart from other failures and does not log it as
            // an error.
            throw SocketError(error.what());
        }
    }
    bool Receive(std::vector<std::uint8_t>& datagram) override {
        try {
            const bool got = socket->Receive(datagram);
            // Adds 1 for a datagram and 0 when there was none.
            traffic += got;
            return got;
        } catch (const std::system_error& error) {
            throw SocketError(error.what());
        }
    }
    void Close() override { socket->Close(); }
    const UdpSocket* Socket() const { return socket.get(); }

private:
    std::unique_ptr<UdpSocket> socket;
    int& traffic;
};

}  // namespace

std::string RttSample::ToString() const {
    return "RttSample(rtt " + std::to_string(rtt) + ", latency " + std::to_string(latency) + ", serverOffset " +
           std::to_string(serverTimeOffset) + ")";
}

// One heartbeat at a time: the next goes out only once the last is answered and its delay has
// passed. The schedule and the round trip run on the monotonic clock, so that a change of the
// device's date neither stops nor bunches them; the offset to the server's clock is taken
// against the UTC time of the request.
class GoNet2Transport::Heartbeater : public Trackable {
public:
    Heartbeater(NetProto::NetCore& core, int instanceId, Random& random)
        : core(core), instanceId(instanceId), random(random) {}

    Event<const RttSample&> GotResponseEvent;
    Event<> HeartbeatRequestEvent;  // nothing raises it
    // OnKeysAgreed sets this to 0 for the clock sync, and OnSample puts the normal delay back.
    int HeartbeatDelayMs = hearbeatDelayMs;

    void Update(std::int64_t now, std::int64_t wallNow) {
        // Since nextHeartbeatTime starts at 0, the first call sends at once.
        if (outstanding || now < nextHeartbeatTime) return;
        // The delay in force at this sending decides the next one. The last sync heartbeat went
        // out with 0, so the first one after the sync follows without a pause and the normal
        // spacing starts behind it.
        nextHeartbeatTime = now + HeartbeatDelayMs;
        requestTime = now;
        requestWallTime = wallNow;
        requestId = random.Range(0, std::numeric_limits<std::int32_t>::max());
        outstanding = true;
        core.Handle.HeartBeatReq(requestId);
    }

    void OnAnswer(const NetProto::auto_id& answer, std::int64_t now) {
        // An answer to another request, or to none, is logged and ignored. An outstanding
        // heartbeat stays so, and no new one is sent until its own answer comes.
        if (!outstanding || answer.id != requestId) {
            log.WithField("requestId", std::int64_t(requestId))
                .WithField("requestTime", requestTime)
                .WithField("responseId", std::int64_t(answer.id))
                .WithField("responseTime", responseTime)
                .WithField("instanceId", std::int64_t(instanceId))
                .Error("wrong heartbeat response");
            return;
        }
        outstanding = false;
        responseTime = now;
        lastRoundTrip = now - requestTime;
        RttSample sample;
        sample.rtt = lastRoundTrip;
        // Takes the way there and the way back as equally long. A request at wall time 10000,
        // answered 80 ms later with server time 12000, gives a latency of 40 and an offset of
        // 12000 - 10000 - 40 = 1960.
        sample.latency = sample.rtt / 2;
        sample.serverTimeOffset = (answer.server_time - requestWallTime) - sample.latency;
        GotResponseEvent.Raise(sample);
    }

    // Grows from the request time while an answer is missing.
    std::int64_t RTT(std::int64_t now) const {
        // After a round trip of 80, a request 30 ms old still gives 80 and one 200 ms old gives
        // 200, so a stalled link shows before its answer comes.
        return outstanding ? std::max(now - requestTime, lastRoundTrip) : lastRoundTrip;
    }

    std::int64_t MillisUntilDue(std::int64_t now) const {
        // Nothing is due while an answer is missing; the largest value then drops out of the
        // caller's minimum.
        return outstanding ? std::numeric_limits<std::int64_t>::max()
                           : std::max<std::int64_t>(nextHeartbeatTime - now, 0);
    }

private:
    NetProto::NetCore& core;
    int instanceId;
    Random& random;
    Logger log = LogManager::GetLogger("Heartbeater");
    std::int64_t nextHeartbeatTime = 0;
    std::int32_t requestId = 0;
    bool outstanding = false;
    std::int64_t requestTime = 0, responseTime = 0, lastRoundTrip = 0;  // monotonic
    std::int64_t requestWallTime = 0;
};

GoNet2Transport::GoNet2Transport(const Clock& clockIn, MatchLinkSettings settingsIn, Random randomIn)
    : clock(clockIn), settings(std::move(settingsIn)), random(randomIn) {}

GoNet2Transport::~GoNet2Transport() {
    StopWorker();
    // Only a misuse destroys a link on its own thread; the thread must then be let go.
    if (worker.joinable()) worker.detach();
    std::lock_guard lock(mutex);
    // No Finish follows, so destroying a link that was not closed reports nothing.
    CloseLocked(ReliableUdpCloseCode::Aborted, "");
}

// Must be called without the mutex: the join waits for a thread that needs it to finish its round.
void GoNet2Transport::StopWorker() {
    stopping = true;
    wakeup.Wake();
    // On the link's own thread the loop ends by itself after this round.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
}

// Has a lock of its own, so that it does not wait for an address lookup, which runs inside Step
// with the mutex held.
const DNSResolver* GoNet2Transport::GetDNSResolver() const {
    std::lock_guard lock(resolverMutex);
    return resolver.get();
}

std::int64_t GoNet2Transport::HeartbeatRTT() const {
    std::lock_guard lock(mutex);
    return heartbeater ? heartbeater->RTT(clock.MonotonicMillis()) : NoRoundTrip;
}

void GoNet2Transport::Connect(std::string tokenText, ConnectCallback callback, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex);
    // A link connects once. After the first call, or after Close, another one does nothing and its
    // callback is dropped.
    if (stage != Stage::Idle) return;
    token = std::move(tokenText);
    connectCallback = std::move(callback);
    // At 5000 with a delay of 1000, Step holds back until 6000.
    startAt = clock.MonotonicMillis() + delay.count();
    stage = Stage::Waiting;
    // Without a thread of its own the link advances when its owner calls Pump.
    if (settings.drive == LinkDrive::OwnThread) worker = std::thread([this] { Run(); });
}

void GoNet2Transport::Send(const Bytes& payload) {
    std::lock_guard lock(mutex);
    // Before the login and after the close the payload is dropped.
    if (loggedIn && stage == Stage::Running) core->Handle.GetGameMessageReq(payload);
}

// Stops the thread first, so that it is in no round when the socket is closed. A second call
// reports nothing, because CloseLocked returns early and pending stays empty.
void GoNet2Transport::Close() {
    StopWorker();
    {
        std::lock_guard lock(mutex);
        CloseLocked(ReliableUdpCloseCode::Aborted, "");
    }
    Finish();
}

bool GoNet2Transport::Pump() {
    bool worked;
    {
        std::lock_guard lock(mutex);
        const int before = traffic;
        const Stage was = stage;
        Step();
        // Has to be read before Finish, which empties pending.
        worked = traffic != before || stage != was || pending.callback || pending.closed;
    }
    Finish();
    return worked;
}

std::int64_t GoNet2Transport::MillisUntilWork() const {
    std::lock_guard lock(mutex);
    return MillisUntilWorkLocked();
}

void GoNet2Transport::Run() {
    Log::SetThreadName("match-link");
    while (!stopping) {
        Pump();
        std::int64_t wait;
        const UdpSocket* socket;
        {
            std::lock_guard lock(mutex);
            if (stage == Stage::Closed) break;
            wait = std::min(MillisUntilWorkLocked(), maxWaitMs);
            // Used below without the lock. It stays valid because Close and the destructor join
            // this thread before they close the core.
            socket = waitSocket;
        }
        if (wait > 0) UdpSocket::Wait(socket, wakeup, int(wait));
    }
}

// Looks at the stage again after each part, because each of them can end in CloseLocked, and the
// closed core must then be left alone.
void GoNet2Transport::Step() {
    if (stage == Stage::Idle || stage == Stage::Closed) return;
    if (stage == Stage::Waiting) {
        if (clock.MonotonicMillis() < startAt) return;
        StartConnection();
    }
    if (stage != Stage::Running) return;
    Tick();
    if (stage != Stage::Running) return;
    Ping();
    if (stage != Stage::Running) return;
    // Sends what the heartbeat queued.
    Tick();
    // The deadline covers the whole way to the login, key exchange and clock sync included.
    // ArenaService makes its next attempt after this code without a pause.
    if (stage == Stage::Running && !loggedIn && clock.MonotonicMillis() >= loginDeadline)
        CloseLocked(ReliableUdpCloseCode::ConnectionTimeout, "");
}

void GoNet2Transport::StartConnection() {
    instanceId = counter++;
    // Set before the address lookup, so that the time of the lookup counts too.
    loginDeadline = clock.MonotonicMillis() + connectionTimeout;
    try {
        const MatchToken decoded = DecodeMatchToken(token);
        tokenBytes = decoded.bytes;
        log.WithField("userID", decoded.userId)
            .WithField("matchID", decoded.matchId)
            .WithField("address", decoded.address)
            .WithField("port", std::int64_t(decoded.port))
            .WithField("instanceId", std::int64_t(instanceId))
            .Debug("CreateConnection");
        loggedIn = false;
        open = false;
        core = std::make_unique<NetProto::NetCore>(
            workingTimeout,
            [this](const std::string& address, std::uint16_t port) { return OpenChannel(address, port); },
            settings.keys);
        core->afterConnect = [this](bool) { AfterConnect(); };
        if (badNetworkSettings) {
            core->SendDelay = badNetworkSettings->SendingDelay;
            core->ReceiveDelay = badNetworkSettings->ReceivingDelay;
            core->Accuracy = badNetworkSettings->Accuracy;
        }
        // CloseLocked takes no lock itself, so this event has to be raised inside a Step, where
        // the mutex is held.
        core->OnTimeoutEvent.Add(*this, [this] { CloseLocked(ReliableUdpCloseCode::Timeout, "kcp client timeout"); });
        core->OnUpdateRequestEvent.Add(*this, [this] { wakeup.Wake(); });
        heartbeater = std::make_unique<Heartbeater>(*core, instanceId, random);
        core->RegisterAction(ENetMsgId::heart_beat_ack, [this](const std::any& answer) {
            heartbeater->OnAnswer(std::any_cast<const NetProto::auto_id&>(answer), clock.MonotonicMillis());
        });
        heartbeater->GotResponseEvent.Add(*this, &GoNet2Transport::OnSample);
        // Set before the core connects; set afterwards, it would overwrite a close made during the
        // connect.
        stage = Stage::Running;
        core->Connect(decoded.address, decoded.port);
    } catch (const SocketError& error) {
        // The key exchange has not been answered at this point, so ArenaService makes its pause
        // before the next attempt.
        CloseLocked(ReliableUdpCloseCode::InternalError, std::string("CreateConnection ") + error.what());
    } catch (const std::exception& error) {
        log.WithField("exception", std::string(error.what()))
            .WithField("instanceId", std::int64_t(instanceId))
            .Error("exception during CreateConnection");
        CloseLocked(ReliableUdpCloseCode::InternalError, std::string("CreateConnection ") + error.what());
    }
}

std::unique_ptr<DatagramChannel> GoNet2Transport::OpenChannel(const std::string& address, std::uint16_t port) {
    DNSResolver* lookup;
    {
        std::lock_guard lock(resolverMutex);
        // Made once and kept, since GetDNSResolver hands out the bare pointer. The lock covers the
        // pointer and not the lookup below.
        if (!resolver) resolver = std::make_unique<DNSResolver>();
        lookup = resolver.get();
    }
    // On the link's own thread (or the pumping one): the lookup may block it, never the game.
    lookup->ResolveNow(address);
    // IPv6 comes first, then IPv4, then the address as it was given.
    const std::string target = lookup->AddressIpv6().value_or(lookup->AddressIpv4().value_or(address));
    std::unique_ptr<UdpSocket> socket;
    try {
        socket = UdpSocket::Connect(target, port);
    } catch (const std::system_error& error) {
        throw SocketError(error.what());
    }
    auto channel = std::make_unique<UdpChannel>(std::move(socket), traffic);
    // Run sleeps on this socket; CloseLocked clears the pointer before it closes the core.
    waitSocket = channel->Socket();
    return channel;
}

void GoNet2Transport::AfterConnect() {
    // Registered before the request goes out, so that the answer finds its handler.
    core->RegisterAction(ENetMsgId::get_seed_ack, [this](const std::any&) { OnKeysAgreed(); });
    core->Handle.GetSeedReq();
}

void GoNet2Transport::OnKeysAgreed() {
    // Ping does nothing until this is set, so the first heartbeat follows the key exchange.
    pingPermission = true;
    heartbeater->HeartbeatDelayMs = 0;  // the clock-sync heartbeats go back to back
    open = true;
    wakeup.Wake();
}

// The first syncTimePingsCount samples are held back and give one report, their median, so that a
// single slow answer does not set the clock. Later samples are passed on directly. The full list
// is kept, as its size tells the two phases apart.
void GoNet2Transport::OnSample(const RttSample& sample) {
    if (samples.size() >= std::size_t(syncTimePingsCount)) {
        OnTimeUpdated.Raise(sample);
        return;
    }
    samples.push_back(sample);
    if (samples.size() < std::size_t(syncTimePingsCount)) return;
    std::stable_sort(samples.begin(), samples.end());
    // Of five samples this takes index 2, the middle one; of four also index 2, the upper of the
    // two in the middle.
    OnTimeUpdated.Raise(samples[samples.size() / 2]);
    heartbeater->HeartbeatDelayMs = hearbeatDelayMs;
    // The login waits for the clock, so listeners have an offset before the first game message.
    core->RegisterAction(ENetMsgId::user_login_succeed_ack, [this](const std::any&) { OnLogin(); });
    core->Handle.UserLoginReq(tokenBytes);
}

void GoNet2Transport::OnLogin() {
    // A repeated answer changes nothing.
    if (loggedIn) return;
    loggedIn = true;
    core->RegisterAction(ENetMsgId::game_message_ack,
                         [this](const std::any& payload) { OnMessage.Raise(std::any_cast<const Bytes&>(payload)); });
    if (connectCallback) {
        // Left for Finish, because the mutex is held here.
        pending.callback = std::move(connectCallback);
        pending.loggedIn = true;
        connectCallback = nullptr;
    }
}

void GoNet2Transport::Tick() {
    const std::int64_t now = clock.MonotonicMillis();
    try {
        // Drains the socket, and runs KCP's flush and resends when their time has come.
        core->Update(now);
        int i = 1;
        // Allows up to ten more updates while the core asks for them, with i going from 1 to 11.
        // The error below is logged from i = 10, which is after nine of them.
        while (i - 1 <= maxUpdatesCount - 1 && stage == Stage::Running && core->NeedUpdate()) {
            ++i;
            core->Update(now);
        }
        if (i >= maxUpdatesCount)
            log.WithField("i", std::int64_t(i))
                .WithField("maxUpdatesCount", std::int64_t(maxUpdatesCount))
                .Error("i >= maxUpdatesCount");
    } catch (const std::exception& error) {
        // An exception from a message handler also lands here, such as a game message that does
        // not parse, and closes the link.
        log.WithField("instanceId", std::int64_t(instanceId))
            .WithField("exception", std::string(error.what()))
            .Error(std::string("TickWorker exception ") + error.what());
        CloseLocked(ReliableUdpCloseCode::InternalError, std::string("TickWorker ") + error.what());
    }
}

void GoNet2Transport::Ping() {
    if (!pingPermission) return;
    try {
        heartbeater->Update(clock.MonotonicMillis(), clock.WallMillis());
    } catch (const std::exception& error) {
        log.WithField("instanceId", std::int64_t(instanceId))
            .WithField("exception", std::string(error.what()))
            .Error(std::string("EventPingWorker exception ") + error.what());
        CloseLocked(ReliableUdpCloseCode::InternalError, std::string("TickWorker ") + error.what());
    }
}

void GoNet2Transport::CloseLocked(ReliableUdpCloseCode code, const std::string& reason) {
    // The first close wins, and its code and reason are the ones reported.
    if (stage == Stage::Closed) return;
    stage = Stage::Closed;
    stopping = true;
    loggedIn = false;
    waitSocket = nullptr;
    if (core) {
        // Unhooked first, so that closing the core cannot lead back in here. The core is closed
        // but not destroyed, since this call may come from inside it, as on a time-out.
        core->OnTimeoutEvent.RemoveAll(*this);
        core->OnUpdateRequestEvent.RemoveAll(*this);
        core->Close();
    }
    if (heartbeater) heartbeater->GotResponseEvent.RemoveAll(*this);
    // The wait for login ends with the close.
    if (connectCallback) {
        pending.callback = std::move(connectCallback);
        pending.loggedIn = false;
        connectCallback = nullptr;
    }
    pending.closed.emplace(code, reason);
}

void GoNet2Transport::Finish() {
    Deferred done;
    {
        std::lock_guard lock(mutex);
        done = std::move(pending);
        // A moved-from optional still counts as set, so without this reset the same close would be
        // reported again after the next round.
        pending = Deferred();
    }
    // Runs outside the lock: ArenaService's handlers take its mutex, and that service calls into
    // the link while holding it. The callback comes before the close, so a failed login is told
    // first.
    if (done.callback) done.callback(done.loggedIn);
    if (done.closed) OnClosed.Raise(done.closed->first, done.closed->second);
}

std::int64_t GoNet2Transport::MillisUntilWorkLocked() const {
    const std::int64_t now = clock.MonotonicMillis();
    switch (stage) {
        case Stage::Idle:
        case Stage::Closed: return maxWaitMs;
        case Stage::Waiting: return std::max<std::int64_t>(startAt - now, 0);
        case Stage::Running: break;
    }
    // The nearest time counts: 15 for the core, 8 for the heartbeat and 300 for the login give 8.
    // A login deadline already passed gives 0, so that Step deals with it at once.
    std::int64_t wait = core->MillisUntilUpdate(now);
    if (pingPermission) wait = std::min(wait, heartbeater->MillisUntilDue(now));
    if (!loggedIn) wait = std::min(wait, std::max<std::int64_t>(loginDeadline - now, 0));
    return wait;
}

}  // namespace Zestory
