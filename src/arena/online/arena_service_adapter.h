#pragma once
// The current match's hold on the match link: it connects with the match token, forwards what the
// link delivers, and wraps the client's match messages into envelopes. One is made per match.

#include <optional>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "net/match/arena_service.h"

namespace Zestory {

class ArenaServiceAdapter : public Trackable {
public:
    explicit ArenaServiceAdapter(IArenaService& service) : service(service) {}
    ~ArenaServiceAdapter() override;
    ArenaServiceAdapter(const ArenaServiceAdapter&) = delete;

    Event<const SvMessages::GameMessage&> ReceiveMessageEvent;
    Event<const SvEvents::ArenaError&> ReceiveArenaErrorEvent;
    Event<int, const std::string&> CloseEvent;

    // `startTime`: real seconds when matchmaking began, for the address analytics.
    void StartClient(std::string token, double startTime);
    // Connects again with the kept token; nothing when the token was forgotten.
    void ConnectInternal();
    void DoReconnect(Callback<bool> done);
    // Drops the subscriptions and closes the link; `resetToken` forgets the token too.
    void Close(bool resetToken);
    // Sends one client message: its type set, its time stamp 0, as an `ETGameMessage` envelope.
    void SendGameEvent(const SvMessages::GameMessage& message);
    bool HasToken() const { return token.has_value(); }

private:
    void Unsubscribe();

    Logger log{"ArenaServiceAdapter"};
    IArenaService& service;
    std::optional<std::string> token;
    double startTime = 0;
    bool subscribed = false;
};

}  // namespace Zestory
