#pragma once
// What a level shows, and whom it tells, at the moments its rules decide.
//
// A level's rules run without a screen. Wherever they would take a pooled view, touch the HUD,
// move the camera or tell the tutorial or analytics, they call this interface at that very point,
// so the order of effects stays. Where the flow waits for presentation (the intro, the finish
// animations, the tutorial's verdict), the call takes a completion callback; an implementation
// calls it exactly once, later, never inside the call itself.
//
// The devices, products and wares, and the characters and customers, have presenters of their
// own, owned by their features; the level hands them out.
//
// `view/` and `arena/` implement it for the client; `NullLevelPresenter` serves the match server
// and the tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/event.h"
#include "level/grid/coord.h"

namespace Zestory {

class Loop;
class IGameLevel;
class LevelStats;
class LevelResult;
class IKitchenPresenter;
class IActorsPresenter;

// How one side ended, as the finish message shows it.
enum class LevelResultState : std::int32_t { Unknown = 0, Win = 1, Lose = 2 };

// The level-start goal window.
struct GoalWindowData {
    std::int64_t showDurationMs = 0;
    std::uint32_t levelGoal = 0;  // the last goal step, 0 without steps
    std::int64_t timeMs = 0;      // the level's length
    std::int32_t goalType = 0;    // config_common.GoalType
};

// The message over the kitchen when a level ends.
struct FinishMessageData {
    std::int32_t goalType = 0;  // config_common.GoalType
    bool isAllRecipesDone = false;
    LevelResultState playerState = LevelResultState::Unknown;
    LevelResultState opponentState = LevelResultState::Unknown;
};

// One report of analytics on a currency earned or spent.
struct CurrencyReport {
    std::string currency;  // "gold", "gems", "exp", or a booster's analytics name
    std::string category;  // "level_result", "level"
    std::uint32_t amount = 0;
    std::int64_t balance = 0;  // after the change
    // Where it happened.
    std::uint32_t eventId = 0;
    std::uint32_t activityId = 0;
    std::uint32_t levelId = 0;
};

// One cook carried by the teleport: whose view moves, and to which cell.
struct TeleportMove {
    std::uint32_t characterId = 0;
    Coord to;
};

class ILevelPresenter {
public:
    virtual ~ILevelPresenter() = default;

    virtual IKitchenPresenter& Kitchen() = 0;
    virtual IActorsPresenter& Actors() = 0;

    // Level view: the extra devices that a player may buy. A placeholder stands on every slot;
    // the devices present at the start unpack when the start countdown runs.
    virtual void CreateExtraDevicePlaceholder(Coord cell) = 0;
    virtual void PlayExtraDevicesUnpack() = 0;
    // Unpacks every extra device at once and hides the placeholders (a short intro).
    virtual void UnpackExtraDevicesImmediately() = 0;
    // The mentor chef of a tutorial level faces the players, a little forward of its cell.
    virtual void PlaceChiefView() = 0;

    // Camera. `kitchenForm` is the EnvironmentSize of the level.
    virtual void ForceCameraToGame(std::int32_t kitchenForm) = 0;
    virtual void MoveCameraToGame(std::int32_t kitchenForm) = 0;
    // The pre-start view, anchored on the player's cook.
    virtual void ForceCameraToPreStart(std::int32_t kitchenForm, std::uint32_t playerCharacterId) = 0;

    // Intro. The length of the start countdown's longest animation, in ms (whole seconds).
    virtual std::int64_t StartCountdownDurationMs() const = 0;
    virtual void ShowGoalWindow(const GoalWindowData& data, Callback<> closed) = 0;
    // `beforeFinish` comes just before `finished`; the HUD appears then.
    virtual void ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) = 0;
    virtual void AddCharacterName(std::uint32_t characterId, bool showArrow) = 0;

