#pragma once
// Counts a total of points from one value to another across sorted level thresholds, giving at
// each step the level reached and the progress inside it. A count that crosses thresholds stops
// one update at the last point of every level it passes, however fast it runs, so each level bar
// is seen full before it starts again. Driven by its owner, who calls Update with the time each
// frame.

#include <cstdint>
#include <vector>

#include "base/lerp_function.h"

namespace Zestory {

class LevelProgressAnimator {
public:
    LevelProgressAnimator(std::vector<std::uint32_t> levels, FunctionType functionType);

    void Init(std::uint32_t from, std::uint32_t to, float time);
    void Run(std::uint32_t from, std::uint32_t to, float time, float duration);
    void Run(std::uint32_t from, std::uint32_t to, float time, std::uint32_t speed);
    void Update(float time);
    bool IsRunning() const { return TotalProgress < toValue; }

    std::uint32_t TotalProgress = 0;
    std::uint32_t InLevelProgress = 0;
    std::uint32_t InLevelMaxProgress = 0;
    float InLevelProgressNorm = 0;
    std::uint32_t LevelMaxProgress = 0;
    std::int32_t LevelIndex = 0;

private:
    std::size_t LevelOf(std::uint32_t value) const;
    void Compute(std::uint32_t total);

    std::vector<std::uint32_t> levels;
    float startTime = 0;
    std::uint32_t fromValue = 0, toValue = 0;
    float speed = 10;
    float duration = 0;
    std::uint32_t distance = 0;
    FunctionType functionType;
    std::uint32_t maxProgress = 0;
};

}  // namespace Zestory
