#pragma once
// The counters of a level's HUD and the coin flight that links a served table to them.
//
// `SimpleGameWallet` is a number with an optional goal and bar. The coin wallets
// (`CoinsWalletPvPMaxMoneyVersion` for one side of a duel, `CoinsWalletCoopEarnMoneyVersion` for a
// shared money goal) hand the coins of a money ware to their `CoinsCollector` and count up when
// the first coin lands. `GameWallet` and `GameWalletSpecial` are the counters of the special
// co-operative state, with a dip, a pulse and goal stars. `PlayerInfo` is a side's avatar and
// name, shown literally.
//
// A bar with goal 0 is empty at value 0 and full above it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/hud/flying_coin.h"
#include "arena/hud/progress_animators.h"
#include "base/event.h"
#include "engine/animation/animator.h"
#include "engine/render/runtime_texture_loader.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/goal_stars.h"

namespace Zestory {

class PingPongScalerAnimator;
class TrickyProgress;

class ArenaPanel;

// The share of a goal reached, 0..1; with goal 0, empty at 0 and full above it.
float GoalShare(double value, double goal);

// A number, optionally "value/goal", with a bar towards the goal.
class SimpleGameWallet : public Component {
public:
    void Init(std::optional<int> goal);
    // Value 0, no goal, bar at 0; the number on screen stays.
    void Clear();
    void SetCurrentValue(int value, bool immediately);
    void SetActive(bool active) { Object().SetActive(active); }

    RectTransform& WalletResourceAnchor() const { return *walletResourceAnchor; }
    int CurrentValue = 0;
    std::optional<int> GoalValue;
    // The number on screen.
    int ShownValue() const { return counterAnimator->CurrentValue(); }
    std::string ShownText() const;

    void Describe(Fields& fields) override;

private:
    Ref<RectTransform> walletResourceAnchor;
    Ref<CounterAnimator> counterAnimator;
    Ref<ProgressAnimatorV2> progressAnimator;
    bool showTotalCount = false;
};

// Flies the coins of a money ware to a wallet's anchor and announces each landing, counting the
// landings of each collection apart.
class CoinsCollector : public Trackable {
public:
    explicit CoinsCollector(RectTransform& target);
    // (landings so far of that collection).
    Event<int> SingleCoinFlyFinishedEvent;
    // Shows "+cheque" over the ware when it has coins and flies each coin; `landed` hears the
    // landings of this collection. The number of coins sent: 0 without coins.
    int CollectCoins(const MoneyWareCoins& ware, int chequeDiff, Callback<int> landed = {});
    void ShowFlyingText(int itemsCount);
    // Coins still in the air.
    int Flying() const { return flying; }

private:
    Ref<RectTransform> target;
    std::unique_ptr<WorldToUIPositionCalculator> calculator;
    Vec3 worldObjectPosition{0, 0, 0};
    int flying = 0;
};

// One side of a duel: the score, and a winning look.
class CoinsWalletPvPMaxMoneyVersion : public Component {
public:
    enum class State : std::int32_t { Win = 0, Equal = 1, Lose = 2 };
    static constexpr const char* AnimatorDefaultState = "Default";
    static constexpr const char* AnimatorWinState = "ArenaWalletCounterWinAnimation";
    static constexpr const char* AnimatorCollectCoinsState = "ArenaWalletCounterCoinsAnimation";

    void Init();
    void CollectCoins(const MoneyWareCoins* ware, std::uint32_t cheque, std::uint32_t value);
    void SetCurrentValue(int value);
    void SetState(State state);
    void Clear();
    void SetActive(bool active) { Object().SetActive(active); }
    int CurrentValue() const { return currentValue; }
    State CurrentState() const { return currentState; }
    SimpleGameWallet& Wallet() const { return *wallet; }

    void Describe(Fields& fields) override;

private:
    void OnCoinLanded(int arrived);

