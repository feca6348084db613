#pragma once
// What a level holds, written the way an online client reconciles with it: every thing a device
// or a cook holds with its mix history, values and timer; the devices with a timer or a state of
// their own; the cooks' inputs and boosters; and the four counters of every cook. The match
// server's rooms write their snapshots with it, and a client describes its own kitchen with it
// to see whether it agrees with the server's.
//
// The clients compare without tolerance, so every id is the level's own and every list is in the
// order the clients walk theirs.

#include <cstdint>
#include <optional>
#include <string>

#include "schema/match_messages.h"

namespace Zestory {
class GameLevel;
class LevelStats;
class BaseCharacter;
namespace Timers {
struct Timer;
}

// A cook's input as a status reports it: the running one with its walk, or the next id.
struct CharacterProgress {
    std::uint32_t inputId = 0;
    std::uint32_t finishedInputId = 0;
    std::optional<SvMessages::Timer> walk;
};

// The protocol's form of a level timer.
SvMessages::Timer TimerMessage(const Timers::Timer& timer);

// The keepers, devices and scores of the level: everything but customers and cooks.
void DescribeKitchen(GameLevel& level, SvMessages::StateData& state);

// The first difference between the kitchens of two states (keepers with their contents, mix
// histories and values, devices' own states, scores), timers left aside; none when they agree.
std::optional<std::string> KitchenDifference(const SvMessages::StateData& mine, const SvMessages::StateData& theirs);

// The cook's four counters: coins, customers and dishes served, smiles.
void WriteCounters(const LevelStats& stats, std::uint32_t characterId,
                   google::protobuf::RepeatedPtrField<SvMessages::LevelStatValue>& values);

// One cook's status: where it stands or walks, its input and its boosters, with their power
// always written (the protocol's default is Filling).
SvMessages::CharacterStatus DescribeCharacter(GameLevel& level, const BaseCharacter& character,
                                              const CharacterProgress& progress);

}  // namespace Zestory
