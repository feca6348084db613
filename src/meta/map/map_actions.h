#pragma once
// What the event map screen asks of the map controller.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace Zestory {

// A banner of the map, by name; empty sprites when the name is unknown.
struct MapBanner {
    std::string BannerName;
    std::shared_ptr<const Sprite> Banner;
    std::shared_ptr<const Sprite> BannerSmall;
};

class IMapActions {
public:
    virtual ~IMapActions() = default;

    // The player picked a run on the map: collect a finished run's rewards, or select the run.
    virtual void CheckRewardsAndChangeActivity(std::uint32_t eventId, std::uint32_t activityId,
                                               std::int64_t subActivityId) = 0;
    virtual void OpenPreviousLadder(std::uint32_t eventId) = 0;
    virtual std::shared_ptr<const Sprite> GetKitchenFooterIcon(std::uint32_t activityId) = 0;
    virtual MapBanner GetMapBanner(const std::string& bannerName) = 0;
    // Shows or hides the full-screen blocker of interface input.
    virtual void BlockUIInput(bool block) = 0;
    virtual bool IsNotificationBadgesLocked() const = 0;
};

}  // namespace Zestory
