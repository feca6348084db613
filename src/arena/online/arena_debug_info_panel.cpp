/*
 * Composes the debug text of a match from a fixed part, written when a level is attached, and live
 * counters read on each request. Attaching subscribes to the level's customer controller; each
 * created customer is then followed through its state changes, which feed the processed count and
 * the unserved count of each cook. Attaching a different level clears the cook records, so the
 * cooks are added after it. Releasing undoes the subscriptions and resets the counters.
 */
#include "arena/online/arena_debug_info_panel.h"

#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "arena/room/room.h"
#include "config/game_config/config_bot_levels.pb.h"
#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/game_level.h"
#include "level/result/level_utils.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "schema/message_text.h"

namespace Zestory {

ZESTORY_COMPONENT(ArenaDebugInfoPanel);

namespace {
// The name of a bot level's matchmaking kind: its case of the configuration's Spec.
std::string MatchmakeTypeName(int specCase) {
    // Case 0, passed when there is no bot table, is protobuf's number for a oneof with nothing
    // set.
    return CaseName(*SvConfigGame::BotLevelMatchmake::Configuration::descriptor(), specCase);
}
}  // namespace

void ArenaDebugInfoPanel::Describe(Fields& fields) {
    Component::Describe(fields);
    // Required because UpdateInfo uses the text without checking it.
    fields.Required("infoText", infoText);
}

void ArenaDebugInfoPanel::SetActive(bool active) { Object().SetActive(active); }
bool ArenaDebugInfoPanel::ActiveSelf() const { return Object().ActiveSelf(); }

void ArenaDebugInfoPanel::Init(const SvConfigGame::LevelConfig& levelConfig) {
    // The room is asked for its level only while the game's routines exist; otherwise null is
    // passed, which detaches any level followed so far.
    info.Init(Game::routines ? Game::GetRoom().GetGameLevel() : nullptr, levelConfig);
}

void ArenaDebugInfo::Init(GameLevel* played, const SvConfigGame::LevelConfig& levelConfig) {
    // A repeated call for the same level keeps the cooks and counters and only refreshes the fixed
    // text. Release has to come before the next line, since it also clears the goal flag.
    if (level.Get() != played) Release();
    isGoalTypeNotMoney = LevelUtils::IsGoalTypeNotMoney(levelConfig.goaltype());
    if (!played) return;
    GameLevel& newLevel = *played;
    level = Ref<GameLevel>(newLevel);
    if (ICustomerController* customers = newLevel.GetCustomerController()) {
        // Removing before adding leaves exactly one subscription however often Init runs. With
        // two, a customer's state changes would be handled twice and one order would raise the
        // processed count by 2.
        customers->CustomerCreated.Remove(*this, &ArenaDebugInfo::CustomerSpawnedHandler);
        customers->CustomerRemoved.Remove(*this, &ArenaDebugInfo::CustomerRemovedHandler);
        customers->CustomerCreated.Add(*this, &ArenaDebugInfo::CustomerSpawnedHandler);
        customers->CustomerRemoved.Add(*this, &ArenaDebugInfo::CustomerRemovedHandler);
    }
    // A snapshot: wins, match counts and progress stay as they were at this call, while Text adds
    // the changing values.
    debugInfo = FixedText(newLevel);
}

std::string ArenaDebugInfo::FixedText(GameLevel& played) const {
    std::int64_t wins = 0;
    std::int64_t streak = 0;
    std::int32_t normal = 0;
    std::int32_t good = 0;
    std::uint32_t progress = 0;
    const std::uint32_t kitchen = played.KitchenId();
    Profile::ProfileFacade& profile = Game::Profile();
    // Without a local profile the player's figures are printed as zeros; the level's own details
    // are still filled in.
    if (profile.HasLocal()) {
        if (const auto& events = profile.Events().GetValue()) {
            wins = events->stats().wins();
            streak = events->stats().streaks().wins() - events->stats().streaks().loses();
        }
        normal = profile.Kitchens().GetMatchesCountWithRank(kitchen, SvConfigCommon::MatchmakingRankNormal);
        good = profile.Kitchens().GetMatchesCountWithRank(kitchen, SvConfigCommon::MatchmakingRankGood);
        progress = profile.Kitchens().GetKitchenProgress(kitchen);
    }
    const auto* bots = played.Context().balance.GetConfig<Configs::BotLevelsConfigEntity>();
    const int matchmakeType = bots ? bots->GetMatchmakeType(played.LevelId()) : 0;
    const std::string goal = SvConfigCommon::GoalType_Name(played.GetConfig().goaltype());
    return "MATCHMAKE INFO:\nWins: " + std::to_string(wins) + "\nStreaks(+ Wins, - Loses): " + std::to_string(streak) +
           "\nNormal matches: " + std::to_string(normal) + "\nGood matches: " + std::to_string(good) +
           "\nMatchmake type: " + MatchmakeTypeName(matchmakeType) +
           "\nKitchen progress (upgrades): " + std::to_string(progress) +
           "\n\nLEVEL INFO:\nEvent ID: " + std::to_string(played.EventId()) +
           "\nActivity ID: " + std::to_string(played.ActivityId()) + "\nLevel ID: " + std::to_string(played.LevelId()) +
           "\nLevel GoalType: " + goal + "\n\nONLY IN RUNTIME:";
}

// Overwrites the slot for that role with a fresh record, so adding a cook again sets the unserved
// count to 0 and forgets the customers noted for it.
void ArenaDebugInfo::AddCharacter(std::uint32_t characterId, bool isPlayer) {
    (isPlayer ? playerInfo : partnerInfo) = CharacterInfo{characterId, 0, {}};
}

std::string ArenaDebugInfo::Text() const {
    GameLevel* played = level.Get();
    // The player's record is needed for any text, the partner's is not: a missing partner shows as
    // zeros.
    if (!played || !playerInfo) return {};
    const LevelStats* stats = played->stats.get();
    // Gives 0 when the cook has no record or the level has no stats, so the lines below need no
    // checks of their own.
    const auto wallet = [stats](const std::optional<CharacterInfo>& info, CharacterWalletField field) {
        return info && stats ? stats->GetWalletValue(info->Id, field) : 0u;
    };
    const ICustomerController* customers = played->GetCustomerController();
    std::string text =
        debugInfo + "\nTotal customers: " + std::to_string(customers ? customers->TotalCustomers() : 0) +
        "\nProcessed / in process customers: " + std::to_string(processedCustomers) +
        "\nPlayer unserved customers: " + std::to_string(playerInfo->UnservedCustomers) +
        "\nPartner unserved customers: " + std::to_string(partnerInfo ? partnerInfo->UnservedCustomers : 0) +
        "\nPlayer tips: " + std::to_string(wallet(playerInfo, CharacterWalletField::Tips)) +
        "\nPartner tips: " + std::to_string(wallet(partnerInfo, CharacterWalletField::Tips));
    // Set by Init from the level config, so this line appears only when the goal is something
    // other than money.
    if (isGoalTypeNotMoney)
        text += "\nPartner money: " + std::to_string(wallet(partnerInfo, CharacterWalletField::Cheque));
    return text;
}

// Runs on destruction and when Init gets another level. The customers and their controller are
// reached through `level`, so the handlers are removed before it is cleared. The fixed text stays
// in memory, but Text returns an empty string without a level.
void ArenaDebugInfo::Release() {
    if (GameLevel* played = level.Get())
        if (ICustomerController* customers = played->GetCustomerController()) {
            for (Customer* customer : customers->AllCustomers())
                if (customer) customer->StateChangedEvent.RemoveAll(*this);
            customers->CustomerCreated.RemoveAll(*this);
            customers->CustomerRemoved.RemoveAll(*this);
        }
    level = {};
    playerInfo.reset();
    partnerInfo.reset();
    processedCustomers = 0;
    isGoalTypeNotMoney = false;
}

void ArenaDebugInfo::CustomerSpawnedHandler(Customer& customer) {
    customer.StateChangedEvent.Add(*this, &ArenaDebugInfo::CustomerStateChangedHandler);
}

// A customer removed without passing through the seat exit state is not counted as unserved, since
// that state is where the count is made.
void ArenaDebugInfo::CustomerRemovedHandler(Customer& customer) { customer.StateChangedEvent.RemoveAll(*this); }

void ArenaDebugInfo::CustomerStateChangedHandler(Customer& customer) {
    switch (customer.State) {
        case SvMessages::CustomerStateEntrySeatMoving:
            // Each cook is tested separately. If both can reach the seat, the customer is noted
            // for both, and leaving with an undone recipe raises both unserved counts by 1.
            if (playerInfo) AddSeatCustomer(*playerInfo, customer);
            if (partnerInfo) AddSeatCustomer(*partnerInfo, customer);
            break;
        // Counted on reaching the order, not on creation, so this number can trail the total of
        // customers.
        case SvMessages::CustomerStateOrderWaiting: ++processedCustomers; break;
        case SvMessages::CustomerStateSeatExitMoving:
            if (playerInfo) RemoveSeatCustomer(*playerInfo, customer);
            if (partnerInfo) RemoveSeatCustomer(*partnerInfo, customer);
            break;
        default: break;
    }
}

void ArenaDebugInfo::AddSeatCustomer(CharacterInfo& info, const Customer& customer) {
    GameLevel* played = level.Get();
    const ICharacterController* characters = played ? played->GetCharacterController() : nullptr;
    const CustomerSeatDevice* seat = customer.Seat();
    // Without a controller, a seat or a cell the customer is not noted, and so its exit will not
    // count against this cook.
    if (!characters || !seat || !seat->GetCell()) return;
    // Reach is judged once, as the customer heads for the seat; the exit relies on this note and
    // does not test the cell again.
    if (characters->IsCellAvailable(info.Id, *seat->GetCell())) info.seatCustomerUids.insert(customer.Uid());
}

void ArenaDebugInfo::RemoveSeatCustomer(CharacterInfo& info, const Customer& customer) {
    // The erase stands first so the note goes even when the customer was served. For uid 7, noted
    // and with a recipe undone, it returns 1 and the count rises; a second exit of uid 7 gets 0
    // and changes nothing.
    if (info.seatCustomerUids.erase(customer.Uid()) > 0 && customer.IsAnyRecipeUndone()) ++info.UnservedCustomers;
}

}  // namespace Zestory
