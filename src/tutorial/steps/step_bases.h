#pragma once
// What the tutorial's steps share beyond `BaseTutorialStep`: the in-level steps point a tapping
// hand at kitchen devices (pausing the level while it shows), let the chef or the partner say a
// line in a tooltip, and lock and unlock devices; the lobby steps talk through the tutorial
// panel's chef head, hole and hand. A `BaseTutorialSubStep` is one scripted piece of an in-level
// step: unlock a device, point at it, wait until the player uses it.
//
// An in-level step listens to its level only through `scope`: when the level is released or
// restarted the manager calls `DropLevel`, which silences every listener and delayed action of
// that level at once, without completing the step (a new run of the lesson starts it afresh).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/routine.h"
#include "common/game_config/config_enums.pb.h"
#include "level/net/net_entity.h"
#include "tutorial/tutorial_steps.h"
#include "ui/core/ui_element.h"
#include "ui/screens/tutorial/chef_message.h"

namespace Zestory {
class IGameLevel;
class GameLevel;
class BaseDevice;
class BaseCharacter;
class BaseProduct;
class ArenaWindow;
class ArenaPanel;
class TutorialPanel;
class PreviewPicture;
class RectTransform;
class Transform;
class ChiefCharacterInfoPanel;
}  // namespace Zestory

namespace Zestory::Tutorial {

using DeviceType = config_common::DeviceTypeID;

// The level's side of a step, looked up when needed: the room's level, or the one a test gives.
IGameLevel* StepLevel(const TutorialManager& manager);
GameLevel* StepGameLevel(const TutorialManager& manager);
// The level's entity registry look-up; null for -1, an unknown uid or another kind.
INetEntity* FindNetEntity(const TutorialManager& manager, std::int32_t uid);
template <class T>
T* FindEntity(const TutorialManager& manager, std::int32_t uid) {
    return dynamic_cast<T*>(FindNetEntity(manager, uid));
}
void ReportStep(std::string_view key);
// The devices of that type which the character reaches, in the level's order.
std::vector<BaseDevice*> CharacterDevices(const TutorialManager& manager, DeviceType type, std::uint32_t characterId);
std::vector<BaseDevice*> PlayerDevices(const TutorialManager& manager, DeviceType type);
bool IsPlayerDevice(const TutorialManager& manager, const BaseDevice& device);

class BaseArenaTutorialStep : public BaseTutorialStep {
public:
    void Execute(Callback<> finish) override;
    // The level this step listens to is going: every listener and wait of it goes too.
    virtual void DropLevel();
    virtual void InvokeNextSubStep() {}

    // For tests and the driver: the device that the hand points at (or will after its delay).
    std::optional<std::int32_t> HandDevice() const { return handDevice; }

    void ShowHandSingleTap(BaseDevice& device, bool pauseGamePlay, float delay);
    void ShowHandSingleTap(DeviceType type, float delay, bool pauseGamePlay, int index);
    void HideHand();
    // The chef's (or the partner's) tooltip with the translated line for `seconds`, then `finish`.
    void ShowBotMessage(std::uint32_t levelId, const std::string& message, float seconds, bool needUpdate,
                        std::function<void()> finish);
    void ShowBotLine(const std::string& key, float seconds, std::function<void()> finish = {});
    void UnlockAllDevices();
    void LockAllDevices();
    static void SortCharacterDevices(std::vector<BaseDevice*>& devices, std::uint32_t characterId,
                                     const TutorialManager& manager);

    void ShowChiefMessage(std::vector<ChefMessageData> messages, std::function<void()> done);
    void HideChiefMessage();
    void ShowImageHole(const ImageHoleData& data);
    void HideImageHole();
    void ShowHand(RectTransform& target, bool follow, float delay);
    void HideChiefHand();

protected:
    void FinishStep(Callback<> finished = {});
    // Runs `action` after `seconds` of game time, unless the level is dropped first.
    RoutineHandle After(float seconds, std::function<void()> action);
    void PauseGamePlay(bool pause);
    IGameLevel* Level() const;
    BaseCharacter* Player() const;
    BaseCharacter* Partner() const;
    ArenaWindow* Window() const;
    ArenaPanel* Panel() const;
    TutorialPanel* GetTutorialPanel() const;
    std::uint32_t LevelId() const;
    // The owner of every listener of the level: replaced by DropLevel.
    const Trackable& Scope() const { return *scope; }
    void ResetScope() { scope = std::make_unique<Trackable>(); }

