#pragma once
// A status line followed by dots revealed one at a time, one step each half second of real time:
// from a reset "Looking", "Looking", "Looking.", "Looking..", "Looking...", and then "Looking.",
// "Looking.", "Looking..", "Looking..." again: after the first pass the bare text does not come
// back and one dot holds for two steps. The dots are always in the label's text; the count of
// visible characters hides them. Its owner calls `Update` once a frame.

#include <string>

#include "base/lifetime.h"

namespace Zestory {

class Text;

class TextWithEllipsisAnimator {
public:
    static constexpr double FrameTime = 0.5;
    static constexpr const char* Ellipsis = "...";
    static constexpr int EllipsisLength = 3;

    explicit TextWithEllipsisAnimator(Text& label);
    void SetStatusText(const std::string& text, bool animateEllipsis, bool resetAnimationFrames);
    void Update();
    void ResetAnimationFrames();
    void SetNextEllipsisFrameTime(double now) { nextEllipsisFrameTime = now + FrameTime; }
    void UpdateStatusText();
    // The status text, without its dots.
    const std::string& Status() const { return status; }

private:
    double Now() const;

    Ref<Text> headerText;
    std::string status;
    int currentEllipsisIndex = 0;
    double nextEllipsisFrameTime = 0;
    bool animateEllipsis = false;
    int currentTextLength = 0;
    bool animationRoundFinished = false;
};

}  // namespace Zestory
