#pragma once
// The HUD's side of a level's presenter: the composite presenter of the room hands it every call
// of `ILevelPresenter` that the HUD answers, and the room tells it when a level begins, shows its
// cooks and ends.
//
//     hud.Attach(level);            // while the level loads
//     hud.AddCharacters(level);     // once its cooks exist, before the HUD shows
//     hud.ShowHud();                // play starts
//     ...
//     hud.Detach();                 // the level is released
//
// It finds the HUD window through the window manager; without one every call does nothing.

#include <cstdint>
#include <string>

#include "arena/hud/arena_character_info.h"
#include "base/event.h"
#include "base/log.h"
#include "level/level_presenter.h"

namespace Zestory {

class ArenaWindow;
class GameLevel;
class IGameLevel;
class IFlyingCoinPool;
class UIManager;

class HudPresenter : public Trackable {
public:
    explicit HudPresenter(UIManager* ui);
    ~HudPresenter() override;
    HudPresenter(const HudPresenter&) = delete;

    // The HUD takes the level's configuration, statistics and boosters, and follows its clock.
    void Attach(GameLevel& level);
    // One record per cook with a wallet; the player's first gets the booster buttons.
    void AddCharacters(GameLevel& level);
    // Back to the pools; the clock is no longer followed.
    void Detach();
    // The view's pool of flying coins.
    void SetCoinPool(IFlyingCoinPool* pool);

    // The HUD's part of ILevelPresenter.
    void ShowHud();
    void UpdateWallets(const LevelStats& stats);
    void UpdateBoosters(std::uint32_t characterId, std::int64_t time);
    void CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total);
    void ShowFinishMessage(const FinishMessageData& data);
    void AddCharacterName(std::uint32_t characterId, bool showArrow);
    void ShowDeviceSelection(std::int32_t deviceUid, bool selected);
    void ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice);

    // The record of one cook, from the level.
    static ArenaCharacterInfo MakeCharacterInfo(GameLevel& level, std::uint32_t characterId);

    ArenaWindow* Window() const;

private:
    void OnTimerChanged(std::int64_t remainingMs);
    static const Logger& Log();

    UIManager* ui = nullptr;
    Ref<GameLevel> level;
};

}  // namespace Zestory
