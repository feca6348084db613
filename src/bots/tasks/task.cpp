/*
 * Carries a task from waiting to completed and turns a target cell into input for the bot's
 * character. Offline, the end of the walk completes the task. Online, two flags record the arrival
 * and the server's InputFIN, which may come in either order, and the later one completes it. The
 * bot, level and walker are held as references that can become empty, so the helpers look them up
 * again on each use.
 */
#include "bots/tasks/task.h"

#include "actors/characters/base_character.h"
#include "base/loop.h"
#include "kitchen/devices/base_device.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/input/game_input.h"
#include "level/paths/path_follower.h"

namespace Zestory::Bots::Tasks {

Coord IBotTaskHost::Position() const { return ControlledPlayer().GetPathFollower().GetCell()->coord; }

std::uint32_t IBotTaskHost::CharacterId() const { return ControlledPlayer().Id(); }

namespace {

// The action is taken by value so that the coroutine frame owns it; a reference would dangle once
// StartDelayed has returned.
Routine DelayedAction(double seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}

}  // namespace

const char* ToString(TaskStatus status) {
    switch (status) {
        case TaskStatus::None: return "None";
        case TaskStatus::Waiting: return "Waiting";
        case TaskStatus::Executed: return "Executed";
        case TaskStatus::Completed: return "Completed";
        case TaskStatus::InternalStopped: return "InternalStopped";
        case TaskStatus::Aborted: return "Aborted";
        case TaskStatus::Disposed: return "Disposed";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new status is not handled above.
    return "Unknown";
}

void BaseTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid, IBotTaskHost* taskBot,
                          std::any data) {
    complexityRulesGroupId = groupId;
    weight = taskWeight;
    uid = taskUid;
    bot = Ref<IBotTaskHost>(taskBot);
    inputData = std::move(data);
    status = TaskStatus::Waiting;
    // A null bot is accepted: level and walker stay empty, and TapOrFinish then completes the task
    // without tapping.
    if (taskBot) {
        level = Ref<GameLevel>(taskBot->Level());
        follower = Ref<PathFollower2>(taskBot->ControlledPlayer().PathFollower());
    }
}

void BaseTask::Dispose() {
    complexityRulesGroupId = 0;
    // This is the largest 32-bit value, so a disposed task still sitting in a list compares as
    // heavier than one with an ordinary weight.
    weight = DisposedWeight;
    uid = -1;
    status = TaskStatus::Disposed;
    FinishEvent.Clear();
    // Both removals reach their events through the level and the walker, so they must run before
    // those references are reset. On a repeated call the references are empty and the removals do
    // nothing.
    RemoveInputFinListener();
    RemoveArrivalListeners();
    bot.Reset();
    level.Reset();
    follower.Reset();
}

int BaseTask::CompareTo(const ITask* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    const std::uint32_t otherWeight = other->Weight();
    // Compared rather than subtracted, since unsigned weights would wrap. A task of weight 10
    // against one of 30 returns 1, which places the 30 first.
    if (otherWeight < weight) return -1;
    return otherWeight > weight ? 1 : 0;
}

std::string BaseTask::ToString() const {
    return std::string(Name()) + "(UId " + std::to_string(uid) + ", Weight " + std::to_string(weight) + ", Status " +
           Tasks::ToString(status) + ")";
}

void BaseTask::InvokeFinishEvent() {
    // The status is set first so that listeners read Completed. It replaces whatever was there,
    // including InternalStopped for a task that was stopped while running.
    status = TaskStatus::Completed;
    FinishEvent.Raise(*this);
}

void BaseTask::SendInput(Coord coord, std::uint32_t botId) {
    GameLevel* current = level.Get();
    PathFollower2* walker = follower.Get();
    if (!current || !walker) return;
    const bool offline = IsOffline();
    // Subscribed before the tap, so that a confirmation raised while the input is being handled is
    // not missed.
    if (!offline) current->InputFinEvent.Add(*this, &BaseTask::OnInputFinAction);
    if (GameInput* input = current->GetGameInput()) input->OnInput(coord, botId);
    // Read after the tap: a path means there is a walk to wait for, and its arrival event takes
    // over from here.
    if (walker->Path()) {
        if (offline)
            walker->ArrivedEvent.Add(*this, &BaseTask::OnFinishAction);
        else
            walker->ArrivedEvent.Add(*this, &BaseTask::OnFinishSyncedArrivedAction);
        return;
    }
    if (offline) {
        // Offline with no walk nothing else will report an end, so the task completes inside
        // Execute. This is why kinds set the Executed status before they tap.
        InvokeFinishEvent();
        return;
    }
    // A tap that queued nothing (the cook stands there already, or no path leads there) gets no
    // InputFIN of its own: with none outstanding, waiting for one would freeze the bot.
    const bool awaitsFin = AwaitsInputFin(botId);
    if (!awaitsFin) {
        isGetSyncState = true;
        RemoveInputFinListener();
    }
    // No walk counts as having arrived. With a confirmation still outstanding this only sets the
    // arrival flag, and OnInputFinAction completes the task later.
    OnFinishSyncedArrivedAction();
}

void BaseTask::OnFinishAction() {
    // Removed before finishing, so that the character's next walk cannot complete this task a
    // second time.
    if (PathFollower2* walker = follower.Get()) walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishAction);
    InvokeFinishEvent();
}

