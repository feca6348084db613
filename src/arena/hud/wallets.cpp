/*
 * Shows money and player names on the arena HUD, and sends coins flying from a sold ware to a
 * wallet. A wallet stores the new total at once but normally starts its counter when the first
 * coin of the ware lands; if no coin could be sent, it shows the total straight away.
 * `CoinsCollector` launches the coins and reports landings, numbered from 1 within one ware. The
 * two `CoinsWallet` components pass totals on to a `SimpleGameWallet`, while `GameWallet` drives
 * its own counter and bar and tracks several wares in flight. `GameWalletSpecial` adds goal steps
 * and stars.
 */
#include "arena/hud/wallets.h"

#include <algorithm>
#include <cmath>

#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "base/loop.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/goal_stars.h"
#include "ui/widgets/small_animators.h"
#include "ui/widgets/tricky_progress.h"

namespace Zestory {

ZESTORY_COMPONENT(SimpleGameWallet);
ZESTORY_COMPONENT(CoinsWalletPvPMaxMoneyVersion);
ZESTORY_COMPONENT(CoinsWalletCoopEarnMoneyVersion);
ZESTORY_COMPONENT(PlayerInfo);
ZESTORY_COMPONENT(GameWallet);
ZESTORY_COMPONENT(GameWalletSpecial);

namespace {

// Null while there is no UI manager, so callers check the result.
ArenaWindow* HudWindow() { return Game::uiManager ? Game::uiManager->GetWindow<ArenaWindow>() : nullptr; }

}  // namespace

// The filled part of a bar: 150 of 200 gives 0.75, and 250 of 200 is held at 1. A goal of zero or
// less avoids the division and counts as reached once `value` is positive.
float GoalShare(double value, double goal) {
    if (goal <= 0) return value > 0 ? 1.0f : 0.0f;
    return float(std::clamp(value / goal, 0.0, 1.0));
}

// ---- SimpleGameWallet

void SimpleGameWallet::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("walletResourceAnchor", walletResourceAnchor);
    fields.Required("counterAnimator", counterAnimator);
    fields.Optional("progressAnimator", progressAnimator);
    fields.Value("showTotalCount", showTotalCount);
}

std::string SimpleGameWallet::ShownText() const {
    Text* label = counterAnimator->Label();
    return label ? label->GetText() : std::string();
}

void SimpleGameWallet::Init(std::optional<int> goal) {
    // `Clear` comes first because it also resets `GoalValue`.
    Clear();
    GoalValue = goal;
    counterAnimator->Init(0, goal.value_or(0), showTotalCount);
}

void SimpleGameWallet::Clear() {
    CurrentValue = 0;
    GoalValue.reset();
    if (ProgressAnimatorV2* bar = progressAnimator.Get()) bar->Init(0);
}

void SimpleGameWallet::SetCurrentValue(int value, bool immediately) {
    CurrentValue = value;
    // The statistics that call this change often without changing the value: a count already
    // on its way to it goes on, since starting it again would hold it at its first number.
    if (immediately) {
        // Left alone only when the counter both shows `value` and aims at it; a count still on its
        // way there is cut short by `Set`.
        if (counterAnimator->CurrentValue() != value || counterAnimator->TargetValue() != value)
            counterAnimator->Set(value);
    } else if (counterAnimator->TargetValue() != value ||
               (!counterAnimator->IsCounting() && counterAnimator->CurrentValue() != value)) {
        counterAnimator->Run(value);
    }
    if (ProgressAnimatorV2* bar = progressAnimator.Get()) {
        // Without a goal there is no whole to measure against, so the bar is put at 0 without
        // animation.
        const float share = GoalValue ? GoalShare(value, *GoalValue) : 0.0f;
        if (immediately || !GoalValue)
            bar->Init(share);
        else
            bar->Run(share);
    }
}

// ---- CoinsCollector

CoinsCollector::CoinsCollector(RectTransform& target) : target(&target) {}

void CoinsCollector::ShowFlyingText(int itemsCount) {
    if (ArenaWindow* window = HudWindow())
        if (ArenaPanel* panel = window->Panel()) panel->ShowFlyingText(worldObjectPosition, itemsCount);
}

