/*
 * Replaces the match service without any network: outgoing envelopes and connection tokens pile up
 * for the test to read, and incoming messages are raised on ReceiveMessageEvent. Connect and
 * Reconnect drop their callbacks, so code waiting for a connection result hears nothing.
 */
#pragma once
// The match link as the arena controller sees it: it keeps what is sent and delivers what the
// test says.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "events/core/base_events.pb.h"
#include "net/match/arena_service.h"
#include "schema/match_messages.h"

namespace Zestory::Testing {

struct ScriptedLink : IArenaService {
    std::vector<std::string> sent;
    std::vector<std::string> connects;
    int closes = 0;
    // Server time stands still until the test writes a new value here.
    std::int64_t now = 0;
    std::optional<std::string> Token() const override { return token; }
    void SetToken(std::optional<std::string> t) override { token = std::move(t); }
    std::int64_t HeartbeatRTT() const override { return 0; }
    std::int64_t ServerTime() const override { return now; }
    float ServerTimeOffset() const override { return 0; }
    void Send(const SvEvents::Event& envelope) override { sent.push_back(envelope.SerializeAsString()); }
    void Connect(std::string t, ConnectCallback) override {
        // Copied before the move below, which would leave nothing dependable in t.
        token = t;
        connects.push_back(std::move(t));
    }
    void Reconnect(ConnectCallback) override {}
    void Close() override { ++closes; }
    std::optional<BadNetworkSettings> GetBadNetworkSettings() const override { return std::nullopt; }
    void SetBadNetworkSettings(std::optional<BadNetworkSettings>) override {}

    // Delivers a server envelope as the link would.
    void Deliver(std::string_view hex) {
        // Two layers are parsed: the envelope, then the game message serialized in its payload. A
        // failed ASSERT leaves only this function, so nothing is raised but the calling test runs
        // on.
        SvEvents::Event envelope;
        ASSERT_TRUE(envelope.ParseFromString(Bytes(hex)));
        SvMessages::GameMessage message;
        ASSERT_TRUE(message.ParseFromString(envelope.payload()));
        ReceiveMessageEvent.Raise(message);
    }
    void Deliver(const SvMessages::GameMessage& message) { ReceiveMessageEvent.Raise(message); }

    // Reads two hex digits, then skips one separator unchecked: "0A 1F" gives bytes 10 and 31. A
    // lone last digit is dropped.
    static std::string Bytes(std::string_view hex) {
        std::string out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
            out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        return out;
    }
    std::optional<std::string> token;
};

}  // namespace Zestory::Testing
