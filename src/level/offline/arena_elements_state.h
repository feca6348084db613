#pragma once
// Which in-level elements and bot behaviours a level shows. Passed on unchanged to the level and
// to the finish screens; an online level gets the defaults.

namespace Zestory {

struct ArenaElementsState {
    // The pause window's leave button and the restart window's return button.
    bool IsExitEnabled = true;
    // The emoji panel, in the level's HUD and on the finish screen.
    bool IsEmojiEnabled = true;
    // The HUD's booster buttons never run out.
    bool IsBoosterInfinite = false;
    // The partner bot is hidden: no view, its seats locked, no wallet, no bot brain, no name label.
    bool IsBotHidden = false;
};

}  // namespace Zestory
