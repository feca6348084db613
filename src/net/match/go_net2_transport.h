#pragma once
// The reliable-UDP link to the match server for one connection attempt.
//
// The connection sequence: read the server's address and port from the match token, open the
// socket and send this side's key-exchange values; once the server answers, take five heartbeat
// round trips back to back (their median goes to `OnTimeUpdated`, and every later sample after
// it), then log in with the decoded token. Logged in, it carries game-message payloads both ways
// and sends a heartbeat every 500 ms. No login within 12 s ends the link with
// `ConnectionTimeout`; 5 s without a datagram from the server, with `Timeout`; any failure, with
// `InternalError`. Every close frees the socket and is reported once.
//
// Drive: with `LinkDrive::OwnThread` the link runs on a thread of its own, which waits for a
// datagram, a send or its next timed work (KCP's flush or resend, a heartbeat, the silence
// check, the login deadline), never longer than 20 ms. With `LinkDrive::Pumped` no thread runs
// and the owner calls `Pump` (tests and the stepped clock). The link's work runs under one lock;
// `OnMessage` and `OnTimeUpdated` are raised under it, the connect callback and `OnClosed` after it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/log_manager.h"
#include "base/random.h"
#include "engine/platform/udp_socket.h"
#include "net/match/reliable_udp.h"
#include "wire/cipher.h"
#include "wire/net_core.h"

namespace Zestory {

enum class LinkDrive { OwnThread, Pumped };

struct MatchLinkSettings {
    // Shared with the match server.
    KeyExchangeSettings keys;
    LinkDrive drive = LinkDrive::OwnThread;
};

class GoNet2Transport final : public IReliableUDP, public Trackable {
public:
    static constexpr int syncTimePingsCount = 5;
    static constexpr int connectionTimeout = 12000;       // ms to wait for login
    static constexpr std::int64_t workingTimeout = 5000;  // ms of server silence
    static constexpr int hearbeatDelayMs = 500;

    // `random` draws the heartbeat ids.
    GoNet2Transport(const Clock& clock, MatchLinkSettings settings, Random random);
    ~GoNet2Transport() override;

    bool IsConnected() const override { return loggedIn; }
    bool IsOpen() const override { return open; }
    const DNSResolver* GetDNSResolver() const override;
    std::int64_t HeartbeatRTT() const override;
    using IReliableUDP::Connect;
    // Does nothing unless the link is new.
    void Connect(std::string token, ConnectCallback callback, std::chrono::milliseconds delay) override;
    void Send(const Bytes& payload) override;
    void Close() override;
    bool Pump() override;
    std::int64_t MillisUntilWork() const override;

    int InstanceId() const { return instanceId; }

private:
    class Heartbeater;
    enum class Stage { Idle, Waiting, Running, Closed };
    // What must happen once the lock is released.
    struct Deferred {
        ConnectCallback callback;
        bool loggedIn = false;
        std::optional<std::pair<ReliableUdpCloseCode, std::string>> closed;
    };

    void Run();
    void StopWorker();
    void Step();
    void StartConnection();
    void AfterConnect();
    void OnKeysAgreed();
    void OnSample(const RttSample& sample);
    void OnLogin();
    void Tick();
    void Ping();
    void CloseLocked(ReliableUdpCloseCode code, const std::string& reason);
    void Finish();
    std::int64_t MillisUntilWorkLocked() const;
    std::unique_ptr<DatagramChannel> OpenChannel(const std::string& address, std::uint16_t port);

    const Clock& clock;
    MatchLinkSettings settings;
    Random random;
    Logger log = LogManager::GetLogger("GoNet2Transport");

    mutable std::mutex mutex;
    // Made by the first channel and kept for the link's life, so that a pointer to it stays good.
    mutable std::mutex resolverMutex;
    std::unique_ptr<DNSResolver> resolver;
    Stage stage = Stage::Idle;
    std::string token;
    std::vector<std::uint8_t> tokenBytes;
    ConnectCallback connectCallback;
    std::int64_t startAt = 0;
    std::int64_t loginDeadline = 0;
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> open{false};
    bool pingPermission = false;
    int instanceId = -1;
    std::vector<RttSample> samples;
    std::unique_ptr<NetProto::NetCore> core;
    std::unique_ptr<Heartbeater> heartbeater;
    Deferred pending;
    int traffic = 0;                        // datagrams sent and received
    const UdpSocket* waitSocket = nullptr;  // the open socket, for the thread's wait

    UdpWakeup wakeup;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

}  // namespace Zestory
