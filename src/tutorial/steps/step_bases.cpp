/*
 * Gives tutorial steps their tools for pointing at things, talking to the player and holding the
 * level still, and runs the small sub-steps a level lesson is made of. Hands and tooltips are
 * looked up through the manager, the arena panel or the tutorial panel at the moment of use, and a
 * missing level or screen mostly turns a call into a no-op. Delayed calls and panel callbacks are
 * tied to the step's scope, which in-level steps reset on start and when the level is dropped. A
 * hand may schedule a tutorial pause, so showing and hiding it must be paired. A sub-step ends on
 * the player's device interaction or on the end of its message, then hands control back to its
 * parent.
 */
#include "tutorial/steps/step_bases.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/room/arena_level_presenter.h"
#include "arena/room/room.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "telemetry/analytics/game_analytics.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/device_view.h"

namespace Zestory::Tutorial {

namespace {

// HandDeviceOfType compares against these two types to choose between picking by index and looking
// for an occupied seat.
constexpr DeviceType CustomerSeat = DeviceType(7);
constexpr DeviceType CustomerSeatLockable = DeviceType(23);
// The character whose view the tooltip of a `Bot` record hangs over.
constexpr std::uint32_t PartnerCharacterId = 1;

// Both parameters are taken by value so that they live in the coroutine's frame; a reference to
// the caller's action would dangle once the wait begins.
Routine DelayedCall(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    if (action) action();
}

// Without a routine runner the action is dropped, not run at once, and the caller gets an empty
// handle. Otherwise the routine is started under the owner it is given.
RoutineHandle StartAfter(const Trackable& owner, float seconds, std::function<void()> action) {
    if (!Game::routines) return {};
    return Game::routines->Start(owner, DelayedCall(seconds, std::move(action)));
}

// The panel is looked up anew on each call, so callers have to handle null each time.
TutorialPanel* FindTutorialPanel() { return Game::uiManager ? Game::uiManager->GetPanel<TutorialPanel>() : nullptr; }

}  // namespace

// ---- the level of a step ----

IGameLevel* StepLevel(const TutorialManager& manager) { return manager.Level(); }

// Null means either that there is no level or that the current one is another implementation of
// IGameLevel.
GameLevel* StepGameLevel(const TutorialManager& manager) { return dynamic_cast<GameLevel*>(manager.Level()); }

// Entities are reached through GameLevel, so with any other kind of level the result is null, just
// as for no level at all.
INetEntity* FindNetEntity(const TutorialManager& manager, std::int32_t uid) {
    GameLevel* level = StepGameLevel(manager);
    return level ? level->Entities().GetEntity<INetEntity>(uid) : nullptr;
}

void ReportStep(std::string_view key) { Game::Analytics().CompleteTutorialStep(key); }

// Keeps the devices of the type that stand on cells this character can use. The result is empty
// without a level, a device controller or a character controller.
std::vector<BaseDevice*> CharacterDevices(const TutorialManager& manager, DeviceType type, std::uint32_t characterId) {
    IGameLevel* level = manager.Level();
    if (!level || !level->GetDeviceController()) return {};
    auto devices = level->GetDeviceController()->GetDevices(type);
    BaseArenaTutorialStep::SortCharacterDevices(devices, characterId, manager);
    return devices;
}

// The player's id is needed for the cell filter, so a level without a player gives an empty list
// rather than an unfiltered one.
std::vector<BaseDevice*> PlayerDevices(const TutorialManager& manager, DeviceType type) {
    IGameLevel* level = manager.Level();
    auto* player = level && level->GetCharacterController() ? level->GetCharacterController()->GetPlayer() : nullptr;
    if (!player) return {};
    return CharacterDevices(manager, type, player->Id());
}

// Applies the same cell test as SortCharacterDevices to a single device; a device that stands on
// no cell is not the player's.
bool IsPlayerDevice(const TutorialManager& manager, const BaseDevice& device) {
    IGameLevel* level = manager.Level();
    auto* characters = level ? level->GetCharacterController() : nullptr;
    auto* player = characters ? characters->GetPlayer() : nullptr;
    return player && device.GetCell() && characters->IsCellAvailable(player->Id(), *device.GetCell());
}

// ---- in-level steps ----

const Logger& BaseArenaTutorialStep::Log() {
    static const Logger log("BaseArenaTutorialStep");
    return log;
}

// The scope is reset before the base class starts the step, so this run's delayed calls and
// callbacks are tied to a fresh scope and not to that of an earlier run.
void BaseArenaTutorialStep::Execute(Callback<> finish) {
    ResetScope();
    BaseTutorialStep::Execute(std::move(finish));
}

// Cuts the step loose from a level that is going away. The pending pause is stopped and the
// message listener removed without running its continuation, so the script does not advance from
// here. No pause is lifted either; that is left to HideHand.
void BaseArenaTutorialStep::DropLevel() {
    showDelayRoutine.Stop();
    ResetScope();
    handDevice.reset();
    if (TutorialPanel* panel = FindTutorialPanel()) {
        if (panelEndListener) panel->EndEvent.Remove(*panelEndListener);
        panel->Hide();
    }
    panelEndListener.reset();
}

IGameLevel* BaseArenaTutorialStep::Level() const { return manager ? manager->Level() : nullptr; }

BaseCharacter* BaseArenaTutorialStep::Player() const {
    IGameLevel* level = Level();
    return level && level->GetCharacterController() ? level->GetCharacterController()->GetPlayer() : nullptr;
}

BaseCharacter* BaseArenaTutorialStep::Partner() const {
    IGameLevel* level = Level();
    return level && level->GetCharacterController() ? level->GetCharacterController()->GetPartner() : nullptr;
}

ArenaWindow* BaseArenaTutorialStep::Window() const { return manager ? manager->Window() : nullptr; }

ArenaPanel* BaseArenaTutorialStep::Panel() const {
    ArenaWindow* window = Window();
    return window ? window->Panel() : nullptr;
}

TutorialPanel* BaseArenaTutorialStep::GetTutorialPanel() const { return FindTutorialPanel(); }

// Gives 0 when there is no level, and ShowBotLine then looks up its tooltip record under 0.
std::uint32_t BaseArenaTutorialStep::LevelId() const {
    IGameLevel* level = Level();
    return level ? level->LevelId() : 0;
}

RoutineHandle BaseArenaTutorialStep::After(float seconds, std::function<void()> action) {
    return StartAfter(Scope(), seconds, std::move(action));
}

// The pause is made under the Tutorial source, so the matching lift has to name the same source,
// as it does when it comes through here.
void BaseArenaTutorialStep::PauseGamePlay(bool pause) {
    if (IGameLevel* level = Level()) level->Pause(pause, PauseSource::Tutorial);
}

void BaseArenaTutorialStep::ShowHandSingleTap(BaseDevice& device, bool pauseGamePlay, float delay) {
    // Remembered even if no view is found to point at; HideHand and DropLevel clear it.
    handDevice = device.Uid();
    ArenaPanel* panel = Panel();
    if (panel && Game::uiManager && Game::GetRoom().Presenter().KitchenViews()) {
        if (auto* view = Game::GetRoom().Presenter().KitchenViews()->GetDeviceView(device.Uid()))
            panel->ShowHandTap(delay, *view);
    }
    if (!pauseGamePlay) return;
    // Pauses are counted: an older pending one would stay behind the one HideHand can cancel.
    showDelayRoutine.Stop();
    // The pause waits for the same delay that was given to the hand: with 1.5 seconds the level
    // plays on for 1.5 seconds and then stops. The level is looked up only when the delay has
    // passed.
    showDelayRoutine = After(delay, [this] { PauseGamePlay(true); });
}

namespace {

// The device that a hand by type points at: the one at `index` (or the last), for seats the first
// with a customer; none, with an error, when there is nothing to point at.
BaseDevice* HandDeviceOfType(IGameLevel* level, DeviceType type, int index, const Logger& log) {
    // A missing level or controller is passed over silently; an empty device list or a lack of
    // seated customers is logged as an error.
    if (!level || !level->GetDeviceController()) return nullptr;
    auto devices = level->GetDeviceController()->GetDevices(type);
    if (devices.empty()) {
        log.Error("Don't find device. TypeId: " + config_common::DeviceTypeID_Name(type));
        return nullptr;
    }
    // The index is clamped at both ends: with three devices, -1 gives the first and 5 gives the
    // third. The size is known to be above zero here, so the subtraction cannot wrap around.
    if (type != CustomerSeat && type != CustomerSeatLockable)
        return devices[std::min<std::size_t>(std::size_t(std::max(index, 0)), devices.size() - 1)];
    // The index plays no part for seats. Seats that exist but are all empty give null, so no hand
    // appears.
    for (BaseDevice* candidate : devices) {
        auto* seat = dynamic_cast<CustomerSeatDevice*>(candidate);
        if (seat && seat->GetCustomer()) return seat;
    }
    log.Error(Logger::SafeFormat("Not found device in arena: {0}", static_cast<int>(type)));
    return nullptr;
}

// CustomerChief hangs the tooltip over the chief; every other show type falls to the partner's
// cook view.
Transform* BotMessageTarget(const HintShowLevel& record) {
    ActorsViewPresenter* views = Game::uiManager ? Game::GetRoom().Presenter().ActorsViews() : nullptr;
    if (!views) return nullptr;
    return record.ShowType == HintShowType::CustomerChief ? views->ChiefView() : views->CookView(PartnerCharacterId);
}

}  // namespace

// When no device is found nothing happens at all: no hand is shown and, even with pauseGamePlay
// set, no pause is scheduled.
void BaseArenaTutorialStep::ShowHandSingleTap(DeviceType type, float delay, bool pauseGamePlay, int index) {
    if (BaseDevice* device = HandDeviceOfType(Level(), type, index, Log()))
        ShowHandSingleTap(*device, pauseGamePlay, delay);
}

void BaseArenaTutorialStep::HideHand() {
    if (ArenaPanel* panel = Panel()) panel->HideHandTap();
    handDevice.reset();
    // A pending pause that never fired leaves no pause to lift.
    const bool pending = showDelayRoutine.IsRunning();
    // IsRunning has to be read before this Stop; asked afterwards, it could no longer tell a pause
    // still waiting from one that has fired.
    showDelayRoutine.Stop();
    if (!pending) PauseGamePlay(false);
}

// The level's hint record decides whom the tooltip hangs over and how it is turned. The finish
// action has three routes: at once without a record, after the given seconds without a target or
// info panel, or when the info panel reports the end.
void BaseArenaTutorialStep::ShowBotMessage(std::uint32_t levelId, const std::string& message, float seconds,
                                           bool needUpdate, std::function<void()> finish) {
    const HintShowLevel* record = manager ? manager->Settings().GetHintShowType(levelId) : nullptr;
    if (!record) {
        // Nowhere to hang the tooltip: the script goes on at once.
        if (finish) finish();
        return;
    }
    Transform* target = BotMessageTarget(*record);
    TutorialPanel* panel = GetTutorialPanel();
    ChiefCharacterInfoPanel* info = panel ? panel->CharacterInfo() : nullptr;
    if (!info || !target) {
        // Nothing on screen to show it with: the line still takes its time.
        After(seconds, std::move(finish));
        return;
    }
    bool rightSide = false;
    // A player can only come from a level, so Level() is not tested again inside. The side is
    // judged by the column of the player's cell, not by the tooltip's target, and stays false when
    // the player has no cell.
    if (BaseCharacter* player = Player(); player && player->PathFollower().GetCell())
        rightSide = Level()->IsOnRightSide(player->PathFollower().GetCell()->coord.x);
    panel->Object().SetActive(true);
    const auto data = ChiefCharacterInfoPanel::TargetData::Create(target, static_cast<int>(record->Orientation),
                                                                  needUpdate, rightSide);
    info->Show(data, ChiefCharacterInfoPanel::Priority::High, message, seconds,
               Callback<>(Scope(), [finish = std::move(finish)] {
                   if (finish) finish();
               }));
}

void BaseArenaTutorialStep::ShowBotLine(const std::string& key, float seconds, std::function<void()> finish) {
    ShowBotMessage(LevelId(), LocalizedText(key), seconds, false, std::move(finish));
}

void BaseArenaTutorialStep::UnlockAllDevices() {
    IGameLevel* level = Level();
    if (!manager || !level || !level->GetDeviceController()) return;
    // Locks work by device type, so the types are gathered first and each is unlocked once: two
    // cookers and a table give two calls, not three.
    std::vector<DeviceType> types;
    for (BaseDevice* device : level->GetDeviceController()->Devices()) {
        if (std::ranges::find(types, device->Type()) == types.end()) types.push_back(device->Type());
    }
    for (const DeviceType type : types) manager->UnlockDevice(type, true);
}

void BaseArenaTutorialStep::LockAllDevices() {
    IGameLevel* level = Level();
    if (!manager || !level || !level->GetDeviceController()) return;
    for (BaseDevice* device : level->GetDeviceController()->Devices()) manager->LockDevice(device->Type());
}

// Filters the list in place and does not reorder it: devices off the character's cells are removed
// and the rest keep their order. Without a character controller the list ends up empty.
void BaseArenaTutorialStep::SortCharacterDevices(std::vector<BaseDevice*>& devices, std::uint32_t characterId,
                                                 const TutorialManager& manager) {
    IGameLevel* level = manager.Level();
    auto* characters = level ? level->GetCharacterController() : nullptr;
    // Walks from the back so that an erase shifts only entries already checked. For three devices
    // i takes 2, 1, 0; for an empty list the test fails before the unsigned index is used.
    for (std::size_t i = devices.size(); i-- > 0;) {
        const Cell* cell = devices[i]->GetCell();
        if (!characters || !cell || !characters->IsCellAvailable(characterId, *cell))
            devices.erase(devices.begin() + std::ptrdiff_t(i));
    }
}

// The hand and the tutorial pause are cleared before the base class receives the callback, so what
// follows does not start with this step's hand or pause still in place.
void BaseArenaTutorialStep::FinishStep(Callback<> finished) {
    HideHand();
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ReleaseHand();
    BaseTutorialStep::FinishStep(std::move(finished));
}

namespace {

// The panel's end of the messages: hide it, forget the listener, go on.
void ShowPanelMessages(TutorialPanel* panel, const Trackable& scope, std::optional<ListenerId>& listener,
                       std::vector<ChefMessageData> messages, std::function<void()> done) {
    // With no panel the messages are skipped and the script goes on at once, so a lesson does not
    // wait for an end that cannot come.
    if (!panel) {
        if (done) done();
        return;
    }
    // A step keeps one end listener at a time. Showing new messages before the old ones ended
    // drops the old continuation, which would otherwise run together with the new one.
    if (listener) panel->EndEvent.Remove(*listener);
    panel->ShowChefMessage(std::move(messages));
    // The listener is captured by reference because its id exists only after Add returns. It must
    // therefore refer to storage that outlives the registration, here the step's panelEndListener
    // member.
    listener = panel->EndEvent.Add(scope, [panel, &listener, done = std::move(done)] {
        panel->Hide();
        if (listener) panel->EndEvent.Remove(*listener);
        listener.reset();
        if (done) done();
    });
    panel->Show();
}

}  // namespace

void BaseArenaTutorialStep::ShowChiefMessage(std::vector<ChefMessageData> messages, std::function<void()> done) {
    ShowPanelMessages(GetTutorialPanel(), Scope(), panelEndListener, std::move(messages), std::move(done));
}

void BaseArenaTutorialStep::HideChiefMessage() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->OnEndAction();
}

