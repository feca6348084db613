#include "drive/render_all.h"

#include <functional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "app/loading/init_vexo_step.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/game.h"
#include "devtools/drive/screen_view.h"
#include "engine/render/graphics.h"
#include "engine/scene/component.h"
#include "meta/economy/booster_buy_controller.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/wardrobe/select_character_controller.h"
#include "tutorial/steps/lobby_steps.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/widgets/feedback_popup.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/system_popups.h"
#include "ui/widgets/teleport_popup.h"

namespace Zestory::Testing {
namespace {

using Drive::Driver;
using Drive::Outcome;

// The window, a tall phone, a tablet.
constexpr std::pair<int, int> Shapes[] = {{540, 960}, {1080, 2340}, {768, 1024}};
// Game seconds for a window's opening motion to end.
constexpr double Settle = 1.5;

// Draws the screen as it is now, under a name, at every shape.
using Shoot = std::function<void(const std::string& name)>;

// One picture: how to open what it shows from the lobby, and the class that is then on screen.
// A step that passes other windows on its way draws them too.
struct Step {
    std::string name;
    std::string shown;
    std::function<Outcome(Driver&, const Shoot&)> open;
};

LobbyController& Lobby() { return Game::meta->GetLobbyController(); }

// Selects on the map an event whose current activity is held in this kitchen and does not teach
// the level as a lesson, as a player does before playing there: the level's window, its kitchen and
// its finish are then that event's. False when no event of the kitchen is listed.
bool SelectEventOfKitchen(std::uint32_t kitchenId, std::uint32_t levelId) {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto* tutorials = MetaServices::Config<Configs::TutorialConfigEntity>();
    MapController& map = Game::meta->GetMapController();
    if (!events) return false;
    for (const EventData& event : map.ExistingEvents()) {
        const std::uint32_t activity = event.Activity.ActivityId;
        if (events->GetKitchenId(activity) != kitchenId || (tutorials && tutorials->IsTutorialLevel(activity, levelId)))
            continue;
        map.ChangeActivity(event.EventId, activity, event.Activity.SubActivityId);
        return true;
    }
    return false;
}

// The burger lessons, whose board of made-up players the pictures show.
constexpr std::uint32_t LessonsLadderEvent = 2;

// Selects on the map the first event that passes, with its current activity, as a tap on its card does.
bool ShowEvent(const std::function<bool(const EventData&)>& wanted) {
    MapController& map = Game::meta->GetMapController();
    for (const EventData& event : map.ExistingEvents()) {
        if (!wanted(event)) continue;
        map.ChangeActivity(event.EventId, event.Activity.ActivityId, event.Activity.SubActivityId);
        return true;
    }
    return false;
}
bool ShowEvent(std::uint32_t eventId) {
    return ShowEvent([eventId](const EventData& event) { return event.EventId == eventId; });
}
// An event that is no kitchen's: the lobby shows the ladder button for it.
bool OnlineEvent(const EventData& event) { return event.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen; }

std::uint32_t KitchenOfEnvironment(std::uint32_t environmentId) {
    const auto* environments = MetaServices::Config<Configs::EnvironmentConfigEntity>();
    const auto environment = environments ? environments->GetEnvironment(environmentId) : nullptr;
    return environment ? environment->kitchenid() : 0;
}

bool Shown(Driver& driver, const std::string& className) {
    Drive::World& world = driver.GetWorld();
    return !Drive::ScreenView(world.scene, world.graphics.screen.Size()).Shown(className).empty();
}

// Asks to pay `count` of a token, as a purchase does first.
void Buy(const std::string& token, std::int64_t count) {
    SvConfigGame::Price price;
    auto* part = price.add_tokens();
    part->set_tokentypeid(token);
    part->set_count(count);
    Game::meta->GetCurrencyConversionController().TryConvertIfNotEnough(price, [] {});
}

// A step that calls the game's own opener.
Step Call(std::string name, std::string shown, std::function<void()> open) {
    return Step{std::move(name), std::move(shown), [open = std::move(open)](Driver&, const Shoot&) {
                    if (!Game::meta || !Game::uiManager) return Outcome::Failed("the lobby is not running");
                    open();
                    return Outcome::Held();
                }};
}

// A step of real taps on controls bound to these operations, each waited for.
Step Taps(std::string name, std::string shown, std::vector<std::string> bindings) {
    return Step{std::move(name), std::move(shown), [bindings = std::move(bindings)](Driver& driver, const Shoot&) {
                    for (const std::string& binding : bindings) {
                        const std::string window = binding.substr(0, binding.find('.'));
                        if (Outcome waited = driver.WaitFor(window); !waited) return waited;
                        if (Outcome tapped = driver.Tap(binding); !tapped) return tapped;
                        driver.Wait(Settle);
                    }
                    return Outcome::Held();
                }};
}

// The lobby's windows and the system popups, each opened from the lobby's play screen. Nothing in
// the game opens the season rewards window or the season pass popup: their screen tests draw them.
std::vector<Step> LobbySteps() {
    std::vector<Step> steps;
    steps.push_back(Call("lobby", "LobbyWindow", [] {}));
    steps.push_back(Call("bank", "BankWindow", [] { Lobby().OpenBankWindow(); }));
    steps.push_back(Call("wardrobe", "WardrobeWindow", [] { Lobby().OpenWardrobe(); }));
    // The chef choice, as a new player's first lesson opens it with its four chefs.
    auto chefChoice = std::make_shared<Meta::SelectCharacter::SelectCharacterController>();
    steps.push_back(Call("choose_chef", "SelectCharacterWindow", [chefChoice] {
        chefChoice->Init({std::begin(Tutorial::SelectCharacterAndNameStep::Skins),
                          std::end(Tutorial::SelectCharacterAndNameStep::Skins)});
        chefChoice->OpenWindow();
        chefChoice->SelectDefaultCharacter();
    }));
    steps.push_back(Call("settings", "SettingsWindow", [] { Lobby().OpenSettingWindow(); }));
    steps.push_back(Call("choose_avatar", "ChooseAvatarWindow", [] { Lobby().OpenChooseAvatarWindow(); }));
    steps.push_back(Call("enter_name", "EnterNameWindow",
                         [] { Lobby().OpenEnterNameWindow("Basil", EnterNamePopupState::Settings); }));
    steps.push_back(Call("social", "SocialWindowV2", [] { Lobby().OpenSocialWindow(); }));
    steps.push_back(Taps("add_friend", "AddFriendWindow", {"LobbyWindow.OpenFriends", "FriendListEntries.AddFriend"}));
    steps.push_back(Call("pick_friend", "PickFriendWindow", [] { Lobby().OpenPickFriendWindow(20101); }));
    // The lobby shows its ladder button for an online event, whose board is the server's; the
    // lessons' board of made-up players opens by itself once its reward can be taken.
    steps.push_back(Step{"ladder", "LadderWindow", [](Driver& driver, const Shoot&) {
                             if (!ShowEvent(OnlineEvent)) return Outcome::Failed("no online event is listed");
                             driver.Wait(Settle);
                             return driver.Tap("LobbyWindow.OpenLadder");
                         }});
    steps.push_back(Call("ladder_lessons", "LadderWindow", [] {
        if (ShowEvent(LessonsLadderEvent)) Lobby().OpenLadderWindow();
    }));
    steps.push_back(Call("kitchen_upgrade", "KitchenUpgradeWindow", [] { Lobby().OpenKitchenUpgradeWindow(); }));
    steps.push_back(Call("player", "PlayerWindow", [] { Lobby().OpenPlayerWindow(); }));
    steps.push_back(Call("offers", "OffersWindow", [] { Lobby().OpenOffersWindow(); }));
    steps.push_back(
        Call("booster_buy", "BoosterBuyWindow", [] { Game::meta->GetBoosterBuyController().OpenBoosterBuyWindow(1); }));
    // A purchase short of gold that gems can make up, and one short of gems.
    steps.push_back(Call("currency_conversion", "CurrencyConversionWindow", [] { Buy("gold", 3000); }));
    steps.push_back(Call("not_enough_gems", "NotEnoughGemsWindow", [] { Buy("gems", 100000); }));
    steps.push_back(Call("cheats", "CheatsWindow", [] { Lobby().OpenCheatsWindow(); }));
    steps.push_back(Call("cheat_levels", "CheatSelectLevelWindow", [] { Lobby().OpenCheatSelectLevelWindow(); }));
    // The system popups, with what their openers hand them.
    steps.push_back(Call("error", "ErrorPopup", [] {
        Game::uiManager->GetWindow<ErrorPopup>()->Init(Core::Loading::InitVexoLoadingStep::ServerErrorText,
                                                       Core::Loading::InitVexoLoadingStep::ServerErrorButton, {});
        Game::uiManager->ShowWindow<ErrorPopup>();
    }));
    steps.push_back(Call("confirm", "ConfirmWindow", [] {
        Game::uiManager->ShowWindow<ConfirmWindow>(
            ConfirmWindow::Data{{}, {}, "Leave the match?", "Your chef will stop cooking and the match will be lost."});
    }));
    steps.push_back(Call("feedback", "FeedbackPopup", [] { Game::uiManager->ShowWindow<FeedbackPopup>(); }));
    steps.push_back(
        Call("survey_passed", "SurveyPassedWindow", [] { Game::uiManager->ShowWindow<SurveyPassedWindow>(); }));
    steps.push_back(Call("spinner", "LoadingSpinnerPopup",
                         [] { Game::uiManager->ShowWindow<LoadingSpinnerPopup>()->Show(true, nullptr); }));
    return steps;
}

// The map, last: a finished run's rewards come first, a box and then what it held, a tap for each,
// and then a lesson points at the event that the rewards opened.
Step MapStep() {
    return Step{"map", "MapWindow", [](Driver& driver, const Shoot& shoot) {
                    Lobby().OpenMapWindow();
                    driver.Wait(Settle);
                    if (!Shown(driver, "CollectRewardsWindow")) return Outcome::Held();
                    shoot("collect_rewards");
                    if (Outcome taken = driver.Tap("CollectRewardsWindow.TakeRewards"); !taken) return taken;
                    if (Outcome shown = driver.WaitFor("RewardsWindow"); !shown) return shown;
                    driver.Wait(Settle);
                    shoot("rewards");
                    // The first tap opens the box: what it held stands over it.
                    for (int tap = 0; tap < 12 && Shown(driver, "RewardsWindow"); ++tap) {
                        driver.Tap("RewardsWindow.Tap");
                        driver.Wait(1);
                        if (tap == 0) shoot("rewards_opened");
                        driver.Wait(1);
                    }
                    return Outcome::Held();
                }};
}

class Renderer {
public:
    Renderer(Driver& driver, std::filesystem::path folder, std::vector<std::string> only, std::ostream& out)
        : driver(driver), folder(std::move(folder)), only(std::move(only)), out(out) {}

