/*
 * Animates the dots after a status by moving only the label's limit of visible characters.
 * `SetStatusText` writes the text with all its dots and stores its visible length; `Update` then
 * adds the current dot count to that length at each step.
 */
#include "ui/widgets/text_with_ellipsis.h"

#include "base/loop.h"
#include "engine/text/text.h"

namespace Zestory {

namespace {

// Characters, as the label counts them (whitespace aside).
int VisibleLength(const std::string& text) {
    int count = 0;
    // Skips UTF-8 continuation bytes, so a character counts once however many bytes it has: "é"
    // gives 1, "Go on" gives 4.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\t' && c != '\n') ++count;
    return count;
}

}  // namespace

TextWithEllipsisAnimator::TextWithEllipsisAnimator(Text& label) : headerText(label) {}

double TextWithEllipsisAnimator::Now() const { return headerText ? headerText->GetLoop().Time().realTime : 0; }

void TextWithEllipsisAnimator::SetStatusText(const std::string& text, bool animate, bool reset) {
    animationRoundFinished = false;
    animateEllipsis = animate;
    status = text;
    currentTextLength = VisibleLength(text);
    if (headerText) headerText->SetText(text + Ellipsis);
    // Without a reset the dot index and the next step's time carry on, so a changed status does
    // not restart the dots.
    if (reset) ResetAnimationFrames();
    UpdateStatusText();
}

void TextWithEllipsisAnimator::ResetAnimationFrames() {
    currentEllipsisIndex = 0;
    SetNextEllipsisFrameTime(Now());
}

void TextWithEllipsisAnimator::UpdateStatusText() {
    if (headerText)
        headerText->SetMaxVisibleCharacters(currentEllipsisIndex + (animationRoundFinished ? 1 : 0) +
                                            currentTextLength);
}

void TextWithEllipsisAnimator::Update() {
    if (!animateEllipsis || Now() <= nextEllipsisFrameTime) return;
    const bool finished = animationRoundFinished;
    UpdateStatusText();
    // The index runs 0, 1, 2, 3 and wraps to 0, which sets the flag. The next step shows 0 + 1
    // dots and clears it, and the one after shows index 1, again one dot.
    currentEllipsisIndex = (currentEllipsisIndex + 1) % (EllipsisLength + (finished ? 0 : 1));
    animationRoundFinished = currentEllipsisIndex == 0;
    // Counted from now, not from the missed deadline, so a long frame gives one step and no burst.
    SetNextEllipsisFrameTime(Now());
}

}  // namespace Zestory
