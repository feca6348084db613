#pragma once
// The window laid over the kitchen while a level is played, online or offline. It holds one HUD
// state per level (the versus state for a level whose goal is split, else the co-operative state
// of its template), the overlay of world-anchored widgets, the player's booster buttons, the
// emoji and exit buttons, and developer controls. Every other part reaches the HUD through it.
//
// Per level: `Init` (HUD hidden) -> `AddCharacter` per cook -> shown (`OnOpen`: music) ->
// `ShowUI` when play starts -> timer, wallet and booster updates -> `Release` -> `OnClose`.
// Each booster button is subscribed once, for the window's life: a tap fires one event.

#include <cstdint>
#include <string>
#include <vector>

#include "arena/hud/arena_character_info.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/booster_button.h"
#include "arena/hud/flying_coin.h"
#include "arena/hud/hud_states.h"
#include "arena/online/arena_debug_info_panel.h"
#include "base/event.h"
#include "engine/animation/clip_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "level/offline/arena_elements_state.h"
#include "ui/core/base_window.h"

namespace Zestory {

class IGameLevel;
class LevelStats;
class ActiveBoostersController;

class ArenaWindow : public BaseWindow {
public:
    Event<std::uint32_t> BoosterClickEvent;
    // true: a harder bot.
    Event<bool> BotComplexitySwitchEvent;

    // The room, while it loads a level. `stats` and `boosters` are the level's.
    void Init(const SvConfigGame::LevelConfig& levelConfig, LevelStats* stats, const ActiveBoostersController* boosters,
              const ArenaElementsState& elements);
    void AddCharacter(const ArenaCharacterInfo& info);
    void ShowUI() { SetActiveUI(true); }
    void SetActiveUI(bool active);
    bool IsUiActive() const { return isUiActive; }
    void UpdateTimer(std::int64_t timeMs, std::int64_t levelTime);
    void UpdateWallets(const LevelStats& stats);
    void CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& stats,
                      std::uint32_t cheque);
    void SetActiveWallet(std::uint32_t characterId, bool active);
    void SetActiveExit(bool active);
    void Release();

    // Boosters, for the player's cook only.
    void UpdateBoosters(std::uint32_t characterId, std::int64_t time);
    void ActivateBooster(std::uint32_t characterId, std::uint32_t boosterId);
    void ActivateBoosterButtons(bool active);
    RectTransform* GetTutorialBoosterButton() const;
    void ShowBoosterIneffectiveInfo();

    // The developer bot-difficulty line: the rules group's text key.
    void UpdateBotComplexity(const std::string& locKey);
    bool IsBotAutoComplexityOn() const;

    // Bound to controls.
    void DecreaseBotComplexity() { BotComplexitySwitchEvent.Raise(false); }
    void IncreaseBotComplexity() { BotComplexitySwitchEvent.Raise(true); }
    void ChangeBotAutoComplexity();
    void Exit();
    // The developer's match and level counters, shown or hidden.
    void ToggleDebugInfo();
    void EmojiToggleVisibility();
    void ShowProdDebugInfo();

    ArenaPanel* Panel() const { return arenaPanel.Get(); }
    ArenaSpecialUiStateLogic* CurrentState() const { return currentState.Get(); }
    IFlyingCoinPool* CoinPool() const { return coinPool; }
    void SetCoinPool(IFlyingCoinPool* pool) { coinPool = pool; }
    std::uint32_t PlayerCharacterId() const { return playerCharacterId; }
    const std::vector<Ref<BoosterButton>>& BoosterButtons() const { return boosterButtons; }

    bool IsHidesOtherWindows() const override { return true; }
    void OnOpen() override;
    void OnClose() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    void OnBoosterClicked(std::uint32_t boosterId) { BoosterClickEvent.Raise(boosterId); }
    static const Logger& Log();

    Ref<ArenaSpecialUiStateLogic> arenaStateCoop;
    Ref<ArenaSpecialUiStateLogic> arenaStatePvp;
    Ref<SceneObject> boostersContainer;
    std::vector<Ref<BoosterButton>> boosterButtons;
    Ref<SceneObject> emojiButton;
    Ref<Text> botComplexityText;
    Ref<Button> botPreviousComplexityButton;
    Ref<Button> botNextComplexityButton;
    Ref<Toggle> botAutoComplexityToggle;
    Ref<SceneObject> debugContainer;
    Ref<ArenaPanel> arenaPanel;
    Ref<SceneObject> exitButton;
    Ref<CanvasGroup> canvasGroup;
    Ref<ClipPlayer> windowAnimation;
    std::vector<Ref<RectTransform>> backgroundRectTransforms;
    Ref<SceneObject> prodDebugContainer;
    Ref<ArenaDebugInfoPanel> debugInfoPanel;
    Ref<Text> prodDebugText;

    Ref<ArenaSpecialUiStateLogic> currentState;
    ArenaElementsState elementsState;
    std::uint32_t playerCharacterId = 0;
    bool isUiActive = false;
    bool buttonsSubscribed = false;
    int prodDebugClicks = 0;
    double prodDebugLastClickTime = -100;
    IFlyingCoinPool* coinPool = nullptr;
    const ActiveBoostersController* boostersController = nullptr;
};

}  // namespace Zestory
