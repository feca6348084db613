/*
 * Replaces the level's device, customer and character controllers and its presenter with
 * recorders, so a test can check what the level asked for without real devices, customers or
 * characters behind it. Calls of interest become short strings or stored arguments, in the order
 * they arrive, while the rest do nothing or give a fixed answer. Each fake keeps its own log, so
 * order can be compared within one fake but not between two. The create calls return null, and the
 * presenter holds its callbacks until the test runs them, which lets a test stop between two steps
 * of the intro.
 */
#pragma once
// Stand-ins for the level's neighbours that write down what the level asks of them.

#include <string>
#include <vector>

#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "base/ordered_map.h"
#include "kitchen/devices/device_controller.h"
#include "level/level_presenter.h"

namespace Zestory::Testing {

struct FakeDeviceController : IDeviceController {
    // Parallel with `cells` and `netIds`: the same index in all three belongs to one CreateDevice
    // call.
    std::vector<Devices::DeviceInfo> created;
    std::vector<Coord> cells;
    std::vector<std::int32_t> netIds;
    std::vector<std::string> calls;
    std::vector<BaseDevice*> none;
    // Nothing here fills this list or the four below; a test that needs devices of a kind puts its
    // own pointers in, and they must outlive their use by the level.
    std::vector<TableDevice*> tables;
    std::vector<CustomerSeatDevice*> seats;
    std::vector<GeneratorDevice*> generators;
    std::vector<TrashBoxDevice*> trash;
    std::vector<HeaterDevice*> heaters;

    const std::vector<BaseDevice*>& Devices() const override { return none; }
    const std::vector<TableDevice*>& TableDevices() const override { return tables; }
    const std::vector<CustomerSeatDevice*>& Seats() const override { return seats; }
    const std::vector<GeneratorDevice*>& Generators() const override { return generators; }
    const std::vector<TrashBoxDevice*>& TrashBoxes() const override { return trash; }
    const std::vector<HeaterDevice*>& Heaters() const override { return heaters; }
    // Leaves no entry in `calls`, so creation order shows in the three vectors but not relative to
    // "link". The null result means a caller must not rely on getting a device back.
    BaseDevice* CreateDevice(Devices::DeviceInfo info, Cell& cell, std::int32_t netId) override {
        created.push_back(std::move(info));
        cells.push_back(cell.coord);
        netIds.push_back(netId);
        return nullptr;
    }
    void LinkDevices() override { calls.push_back("link"); }
    void LockDevice(SvConfigCommon::DeviceTypeID) override {}
    void UnlockDevice(SvConfigCommon::DeviceTypeID) override {}
    std::vector<BaseDevice*> GetDevices(SvConfigCommon::DeviceTypeID) const override { return {}; }
    void OnProductUpdated(BaseDevice*, BaseProduct*) override {}
    // The one entry here that carries its time: a start at 500 reads "started 500", while the
    // frame calls below drop theirs.
    void OnLevelStarted(std::int64_t time) override { calls.push_back("started " + std::to_string(time)); }
    void UpdateVisual(std::int64_t) override { calls.push_back("visual"); }
    void Release() override { calls.push_back("release"); }
    void Update(std::int64_t) override { calls.push_back("update"); }
};

struct FakeCustomerController : ICustomerController {
    std::vector<Customer*> none;
    std::vector<std::string> calls;

    const std::vector<Customer*>& AllCustomers() const override { return none; }
    std::int32_t TotalCustomers() const override { return 0; }
    // With false here and a total of 0, the level sees a customer queue that never ends, whatever
    // it does.
    bool QueueIsOver() const override { return false; }
    void Initialize(const google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer>&) override {
        calls.push_back("initialize");
    }
    void Start() override {}
    void Clear() override {}
    void TrySpawnNextCustomer() override {}
    void RemoveCustomer(Customer*) override {}
    void SetCustomerStatuses(const google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus>&) override {}
    void PlayFinishAnimations() override {}
    void UpdateVisual(std::int64_t) override { calls.push_back("visual"); }
    void Release() override {}
    void Update(std::int64_t) override { calls.push_back("update"); }
};

struct FakeCharacterController : ICharacterController {
    OrderedMap<std::uint32_t, BaseCharacter*> characters;
    std::vector<std::string> calls;

