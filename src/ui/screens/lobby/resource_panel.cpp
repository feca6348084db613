/*
 * Turns growth in the profile's gold, gems and experience into flying icons and counting numbers.
 * A value change or a focus leads to UpdateResources, which compares the shown amounts with the
 * profile, stores each gain as a wallet's Delta and queues a row of icons for it. When a row
 * lands, its callback calls SyncWallet, which adds Delta to the shown amount and clears it. Delta
 * is therefore the part that is known but not yet displayed, and losing focus settles it without
 * animation. Init has to run first, since it supplies the profile and links the wallets to their
 * widgets.
 */
#include "ui/screens/lobby/resource_panel.h"

#include <algorithm>

#include "base/loop.h"
#include "configs/progression_configs.h"
#include "engine/scene/scene_object.h"
#include "meta/metagame.h"
#include "profile/profile_facade.h"
#include "ui/core/function_type_names.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {

ZESTORY_COMPONENT(ResourceWallet);
ZESTORY_COMPONENT(PlayerLevelWidget);
ZESTORY_COMPONENT(ResourcePanel);

namespace {

// Type name that shows or hides the level widget in SetActiveResources; the widget is not a token
// wallet, so it is tested separately.
constexpr const char* ExpType = "exp";
constexpr const char* MaxText = "MAX";

}  // namespace

// ---- a wallet's number ----

void ResourceWallet::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("counterText", counterText);
}

void ResourceWallet::Init(std::uint32_t count) {
    resourceCount = count;
    counterText->Set(std::int32_t(count));
}

void ResourceWallet::UpdateResourceCount(std::uint32_t count) {
    // The target is stored before the count runs, so a comparison made mid-count sees the final
    // amount and not the number on screen.
    resourceCount = count;
    counterText->Run(std::int32_t(count));
}

void ResourceWallet::Disabled() {
    // A wallet disabled in the middle of a count jumps to its final number, so no in-between value
    // is left on display.
    if (CounterAnimator* counter = counterText.Get()) counter->Set(std::int32_t(resourceCount));
}

// ---- the level widget ----

void PlayerLevelWidget::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("animationDuration", animationDuration);
    fields.Required("level", level);
    fields.Required("expCounter", expCounter);
    fields.Required("progressAnimator", progressAnimator);
    fields.Enum("easingFunction", easingFunction, FunctionTypeNames);
}

void PlayerLevelWidget::Init(std::uint32_t currentExp, std::vector<std::uint32_t> thresholds) {
    CurrentExp = currentExp;
    levelUpThresholds = std::move(thresholds);
    // The previous and next level lookups scan in order and depend on this ascending sort.
    std::sort(levelUpThresholds.begin(), levelUpThresholds.end());
}

// The level is the number of thresholds already reached, and reaching one exactly counts. With
// thresholds 100 and 250, 99 gives level 0, 100 gives 1 and 250 gives 2, which is the maximum.
std::uint32_t PlayerLevelWidget::GetLevel(std::uint32_t exp) const {
    return std::uint32_t(
        std::count_if(levelUpThresholds.begin(), levelUpThresholds.end(), [&](std::uint32_t t) { return t <= exp; }));
}

std::uint32_t PlayerLevelWidget::GetExpForPrevLevel(std::uint32_t exp) const {
    std::uint32_t prev = 0;
    for (std::uint32_t t : levelUpThresholds)
        if (t <= exp) prev = t;
    return prev;
}

// Returns 0 once the last threshold is reached, so callers must read 0 as no next level.
std::uint32_t PlayerLevelWidget::GetExpForNextLevel(std::uint32_t exp) const {
    for (std::uint32_t t : levelUpThresholds)
        if (t > exp) return t;
    return 0;
}

void PlayerLevelWidget::SetPlayerProgress() { SetPlayerProgress(CurrentExp); }

void PlayerLevelWidget::SetPlayerProgress(std::uint32_t exp) {
    const std::uint32_t lvl = GetLevel(exp);
    const std::uint32_t prev = GetExpForPrevLevel(exp);
    const std::uint32_t next = GetExpForNextLevel(exp);
    // With thresholds 100 and 250, 150 experience is level 1 with 50 of 150 done, a third of the
    // bar. At the top level next is 0, and the comparison keeps the unsigned subtraction from
    // wrapping.
    SetPlayerProgress(lvl, exp - prev, next > prev ? next - prev : 0, exp, next);
}

