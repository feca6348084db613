#pragma once
// A small value snapshot of the network state that the game reads: the request that the queue
// started last and the event socket's open state and latency. The no-connection panel decides
// from it whether the connection looks lost.

#include <cstdint>
#include <string>

#include "engine/platform/websocket_client.h"

namespace Zestory {

class IRequest;

struct NetworkInfo {
    struct Request {
        enum class State { None = 0, InProcess = 1, Success = 2, Failed = 3 };
        enum class Type { Unknown = -1, Socket = 0, Http = 1 };

        Request() = default;
        // For a request the queue starts now (`nowMs`: local Unix milliseconds).
        Request(const IRequest& request, std::int64_t nowMs);

        void UpdateState(const IRequest& request);
        std::int64_t Duration(std::int64_t nowMs) const { return nowMs - startTime; }

        std::string id;
        State state = State::None;
        Type type = Type::Unknown;
        std::int64_t startTime = 0;
    };

    struct WebSocket {
        WebSocket() = default;
        WebSocket(WebSocketState state, std::int64_t latency, std::int64_t nowMs)
            : isOpen(state == WebSocketState::Open), latency(latency), isInitialized(true), startTime(nowMs) {}

        bool IsStateChanged(WebSocketState state) const { return (state == WebSocketState::Open) != isOpen; }
        std::int64_t Duration(std::int64_t nowMs) const { return isInitialized ? nowMs - startTime : 0; }

        bool isOpen = false;
        std::int64_t latency = 0;
        bool isInitialized = false;
        std::int64_t startTime = 0;
    };

    // The platform reports a carrier or a local network.
    static bool IsNetworkReachable();

    Request request;
    WebSocket webSocket;
};

}  // namespace Zestory