    int Run() {
        if (!Check("the privacy window", driver.WaitFor("PrivacyPolicyWindow"))) return Finish();
        ShootEachShape("privacy");
        if (!Check("entering the lobby", driver.TapMain()) || !Check("the lobby", driver.WaitFor("LobbyWindow")))
            return Finish();
        const Shoot shoot = [this](const std::string& name) { ShootEachShape(name); };
        // A step that shows another event gives the lobby its own back afterwards.
        const EventData lobbyEvent = Game::meta->GetMapController().GetCurrentEventData();
        for (const Step& step : LobbySteps()) {
            if (!Wanted(step.name)) continue;
            if (!BackToLobby()) return Finish();
            if (lobbyEvent.IsResolved() && Game::meta->GetMapController().GetCurrentEventId() != lobbyEvent.EventId)
                Game::meta->GetMapController().ChangeActivity(lobbyEvent.EventId, lobbyEvent.Activity.ActivityId,
                                                              lobbyEvent.Activity.SubActivityId);
            if (!Check(step.name, step.open(driver, shoot)) || !Check(step.name, driver.WaitFor(step.shown))) continue;
            driver.Wait(Settle);
            ShootEachShape(step.name);
        }
        if (BackToLobby() && lobbyEvent.IsResolved())
            Game::meta->GetMapController().ChangeActivity(lobbyEvent.EventId, lobbyEvent.Activity.ActivityId,
                                                          lobbyEvent.Activity.SubActivityId);
        Kitchens();
        if (const Step map = MapStep(); Wanted(map.name) && BackToLobby() && Check(map.name, map.open(driver, shoot)) &&
                                        Check(map.name, driver.WaitFor(map.shown))) {
            driver.Wait(Settle);
            ShootEachShape(map.name);
        }
        return Finish();
    }

private:
    // Each kitchen's first level, played offline with a bot partner and left, under an event of
    // its kitchen that is no lesson (a lesson's chef would hold the level). The first is paused, and
    // levels are played to their end until one has ended on the finish window: a level lost
    // offline offers a restart instead. The lobby's own event is selected again afterwards.
    void Kitchens() {
        const auto* levels = MetaServices::Config<Configs::LevelsConfigEntity>();
        if (!levels || !levels->Config()) {
            Fail("kitchens", "the balance has no levels");
            return;
        }
        const EventData lobbyEvent = Game::meta->GetMapController().GetCurrentEventData();
        std::set<std::uint32_t> environments;
        bool first = true;
        for (const auto& level : levels->Config()->levels()) {
            if (!environments.insert(level.environmentid()).second) continue;
            const std::string name = "kitchen_" + std::to_string(level.environmentid());
            if (!Wanted(name)) continue;
            if (!BackToLobby()) return;
            SelectEventOfKitchen(KitchenOfEnvironment(level.environmentid()), level.levelid());
            Lobby().StartOfflineMatch(level.levelid());
            if (!Check(name, driver.WaitFor("StartLevelWindow"))) continue;
            if (first) {
                driver.Wait(Settle);
                ShootEachShape("start_level");
            }
            if (!Check(name, driver.TapMain()) || !Check(name, driver.WaitFor("ArenaWindow"))) continue;
            // The intro and the countdown, then a little cooking by both bots.
            driver.Wait(12);
            Check(name, driver.Autoplay());
            // Short of a money goal that two bots reach in half a minute.
            driver.Wait(15);
            ShootEachShape(name);
            if (first) Pause();
            const bool toTheEnd = first || !finishShown;
            first = false;
            if (toTheEnd)
                PlayToTheEnd();
            else
                LeaveLevel(name);
        }
        if (!finishShown && Wanted("kitchen")) Fail("finish", "no level ended on the finish window");
        if (BackToLobby() && lobbyEvent.IsResolved())
            Game::meta->GetMapController().ChangeActivity(lobbyEvent.EventId, lobbyEvent.Activity.ActivityId,
                                                          lobbyEvent.Activity.SubActivityId);
    }