void PlayerLevelWidget::SetPlayerProgress(std::uint32_t lvl, std::uint32_t currentExp, std::uint32_t requiredExp,
                                          std::uint32_t currentExpAbsolute, std::uint32_t /*requiredExpAbsolute*/) {
    level->SetText(std::to_string(lvl));
    // The counter shows total experience while the bar shows progress inside the level. With no
    // thresholds at all, level 0 is already the maximum and the text reads MAX.
    if (!IsMaxLevel(lvl)) {
        expCounter->Init(std::int32_t(currentExpAbsolute), 0, false);
        progressAnimator->SetValue(requiredExp > 0 ? float(currentExp) / float(requiredExp) : 0.0f);
    } else {
        expCounter->SetText(MaxText);
        progressAnimator->SetValue(1);
    }
}

// The animator is built from the current thresholds, so call this again after Init has changed
// them.
void PlayerLevelWidget::InitLevelProgressCalculator() {
    levelProgressAnimator = std::make_unique<LevelProgressAnimator>(levelUpThresholds, easingFunction);
}

// Takes the new total and the gain included in it, then counts up from the difference. A total of
// 150 with a delta of 80 draws 70 first and runs to 150. CurrentExp holds the final total from the
// start, whatever the display shows.
void PlayerLevelWidget::UpdatePlayerProgress(std::uint32_t currentExp, std::uint32_t delta) {
    CurrentExp = currentExp;
    lastDelta = delta;
    const std::uint32_t old = currentExp >= delta ? currentExp - delta : 0;
    SetPlayerProgress(old);
    // With no gain, or when the old value was already at the top level, nothing runs and the
    // finish event is not raised.
    if (delta == 0 || IsMaxLevel(GetLevel(old))) return;
    if (!levelProgressAnimator) InitLevelProgressCalculator();
    levelProgressAnimator->Run(old, currentExp, float(GetLoop().Time().time), animationDuration);
    counting = true;
}

void PlayerLevelWidget::Update() {
    if (!counting || !levelProgressAnimator) return;
    LevelProgressAnimator& a = *levelProgressAnimator;
    a.Update(float(GetLoop().Time().time));
    const std::uint32_t shownLevel = GetLevel(a.TotalProgress);
    SetPlayerProgress(shownLevel, a.InLevelProgress, a.InLevelMaxProgress, a.TotalProgress, a.LevelMaxProgress);
    if (a.IsRunning()) return;
    // Cleared before the event is raised, so a handler sees the count as over and can start
    // another one.
    counting = false;
    // Redraws from CurrentExp so that the display ends on the exact total and not on the
    // animator's last step.
    SetPlayerProgress();
    OnExpCountingAnimationFinish.Raise();
}

// Ends the count without raising the finish event.
void PlayerLevelWidget::Stop() {
    counting = false;
    SetPlayerProgress();
}

// ---- wallets ----

void ResourcePanel::TokenWallet::Describe(Fields& fields) {
    fields.Required("Template", Template);
    fields.Required("EndPoint", EndPoint);
    fields.Required("Wallet", WalletView);
    fields.Value("TokenTypeId", TokenTypeId);
}

void ResourcePanel::TokenWallet::SyncWallet(bool withAnimation) {
    // Leaving on a zero Delta also spares a count in progress, which Init would cut short.
    if (Delta == 0 || !WalletView) return;
    const std::uint32_t count = WalletView->ResourceCount() + Delta;
    if (withAnimation)
        WalletView->UpdateResourceCount(count);
    else
        WalletView->Init(count);
    Delta = 0;
}

// Runs with a zero Delta too, for instance when a shared row carried only event progress; the
// level is then just redrawn.
void ResourcePanel::ExpWallet::SyncWallet(bool withAnimation) {
    if (!Widget) return;
    const std::uint32_t exp = Widget->CurrentExp + Delta;
    if (withAnimation) {
        Widget->UpdatePlayerProgress(exp, Delta);
    } else {
        Widget->CurrentExp = exp;
        Widget->SetPlayerProgress();
    }
    Delta = 0;
}

