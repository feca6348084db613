/*
 * Keeps a bot's kitchen in order: it slices, collects ready, burnt or generated products, parks
 * products and wares, and clears away dirty bowls and waste. Most tasks only choose a device in
 * Find, and an empty result means that there is nothing to do now. Slicing is the exception, as it
 * taps the same table again and again, waiting between taps for the walk, for the server when
 * online, and for a delay. Throwing burnt food away may go through a table shared with a
 * neighbouring area. The general trash task listens to finished tasks and grows heavier while the
 * bot idles, which raises its chance in the weighted draw.
 */
#include "bots/tasks/housekeeping_tasks.h"

#include "actors/characters/base_character.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "level/input/game_input.h"

namespace Zestory::Bots::Tasks {

// Progress above 0 but below 1 means ready and still usable; from 1 on the product counts as
// burnt.
bool IsBurnt(const BaseProduct& product) { return product.OverCookProgress() >= 1.0f; }

void SliceProductTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                                  IBotTaskHost* taskBot, std::any data) {
    BaseDataTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    // Milliseconds to seconds: 1500 becomes 1.5. Without data the next tap follows with no delay.
    delayTime = Data ? double(Data->TimeMilliseconds) * 0.001 : 0.0;
    if (GameLevel* level = CurrentLevel()) level->FinishGameEvent.Add(*this, &SliceProductTask::OnFinishGameAction);
}

bool SliceProductTask::CanExecute() {
    const BaseCharacter* character = Character();
    if (!character || character->Product() || character->Ware()) return false;
    // Kept for all rounds of the slicing, since the repeated Execute does not search again.
    slicingDevice = Bot()->AvailableItems().FindSlicingProductDevice();
    return bool(slicingDevice);
}

// Called once by the decision loop and then again from the delayed call in OnSlicingTableArrived,
// once per further tap. If the table has gone in between, the task finishes.
void SliceProductTask::Execute() {
    BaseTask::Execute();
    const Cell* cell = slicingDevice ? slicingDevice->GetCell() : nullptr;
    if (cell && Character()) {
        SendInput(cell->coord, BotId());
        return;
    }
    InvokeFinishEvent();
}

// Taps the table and arranges for OnSlicingTableArrived to follow. Offline, arrival is enough.
// Online, both the arrival and the server's answer to the input are needed, and they may come in
// either order.
void SliceProductTask::SendInput(Coord coord, std::uint32_t botId) {
    GameLevel* level = CurrentLevel();
    PathFollower2* walker = Walker();
    if (!level || !walker) return;
    GameInput* input = level->GetGameInput();
    if (IsOffline()) {
        if (input) input->OnInput(coord, botId);
        // No path after the tap means that the bot already stands at the table, so no arrival
        // event would come and the handler is called directly.
        if (walker->Path())
            walker->ArrivedEvent.Add(*this, &SliceProductTask::OnSlicingTableArrived);
        else
            OnSlicingTableArrived();
        return;
    }
    // Added before the tap, so that an answer raised while the tap is being handled is not missed.
    level->InputFinEvent.Add(*this, &BaseTask::OnInputFinAction);
    if (input) input->OnInput(coord, botId);
    if (walker->Path()) {
        walker->ArrivedEvent.Add(*this, &BaseTask::OnFinishSyncedArrivedAction);
        return;
    }
    // The tap queued nothing: with no input awaiting the server, no InputFIN will ever come.
    if (!AwaitsInputFin(botId)) {
        RemoveInputFinListener();
        InvokeFinishEvent();
        return;
    }
    // Already at the table with an input pending: the arrival half is done, and only the server's
    // answer is awaited.
    OnFinishSyncedArrivedAction();
}

void SliceProductTask::OnFinishSyncedArrivedAction() {
    // Names the same BaseTask member that SendInput registered, so that the removal matches that
    // entry.
    if (PathFollower2* walker = Walker()) walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishSyncedArrivedAction);
    isGetFinishSyncArrived = true;
    // Whichever of the two handlers runs second goes on; the first only sets its flag.
    if (isGetSyncState) OnSlicingTableArrived();
}

