#pragma once
// The HUD's states: the part of the HUD that draws the level clock, the goal counters and the two
// players. The window shows one per level: the versus state when the level splits the goal
// between the players, else the co-operative state that its template holds (`ArenaCoopState`, or
// `ArenaSpecialCoopState` for special levels with a list of requirements).
//
// Per level the window calls `Clear` on the state it does not use, then `Init`, `AddCharacter`
// per cook, `OnOpen`, and during play `UpdateTimer`, `UpdateWallets`, `CollectCoins` and
// `SetActivePlayerElements`; `OnClose` at the end.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "arena/hud/arena_character_info.h"
#include "arena/hud/flying_coin.h"
#include "arena/hud/game_timer.h"
#include "arena/hud/wallets.h"
#include "base/log.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "engine/ui/layout.h"
#include "level/stats/level_stats.h"
#include "schema/config_namespaces.h"
#include "ui/core/ui_element.h"

namespace Zestory {

class ArenaSpecialUiStateLogic : public SpecialUiStateLogic {
public:
    // The level music starts.
    void OnOpen() override;
    // The music and every sound stop.
    void OnClose() override;

    virtual void Init(const SvConfigGame::LevelConfig& levelConfig) { LevelConfig = levelConfig; }
    using SpecialUiStateLogic::Init;
    SvConfigCommon::GoalType GetGoalTypeId() const { return LevelConfig.goaltype(); }
    virtual void AddCharacter(const ArenaCharacterInfo& /*info*/) {}
    virtual void CollectCoins(std::uint32_t /*characterId*/, const MoneyWareCoins* /*ware*/,
                              const LevelStats& /*stats*/, std::uint32_t /*cheque*/) {}
    virtual void UpdateWallets(const LevelStats& /*stats*/) {}
    virtual void UpdateTimer(std::int64_t /*timeMs*/) {}
    virtual void SetActivePlayerElements(std::uint32_t /*characterId*/, bool /*isActive*/) {}
    virtual void Clear() {}

    // The last goal step, 0 without steps.
    std::uint32_t LastGoalStep() const;
    // The first goal step, the count that wins the level (its first star), 0 without steps: the
    // goal that the start windows and the finish screen show too.
    std::uint32_t WinningGoalStep() const;
    // The room's statistics, which some states follow or count into; set before `Init`.
    void SetStats(LevelStats* levelStats) { stats = levelStats ? Ref<LevelStats>(levelStats) : Ref<LevelStats>(); }
    LevelStats* Stats() const { return stats.Get(); }

    SvConfigGame::LevelConfig LevelConfig;

protected:
    static const Logger& StateLog();

    Ref<LevelStats> stats;
};

// Shows a side's passive booster icons in its slots; warns of boosters beyond the slots.
void ShowPassiveBoosters(const ArenaCharacterInfo& info, const std::vector<Ref<UI::Image>>& slots, const Logger& log);

// A duel: per side the player, the score and the winning look.
class ArenaPvPState : public ArenaSpecialUiStateLogic {
public:
    void Init(const SvConfigGame::LevelConfig& levelConfig) override;
    void OnClose() override;
    void AddCharacter(const ArenaCharacterInfo& info) override;
    void CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& stats,
                      std::uint32_t cheque) override;
    void UpdateWallets(const LevelStats& stats) override;
    void UpdateTimer(std::int64_t timeMs) override { gameTimer->UpdateTimer(timeMs); }
    void SetActivePlayerElements(std::uint32_t characterId, bool isActive) override;
    void Clear() override { Reset(); }

    CoinsWalletPvPMaxMoneyVersion& LeftWallet() const { return *leftPlayerWallet; }
    CoinsWalletPvPMaxMoneyVersion& RightWallet() const { return *rightPlayerWallet; }
    PlayerInfo& LeftInfo() const { return *leftPlayerInfo; }
    PlayerInfo& RightInfo() const { return *rightPlayerInfo; }
    GameTimer& Timer() const { return *gameTimer; }

    void Describe(Fields& fields) override;

private:
    struct PlayerArenaElements {
        Ref<CoinsWalletPvPMaxMoneyVersion> Wallet;
        Ref<PlayerInfo> Info;
        Ref<SceneObject> PassiveBoostersContainer;
    };
    void Reset();

    Ref<GameTimer> gameTimer;
    Ref<PlayerInfo> leftPlayerInfo, rightPlayerInfo;
    Ref<CoinsWalletPvPMaxMoneyVersion> leftPlayerWallet, rightPlayerWallet;
    Ref<SceneObject> leftPassiveBoosterContainer, rightPassiveBoosterContainer;
    std::vector<Ref<UI::Image>> leftPassiveBoosterImages, rightPassiveBoosterImages;
    std::map<std::uint32_t, PlayerArenaElements> elementsToCharacterMap;
};

