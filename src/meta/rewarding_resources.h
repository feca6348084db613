#pragma once
// How many season tokens and how much event progress the player gained from profile changes,
// kept until a lobby screen takes the amount to animate it.

#include <cstdint>
#include <map>

#include "base/lifetime.h"
#include "base/log.h"

namespace Zestory {

class MapController;

class RewardingResources : public Trackable {
public:
    enum class Type { SeasonToken = 0, EventProgress = 1 };

    // The event progress counted is that of the activity selected on the map.
    void Init(MapController& mapController);
    void Release();
    void Add(Type type, std::uint32_t amount) { resources[type] += amount; }
    void Clear(Type type) { resources[type] = 0; }
    std::uint32_t Get(Type type, bool clear);

private:
    Logger log{"RewardingResources"};
    MapController* mapController = nullptr;
    std::map<Type, std::uint32_t> resources;
    bool initialized = false;
};

}  // namespace Zestory