// Returns how many coins were sent; on 0 `landed` will not be called, and the caller has to show
// the total itself. `landed` receives the number of this ware's coins that have arrived so far, so
// 1 marks the first.
int CoinsCollector::CollectCoins(const MoneyWareCoins& ware, int chequeDiff, Callback<int> landed) {
    // Stored before the checks below because `ShowFlyingText` reads it.
    worldObjectPosition = ware.position;
    ArenaWindow* window = HudWindow();
    IFlyingCoinPool* pool = window ? window->CoinPool() : nullptr;
    Scene* scene = target ? target->Object().GetScene() : nullptr;
    Camera* camera = scene ? Camera::Main(*scene) : nullptr;
    if (ware.coins.empty() || !pool || !camera) return 0;
    // Built on the first collection and then kept; later wares only move its world position.
    if (!calculator) calculator = std::make_unique<WorldToUIPositionCalculator>(*camera, nullptr, *target);
    calculator->SetWorldObjectPosition(ware.position);
    ShowFlyingText(chequeDiff);
    // Shared by the coins of this call alone, so two wares in the air at once are counted
    // separately.
    auto arrived = std::make_shared<int>(0);
    Random& random = target->GetLoop().GetRandom();
    float delay = 0;
    int sent = 0;
    for (const CoinLook& look : ware.coins) {
        FlyingCoin* coin = pool->GetCoin();
        // A coin the pool cannot supply is skipped and not counted in `sent`, so callers do not
        // wait for its landing.
        if (!coin) continue;
        coin->GetTransform().SetRotation(look.rotation);
        coin->GetTransform().SetLocalScale(look.localScale);
        coin->SetMaterial(look.material);
        ++flying;
        ++sent;
        Ref<FlyingCoin> coinRef(coin);
        coin->Fly(look.position, *calculator,
                  Callback<>(*this,
                             [this, arrived, coinRef, pool, landed] {
                                 ++*arrived;
                                 --flying;
                                 // The coin goes back to the pool before `landed` runs; the
                                 // reference is checked because the coin may be gone by then.
                                 if (coinRef) pool->ReleaseCoin(*coinRef);
                                 landed(*arrived);
                                 SingleCoinFlyFinishedEvent.Raise(*arrived);
                             }),
                  delay);
        // The first coin leaves at once and the following ones 0.03 to 0.09 s apart, so the third
        // starts 0.06 to 0.18 s after the first.
        delay += random.Range(0.03f, 0.09f);
    }
    return sent;
}

// ---- CoinsWalletPvPMaxMoneyVersion

void CoinsWalletPvPMaxMoneyVersion::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("wallet", wallet);
    fields.Required("normalBackground", normalBackground);
    fields.Required("winBackground", winBackground);
    fields.Value("winParticles", winParticles);
    fields.Optional("animator", animator);
}

void CoinsWalletPvPMaxMoneyVersion::Init() {
    Clear();
    wallet->Init(std::nullopt);
    // The collector survives a repeated `Init`. Building it once also keeps the landing handler
    // subscribed once; a second subscription would handle each landing twice.
    if (!coinsCollector) {
        coinsCollector = std::make_unique<CoinsCollector>(wallet->WalletResourceAnchor());
        coinsCollector->SingleCoinFlyFinishedEvent.Add(*this, &CoinsWalletPvPMaxMoneyVersion::OnCoinLanded);
    }
}

void CoinsWalletPvPMaxMoneyVersion::CollectCoins(const MoneyWareCoins* ware, std::uint32_t cheque,
                                                 std::uint32_t value) {
    // Set before the coins leave, because `OnCoinLanded` reads it at the first landing. `cheque`
    // is the amount for the flying text, `value` the new total.
    currentValue = int(value);
    // A ware that shows no coin sends nothing: the total shows at once rather than waiting.
    if (!ware || !coinsCollector || coinsCollector->CollectCoins(*ware, int(cheque)) == 0)
        wallet->SetCurrentValue(currentValue, false);
}

void CoinsWalletPvPMaxMoneyVersion::OnCoinLanded(int arrived) {
    // The first coin of a ware starts the count to the full total; the later ones change nothing
    // here.
    if (arrived != 1) return;
    wallet->SetCurrentValue(currentValue, false);
    if (Animator* a = animator.Get()) a->Play(AnimatorCollectCoinsState);
}