void SliceProductTask::OnInputFinAction(std::uint32_t characterId, std::uint32_t) {
    // The event reports other characters' inputs as well, and those must not complete this bot's
    // tap.
    if (characterId != BotId()) return;
    isGetSyncState = true;
    RemoveInputFinListener();
    if (isGetFinishSyncArrived) OnSlicingTableArrived();
}

void SliceProductTask::OnSlicingTableArrived() {
    // Heard once per tap, so that a later walk cannot finish the task again.
    if (PathFollower2* walker = Walker()) walker->ArrivedEvent.Remove(*this, &SliceProductTask::OnSlicingTableArrived);
    BaseDevice* device = slicingDevice.Get();
    const BaseProduct* product = device ? device->Product() : nullptr;
    // The slicing is over when the product is gone, its process is no longer active or its
    // progress has reached 1. At 0.6 with an active process, another round is scheduled.
    if (!product || !device->ActiveProcess() || product->Progress() >= 1.0f) {
        InvokeFinishEvent();
        return;
    }
    // Both flags go back to false so that the next tap waits for its own arrival and answer, not
    // for those of this round.
    isGetFinishSyncArrived = false;
    isGetSyncState = false;
    // Execute adds its listeners anew each round; leftovers from this one would make a single
    // event count twice.
    RemoveSlicingListeners();
    slicingRoutine = StartDelayed(delayTime, [this] { Execute(); });
}

void SliceProductTask::OnFinishGameAction(IGameLevel& level, const LevelResult&) {
    // With the level over, the pending tap must not be sent.
    slicingRoutine.Stop();
    level.FinishGameEvent.Remove(*this, &SliceProductTask::OnFinishGameAction);
}

// Removes the online and the offline arrival listener alike, so callers need not know which one
// the last tap used.
void SliceProductTask::RemoveSlicingListeners() {
    RemoveInputFinListener();
    if (PathFollower2* walker = Walker()) {
        walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishSyncedArrivedAction);
        walker->ArrivedEvent.Remove(*this, &SliceProductTask::OnSlicingTableArrived);
    }
}

void SliceProductTask::Dispose() {
    // The delayed call captures this task, so it is stopped before anything it would use is
    // released.
    slicingRoutine.Stop();
    slicingDevice.Reset();
    if (GameLevel* level = CurrentLevel()) level->FinishGameEvent.Remove(*this, &SliceProductTask::OnFinishGameAction);
    RemoveSlicingListeners();
    BaseDataTask::Dispose();
}

BaseDevice* TakeProductFromGeneratorTask::Find() {
    if (!HandsEmpty()) return nullptr;
    auto* own = Bot()->AvailableItems().Areas().Find(Bot()->AreaMask());
    if (!own || !*own) return nullptr;
    // Takes the first match in list order, not the nearest: a generator that this bot may
    // interrupt, that has no process running and that holds a product.
    for (GeneratorDevice* generator : (*own)->GeneratorDevices)
        if (generator->CanInterrupt(BotId()) && !generator->ActiveProcess() && generator->Product()) return generator;
    return nullptr;
}

BaseDevice* TakeReadyProductTask::Find() {
    if (!HandsEmpty() || !Data) return nullptr;
    return Bot()->AvailableItems().FindDeviceWithReadyProduct(Data->Process);
}

BaseDevice* TakeReadyProductOtherAreasTask::Find() {
    if (!HandsEmpty() || !Data) return nullptr;
    return Bot()->AvailableItems().FindDeviceWithReadyProductOtherAreas(Data->Process);
}

BaseDevice* SetToEmptyTableWareWithReadyProductTask::Find() {
    const BaseCharacter* character = Character();
    const BaseProduct* product = character && character->Ware() ? character->Ware()->Product() : nullptr;
    // Accepts only a ready, unburnt product in the ware: progress 0.4 passes, while 0 and 1.0 are
    // both refused.
    if (!product || product->OverCookProgress() <= 0 || IsBurnt(*product)) return nullptr;
    return Bot()->AvailableItems().FindNearestEmptyTable();
}