    // HUD.
    virtual void ShowHud() = 0;
    virtual void UpdateWallets(const LevelStats& stats) = 0;
    virtual void UpdateBoosters(std::uint32_t characterId, std::int64_t time) = 0;
    // The coins of a money ware fly to the cook's counter; `total` is the amount taken.
    virtual void CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total) = 0;
    virtual void ShowFinishMessage(const FinishMessageData& data) = 0;

    // The player's queue: a device's selection ring, and the hint that the cook is next to it.
    virtual void ShowDeviceSelection(std::int32_t deviceUid, bool selected) = 0;
    virtual void ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) = 0;

    // Finish: the cook's view puts its knife back and plays its win or lose animation.
    virtual void PlayCharacterFinish(std::uint32_t characterId, bool won, Callback<> done) = 0;
    // The result of the level, kept with the current match record.
    virtual void KeepResult(const LevelResult& result) = 0;

    // Teleport (co-operative matches).
    // Takes the teleport rig and places it over the kitchen; false when there is none.
    virtual bool CreateTeleportRig() = 0;
    virtual void ReleaseTeleportRig() = 0;
    virtual void ShowTeleportArms(float seconds) = 0;
    virtual void RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) = 0;
    // The popup counts down to `prepareEnd` (level time, ms); it is closed only if it is open.
    virtual void ShowTeleportPopup(std::int64_t prepareEnd) = 0;
    virtual void StartTeleportPopup() = 0;
    virtual void CloseTeleportPopup() = 0;
    // A cook's view stands on a cell at once.
    virtual void PlaceCharacterView(std::uint32_t characterId, Coord cell) = 0;

    // Analytics: a booster was used in the level.
    virtual void ReportSpentCurrency(const CurrencyReport& report) = 0;

    // The bot difficulty's developer controls: whether the HUD lets the difficulty follow the
    // score, and the name key of the bot's current rules group.
    virtual bool IsBotAutoComplexityOn() const { return true; }
    virtual void ShowBotComplexity(const std::string& locKey) { (void)locKey; }

    // Tutorial.
    virtual void TutorialLevelPreStart(IGameLevel& level) = 0;
    virtual void TutorialLevelStarted(IGameLevel& level) = 0;
    virtual void TutorialLevelReleasing(IGameLevel& level) = 0;
    // The tutorial sees the offline verdict and says when the level may finish.
    virtual void TutorialLevelFinished(bool won, Callback<> done) = 0;
    // An offline level has finished; the tutorial and the survey count it.
    virtual void OfflineLevelEnded() = 0;
    // Completes a won tutorial level on the server. `rewards` is the answer's reward list in
    // its wire form, or null without an answer.
    virtual void CompleteTutorial(std::uint32_t tutorialId, Callback<const std::string*> answered) = 0;
    // Seconds since the level began loading.
    virtual double SecondsSinceLoadingStart() const = 0;
};

// Shows nothing and answers every wait on the next frame of its loop.
class NullLevelPresenter : public ILevelPresenter, public Trackable {
public:
    explicit NullLevelPresenter(Loop& loop);
    ~NullLevelPresenter() override;

    IKitchenPresenter& Kitchen() override;
    IActorsPresenter& Actors() override;

    void CreateExtraDevicePlaceholder(Coord) override {}
    void PlayExtraDevicesUnpack() override {}
    void UnpackExtraDevicesImmediately() override {}
    void PlaceChiefView() override {}
    void ForceCameraToGame(std::int32_t) override {}
    void MoveCameraToGame(std::int32_t) override {}
    void ForceCameraToPreStart(std::int32_t, std::uint32_t) override {}
    std::int64_t StartCountdownDurationMs() const override { return startCountdownMs; }
    void ShowGoalWindow(const GoalWindowData& data, Callback<> closed) override;
    void ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) override;
    void AddCharacterName(std::uint32_t, bool) override {}
    void ShowHud() override {}
    void UpdateWallets(const LevelStats&) override {}
    void UpdateBoosters(std::uint32_t, std::int64_t) override {}
    void CollectCoins(std::uint32_t, std::int32_t, std::uint32_t) override {}
    void ShowFinishMessage(const FinishMessageData&) override {}
    void ShowDeviceSelection(std::int32_t, bool) override {}
    void ShowDeviceInteraction(std::int32_t, bool) override {}
    void PlayCharacterFinish(std::uint32_t, bool, Callback<> done) override { Later(std::move(done)); }
    void KeepResult(const LevelResult&) override {}
    bool CreateTeleportRig() override { return false; }
    void ReleaseTeleportRig() override {}
    void ShowTeleportArms(float) override {}
    void RunTeleportSwitch(std::span<const TeleportMove>, float) override {}
    void ShowTeleportPopup(std::int64_t) override {}
    void StartTeleportPopup() override {}
    void CloseTeleportPopup() override {}
    void PlaceCharacterView(std::uint32_t, Coord) override {}
    void ReportSpentCurrency(const CurrencyReport&) override {}
    void TutorialLevelPreStart(IGameLevel&) override {}
    void TutorialLevelStarted(IGameLevel&) override {}
    void TutorialLevelReleasing(IGameLevel&) override {}
    void TutorialLevelFinished(bool, Callback<> done) override { Later(std::move(done)); }
    void OfflineLevelEnded() override {}
    // No server: answered on the next frame without an answer.
    void CompleteTutorial(std::uint32_t tutorialId, Callback<const std::string*> answered) override;
    double SecondsSinceLoadingStart() const override { return 0; }

    // What `StartCountdownDurationMs` answers; the intro's length follows it.
    std::int64_t startCountdownMs = 0;

private:
    void Later(Callback<> fn);

    Loop& loop;
    std::unique_ptr<IKitchenPresenter> kitchen;
    std::unique_ptr<IActorsPresenter> actors;
};

}  // namespace Zestory