void BaseArenaTutorialStep::ShowImageHole(const ImageHoleData& data) {
    if (TutorialPanel* panel = GetTutorialPanel()) {
        panel->Show();
        panel->ShowImageHole(data);
    }
}

// Hides the whole panel, not just the hole, mirroring ShowImageHole, which shows the panel first.
void BaseArenaTutorialStep::HideImageHole() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->Hide();
}

// The panel takes the delay before the follow flag, the reverse of this signature. Bool and float
// convert to each other silently, so swapped arguments would still compile.
void BaseArenaTutorialStep::ShowHand(RectTransform& target, bool follow, float delay) {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ShowHand(target, delay, follow, 0);
}

void BaseArenaTutorialStep::HideChiefHand() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->HideHand();
}

// ---- lobby steps ----

TutorialPanel* BaseMetaTutorialStep::GetTutorialPanel() const { return FindTutorialPanel(); }

RoutineHandle BaseMetaTutorialStep::After(float seconds, std::function<void()> action) {
    return StartAfter(Scope(), seconds, std::move(action));
}

// Shares the in-level steps' helper, so the same rules hold: a new call replaces the previous
// continuation, and without a panel done runs immediately.
void BaseMetaTutorialStep::ShowChefMessage(std::vector<ChefMessageData> messages, std::function<void()> done) {
    ShowPanelMessages(GetTutorialPanel(), Scope(), panelEndListener, std::move(messages), std::move(done));
}