    // The pause window and the question before leaving; then the level plays on.
    void Pause() {
        if (!Check("pause", driver.Tap("ArenaWindow.Exit")) || !Check("pause", driver.WaitFor("PauseGameWindow")))
            return;
        driver.Wait(Settle);
        ShootEachShape("pause");
        if (Check("leave", driver.Tap("PauseGameWindow.Exit")) && Check("leave", driver.WaitFor("ExitArenaWindow"))) {
            driver.Wait(Settle);
            ShootEachShape("leave");
            Check("stay", driver.Tap("ExitArenaWindow.Close"));
            driver.Wait(Settle);
        }
        Check("resume", driver.Tap("PauseGameWindow.Close"));
    }

    // Until the level's clock or goal ends it; then through its last windows to the lobby.
    void PlayToTheEnd() {
        const double patience = 300;
        for (double waited = 0; waited < patience; waited += 1) {
            if (LevelEnded()) break;
            driver.Wait(1);
        }
        driver.Wait(3);
        if (Shown(driver, "RestartLevelWindow")) {
            if (!restartShown) ShootEachShape("restart");
            restartShown = true;
            Check("restart", driver.Tap("RestartLevelWindow.Exit"));
        } else if (Shown(driver, "FinishGameWindow")) {
            if (!finishShown) ShootEachShape("finish");
            finishShown = true;
            // Continue, and Continue again past the rewards.
            for (int tap = 0; tap < 6 && !Shown(driver, "LobbyWindow"); ++tap) {
                driver.TapMain();
                driver.Wait(3);
            }
        } else {
            Fail("the end of the level", "neither the finish nor the restart window showed");
        }
    }

