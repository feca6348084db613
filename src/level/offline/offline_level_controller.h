#pragma once
// The referee of an offline level, in place of the match server.
//
// Every tick of play it refreshes the HUD's wallets and decides whether the level is over: the
// time is up, the customers are all gone, the shared money goal is met, or one cook alone has
// reached a race goal. Once over, it builds the level's result; a won tutorial level is first
// completed on the server, whose answer's rewards then replace the result's own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_levels.pb.h"
#include "config/game_config/config_tutorial.pb.h"
#include "level/stats/level_stats.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class GameLevel;
class LevelResult;
class ITimerController;
class ICustomerController;
class ICharacterController;

class OfflineLevelController : public Trackable {
public:
    OfflineLevelController(GameLevel& level, ITimerController* timerController, ICustomerController* customerController,
                           const SvConfigGame::LevelConfig& levelConfig,
                           std::shared_ptr<const SvConfigGame::Tutorial::Item> tutorialLevelConfig);

    bool IsLevelFinished() const { return isLevelFinished; }

    // When the level starts: the cooks, in the controller's order.
    void InitCharacters(const ICharacterController& characterController);
    // Once a tick of play, until the level is over.
    void Update();
    // Builds the result and hands it on, at once or after the server's answer; never after
    // `Release`.
    void GetLevelResult(std::uint32_t playerCharacterId, std::function<void(const LevelResult&)> callback);
    void Release();

    // The rewards of a completed tutorial level: the answer's list in its wire form, or null. The
    // first reward becomes the level's general reward, and its gold, credited in place of the
    // customers' money, is the victory bonus.
    static void OverrideLevelResult(LevelResult& result, const std::string* rewards);

    CharacterWalletField WalletField() const { return walletField; }
    std::uint32_t GoalValue() const { return goalValue; }
    std::uint32_t GoalProgressMaxValue() const { return goalProgressMaxValue; }

private:
    bool IsOver() const;

    Logger log{"OfflineLevelController"};
    GameLevel& level;
    ITimerController* timerController;
    ICustomerController* customerController;
    std::vector<std::uint32_t> characterIds;
    CharacterWalletField walletField = CharacterWalletField::Cheque;
    std::shared_ptr<const SvConfigGame::Tutorial::Item> tutorialLevelConfig;
    std::uint32_t goalProgressMaxValue = 0;
    std::uint32_t goalValue = 0;
    std::shared_ptr<LevelResult> levelResult;
    bool isLevelFinished = false;
    bool released = false;
};

}  // namespace Zestory
