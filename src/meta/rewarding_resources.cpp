/*
 * Turns rises in season and event progress into amounts that wait to be shown. Init subscribes to
 * two profile values, and each handler compares the new value with the previous one and adds only
 * the gain. Gains add up in one map by type until Get with `clear`, or Clear, sets that type back
 * to 0. Release drops both subscriptions.
 */
#include "meta/rewarding_resources.h"

#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "profile/profile_facade.h"

namespace Zestory {

namespace {

// The last entry of the activity wins; 0 when none.
std::uint32_t ProgressOf(const pdata::Events* events, std::uint32_t activityId) {
    std::uint32_t value = 0;
    if (!events) return value;
    for (const auto& event : events->events()) {
        if (event.activity().id() == activityId) value = event.activity().progress().value();
    }
    return value;
}

}  // namespace

void RewardingResources::Init(MapController& map) {
    if (initialized) {
        log.Error("already initialized");
        return;
    }
    initialized = true;
    mapController = &map;
    auto& profile = MetaServices::Profile();
    profile.Season().ValueChangedEvent.Add(*this, [this](const auto& now, const auto& before) {
        // A missing value counts as 0: a first season value of 30 adds 30, while a drop from 30 to
        // 0 adds nothing. Testing before subtracting keeps the unsigned difference from wrapping.
        const std::uint32_t gained = now ? now->progress() : 0;
        const std::uint32_t had = before ? before->progress() : 0;
        if (gained > had) Add(Type::SeasonToken, gained - had);
    });
    profile.Events().ValueChangedEvent.Add(*this, [this](const auto& now, const auto& before) {
        // Read at the moment of the change, so both values are measured for the same activity.
        const std::uint32_t activityId = mapController->GetCurrentActivityId();
        const std::uint32_t gained = ProgressOf(now.get(), activityId);
        const std::uint32_t had = ProgressOf(before.get(), activityId);
        if (gained > had) Add(Type::EventProgress, gained - had);
    });
}

void RewardingResources::Release() {
    auto& profile = MetaServices::Profile();
    profile.Season().ValueChangedEvent.RemoveAll(*this);
    profile.Events().ValueChangedEvent.RemoveAll(*this);
}

std::uint32_t RewardingResources::Get(Type type, bool clear) {
    auto it = resources.find(type);
    const std::uint32_t amount = it == resources.end() ? 0 : it->second;
    if (clear) Clear(type);
    return amount;
}

}  // namespace Zestory
