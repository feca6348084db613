#pragma once
// The match server's end of one match link: one KCP conversation with one client address.
//
// It answers the key exchange with values from the secure source and ciphers every later frame,
// echoes heartbeats with the server's clock, hands the login's token bytes to its owner, who
// says whether they open a seat of a match, and carries game-message payloads both ways once
// logged in. Bytes from the client are untrusted: a frame that does not decode, a login before
// the key exchange, a second login or a game message before the login closes the link.
//
// Not thread-safe: the match server drives all links from one place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/log.h"
#include "wire/cipher.h"
#include "wire/frame.h"
#include "wire/kcp.h"

namespace Zestory::Server {

class MatchConnection;

// What a link asks of the match server.
class IMatchLinkOwner {
public:
    virtual ~IMatchLinkOwner() = default;
    // The decoded token of a login; false refuses it.
    virtual bool Login(MatchConnection& link, std::span<const std::uint8_t> token) = 0;
    // The login was answered: game messages may follow.
    virtual void LoggedIn(MatchConnection& link) = 0;
    // One payload of a logged-in link.
    virtual void GameMessage(MatchConnection& link, std::span<const std::uint8_t> payload) = 0;
    // Whether a line that a peer's bytes caused (an unknown frame, the close of a link that never
    // logged in) may be written now, so that datagrams from forged addresses cannot fill the log;
    // if so, `leftOut` is how many such lines were left out since the last one written.
    virtual bool TakePeerLine(std::int64_t& leftOut) {
        leftOut = 0;
        return true;
    }
};

class MatchConnection {
public:
    using Output = std::function<void(std::span<const std::uint8_t>)>;
    // How far the client has shown itself: nothing but KCP's own segments yet, a key exchange
    // asked for, or a frame under the agreed keys, which only a client that reads this link's
    // answers can make (a datagram from a forged address never sees them).
    enum class Standing { Silent, Keyed, Proven };
    // A payload larger than this does not fit one frame.
    static constexpr std::size_t MaxPayload = NetProto::MaxServerBody - 2;

    // `conv` is the conversation of the client's first datagram.
    MatchConnection(std::uint64_t id, std::uint32_t conv, Output output, IMatchLinkOwner& owner,
                    KeyExchangeSettings keys = {});
    MatchConnection(const MatchConnection&) = delete;

    std::uint64_t Id() const { return id; }
    std::uint32_t Conv() const { return kcp.Conv(); }
    bool IsLoggedIn() const { return loggedIn; }
    Standing GetStanding() const { return standing; }
    bool IsClosed() const { return closed; }
    // The monotonic milliseconds of the last datagram that this link took (0 before the first).
    std::int64_t LastHeard() const { return lastHeard; }

    // One datagram of this conversation, at monotonic `nowMs`; `wallMs` stamps heartbeats. False
    // when KCP refuses it: then the link neither counts it as heard nor acts on it.
    bool Input(std::span<const std::uint8_t> datagram, std::int64_t nowMs, std::int64_t wallMs);
    // Runs KCP's timers; sends what is due.
    void Update(std::int64_t nowMs);
    // Milliseconds until `Update` has work.
    std::int64_t MillisUntilUpdate(std::int64_t nowMs) const;
    // Sends one game-message payload; false (logged) when the link is closed or it is too large.
    bool Send(std::span<const std::uint8_t> payload);
    // Refuses everything from now on; what was queued still goes out on the next updates.
    void Close(const std::string& why);

private:
    void Handle(std::span<const std::uint8_t> message, std::int64_t wallMs);
    void SendFrame(NetProto::ENetMsgId id, std::span<const std::uint8_t> body);
    // Writes a line that the peer caused, if the owner lets it, with the count of those left out.
    void PeerLine(LogEntry entry, std::string_view message, bool warn);

    Logger log{"Server.MatchConnection"};
    std::uint64_t id;
    IMatchLinkOwner& owner;
    KeyExchangeSettings keys;
    Kcp kcp;
    std::unique_ptr<Rc4> fromClient;
    std::unique_ptr<Rc4> toClient;
    bool loggedIn = false;
    bool closed = false;
    Standing standing = Standing::Silent;
    std::int64_t lastHeard = 0;
    std::uint32_t nextUpdate = 0;
    bool needUpdate = true;
    bool fresh = false;  // a datagram taken or a frame queued since the last `Update`
};

}  // namespace Zestory::Server