void BaseMetaTutorialStep::HideChiefMessage() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->OnEndAction();
}

void BaseMetaTutorialStep::ShowImageHole(const ImageHoleData& data) {
    if (TutorialPanel* panel = GetTutorialPanel()) {
        panel->Show();
        panel->ShowImageHole(data);
    }
}

void BaseMetaTutorialStep::HideImageHole() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->Hide();
}

void BaseMetaTutorialStep::ShowHand(RectTransform& target, bool follow, float delay) {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ShowHand(target, delay, follow, 0);
}

void BaseMetaTutorialStep::ShowHand(const Vec3& worldPosition, float delay) {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ShowHand(worldPosition, delay, 0);
}

// With no preview picture to look through, the position goes to the plain overload.
void BaseMetaTutorialStep::ShowHand(const Vec3& worldPosition, PreviewPicture* through, float delay) {
    if (!through) {
        ShowHand(worldPosition, delay);
        return;
    }
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ShowHand(worldPosition, *through, delay, 0);
}

void BaseMetaTutorialStep::HideHand() {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->HideHand();
}

// Only the tutorial panel's hand is released here; lobby steps schedule no level pause that would
// have to be lifted.
void BaseMetaTutorialStep::FinishStep(Callback<> finished) {
    if (TutorialPanel* panel = GetTutorialPanel()) panel->ReleaseHand();
    BaseTutorialStep::FinishStep(std::move(finished));
}