BaseDevice* SetProductToTableTask::Find() {
    const BaseCharacter* character = Character();
    const BaseProduct* held = character ? HeldProduct(*character) : nullptr;
    if (!held || (!AcceptsBurnt() && IsBurnt(*held))) return nullptr;
    // A box that takes the product wins over a table; FindTable, which the subclasses supply,
    // decides between own and shared tables.
    if (BaseDevice* box = Bot()->AvailableItems().FindNearestBoxDevice(character->Product())) return box;
    return FindTable();
}

BaseDevice* SetProductToTableTask::TapTarget() {
    const BaseCharacter* character = Character();
    if (!character) return nullptr;
    // Asks for a box again instead of relying on the earlier search, and falls back to the stored
    // target when there is none.
    if (BaseDevice* box = Bot()->AvailableItems().FindNearestBoxDevice(character->Product())) return box;
    return target.Get();
}

BaseDevice* SetProductToOwnEmptyTableTask::FindTable() { return Bot()->AvailableItems().FindNearestOwnEmptyTable(); }

BaseDevice* SetProductToSharedEmptyTableTask::FindTable() {
    return Bot()->AvailableItems().FindNearestSharedEmptyTable();
}

BaseDevice* SetWareForDeviceTask::Find() {
    const BaseCharacter* character = Character();
    const BaseWare* ware = character ? character->Ware() : nullptr;
    // An empty ware or one whose product has not started to overcook may be put away; a ready or
    // burnt product has to leave the ware first.
    if (!ware || (ware->Product() && ware->Product()->OverCookProgress() > 0)) return nullptr;
    auto& model = Bot()->AvailableItems();
    const auto type = ware->Config().id();
    if (BaseDevice* container = model.FindNearestEmptyWareContainer(type)) return container;
    auto* own = model.Areas().Find(Bot()->AreaMask());
    if (!own || !*own) return nullptr;
    // With no free place of its own, the bot looks for a neighbouring area that has one and uses
    // the table shared with it. An area without a usable table is passed over for the next.
    for (const auto& [key, area] : (*own)->IntersectingAreas)
        if (area->HasEmptyWareContainer(type))
            if (BaseDevice* table = model.FindBestIntersectionTable(key)) return table;
    return nullptr;
}

BaseDevice* TakeWareOutOfPlaceTask::Find() {
    if (!HandsEmpty()) return nullptr;
    auto& model = Bot()->AvailableItems();
    BaseDevice* device = model.FindOutOfPlaceWare();
    if (!device || !device->Ware()) return nullptr;
    // The ware is picked up only if an empty container for its type exists; otherwise the bot
    // would stand with full hands and no place to put it.
    return model.FindNearestEmptyWareContainer(device->Ware()->Config().id()) ? device : nullptr;
}

BaseDevice* TakeDirtyBowlTask::Find() {
    return HandsEmpty() ? Bot()->AvailableItems().FindNearestDeviceWithDirtyBowl() : nullptr;
}

bool SetDirtyBowlToWasherTask::CanExecute() {
    const BaseCharacter* character = Character();
    // A dynamic_cast of a null pointer yields null, so empty hands need no check of their own.
    return character && dynamic_cast<const IceCreamDirtyBowlProduct*>(character->Product()) != nullptr;
}

BaseDevice* SetDirtyBowlToWasherTask::Find() {
    return Bot() ? Bot()->AvailableItems().FindNearestWasherDevice() : nullptr;
}

BaseDevice* TakeBurntProductTask::Find() { return HandsEmpty() ? Bot()->AvailableItems().FindBurntProduct() : nullptr; }

bool ThrowInTrashBoxBurntProductTask::CanExecute() {
    // CanExecute can run many times before the task is drawn, so the result of an earlier check
    // must not linger.
    isIntersection = false;
    const BaseCharacter* character = Character();
    const BaseProduct* held = character ? HeldProduct(*character) : nullptr;
    if (!held || !IsBurnt(*held)) return false;
    auto& model = Bot()->AvailableItems();
    targetDevice = model.TrashBox();
    if (targetDevice) return true;
    // From here on the product can only be passed to a neighbour who has a trash box; the flag
    // tells Execute to watch the shared table, and the id tells it which product to watch.
    isIntersection = true;
    productUid = held->Uid();
    auto* own = model.Areas().Find(Bot()->AreaMask());
    if (!own || !*own) return false;
    for (const auto& [key, area] : (*own)->IntersectingAreas) {
        if (!area->TrashBox) continue;
        targetDevice = model.FindBestIntersectionTable(key);
        if (targetDevice) return true;
    }
    return false;
}

