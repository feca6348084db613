// The game-logic service: the game profile document and the economy. Every change follows the
// balance's own records and the player's real wallet; a refused call changes nothing.

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "base/log.h"
#include "configs/booster_configs.h"
#include "configs/conditions.h"
#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "server/balance.h"
#include "server/calls/router.h"
#include "server/economy/player_progress.h"
#include "server/economy/rewards_due.h"
#include "server/economy/wallet.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory::Server {
namespace {

// The longest picture address the protocol allows.
constexpr std::size_t MaxAvatarUrl = 254;

const Logger& Log() {
    static const Logger log("Server.Game");
    return log;
}

const Configs::ProtobuffConfigContainer& Configs(CallContext& context) { return context.services.balance.Configs(); }

std::string RewardListOf(std::initializer_list<const config_game::Reward*> rewards) {
    config_game::RewardList list;
    for (const auto* reward : rewards)
        if (reward) *list.add_rewards() = *reward;
    return SerializeDeterministic(list);
}

int GetProfile(CallContext& context, const tavo::GetProfileRequest&, tavo::GetProfileResponse& response) {
    auto& entry = (*response.mutable_profiles())[std::uint32_t(DocumentKind::Game)];
    entry.set_profileid(std::uint32_t(DocumentKind::Game));
    entry.set_version(context.Docs().Version(DocumentKind::Game));
    entry.set_payload(SerializeDeterministic(context.Docs().Game()));
    return Status::Ok;
}

// Nothing on this back end changes the profile behind the player's back, so a reload finds nothing new.
int ReloadProfile(CallContext&, const tavo::ReloadProfileRequest&, tavo::ReloadProfileResponse&) { return Status::Ok; }

// The most ids one player's tutorial records: its steps and lessons many times over.
constexpr int MaxCompletedTutorials = 256;

bool IsCompleted(const pdata::PDataGameBase& game, std::uint32_t tutorialId) {
    const auto& done = game.tutorial().completedtutorials();
    return std::find(done.begin(), done.end(), tutorialId) != done.end();
}

// A server step of the tutorial, or the item of a won tutorial level. A level pays its item's
// reward and counts as won in its activity; a step item with a reward pays that. Each id counts
// once. The lessons come in the balance's order: one is taken once every lesson before it is.
int CompleteTutorial(CallContext& context, const tavo::CompleteTutorialRequest& request,
                     tavo::CompleteTutorialResponse& response) {
    if (request.tutorialid() == 0) return Status::BadRequest;
    auto& game = context.Docs().Game();
    if (IsCompleted(game, request.tutorialid())) return Status::Ok;  // already paid: a repeat gives nothing
    if (game.tutorial().completedtutorials_size() >= MaxCompletedTutorials) return Status::BadRequest;

    const auto& configs = Configs(context);
    const auto* tutorial = configs.GetConfig<Configs::TutorialConfigEntity>();
    const config_game::Tutorial::Item* found = nullptr;
    bool earlierLessonsDone = true;
    if (tutorial && tutorial->Config()) {
        for (const auto& item : tutorial->Config()->items()) {
            if (item.id() == request.tutorialid()) {
                found = &item;
                break;
            }
            if (item.has_level() && !IsCompleted(game, item.id())) earlierLessonsDone = false;
        }
    }
    if (found && found->has_level() && !earlierLessonsDone) return Status::BadRequest;
    game.mutable_tutorial()->add_completedtutorials(request.tutorialid());
    if (!found) return Status::Ok;
    if (found->has_level()) {
        const auto* events = configs.GetConfig<Configs::EventsConfigEntity>();
        const auto activity = events ? events->GetActivity(found->level().activityid()) : nullptr;
        if (activity)
            CompleteLevel(game, events->GetEventId(activity->id()), *activity, 0, found->level().levelid(),
                          VictoryPoints(*activity));
    }
    response.set_rewards(SerializeDeterministic(ApplyReward(game, found->reward(), configs)));
    return Status::Ok;
}

int TakeReward(CallContext& context, const tavo::TakeRewardRequest& request, tavo::TakeRewardResponse& response) {
    auto& game = context.Docs().Game();
    const RewardClaim claim{request.rewardid(), request.source(), request.groupid()};
    AccountStore& store = context.services.store;
    const std::string& userId = context.userId;
    const auto placeOf = [&store, &userId](const std::string& boardId) -> std::optional<std::uint32_t> {
        const auto record = store.BoardRecordOf(boardId, userId);
        if (!record) return std::nullopt;
        return record->place;
    };
    const auto reward = DueReward(game, claim, Configs(context), context.NowMs(), placeOf);
    if (!reward) return Status::BadRequest;
    const auto given = ApplyReward(game, *reward, Configs(context));
    RecordTakenReward(game, claim, Configs(context), context.NowMs());
    response.set_rewards(SerializeDeterministic(given));
    return Status::Ok;
}

const config_game::LotType* FindLot(const Configs::ProtobuffConfigContainer& configs, const std::string& lotTypeId) {
    const auto* shop = configs.GetConfig<Configs::ShopConfigEntity>();
    const auto* relations = configs.GetConfig<Configs::ShopRelationsConfigEntity>();
    for (const config_game::ConfigShop* config :
         {shop ? shop->Config().get() : nullptr, relations ? relations->Config().get() : nullptr}) {
        if (!config) continue;
        for (const auto* lots : {&config->internallottypes(), &config->externallottypes()})
            for (const auto& lot : *lots)
                if (lot.lottypeid() == lotTypeId) return &lot;
    }
    return nullptr;
}

// Whether the lot sells something the player can still have: each grade the next level of its
// kind, each skin one not yet unlocked.
bool IsStillWanted(const pdata::PDataGameBase& game, const config_game::Reward& reward) {
    for (const auto& grade : reward.kitchendevicegrades())
        if (grade.gradelevel() !=
            DeviceGradeLevel(game, grade.kitchenid(), grade.devicetypeid(), grade.gradetype()) + 1)
            return false;
    for (const auto& grade : reward.kitchenproductgrades())
        if (grade.gradelevel() !=
            ProductGradeLevel(game, grade.kitchenid(), grade.producttypeid(), grade.gradetype()) + 1)
            return false;
    for (const auto& skin : reward.skins())
        for (const auto& held : game.skins().collection())
            if (held.skinid() == skin.skinid() && held.available()) return false;
    return true;
}

bool IsOnSale(const config_game::LotType& lot, std::int64_t nowMs) {
    const std::int64_t nowSeconds = nowMs / 1000;
    if (lot.startedat() != 0 && nowSeconds < lot.startedat()) return false;
    if (lot.finishedat() != 0 && nowSeconds >= lot.finishedat()) return false;
    return true;
}

// Internal lots cost their price in gold or gems; the bank's and the offers' external lots cost
// their price in tokens too, since no money changes hands on this machine.
int MakeInGamePurchase(CallContext& context, const tavo::MakeInGamePurchaseRequest& request,
                       tavo::MakeInGamePurchaseResponse& response) {
    const auto& configs = Configs(context);
    const auto* lot = FindLot(configs, request.lottypeid());
    if (!lot || !IsOnSale(*lot, context.NowMs())) return Status::BadRequest;
    auto& game = context.Docs().Game();
    for (const auto& token : lot->requiredsimpletokens())
        if (!HasSimpleToken(game, token, configs)) return Status::BadRequest;
    // A shop item sold once asks that the player does not yet hold the token its purchase grants.
    const Configs::SimpleTokenValues tokens(
        [&game, &configs](std::string_view id) { return HasSimpleToken(game, id, configs); });
    if (!Configs::ConditionsService::CheckCondition(lot->has_condition() ? &lot->condition() : nullptr, tokens))
        return Status::BadRequest;
    if (!IsStillWanted(game, lot->reward())) return Status::BadRequest;
    if (!Pay(*game.mutable_tokens(), lot->price())) return Status::BadRequest;
    response.set_rewards(SerializeDeterministic(ApplyReward(game, lot->reward(), configs)));
    return Status::Ok;
}

// Gems into gold at the balance's rate: the gold asked for may not exceed what the gems buy.
int MakeExchange(CallContext& context, const tavo::MakeExchangeRequest& request, tavo::MakeExchangeResponse& response) {
    if (request.exchangetype() != config_common::ExchangeTypeGemToGold) return Status::BadRequest;
    config_game::Price price;
    config_game::Reward reward;
    if (!price.ParseFromString(request.expectedprice()) || !reward.ParseFromString(request.expectedreward()))
        return Status::BadRequest;
    std::uint64_t gems = 0;
    std::uint64_t gold = 0;
    for (const auto& token : price.tokens()) {
        if (token.tokentypeid() != TokenIds::Gems) return Status::BadRequest;
        gems += token.count();
    }
    for (const auto& token : reward.tokens()) {
        if (token.tokentypeid() != TokenIds::Gold) return Status::BadRequest;
        gold += token.count();
    }
    // The reward may hold its gold and nothing else.
    config_game::Reward expected;
    expected.mutable_tokens()->CopyFrom(reward.tokens());
    if (gems == 0 || gold == 0 || !google::protobuf::util::MessageDifferencer::Equals(expected, reward))
        return Status::BadRequest;
    const auto* rates = Configs(context).GetConfig<Configs::ExchangeRatesConfigEntity>();
    const double rate = rates ? rates->GetRateValue(config_common::ExchangeTypeGemToGold) : 0.0;
    if (!(rate > 0.0) || double(gold) > std::floor(double(gems) * rate)) return Status::BadRequest;

    auto& game = context.Docs().Game();
    if (!Pay(*game.mutable_tokens(), price)) return Status::BadRequest;
    AddTokens(*game.mutable_tokens(), TokenIds::Gold, gold);
    response.set_rewards(RewardListOf({&expected}));
    return Status::Ok;
}

int SelectSkin(CallContext& context, const tavo::SelectSkinRequest& request, tavo::SelectSkinResponse&) {
    auto& skins = *context.Docs().Game().mutable_skins();
    for (const auto& held : skins.collection()) {
        if (std::uint32_t(held.skinid()) == request.skinid() && held.available()) {
            skins.set_selected(held.skinid());
            return Status::Ok;
        }
    }
    return Status::BadRequest;
}

bool HasAvatar(const pdata::Avatars& avatars, std::uint32_t avatarId) {
    for (const auto& held : avatars.collection())
        if (held.id() == avatarId && held.available()) return true;
    return false;
}

// A built-in avatar the player has unlocked, or the linked account's picture in its place.
int SelectAvatar(CallContext& context, const tavo::SelectAvatarRequest& request, tavo::SelectAvatarResponse&) {
    if (request.avatarurl().size() > MaxAvatarUrl) return Status::BadRequest;
    auto& avatars = *context.Docs().Game().mutable_avatars();
    if (!request.ignoregameavatar()) {
        if (!HasAvatar(avatars, request.avatarid())) return Status::BadRequest;
        avatars.set_selected(request.avatarid());
        avatars.set_ignore(false);
        return Status::Ok;
    }
    if (request.avatarid() != 0 && HasAvatar(avatars, request.avatarid())) avatars.set_selected(request.avatarid());
    avatars.set_ignore(true);
    context.Docs().Shared().mutable_settings()->mutable_commoninfo()->set_avatarurl(request.avatarurl());
    return Status::Ok;
}

int SelectPassiveBoosters(CallContext& context, const tavo::SelectPassiveBoostersRequest& request,
                          tavo::SelectPassiveBoostersResponse&) {
    const auto* boosters = Configs(context).GetConfig<Configs::BoostersConfigEntity>();
    std::set<std::uint32_t> seen;
    auto& passive = *context.Docs().Game().mutable_boosters()->mutable_passive();
    passive.clear_selection();
    passive.clear_selectionboostergrades();
    for (const auto& booster : request.boosters()) {
        if (!seen.insert(booster.id()).second) return Status::BadRequest;
        if (!boosters || !boosters->GetPassiveBooster(booster.id(), booster.graderank())) return Status::BadRequest;
        passive.add_selection(booster.id());
        auto* grade = passive.add_selectionboostergrades();
        grade->set_boosterid(booster.id());
        grade->set_graderank(booster.graderank());
    }
    return Status::Ok;
}

// The developer tools' grant of any reward; served only with --allow-cheats.
int ApplyRewardCheat(CallContext& context, const tavo::ApplyRewardRequest& request, tavo::ApplyRewardResponse&) {
    if (!context.services.allowCheats) return Status::NotFound;
    config_game::Reward reward;
    if (!reward.ParseFromString(request.payload())) return Status::BadRequest;
    Log().WithField("userId", context.userId).Info("a cheat applies a reward");
    ApplyReward(context.Docs().Game(), reward, Configs(context));
    return Status::Ok;
}

}  // namespace

void AddGameCalls(Router& router) {
    router.Add("/tavo/GetProfile", Access::Read, &GetProfile);
    router.Add("/tavo/ReloadProfile", Access::Change, &ReloadProfile);
    router.Add("/tavo/CompleteTutorial", Access::Change, &CompleteTutorial);
    router.Add("/tavo/TakeReward", Access::Change, &TakeReward);
    router.Add("/tavo/MakeInGamePurchase", Access::Change, &MakeInGamePurchase);
    router.Add("/tavo/MakeExchange", Access::Change, &MakeExchange);
    router.Add("/tavo/SelectSkin", Access::Change, &SelectSkin);
    router.Add("/tavo/SelectAvatar", Access::Change, &SelectAvatar);
    router.Add("/tavo/SelectPassiveBoosters", Access::Change, &SelectPassiveBoosters);
    router.Add("/tavo/ApplyReward", Access::Change, &ApplyRewardCheat);
}

}  // namespace Zestory::Server
