/*
 * Runs the match link's protocol between the game's messages and the KCP socket. Outgoing, a
 * `NetHandle` request fills a record, and `NetCore::Send` packs, numbers, ciphers and queues it.
 * Incoming, the socket's update calls `HandleData`, which decodes the frame and lets the
 * dispatcher run the handler and then the action for its id. Both directions share the two
 * ciphers, which are null until the seed reply arrives and again after a close. Handlers, actions
 * and a time-out all run inside `Update`, so any of them may close the core while the socket is
 * still on the call stack.
 */
#include "wire/net_core.h"

#include "base/log_manager.h"

namespace Zestory::NetProto {
namespace {

const Logger& Log() {
    static const Logger logger = LogManager::GetLogger("NetProto");
    return logger;
}

// A handler whose value is the whole record; its action must `any_cast` to exactly that record
// type.
template <class Record>
Dispatcher::Handler Reads() {
    return [](std::span<const std::uint8_t> body) -> std::any {
        ByteArray reader(body);
        return Record::UnPack(reader);
    };
}

}  // namespace

void Dispatcher::Register(const NetHandle& handle) {
    for (const auto& [id, handler] : handle.Handlers()) RegisterHandler(id, handler);
}

// The first handler for an id stays. `NetCore` registers the protocol's own in its constructor, so
// a later caller cannot replace those, only add ids.
bool Dispatcher::RegisterHandler(ENetMsgId id, Handler handler) {
    if (groups.contains(id)) {
        Log().Error(MsgIdText(id) + " is already registered");
        return false;
    }
    groups.emplace(id, Group{std::move(handler), nullptr});
    return true;
}

// The handler has to be there first, because the action is stored in the group that the handler's
// registration creates.
bool Dispatcher::RegisterAction(ENetMsgId id, Action action) {
    auto found = groups.find(id);
    if (found == groups.end()) {
        Log().Error("register handler of " + MsgIdText(id) + " first");
        return false;
    }
    found->second.action = std::move(action);
    return true;
}

bool Dispatcher::InvokeHandler(ENetMsgId id, std::span<const std::uint8_t> body) {
    auto found = groups.find(id);
    if (found == groups.end()) {
        Log().Error(MsgIdText(id) + " is not registered");
        return false;
    }
    std::any value = found->second.handler(body);
    // Looked up again: the handler may have registered actions.
    found = groups.find(id);
    if (found->second.action) {
        // Called through a copy, because an action may register another for the same id, which
        // would overwrite the function while it runs.
        const Action action = found->second.action;
        action(value);
    }
    // True also when no action is set: the handler alone counts, as with a seed reply.
    return true;
}

NetHandle::NetHandle(NetCore& owner) : core(owner) {
    handlers = {
        {ENetMsgId::heart_beat_ack, Reads<auto_id>()},
        {ENetMsgId::user_login_succeed_ack,
         [](std::span<const std::uint8_t> body) -> std::any {
             ByteArray reader(body);
             // The value is the bare `std::int32_t` uid, not a `user_snapshot`.
             return user_snapshot::UnPack(reader).uid;
         }},
        {ENetMsgId::user_login_faild_ack, [](std::span<const std::uint8_t>) { return std::any(); }},
        {ENetMsgId::client_error_ack, [](std::span<const std::uint8_t>) { return std::any(); }},
        {ENetMsgId::get_seed_ack,
         [this](std::span<const std::uint8_t> body) {
             ByteArray reader(body);
             const seed_info seeds = seed_info::UnPack(reader);
             // The ciphers are in place before the action for this id runs, so whatever that
             // action sends is already ciphered.
             core.Encrypt(seeds.client_send_seed, seeds.client_receive_seed);
             return std::any();
         }},
        {ENetMsgId::game_message_ack,
         [](std::span<const std::uint8_t> body) -> std::any {
             ByteArray reader(body);
             return game_message::UnPack(reader).payload;
         }},
    };
}

void NetHandle::HeartBeatReq(std::int32_t id) {
    auto_id message;
    message.id = id;
    core.Send(ENetMsgId::heart_beat_req, &message);
}

void NetHandle::UserLoginReq(std::span<const std::uint8_t> userData) {
    user_login_info message;
    message.user_data.assign(userData.begin(), userData.end());
    core.Send(ENetMsgId::user_login_req, &message);
}

void NetHandle::GetSeedReq() {
    seed_info message;
    message.client_send_seed = core.GetSendSeed();
    message.client_receive_seed = core.GetReceiveSeed();
    core.Send(ENetMsgId::get_seed_req, &message);
}

void NetHandle::GetGameMessageReq(std::span<const std::uint8_t> payload) {
    game_message message;
    message.payload.assign(payload.begin(), payload.end());
    core.Send(ENetMsgId::game_message_req, &message);
}

NetCore::NetCore(std::int64_t timeoutMs, UdpSocket::Connector open, KeyExchangeSettings keySettings)
    : NetCore(timeoutMs, std::move(open), std::move(keySettings), DiffieHellman::RandomPrivateValue(),
              DiffieHellman::RandomPrivateValue()) {}

// `keys` is declared before `dhEnc` and `dhDec` and so is initialised before them; both are built
// from it, so that order must stay.
NetCore::NetCore(std::int64_t timeoutMs, UdpSocket::Connector open, KeyExchangeSettings keySettings,
                 std::uint32_t sendPrivate, std::uint32_t receivePrivate)
    : timeout(timeoutMs),
      connector(std::move(open)),
      keys(std::move(keySettings)),
      dhEnc(keys, sendPrivate),
      dhDec(keys, receivePrivate) {
    dispatcher.Register(Handle);
}

NetCore::~NetCore() = default;

void NetCore::Connect(const std::string& host, std::uint16_t port) {
    socket = std::make_unique<UdpSocket>([this](std::span<const std::uint8_t> message) { HandleData(message); },
                                         timeout, connector);
    // Copied once per connection: changing the core's delays later does not reach an open socket.
    socket->SendDelay = SendDelay;
    socket->ReceiveDelay = ReceiveDelay;
    socket->Accuracy = Accuracy;
    socket->OnTimeoutEvent.Add(*this, &NetCore::OnTimeoutHandler);
    socket->OnUpdateRequestEvent.Add(*this, &NetCore::OnUpdateRequestHandler);
    // Comes after the subscriptions, so no event of the new socket is missed. If it throws, the
    // hook below is not called.
    socket->Connect(host, port);
    if (afterConnect) afterConnect(true);
}

void NetCore::Send(ENetMsgId id, const NetBase* message) {
    if (!socket) return;
    ++seqId;
    const std::vector<std::uint8_t> body = message ? PackToBytes(*message) : std::vector<std::uint8_t>();
    // The limit is 65535 - 6 = 65529: a body of that size passes, one of 65530 does not.
    if (body.size() > MaxClientBody) {
        Log().Error(std::to_string(body.size()) + " > UInt16.MaxValue-6");
        return;
    }
    // The observer sees the body before ciphering.
    if (beforeSend) beforeSend(id, seqId, body);
    std::vector<std::uint8_t> frame = EncodeClientFrame(seqId, id, body, encryptor.get());
    try {
        // This queues the frame; it leaves in a later `Update`. A failure here is logged and does
        // not reach the caller.
        socket->Send(ByteBuf(std::make_shared<ByteBuf::Bytes>(std::move(frame))));
    } catch (const std::exception& error) {
        Log().Error(error.what());
    }
}

void NetCore::HandleData(std::span<const std::uint8_t> message) {
    // The seed reply itself is decoded with a null cipher, and the frame after it with the one its
    // handler installed.
    const Frame frame = DecodeServerFrame(message, decryptor.get());
    if (afterReceive) afterReceive(frame.id);
    dispatcher.InvokeHandler(frame.id, frame.body);
}

void NetCore::Update(std::int64_t nowMs) {
    if (socket) socket->Update(nowMs);
}

std::int64_t NetCore::MillisUntilUpdate(std::int64_t nowMs) const {
    // Without a socket the answer is the link's KCP interval, 20 ms, so a waiting owner still
    // wakes regularly.
    return socket ? socket->MillisUntilUpdate(nowMs) : std::int64_t(MatchLinkKcp::Interval);
}

// The remainder lies between 0 and 2147483646, so the signed value is never negative: 2147483648
// is sent as 1.
std::int32_t NetCore::GetSendSeed() const { return std::int32_t(dhEnc.PublicValue() % 2147483647u); }
std::int32_t NetCore::GetReceiveSeed() const { return std::int32_t(dhDec.PublicValue() % 2147483647u); }

// Each seed must meet the private value of its own direction, send with `dhEnc` and receive with
// `dhDec`; swapped, the keys would not match the server's.
void NetCore::Encrypt(std::int32_t sendSeed, std::int32_t receiveSeed) {
    encryptor = std::make_unique<Rc4>(CipherKey(keys, dhEnc.Secret(std::uint32_t(sendSeed))));
    decryptor = std::make_unique<Rc4>(CipherKey(keys, dhDec.Secret(std::uint32_t(receiveSeed))));
}

void NetCore::CloseSocket() {
    if (socket) {
        try {
            // An error while closing is only logged, so that the cleanup below still happens.
            socket->Close();
        } catch (const std::exception& error) {
            Log().Error(error.what());
        }
        // The closed socket lives on in `closedSocket`, so it is unsubscribed here and can no
        // longer call into the core.
        socket->OnTimeoutEvent.RemoveAll(*this);
        socket->OnUpdateRequestEvent.RemoveAll(*this);
        // Frees the socket kept from the close before, and keeps this one until the next close or
        // the core's end.
        closedSocket = std::move(socket);
    }
    // Done even without a socket. The next connection starts in plain, with 1 as its first
    // sequence number.
    seqId = 0;
    encryptor.reset();
    decryptor.reset();
}

// Drops the core's listeners too, so an owner that connects again has to subscribe again.
void NetCore::Close() {
    CloseSocket();
    OnTimeoutEvent.Clear();
    OnUpdateRequestEvent.Clear();
}

void NetCore::OnTimeoutHandler() {
    // The listeners of the time-out outlive the close, so that they hear of it.
    CloseSocket();
    OnUpdateRequestEvent.Clear();
    // Listeners find the core already closed: no socket and no ciphers.
    OnTimeoutEvent.Raise();
    OnTimeoutEvent.Clear();
}

}  // namespace Zestory::NetProto
