#pragma once
// The locator through which the client reaches its long-lived services.
//
// Two halves with different lives. The instance part is made on first use and dropped by
// `Reset`; it owns the services of one run of the application, and survives reloads of the
// back-end client. The static slots are filled by the application object when it is created
// (the meta game and the matchmaker again at each reload); they point at objects that the scene
// or the application object own. Main thread only.
//
// The rules of a level never come here: they get what they need at construction.

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/game_mode.h"
#include "core/game_state.h"

namespace Zestory {

class ConfigManager;
class LocalizationManager;
class Loop;
class MixController;
class UIManager;
class Metagame;
class Matchmaker;
class AvatarsController;
class IVexo;
class MailSender;
class ISurveyHooks;
namespace Analytic {
class GameAnalytics;
}
class Room;
class ArenaController;
class OfflineMatch;
namespace Profile {
class ProfileFacade;
}
namespace Tutorial {
class ITutorialLevelHooks;
}

class Game {
public:
    // The current instance part; made when there is none.
    static Game& Instance();
    // Drops the instance part: the next access makes fresh services. The parts go first, newest
    // first, while the locator still stands, so that their destructors can still reach it.
    static void Reset();

    static GameStateManager& State() { return Instance().gameStateManager; }
    static GameMode Mode() { return Instance().mode; }
    static void SetMode(GameMode mode) { Instance().mode = mode; }
    // None before the back-end step and during a reload; every early caller checks.
    static IVexo* Vexo() { return Instance().vexo.get(); }
    static void SetVexo(std::shared_ptr<IVexo> client) { Instance().vexo = std::move(client); }
    // Takes the client out, leaving none: a reload frees it later than it drops it.
    static std::shared_ptr<IVexo> ReleaseVexo() { return std::move(Instance().vexo); }
    // Empty until the application fills it once the configuration is loaded; kept over reloads.
    static MixController& GetMixController() { return *Instance().mixController; }
    // The text table of the active scene; none without one.
    static LocalizationManager* Loc();

    // A service of the instance part whose type lives in a folder above core/: made on first
    // use, kept until `Reset`, and destroyed in the reverse order of making. The folder that
    // owns T defines the named accessor in its own .cpp, where T is complete:
    //
    //     GameAnalytics& Game::Analytics() { return Part<GameAnalytics>(); }
    //
    // so core/ never links the folders above it.
    // The part of type T if it was made and still stands; never makes one (for teardown).
    template <class T>
    static T* FindPart() {
        if (!instance) return nullptr;
        for (auto& [type, part] : instance->parts)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(part.get());
        return nullptr;
    }
    template <class T>
    static T& Part() {
        Game& game = Instance();
        for (auto& [type, part] : game.parts)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(part.get());
        auto made = std::make_shared<T>();
        T& result = *made;
        game.parts.emplace_back(std::type_index(typeid(T)), std::move(made));
        return result;
    }

    // The game's analytics facade (telemetry/analytics/game_analytics.cpp).
    static Analytic::GameAnalytics& Analytics();

    // The player's profile; made first with the instance part, kept over reloads.
    static Profile::ProfileFacade& Profile() { return *Instance().profile; }
    // The host of the kitchen level, over `routines` (arena/room/room.cpp).
    static Room& GetRoom();
    // The match flow around a level (arena/arena_controller.cpp).
    static ArenaController& Arena();
    // The driver of offline levels (arena/offline/offline_match.cpp). One for the run: the
    // matchmaker is made anew at each reload of the back-end client, and lessons start their
    // offline levels without it.
    static OfflineMatch& GetOfflineMatch();
    // In Master mode, the room's level has exactly one cook.
    static bool IsSingleNetworkPlayer();
    // Leaves the level: through the match flow in Master or Helper mode, else through the room.
    static void ExitLevel();

    // Static slots, set by the application object.
    static inline ConfigManager* configs = nullptr;
    static inline Loop* routines = nullptr;
    static inline UIManager* uiManager = nullptr;
    static inline Metagame* meta = nullptr;
    static inline Matchmaker* matchmaker = nullptr;
    static inline AvatarsController* avatarsController = nullptr;
    // The developers' and the feedback mails (devtools/mail/mail_sender.h).
    static inline MailSender* mailSender = nullptr;
    // The survey offer, which lives as long as the application (meta/survey_controller.h).
    static inline ISurveyHooks* survey = nullptr;
    // The application's full-screen blocker of interface taps (on: taps are swallowed); empty
    // before the application exists.
    static inline std::function<void(bool)> setActiveUiInputBlocker;
    // The meta game's tutorial, for the level and the room below it; set by the manager while it lives.
    static inline Tutorial::ITutorialLevelHooks* tutorial = nullptr;

    Game(const Game&) = delete;
    ~Game();

private:
    Game();
    void ReleaseParts();

    static inline std::unique_ptr<Game> instance;

    std::unique_ptr<Profile::ProfileFacade> profile;
    // Made on first use, in that order; freed in reverse by the destructor.
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> parts;
    std::shared_ptr<IVexo> vexo;
    GameMode mode = GameMode::None;
    std::unique_ptr<MixController> mixController;
    GameStateManager gameStateManager;
};

}  // namespace Zestory