// ---- sub-steps ----

void BaseTutorialSubStep::Execute() {
    // A target device makes the sub-step wait for the player to use it; without one, the end of
    // the message is what ends it.
    if (data.TargetDevice && tutorialManager) {
        IGameLevel* level = tutorialManager->Level();
        BaseCharacter* player =
            level && level->GetCharacterController() ? level->GetCharacterController()->GetPlayer() : nullptr;
        if (player) {
            character = Ref<BaseCharacter>(*player);
            const auto devices = CharacterDevices(*tutorialManager, *data.TargetDevice, player->Id());
            // The type is unlocked only if the player can reach such a device. The hand and the
            // pause wait out the message first: a hand delay of 0.5 and a message of 3 seconds put
            // them at 3.5 seconds.
            if (!devices.empty()) {
                tutorialManager->UnlockDevice(*data.TargetDevice, true);
                parent->ShowHandSingleTap(*devices.front(), true, data.HandDelayTime + data.ChefMessageTime);
            }
            player->InteractWithDeviceEvent.Add(*this, &BaseTutorialSubStep::OnInteractWithDevice);
        }
    }
    std::function<void()> finish;
    if (!data.TargetDevice) {
        // The message may outlast the sub-step, so the callback checks the token before it touches
        // this.
        const LifeToken life(*this);
        finish = [this, life] {
            if (life.Alive()) End();
        };
    }
    // If the level has no hint record, finish runs inside this call and End() clears parent and
    // tutorialManager. Code added after this line could not rely on either.
    parent->ShowBotMessage(data.LevelId, LocalizedText(data.LocalizationKey), data.ChefMessageTime, false,
                           std::move(finish));
}

