/*
 * Requests rewards from the game-logic service, converts the serialized answer into display
 * records and plays them in the rewards window. Queued rewards are requested one at a time: the
 * end of one animation asks for the next, and an empty queue closes the window and raises the
 * finish event. Purchases and season rewards bypass the queue but share the conversion, the view
 * and the analytics fields, which conversion reads and which must therefore be set before the
 * answer arrives. The collect-rewards controller at the end holds an offered list, feeds it to
 * that queue and waits for the finish event to run its callback.
 */
#include "meta/rewards/rewards_controller.h"

#include "config/game_config/config_shop.pb.h"
#include "configs/booster_configs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "meta/meta_services.h"
#include "net/services/tavo_service.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "profile/profile_facade.h"
#include "schema/message_text.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/rewards/rewards_window.h"
#include "view/camera/game_camera_manager.h"

namespace Zestory {

namespace {

// Where a skin that came as a duplicate goes in the display order.
int DisplayClass(const RewardModel& model) {
    if (model.ConvertedFrom) return 2;
    if (model.SkinReward) return 1;
    return 0;
}

template <class Response>
const std::string* RewardBytesOf(const Response* response) {
    // The pointer leads into the response and lives no longer than it does, so the bytes have to
    // be parsed before the service callback returns.
    return response ? &response->rewards() : nullptr;
}

RewardsWindow* Window() { return Game::uiManager ? Game::uiManager->GetWindow<RewardsWindow>() : nullptr; }

}  // namespace

void RewardsController::Init() {
    RewardsWindow* window = Window();
    if (!window) return;
    // The view is built once and kept, so a repeated Init reuses it. It starts inactive and is
    // switched on only by ShowView.
    if (!view)
        if (SceneObject* scene = Game::uiManager->GetScene().Instantiate("Restaurant/Meta/RewardsView")) {
            scene->SetActive(false);
            view = Ref<RewardsView>(scene->GetComponent<RewardsView>());
        }
    if (!view) return;
    window->Init(*view);
    // Removing before adding keeps a single subscription when Init runs again. With two, one
    // animation end would pull two entries from the queue.
    window->TakeRewardAnimationFinishEvent.Remove(*this, &RewardsController::OnRewardAnimationFinished);
    window->TakeRewardAnimationFinishEvent.Add(*this, &RewardsController::OnRewardAnimationFinished);
    Game::uiManager->RemoveCloseListener<RewardsWindow>(*this, &RewardsController::OnRewardsWindowClosed);
    Game::uiManager->AddCloseListener<RewardsWindow>(*this, &RewardsController::OnRewardsWindowClosed);
}

void RewardsController::Release() {
    if (RewardsWindow* window = Window()) {
        window->TakeRewardAnimationFinishEvent.Remove(*this, &RewardsController::OnRewardAnimationFinished);
        Game::uiManager->RemoveCloseListener<RewardsWindow>(*this, &RewardsController::OnRewardsWindowClosed);
    }
    if (RewardsView* shown = view.Get()) {
        shown->Clear(true);
        shown->Object().Destroy();
    }
    // An empty reference makes a later Init build a new view instead of reusing the destroyed one.
    view = {};
    TakeRewardsFinishEvent.Clear();
}

std::string RewardsController::AnalyticsCategory(RewardSource source) {
    // Related sources share a category, so both ladder sources report as the same one. A source
    // without a case gets an empty category.
    switch (source) {
        case RewardSource::ExpRoad: return "exp_road";
        case RewardSource::StageActivityProgress:
        case RewardSource::PhaseActivityProgress: return "event_progress";
        case RewardSource::FakeActivityLadder:
        case RewardSource::PhaseActivityLadder: return "ladder";
        case RewardSource::PeriodicFreeBonus: return "bank";
        case RewardSource::KitchenUpgradeProgress: return "max_kitchen_upgrade";
        case RewardSource::SocialNetworkLink: return "facebook_first_login";
        default: return {};
    }
}

void RewardsController::TakeReward(std::int64_t rewardId, RewardSource source, std::int64_t groupId, bool packInLootbox,
                                   RewardBoxType boxType, const CurrencySourceAnalyticInfo& info) {
    // Entries left from an earlier reveal would otherwise play after this reward.
    rewardsToTake.clear();
    rewardsToTake.push_back(TakeRewardData{.RewardId = rewardId,
                                           .Source = source,
                                           .GroupId = groupId,
                                           .PackInLootbox = packInLootbox,
                                           .BoxType = boxType,
                                           .AnalyticInfo = info});
    // The window opens before the request is sent, so it is already up while the answer is
    // awaited. Every way the request can end must therefore lead to a shown reward, the next entry
    // or EndReveal.
    ShowView();
    ProcessNextReward();
}

void RewardsController::TakeRewards(const std::vector<TakeRewardData>& rewards) {
    rewardsToTake.clear();
    // ProcessNextReward takes the front entry without a check, so an empty list must end here. The
    // finish event is still raised, because a caller may be waiting for it.
    if (rewards.empty()) {
        TakeRewardsFinishEvent.Raise();
        return;
    }
    rewardsToTake.assign(rewards.begin(), rewards.end());
    ShowView();
    ProcessNextReward();
}

void RewardsController::ProcessNextReward() {
    // Needs a non-empty queue. The entry is copied because pop_front destroys the original, while
    // the answer callback still needs its box settings later.
    const TakeRewardData entry = rewardsToTake.front();
    rewardsToTake.pop_front();
    if (entry.Source == RewardSource::Unknown) {
        log.WithField("rewardId", entry.RewardId)
            .WithField("groupId", entry.GroupId)
            .Error("Trying to get reward from unknown source!");
    }
    // Set for each entry before its request, since SendAnalytics reads both fields when the answer
    // is converted. Entries of one queue can thus report different categories.
    analyticsSrcCategory = AnalyticsCategory(entry.Source);
    currencySourceAnalyticInfo = entry.AnalyticInfo;
    ITavoService* tavo = MetaServices::Tavo();
    // Without a service the call continues as a failed answer: null bytes give no result, and the
    // reveal ends at once.
    if (!tavo) {
        GetRewardCallback(0, nullptr, entry.PackInLootbox, entry.BoxType);
        return;
    }
    // The answer may come after this controller is gone. The callback tests the reference and then
    // does nothing.
    Ref<RewardsController> self(*this);
    tavo->TakeReward(entry.RewardId, std::uint32_t(entry.Source), entry.GroupId,
                     [self, entry](int code, const ::tavo::TakeRewardResponse* response) {
                         if (self)
                             self->GetRewardCallback(code, RewardBytesOf(response), entry.PackInLootbox, entry.BoxType);
                     });
}

void RewardsController::GetRewardCallback(int code, const std::string* rewardBytes, bool packInLootbox,
                                          RewardBoxType boxType) {
    // The outcome depends on the bytes alone; the code is only logged. No result means failure and
    // drops the rest of the queue, while an empty result is a valid answer and moves on. With A, B
    // and C queued, an empty list for B leads on to C, but unreadable bytes for B end the reveal
    // without C being requested.
    std::optional<ConvertedReward> result = ProcessRewardResponse(rewardBytes, packInLootbox, boxType);
    if (!result) {
        log.WithField("code", std::int64_t(code))
            .WithField("response", rewardBytes ? "unreadable rewards" : "none")
            .Error("open reward response problem");
        // The window would stay open and empty with the main camera off: end the whole reveal.
        rewardsToTake.clear();
        EndReveal();
        return;
    }
    if (result->Rewards.empty()) {
        // Nothing to play, so no animation will end this reveal: it is over now.
        OnRewardAnimationFinished();
        return;
    }
    OpenRewardsWindow(*result);
}

std::optional<ConvertedReward> RewardsController::ProcessRewardResponse(const std::string* rewardBytes,
                                                                        bool packInLootbox, RewardBoxType boxType) {
    if (!rewardBytes) return std::nullopt;
    SvConfigGame::RewardList list;
    if (!list.ParseFromString(*rewardBytes)) return std::nullopt;
    return ConvertRewards(list, packInLootbox, boxType);
}

void RewardsController::OnRewardAnimationFinished() {
    if (!rewardsToTake.empty()) {
        ProcessNextReward();
        return;
    }
    EndReveal();
}

void RewardsController::EndReveal() {
    RewardsWindow* window = Window();
    // Both branches lead to OnRewardsWindowClosed, through the close listener for an open window
    // and directly otherwise. Without the direct call the view would stay on and the main camera
    // off when the window was not active.
    if (window && window->IsActive())
        window->Close(false);  // its close listener hides the view
    else
        OnRewardsWindowClosed();
    // Raised after failures as well as successes, so it tells listeners that the reveal is over,
    // not that every reward arrived.
    TakeRewardsFinishEvent.Raise();
}

void RewardsController::OnRewardsWindowClosed() { HideView(); }

void RewardsController::SwitchMainCamera(bool on) {
    if (on) {
        // The reference may no longer resolve if the camera object was destroyed during the
        // reveal; then it is only forgotten.
        if (SceneObject* camera = hiddenMainCamera.Get()) camera->SetActive(true);
        hiddenMainCamera = {};
        return;
    }
    // One reveal calls ShowView several times, so a camera that is already recorded must be kept.
    // Replacing or losing the record would leave nothing to switch on again in HideView.
    if (hiddenMainCamera || !Scene::Active() || !GameCameraManager::HasInstance()) return;
    Camera* camera = GameCameraManager::Instance()->MainCamera();
    if (!camera || !camera->Object().ActiveSelf()) return;
    camera->Object().SetActive(false);
    hiddenMainCamera = Ref<SceneObject>(&camera->Object());
}

void RewardsController::ShowView() {
    SwitchMainCamera(false);
    if (RewardsView* shown = view.Get()) shown->Object().SetActive(true);
    if (RewardsWindow* window = Window()) {
        // Removes what the previous reward left in the window. Between queued rewards the window
        // is still active, so it is cleared but not opened a second time.
        window->Clear(false);
        if (!window->IsActive()) Game::uiManager->ShowWindow<RewardsWindow>();
    }
    revealShown = true;
    shownRewards.reset();
}

void RewardsController::HideView() {
    SwitchMainCamera(true);
    if (RewardsView* shown = view.Get()) shown->Object().SetActive(false);
    revealShown = false;
    shownRewards.reset();
}

void RewardsController::OpenRewardsWindow(const ConvertedReward& rewards) {
    if (rewards.Rewards.empty()) return;
    // For a purchase this is the first time the view appears; on the other paths it clears the
    // window for the new content. It also resets `shownRewards`, so the assignment has to come
    // after it.
    ShowView();
    shownRewards = rewards;
    if (RewardsWindow* window = Window())
        window->ShowRewards(rewards.Rewards, rewards.BoxType,
                            rewards.PackInLootbox ? LootboxAnimationType::LootboxOpen : LootboxAnimationType::None);
}

void RewardsController::GetInternalReward(const SvConfigGame::LotType& lotType, const std::string& analyticsCategory,
                                          bool showReceivedRewards, std::function<void(int)> done, bool packInLootbox,
                                          RewardBoxType boxType, CurrencySourceAnalyticInfo info) {
    // Empties the queue so that the end of this reveal closes the window instead of requesting
    // leftover entries. Unlike the queued path, nothing is shown until the answer arrives.
    rewardsToTake.clear();
    // `info` is a by-value parameter, so the shop item's id is written to this call's own copy.
    info.LotTypeId = lotType.lottypeid();
    analyticsSrcCategory = analyticsCategory;
    currencySourceAnalyticInfo = info;
    Ref<RewardsController> self(*this);
    // Captures copies of the item and the settings, because the caller's references may be gone
    // when the answer arrives.
    auto answer = [self, lotType, showReceivedRewards, done, packInLootbox, boxType](
                      int code, const ::tavo::MakeInGamePurchaseResponse* response) {
        if (!self) return;
        std::optional<ConvertedReward> result;
        // Only code 200 counts as a purchase. The spend event goes out first, then
        // ProcessRewardResponse sends the earn events for what was bought. Any other code leaves
        // `result` empty and ends in the error log.
        if (code == 200) {
            Game::Analytics().SpendVirtualCurrency(&lotType.price(), self->analyticsSrcCategory,
                                                   self->currencySourceAnalyticInfo);
            result = self->ProcessRewardResponse(RewardBytesOf(response), packInLootbox, boxType);
        }
        if (result) {
            // With `showReceivedRewards` off the window stays closed, but the rewards have already
            // been converted, so their earn analytics are still sent.
            if (showReceivedRewards) self->OpenRewardsWindow(*result);
        } else {
            self->log.WithField("code", std::int64_t(code))
                .WithField("productId", lotType.lottypeid())
                .WithField("response", response ? "unreadable rewards" : "none")
                .Error("Get internal reward result not contains any expected rewards");
        }
        // Runs after success and failure alike, so the caller must look at the code. A missing
        // service reports 0. A 200 with unreadable rewards is logged above and still passes 200.
        if (done) done(code);
    };
    if (ITavoService* tavo = MetaServices::Tavo()) {
        tavo->MakeInGamePurchase(lotType.lottypeid(), answer);
    } else {
        answer(0, nullptr);
    }
}

void RewardsController::GetSeasonReward(const pdatalegacy::SeasonTierReward& tierReward, std::function<void(int)> done,
                                        bool packInLootbox, RewardBoxType boxType) {
    analyticsSrcCategory = "season_reward";
    ShowView();
    Ref<RewardsController> self(*this);
    // The text is made now because the log may need it after `tierReward` is gone.
    const std::string tierText = MessageText(tierReward);
    auto answer = [self, tierText, done, packInLootbox, boxType](int code,
                                                                 const ::tavo::GetSeasonTierRewardResponse* response) {
        if (!self) return;
        // The code is not tested here: readable bytes count as success, and the code is only
        // logged or passed to `done`.
        auto result = self->ProcessRewardResponse(RewardBytesOf(response), packInLootbox, boxType);
        if (!result) {
            self->log.WithField("code", std::int64_t(code))
                .WithField("tierReward", tierText)
                .WithField("response", response ? "unreadable rewards" : "none")
                .Error("get season response problem");
            // `done` stays uncalled, but the window must not stay open and empty.
            self->EndReveal();
            return;
        }
        if (result->Rewards.empty())
            self->EndReveal();  // shown at the call, and with nothing to play no reveal would close it
        else
            self->OpenRewardsWindow(*result);
        if (done) done(code);
    };
    if (ITavoService* tavo = MetaServices::Tavo()) {
        tavo->GetSeasonTierReward(tierReward.tierid(), tierReward.id(), answer);
    } else {
        answer(0, nullptr);
    }
}

void RewardsController::OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType) {
    log.Error("This method is obsolete! It should be removed!");
    analyticsSrcCategory = "chest";
    ShowView();
    ITavoService* tavo = MetaServices::Tavo();
    if (!tavo) {
        // Chests share the queue's answer handling, so a failed answer ends the reveal and an
        // empty one moves on as if an animation had finished. They play without a lootbox.
        GetRewardCallback(0, nullptr, false, RewardBoxType::Blue);
        return;
    }
    Ref<RewardsController> self(*this);
    tavo->OpenChest(chestSourceId, chestType, [self](int code, const ::tavo::OpenChestResponse* response) {
        if (self) self->GetRewardCallback(code, RewardBytesOf(response), false, RewardBoxType::Blue);
    });
}

