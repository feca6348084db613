#pragma once
// A developer text panel inside the HUD: how the current match was matched (the player's wins and
// streak, the kitchen's match-rank counters and upgrade progress, the bot level's matchmaking
// kind), which event, activity, level and goal are played, and live counters of the level: its
// customers, those that reached their order, those that each cook left unserved, and each cook's
// tips. The HUD starts it with every level and hides it; a developer button toggles it.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "config/game_config/config_common_data_structs.pb.h"
#include "engine/scene/component.h"
#include "engine/text/text.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class Customer;
class GameLevel;

// The counting half: it follows a level's customers.
class ArenaDebugInfo : public Trackable {
public:
    // The counters of one cook.
    struct CharacterInfo {
        std::uint32_t Id = 0;
        std::uint32_t UnservedCustomers = 0;
        // The customers seated where this cook can reach them.
        std::set<std::int32_t> seatCustomerUids;
    };

    ~ArenaDebugInfo() override { Release(); }

    // Follows the level's customers (once, however often it is called) and writes the fixed text.
    void Init(GameLevel* level, const SvConfigGame::LevelConfig& levelConfig);
    void AddCharacter(std::uint32_t characterId, bool isPlayer);
    // The whole text; empty without the player's record.
    std::string Text() const;
    void Release();

    std::uint32_t ProcessedCustomers() const { return processedCustomers; }
    const std::optional<CharacterInfo>& Player() const { return playerInfo; }
    const std::optional<CharacterInfo>& Partner() const { return partnerInfo; }

private:
    void CustomerSpawnedHandler(Customer& customer);
    void CustomerRemovedHandler(Customer& customer);
    void CustomerStateChangedHandler(Customer& customer);
    void AddSeatCustomer(CharacterInfo& info, const Customer& customer);
    void RemoveSeatCustomer(CharacterInfo& info, const Customer& customer);
    std::string FixedText(GameLevel& level) const;

    Ref<GameLevel> level;
    bool isGoalTypeNotMoney = false;
    std::optional<CharacterInfo> playerInfo;
    std::optional<CharacterInfo> partnerInfo;
    std::uint32_t processedCustomers = 0;
    std::string debugInfo;
};

class ArenaDebugInfoPanel : public Component {
public:
    // Every level start, for the room's level.
    void Init(const SvConfigGame::LevelConfig& levelConfig);
    void AddCharacter(std::uint32_t characterId, bool isPlayer) { info.AddCharacter(characterId, isPlayer); }
    // The HUD calls it at every change of the level timer while the panel is shown.
    void UpdateInfo() { infoText->SetText(info.Text()); }
    void SetActive(bool active);
    bool ActiveSelf() const;
    void Release() { info.Release(); }

    void Describe(Fields& fields) override;

private:
    Ref<Zestory::Text> infoText;
    ArenaDebugInfo info;
};

}  // namespace Zestory
