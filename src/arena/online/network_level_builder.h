#pragma once
// Builds an online level from the match server's room description: the server decides the
// layout with the entity id of every device and cook, the players with their skins, prices and
// boosters, and the products queue; the balance supplies the rest.
//
// A room that cannot make a level (no activity, no layout, no seat for this player, a repeated
// cook, a level or activity the balance lacks) is logged and builds nothing, and the room's load
// stops. Cells that name nothing usable are logged and left out.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kitchen/products/product_controller.h"
#include "level/build/level_builder.h"
#include "level/kitchen_data.h"
#include "schema/match_messages.h"

namespace Zestory {

// The builder's input: the room and the time stamp of the message that carried it.
struct NetworkLevelData {
    std::int64_t TimeStamp = 0;
    std::shared_ptr<const SvMessages::LoadRoom> NetworkRoomData;
};

class NetworkLevelBuilder final : public LevelBuilder {
public:
    // The signed-in user's id comes from the context's player.
    NetworkLevelBuilder(LevelContext& context, NetworkLevelData levelData);

    void BuildTimers() override;
    void BuildDevices() override;
    void BuildCustomers() override;
    void BuildCharacters() override;
    void FinishBuild() override;
    const AbstractKitchenData* GetPoolData() const override { return poolData ? &*poolData : nullptr; }

    // The first player with that user id, or null.
    static const SvMessages::GamePlayer* FindPlayer(
        const std::string& userId, const google::protobuf::RepeatedPtrField<SvMessages::GamePlayer>& players);
    // Per character, its prices by product type; of a repeated product type the first counts.
    static CharactersProductsCosts GetCharacterProductsCost(
        const google::protobuf::RepeatedPtrField<SvMessages::GamePlayer>& players);

private:
    // Why the room cannot be built, or none.
    std::optional<std::string> Problem(const SvMessages::LoadRoom& room) const;
    // The layout without the cells that name nothing usable, each logged.
    SvMessages::Env CleanEnv(const SvMessages::LoadRoom& room, int width, int height) const;
    void InitializeLevel(const SvMessages::LoadRoom& room, std::uint32_t kitchenId,
                         const SvConfigGame::ConfigKitchenForms::KitchenForm& form, std::uint32_t playerCharacterId);

    Logger log{"NetworkLevelBuilder"};
    NetworkLevelData levelData;
    std::optional<ServerKitchenData> poolData;
};

}  // namespace Zestory