void ResourcePanel::EventProgressWallet::SyncWallet(bool /*withAnimation*/) {
    // Progress set by SetEventProgress stays pending until an update has handled it; otherwise the
    // sync at the start of UpdateResources would use it up before any icon flew.
    if (!IsProgressProcessed) return;
    if (ActivityWidget* widget = Widget.Get()) widget->UpdateProgressRoadData();
    Delta = 0;
    if (SyncWalletCallback) {
        // The callback is moved out and the field cleared before the call, so it runs once, and a
        // new one installed from inside it through SetEventProgress is kept.
        Callback<> callback = std::move(SyncWalletCallback);
        SyncWalletCallback = {};
        callback();
    }
}

std::string ResourcePanel::MixWallet::GetPoolName() {
    // Each call moves on to the next icon, and GetEndPoint reads the same counter, so the pool
    // name must be asked for first, once per icon. With expCount 2, the first two icons are
    // experience and the third is event progress.
    ++currentCount;
    return currentCount <= expCount ? expWallet->GetPoolName() : eventProgressWallet->GetPoolName();
}

Transform* ResourcePanel::MixWallet::GetEndPoint() {
    return currentCount <= expCount ? expWallet->GetEndPoint() : eventProgressWallet->GetEndPoint();
}

void ResourcePanel::MixWallet::SyncWallet(bool withAnimation) {
    expWallet->SyncWallet(withAnimation);
    eventProgressWallet->SyncWallet(withAnimation);
}

// ---- the panel ----

void ResourcePanel::Describe(Fields& fields) {
    BasePanel::Describe(fields);
    fields.Required("flyingItems", flyingItems);
    fields.Required("expWidget", expWidget);
    fields.Required("expIcon", expIcon);
    fields.Required("eventProgressIcon", eventProgressIcon);
    fields.Value("tokenWallets", tokenWallets);
    fields.Operation("OpenPlayerWindow", &ResourcePanel::OpenPlayerWindow);
    fields.Operation("OpenBankWindowOnGold", &ResourcePanel::OpenBankWindowOnGold);
    fields.Operation("OpenBankWindowOnGems", &ResourcePanel::OpenBankWindowOnGems);
}

std::uint32_t ResourcePanel::Exp() const { return profile ? profile->Exp().GetValue() : 0; }
std::uint32_t ResourcePanel::Count(const std::string& tokenTypeId) const {
    return profile ? profile->GetResourceCount(tokenTypeId) : 0;
}

// Can be called again: events are cleared and old subscriptions removed before new ones are added.
// The facade and the actions are kept as plain pointers and must outlive their use here.
void ResourcePanel::Init(IPanelActions& actions, Profile::ProfileFacade& facade,
                         const Configs::ExpRoadConfigEntity* expRoadConfigEntity, ActivityWidget* activityWidget) {
    ResourcePanelUpdateEvent.Clear();
    ExpCountingAnimationFinishEvent.Clear();
    AutoUpdateEnabled = true;
    profile = &facade;
    panelActions = &actions;

    PlayerLevelWidget& widget = *expWidget;
    widget.Init(Exp(),
                expRoadConfigEntity ? expRoadConfigEntity->GetLevelUpExpThresholds() : std::vector<std::uint32_t>{});
    widget.SetPlayerProgress();
    widget.InitLevelProgressCalculator();
    widget.OnExpCountingAnimationFinish.Clear();
    widget.OnExpCountingAnimationFinish.Add(*this, &ResourcePanel::ExpCountingAnimationFinishHandler);

    expWallet.Widget = Ref<PlayerLevelWidget>(&widget);
    expWallet.Template = expIcon;
    expWallet.EndPoint = Ref<Transform>(&widget.GetTransform());
    eventProgressWallet.Widget = Ref<ActivityWidget>(activityWidget);
    eventProgressWallet.Template = eventProgressIcon;
    eventProgressWallet.EndPoint = Ref<Transform>(activityWidget ? activityWidget->FlyingProgressEndPoint() : nullptr);
    // The shared row points at sibling members of this panel, so the panel must stay at one
    // address.
    mixWallet.expWallet = &expWallet;
    mixWallet.eventProgressWallet = &eventProgressWallet;

    for (TokenWallet& wallet : tokenWallets)
        if (wallet.WalletView) wallet.WalletView->Init(Count(wallet.TokenTypeId));

    // Only these three fields trigger an update; a wallet of another token type catches up at the
    // next one.
    for (auto* field : {&facade.Gold(), &facade.Gems(), &facade.Exp()}) {
        field->ValueChangedEvent.RemoveAll(*this);
        field->ValueChangedEvent.Add(*this, [this](std::uint32_t, std::uint32_t) { ResourceChangedHandler(); });
    }
    if (Game::meta) {
        auto& changed = Game::meta->GetNotificationBadges().ChangedEvent;
        changed.RemoveAll(*this);
        changed.Add(*this, [this] { UpdateNotificationBadges(Object()); });
    }
    UpdateNotificationBadges(Object());
}

