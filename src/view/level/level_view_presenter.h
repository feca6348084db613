#pragma once
// The level view's side of what a level shows: the camera's moves, the extra devices, the
// teleport rig, and where the mentor chef and the cooks' views stand. The composite level
// presenter of the arena hands these calls here.
//
// The room binds the level view it took from the pool (and the level's input, whose pointer
// half this class then runs) and unbinds it before returning the view to the pool.

#include <cstdint>
#include <optional>
#include <span>

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "level/grid/coord.h"
#include "level/level_presenter.h"

namespace Zestory {

class GameInput;
class GameLevelViewV2;
class ICookViews;
class Transform;

namespace Core::Views {
class TeleportSetup;
}

class LevelViewPresenter : public Trackable {
public:
    explicit LevelViewPresenter(ICookViews& cooks);
    ~LevelViewPresenter() override;
    LevelViewPresenter(const LevelViewPresenter&) = delete;

    // `input` may be null (a level without the player's input, such as a replay).
    void Bind(GameLevelViewV2& levelView, std::int32_t kitchenForm, GameInput* input);
    void Unbind();
    // The level's input, once the level is built; its pointer half then runs.
    void SetInput(GameInput* input);
    GameLevelViewV2* LevelView() const { return levelView.Get(); }

    void CreateExtraDevicePlaceholder(Coord cell);
    // The placeholders play, and the extra devices present at the start unpack.
    void PlayExtraDevicesUnpack();
    // Every extra device unpacked at once and the placeholders hidden (a short intro).
    void UnpackExtraDevicesImmediately();
    // The mentor chef faces the players, a little forward of its cell.
    void PlaceChiefView();

    void ForceCameraToGame(std::int32_t kitchenForm);
    void MoveCameraToGame(std::int32_t kitchenForm);
    // The pre-start view, its anchor moved onto the player's cook.
    void ForceCameraToPreStart(std::int32_t kitchenForm, std::uint32_t playerCharacterId);

    // Takes the rig from the pools and places it over the kitchen's centre; false without one.
    bool CreateTeleportRig();
    void ReleaseTeleportRig();
    void ShowTeleportArms(float seconds);
    void RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds);
    // A cook's view stands on a cell at once.
    void PlaceCharacterView(std::uint32_t characterId, Coord cell);

    // The view of a floor cell, or null outside the board.
    Transform* CellView(Coord cell) const;
    // The world position of a cell's view, or none outside the board.
    std::optional<Vec3> CellPosition(Coord cell) const;
    // Where the cell shows on the screen, in pixels from the bottom left; none off screen.
    std::optional<Vec2> CellPixel(Coord cell) const;

private:
    ICookViews& cooks;
    Ref<GameLevelViewV2> levelView;
    std::int32_t kitchenForm = 1;
    Ref<Core::Views::TeleportSetup> teleportRig;
    Ref<Component> pointer;
};

}  // namespace Zestory