    bool Wanted(const std::string& name) const {
        if (only.empty()) return true;
        for (const std::string& prefix : only)
            if (name.rfind(prefix, 0) == 0) return true;
        return false;
    }

    bool LevelEnded() { return Shown(driver, "FinishGameWindow") || Shown(driver, "RestartLevelWindow"); }

    void LeaveLevel(const std::string& name) {
        // A level whose goal was already reached goes out through its end.
        if (LevelEnded()) {
            PlayToTheEnd();
            return;
        }
        // A lesson's chef may be speaking over the level: a tap on him goes on.
        for (int tap = 0; tap < 6 && Shown(driver, "TutorialChiefHead"); ++tap) {
            driver.Tap("TutorialChiefHead.OnBackgroundTap");
            driver.Wait(1);
        }
        // The pause window does not stop the level: its goal may be reached on the way out.
        Outcome left = driver.Tap("ArenaWindow.Exit");
        if (left) left = driver.WaitFor("PauseGameWindow");
        if (left) left = driver.Tap("PauseGameWindow.Exit");
        if (left) left = driver.WaitFor("ExitArenaWindow");
        if (left) left = driver.Tap("ExitArenaWindow.Exit");
        if (!left && LevelEnded())
            PlayToTheEnd();
        else
            Check(name, left);
    }

