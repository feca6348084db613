#pragma once
// Builds an offline level: writes the room description from the balance and the player's data,
// draws the bot, and creates the level with the offline variants of its controllers.

#include <cstdint>
#include <optional>

#include "level/build/level_builder.h"
#include "level/offline/offline_level_data.h"
#include "level/offline/offline_room.h"

namespace Zestory {

class OfflineLevelBuilder final : public LevelBuilder {
public:
    OfflineLevelBuilder(LevelContext& context, OfflineLevelData levelData);

    // Applies the cooks' upgrades after the base grid step, with its path finder.
    void BuildGrid() override;
    void BuildTimers() override;
    void BuildDevices() override;
    void BuildCustomers() override;
    void BuildCharacters() override;
    void FinishBuild() override;
    const AbstractKitchenData* GetPoolData() const override { return poolData ? &*poolData : nullptr; }

    std::uint32_t BotId() const { return botId; }
    const CharactersProductsCosts& ProductsCosts() const { return room.productsCosts; }

private:
    void InitializeLevel();

    OfflineLevelData levelData;
    std::shared_ptr<const SvConfigGame::Environment> levelEnvironment;
    std::uint32_t kitchenId = 0;
    bool isBotActive = true;
    std::uint32_t botId = 0;
    RoomSide player;
    std::optional<RoomSide> bot;
    OfflineRoom room;
    std::optional<LocalKitchenData> poolData;
};

}  // namespace Zestory
