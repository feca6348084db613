#pragma once
// What the driver's game commands need from the folders that show a level and its lesson. Each
// folder fills its own hook when its part of the game exists; an empty hook makes its command
// fail with the reason.
//
//     Drive::GameHooks::cellPixel = [](int x, int y) { return ...; };   // the level's view

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/math.h"

namespace Zestory::Drive {

struct GameHooks {
    // The screen pixel (from the bottom left) of the kitchen cell at grid column x, row y of the
    // level being played; none when no level is shown or the cell is not on screen.
    static inline std::function<std::optional<Vec2>(int x, int y)> cellPixel;
    // Hands the player's cook to a bot for the rest of this level; a reason when it cannot.
    static inline std::function<std::optional<std::string>()> autoplay;
    // Where the lesson asks for a tap now (the hand, the hole or the prompt's button), in screen
    // pixels; none when the tutorial asks nothing.
    static inline std::function<std::optional<Vec2>()> tutorialTarget;
    // A lesson step is under way: it will ask for a tap again once its line has been read.
    static inline std::function<bool()> tutorialBusy;
    // Opens the event map and gives the pixel of the event with that id once it is shown.
    static inline std::function<std::optional<Vec2>(int eventId)> eventPixel;
};

}  // namespace Zestory::Drive