ResourceWallet* ResourcePanel::TokenWalletView(const std::string& tokenTypeId) const {
    for (const TokenWallet& wallet : tokenWallets)
        if (wallet.TokenTypeId == tokenTypeId) return wallet.WalletView.Get();
    return nullptr;
}

void ResourcePanel::SetActiveResources(const std::vector<std::string>& types) {
    const auto shown = [&](const std::string& t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    for (TokenWallet& wallet : tokenWallets)
        if (wallet.WalletView) wallet.WalletView->SetActive(shown(wallet.TokenTypeId));
    expWidget->SetActive(shown(ExpType));
    // A level widget hidden during a count is left drawing CurrentExp.
    if (!expWidget->ActiveSelf()) expWidget->SetPlayerProgress();
}

void ResourcePanel::ApplyPanelSettings(const Settings& settings) {
    currentSettings = settings;
    flyingItems->AnimationDelay = settings.ResourcesAnimationDelayInSec;
}

// Starts no flight by itself; the next UpdateResources picks the amount up. A second call replaces
// the pending amount and callback: 3 followed by 5 leaves 5.
void ResourcePanel::SetEventProgress(std::uint32_t progress, Callback<> callback) {
    eventProgressWallet.Delta = progress;
    eventProgressWallet.IsProgressProcessed = false;
    eventProgressWallet.SyncWalletCallback = std::move(callback);
}

void ResourcePanel::SyncWallets(bool withAnimation) {
    for (TokenWallet& wallet : tokenWallets) wallet.SyncWallet(withAnimation);
    expWallet.SyncWallet(withAnimation);
    eventProgressWallet.SyncWallet(withAnimation);
}

void ResourcePanel::UpdateResources(bool syncPreviousResources) {
    ResourcePanelUpdateEvent.Raise();
    flyingItems->Release();
    // Decides what happens to gains still pending. With 100 shown, a Delta of 50 and 170 in the
    // profile, syncing shows 150 at once and flies 20; not syncing flies the whole 70.
    if (syncPreviousResources) SyncWallets(false);
    bool anyRow = false;
    for (TokenWallet& wallet : tokenWallets) {
        ResourceWallet* view = wallet.WalletView.Get();
        if (!view) continue;
        const std::uint32_t count = Count(wallet.TokenTypeId);
        if (currentSettings.DisableAnimations) {
            view->Init(count);
            wallet.Delta = 0;
        } else if (view->ResourceCount() < count) {
            wallet.Delta = count - view->ResourceCount();
            // The landing callback keeps a pointer into tokenWallets, so the vector must not grow
            // or shrink while icons are in flight.
            TokenWallet* target = &wallet;
            flyingItems->Add(wallet, wallet.Delta, Callback<>(*this, [target] { target->SyncWallet(true); }));
            anyRow = true;
        } else {
            // A fall or no change counts at once; nothing of an earlier flight stays pending.
            view->UpdateResourceCount(count);
            wallet.Delta = 0;
        }
    }
    const std::uint32_t exp = Exp();
    PlayerLevelWidget& widget = *expWidget;
    if (currentSettings.DisableAnimations) {
        if (widget.CurrentExp < exp) {
            widget.CurrentExp = exp;
            widget.SetPlayerProgress();
            expWallet.Delta = 0;
        }
        if (eventProgressWallet.Delta != 0)
            if (ActivityWidget* activity = eventProgressWallet.Widget.Get()) activity->UpdateProgressRoadData();
    } else {
        // As with the tokens, no gain flies nothing: a flight cut short is not flown again.
        expWallet.Delta = std::max(exp, widget.CurrentExp) - widget.CurrentExp;
        std::uint32_t e = expWallet.Delta;
        std::uint32_t v = eventProgressWallet.Delta;
        if (e != 0 || v != 0) {
            const std::uint32_t max = flyingItems->MaxItemsInRow();
            // Fits both gains into one row, changing only icon counts and not the Deltas. With a
            // maximum of 10, gains of 30 and 20 become 5 and 5, while 2 and 20 become 2 and 8: the
            // smaller keeps its count and the larger takes the rest.
            if (e > max / 2 && v > max / 2) e = v = max / 2;
            if (e + v > max) {
                if (e < v)
                    v = max - e;
                else
                    e = max - v;
            }
            mixWallet.SetExpCount(e);
            flyingItems->Add(mixWallet, e + v, Callback<>(*this, [this] { mixWallet.SyncWallet(true); }));
            anyRow = true;
        }
    }
    // From here a sync may finish the event progress and call its callback, either when the row
    // lands or when focus is lost.
    eventProgressWallet.IsProgressProcessed = true;
    // Started once, after all rows are queued.
    if (anyRow && !flyingItems->IsEmpty()) flyingItems->Run();
}

void ResourcePanel::UpdateResourcesImmediately() {
    flyingItems->Release();
    for (TokenWallet& wallet : tokenWallets) {
        if (wallet.WalletView) wallet.WalletView->Init(Count(wallet.TokenTypeId));
        // The profile's count is already shown in full, so a Delta left over from a cancelled
        // flight would be added a second time by the next sync.
        wallet.Delta = 0;
    }
    const std::uint32_t exp = Exp();
    if (expWidget->CurrentExp < exp) {
        expWidget->CurrentExp = exp;
        expWidget->SetPlayerProgress();
        expWallet.Delta = 0;
    }
    if (eventProgressWallet.Delta != 0)
        if (ActivityWidget* activity = eventProgressWallet.Widget.Get()) activity->UpdateProgressRoadData();
    eventProgressWallet.IsProgressProcessed = true;
}

void ResourcePanel::OnFocus() {
    BasePanel::OnFocus();
    if (AutoUpdateEnabled && profile) UpdateResources(true);
}

void ResourcePanel::OnUnfocus() {
    BasePanel::OnUnfocus();
    // Flights are dropped first, then their pending gains are added at once, so the numbers are
    // complete while the panel is out of focus.
    flyingItems->Release();
    SyncWallets(false);
}

// A change that arrives without focus normally waits for OnFocus, which finds the difference by
// comparison. The ignore flag instead shows the next such change at once and is then used up;
// updates made in focus leave it set.
void ResourcePanel::ResourceChangedHandler() {
    if (IsFocused() && AutoUpdateEnabled) {
        UpdateResources(false);
    } else if (IgnoreNextReceivedResourcesAnimation) {
        IgnoreNextReceivedResourcesAnimation = false;
        UpdateResourcesImmediately();
    }
}

void ResourcePanel::OpenPlayerWindow() {
    // SetActivePanel(false) turns the three buttons into no-ops without hiding the panel, as does
    // a panel that has not been given its actions yet.
    if (isPanelActive && panelActions) panelActions->OpenPlayerWindow();
}
void ResourcePanel::OpenBankWindowOnGold() {
    if (isPanelActive && panelActions) panelActions->OpenBankWindow("gold");
}
void ResourcePanel::OpenBankWindowOnGems() {
    if (isPanelActive && panelActions) panelActions->OpenBankWindow("gems");
}

}  // namespace Zestory