void ThrowInTrashBoxBurntProductTask::Execute() {
    BaseDevice* table = targetDevice.Get();
    if (isIntersection && table && Bot() && Data) {
        // Milliseconds to seconds: a timeout of 5000 becomes 5.
        const float seconds = float(Data->CommonRulesParams.interactiondevicetimeoutmilliseconds()) * 0.001f;
        handoff.Watch(*table, productUid, *Bot(), seconds, true);
    }
    TapOrFinish(table);
}

void ThrowInTrashBoxBurntProductTask::Dispose() {
    handoff.Stop();
    isIntersection = false;
    productUid = -1;
    targetDevice.Reset();
    BaseDataTask::Dispose();
}

void ThrowToTrashTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                                  IBotTaskHost* taskBot, std::any data) {
    BaseDataTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    // Without a host there is nothing to listen to; Unsubscribe makes the same check.
    if (!taskBot) return;
    taskBot->Tasks().TaskFinishedEvent.Add(*this, &ThrowToTrashTask::OnTaskFinished);
    // Kept so that Unsubscribe removes the listeners from the very character they were added to.
    character = Ref<BaseCharacter>(taskBot->ControlledPlayer());
    character->SetProductEvent.Add(*this, &ThrowToTrashTask::OnHandsProduct);
    character->SetWareEvent.Add(*this, &ThrowToTrashTask::OnHandsWare);
}

bool ThrowToTrashTask::CanExecute() {
    const BaseCharacter* cook = Character();
    if (!cook || !HeldProduct(*cook)) return false;
    auto& model = Bot()->AvailableItems();
    // Either destination will do here; Execute prefers the box and uses the trash box only when
    // none is found.
    return model.FindNearestBoxDevice(cook->Product()) || model.TrashBox();
}

void ThrowToTrashTask::Execute() {
    BaseTask::Execute();
    const BaseCharacter* cook = Character();
    if (!cook) return;
    auto& model = Bot()->AvailableItems();
    BaseDevice* box = model.FindNearestBoxDevice(HeldProduct(*cook));
    TapOrFinish(box ? box : model.TrashBox());
}

void ThrowToTrashTask::OnTaskFinished(ITask& task) {
    // Any finished task other than an idle one shows that the bot has work, so the count of idles
    // starts over.
    if (!dynamic_cast<const IIdleTask*>(&task)) {
        ResetWeight();
        return;
    }
    ++currentWaitIdles;
    // With a wait of 3, an increment of 10 and a weight of 5, the first two idles leave 5, the
    // third gives 15 and the fourth 25. A working task then brings it back to DefaultWeight.
    if (Data && currentWaitIdles >= Data->WaitIdlesCount) weight += Data->IncrementWeight;
}

void ThrowToTrashTask::ResetWeight() {
    currentWaitIdles = 0;
    if (Data) weight = Data->DefaultWeight;
}

void ThrowToTrashTask::Unsubscribe() {
    if (IBotTaskHost* host = Bot()) host->Tasks().TaskFinishedEvent.Remove(*this, &ThrowToTrashTask::OnTaskFinished);
    // The reference may already be empty, after an earlier call or because the character is gone;
    // then there is nothing to remove.
    if (BaseCharacter* cook = character.Get()) {
        cook->SetProductEvent.Remove(*this, &ThrowToTrashTask::OnHandsProduct);
        cook->SetWareEvent.Remove(*this, &ThrowToTrashTask::OnHandsWare);
    }
    character.Reset();
}

void ThrowToTrashTask::Dispose() {
    ResetWeight();
    // Runs ahead of the base Dispose because it still asks Bot() for the host whose event it
    // leaves.
    Unsubscribe();
    BaseDataTask::Dispose();
}

}  // namespace Zestory::Bots::Tasks
