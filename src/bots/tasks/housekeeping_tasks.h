#pragma once
// The tasks that keep a kitchen going without a recipe plan: slice what lies on a slicing table,
// pick up products from generators and from devices where they are ready, put wares back, carry
// dirty bowls to the washer, put down or throw away what the bot holds, and take burnt products to
// the trash (over a shared table when the bot's area has no trash box).

#include <cstdint>

#include "bots/tasks/sample_task.h"

namespace Zestory {
class LevelResult;
class IGameLevel;
}  // namespace Zestory

namespace Zestory::Bots::Tasks {

struct SliceProductTaskContainer {
    std::uint32_t TimeMilliseconds = 0;
};

struct TakeReadyProductContainer {
    float Process = 0;  // a fraction
};

struct TakeReadyProductOtherAreasContainer {
    float Process = 0;  // a fraction
};

struct ThrowToTrashTaskContainer {
    std::uint32_t DefaultWeight = 0;
    std::uint32_t WaitIdlesCount = 0;
    std::uint32_t IncrementWeight = 0;
};

struct ThrowInTrashBoxBurntProductTaskContainer {
    SvConfigGame::CommonRulesParams CommonRulesParams;
};

// An over-cooking that has run its course.
bool IsBurnt(const BaseProduct& product);

// Finds one device and taps it. Some kinds stay Waiting while they run.
template <class Base>
class FindAndTapTask : public Base {
public:
    bool CanExecute() override {
        this->target = Find();
        return bool(this->target);
    }
    void Execute() override {
        if (MarksExecuted()) BaseTask::Execute();
        this->TapOrFinish(TapTarget());
    }
    void Dispose() override {
        target.Reset();
        Base::Dispose();
    }

protected:
    // The device to tap; null when there is none.
    virtual BaseDevice* Find() = 0;
    // What `Execute` taps: the device found.
    virtual BaseDevice* TapTarget() { return target.Get(); }
    virtual bool MarksExecuted() const { return true; }
    // The cook holds neither a product nor a ware.
    bool HandsEmpty() const { return HasEmptyHands(this->Character()); }

    Ref<BaseDevice> target;
};

class SliceProductTask final : public BaseDataTask<SliceProductTaskContainer> {
public:
    const char* Name() const override { return "SliceProductTask"; }
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    bool CanExecute() override;
    // Taps the slicing table, and again every `TimeMilliseconds` until the product is sliced.
    void Execute() override;
    void Dispose() override;

    void OnFinishSyncedArrivedAction() override;
    void OnInputFinAction(std::uint32_t characterId, std::uint32_t inputId) override;

protected:
    void SendInput(Coord coord, std::uint32_t botId) override;

private:
    void OnSlicingTableArrived();
    void OnFinishGameAction(IGameLevel& level, const LevelResult& result);
    void RemoveSlicingListeners();

    Ref<BaseDevice> slicingDevice;
    RoutineHandle slicingRoutine;
    double delayTime = 0;
};

class TakeProductFromGeneratorTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "TakeProductFromGeneratorTask"; }

private:
    BaseDevice* Find() override;
};

class TakeReadyProductTask final : public FindAndTapTask<BaseDataTask<TakeReadyProductContainer>> {
public:
    const char* Name() const override { return "TakeReadyProductTask"; }

private:
    BaseDevice* Find() override;
    bool MarksExecuted() const override { return false; }
};

class TakeReadyProductOtherAreasTask final : public FindAndTapTask<BaseDataTask<TakeReadyProductOtherAreasContainer>> {
public:
    const char* Name() const override { return "TakeReadyProductOtherAreasTask"; }

private:
    BaseDevice* Find() override;
    bool MarksExecuted() const override { return false; }
};

// A ware whose product has started over-cooking goes onto an empty table before it burns.
class SetToEmptyTableWareWithReadyProductTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "SetToEmptyTableWareWithReadyProductTask"; }

private:
    BaseDevice* Find() override;
    bool MarksExecuted() const override { return false; }
};

// Puts the held product back into its box, else onto an empty table.
class SetProductToTableTask : public FindAndTapTask<BaseTask> {
protected:
    BaseDevice* Find() override;
    BaseDevice* TapTarget() override;
    bool MarksExecuted() const override { return false; }
    virtual bool AcceptsBurnt() const = 0;
    virtual BaseDevice* FindTable() = 0;
};

class SetProductToOwnEmptyTableTask final : public SetProductToTableTask {
public:
    const char* Name() const override { return "SetProductToOwnEmptyTableTask"; }

private:
    bool AcceptsBurnt() const override { return false; }
    BaseDevice* FindTable() override;
};

class SetProductToSharedEmptyTableTask final : public SetProductToTableTask {
public:
    const char* Name() const override { return "SetProductToSharedEmptyTableTask"; }

private:
    bool AcceptsBurnt() const override { return true; }
    BaseDevice* FindTable() override;
};

// Puts the held ware back where such wares belong, or onto a table towards an area that has room.
class SetWareForDeviceTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "SetWareForDeviceTask"; }

private:
    BaseDevice* Find() override;
};

class TakeWareOutOfPlaceTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "TakeWareOutOfPlaceTask"; }

private:
    BaseDevice* Find() override;
};

class TakeDirtyBowlTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "TakeDirtyBowlTask"; }

private:
    BaseDevice* Find() override;
};

class SetDirtyBowlToWasherTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "SetDirtyBowlToWasherTask"; }
    bool CanExecute() override;

private:
    BaseDevice* Find() override;
    // The washer is looked up when the task runs.
    BaseDevice* TapTarget() override { return Find(); }
};

class TakeBurntProductTask final : public FindAndTapTask<BaseTask> {
public:
    const char* Name() const override { return "TakeBurntProductTask"; }

private:
    BaseDevice* Find() override;
    bool MarksExecuted() const override { return false; }
};

class ThrowInTrashBoxBurntProductTask final : public BaseDataTask<ThrowInTrashBoxBurntProductTaskContainer> {
public:
    const char* Name() const override { return "ThrowInTrashBoxBurntProductTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

private:
    Ref<BaseDevice> targetDevice;
    std::int32_t productUid = -1;
    bool isIntersection = false;
    HandoffWatch handoff;
};

// Throws the held product into its box or the trash; likelier the longer the bot has only idled.
class ThrowToTrashTask final : public BaseDataTask<ThrowToTrashTaskContainer> {
public:
    const char* Name() const override { return "ThrowToTrashTask"; }
    void Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                    std::any data) override;
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

private:
    void OnTaskFinished(ITask& task);
    void OnHandsProduct(std::int32_t, std::int32_t, std::int32_t) { ResetWeight(); }
    void OnHandsWare(std::int32_t, std::int32_t) { ResetWeight(); }
    void ResetWeight();
    void Unsubscribe();

    Ref<BaseCharacter> character;
    std::uint32_t currentWaitIdles = 0;
};

// Throwing away what exceeds a limit: it has no behaviour of its own, and no rule creates it.
class ThrowExceededProductToTrashTask final : public BaseTask {
public:
    const char* Name() const override { return "ThrowExceededProductToTrashTask"; }
};

}  // namespace Zestory::Bots::Tasks