void CoinsWalletPvPMaxMoneyVersion::SetCurrentValue(int value) {
    // After `CollectCoins` has stored 120, a call with 120 returns here, so the counter still
    // waits for the first coin. A different total shows without waiting.
    if (value == currentValue) return;
    currentValue = value;
    wallet->SetCurrentValue(value, false);
}

void CoinsWalletPvPMaxMoneyVersion::SetState(State state) {
    // A repeated state returns early, so the animator does not start the same state again.
    if (state == currentState) return;
    const bool win = state == State::Win;
    if (Animator* a = animator.Get()) a->Play(win ? AnimatorWinState : AnimatorDefaultState);
    normalBackground->SetActive(!win);
    winBackground->SetActive(win);
    for (auto& particles : winParticles)
        if (particles) particles->SetActive(win);
    currentState = state;
}

void CoinsWalletPvPMaxMoneyVersion::Clear() {
    wallet->Clear();
    currentValue = 0;
    // Going through `SetState` takes the win background and particles away if they were on.
    SetState(State::Lose);
}

// ---- CoinsWalletCoopEarnMoneyVersion

void CoinsWalletCoopEarnMoneyVersion::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("wallet", wallet);
}

// Unlike the PvP wallet, this one passes a goal, so the bar of the inner wallet fills with the
// share earned.
void CoinsWalletCoopEarnMoneyVersion::Init(int goalTarget) {
    Clear();
    wallet->Init(goalTarget);
    if (!coinsCollector) {
        coinsCollector = std::make_unique<CoinsCollector>(wallet->WalletResourceAnchor());
        coinsCollector->SingleCoinFlyFinishedEvent.Add(*this, &CoinsWalletCoopEarnMoneyVersion::OnCoinLanded);
    }
}

void CoinsWalletCoopEarnMoneyVersion::CollectCoins(const MoneyWareCoins* ware, std::uint32_t cheque,
                                                   std::uint32_t value) {
    currentValue = int(value);
    // A ware that shows no coin sends nothing: the total shows at once rather than waiting.
    if (!ware || !coinsCollector || coinsCollector->CollectCoins(*ware, int(cheque)) == 0)
        wallet->SetCurrentValue(currentValue, false);
}

void CoinsWalletCoopEarnMoneyVersion::OnCoinLanded(int arrived) {
    // Reads the total at landing time, so if a second ware was sold meanwhile, the count already
    // runs to the newer total.
    if (arrived == 1) wallet->SetCurrentValue(currentValue, false);
}

void CoinsWalletCoopEarnMoneyVersion::SetCurrentValue(int value) {
    // An unchanged total is ignored, which keeps the counter waiting for a coin that is still in
    // flight.
    if (value == currentValue) return;
    currentValue = value;
    wallet->SetCurrentValue(value, false);
}

void CoinsWalletCoopEarnMoneyVersion::Clear() {
    wallet->Clear();
    currentValue = 0;
}

// ---- PlayerInfo

void PlayerInfo::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("avatarImage", avatarImage);
    fields.Required("nameText", nameText);
}

void PlayerInfo::Created() {
    // Names are shown as plain text, so markup typed into a name appears as its characters.
    nameText->richText = false;
    // Remembers the built-in face so that `Clear` can put it back.
    if (UI::Image* image = avatarImage.Get()) defaultAvatar = image->GetSprite();
}

// The name shows at once and the avatar follows when its load completes. With an empty key, no
// image or no avatars controller, the picture stays as it is.
void PlayerInfo::SetPlayer(const std::string& name, const std::string& avatarKey) {
    nameText->richText = false;
    nameText->SetText(name);
    if (avatarKey.empty() || !avatarImage || !Game::avatarsController) return;
    Ref<PlayerInfo> self(this);
    Game::avatarsController->LoadAvatar(avatarKey, [self](std::shared_ptr<ITextureProvider> loaded) {
        // The component may be destroyed before the load completes. The texture is then released
        // here, since nobody else would do it.
        if (!self || !loaded) {
            if (loaded) loaded->Release();
            return;
        }
        // Gives up the previous avatar before its holder is overwritten; otherwise its `Release`
        // would never be called.
        self->ReleaseAvatar();
        self->avatar = std::move(loaded);
        // A downloaded picture has no sprite; the player keeps the built-in face then.
        if (auto sprite = self->avatar->GetSprite()) self->avatarImage->SetSprite(sprite);
    });
}

