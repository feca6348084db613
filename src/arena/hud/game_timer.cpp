/*
 * Turns the remaining milliseconds into whole seconds and redraws only when that number changes.
 * UpdateTimer compares it with prevTime, enters the danger look once, then scales the glow and
 * plays clips; Reset restores the normal look and must run before the clock serves another level.
 */
#include "arena/hud/game_timer.h"

#include <fmt/format.h>

#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(GameTimer);

void GameTimer::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("background", background);
    fields.Required("glow", glow);
    fields.Required("timerLabel", timerLabel);
    fields.Optional("normalBackgroundSprite", normalBackgroundSprite);
    fields.Optional("dangerBackgroundSprite", dangerBackgroundSprite);
    fields.Optional("dangerAnimation", dangerAnimation);
    fields.Value("normalTextColor", normalTextColor);
    fields.Value("dangerTextColor", dangerTextColor);
    fields.Value("dangerTimer", dangerTimer);
    fields.Value("glowStartTimer", glowStartTimer);
    fields.Value("glowScaleStep", glowScaleStep);
}

std::string GameTimer::Format(std::int64_t timerMs) {
    // Part seconds are dropped: 61999 ms gives 61 and reads "01:01", while a negative time reads
    // "00:00".
    const std::int64_t secs = std::max<std::int64_t>(timerMs, 0) / 1000;
    return fmt::format("{:02}:{:02}", secs / 60, secs % 60);
}

void GameTimer::Reset() {
    // No clamped time divided by 1000 reaches this value, so the first update after a reset is
    // never skipped as unchanged.
    prevTime = INT32_MAX;
    inDanger = false;
    glow->SetActive(false);
    glow->GetTransform().SetLocalScale({1, 1, 1});
    if (normalBackgroundSprite) background->SetSprite(normalBackgroundSprite);
    timerLabel->SetColor(normalTextColor);
    timerLabel->SetText("00:00");
}

void GameTimer::EnterDanger() {
    inDanger = true;
    if (dangerBackgroundSprite) background->SetSprite(dangerBackgroundSprite);
    timerLabel->SetColor(dangerTextColor);
    glow->SetActive(true);
}

void GameTimer::UpdateTimer(std::int64_t timerMs) {
    const auto secs = std::int32_t(std::clamp<std::int64_t>(timerMs, 0, INT32_MAX) / 1000);
    if (secs == prevTime) return;
    if (secs <= dangerTimer) {
        // The test is on crossing the limit, so a jump from 30 to 3 seconds enters danger as well.
        if (prevTime >= dangerTimer && !inDanger) EnterDanger();
        if (ClipPlayer* clips = dangerAnimation.Get()) clips->Play(TimerDangerAnimation);
    }
    if (secs <= glowStartTimer) {
        // With the defaults, 4 seconds left give a scale of 1.1 and 0 seconds give 1.5.
        const float scale = 1 + glowScaleStep * float(glowStartTimer - secs);
        glow->GetTransform().SetLocalScale({scale, scale, 1});
    }
    if (secs == 0)
        if (ClipPlayer* clips = dangerAnimation.Get()) clips->Play(TimerEndAnimation);
    prevTime = secs;
    timerLabel->SetText(Format(timerMs));
}

}  // namespace Zestory
