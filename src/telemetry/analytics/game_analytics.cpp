/*
 * Builds the named analytics events of start-up, tutorial, matches and networking, and hands them
 * to AnalyticManager. Callers pass in what happened; the methods add figures from the loop, the
 * player's profile and the balance configuration, which Initialize and SetupProfile supply as
 * plain pointers that the facade does not own. Until those calls are made, the methods here fall
 * back to zeros, leave the event out or do nothing. SetupProfile also subscribes to the profile's
 * fields, so that later changes of the documents reach the On...Handler methods without a caller.
 * Apart from the two events without parameters, everything goes out through Send.
 */
#include "telemetry/analytics/game_analytics.h"

#include <ctime>

#include <fmt/format.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "base/collection_util.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "config/game_config/config_events.pb.h"
#include "config/game_config/config_exp_road.pb.h"
#include "config/game_config/config_kitchens.pb.h"
#include "config/game_config/config_reward.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/game_state.h"
#include "core/time_manager.h"
#include "engine/platform/dns_resolver.h"
#include "level/boosters/passive_boosters.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/paths/path_follower.h"
#include "level/stats/level_stats.h"
#include "net/transport/address_resolver.h"
#include "pdata/tavo/avatars.pb.h"
#include "pdata/tavo/boosters.pb.h"
#include "pdata/tavo/events.pb.h"
#include "pdata/tavo/kitchen.pb.h"
#include "pdata/tavo/reward.pb.h"
#include "pdata/tavo/skins.pb.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/fps_tracker.h"

namespace Zestory {
Analytic::GameAnalytics& Game::Analytics() { return Part<Analytic::GameAnalytics>(); }
}  // namespace Zestory

