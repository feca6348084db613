/*
 * Relays the match link's events to this object's own events and to analytics while a subscription
 * stands. StartClient stores the token and start time, subscribes and connects; ConnectInternal
 * runs it again with the stored values, and Close drops the subscription before it closes the
 * link. The `subscribed` flag makes Unsubscribe harmless to repeat, so the start, close and
 * destructor paths can each call it.
 */
#include "arena/online/arena_service_adapter.h"

#include "arena/room/room.h"
#include "core/game.h"
#include "telemetry/analytics/game_analytics.h"

namespace Zestory {

ArenaServiceAdapter::~ArenaServiceAdapter() { Unsubscribe(); }

void ArenaServiceAdapter::StartClient(std::string newToken, double newStartTime) {
    token = std::move(newToken);
    startTime = newStartTime;
    // A repeated start would otherwise add a second set of handlers beside the first.
    Unsubscribe();
    subscribed = true;
    service.ReceiveMessageEvent.Add(*this, [this](const SvMessages::GameMessage& m) { ReceiveMessageEvent.Raise(m); });
    service.ReceiveErrorMessageEvent.Add(*this,
                                         [this](const SvEvents::ArenaError& e) { ReceiveArenaErrorEvent.Raise(e); });
    service.AddressResolvedEvent.Add(*this, [this](const DNSResolver& resolver) {
        Game::Analytics().TrackDNSResolveResult("udp_socket", resolver, float(Game::GetRoom().Now() - startTime));
    });
    service.CloseEvent.Add(*this, [this](int code, const std::string& reason) {
        log.WithField("code", std::int64_t(code)).WithField("reason", reason).Debug("OnClose");
        CloseEvent.Raise(code, reason);
    });
    // Failures arrive as errors or closes; the connect result itself says nothing more.
    service.Connect(*token, Callback<bool>(*this, [](bool) {}));
}

void ArenaServiceAdapter::ConnectInternal() {
    if (!token) {
        log.Warn("no match token to connect with");
        return;
    }
    // The token is passed by value, so StartClient moves from a copy and not from the member it
    // assigns.
    StartClient(*token, startTime);
}

void ArenaServiceAdapter::DoReconnect(Callback<bool> done) { service.Reconnect(std::move(done)); }

void ArenaServiceAdapter::Close(bool resetToken) {
    log.WithField("resetToken", resetToken).Debug("Close");
    if (resetToken) token.reset();
    // Unsubscribed first, so a close that the next call causes is not raised through CloseEvent.
    Unsubscribe();
    service.Close();
}

void ArenaServiceAdapter::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    service.ReceiveMessageEvent.RemoveAll(*this);
    service.ReceiveErrorMessageEvent.RemoveAll(*this);
    service.AddressResolvedEvent.RemoveAll(*this);
    service.CloseEvent.RemoveAll(*this);
}

void ArenaServiceAdapter::SendGameEvent(const SvMessages::GameMessage& message) {
    SvEvents::Event envelope;
    envelope.set_type(SvEvents::ETGameMessage);
    envelope.set_payload(message.SerializeAsString());
    service.Send(envelope);
}

}  // namespace Zestory
