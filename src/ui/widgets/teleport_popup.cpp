/*
 * Counts down to a teleport by rewriting two labels every frame from the level clock. `DoPrepare`
 * replaces a running countdown with a new `Countdown` routine, which waits, counts and then tidies
 * up after itself. `DoStart` is independent of it and only shows the message.
 */
#include "ui/widgets/teleport_popup.h"

#include "base/format.h"
#include "base/loop.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

constexpr std::int64_t MillisPerSecond = 1000;
constexpr std::int64_t MillisPerHundredth = 10;

}  // namespace

ZESTORY_COMPONENT(TeleportPopup);

void TeleportPopup::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Value("timerDelayMs", timerDelayMs);
    fields.Required("prepareTimerText", prepareTimerText);
    fields.Required("prepareTimerFracText", prepareTimerFracText);
    fields.Optional("prepareTimerAnimator", prepareTimerAnimator);
}

// Whole seconds are cut, not rounded, to fit the fraction beside them: 1999 ms reads "1" and
// ".99". Both texts must come from the same remaining time.
std::string TeleportPopup::SecondsText(std::int64_t remainingMs) {
    return std::to_string(remainingMs / MillisPerSecond);
}

std::string TeleportPopup::FractionText(std::int64_t remainingMs) {
    const std::int64_t hundredths = (remainingMs % MillisPerSecond) / MillisPerHundredth;
    return Format(".{0:d2}", hundredths);
}

void TeleportPopup::DoPrepare(std::int64_t serverStartTimeMs, LevelClock levelTime) {
    countdown.Stop();
    // A routine stopped midway never reaches its own final `StopPulse`, so the scale is restored
    // here.
    StopPulse();
    // On the loop, not on this component: the window is shown only after this call.
    countdown = GetLoop().Start(*this, Countdown(serverStartTimeMs, timerDelayMs, std::move(levelTime)));
}

void TeleportPopup::DoStart() {
    MessageManager::Instance()->ShowMessageUnique("Abracadabra!", MessageManager::BigWhitePreset);
}

void TeleportPopup::Pulse() {
    if (prepareTimerAnimator && !prepareTimerAnimator->IsAnimating()) prepareTimerAnimator->StartAnimation();
}

void TeleportPopup::StopPulse() {
    if (prepareTimerAnimator) prepareTimerAnimator->StopAnimation();
}

Routine TeleportPopup::Countdown(std::int64_t serverStartTimeMs, std::int64_t delayMs, LevelClock levelTime) {
    SceneObject& seconds = prepareTimerText->Object();
    seconds.SetActive(false);
    co_await WaitSeconds(double(delayMs) / MillisPerSecond);
    // The count ends one delay before the server's time. With a start at 10000 and a delay of 750
    // the target is 9250; if the wait ends at 7750, the labels begin at "1" and ".50".
    const std::int64_t target = serverStartTimeMs - delayMs;
    seconds.SetActive(true);
    // The remaining time is positive inside the loop, so -1 matches no second and the first pass
    // always asks for a pulse.
    std::int64_t lastSecond = -1;
    for (;;) {
        // An empty clock reads as the target itself, which ends the loop at once.
        const std::int64_t now = levelTime ? levelTime() : target;
        if (now >= target) break;
        const std::int64_t remaining = target - now;
        const std::int64_t whole = remaining / MillisPerSecond;
        if (whole != lastSecond) {
            lastSecond = whole;
            Pulse();
        }
        prepareTimerText->SetText(SecondsText(remaining));
        prepareTimerFracText->SetText(FractionText(remaining));
        co_await NextFrame();
    }
    StopPulse();
    seconds.SetActive(false);
}

}  // namespace Zestory