    static const Logger& Log();

private:
    std::unique_ptr<Trackable> scope = std::make_unique<Trackable>();
    RoutineHandle showDelayRoutine;
    std::optional<std::int32_t> handDevice;
    std::optional<ListenerId> panelEndListener;
};

// The lobby's steps: the tutorial panel only.
class BaseMetaTutorialStep : public BaseTutorialStep {
public:
    void ShowChefMessage(std::vector<ChefMessageData> messages, std::function<void()> done);
    void HideChiefMessage();
    void ShowImageHole(const ImageHoleData& data);
    void HideImageHole();
    void ShowHand(RectTransform& target, bool follow, float delay);
    void ShowHand(const Vec3& worldPosition, float delay);
    // A point of a 3D scene that a camera draws into that picture (none: the main camera's view).
    void ShowHand(const Vec3& worldPosition, PreviewPicture* through, float delay);
    void HideHand();

protected:
    void FinishStep(Callback<> finished = {});
    TutorialPanel* GetTutorialPanel() const;
    RoutineHandle After(float seconds, std::function<void()> action);
    const Trackable& Scope() const { return *scope; }
    void ResetScope() { scope = std::make_unique<Trackable>(); }

private:
    std::unique_ptr<Trackable> scope = std::make_unique<Trackable>();
    std::optional<ListenerId> panelEndListener;
};

// The in-level steps' hand, pause and chef line for a screen state of its own, with the chef's
// tooltip panel that its template gives. No state of the game is made of it yet.
class BaseArenaTutorialState : public SpecialUiStateLogic {
public:
    using SpecialUiStateLogic::Init;
    void Init(BaseTutorialStep& step) { tutorialStep = Ref<BaseTutorialStep>(step); }
    void ShowHandSingleTap(BaseDevice& device, bool pauseGamePlay, float delay);
    void ShowHandSingleTap(DeviceType type, float delay, bool pauseGamePlay, int index);
    // The tooltip's player side is always the left one here.
    void ShowBotMessage(std::uint32_t levelId, const std::string& message, float seconds, bool needUpdate,
                        std::function<void()> finish);
    void HideHand();
    void OnClose() override;
    void Describe(Fields& fields) override;

private:
    IGameLevel* Level() const;
    ArenaPanel* Panel() const;
    static const Logger& Log();

    Ref<BaseTutorialStep> tutorialStep;
    RoutineHandle showDelayRoutine;
    Ref<ChiefCharacterInfoPanel> characterInfoPanel;
};

struct LockSeatsSubStepData {
    std::optional<bool> IsLocked;
    bool SpawnNextCustomers = false;
};

struct BaseTutorialSubStepData {
    std::optional<DeviceType> TargetDevice;
    std::string AnalyticKey;
    std::string LocalizationKey;
    float ChefMessageTime = 0;
    float HandDelayTime = 0;
    bool UnlockAllDevices = false;
    bool LockDeviceAfterSubStep = false;
    LockSeatsSubStepData LockSeatsData;
    std::optional<bool> EnableArenaSettingButton;
    std::uint32_t LevelId = 0;
};

// One sub-step: with a target, it ends when the player uses a device of that type; without, when
// its line has been shown.
class BaseTutorialSubStep : public Trackable {
public:
    BaseTutorialSubStep(BaseTutorialSubStepData data, BaseArenaTutorialStep& parent, TutorialManager& manager)
        : data(std::move(data)), parent(&parent), tutorialManager(&manager) {}
    ~BaseTutorialSubStep() override = default;

    virtual void Execute();
    virtual void OnInteractWithDevice(std::int32_t deviceUid, bool success, std::uint32_t characterId);
    virtual void End();
    const BaseTutorialSubStepData& Data() const { return data; }

private:
    BaseTutorialSubStepData data;
    BaseArenaTutorialStep* parent;
    Ref<BaseCharacter> character;
    TutorialManager* tutorialManager;
};

}  // namespace Zestory::Tutorial