void BaseTask::OnFinishSyncedArrivedAction() {
    if (PathFollower2* walker = follower.Get())
        walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishSyncedArrivedAction);
    isGetFinishSyncArrived = true;
    // If the arrival comes first, the sync flag is still false and the task goes on waiting for
    // the InputFIN; if that came earlier, the task completes here.
    if (isGetSyncState) InvokeFinishEvent();
}

void BaseTask::OnInputFinAction(std::uint32_t characterId, std::uint32_t) {
    // The event belongs to the level and reports other characters too. The input id is not
    // compared, so the first confirmation for this character counts.
    if (characterId != BotId()) return;
    isGetSyncState = true;
    RemoveInputFinListener();
    if (isGetFinishSyncArrived) InvokeFinishEvent();
}

std::uint32_t BaseTask::BotId() const {
    const BaseCharacter* character = Character();
    return character ? character->Id() : 0;
}

BaseCharacter* BaseTask::Character() const {
    IBotTaskHost* host = bot.Get();
    return host ? &host->ControlledPlayer() : nullptr;
}

bool BaseTask::IsOffline() const {
    GameLevel* current = level.Get();
    // A level that is gone counts as offline, so no server confirmation is expected from it.
    return !current || current->Context().mode == GameMode::Offline;
}

bool BaseTask::AwaitsInputFin(std::uint32_t characterId) const {
    GameLevel* current = level.Get();
    GameInput* input = current ? current->GetGameInput() : nullptr;
    const Inputs::CharacterInput* characterInput = input ? input->GetCharacterInput(characterId) : nullptr;
    if (!characterInput) return false;
    const Inputs::InputQueue& queue = characterInput->Queue();
    // Inputs already carried out locally are checked as well as the queued ones, since the server
    // may not have confirmed them yet. One unconfirmed item in either list is enough.
    for (const Inputs::QueueItem& item : queue.Finished())
        if (!item.ServerFinished) return true;
    for (const Inputs::QueueItem& item : queue.Pending())
        if (!item.ServerFinished) return true;
    return false;
}

void BaseTask::TapOrFinish(const BaseDevice* device) {
    const Cell* cell = device ? device->GetCell() : nullptr;
    if (!cell || !bot) {
        InvokeFinishEvent();
        return;
    }
    SendInput(cell->coord, BotId());
}

RoutineHandle BaseTask::StartDelayed(double seconds, std::function<void()> action) {
    GameLevel* current = level.Get();
    // Without a level there is no loop to run on: the action is dropped and the caller gets an
    // empty handle.
    if (!current) return {};
    return current->Context().loop.Start(*this, DelayedAction(seconds, std::move(action)));
}

double BaseTask::Now() const {
    GameLevel* current = level.Get();
    // The fallback of 0 is not a point on the game clock, so it should not be compared with a time
    // taken while the level existed.
    return current ? current->Context().loop.Time().time : 0.0;
}

void BaseTask::RemoveArrivalListeners() {
    PathFollower2* walker = follower.Get();
    if (!walker) return;
    // Which of the two was added depends on the mode at the time of the tap and is not recorded,
    // so both are removed.
    walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishAction);
    walker->ArrivedEvent.Remove(*this, &BaseTask::OnFinishSyncedArrivedAction);
}

void BaseTask::RemoveInputFinListener() {
    // Also called when nothing was subscribed, such as on disposing an offline task, so it relies
    // on Remove accepting an absent listener.
    if (GameLevel* current = level.Get()) current->InputFinEvent.Remove(*this, &BaseTask::OnInputFinAction);
}

}  // namespace Zestory::Bots::Tasks
