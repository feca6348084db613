/*
 * Keeps the bot occupied when no device is involved, driven by the host's TaskFinishedEvent.
 * Initialize subscribes the idle and area-change tasks to it, each finished task then raises a
 * weight or moves a deadline, and Dispose unsubscribes. An idle task ends later, from a delayed
 * routine, while the area change and the booster finish inside Execute, even when they found
 * nothing to do.
 */
#include "bots/tasks/idle_tasks.h"

#include "actors/characters/base_character.h"
#include "level/boosters/active_boosters.h"
#include "level/game_level.h"

namespace Zestory::Bots::Tasks {
namespace {

// Weights stop at the largest value instead of wrapping round to a small one.
std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b) {
    // Unsigned addition wraps, so a sum below an operand shows overflow: 4294967290 + 10 gives 4,
    // which is less than a, and the maximum is returned.
    const std::uint32_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint32_t>::max() : sum;
}

bool IsIdle(const ITask& task) { return dynamic_cast<const IIdleTask*>(&task) != nullptr; }

}  // namespace

template <class T>
void IdleTaskBase<T>::Initialize(std::uint32_t groupId, std::uint32_t weight, std::int32_t uid, IBotTaskHost* bot,
                                 std::any data) {
    BaseIdleTask<T>::Initialize(groupId, weight, uid, bot, std::move(data));
    if (bot) bot->Tasks().TaskFinishedEvent.Add(*this, &IdleTaskBase::OnTaskFinished);
}

template <class T>
void IdleTaskBase<T>::Execute() {
    BaseTask::Execute();
    // Without data the pause lasts zero seconds, and the task still finishes through the same
    // routine.
    const double seconds = this->Data ? this->Data->Time : 0.0;
    pause = this->StartDelayed(seconds, [this] { OnFinishAction(); });
}

template <class T>
void IdleTaskBase<T>::Dispose() {
    // A pause that is still running would finish a released task.
    pause.Stop();
    Unsubscribe();
    BaseIdleTask<T>::Dispose();
}

template <class T>
void IdleTaskBase<T>::OnFinishAction() {
    // From here on no finished task changes this weight. Dispose unsubscribes again, which also
    // covers a task released before its pause ended.
    Unsubscribe();
    this->InvokeFinishEvent();
}

template <class T>
void IdleTaskBase<T>::Unsubscribe() {
    if (IBotTaskHost* host = this->Bot()) host->Tasks().TaskFinishedEvent.Remove(*this, &IdleTaskBase::OnTaskFinished);
}

// The template bodies live in this source file, so another data type needs its own instantiation
// line here to link.
template class IdleTaskBase<ShortIdleTaskData>;
template class IdleTaskBase<LongIdleTaskData>;

void ShortIdleTask::OnTaskFinished(ITask& task) {
    // A finished long idle task does count here: at weight 5, one of weight 20 brings this task to
    // 25.
    if (dynamic_cast<const ShortIdleTask*>(&task)) return;
    weight = SaturatingAdd(weight, task.Weight());
}

void LongIdleTask::OnTaskFinished(ITask& task) {
    if (dynamic_cast<const LongIdleTask*>(&task) || !Data) return;
    weight = SaturatingAdd(weight, Data->IncrementWeight);
}

void ChangeAreaTask::Initialize(std::uint32_t groupId, std::uint32_t taskWeight, std::int32_t taskUid,
                                IBotTaskHost* taskBot, std::any data) {
    BaseDataTask::Initialize(groupId, taskWeight, taskUid, taskBot, std::move(data));
    // Without a host the deadline is not set, so a fresh task keeps NoDeadline and never becomes
    // executable.
    if (!taskBot) return;
    taskBot->Tasks().TaskFinishedEvent.Add(*this, &ChangeAreaTask::OnTaskFinishedEvent);
    changeAreaTime = Now() + (Data ? Data->Timeout : 0.0f);
}

bool ChangeAreaTask::CanExecute() { return changeAreaTime < Now(); }

