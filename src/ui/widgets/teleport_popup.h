#pragma once
// The co-op teleport countdown: after a short delay the seconds left before the teleport and
// their hundredths, then "Abracadabra!" when it happens. The level's teleport controller drives
// it on the level clock (in a match, the match server's time).

#include <cstdint>
#include <functional>

#include "engine/text/text.h"
#include "ui/core/base_window.h"
#include "ui/widgets/transform_animators.h"

namespace Zestory {

class TeleportPopup : public BaseWindow {
public:
    // The level clock, milliseconds.
    using LevelClock = std::function<std::int64_t()>;

    // Starts the countdown to `serverStartTimeMs - timerDelayMs`; the caller then shows the window.
    void DoPrepare(std::int64_t serverStartTimeMs, LevelClock levelTime);
    void DoStart();
    bool IsCountingDown() const { return countdown.IsRunning(); }

    // "1" and ".05" for 1 050 ms.
    static std::string SecondsText(std::int64_t remainingMs);
    static std::string FractionText(std::int64_t remainingMs);

    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    Routine Countdown(std::int64_t serverStartTimeMs, std::int64_t delayMs, LevelClock levelTime);
    // Each new whole second pulses the seconds, unless the last pulse is still playing; the
    // countdown's end restores their scale.
    void Pulse();
    void StopPulse();

    std::int64_t timerDelayMs = 750;
    Ref<Text> prepareTimerText;
    Ref<Text> prepareTimerFracText;
    Ref<Animators::ScaleObjectAnimator> prepareTimerAnimator;
    RoutineHandle countdown;
};

}  // namespace Zestory
