#pragma once
// Goal bars whose stars sit at designed places: each star tier of a level gets the share of the
// bar that `TrickyProgressConfig` gives for its star count, and an amount moves linearly inside its
// tier. Also the arc on which star widgets place those stars, and a row of stars copied from one
// prototype as needed.
//
//     tricky.Init({100, 300, 1000}, config);   // parts 0, 0.3, 0.6, 1 from the config
//     tricky.GetNormalizedProgress(650);       // 0.8

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace Zestory {

class TransparencyAnimator;

class TrickyProgressConfig : public DataAsset {
public:
    struct StarSettings {
        std::int32_t starCount = 0;
        // The bar's fraction at which each star is reached, in star order.
        std::vector<float> parts;
        void Describe(Fields& fields);
    };
    struct RadialPlacementSettings {
        std::int32_t starCount = 3;
        float angleDelta = 25;  // degrees between neighbours
        float radius = 300;
        float heightCompensation = 100;
        float scaleDelta = 0.3f;
        void Describe(Fields& fields);
    };

    std::vector<StarSettings> trickyProgressSettings;
    std::vector<RadialPlacementSettings> radialPlacementSettings;

    // n + 1 entries: 0, then each star's part, never decreasing and never above 1. Problems of
    // the configuration are logged, and an even split stands in for a missing entry.
    std::vector<float> GetPartsForStarCount(std::int32_t starCount) const;
    // The entry of that star count, else the nearest (the earlier on a tie); none for an empty list.
    std::optional<RadialPlacementSettings> GetRadialPlacementSettings(std::int32_t starCount) const;

    void Describe(Fields& fields) override;
};

class TrickyProgress : public Component {
public:
    void Init(const std::vector<std::uint32_t>& steps, const TrickyProgressConfig& config);
    float GetNormalizedProgress(std::int32_t money) const;
    const std::vector<float>& ProgressParts() const { return progressParts; }

private:
    std::vector<float> progressParts;
    std::vector<std::uint32_t> goalTirs;
};

// Shows a number of stars, copying the prototype when it has too few.
class StarsController : public Component {
public:
    // With an animator, each new copy's image fades with the others.
    void ShowStars(std::int32_t count, TransparencyAnimator* transparencyAnimator = nullptr);
    void HideAll();
    std::size_t MadeCount() const { return stars.size(); }
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> starPrototype;
    std::vector<Ref<SceneObject>> stars;
};

}  // namespace Zestory
