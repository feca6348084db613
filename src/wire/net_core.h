#pragma once
// The match link's message protocol over its KCP socket.
//
// `NetCore` frames each outgoing message with its length, a sequence number and its id,
// ciphers it once keys are agreed, and turns each received KCP message back into an id and a
// body, which the `Dispatcher` hands to the handler and action registered for that id.
// `NetHandle` holds the protocol's requests and its response handlers.
//
// Key exchange: `GetSeedReq` sends this side's two public values in plain; the server's
// `get_seed_ack` answers with its own, and its handler installs both ciphers. Every later frame
// in either direction is ciphered.
//
// Not thread-safe: the owner serialises every call (the match transport holds its lock).

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "wire/cipher.h"
#include "wire/frame.h"
#include "wire/kcp_on_udp.h"
#include "wire/link_messages.h"

namespace Zestory::NetProto {

class NetCore;
class NetHandle;

// Message id -> a handler that turns the body into a value, and at most one action for it.
class Dispatcher {
public:
    using Handler = std::function<std::any(std::span<const std::uint8_t>)>;
    using Action = std::function<void(const std::any&)>;

    void Register(const NetHandle& handle);
    // False, with an error logged, when the id has a handler already.
    bool RegisterHandler(ENetMsgId id, Handler handler);
    // Replaces any earlier action. False, with an error logged, when the id has no handler.
    bool RegisterAction(ENetMsgId id, Action action);
    // False, with an error logged, when the id has no handler.
    bool InvokeHandler(ENetMsgId id, std::span<const std::uint8_t> body);

private:
    struct Group {
        Handler handler;
        Action action;
    };
    std::map<ENetMsgId, Group> groups;
};

class NetHandle {
public:
    explicit NetHandle(NetCore& core);

    // In registration order.
    const std::vector<std::pair<ENetMsgId, Dispatcher::Handler>>& Handlers() const { return handlers; }

    void HeartBeatReq(std::int32_t id);
    void UserLoginReq(std::span<const std::uint8_t> userData);
    void GetSeedReq();
    void GetGameMessageReq(std::span<const std::uint8_t> payload);

private:
    NetCore& core;
    std::vector<std::pair<ENetMsgId, Dispatcher::Handler>> handlers;
};

class NetCore : public Trackable {
public:
    // `timeoutMs`: silence after which the socket reports a time-out. The two private values
    // are drawn from the secure source unless given (for tests).
    NetCore(std::int64_t timeoutMs, UdpSocket::Connector connector, KeyExchangeSettings keys = {});
    NetCore(std::int64_t timeoutMs, UdpSocket::Connector connector, KeyExchangeSettings keys, std::uint32_t sendPrivate,
            std::uint32_t receivePrivate);
    ~NetCore() override;
    NetCore(const NetCore&) = delete;

    // Opens the socket (an address that is not an IP literal fails there), then calls the
    // after-connect hook with true.
    void Connect(const std::string& host, std::uint16_t port);
    // Frames and sends one message; nothing without a socket. A body over 65529 bytes is
    // refused with an error logged, its sequence number used up.
    void Send(ENetMsgId id, const NetBase* message);
    void Update(std::int64_t nowMs);
    bool NeedUpdate() const { return socket && socket->NeedUpdate(); }
    std::int64_t MillisUntilUpdate(std::int64_t nowMs) const;
    bool HasSocket() const { return socket != nullptr; }
    bool IsConnected() const { return socket && socket->IsConnected(); }
    // Drops the socket and the ciphers; the handlers and actions stay.
    void Close();

    bool RegisterHandler(ENetMsgId id, Dispatcher::Handler handler) {
        return dispatcher.RegisterHandler(id, std::move(handler));
    }
    bool RegisterAction(ENetMsgId id, Dispatcher::Action action) {
        return dispatcher.RegisterAction(id, std::move(action));
    }
    bool Invoke(ENetMsgId id, std::span<const std::uint8_t> body) { return dispatcher.InvokeHandler(id, body); }

    // This side's public values, as sent in `get_seed_req`.
    std::int32_t GetSendSeed() const;
    std::int32_t GetReceiveSeed() const;
    // Installs both ciphers from the server's public values.
    void Encrypt(std::int32_t sendSeed, std::int32_t receiveSeed);
    bool Keyed() const { return encryptor != nullptr; }

    std::function<void(bool)> afterConnect;
    // Observers of every message out (id, sequence number, body) and in (id, before dispatch).
    std::function<void(ENetMsgId, std::uint32_t, std::span<const std::uint8_t>)> beforeSend;
    std::function<void(ENetMsgId)> afterReceive;

    // The socket went silent past its time-out; the core has closed.
    Event<> OnTimeoutEvent;
    // The socket has work for `Update`.
    Event<> OnUpdateRequestEvent;

    // Handed to the socket at connect.
    std::int64_t SendDelay = 0;
    std::int64_t ReceiveDelay = 0;
    float Accuracy = 0;

    NetHandle Handle{*this};

private:
    void HandleData(std::span<const std::uint8_t> message);
    void OnTimeoutHandler();
    void OnUpdateRequestHandler() { OnUpdateRequestEvent.Raise(); }
    void CloseSocket();

    std::int64_t timeout;
    UdpSocket::Connector connector;
    KeyExchangeSettings keys;
    std::unique_ptr<UdpSocket> socket;
    // The socket last closed lives on a while: it may be closing from inside its own update.
    std::unique_ptr<UdpSocket> closedSocket;
    std::uint32_t seqId = 0;
    std::unique_ptr<Rc4> encryptor;
    std::unique_ptr<Rc4> decryptor;
    DiffieHellman dhEnc;
    DiffieHellman dhDec;
    Dispatcher dispatcher;
};

}  // namespace Zestory::NetProto