    // Closes what a step opened until the lobby's play screen is shown alone.
    bool BackToLobby() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            UIManager* ui = Game::uiManager;
            if (!ui) break;
            ui->CloseTopWindowsTo(typeid(LobbyWindowV2));
            if (LobbyWindowV2* shell = ui->GetWindow<LobbyWindowV2>()) {
                if (ui->TopWindow() == shell) {
                    shell->ShowLobbyWindow();
                    driver.Wait(Settle);
                    if (ui->TopWindow() == shell) return true;
                    continue;
                }
            }
            // Not in the lobby yet (a level ending, a reward): let the game go on.
            driver.Wait(3);
            if (!driver.WaitFor("LobbyWindow")) break;
        }
        Fail("back to the lobby", "the lobby's play screen could not be shown alone");
        return false;
    }

    void ShootEachShape(const std::string& name) {
        Graphics& graphics = driver.GetWorld().graphics;
        const int width = graphics.screen.width, height = graphics.screen.height;
        for (const auto& [w, h] : Shapes) {
            graphics.SetScreenSize(w, h);
            driver.Wait(0.5);
            const std::string file = name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            if (Check(file, driver.Screenshot(folder / file))) {
                out << file << "\n";
                ++pictures;
            }
        }
        graphics.SetScreenSize(width, height);
        driver.Wait(0.5);
    }

    bool Check(const std::string& what, const Outcome& outcome) {
        if (!outcome) Fail(what, outcome.why);
        return bool(outcome);
    }
    void Fail(const std::string& what, const std::string& why) {
        out << "FAILED " << what << ": " << why << "\n";
        ++failures;
    }

    int Finish() {
        out << pictures << " pictures in " << folder.string() << ", " << failures << " steps failed\n";
        return failures == 0 ? 0 : 1;
    }

    Driver& driver;
    std::filesystem::path folder;
    std::vector<std::string> only;
    std::ostream& out;
    int pictures = 0;
    int failures = 0;
    bool restartShown = false, finishShown = false;
};

}  // namespace

int RenderAll(Driver& driver, const std::filesystem::path& folder, const std::vector<std::string>& only,
              std::ostream& out) {
    return Renderer(driver, folder, only, out).Run();
}

}  // namespace Zestory::Testing
