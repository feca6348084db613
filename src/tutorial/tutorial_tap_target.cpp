// Where the lesson asks the player to tap, for the script driver's `follow-tutorial`: the
// tutorial panel's hand, hole or tap-to-continue, else the fingertip of the level's hand.
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "core/game.h"
#include "core/game_state.h"
#include "devtools/drive/game_hooks.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/screens/wardrobe/select_character_window.h"

namespace Zestory::Tutorial {

std::optional<Vec2> FindTapTarget() {
    if (!Game::uiManager) return std::nullopt;
    if (TutorialPanel* panel = Game::uiManager->GetPanel<TutorialPanel>();
        panel && panel->Object().ActiveInHierarchy()) {
        if (auto target = panel->TapTarget()) return target;
    }
    // The chef choice asks for a chef: its confirm button once a chef stands in front.
    if (SelectCharacterWindow* choice = Game::uiManager->GetWindow<SelectCharacterWindow>();
        choice && Game::uiManager->TopWindow() == choice && choice->PlayObject().ActiveInHierarchy()) {
        const RectTransform* rect = choice->PlayObject().GetRectTransform();
        Canvas* canvas = choice->GetComponentInParent<Canvas>();
        if (rect && canvas) {
            const auto corners = rect->WorldCorners();
            return WorldToScreenPoint(canvas->RootCanvas(), (corners[0] + corners[2]) * 0.5f);
        }
    }
    ArenaWindow* window = Game::uiManager->GetWindow<ArenaWindow>();
    ArenaPanel* arena = window && window->Object().ActiveInHierarchy() ? window->Panel() : nullptr;
    HandTapEffect* hand = arena ? arena->HandTap() : nullptr;
    if (!hand || !hand->IsShown() || !hand->Object().ActiveInHierarchy()) return std::nullopt;
    Canvas* canvas = hand->GetComponentInParent<Canvas>();
    if (!canvas) return std::nullopt;
    // Where a player sees the finger, not where the hand was asked to point: a hand drawn over
    // the wrong device then taps that device.
    const RectTransform* finger = hand->Finger();
    return WorldToScreenPoint(*canvas, finger ? finger->Position() : hand->GetTransform().Position());
}

// Inside a level a running step always asks again once its line has been read; in the lobby a
// step may wait on a window of its own (the name), which is for the script to fill in.
bool IsStepUnderWay() {
    return Game::tutorial && Game::tutorial->IsStepRunning() && Game::State().CurrentGameState() == GameState::Arena;
}

void InstallDriveHooks() {
    Drive::GameHooks::tutorialTarget = &FindTapTarget;
    Drive::GameHooks::tutorialBusy = &IsStepUnderWay;
}

}  // namespace Zestory::Tutorial
