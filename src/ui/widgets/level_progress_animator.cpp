/*
 * Turns elapsed time into a points total and splits that total by level. The constructor sorts the
 * thresholds; Run fixes the clamped start, the distance and the duration; Update then moves
 * TotalProgress, and Compute derives the public level fields from it. Update builds on the
 * TotalProgress left by the call before it, so crossing several levels takes several calls.
 */
#include "ui/widgets/level_progress_animator.h"

#include <algorithm>

namespace Zestory {

LevelProgressAnimator::LevelProgressAnimator(std::vector<std::uint32_t> thresholds, FunctionType type)
    : levels(std::move(thresholds)), functionType(type) {
    std::sort(levels.begin(), levels.end());
    maxProgress = levels.empty() ? 0 : levels.back();
}

// A value equal to a threshold belongs to the next level, except that the last level also holds
// its own threshold: with 10, 20 and 30, the value 10 gives 1 and 30 gives 2.
std::size_t LevelProgressAnimator::LevelOf(std::uint32_t value) const {
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (value < levels[i]) return i;
    return levels.empty() ? 0 : levels.size() - 1;
}

void LevelProgressAnimator::Compute(std::uint32_t total) {
    if (levels.empty()) return;
    const std::size_t level = LevelOf(total);
    LevelIndex = std::int32_t(level);
    LevelMaxProgress = levels[level];
    const std::uint32_t prev = level == 0 ? 0 : levels[level - 1];
    // Cannot wrap: LevelOf has passed the threshold below this level, so total is at least prev.
    // With 100 and 250, a total of 150 gives 50 of 150.
    InLevelProgress = total - prev;
    InLevelMaxProgress = LevelMaxProgress - prev;
    InLevelProgressNorm = InLevelMaxProgress > 0 ? float(InLevelProgress) / float(InLevelMaxProgress) : 1.0f;
}

void LevelProgressAnimator::Init(std::uint32_t from, std::uint32_t to, float time) {
    startTime = time;
    TotalProgress = fromValue = std::min(from, maxProgress);
    toValue = std::min(to, maxProgress);
    distance = toValue > fromValue ? toValue - fromValue : 0;
}

void LevelProgressAnimator::Run(std::uint32_t from, std::uint32_t to, float time, float runDuration) {
    Init(from, to, time);
    duration = runDuration;
    Compute(TotalProgress);
}

void LevelProgressAnimator::Run(std::uint32_t from, std::uint32_t to, float time, std::uint32_t pointsPerSecond) {
    speed = float(pointsPerSecond);
    Init(from, to, time);
    // 300 points at 100 a second take 3 s; zero speed gives zero duration, which Update treats as
    // time already run out.
    duration = speed > 0 ? float(distance) / speed : 0;
    Compute(TotalProgress);
}

void LevelProgressAnimator::Update(float time) {
    const float p = duration <= 0 ? 1.0f : std::clamp((time - startTime) / duration, 0.0f, 1.0f);
    const std::uint32_t b = fromValue + std::uint32_t(LerpFunction::Get(0, 1, p, functionType) * float(distance));
    if (levels.empty()) return;
    const std::size_t current = LevelOf(TotalProgress);
    const std::uint32_t threshold = levels[current];
    if (LevelOf(b) == current || threshold == 0) {
        TotalProgress = b;
    } else if (TotalProgress + 1 == threshold) {
        // From a level's last point the count enters the next level, but a fast count still shows
        // that level's last point before any further one: every tier is seen full.
        const std::size_t next = current + 1;
        TotalProgress = next < levels.size() && b >= levels[next] ? levels[next] - 1 : b;
    } else {
        // With 10, 20 and 30 and a jump from 0 to 25, successive updates give 9, 19 and 25.
        TotalProgress = threshold - 1;
    }
    Compute(TotalProgress);
}

}  // namespace Zestory
