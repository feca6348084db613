/*
 * Turns a finished match into a payment and books it. PaymentFor works out gold and points from
 * the outcome and the balance without touching any profile; RewardListOf puts the same gold into
 * the form of a reward list; ApplyMatchPayment changes the profile. SettleMatchPayment ties these
 * changes to the ladder: in one transaction it applies the payment, adds the points to the
 * player's rating on the board that LadderBoardOf names, and saves both. Sums are made in 64 bits
 * and clamped to the 32-bit fields.
 */
#include "server/match/match_payment.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "configs/booster_configs.h"
#include "configs/event_configs.h"
#include "configs/match_points.h"
#include "configs/progression_configs.h"
#include "server/economy/player_progress.h"
#include "server/economy/wallet.h"
#include "server/store/database.h"

namespace Zestory::Server {
namespace {

// If several entries name gold, the last one counts; they are not added up.
std::uint32_t VictoryBonusGold(const config_game::Activity& activity) {
    if (!activity.levels().has_victorybonus()) return 0;
    std::uint32_t gold = 0;
    for (const auto& token : activity.levels().victorybonus().tokens())
        if (token.tokentypeid() == TokenIds::Gold) gold = token.count();
    return gold;
}

// Clamps instead of wrapping: 4294967300 becomes 4294967295, where a plain cast would give 4.
std::uint32_t Saturated(std::uint64_t value) {
    return std::uint32_t(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

MatchPayment PaymentFor(const Configs::ProtobuffConfigContainer& balance, const MatchOutcome& outcome,
                        std::int64_t finishedAtMs) {
    MatchPayment payment;
    payment.userId = outcome.userId;
    payment.matchId = outcome.matchId;
    payment.activityId = outcome.activityId;
    payment.subActivityId = outcome.subActivityId;
    payment.levelId = outcome.levelId;
    payment.won = outcome.won;
    payment.finishedAtMs = finishedAtMs;
    payment.spentBoosters = outcome.spentBoosters;
    payment.spentPassiveBoosters = outcome.passiveBoosters;
    // Each entry with a coins bonus adds its percentage of the customers' money once, whatever its
    // count, as long as that is above 0. The division drops fractions: 250 money at 15 percent
    // gives 37. This gold is kept apart from payment.gold, so the gold threshold below does not
    // limit it.
    if (const auto* boosters = balance.GetConfig<Configs::BoostersConfigEntity>())
        for (const auto& passive : outcome.passiveBoosters)
            if (const auto grade = boosters->GetPassiveBooster(passive.id(), passive.graderank());
                grade && grade->has_coinsbonus() && passive.count() > 0)
                payment.boosterGold =
                    Saturated(std::uint64_t(payment.boosterGold) +
                              std::uint64_t(outcome.customerMoney) * grade->coinsbonus().percent() / 100);
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(outcome.activityId) : nullptr;
    // For an activity that the balance does not know, gold and points keep their initial values,
    // and ApplyMatchPayment will leave the profile alone.
    if (!activity) return payment;
    payment.eventId = events->GetEventId(outcome.activityId);
    const std::uint32_t victoryBonus = outcome.won ? VictoryBonusGold(*activity) : 0;
    // As the finish screen counts it: nothing is left once the count reaches the threshold.
    const std::uint32_t remaining =
        outcome.goldCounted >= outcome.goldThreshold ? 0 : outcome.goldThreshold - outcome.goldCounted;
    const std::uint32_t earned = Saturated(std::uint64_t(outcome.customerMoney) + victoryBonus);
    // With a threshold of 500, 450 already counted, 80 from customers and a bonus of 20, earned is
    // 100 and remaining 50, so 50 is paid. A threshold of 0 means no limit; it needs its own case
    // because remaining is 0 then too.
    payment.gold = outcome.goldThreshold == 0 ? earned : std::min(earned, remaining);
    MatchProgressInput progress;
    progress.won = outcome.won;
    progress.customerMoney = outcome.customerMoney;
    progress.victoryBonusMoney = victoryBonus;
    progress.servedCustomers = outcome.servedCustomers;
    progress.boosterBonusMoney = payment.boosterGold;
    progress.remainingGold = remaining;
    payment.progressPoints = ActivityProgressPoints(*activity, progress).TotalPoints();
    return payment;
}

// The first reward is there even when its gold is 0, while the booster reward appears only when
// there is something in it. Both are gold; the group type tells them apart.
config_game::RewardList RewardListOf(const MatchPayment& payment) {
    config_game::RewardList list;
    auto& reward = *list.add_rewards();
    reward.set_rewardgrouptypeid(config_common::RewardGroupTypeArenaGeneral);
    auto& gold = *reward.add_tokens();
    gold.set_tokentypeid(std::string(TokenIds::Gold));
    gold.set_count(payment.gold);
    if (payment.boosterGold > 0) {
        auto& boosters = *list.add_rewards();
        boosters.set_rewardgrouptypeid(config_common::RewardGroupTypeArenaPassiveBoosters);
        auto& bonus = *boosters.add_tokens();
        bonus.set_tokentypeid(std::string(TokenIds::Gold));
        bonus.set_count(payment.boosterGold);
    }
    return list;
}

void ApplyMatchPayment(pdata::PDataGameBase& game, const MatchPayment& payment,
                       const Configs::ProtobuffConfigContainer& balance) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(payment.activityId) : nullptr;
    // Leaves before anything is changed, so boosters are not taken from a player who gets no gold
    // for them.
    if (!activity) return;
    // Widened before adding, so that the sum of two 32-bit amounts cannot wrap.
    AddTokens(*game.mutable_tokens(), TokenIds::Gold, std::uint64_t(payment.gold) + payment.boosterGold);
    // Each entry used takes exactly one from the first matching stock that is not empty; the break
    // keeps a second stock of the same id and grade from paying as well.
    for (const auto& used : payment.spentPassiveBoosters)
        for (auto& stock : *game.mutable_boosters()->mutable_passive()->mutable_boosters())
            if (stock.id() == used.id() && stock.graderank() == used.graderank() && stock.count() > 0) {
                stock.set_count(stock.count() - 1);
                break;
            }
    // Active boosters go by the number spent, limited to what is in stock: 3 held and 5 spent
    // leaves 0, where an unsigned subtraction would wrap to a huge count.
    for (const auto& spent : payment.spentBoosters)
        for (auto& stock : *game.mutable_boosters()->mutable_active()->mutable_boosters())
            if (stock.id() == spent.id() && stock.graderank() == spent.graderank())
                stock.set_count(stock.count() - std::min(stock.count(), spent.count()));
    pdata::Events::Event& entry = ActivityEntry(game, payment.eventId, payment.activityId, payment.subActivityId);
    if (activity->levels().has_goldcapsettings()) {
        // The cap is the activity's, whatever the run: it is kept on its first entry.
        pdata::Events::Event* first = FirstActivityEntry(game, payment.activityId);
        auto& cap = *(first ? first : &entry)->mutable_activity()->mutable_goldcap();
        const std::int64_t period = activity->levels().goldcapsettings().durationms();
        // The period is counted from the match that last reset it, not from fixed clock times. A
        // new cap has lastresetat 0, so with present-day times its first match starts the period.
        // A period of 0 never resets.
        if (period > 0 && payment.finishedAtMs - cap.lastresetat() >= period) {
            cap.set_lastresetat(payment.finishedAtMs);
            cap.set_curvalue(0);
        }
        // Comes after the reset, so the match that opens a new period is counted in it. Booster
        // gold is left out.
        cap.set_curvalue(Saturated(std::uint64_t(cap.curvalue()) + payment.gold));
    }
    // A win hands its points to CompleteLevel along with the level, while a loss only adds them to
    // the progress of this run's entry.
    if (payment.won) {
        CompleteLevel(game, payment.eventId, *activity, payment.subActivityId, payment.levelId, payment.progressPoints);
    } else {
        auto& progress = *entry.mutable_activity()->mutable_progress();
        progress.set_value(Saturated(std::uint64_t(progress.value()) + payment.progressPoints));
    }
    auto& stats = *game.mutable_events()->mutable_stats();
    auto& streaks = *stats.mutable_streaks();
    // The two streaks exclude each other: a loss after 4 wins in a row leaves a losing streak of 1
    // and a winning streak of 0. The total of wins is never lowered.
    if (payment.won) {
        stats.set_wins(stats.wins() + 1);
        streaks.set_wins(streaks.wins() + 1);
        streaks.set_loses(0);
    } else {
        streaks.set_loses(streaks.loses() + 1);
        streaks.set_wins(0);
    }
}

std::int64_t ActivityRunAt(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId,
                           std::int64_t timeMs) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto* schedule = balance.GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    if (!events || !schedule) return 0;
    const std::uint32_t eventId = events->GetEventId(activityId);
    const auto event = events->GetEvent(eventId);
    if (!event || !event->has_phases()) return 0;
    const auto run = schedule->TryGetCurrentActivityTimeRange(eventId, timeMs);
    // The schedule is asked by event, and the run it finds may belong to another activity of that
    // event; that one must not be taken for this activity's run.
    return run && run->ActivityId == activityId ? run->SubActivityId : 0;
}

// Prefers the board that the schedule names for the current run, which ends when the run does.
// Without one, time is divided into equal periods counted from the epoch, and each activity gets a
// board for each period.
BoardResult LadderBoardOf(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId,
                          std::int64_t timeMs) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto* schedule = balance.GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    if (events && schedule) {
        const auto run = schedule->TryGetCurrentActivityTimeRange(events->GetEventId(activityId), timeMs);
        const auto id =
            run && run->ActivityId == activityId ? schedule->GetBoardId(activityId, run->SubActivityId) : std::nullopt;
        if (id && !id->empty()) {
            BoardResult board;
            board.boardId = *id;
            board.endTimeMs = run->FinishTime;
            return board;
        }
    }
    const auto* boards = balance.GetConfig<Configs::RatingBoardsConfigEntity>();
    const std::int64_t periodSec =
        boards && boards->Config() ? boards->Config()->defaultratingboard().expirationsec() : 0;
    // At least one second, so that a missing or zero setting cannot cause a division by zero.
    const std::int64_t periodMs = std::max<std::int64_t>(periodSec, 1) * 1000;
    const std::int64_t index = std::max<std::int64_t>(timeMs, 0) / periodMs;
    BoardResult board;
    // A board id has the form of a GUID: the activity and the period are its numbers.
    char id[40];
    // Activity 42 at 1300000000 ms with periods of 604800 s has index 2, which gives
    // 0000002a-0000-4000-8000-000000000002 and an end at 1814400000 ms. The same activity and
    // period always give the same id, so nothing has to be stored to find the board again.
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012llx", activityId, static_cast<unsigned long long>(index));
    board.boardId = id;
    board.endTimeMs = (index + 1) * periodMs;
    return board;
}

std::vector<DocumentDiff> SettleMatchPayment(AccountStore& store, const Configs::ProtobuffConfigContainer& balance,
                                             const MatchPayment& payment) {
    Transaction transaction(store.Db());
    PlayerDocuments documents(store, payment.userId);
    ApplyMatchPayment(documents.Game(), payment, balance);
    // Chosen by the time the match finished, so a payment settled late still counts on the board
    // of its own period.
    BoardResult board = LadderBoardOf(balance, payment.activityId, payment.finishedAtMs);
    const auto record = store.BoardRecordOf(board.boardId, payment.userId);
    // The saved result replaces a running total, so the earlier rating is read first; a player new
    // to the board starts from 0.
    board.rating = (record ? record->rating : 0) + payment.progressPoints;
    store.SaveBoardResult(payment.userId, board);
    std::vector<DocumentDiff> changes = documents.Save();
    // Last, after both the board result and the documents are written, so that the points and the
    // gold are kept together.
    transaction.Commit();
    return changes;
}

}  // namespace Zestory::Server