std::optional<ConvertedReward> RewardsController::ConvertRewards(const SvConfigGame::RewardList& rewardList,
                                                                 bool packInLootbox, RewardBoxType boxType) {
    ConvertedReward converted{.BoxType = boxType, .PackInLootbox = packInLootbox};
    auto& out = converted.Rewards;
    const auto* skins = MetaServices::Config<Configs::SkinsConfigEntity>();
    for (const auto& reward : rewardList.rewards()) {
        const auto group = reward.rewardgrouptypeid();
        // Converted entries are skipped because the tokens of a duplicate skin are built below
        // from the skin's change rate.
        if (group == SvConfigCommon::RewardGroupTypeConverted) continue;
        const bool convertible = group == SvConfigCommon::RewardGroupTypeConvertible;
        // Remembers the size so that the end of the loop can tell whether this entry produced any
        // record.
        const std::size_t before = out.size();
        if (!convertible) {
            for (const auto& avatar : reward.avatars()) out.push_back({.AvatarReward = avatar});
        }
        for (const auto& emoji : reward.emoji()) out.push_back({.EmojiReward = emoji});
        for (const auto& skin : reward.skins()) {
            RewardModel model{.SkinReward = skin};
            if (convertible && skins) {
                // A convertible skin without a configured rate keeps no price and is then shown
                // and sorted like a newly won skin.
                if (auto rate = skins->GetChangeRate(skin.skinid())) model.ConversionPrice = *rate;
            }
            out.push_back(model);
            if (model.ConversionPrice) {
                // The copy is taken after the price is set, so each token can reach both the skin
                // and its full price. All tokens of one skin share this copy. A price of two
                // tokens gives three records: the skin and two tokens that point back to it.
                auto from = std::make_shared<const RewardModel>(model);
                for (const auto& token : model.ConversionPrice->tokens()) {
                    out.push_back({.TokenReward = token, .ConvertedFrom = from});
                }
            }
        }
        for (const auto& token : reward.tokens()) out.push_back({.TokenReward = token});
        if (reward.has_seasonprogress()) out.push_back({.SeasonProgressReward = reward.seasonprogress()});
        // A season pass has no record of its own. Leaving here also skips the check below, so an
        // entry with only a pass shows nothing and logs no error. Emoji, skins, tokens and season
        // progress added above stay.
        if (reward.has_seasonpass()) continue;
        for (const auto& booster : reward.activeboosters()) out.push_back({.ActiveBoosterReward = booster});
        for (const auto& booster : reward.passiveboosters()) out.push_back({.PassiveBoosterReward = booster});
        for (const auto& grade : reward.kitchendevicegrades()) out.push_back({.KitchenDeviceGrade = grade});
        if (out.size() == before) {
            // An empty model takes the place of an entry that gave no record, so the list still
            // holds something for it and the log names the reward.
            out.emplace_back();
            log.WithField("reward", MessageText(reward)).Error("reward not converted");
        }
    }
    // Sorting affects only the display; the totals sent next do not depend on the order.
    SortRewards(out);
    SendAnalytics(out);
    return converted;
}