void PlayerInfo::ReleaseAvatar() {
    if (avatar) avatar->Release();
    avatar.reset();
}

void PlayerInfo::Clear() {
    nameText->SetText("");
    ReleaseAvatar();
    if (UI::Image* image = avatarImage.Get(); image && defaultAvatar) image->SetSprite(defaultAvatar);
}

// ---- GameWallet

void GameWallet::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("moneyGoalComplete", moneyGoalComplete);
    fields.Optional("moneyGoalNotComplete", moneyGoalNotComplete);
    fields.Required("moneyIcon", moneyIcon);
    fields.Required("counterAnimator", counterAnimator);
    fields.Optional("progressAnimator", progressAnimator);
    fields.Optional("progressFill", progressFill);
    fields.Value("showTotalCount", showTotalCount);
    fields.Value("showTrembling", showTrembling);
    fields.Optional("tremblingTransform", tremblingTransform);
    fields.Optional("pingPongAnimator", pingPongAnimator);
    fields.Value("goalMoney", GoalMoney);
}

// `barTarget` is recorded even when the wallet has no bar.
void GameWallet::RunBar(float share) {
    barTarget = share;
    if (ProgressAnimator* bar = progressAnimator.Get()) bar->Run(share);
}

void GameWallet::Reset() {
    CurrentValue = 0;
    counterAnimator->Init(0, int(GoalMoney), showTotalCount);
    barTarget = 0;
    if (ProgressAnimator* bar = progressAnimator.Get()) bar->Init(0);
}

void GameWallet::SetCurrentValue(int value) {
    // Stored before the early return, because `OnLanded` passes it to `ShowProgressEffect` when
    // the first coin arrives.
    CurrentValue = value;
    if (counterAnimator->CurrentValue() == value) return;
    // While coins fly only the target moves: the count starts when the first coin lands.
    if (IsFlying())
        counterAnimator->SetTargetValue(value);
    else
        counterAnimator->Set(value);
}

// Opens one `Collection` record per ware, shared with the landing callback: where the wallet
// rested, how many coins started and how many have finished.
void GameWallet::CollectCoins(const MoneyWareCoins* ware, int totalMoney, int chequeDiff) {
    if (!ware || ware->coins.empty()) {
        // Nothing flies: the new total shows at once, and the wallet does not wait for a coin.
        CurrentValue = totalMoney;
        if (IsFlying())
            counterAnimator->SetTargetValue(totalMoney);
        else
            counterAnimator->Set(totalMoney);
        return;
    }
    if (!coinsCollector) coinsCollector = std::make_unique<CoinsCollector>(*moneyIcon);
    auto collection = std::make_shared<Collection>();
    RectTransform* t = tremblingTransform ? tremblingTransform.Get() : Object().GetRectTransform();
    collection->home = t ? t->LocalPosition() : Vec3{0, 0, 0};
    // Counted before `SetCurrentValue`, which asks `IsFlying()` whether to move just the target or
    // to show the total.
    ++flyingCollections;
    SetCurrentValue(totalMoney);
    collection->started = coinsCollector->CollectCoins(
        *ware, chequeDiff, Callback<int>(*this, [this, collection](int) { OnLanded(collection); }));
    // No coin left, so no landing will come to start the count or close the collection: the count
    // of collections is taken back and the total shown here.
    if (collection->started == 0) {
        --flyingCollections;
        counterAnimator->Set(totalMoney);
    }
}

// With five coins, the first landing starts the trembling, the bar and the counter, landings two
// to four are only counted, and the fifth closes the collection and puts the wallet back in place.
void GameWallet::OnLanded(const std::shared_ptr<Collection>& collection) {
    // Extra landings are ignored, so `finished` meets `started` once and `flyingCollections` drops
    // once per collection.
    if (collection->finished >= collection->started) return;
    ++collection->finished;
    if (collection->finished == 1) {
        RectTransform* t = tremblingTransform ? tremblingTransform.Get() : Object().GetRectTransform();
        if (Object().ActiveInHierarchy() && Initialized && showTrembling && t)
            tremblingRoutine = StartRoutine(TremblingRoutine(Ref<RectTransform>(t)));
        ShowProgressEffect(CurrentValue);
    }
    if (collection->finished == collection->started) {
        flyingCollections = std::max(flyingCollections - 1, 0);
        // Stopped before the position is restored, since a running routine would move the wallet
        // again on a later frame.
        tremblingRoutine.Stop();
        RectTransform* t = tremblingTransform ? tremblingTransform.Get() : Object().GetRectTransform();
        if (t) t->SetLocalPosition(collection->home);
    }
}