    Ref<SimpleGameWallet> wallet;
    Ref<SceneObject> normalBackground;
    Ref<SceneObject> winBackground;
    std::vector<Ref<SceneObject>> winParticles;
    Ref<Animator> animator;
    std::unique_ptr<CoinsCollector> coinsCollector;
    State currentState = State::Lose;
    int currentValue = 0;
};

// The money goal of a co-operative level.
class CoinsWalletCoopEarnMoneyVersion : public Component {
public:
    void Init(int goalTarget);
    void CollectCoins(const MoneyWareCoins* ware, std::uint32_t cheque, std::uint32_t value);
    void SetCurrentValue(int value);
    void Clear();
    void SetActive(bool active) { Object().SetActive(active); }
    int CurrentValue() const { return currentValue; }
    SimpleGameWallet& Wallet() const { return *wallet; }

    void Describe(Fields& fields) override;

private:
    void OnCoinLanded(int arrived);

    Ref<SimpleGameWallet> wallet;
    std::unique_ptr<CoinsCollector> coinsCollector;
    int currentValue = 0;
};

// A player's avatar and name. The name is another player's text: it is shown as written.
class PlayerInfo : public Component {
public:
    // `avatar`: a built-in avatar key or a picture address; empty keeps the template's picture.
    void SetPlayer(const std::string& name, const std::string& avatar);
    void Clear();
    void SetActive(bool active) { Object().SetActive(active); }
    std::string Name() const { return nameText->GetText(); }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Destroyed() override { ReleaseAvatar(); }

private:
    void ReleaseAvatar();

    Ref<UI::Image> avatarImage;
    Ref<Text> nameText;
    std::shared_ptr<const Sprite> defaultAvatar;
    std::shared_ptr<ITextureProvider> avatar;
};

// The coin wallet of the special co-operative state: a number towards `GoalMoney`, a bar, a
// pulse and a short dip when coins land.
class GameWallet : public Component {
public:
    void Reset();
    virtual void SetCurrentValue(int value);
    void CollectCoins(const MoneyWareCoins* ware, int totalMoney, int chequeDiff);
    virtual void ShowProgressEffect(int money);
    void SetActive(bool active) { Object().SetActive(active); }

    int CurrentValue = 0;
    float GoalMoney = 1;
    // Enables the dip, together with `showTrembling`; the owner sets it.
    bool Initialized = false;
    bool IsFlying() const { return flyingCollections > 0; }
    int ShownValue() const { return counterAnimator->CurrentValue(); }
    int TargetValue() const { return counterAnimator->TargetValue(); }
    // The bar's target.
    float BarTarget() const { return barTarget; }

    void Describe(Fields& fields) override;

protected:
    void RunBar(float share);

    std::shared_ptr<const Sprite> moneyGoalComplete;
    std::shared_ptr<const Sprite> moneyGoalNotComplete;
    Ref<RectTransform> moneyIcon;
    Ref<CounterAnimator> counterAnimator;
    Ref<ProgressAnimator> progressAnimator;
    Ref<UI::Image> progressFill;
    bool showTotalCount = false;
    bool showTrembling = true;
    Ref<RectTransform> tremblingTransform;
    Ref<PingPongScalerAnimator> pingPongAnimator;

private:
    struct Collection {
        int started = 0;
        int finished = 0;
        Vec3 home{0, 0, 0};
    };
    Routine TremblingRoutine(Ref<RectTransform> t);
    void OnLanded(const std::shared_ptr<Collection>& collection);

    std::unique_ptr<CoinsCollector> coinsCollector;
    RoutineHandle tremblingRoutine;
    int flyingCollections = 0;
    float barTarget = 0;
};

// The goal counter of the special co-operative state, with a star per goal step.
class GameWalletSpecial : public GameWallet {
public:
    void Init(std::vector<std::uint32_t> steps);
    void ShowProgressEffect(int money) override;
    // Goal steps reached by `money`.
    int StarsReached(int money) const;
    // Where each star sits along the bar: 0, then one share per step.
    std::vector<float> Parts() const;
    const std::vector<Ref<StarState>>& Stars() const { return goalStars->Stars(); }

    void Describe(Fields& fields) override;

private:
    Ref<SpecialCoopStars> goalStars;
    // The bar's parts follow the number of stars; without it the steps are spread linearly.
    Ref<TrickyProgress> trickyProgress;
    std::vector<std::uint32_t> goalSteps;
};

}  // namespace Zestory