void RewardsController::SortRewards(std::vector<RewardModel>& rewards) {
    // The stable sort keeps the service's order within a class. Token, duplicate skin, its
    // converted token, emoji have classes 0, 1, 2, 0 and come out as token, emoji, skin, converted
    // token.
    std::stable_sort(rewards.begin(), rewards.end(),
                     [](const RewardModel& a, const RewardModel& b) { return DisplayClass(a) < DisplayClass(b); });
}

// Adds up the amounts per currency first, so several rewards of one currency give a single event.
// A plain 100 gold and 50 gold from a converted skin are sent as one earn event of 150.
void RewardsController::SendAnalytics(const std::vector<RewardModel>& models) {
    // One total per currency, sent in this order whatever the order of the rewards; a booster's
    // balance is the profile's count of it (grade rank 0).
    enum class Kind { Token, Active, Passive };
    struct Total {
        std::string_view currency;
        Kind kind;
        std::uint32_t boosterId;
        std::uint32_t amount;
    };
    // Active and passive boosters are numbered separately: id 1 appears in both kinds, so a row is
    // matched by kind and id together.
    Total totals[] = {{"gold", Kind::Token, 0, 0},
                      {"gems", Kind::Token, 0, 0},
                      {"exp", Kind::Token, 0, 0},
                      {"chefs_complement", Kind::Active, 1, 0},
                      {"speed_cooking", Kind::Active, 2, 0},
                      {"nonstick_surface", Kind::Passive, 3, 0},
                      {"extra_money", Kind::Passive, 1, 0},
                      {"patient_customers", Kind::Passive, 2, 0}};
    auto add = [&](Kind kind, std::string_view tokenOrNone, std::uint32_t boosterId, std::uint32_t amount) {
        // An amount that matches no row is dropped, so a token or booster missing from the table
        // sends no event. A new currency needs a row here.
        for (Total& total : totals)
            if (total.kind == kind &&
                (kind == Kind::Token ? total.currency == tokenOrNone : total.boosterId == boosterId))
                total.amount += amount;
    };
    for (const RewardModel& model : models) {
        if (model.ConversionPrice) continue;  // a duplicate skin brings what it is converted to
        if (model.TokenReward) add(Kind::Token, model.TokenReward->tokentypeid(), 0, model.TokenReward->count());
        if (model.ActiveBoosterReward)
            add(Kind::Active, {}, model.ActiveBoosterReward->boosterid(), model.ActiveBoosterReward->count());
        if (model.PassiveBoosterReward)
            add(Kind::Passive, {}, model.PassiveBoosterReward->boosterid(), model.PassiveBoosterReward->count());
    }
    auto& analytics = Game::Analytics();
    auto& boosters = Game::Profile().Boosters();
    for (const Total& total : totals) {
        // Currencies that this answer did not bring send nothing.
        if (total.amount == 0) continue;
        const std::string currency(total.currency);
        // Token balances come from the analytics object and booster balances from the profile.
        // Both are read at the time of sending.
        const std::uint32_t balance = total.kind == Kind::Token ? std::uint32_t(analytics.CurrencyBalance(currency))
                                      : total.kind == Kind::Active
                                          ? boosters.GetActiveBoosterCount(total.boosterId, 0)
                                          : boosters.GetPassiveBoosterCount(total.boosterId, 0);
        // Category and source info are the values stored by the request, not arguments, so they
        // must still belong to this answer.
        analytics.EarnVirtualCurrency(currency, analyticsSrcCategory, total.amount, balance,
                                      currencySourceAnalyticInfo);
    }
}