    explicit FakeCharacterController(std::initializer_list<std::uint32_t> ids) {
        // Only the keys mean anything: each id maps to null, so code walking Characters() may read
        // ids but must not dereference the values.
        for (std::uint32_t id : ids) characters.Set(id, nullptr);
    }
    const OrderedMap<std::uint32_t, BaseCharacter*>& Characters() const override { return characters; }
    BaseCharacter* GetCharacter(std::uint32_t) const override { return nullptr; }
    BaseCharacter* GetPlayer() const override { return nullptr; }
    BaseCharacter* GetPartner() const override { return nullptr; }
    // Does not add to `characters`, so the ids given to the constructor stay the whole set.
    // `StartCell` must be set because it is read unchecked, while a missing `PlayerInfo` is
    // written as "nobody", ending for net id 7 in "for nobody, net 7".
    BaseCharacter* CreateCharacter(const Characters::CreateCharacterInfo& info) override {
        calls.push_back("create " + std::to_string(info.ID) + " at " + info.StartCell->coord.ToString() + " for " +
                        (info.PlayerInfo ? info.PlayerInfo->userid() : "nobody") + ", net " +
                        std::to_string(info.NetID));
        return nullptr;
    }
    BaseCharacter* CreateChief(IGameLevel&, Cell&) override { return nullptr; }
    // Stays true even after SetSyncVisual(false), which is ignored.
    bool SyncVisual() const override { return true; }
    void SetSyncVisual(bool) override {}
    BaseCharacter* FindCharacter(std::uint32_t) const override { return nullptr; }
    void UpdateVisual() override {}
    bool IsCellAvailable(std::uint32_t, const Cell&) const override { return true; }
    void InitCharacters(const SvMessages::Env&) override { calls.push_back("init"); }
    void SetStatus(const SvMessages::CharacterStatus&) override {}
    void AddCharacterComplexity(std::uint32_t, std::uint32_t) override {}
    void PauseBot(bool pause) override { calls.push_back(pause ? "pause bot" : "resume bot"); }
    void AllLookAtCamera() override { calls.push_back("look"); }
    void AllWaveHands() override { calls.push_back("wave"); }
    void Release() override {}
    void Update(std::int64_t) override { calls.push_back("update"); }
};

// Writes down the intro's presentation and holds its callbacks for the test to answer.
struct RecordingPresenter : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    std::vector<std::string> shown;
    // Empty until the matching Show call arrives; a repeated call replaces the callback held
    // before.
    Callback<> goalClosed, countdownBefore, countdownFinished;

    void ShowGoalWindow(const GoalWindowData& data, Callback<> closed) override {
        shown.push_back("goal " + std::to_string(data.showDurationMs) + " " + std::to_string(data.levelGoal));
        // Kept, not run: the window counts as open until the test calls `goalClosed`.
        goalClosed = std::move(closed);
    }
    void ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) override {
        shown.push_back("countdown");
        // The two are stored apart, so the test decides when each runs and can check what was
        // shown in between.
        countdownBefore = std::move(beforeFinish);
        countdownFinished = std::move(finished);
    }
    void AddCharacterName(std::uint32_t id, bool arrow) override {
        shown.push_back("name " + std::to_string(id) + (arrow ? " arrow" : ""));
    }
    void ShowHud() override { shown.push_back("hud"); }
    void CreateExtraDevicePlaceholder(Coord cell) override { shown.push_back("placeholder " + cell.ToString()); }
    void UnpackExtraDevicesImmediately() override { shown.push_back("unpack now"); }
    void PlayExtraDevicesUnpack() override { shown.push_back("unpack"); }
    // The camera entries drop their arguments; "camera game" is the forced change and "camera to
    // game" the moving one.
    void ForceCameraToGame(std::int32_t) override { shown.push_back("camera game"); }
    void MoveCameraToGame(std::int32_t) override { shown.push_back("camera to game"); }
    void ForceCameraToPreStart(std::int32_t, std::uint32_t) override { shown.push_back("camera pre-start"); }
};

}  // namespace Zestory::Testing
