#pragma once
// The client's presenter of a level: the one `ILevelPresenter` that the room hands to every
// level it builds.
//
// It joins the features that show a level. The kitchen's and the cooks' views, the camera and the
// level view belong to `view/`, the HUD to `arena/hud/`, the start and finish screens and the
// server call of a won tutorial level to this folder, the tutorial's hooks to `tutorial/`. Each
// call goes to the feature that owns it; what a feature does not show yet is answered as the null
// presenter answers it, so a level always runs to its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "arena/hud/hud_presenter.h"
#include "arena/room/presenter_forwarders.h"
#include "base/log.h"
#include "level/level_presenter.h"

namespace Zestory {

class Loop;
class GameInput;
class GameLevelViewV2;
class IViewPools;
class MixController;
class KitchenViewPresenter;
class ActorsViewPresenter;
class LevelViewPresenter;

// The signed-in player's user id; empty without a back-end client.
std::string OwnUserId();

class ArenaLevelPresenter final : public ILevelPresenter, public Trackable {
public:
    explicit ArenaLevelPresenter(Loop& loop);
    ~ArenaLevelPresenter() override;

    // Seconds since the level began loading, from the room.
    std::function<double()> secondsSinceLoadingStart;
    // The level's clock in milliseconds, from the room: the teleport popup counts down on it.
    std::function<std::int64_t()> levelTime;

    IKitchenPresenter& Kitchen() override;
    IActorsPresenter& Actors() override;

    void CreateExtraDevicePlaceholder(Coord cell) override;
    void PlayExtraDevicesUnpack() override;
    void UnpackExtraDevicesImmediately() override;
    void PlaceChiefView() override;
    void ForceCameraToGame(std::int32_t kitchenForm) override;
    void MoveCameraToGame(std::int32_t kitchenForm) override;
    void ForceCameraToPreStart(std::int32_t kitchenForm, std::uint32_t playerCharacterId) override;
    std::int64_t StartCountdownDurationMs() const override;
    void ShowGoalWindow(const GoalWindowData& data, Callback<> closed) override;
    void ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) override;
    void AddCharacterName(std::uint32_t characterId, bool showArrow) override;
    void ShowHud() override;
    void UpdateWallets(const LevelStats& stats) override;
    void UpdateBoosters(std::uint32_t characterId, std::int64_t time) override;
    void CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total) override;
    void ShowFinishMessage(const FinishMessageData& data) override;
    void ShowDeviceSelection(std::int32_t deviceUid, bool selected) override;
    void ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) override;
    void PlayCharacterFinish(std::uint32_t characterId, bool won, Callback<> done) override;
    void KeepResult(const LevelResult& result) override;
    bool CreateTeleportRig() override;
    void ReleaseTeleportRig() override;
    void ShowTeleportArms(float seconds) override;
    void RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) override;
    void ShowTeleportPopup(std::int64_t prepareEnd) override;
    void StartTeleportPopup() override;
    void CloseTeleportPopup() override;
    void PlaceCharacterView(std::uint32_t characterId, Coord cell) override;
    void ReportSpentCurrency(const CurrencyReport& report) override;
    bool IsBotAutoComplexityOn() const override { return hud.IsBotAutoComplexityOn(); }
    void ShowBotComplexity(const std::string& locKey) override { hud.ShowBotComplexity(locKey); }
    void TutorialLevelPreStart(IGameLevel& level) override;
    void TutorialLevelStarted(IGameLevel& level) override;
    void TutorialLevelReleasing(IGameLevel& level) override;
    void TutorialLevelFinished(bool won, Callback<> done) override;
    void OfflineLevelEnded() override;
    void CompleteTutorial(std::uint32_t tutorialId, Callback<const std::string*> answered) override;
    double SecondsSinceLoadingStart() const override;

    // Every wait handed out so far is dropped: the level it belongs to was left.
    void CancelWaits();
    // The HUD's side of the presenter.
    HudPresenter& Hud() { return hud; }
    // The cooks' and customers' views of the bound level, or null.
    ActorsViewPresenter* ActorsViews() const { return actorsViews.get(); }
    // The devices' views of the bound level, or null.
    KitchenViewPresenter* KitchenViews() const { return kitchenViews.get(); }

    // The level's views, from the moment the room takes the level view until it gives it back:
    // the kitchen's and the cooks' presenters and the level view's own side.
    void AttachViews(GameLevelViewV2& levelView, IViewPools& pools, const MixController& mix, std::int32_t kitchenForm);
    // Once the level is built: the player's taps go to its input.
    void AttachInput(GameInput* input);
    // Every view goes back to the pools.
    void DetachViews();
    LevelViewPresenter* LevelViews() const { return levelViews.get(); }

private:
    // A completion that the owner of the level may still cancel.
    Callback<> Guarded(Callback<> fn);

    Logger log{"ArenaLevelPresenter"};
    Loop& loop;
    NullLevelPresenter fallback;
    ForwardingKitchenPresenter kitchenForward{fallback.Kitchen()};
    ForwardingActorsPresenter actorsForward{fallback.Actors()};
    HudPresenter hud;
    HudActorsOverlay hudOverlay{loop, hud};
    std::unique_ptr<KitchenViewPresenter> kitchenViews;
    std::unique_ptr<ActorsViewPresenter> actorsViews;
    std::unique_ptr<LevelViewPresenter> levelViews;
    // Replaced by `CancelWaits`, which drops every completion tied to the old one.
    std::unique_ptr<Trackable> waits;
};

}  // namespace Zestory