// ---- Collect rewards ----------------------------------------------------------------------------

void CollectRewardsController::Init(RewardsController& rewards) {
    // Must be set before TakeRewards, which uses the pointer without a check.
    rewardsController = &rewards;
    if (auto* window = Game::uiManager ? Game::uiManager->GetWindow<CollectRewardsWindow>() : nullptr)
        window->Init(*this);
}

void CollectRewardsController::Release() {
    if (rewardsController) {
        rewardsController->TakeRewardsFinishEvent.Remove(*this,
                                                         &CollectRewardsController::TakeRewardsFinishEventHandler);
    }
}

void CollectRewardsController::OpenCollectRewardsWindow(std::vector<TakeRewardData> rewards,
                                                        std::function<void()> onCollectFinished, bool isEvent,
                                                        RewardBoxType boxType) {
    if (rewards.empty()) {
        if (onCollectFinished) onCollectFinished();
        return;
    }
    // A second ask while the rewards already show (a tab tapped again) waits on the first one.
    if (Game::uiManager && Game::uiManager->IsOpenedWindow<CollectRewardsWindow>()) return;
    // Stored before the window is shown, so that TakeRewards has its list as soon as the window
    // can ask for it.
    rewardsToCollect = std::move(rewards);
    onCollectFinishedCallback = std::move(onCollectFinished);
    if (Game::uiManager)
        Game::uiManager->ShowWindow<CollectRewardsWindow>(
            CollectRewardsWindowData{.IsEvent = isEvent, .BoxType = boxType});
}

void CollectRewardsController::TakeRewards() {
    // Subscribes before the call because TakeRewards can raise the finish event before it returns,
    // for example with an empty list or no service. Removing first keeps a repeated request from
    // subscribing twice.
    rewardsController->TakeRewardsFinishEvent.Remove(*this, &CollectRewardsController::TakeRewardsFinishEventHandler);
    rewardsController->TakeRewardsFinishEvent.Add(*this, &CollectRewardsController::TakeRewardsFinishEventHandler);
    rewardsController->TakeRewards(rewardsToCollect);
}

void CollectRewardsController::TakeRewardsFinishEventHandler() {
    // The event also reports reveals started by other features, so the subscription must end with
    // this one.
    rewardsController->TakeRewardsFinishEvent.Remove(*this, &CollectRewardsController::TakeRewardsFinishEventHandler);
    // The callback is moved out and the member cleared before it runs. If it opens the collect
    // window again, the callback stored by that call is not overwritten. The explicit null is
    // needed because a moved-from std::function has an unspecified state.
    auto callback = std::move(onCollectFinishedCallback);
    onCollectFinishedCallback = nullptr;
    if (callback) callback();
}

}  // namespace Zestory
