/*
 * These are compile-time constants: one delay, and string views over literals that serve as ids,
 * titles and text keys. Nothing here looks a key up or changes state; the one function,
 * Events::GetKey, turns an event number into one of the event keys. Being inline, each constant is
 * a single object across the files that include the header, and it can be used in other static
 * initialisers without worry about order. The views never dangle, because string literals live as
 * long as the program.
 */
#pragma once
// Fixed values that several parts of the game share. Keys are keys of the localisation table,
// looked up when shown; their spellings are the table's and stay as they are.

#include <cstdint>
#include <string_view>

namespace Zestory::GlobalConstants {

// Seconds between a tutorial step's message and the showing of its pointing hand.
inline constexpr float HandDelayTime = 1.0f;
// The user id of a bot player run by this client.
inline constexpr std::string_view HardcodedBotUserId = "bot";
// The user id of the mentor chef in offline levels.
inline constexpr std::string_view HardcodedChiefUserId = "bot_chief";
// The title of the invoice that compensates for a wiped account.
inline constexpr std::string_view WipeCompensationInvoiceTitle = "WipeCompensation2";
// The privacy-policy page is a setting of the application, not a constant.

// The event types of match invitations.
namespace Events {
// The first two keys are bare names, while the three after them start with "map_window_event_", so
// a key cannot be built or recognised by that prefix alone.
inline constexpr std::string_view RandomMatchEvent = "random_match";
inline constexpr std::string_view CookingAcademyEvent = "cooking_academy";
inline constexpr std::string_view ShowStudioEvent = "map_window_event_show_studio";
inline constexpr std::string_view FastFoodStageEvent = "map_window_event_fast_food_stage";
inline constexpr std::string_view ChefDuelEvent = "map_window_event_chef_duel";

// The key of a config_common.EventType number; empty for a number it does not list.
constexpr std::string_view GetKey(std::int32_t eventType) {
    // The numbers follow the enumeration in the configuration, not the order of the constants
    // above: 0 is the cooking academy, though it is declared second, and 3 is the random match,
    // though it is declared first. Match a new case to its number there, not to its place in this
    // list.
    switch (eventType) {
        case 0: return CookingAcademyEvent;
        case 1: return FastFoodStageEvent;
        case 2: return ShowStudioEvent;
        case 3: return RandomMatchEvent;
        case 4: return ChefDuelEvent;
    }
    // This view has a null data pointer as well as zero length, so test empty() before handing
    // data() to anything that expects a C string. A number added to the configuration but not to
    // the switch ends up here, without an exception.
    return {};
}
}  // namespace Events

// What the name-entry window says when the server refuses a nickname.
namespace EnterName {
// The number-bearing notes here describe when each text applies; the constants themselves do not
// hold the answer codes, so the choice between them is made by the code that reads the answer.
inline constexpr std::string_view NameReserved = "name_reserved_select_nickname";  // answer 642
inline constexpr std::string_view NameMangle = "name_mangled_select_nickname";     // answer 641
inline constexpr std::string_view BadRequest = "bad_request_select_nickname";      // any other failure
}  // namespace EnterName

// The notes the match HUD shows over a character.
namespace Reconnect {
// The two keys are a pair for opposite changes, AI taking over from a player and a player taking
// over from AI; swapping them would still compile and show the wrong note.
inline constexpr std::string_view ReplaceWithAI = "reconnect_replace_with_ai";
inline constexpr std::string_view ReplaceWithPlayer = "reconnect_replace_with_player";
}  // namespace Reconnect

// The tutorial's messages.
namespace Tutorial {
// Here the constant's name leaves out the "tutorial_" prefix of the key and adds a word the key
// does not have.
inline constexpr std::string_view LocalizationStep1Greetings = "tutorial_step1_greetings";
inline constexpr std::string_view tutorial_icecream_step4_client = "tutorial_icecream_step4_client";
inline constexpr std::string_view tutorial_icecream_step4_cone = "tutorial_icecream_step4_cone";
inline constexpr std::string_view tutorial_icecream_step4_icecream_ready = "tutorial_icecream_step4_icecream_ready";
// This key and the next differ only in the step number, 4 against 5, and are separate entries.
inline constexpr std::string_view tutorial_icecream_step4_icecream_pass = "tutorial_icecream_step4_icecream_pass";
inline constexpr std::string_view tutorial_icecream_step5_icecream_pass = "tutorial_icecream_step5_icecream_pass";
// The step17 keys have no "icecream_" after "tutorial_", unlike the step4 keys with the same
// endings, so one set cannot be derived from the other by changing the number.
inline constexpr std::string_view tutorial_step17_client = "tutorial_step17_client";
inline constexpr std::string_view tutorial_step17_cone = "tutorial_step17_cone";
inline constexpr std::string_view tutorial_step17_icecream_ready = "tutorial_step17_icecream_ready";
inline constexpr std::string_view tutorial_step17_caramel_use = "tutorial_step17_caramel_use";
inline constexpr std::string_view tutorial_step17_finish = "tutorial_step17_finish";
inline constexpr std::string_view tutorial_icecream_step19_1 = "tutorial_icecream_step19_1";
inline constexpr std::string_view tutorial_icecream_step19_2 = "tutorial_icecream_step19_2";
inline constexpr std::string_view tutorial_icecream_step19_3 = "tutorial_icecream_step19_3";
inline constexpr std::string_view tutorial_icecream_step19_4 = "tutorial_icecream_step19_4";
inline constexpr std::string_view tutorial_icecream_step19_5 = "tutorial_icecream_step19_5";
inline constexpr std::string_view tutorial_icecream_step20_1 = "tutorial_icecream_step20_1";
inline constexpr std::string_view tutorial_icecream_step20_2 = "tutorial_icecream_step20_2";
inline constexpr std::string_view tutorial_icecream_step22_1 = "tutorial_icecream_step22_1";
inline constexpr std::string_view tutorial_icecream_step22_2 = "tutorial_icecream_step22_2";
inline constexpr std::string_view tutorial_icecream_step22_3 = "tutorial_icecream_step22_3";
inline constexpr std::string_view tutorial_icecream_step22_4 = "tutorial_icecream_step22_4";
inline constexpr std::string_view tutorial_icecream_step22_5 = "tutorial_icecream_step22_5";
inline constexpr std::string_view tutorial_burger_lobby_get_final_reward = "tutorial_burger_lobby_get_final_reward";
// The key keeps the "icecream_lobby" part that the constant's name leaves out.
inline constexpr std::string_view LocalizationLobbyBuyTable = "tutorial_icecream_lobby_buy_table";
inline constexpr std::string_view tutorial_burger_lobby_play_go_battle = "tutorial_burger_lobby_play_go_battle";
inline constexpr std::string_view tutorial_burger_start = "tutorial_burger_start";
inline constexpr std::string_view tutorial_burger_substep_1 = "tutorial_burger_substep_1";
inline constexpr std::string_view tutorial_burger_substep_2 = "tutorial_burger_substep_2";
inline constexpr std::string_view tutorial_burger_substep_3 = "tutorial_burger_substep_3";
inline constexpr std::string_view tutorial_burger_lvl1_substep_4 = "tutorial_burger_lvl1_substep_4";
inline constexpr std::string_view tutorial_burger_lvl1_substep_5 = "tutorial_burger_lvl1_substep_5";
inline constexpr std::string_view tutorial_burger_lvl1_money = "tutorial_burger_lvl1_money";
// The text has a full stop, "5.1", where the identifier must have an underscore. The same holds
// for the coop variant below and for the last constant of this group, while the 6_1 to 6_6 keys
// really do contain underscores. Making the spellings uniform would break the lookup.
inline constexpr std::string_view tutorial_burger_5_1 = "tutorial_burger_5.1";
inline constexpr std::string_view tutorial_burger_5_1_coop = "tutorial_burger_5.1_coop";
inline constexpr std::string_view tutorial_burger_6_1 = "tutorial_burger_6_1";
inline constexpr std::string_view tutorial_burger_6_2 = "tutorial_burger_6_2";
inline constexpr std::string_view tutorial_burger_6_3 = "tutorial_burger_6_3";
inline constexpr std::string_view tutorial_burger_6_4 = "tutorial_burger_6_4";
inline constexpr std::string_view tutorial_burger_6_5 = "tutorial_burger_6_5";
inline constexpr std::string_view tutorial_burger_6_6 = "tutorial_burger_6_6";
inline constexpr std::string_view tutorial_salad_substep_1 = "tutorial_salad_substep_1";
inline constexpr std::string_view tutorial_salad_substep_2 = "tutorial_salad_substep_2";
inline constexpr std::string_view tutorial_salad_substep_3 = "tutorial_salad_substep_3";
inline constexpr std::string_view tutorial_salad_substep_4 = "tutorial_salad_substep_4";
inline constexpr std::string_view tutorial_salad_finish = "tutorial_salad_finish";
inline constexpr std::string_view tutorial_burger_lobby_upgrade = "tutorial_burger_lobby_upgrade";
inline constexpr std::string_view tutorial_event_map_start = "tutorial_event_map_start";
inline constexpr std::string_view tutorial_event_map_1 = "tutorial_event_map_1";
// The coop texts are separate keys with "_coop" at the end, each beside its plain counterpart;
// nothing here falls back from one to the other.
inline constexpr std::string_view tutorial_event_map_start_coop = "tutorial_event_map_start_coop";
inline constexpr std::string_view tutorial_event_map_1_coop = "tutorial_event_map_1_coop";
inline constexpr std::string_view tutorial_leaderboard_start = "tutorial_leaderboard_start";
inline constexpr std::string_view tutorial_leaderboard_14 = "tutorial_leaderboard_14";
inline constexpr std::string_view tutorial_leaderboard_reward = "tutorial_leaderboard_reward";
inline constexpr std::string_view tutorial_booster1_step1_wearegonnaberich = "tutorial_booster1_step1_wearegonnaberich";
// This key says "boosters" in the plural, while its neighbours say "booster1".
inline constexpr std::string_view tutorial_boosters_step1_doublemoney = "tutorial_boosters_step1_doublemoney";
inline constexpr std::string_view tutorial_booster1_step2_charming = "tutorial_booster1_step2_charming";
inline constexpr std::string_view tutorial_booster1_step3_use_boosters = "tutorial_booster1_step3_use_boosters";
inline constexpr std::string_view LocalizationBoosterInstantFrySlow = "tutorial_booster2_step1_slow";
inline constexpr std::string_view LocalizationBoosterInstantFryHeatUp = "tutorial_booster2_step2_heatup";
// This key has step2 like the one above it, so the step number alone does not identify a message;
// the ending does.
inline constexpr std::string_view LocalizationBoosterInstantFryUseBoosters = "tutorial_booster2_step2_use_boosters";
inline constexpr std::string_view tutorial_pvp_tips_16_1 = "tutorial_pvp_tips_16.1";
}  // namespace Tutorial

}  // namespace Zestory::GlobalConstants
