#pragma once
// The level clock of the HUD: the time left as "MM:SS". From `dangerTimer` seconds left it takes
// the danger look (its own background, label colour and a glow) and plays a short pulse on each
// new second; from `glowStartTimer` seconds left the glow grows a step a second; at zero it plays
// its finish pulse. Only `Reset` leaves the danger look.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"

namespace Zestory {

class GameTimer : public Component {
public:
    static constexpr const char* TimerDangerAnimation = "ArenaTimerAnimation";
    static constexpr const char* TimerEndAnimation = "ArenaTimerAnimationFinish";

    // "MM:SS" of a time left in ms (minutes past 99 keep their digits).
    static std::string Format(std::int64_t timerMs);

    void Reset();
    // The time left in ms, never negative.
    void UpdateTimer(std::int64_t timerMs);

    bool IsInDanger() const { return inDanger; }
    void Describe(Fields& fields) override;

private:
    void EnterDanger();

    Ref<UI::Image> background;
    Ref<SceneObject> glow;
    Ref<Text> timerLabel;
    std::shared_ptr<const Sprite> normalBackgroundSprite;
    std::shared_ptr<const Sprite> dangerBackgroundSprite;
    Ref<ClipPlayer> dangerAnimation;
    Color normalTextColor;
    Color dangerTextColor;
    int dangerTimer = 10;
    int glowStartTimer = 5;
    float glowScaleStep = 0.1f;

    std::int32_t prevTime = INT32_MAX;
    bool inDanger = false;
};

}  // namespace Zestory