// A shared goal: the players' infos and one counter of the goal's kind.
class ArenaCoopState : public ArenaSpecialUiStateLogic {
public:
    void Init(const SvConfigGame::LevelConfig& levelConfig) override;
    void OnClose() override;
    void AddCharacter(const ArenaCharacterInfo& info) override;
    void CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& stats,
                      std::uint32_t cheque) override;
    void UpdateWallets(const LevelStats& stats) override;
    void UpdateTimer(std::int64_t timeMs) override { gameTimer->UpdateTimer(timeMs); }
    void SetActivePlayerElements(std::uint32_t characterId, bool isActive) override;
    void Clear() override { Reset(); }

    SimpleGameWallet& CustomersWallet() const { return *customersGoalWallet; }
    SimpleGameWallet& OrdersWallet() const { return *ordersGoalWallet; }
    CoinsWalletCoopEarnMoneyVersion& MoneyWallet() const { return *moneyGoalWallet; }
    PlayerInfo& LeftInfo() const { return *leftPlayerInfo; }
    PlayerInfo& RightInfo() const { return *rightPlayerInfo; }
    GameTimer& Timer() const { return *gameTimer; }

    void Describe(Fields& fields) override;

private:
    struct PlayerArenaElements {
        Ref<PlayerInfo> Info;
        Ref<SceneObject> PassiveBoostersContainer;
    };
    void Reset();
    void SetupGoal();
    void ReleaseGoal();
    void CustomerServedChanged(std::uint32_t characterId, std::uint32_t served);
    void OnSoldRecipesChanged(std::uint32_t characterId, std::uint32_t sold);

    Ref<GameTimer> gameTimer;
    Ref<PlayerInfo> leftPlayerInfo, rightPlayerInfo;
    Ref<SceneObject> leftPassiveBoosterContainer, rightPassiveBoosterContainer;
    std::vector<Ref<UI::Image>> leftPassiveBoosterImages, rightPassiveBoosterImages;
    Ref<SimpleGameWallet> customersGoalWallet, ordersGoalWallet;
    Ref<CoinsWalletCoopEarnMoneyVersion> moneyGoalWallet;
    std::map<std::uint32_t, PlayerArenaElements> elementsToCharacterMap;
    Ref<LevelStats> followed;
};

// The row of a special level's requirement icons, last condition first.
class ArenaSpecialRequirements : public Component {
public:
    void Initialize(const std::vector<std::int32_t>& conditions);
    void Add(std::int32_t condition);
    void Clear();
    const std::vector<std::int32_t>& Conditions() const { return conditions; }

    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> requirementsContainer;
    std::vector<std::pair<Ref<SceneObject>, IPoolableUIElement*>> items;
    std::vector<std::int32_t> conditions;
};

// A special co-operative level: one goal counter with a star per step, the money of both players,
// the clock, "Special", and the level's extra ways to lose.
class ArenaSpecialCoopState : public ArenaSpecialUiStateLogic {
public:
    void OnOpen() override;
    void OnClose() override;
    void CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& stats,
                      std::uint32_t cheque) override;
    void UpdateWallets(const LevelStats& stats) override;
    void UpdateTimer(std::int64_t timeMs) override { gameTimer->UpdateTimer(timeMs); }

    virtual void ExecuteGoalLogic(SvConfigCommon::GoalType goalType);
    virtual void ReleaseGoalLogic(SvConfigCommon::GoalType goalType);

    GameWallet* MoneyWallet = nullptr;
    GameWallet* GoalWallet = nullptr;
    GameWallet& MoneyCounter() const { return *moneyGameWallet; }
    GameWalletSpecial& GoalCounter() const { return *specialGameWallet; }
    ArenaSpecialRequirements& Requirements() const { return *specialRequirements; }
    int RequirementsPadding() const;

    void Describe(Fields& fields) override;

private:
    void OnGoalCountChanged(CharacterWalletField field);

    Ref<GameTimer> gameTimer;
    Ref<GameWallet> moneyGameWallet;
    Ref<GameWalletSpecial> specialGameWallet;
    Ref<ArenaSpecialRequirements> specialRequirements;
    Ref<Text> levelText;
    int moneyOnlyPadding = 0;
    int goalOnlyPadding = 0;
    Ref<HorizontalLayoutGroup> requirementsLayout;
    Ref<LevelStats> followed;
};

}  // namespace Zestory