namespace Zestory::Analytic {

namespace {

std::string MatchIdOrEmpty(std::string_view id) { return std::string(id); }

// Gives null both when no configuration has been set and when the container returns none, so a
// caller needs one null test for the two cases.
template <class T>
const T* Entity(const Configs::ProtobuffConfigContainer* balance) {
    return balance ? balance->GetConfig<T>() : nullptr;
}

}  // namespace

// --- the facade's life cycle ---

GameAnalytics::GameAnalytics() = default;
GameAnalytics::~GameAnalytics() = default;

// The loop pointer is taken on each call, but the sampler is made and subscribed only on the
// first. The early return keeps a repeated call from replacing a sampler in the middle of its
// period. Both arguments must outlive the facade's use of them, as only their addresses are kept.
void GameAnalytics::Initialize(GameStateManager& states, const Loop& frameLoop) {
    loop = &frameLoop;
    if (fpsTracker) return;
    fpsTracker = std::make_unique<FpsTracker>(states, frameLoop);
    fpsTracker->AccumPeriodFinishedEvent.Add(*this, &GameAnalytics::OnAccumPeriodFinished);
}

void GameAnalytics::Update() {
    if (fpsTracker) fpsTracker->Update();
}

// Reads the figures straight from the sampler, so it has to run inside the raise: the sampler
// resets Min, Average and Max as soon as the raise returns. The text passed in names the state of
// the period that has just ended.
void GameAnalytics::OnAccumPeriodFinished(const std::string& gameState) {
    FpsInfo(fpsTracker->Min, fpsTracker->Average, fpsTracker->Max, gameState);
}

void GameAnalytics::SetupConfigs(const Configs::ProtobuffConfigContainer* configs) { balance = configs; }

// Each Remove before its Add is what makes a repeated call harmless: without it, a second call on
// the same facade would subscribe a handler twice and report each change twice. A new field needs
// the same pair. The facade passed in must stay alive while it is set here, since only its address
// is kept.
void GameAnalytics::SetupProfile(Profile::ProfileFacade& facade) {
    if (Game::configs) SetupConfigs(&Game::configs->Container());
    profile = &facade;
    // The function captures the facade object and looks at profile when it is called, not now, so
    // after another SetupProfile it reads the newer profile. A currency other than the three named
    // here has a balance of 0.
    balances = [this](std::string_view currency) -> std::int64_t {
        if (!profile) return 0;
        if (currency == "gold") return profile->Gold().GetValue();
        if (currency == "gems") return profile->Gems().GetValue();
        if (currency == "exp") return profile->Exp().GetValue();
        return 0;
    };
    facade.Events().ValueChangedEvent.Remove(*this, &GameAnalytics::OnEventsField);
    facade.Events().ValueChangedEvent.Add(*this, &GameAnalytics::OnEventsField);
    facade.Level().ValueChangedEvent.Remove(*this, &GameAnalytics::OnLevelField);
    facade.Level().ValueChangedEvent.Add(*this, &GameAnalytics::OnLevelField);
    facade.RewardsCollection().ValueChangedEvent.Remove(*this, &GameAnalytics::OnRewardsField);
    facade.RewardsCollection().ValueChangedEvent.Add(*this, &GameAnalytics::OnRewardsField);
    facade.Skins().ValueChangedEvent.Remove(*this, &GameAnalytics::OnSkinsField);
    facade.Skins().ValueChangedEvent.Add(*this, &GameAnalytics::OnSkinsField);
    facade.Avatars().ValueChangedEvent.Remove(*this, &GameAnalytics::OnAvatarsField);
    facade.Avatars().ValueChangedEvent.Add(*this, &GameAnalytics::OnAvatarsField);
    facade.Kitchens().KitchenUpgradedEvent.Remove(*this, &GameAnalytics::OnKitchenUpgradedHandler);
    facade.Kitchens().KitchenUpgradedEvent.Add(*this, &GameAnalytics::OnKitchenUpgradedHandler);
}

namespace {
// Replaces a document that is not there by the message type's default instance, so the handlers
// can compare two references without null tests. A first load, with nothing before it, then looks
// like a change from an empty document. The reference is good only while the shared pointer passed
// in, or the default instance, lives.
template <class T>
const T& Or(const std::shared_ptr<const T>& value) {
    return value ? *value : T::default_instance();
}
}  // namespace

void GameAnalytics::OnEventsField(const std::shared_ptr<const pdata::Events>& now,
                                  const std::shared_ptr<const pdata::Events>& before) {
    OnEventsChangedHandler(Or(now), Or(before));
}
void GameAnalytics::OnRewardsField(const std::shared_ptr<const pdata::RewardsCollection>& now,
                                   const std::shared_ptr<const pdata::RewardsCollection>& before) {
    OnRewardsCollectionChangedHandler(Or(now), Or(before));
}
void GameAnalytics::OnSkinsField(const std::shared_ptr<const pdata::Skins>& now,
                                 const std::shared_ptr<const pdata::Skins>& before) {
    OnSkinsChangedHandler(Or(now), Or(before));
}
void GameAnalytics::OnAvatarsField(const std::shared_ptr<const pdata::Avatars>& now,
                                   const std::shared_ptr<const pdata::Avatars>& before) {
    OnAvatarsChangedHandler(Or(now), Or(before));
}

// Collects the figures and passes them to the overload that sends. Without a profile no event goes
// out at all, rather than one full of zeros that would look like a player with nothing. The
// booster ids used here must agree with the two name tables below, for instance passive 3 with
// "nonstick_surface".
void GameAnalytics::GameInit() {
    if (!profile) return;
    InitGameFigures f;
    f.gold = profile->Gold().GetValue();
    f.gems = profile->Gems().GetValue();
    f.exp = profile->Exp().GetValue();
    const auto& boosters = profile->Boosters();
    f.nonstickSurface = boosters.GetPassiveBoosterCount(3, 0);
    f.extraMoney = boosters.GetPassiveBoosterCount(1, 0);
    f.patientCustomers = boosters.GetPassiveBoosterCount(2, 0);
    f.speedCooking = boosters.GetActiveBoosterCount(2, 0);
    f.chefsComplement = boosters.GetActiveBoosterCount(1, 0);
    GameInit(f);
}

float GameAnalytics::RealSeconds() const { return loop ? float(loop->Time().realTime) : 0.0f; }

// The pointer carries no ownership: it is taken out of the profile's shared pointer and lasts only
// as long as the document is held elsewhere. Fetch it again for each use instead of storing it,
// because a reload can put another document in its place.
const pdata::Kitchens* GameAnalytics::PlayerKitchens() const {
    return profile ? profile->Kitchens().GetValue().get() : nullptr;
}

void GameAnalytics::ScreenView(std::string_view screenName, std::string_view screenClass) {
    AnalyticManager::SetCurrentScreeen(screenName, screenClass);
}

void GameAnalytics::Send(std::string_view type, const AnalyticParams& parameters) {
    AnalyticManager::LogEvent(type, &parameters);
}

// --- helpers ---

double GameAnalytics::RoundTime(float seconds) { return RoundHalfEven(double(seconds) * 10.0) / 10.0; }

std::string GameAnalytics::GetOpponentId(std::string_view id) { return std::string(id); }

// The empty case is answered first because the search would return the end position, which must
// not be dereferenced. A level without samples therefore reports 0, which looks the same as a real
// smallest value of 0.
std::int32_t GameAnalytics::Min(std::span<const std::int32_t> values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

std::int32_t GameAnalytics::Max(std::span<const std::int32_t> values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The sum is kept as a double, so that many large samples cannot overflow a 32-bit total, and the
// division keeps its fraction. Callers decide on the rounding.
double GameAnalytics::Average(std::span<const std::int32_t> values) {
    if (values.empty()) return 0;
    double sum = 0;
    for (std::int32_t v : values) sum += v;
    return sum / double(values.size());
}

std::string GameAnalytics::GetPassiveBoosterName(std::uint32_t id) {
    return GetPassiveBoosterAnalyticName(id).value_or("");
}

// These texts are event values, and the same words serve as keys in "init_game". An id outside the
// table gives no value here, while GetPassiveBoosterName turns that into empty text for events
// that must carry the key anyway.
std::optional<std::string> GameAnalytics::GetPassiveBoosterAnalyticName(std::uint32_t id) {
    switch (id) {
        case 1: return "extra_money";
        case 2: return "patient_customers";
        case 3: return "nonstick_surface";
        default: return std::nullopt;
    }
}

std::string GameAnalytics::GetActiveBoosterName(std::uint32_t id) {
    return GetActiveBoosterAnalyticName(id).value_or("");
}

// Active boosters have their own numbering: id 1 is "chefs_complement" here but "extra_money"
// among the passive ones, so an id must go to the table of its own kind.
std::optional<std::string> GameAnalytics::GetActiveBoosterAnalyticName(std::uint32_t id) {
    switch (id) {
        case 1: return "chefs_complement";
        case 2: return "speed_cooking";
        default: return std::nullopt;
    }
}

// Keeps only the entries found in the table and renames them: {"new_level": 7, "gold": 50} becomes
// {"fb_level": 7}. The shared result is emptied before the input is read, so the map returned by
// an earlier call must not be passed back in as the input. Copy the result if it has to survive
// another call.
const AnalyticParams& GameAnalytics::SocialNetworkParam::MapToStandardSocialNetworkParams(
    const AnalyticParams& parameters) {
    static const std::pair<std::string_view, std::string_view> standard[] = {{"new_level", "fb_level"},
                                                                             {"social_type", "fb_registration_method"}};
    static AnalyticParams result;
    result = AnalyticParams();
    for (const auto& [key, value] : parameters)
        for (const auto& [from, to] : standard)
            if (key == from) result.Set(to, value);
    return result;
}

// --- application and tutorial ---

void GameAnalytics::GameInit(const InitGameFigures& f) {
    Send("init_game", {{"gold", f.gold},
                       {"gems", f.gems},
                       {"exp", f.exp},
                       {"nonstick_surface", f.nonstickSurface},
                       {"extra_money", f.extraMoney},
                       {"patient_customers", f.patientCustomers},
                       {"speed_cooking", f.speedCooking},
                       {"chefs_complement", f.chefsComplement}});
}

void GameAnalytics::SocialAuth(bool success, const std::optional<std::string>& message, std::int64_t durationMs,
                               std::string_view socialType) {
    Send("social_auth", {{"is_success", std::string(BoolText(success))},
                         {"message", TextOrNone(message)},
                         {"duration", RoundTime(float(durationMs) / 1000.0f)},
                         {"social_type", std::string(socialType)}});
}

// The time is UTC wall time cut to whole seconds, so 1999 ms counts as second 1. Without a loop
// the clock value is 0, and the text reads 1970-01-01 00:00:00Z. The format needs 20 characters
// and the terminator for a four-digit year, which the buffer holds.
void GameAnalytics::ApplicationPause(bool pause) {
    const std::int64_t wallMillis = loop ? loop->GetClock().WallMillis() : 0;
    const std::time_t seconds = std::time_t(wallMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc);
    Send("application_pause", {{"time", std::string(text)}, {"pause_state", std::string(BoolText(pause))}});
}

// The time is the loop's real time when the mark is reached, not the length of one loading step; a
// step's length is the difference between two marks. The detail key is left out when there is no
// detail.
void GameAnalytics::AppLoadingTime(std::string_view mark, std::string_view detail) {
    AnalyticParams parameters{{"mark", std::string(mark)},
                              {"time", RoundTime(loop ? float(loop->Time().realTime) : 0.0f)}};
    if (!detail.empty()) parameters.Set("detail_1", std::string(detail));
    Send("app_loading_time", parameters);
}

// These two events have no parameters and pass null instead of an empty map, so a tracker's
// LogEvent must accept a null parameter pointer.
void GameAnalytics::GDPRAcception() { AnalyticManager::LogEvent("gdpr_acception", nullptr); }
void GameAnalytics::GDPRFollowing() { AnalyticManager::LogEvent("gdpr_following", nullptr); }

void GameAnalytics::NetworkInfo(std::string_view value) { Send("network_info", {{"type", std::string(value)}}); }

// The code and the duration are cut to their low 32 bits and read as signed: 404 stays 404, while
// 4294967297 becomes 1. Ordinary values pass unchanged; one beyond the 32-bit range does not keep
// its size.
void GameAnalytics::RequestError(bool firstLaunch, std::string_view requestId, std::int64_t code,
                                 std::string_view method, std::int64_t duration) {
    Send("request_error", {{"code", std::int32_t(std::uint32_t(std::uint64_t(code)))},
                           {"method", std::string(method)},
                           {"first_launch", std::string(BoolText(firstLaunch))},
                           {"request_id", std::string(requestId)},
                           {"request_duration", std::int32_t(std::uint32_t(std::uint64_t(duration)))}});
}

void GameAnalytics::SoundChanged(std::string_view status) {
    Send("sound_changed", {{"current_state", std::string(status)}});
}

void GameAnalytics::CompleteTutorialStep(std::string_view step) {
    Send("finish_tutorial_step", {{"tutorial_step", std::string(step)}});
}

void GameAnalytics::FinishTutorialVideo(float normalizedTime) {
    Send("finish_tutorial_video", {{"exit_time_norm", normalizedTime}});
}

void GameAnalytics::FpsInfo(std::int32_t min, std::int32_t average, std::int32_t max, std::string_view gameState) {
    Send("fps_info",
         {{"min_fps", min}, {"average_fps", average}, {"max_fps", max}, {"game_state", std::string(gameState)}});
}

// --- level, match and network ---

void GameAnalytics::StartLevel(IGameLevel& level, std::uint32_t eventId, std::string_view arenaId,
                               std::string_view opponentId, std::uint32_t kitchenProgress,
                               std::uint32_t opponentKitchenProgress, float time) {
    // The controller, the player and the player's cell may each be missing, and the side then
    // stays "left". So "left" can mean either the left side or that no position was known when the
    // event was built.
    ICharacterController* characters = level.GetCharacterController();
    BaseCharacter* player = characters ? characters->GetPlayer() : nullptr;
    bool right = false;
    if (player)
        if (Cell* cell = player->GetPathFollower().GetCell()) right = level.IsOnRightSide(cell->coord.x);
    // -1 stands for no known complexity: either there is no opponent id, or no partner character
    // exists. The partner is looked up only when an opponent id was given, so a solo level does
    // not report one.
    std::int32_t botComplexity = -1;
    if (!opponentId.empty())
        if (BaseCharacter* partner = characters ? characters->GetPartner() : nullptr)
            botComplexity = std::int32_t(partner->ComplexityId);

    AnalyticParams parameters{{"event_id", eventId},
                              {"activity_id", level.ActivityId()},
                              {"level_id", level.LevelId()},
                              {"arena_id", std::string(arenaId)},
                              {"opponent_id", GetOpponentId(opponentId)},
                              {"kicthen_upgrades", kitchenProgress},
                              {"opponent_kicthen_upgrades", opponentKitchenProgress},
                              {"bot_complexity", botComplexity},
                              {"player_side", std::string(right ? "right" : "left")},
                              {"time", RoundTime(time)}};
    // The keys follow the order of the player's booster list, not the booster ids: a list of ids 3
    // and 1 gives booster_1 "nonstick_surface" and booster_2 "extra_money". Unused positions get
    // no key, and boosters after the third are not reported.
    if (player && level.GetPassiveBoostersController()) {
        const auto boosters = level.GetPassiveBoostersController()->GetPassiveBoosters(player->Id());
        static constexpr std::string_view keys[] = {"booster_1", "booster_2", "booster_3"};
        for (std::size_t i = 0; i < boosters.size() && i < std::size(keys); ++i)
            parameters.Set(keys[i], GetPassiveBoosterName(boosters[i]->BoosterId));
    }
    Send("start_level", parameters);
}

// Sends two events for one result, "finish_level" with the outcome and then
// "finish_level_additional" with input, ping and speed figures. Both begin with the same five
// identifying parameters, which is how the two can be joined again afterwards.
void GameAnalytics::FinishLevel(const LevelResult& result, const std::string& opponentId, float time) {
    // Stands in when the result carries no original statistics, so the rest needs no null test. It
    // is a local of the whole method because the reference below may be bound to it until the end.
    const LevelStats empty;
    const LevelStats& original = result.OriginalStats ? *result.OriginalStats : empty;
    const std::uint32_t me = result.PlayerCharacterId;
    const std::uint32_t them = result.OpponentCharacterId;
    auto mine = [&](CharacterWalletField field) { return original.GetWalletValue(me, field); };
    auto theirs = [&](CharacterWalletField field) { return original.GetWalletValue(them, field); };
    using F = CharacterWalletField;

    // Both sides are tested first, since either single test would also be true when both left. The
    // text stays empty when nobody left, and the key is sent all the same.
    std::string somebodyLeft;
    if (result.PlayerLeft() && result.OpponentLeft())
        somebodyLeft = "both";
    else if (result.PlayerLeft())
        somebodyLeft = "player";
    else if (result.OpponentLeft())
        somebodyLeft = "opponent";

    const AnalyticParams head{{"event_id", result.EventId},
                              {"activity_id", result.ActivityId},
                              {"level_id", result.LevelId},
                              {"arena_id", MatchIdOrEmpty(result.MatchId)},
                              {"opponent_id", GetOpponentId(opponentId)}};
    AnalyticParams finish = head;
    // Any state other than Win is sent as "lose"; the event has no third value.
    finish.Set("result", std::string(result.MyState == LevelResultState::Win ? "win" : "lose"));
    finish.Set("result_value", result.GetOriginalGoalWalletValue(me));
    finish.Set("opponent_result_value", result.GetOriginalGoalWalletValue(them));
    finish.Set("competitive_value", original.CompetitiveValue);
    finish.Set("is_somebody_left", somebodyLeft);
    finish.Set("customers_happy", mine(F::HappyCustomers));
    // Unhappy customers are not counted on their own but derived: 10 served with 7 happy gives 3.
    // This relies on happy customers being included in the served ones. Customers who left are a
    // separate figure and take no part in it.
    finish.Set("customers_unhappy", std::uint32_t(mine(F::ServedCustomers) - mine(F::HappyCustomers)));
    finish.Set("customers_left", mine(F::CustomersLeft));
    finish.Set("opponent_customers_happy", theirs(F::HappyCustomers));
    finish.Set("opponent_customers_unhappy", std::uint32_t(theirs(F::ServedCustomers) - theirs(F::HappyCustomers)));
    finish.Set("opponent_customers_left", theirs(F::CustomersLeft));
    finish.Set("clicks", original.Clicks);
    finish.Set("used_action_chain", original.MaxChain);
    finish.Set("food_burned", original.FoodBurned);
    finish.Set("food_throwed", mine(F::FoodThrown));
    finish.Set("wrong_product", mine(F::WrongProduct));
    finish.Set("wrong_order", mine(F::WrongOrder));
    finish.Set("wrong_pan_ban", mine(F::WrongPan));
    finish.Set("wrong_action", mine(F::WrongAction));
    finish.Set("time", RoundTime(time));
    Send("finish_level", finish);

    const auto& clicks = result.ClicksPerTime();
    const auto& pings = result.Pings();
    AnalyticParams additional = head;
    additional.Set("queue_clearing_count", result.QueueClearingCount());
    additional.Set("clicks_per_time_min", Min(clicks));
    additional.Set("clicks_per_time_max", Max(clicks));
    // The click average is sent as text with two decimals, so 3, 4 and 4 give "3.67". The ping
    // average below is a whole number with its fraction cut off, so 47.9 gives 47. The two keys
    // therefore differ in type as well as in precision.
    additional.Set("clicks_per_time_avg", fmt::format("{:.2f}", Average(clicks)));
    additional.Set("clicks_per_time_med", CollectionUtil::GetMedian(clicks));
    additional.Set("ping_min", Min(pings));
    additional.Set("ping_max", Max(pings));
    additional.Set("ping_avg", std::int32_t(Average(pings)));
    additional.Set("ping_med", CollectionUtil::GetMedian(pings));
    // The four speed counts are read from FinalStats, whereas the wallet figures of "finish_level"
    // come from the original statistics. Keep the sources apart when adding a figure, as the two
    // need not agree.
    additional.Set("my_speed_inc", result.FinalStats.GetWalletValue(me, F::SpeedIncreasingCount));
    additional.Set("my_speed_dec", result.FinalStats.GetWalletValue(me, F::SpeedDecreasingCount));
    additional.Set("opponent_speed_inc", result.FinalStats.GetWalletValue(them, F::SpeedIncreasingCount));
    additional.Set("opponent_speed_dec", result.FinalStats.GetWalletValue(them, F::SpeedDecreasingCount));
    Send("finish_level_additional", additional);
}

void GameAnalytics::ActiveBoostersUsed(const LevelResult& result) {
    using F = CharacterWalletField;
    const auto& stats = result.FinalStats;
    const std::uint32_t mySpeed = stats.GetWalletValue(result.PlayerCharacterId, F::SpeedCookingBooster);
    const std::uint32_t myChefs = stats.GetWalletValue(result.PlayerCharacterId, F::ChefsComplementBooster);
    const std::uint32_t theirSpeed = stats.GetWalletValue(result.OpponentCharacterId, F::SpeedCookingBooster);
    const std::uint32_t theirChefs = stats.GetWalletValue(result.OpponentCharacterId, F::ChefsComplementBooster);
    // A match in which neither side used an active booster sends nothing. One use by either side
    // is enough to send all four counts, zeros included, so a missing event means four zeros.
    if (mySpeed == 0 && myChefs == 0 && theirSpeed == 0 && theirChefs == 0) return;
    Send("active_boosters_used", {{"event_id", result.EventId},
                                  {"activity_id", result.ActivityId},
                                  {"level_id", result.LevelId},
                                  {"arena_id", MatchIdOrEmpty(result.MatchId)},
                                  {"speed_cooking_use_count", mySpeed},
                                  {"chefs_complement_use_count", myChefs},
                                  {"speed_cooking_opponent_use_count", theirSpeed},
                                  {"chefs_complement_opponent_use_count", theirChefs}});
}

void GameAnalytics::TechRoomRunner(std::string_view action, float time) {
    Send("tech_room_runner", {{"action", std::string(action)}, {"time", RoundTime(time)}});
}

void GameAnalytics::EmoteSent(std::int32_t emoteId, std::string_view state) {
    const auto* emoji = Entity<Configs::EmojiConfigEntity>(balance);
    auto config = emoji ? emoji->GetEmojiCfg(std::uint32_t(emoteId)) : nullptr;
    if (!config) return;  // the event needs the configured view name
    Send("emote_sent", {{"emote_id", config->view()}, {"state", std::string(state)}});
}

void GameAnalytics::Matchmaking(std::string_view action, std::uint32_t eventId, std::uint32_t activityId,
                                std::uint32_t levelId, std::string_view matchId, std::string_view opponentId,
                                float time, bool isAppReloaded, std::int32_t arenaError,
                                const pdata::Kitchens* kitchens) {
    // The match counts belong to the kitchen in which the activity takes place, so the activity is
    // first translated to a kitchen id through the configuration. Without the events configuration
    // the id is 0, and both counts stay 0 unless the document has a kitchen with that id.
    const auto* events = Entity<Configs::EventsConfigEntity>(balance);
    const std::uint32_t kitchenId = events ? events->GetKitchenId(activityId) : 0;
    std::int32_t good = 0, normal = 0;
    if (kitchens)
        for (const auto& kitchen : kitchens->kitchens()) {
            if (kitchen.id() != kitchenId) continue;
            // A rank without a counter keeps its 0, and should a rank occur twice, the later
            // counter wins. Other ranks are passed over. The search ends after the first kitchen
            // with the right id.
            for (const auto& counter : kitchen.matchmakinginfo().counters()) {
                if (counter.rank() == SvConfigCommon::MatchmakingRankNormal) normal = counter.value();
                if (counter.rank() == SvConfigCommon::MatchmakingRankGood) good = counter.value();
            }
            break;
        }
    AnalyticParams parameters{{"action", std::string(action)},
                              {"event_id", eventId},
                              {"activity_id", activityId},
                              {"level_id", levelId},
                              {"match_id", std::string(matchId)},
                              {"opponent_id", GetOpponentId(opponentId)},
                              {"is_app_reloaded", std::string(BoolText(isAppReloaded))},
                              {"time", RoundTime(time)},
                              {"good_matches_count", good},
                              {"normal_matches_count", normal}};
    // The key appears only for a positive code, so its absence, not a 0, tells that there was no
    // arena error.
    if (arenaError > 0) parameters.Set("arena_error", arenaError);
    Send("matchmaking", parameters);
}

void GameAnalytics::MatchmakingError(std::int32_t code, std::string_view info, float time) {
    Send("matchmaking_error", {{"code", code}, {"extra_info", std::string(info)}, {"time", RoundTime(time)}});
}

void GameAnalytics::ArenaError(std::int32_t code, std::string_view info, float time) {
    Send("arena_error", {{"code", code}, {"extra_info", std::string(info)}, {"time", RoundTime(time)}});
}

void GameAnalytics::TrackArenaMessage(std::string_view messageType, float time) {
    Send("arena_message", {{"arena_message_type", std::string(messageType)}, {"time", RoundTime(time)}});
}

void GameAnalytics::TrackRTT(float time) {
    // The round-trip value is sent just as TimeManager gives it; the rounding to one decimal
    // applies only to the time beside it.
    Send("rtt", {{"arena_hearbeat_rtt", TimeManager::ArenaHeartbeatRTT()}, {"time", RoundTime(time)}});
}

// Gathers the resolver's two address lists and its error text into a DnsResult, so that both
// overloads build the event in one place.
void GameAnalytics::TrackDNSResolveResult(std::string_view context, const DNSResolver& resolver, float time) {
    TrackDNSResolveResult(
        context, DnsResult{resolver.AllIpv6Addresses(), resolver.AllIpv4Addresses(), resolver.ErrorMessage()}, time);
}

// Each address gets a key of its own, numbered from 0 within its family: two IPv6 addresses and
// one IPv4 address give ipv6_0, ipv6_1 and ipv4_0. The number of keys therefore varies with the
// answer. A time of 0 or less counts as not measured and is left out, as is an empty error text.
void GameAnalytics::TrackDNSResolveResult(std::string_view context, const DnsResult& resolver, float time) {
    AnalyticParams parameters{{"context", std::string(context)}};
    for (std::size_t i = 0; i < resolver.ipv6.size(); ++i) parameters.Set(fmt::format("ipv6_{}", i), resolver.ipv6[i]);
    for (std::size_t i = 0; i < resolver.ipv4.size(); ++i) parameters.Set(fmt::format("ipv4_{}", i), resolver.ipv4[i]);
    if (time > 0) parameters.Set("time", RoundTime(time));
    if (!resolver.error.empty()) parameters.Set("error_message", resolver.error);
    Send("dns_resolver_result", parameters);
}

}  // namespace Zestory::Analytic
