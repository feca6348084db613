/*
 * Reads the round trips of both network links from the back-end client, fetched anew on each call
 * because a reload replaces it.
 */
#include "core/time_manager.h"

#include "core/game.h"
#include "net/match/arena_service.h"
#include "net/vexo.h"

namespace Zestory {

ZESTORY_COMPONENT(TimeManager);

std::int64_t TimeManager::MetaAverageRTT() {
    IVexo* client = Game::Vexo();
    return client ? client->GetNetworkInfo().webSocket.latency : 0;
}

std::int64_t TimeManager::ArenaHeartbeatRTT() {
    IVexo* client = Game::Vexo();
    return client ? HeartbeatRttOrClosed(client->ArenaService().HeartbeatRTT()) : -1;
}

}  // namespace Zestory