// Counts only a successful interaction, and matches by device type rather than uid: any device of
// the target type will do, not just the one under the hand. Other interactions leave the listener
// in place and the sub-step waiting.
void BaseTutorialSubStep::OnInteractWithDevice(std::int32_t deviceUid, bool success, std::uint32_t) {
    if (deviceUid == INetEntity::NoUid || !data.TargetDevice || !success || !tutorialManager) return;
    auto* device = FindEntity<BaseDevice>(*tutorialManager, deviceUid);
    if (!device || device->Type() != *data.TargetDevice) return;
    if (BaseCharacter* player = character.Get())
        player->InteractWithDeviceEvent.Remove(*this, &BaseTutorialSubStep::OnInteractWithDevice);
    // This lock comes before End(), so when UnlockAllDevices is set too, the unlocking runs after
    // it.
    if (data.LockDeviceAfterSubStep) tutorialManager->LockDevice(*data.TargetDevice);
    End();
}

// Applies the sub-step's closing settings and passes control on. The cleared parent and manager
// make a second call return at once, so the step is reported and the parent advanced only once.
void BaseTutorialSubStep::End() {
    if (!parent || !tutorialManager) return;
    // The test asks whether a value was given, not whether it is true: a given false still reaches
    // SetActiveExit, while an unset one leaves the button alone.
    if (data.EnableArenaSettingButton) {
        if (ArenaWindow* window = tutorialManager->Window()) window->SetActiveExit(*data.EnableArenaSettingButton);
    }
    if (data.UnlockAllDevices) parent->UnlockAllDevices();
    // Again a test for presence: a given false is also passed on to LockCustomerSeats, and only an
    // unset value skips the seats.
    if (data.LockSeatsData.IsLocked) {
        IGameLevel* level = tutorialManager->Level();
        if (level && level->GetDeviceController())
            tutorialManager->LockCustomerSeats(*data.LockSeatsData.IsLocked, level->GetDeviceController()->Seats(),
                                               data.LockSeatsData.SpawnNextCustomers);
    }
    ReportStep(data.AnalyticKey);
    // Takes away the hand shown by Execute and either cancels its pending pause or lifts it, so
    // the next sub-step starts with the level running.
    parent->HideHand();
    if (BaseCharacter* player = character.Get())
        player->InteractWithDeviceEvent.Remove(*this, &BaseTutorialSubStep::OnInteractWithDevice);
    character = {};
    tutorialManager = nullptr;
    // The parent is copied because the field is cleared before the call. The sub-step is fully
    // detached by then, and no member is used once the parent has moved on.
    BaseArenaTutorialStep* owner = parent;
    parent = nullptr;
    owner->InvokeNextSubStep();
}

