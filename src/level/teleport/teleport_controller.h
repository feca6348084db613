#pragma once
// The co-operative teleport of a match: the server swaps the two cooks' places in three steps.
//
// A prepare shows the countdown popup (and the rig's arms) until the teleport's start; the start
// switches the input off, drops every queued tap, stops the cooks and puts their models on their
// new cells at once while the rig carries their views over; the end places the views, shows the
// names and gives the controls back. A cook that a bot drives is the players' for the duration,
// so that the bot does not act during the swap.

#include <cstdint>
#include <vector>

#include "base/log.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "level/controller.h"
#include "level/level_presenter.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class TeleportMechanicsConfigEntity;
}

namespace Zestory {

class GameLevel;
struct Cell;

class TeleportController final : public IController {
public:
    explicit TeleportController(GameLevel& level);

    // Once the online level is built, with the match's level; a level with teleports takes the rig.
    void Init(const SvConfigGame::LevelConfig* levelConfig);
    // Every teleport event of the match, the one in the game start too.
    void DoTeleport(const SvMessages::TeleportEvent& event);

    void Release() override;
    void Update(std::int64_t) override {}

    bool HasRig() const { return hasRig; }

private:
    void DoPrepare(const SvMessages::TeleportEvent& event);
    void DoStart(const SvMessages::TeleportEvent& event);
    void DoEnd(const SvMessages::TeleportEvent& event);
    // The cook of the entry on its new cell; null, with an error, for an entry that names no cook
    // or no cell of the board.
    struct Placed {
        std::uint32_t characterId = 0;
        Cell* cell = nullptr;
    };
    Placed Place(const SvMessages::CharacterPosition& position);
    void SetCharacterPositions(const google::protobuf::RepeatedPtrField<SvMessages::CharacterPosition>& positions);
    void ShowCharacterNames();
    std::int64_t Delay() const;
    std::int64_t Duration() const;

    Logger log{"TeleportController"};
    GameLevel& room;
    const Configs::TeleportMechanicsConfigEntity* config = nullptr;
    bool hasRig = false;
    std::vector<TeleportMove> characterPositions;
    std::vector<std::uint32_t> botPlayersIds;
};

}  // namespace Zestory
