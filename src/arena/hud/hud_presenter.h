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

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/actors_presenter.h"
#include "arena/hud/arena_character_info.h"
#include "base/event.h"
#include "base/log.h"
#include "level/level_presenter.h"
#include "view/products/product_view.h"

namespace Zestory {

class ArenaPanel;
class ArenaWindow;
class ActorsViewPresenter;
class GameLevel;
class IGameLevel;
class IFlyingCoinPool;
class IViewPools;
class KitchenViewPresenter;
class UIManager;

class HudPresenter : public Trackable, public IProductProgressHud {
public:
    // Without a window manager it uses the game's.
    explicit HudPresenter(UIManager* ui = nullptr);
    ~HudPresenter() override;
    HudPresenter(const HudPresenter&) = delete;

    // Before the level's devices and products are made: their views take their bars from the HUD.
    void Prepare(GameLevel& level);
    // Once the level is built: the HUD takes its configuration, statistics and boosters, and
    // follows its clock.
    void Attach(GameLevel& level);
    // One record per cook with a wallet; the player's gets the booster buttons.
    void AddCharacters(GameLevel& level);
    void AddCharacter(GameLevel& level, std::uint32_t characterId);
    // Shows or hides one cook's side of the HUD (a hidden bot's).
    void SetActiveWallet(std::uint32_t characterId, bool active);
    // The HUD window opens over the loaded level, its boosters up to date; the finish message may show.
    void Open(GameLevel& level);
    // The level has finished: the clock stops moving.
    void StopClock();
    // Back to the pools; the clock is no longer followed.
    void Detach();
    // The level's views, where the HUD finds the cooks, the money wares and the flying coins.
    void SetViews(KitchenViewPresenter* kitchen, ActorsViewPresenter* actors, IViewPools* pools);
    // The coin pool by itself, for tests.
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
    bool IsBotAutoComplexityOn() const;
    void ShowBotComplexity(const std::string& locKey);

    // Product views' bars and check marks, while attached.
    std::array<IProductProgress*, 4> AddProductProgress(ProductViewAbstract& view,
                                                        const std::vector<ProgressType>& types) override;
    void RemoveProductProgress(ProductViewAbstract& view) override;
    void AddCheckMark(ProductViewAbstract& view) override;
    void MoveCheckMark(ProductViewAbstract& from, ProductViewAbstract& to) override;
    void RemoveCheckMark(ProductViewAbstract& view) override;
    void AddDeviceProgress(std::int32_t deviceUid, const Transform& anchor, Timers::TimerType type, bool addCheckMark,
                           std::function<bool()> visible) override;

    // Customers' order bubbles over their seats.
    void AddCustomerOrder(const Customer& customer);
    void SetCustomerOrderWaiting(const Customer& customer);
    void RemoveCustomerOrder(const Customer& customer);
    void RemoveCustomerSmile(const Customer& customer);
    void UpdateCustomerRecipes(const Customer& customer);

    // The record of one cook, from the level.
    static ArenaCharacterInfo MakeCharacterInfo(GameLevel& level, std::uint32_t characterId);

    ArenaWindow* Window() const;
    // The window's overlay; null without the window.
    ArenaPanel* Panel() const;

private:
    void OnTimerChanged(std::int64_t remainingMs);
    // A tap on a bubble: the seat shows its click and the player's cook is sent to it.
    void OnCustomerInput(std::int32_t seatUid, Coord cell);
    const Transform* SeatView(const Customer& customer) const;
    // The HUD's bot difficulty buttons step the attached level's bot.
    void OnBotComplexitySwitch(bool isIncrease);
    static const Logger& Log();

    UIManager* Ui() const;

    UIManager* ui = nullptr;
    Ref<GameLevel> level;
    KitchenViewPresenter* kitchenViews = nullptr;
    ActorsViewPresenter* actorsViews = nullptr;
    std::unique_ptr<IFlyingCoinPool> viewCoins;
};

// What the cooks' and customers' views hand on to the HUD: the order bubbles. The rest is as the
// null presenter answers it.
class HudActorsOverlay final : public NullActorsPresenter {
public:
    HudActorsOverlay(Loop& loop, HudPresenter& hud) : NullActorsPresenter(loop), hud(hud) {}

    void AddCustomerOrder(const Customer& customer) override { hud.AddCustomerOrder(customer); }
    void SetCustomerOrderWaiting(const Customer& customer) override { hud.SetCustomerOrderWaiting(customer); }
    void RemoveCustomerOrder(const Customer& customer) override { hud.RemoveCustomerOrder(customer); }
    void RemoveCustomerSmile(const Customer& customer) override { hud.RemoveCustomerSmile(customer); }
    void UpdateCustomerRecipes(const Customer& customer) override { hud.UpdateCustomerRecipes(customer); }

private:
    HudPresenter& hud;
};

}  // namespace Zestory