// ---- the in-level state of a screen ----

ZESTORY_COMPONENT(BaseArenaTutorialState);

// The info panel is an optional field, so a screen may leave it out; ShowBotMessage then goes
// straight to its finish action.
void BaseArenaTutorialState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Optional("CharacterInfoPanel", characterInfoPanel);
}

const Logger& BaseArenaTutorialState::Log() {
    static const Logger log("BaseArenaTutorialState");
    return log;
}

// The level is reached through the step, so it becomes null as soon as OnClose clears
// tutorialStep.
IGameLevel* BaseArenaTutorialState::Level() const {
    BaseTutorialStep* owner = tutorialStep.Get();
    return owner && owner->Manager() ? owner->Manager()->Level() : nullptr;
}

// Found through the UI manager and not through the step, so the hand can still be hidden when no
// step is attached.
ArenaPanel* BaseArenaTutorialState::Panel() const {
    ArenaWindow* window = Game::uiManager ? Game::uiManager->GetWindow<ArenaWindow>() : nullptr;
    return window ? window->Panel() : nullptr;
}

void BaseArenaTutorialState::ShowHandSingleTap(BaseDevice& device, bool pauseGamePlay, float delay) {
    ArenaPanel* panel = Panel();
    if (panel && Game::GetRoom().Presenter().KitchenViews()) {
        if (auto* view = Game::GetRoom().Presenter().KitchenViews()->GetDeviceView(device.Uid()))
            panel->ShowHandTap(delay, *view);
    }
    if (!pauseGamePlay) return;
    showDelayRoutine.Stop();
    // The delay belongs to this component and not to a step's scope. The level is looked up when
    // it fires, so no pause is made if the step is gone by then.
    showDelayRoutine = StartAfter(*this, delay, [this] {
        if (IGameLevel* level = Level()) level->Pause(true, PauseSource::Tutorial);
    });
}

void BaseArenaTutorialState::ShowHandSingleTap(DeviceType type, float delay, bool pauseGamePlay, int index) {
    if (BaseDevice* device = HandDeviceOfType(Level(), type, index, Log()))
        ShowHandSingleTap(*device, pauseGamePlay, delay);
}

// Unlike the step's version, this one does not wait out the seconds when the tooltip cannot be
// shown: finish runs at once. The right-side flag is always false here.
void BaseArenaTutorialState::ShowBotMessage(std::uint32_t levelId, const std::string& message, float seconds,
                                            bool needUpdate, std::function<void()> finish) {
    BaseTutorialStep* owner = tutorialStep.Get();
    const HintShowLevel* record =
        owner && owner->Manager() ? owner->Manager()->Settings().GetHintShowType(levelId) : nullptr;
    Transform* target = record ? BotMessageTarget(*record) : nullptr;
    ChiefCharacterInfoPanel* info = characterInfoPanel.Get();
    if (!info || !target) {
        if (finish) finish();
        return;
    }
    const auto data =
        ChiefCharacterInfoPanel::TargetData::Create(target, static_cast<int>(record->Orientation), needUpdate, false);
    info->Show(data, ChiefCharacterInfoPanel::Priority::High, message, seconds,
               Callback<>(*this, [finish = std::move(finish)] {
                   if (finish) finish();
               }));
}

void BaseArenaTutorialState::HideHand() {
    if (ArenaPanel* panel = Panel()) panel->HideHandTap();
    showDelayRoutine.Stop();
    if (IGameLevel* level = Level()) level->Pause(false, PauseSource::Tutorial);
}

// HideHand must come first: it finds the level through tutorialStep, and with that reference
// already cleared the tutorial pause would not be lifted.
void BaseArenaTutorialState::OnClose() {
    HideHand();
    tutorialStep = {};
    SpecialUiStateLogic::OnClose();
}

}  // namespace Zestory::Tutorial
