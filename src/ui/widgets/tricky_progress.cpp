/*
 * Maps money onto a progress bar whose star goals need not be evenly spaced, and shows the
 * matching number of stars. The config turns a star count into bar fractions, `Init` pairs these
 * with the money goals index by index, and `GetNormalizedProgress` interpolates between
 * neighbouring pairs. Both lists start with a 0 entry for the empty bar, so they must stay equally
 * long. Bad or absent config is logged and replaced by usable values instead of stopping the
 * screen.
 */
#include "ui/widgets/tricky_progress.h"

#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "ui/widgets/small_animators.h"

namespace Zestory {

ZESTORY_DATA_ASSET(TrickyProgressConfig);
ZESTORY_COMPONENT(TrickyProgress);
ZESTORY_COMPONENT(StarsController);

namespace {

const Logger& ConfigLog() {
    static const Logger log("TrickyProgressConfig");
    return log;
}

}  // namespace

void TrickyProgressConfig::StarSettings::Describe(Fields& fields) {
    fields.Value("starCount", starCount);
    fields.Value("parts", parts);
}

void TrickyProgressConfig::RadialPlacementSettings::Describe(Fields& fields) {
    fields.Value("starCount", starCount);
    fields.Value("angleDelta", angleDelta);
    fields.Value("radius", radius);
    fields.Value("heightCompensation", heightCompensation);
    fields.Value("scaleDelta", scaleDelta);
}

void TrickyProgressConfig::Describe(Fields& fields) {
    fields.Value("trickyProgressSettings", trickyProgressSettings);
    fields.Value("radialPlacementSettings", radialPlacementSettings);
}

// Returns 0 followed by one fraction per star, never falling and never above 1, whatever the
// config holds.
std::vector<float> TrickyProgressConfig::GetPartsForStarCount(std::int32_t n) const {
    const auto found = std::find_if(trickyProgressSettings.begin(), trickyProgressSettings.end(),
                                    [&](const StarSettings& s) { return s.starCount == n; });
    std::vector<float> result{0};
    if (found == trickyProgressSettings.end()) {
        ConfigLog().WithField("startCount", n).Warn("tricky progress config not found");
        // Even split as a fallback: three stars give 0, 1/3, 2/3, 1. With `n` at zero the loop
        // does not run, so nothing is divided by zero.
        for (std::int32_t i = 1; i <= n; ++i) result.push_back(std::clamp(float(i) / float(n), 0.0f, 1.0f));
        return result;
    }
    const bool exact = std::int32_t(found->parts.size()) == found->starCount;
    if (!exact) ConfigLog().WithField("startCount", n).Error("tricky progress config part count not valid");
    // Surplus parts are ignored, and a negative star count is taken as zero before the unsigned
    // cast.
    const std::size_t taken = std::min(found->parts.size(), std::size_t(std::max(found->starCount, 0)));
    for (std::size_t i = 0; i < taken; ++i) {
        const float previous = result.back();
        const float part = found->parts[i];
        if (previous > part)
            ConfigLog()
                .WithField("startCount", n)
                .Error(exact ? "tricky progress config parts not valid" : "tricky progress config not valid");
        // A part lower than the one before is raised to it, and the rest are padded with 1 below.
        // For three stars, parts 0.5 and 0.4 give 0, 0.5, 0.5, 1. The lower bound cannot exceed 1,
        // as each earlier result was clamped too.
        result.push_back(std::clamp(part, previous, 1.0f));
    }
    while (std::int32_t(result.size()) < n + 1) result.push_back(1);
    return result;
}

std::optional<TrickyProgressConfig::RadialPlacementSettings> TrickyProgressConfig::GetRadialPlacementSettings(
    std::int32_t n) const {
    for (const auto& s : radialPlacementSettings)
        if (s.starCount == n) return s;
    ConfigLog().WithField("starCount", n).Warn("radial palcement settings for stars not found");
    const RadialPlacementSettings* nearest = nullptr;
    // The strict comparison lets the earlier entry win a tie: asked for 3 with entries for 2 and
    // 4, the one listed first is used. The result keeps its own `starCount`, which may differ from
    // `n`.
    for (const auto& s : radialPlacementSettings)
        if (!nearest || std::abs(s.starCount - n) < std::abs(nearest->starCount - n)) nearest = &s;
    // Reached only when the config has no radial entries, so callers must handle an empty result.
    if (!nearest) return std::nullopt;
    return *nearest;
}

void TrickyProgress::Init(const std::vector<std::uint32_t>& steps, const TrickyProgressConfig& config) {
    progressParts = config.GetPartsForStarCount(std::int32_t(steps.size()));
    goalTirs.assign(1, 0);
    goalTirs.insert(goalTirs.end(), steps.begin(), steps.end());
}

// Finds the last goal reached and interpolates to the next. With goals 0, 100, 300 and parts 0,
// 0.5, 1, money of 200 gives 0.5 + 0.5 * 100 / 200 = 0.75. Before `Init` the result is 0.
float TrickyProgress::GetNormalizedProgress(std::int32_t money) const {
    if (goalTirs.empty() || progressParts.size() < goalTirs.size()) return 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < goalTirs.size(); ++i)
        if (std::int64_t(money) >= std::int64_t(goalTirs[i])) k = i;
    const std::size_t k2 = k + 1 < goalTirs.size() ? k + 1 : k;
    // Past the last goal there is no next one, so the bar rests at the last part; this also keeps
    // the division below away from zero.
    if (goalTirs[k2] == goalTirs[k]) return progressParts[k];
    return progressParts[k] + (progressParts[k2] - progressParts[k]) * float(std::int64_t(money) - goalTirs[k]) /
                                  float(goalTirs[k2] - goalTirs[k]);
}

void StarsController::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("starPrototype", starPrototype);
}

void StarsController::HideAll() {
    for (auto& star : stars)
        if (star) star->SetActive(false);
}

// Copies are kept and reused: the list grows to the largest count asked for and never shrinks.
// Showing 3 and then 2 only leaves the third hidden, and a count of zero or less hides all.
void StarsController::ShowStars(std::int32_t count, TransparencyAnimator* transparencyAnimator) {
    HideAll();
    const bool copying = std::int32_t(stars.size()) < count;
    while (std::int32_t(stars.size()) < count) {
        SceneObject& copy = GetScene().Clone(*starPrototype, &Object(), false);
        stars.emplace_back(&copy);
        if (transparencyAnimator)
            if (auto* image = copy.GetComponent<UI::Image>()) transparencyAnimator->AddImage(*image);
    }
    // Done once after the loop, and only when copies were made, as reused stars add no images.
    if (copying && transparencyAnimator) transparencyAnimator->UpdateImages();
    for (std::int32_t i = 0; i < count && std::size_t(i) < stars.size(); ++i) stars[std::size_t(i)]->SetActive(true);
}

}  // namespace Zestory