// One dip of 12 units and back, 0.05 s each way; at 0.025 s the wallet is 6 units down.
Routine GameWallet::TremblingRoutine(Ref<RectTransform> t) {
    constexpr float dipTime = 0.05f;
    const Vec2 start = t->AnchoredPosition();
    const Vec2 low = start - Vec2{0, 12};
    for (float elapsed = 0; elapsed < dipTime; elapsed += GetLoop().Time().deltaTime) {
        t->SetAnchoredPosition(start + (low - start) * (elapsed / dipTime));
        co_await NextFrame();
    }
    // The loop ends without drawing the full share, so the end point is set outright; the same
    // holds for `start` after the way back.
    t->SetAnchoredPosition(low);
    for (float elapsed = 0; elapsed < dipTime; elapsed += GetLoop().Time().deltaTime) {
        t->SetAnchoredPosition(low + (start - low) * (elapsed / dipTime));
        co_await NextFrame();
    }
    t->SetAnchoredPosition(start);
}

void GameWallet::ShowProgressEffect(int money) {
    if (PingPongScalerAnimator* pulse = pingPongAnimator.Get()) pulse->Run();
    RunBar(GoalShare(money, GoalMoney));
    if (UI::Image* fill = progressFill.Get()) {
        // Reaching the goal exactly counts as complete. If the chosen sprite is not set, the fill
        // keeps its present one.
        const auto& sprite = money >= GoalMoney ? moneyGoalComplete : moneyGoalNotComplete;
        if (sprite) fill->SetSprite(sprite);
    }
    counterAnimator->Run(money);
}

// ---- GameWalletSpecial

void GameWalletSpecial::Describe(Fields& fields) {
    GameWallet::Describe(fields);
    fields.Required("goalStars", goalStars);
    fields.Optional("trickyProgress", trickyProgress);
}

// `steps` are money thresholds with the highest last, as `Parts` and the bar take the last one as
// the whole.
void GameWalletSpecial::Init(std::vector<std::uint32_t> steps) {
    goalSteps = std::move(steps);
    const auto config = GetScene().GetResources().Load<TrickyProgressConfig>(TrickyProgressConfigPath);
    if (trickyProgress && config) trickyProgress->Init(goalSteps, *config);
    goalStars->Show(0, goalSteps, true, false);
    // Comes after `trickyProgress->Init`, because `Parts` prefers the parts that progress holds.
    goalStars->UpdatePlacement(Parts());
}

// Counts the steps at or below `money`: with steps 100, 200 and 300, 250 gives 2 and 300 gives 3.
int GameWalletSpecial::StarsReached(int money) const {
    if (money < 0) return 0;
    return int(std::count_if(goalSteps.begin(), goalSteps.end(), [money](std::uint32_t s) { return money >= int(s); }));
}

std::vector<float> GameWalletSpecial::Parts() const {
    if (trickyProgress && !trickyProgress->ProgressParts().empty()) return trickyProgress->ProgressParts();
    // Starts from 0, then one share per step: 100, 200 and 400 give 0, 0.25, 0.5 and 1. Without
    // steps only the 0 remains.
    std::vector<float> parts{0};
    const double last = goalSteps.empty() ? 0 : goalSteps.back();
    for (std::uint32_t step : goalSteps) parts.push_back(GoalShare(step, last));
    return parts;
}

void GameWalletSpecial::ShowProgressEffect(int money) {
    goalStars->Show(StarsReached(money), goalSteps, false, true);
    // The same test as in `Parts`, so the bar and the star placement take their scale from the
    // same source.
    const bool stepped = trickyProgress && !trickyProgress->ProgressParts().empty();
    RunBar(stepped ? trickyProgress->GetNormalizedProgress(money)
                   : GoalShare(money, goalSteps.empty() ? 0 : goalSteps.back()));
    if (PingPongScalerAnimator* pulse = pingPongAnimator.Get()) pulse->Run();
    counterAnimator->Run(money);
}

}  // namespace Zestory