void ChangeAreaTask::OnTaskFinishedEvent(ITask&) {
    IBotTaskHost* host = Bot();
    if (!host || !Data) return;
    const std::vector<TaskPtr>& available = host->Tasks().AvailableTasks();
    // The size becomes signed before the subtraction, so an empty list gives -1 and not a huge
    // number. With a maximum of 3, four candidates are not enough (3 > 3 fails) but five are.
    // Below that, a single candidate that is neither idle nor an area change also counts as work.
    bool realWork = std::int64_t(available.size()) - 1 > Data->AvailableTasksMaxSize;
    for (std::size_t i = 0; !realWork && i < available.size(); ++i)
        realWork = available[i] && !IsIdle(*available[i]) && !dynamic_cast<const ChangeAreaTask*>(available[i].get());
    // The timeout restarts from now and does not add up. With only idle candidates the old
    // deadline stands, and so can run out.
    if (realWork) changeAreaTime = Now() + Data->Timeout;
}

void ChangeAreaTask::Execute() {
    BaseTask::Execute();
    if (IBotTaskHost* host = Bot()) {
        if (const std::uint64_t area = ChooseArea(); area != 0) host->SetActiveArea(area);
    }
    InvokeFinishEvent();
}

// Execute checks the host before calling, as it is used unchecked here. Zero means no move. With
// neighbours 2 and 4 and previous area 2 the result is 4; if 2 is the only neighbour, the bot goes
// back there.
std::uint64_t ChangeAreaTask::ChooseArea() const {
    IBotTaskHost* host = Bot();
    const auto* own = host->AvailableItems().Areas().Find(host->AreaMask());
    if (!own || !*own) return 0;
    const std::uint64_t previous = host->PreviousAreaMask();
    std::uint64_t firstNonZero = 0;
    for (const auto& [key, area] : (*own)->AdjacentAreas) {
        if (key == 0) continue;
        if (firstNonZero == 0) firstNonZero = key;
        if (previous == NoAreaMask || key != previous) return key;
    }
    return firstNonZero;
}

void ChangeAreaTask::Dispose() {
    if (IBotTaskHost* host = Bot()) host->Tasks().TaskFinishedEvent.Remove(*this, &ChangeAreaTask::OnTaskFinishedEvent);
    changeAreaTime = NoDeadline;
    BaseDataTask::Dispose();
}

bool BoosterTask::CanExecute() {
    GameLevel* current = CurrentLevel();
    ActiveBoostersController* controller = current ? current->GetActiveBoostersController() : nullptr;
    if (!controller) return false;
    // The flag, not the list, records the fetch, so a cook without boosters is not asked about
    // again. It stays unset until a controller exists.
    if (!fetched) {
        for (const Boosters::ActiveBooster* booster : controller->GetActiveBoosters(BotId()))
            boosterIds.push_back(booster->BoosterId);
        fetched = true;
    }
    return controller->GetActiveBoostersState(BotId()) == SvMessages::BoosterPowerStateReady && !boosterIds.empty();
}

void BoosterTask::Execute() {
    BaseTask::Execute();
    GameLevel* current = CurrentLevel();
    ActiveBoostersController* controller = current ? current->GetActiveBoostersController() : nullptr;
    // A controller is only found through a level, so current is not null inside this branch.
    if (controller && !boosterIds.empty()) {
        const std::uint32_t boosterId = boosterIds.front();
        controller->ActivateBooster(boosterId, BotId());
        // In a match the server hears of it; offline nothing is sent.
        if (current->Context().mode == GameMode::Master && current->Context().messages) {
            SvMessages::GameMessage message;
            message.set_type(SvMessages::GameMessageTypeBoosterActivation);
            message.mutable_boosteractivation()->set_characterid(BotId());
            message.mutable_boosteractivation()->set_boosterid(boosterId);
            current->Context().messages->Send(message);
        }
    }
    InvokeFinishEvent();
}

}  // namespace Zestory::Bots::Tasks
