/*
 * Keeps a level's timers in one list and turns their start, pause, re-timing, stop and end into
 * calls on the logic bound to the timer's type. Callers address a timer by entity and type, while
 * Update, given the time, ends those that are due. A suspension is an ordinary pause whose timers
 * are also copied to a second list, from which Unsuspend resumes them. Logics run in the middle of
 * these operations and may change the list, so the code hands them copies and looks timers up
 * again afterwards.
 */
#include "level/timers/timers_bucket.h"

#include <exception>
#include <stdexcept>

#include "base/collection_util.h"
#include "messages/arenas/messages.pb.h"

namespace Zestory::Timers {

TimersBucket::TimersBucket() = default;

// A second logic for the same type replaces the first. A null one is stored too, and Guarded then
// treats the type as having no logic.
void TimersBucket::SetTimerLogic(TimerType type, std::unique_ptr<AbstractTimerLogic> logic) {
    timerLogics[type] = std::move(logic);
}

void TimersBucket::Update(std::int64_t time) {
    // Set before any logic runs, so that a timer added by duration during the pass counts from
    // this time.
    CurrentTime = time;
    finishedTimers.clear();
    // At time 5000 a timer ending at 5000 is due and one ending at 5001 is not; a paused one waits
    // whatever its end. A timer that a logic adds during the pass is not in this list, so it
    // finishes in a later Update at the earliest.
    for (const Timer& timer : timers)
        if (timer.endTime <= time && timer.pauseTime == 0) finishedTimers.push_back(timer);
    if (finishedTimers.empty()) return;
    CollectionUtil::QuickSort(finishedTimers, timerComparer);
    // The list is fixed for the pass; a logic may change `timers` (or release the bucket) at will.
    for (std::size_t i = 0; i < finishedTimers.size(); ++i) {
        // A copy, because the logic may release the bucket, which empties finishedTimers while
        // this timer is still in use.
        const Timer finished = finishedTimers[i];
        const int index = GetTimerIndex(finished.entityID, finished.type);
        if (index < 0) continue;  // stopped by an earlier finish of this pass
        // Removed before the logic hears of it, so that the logic can add a timer of the same
        // entity and type without the "already exists" error.
        timers.erase(timers.begin() + index);
        FinishTimer(finished);
    }
}

// With CurrentTime 5000 and a duration of 3000 the timer runs from 5000 to 8000.
Timer TimersBucket::Add(std::int64_t entityID, TimerType type, std::int64_t duration) {
    return Add(entityID, type, CurrentTime, CurrentTime + duration, 0);
}

Timer TimersBucket::Add(std::int64_t entityID, TimerType type, std::int64_t startTime, std::int64_t endTime,
                        std::int64_t pauseTime) {
    if (IsExists(entityID, type)) {
        log.WithField("type", TimerTypeName(type)).WithField("entityID", entityID).Error("timer already exists");
        // The old timer's logic gets its Stop before the new timer is listed, and any suspension
        // record of the old one goes with it.
        Stop(entityID, type);
    }
    const Timer timer{type, startTime, endTime, pauseTime, entityID};
    timers.push_back(timer);
    // A timer that arrives already paused is listed without a Start call and without a suspension
    // record.
    if (pauseTime == 0) {
        StartTimer(timer);
        // A timer of a suspended type is started and then frozen at once, so its logic gets Start
        // followed by Pause. If Start has already removed the timer, Pause returns a blank one,
        // and Unsuspend drops blanks.
        if (MustBeSuspended(type)) suspendedTimers.push_back(Pause(entityID, type, CurrentTime));
    }
    return timer;
}

Timer TimersBucket::Set(const events::Timer& message, TimerType type) {
    Timer timer;
    timer.Set(message);
    // Assigned after the message is read, so the caller's type wins.
    timer.type = type;
    return Set(timer);
}

Timer TimersBucket::Set(const Timer& timer) {
    const int index = GetTimerIndex(timer.entityID, timer.type);
    if (index < 0) return Add(timer.entityID, timer.type, timer.startTime, timer.endTime, timer.pauseTime);
    Timer& stored = timers[std::size_t(index)];
    // During a suspension an incoming running timer still changes the start and end, but the
    // stored pauseTime stays. Without this, the update would set the timer running in the middle
    // of the suspension.
    const bool keepFrozen = timer.IsRunning() && IsSuspended(timer.entityID, timer.type);
    stored.type = timer.type;
    stored.startTime = timer.startTime;
    stored.endTime = timer.endTime;
    stored.entityID = timer.entityID;
    if (!keepFrozen) stored.pauseTime = timer.pauseTime;
    // Copied because the logic may add or remove timers, which would leave the reference into the
    // vector dangling.
    const Timer updated = stored;
    UpdateTimer(updated);
    return updated;
}

bool TimersBucket::TryGetTimerByEntityID(std::int64_t entityID, TimerType type, Timer& timer) const {
    const int index = GetTimerIndex(entityID, type);
    timer = index < 0 ? Timer{} : timers[std::size_t(index)];
    return index >= 0;
}

void TimersBucket::Stop(std::int64_t entityID, TimerType type) {
    const int index = GetTimerIndex(entityID, type);
    if (index < 0) return;
    const Timer timer = timers[std::size_t(index)];
    // The timer is still listed while its logic handles the stop, unlike in Update, where it is
    // gone before Finish. The removals below search again because the logic may have moved or
    // removed entries.
    StopTimer(timer);
    RemoveTimer(entityID, type);
    RemoveFromSuspended(entityID, type);
}

void TimersBucket::Stop(std::int64_t entityID) {
    // Walks from the back, so for an entity with timers added in the order A, B this stops B and
    // leaves A running.
    for (std::size_t i = timers.size(); i-- > 0;) {
        if (timers[i].entityID != entityID) continue;
        const Timer timer = timers[i];
        StopTimer(timer);
        RemoveTimer(entityID, timer.type);
        RemoveFromSuspended(entityID, timer.type);
        return;
    }
}

Timer TimersBucket::Pause(std::int64_t entityID, TimerType type, std::int64_t time) {
    const int index = GetTimerIndex(entityID, type);
    if (index < 0) {
        log.WithField("type", TimerTypeName(type))
            .WithField("entityID", entityID)
            .Error("timer index for pause not found");
        return {};
    }
    Timer& stored = timers[std::size_t(index)];
    if (stored.IsRunning()) {
        stored.pauseTime = time;
        const Timer paused = stored;
        PauseTimer(paused, true);
        return paused;
    }
    // Paused again by hand: the suspension lets go of it, and it stays paused past `Unsuspend`.
    const int suspended = GetSuspendedTimerIndex(entityID, type);
    // The entry is blanked rather than erased, so the other entries keep their positions. The
    // original pauseTime stays and the logic is not called again.
    if (suspended >= 0) suspendedTimers[std::size_t(suspended)] = Timer{};
    return stored;
}

Timer TimersBucket::Resume(std::int64_t entityID, TimerType type, std::int64_t time, std::int64_t duration) {
    const int index = GetTimerIndex(entityID, type);
    if (index < 0) {
        log.WithField("type", TimerTypeName(type))
            .WithField("entityID", entityID)
            .Error("timer index for resume not found");
        return {};
    }
    Timer stored = timers[std::size_t(index)];
    if (stored.IsRunning()) return stored;
    // While the type is suspended, a resume is only noted: the timer joins the suspended list and
    // starts running at Unsuspend.
    if (MustBeSuspended(type)) {
        if (!IsSuspended(entityID, type)) suspendedTimers.push_back(stored);
        return stored;
    }
    // The start moves by the length of the pause. A timer from 1000 to 5000, paused at 3000 and
    // resumed at 10000 with duration 4000, now runs from 8000 to 12000, so the 2000 it had left
    // are kept.
    stored.startTime += time - stored.pauseTime;
    stored.endTime = stored.startTime + duration;
    stored.pauseTime = 0;
    timers[std::size_t(index)] = stored;
    PauseTimer(stored, false);
    return stored;
}

void TimersBucket::Suspend() { Suspend(AllTimerTypes); }

void TimersBucket::Suspend(std::span<const TimerType> types) {
    if (IsAnyTypesSuspended()) {
        log.Error("Timers bucket is already suspended for several timers types!");
        return;
    }
    const auto listed = [&](TimerType type) {
        for (TimerType t : types)
            if (t == type) return true;
        return false;
    };
    for (int i = 0; i < int(timers.size()); ++i) {
        const Timer timer = timers[std::size_t(i)];
        // Timers paused by hand are passed over, so they get no suspension record and Unsuspend
        // leaves them paused.
        if (!timer.IsRunning() || !listed(timer.type)) continue;
        suspendedTimers.push_back(Pause(timer.entityID, timer.type, CurrentTime));
        // The logic may have changed the list: go on after this timer, wherever it now is.
        const int now = GetTimerIndex(timer.entityID, timer.type);
        // If the logic removed the timer, the next one has slid into its place; stepping back by
        // one makes the loop's increment land on it.
        i = now >= 0 ? now : i - 1;
    }
    currentSuspendedTimersTypes.insert(types.begin(), types.end());
}

void TimersBucket::Unsuspend() {
    if (!IsAnyTypesSuspended()) return;
    // Cleared first, since Resume would otherwise find the type still suspended and leave the
    // timer paused.
    currentSuspendedTimersTypes.clear();
    std::erase_if(suspendedTimers, [](const Timer& t) { return t.IsZero(); });
    for (std::size_t i = 0; i < suspendedTimers.size(); ++i) {
        const Timer copy = suspendedTimers[i];
        Resume(copy.entityID, copy.type, CurrentTime, copy.endTime - copy.startTime);
    }
    suspendedTimers.clear();
}

void TimersBucket::Release() {
    timers.clear();
    suspendedTimers.clear();
    // Also ends an Update pass in progress, as its loop checks the size of this list before each
    // step.
    finishedTimers.clear();
    timerLogics.clear();
    currentSuspendedTimersTypes.clear();
}

int TimersBucket::GetTimerIndex(std::int64_t entityID, TimerType type) const {
    for (std::size_t i = 0; i < timers.size(); ++i)
        if (timers[i].entityID == entityID && timers[i].type == type) return int(i);
    return -1;
}

int TimersBucket::GetSuspendedTimerIndex(std::int64_t entityID, TimerType type) const {
    for (std::size_t i = 0; i < suspendedTimers.size(); ++i)
        if (suspendedTimers[i].entityID == entityID && suspendedTimers[i].type == type) return int(i);
    return -1;
}

void TimersBucket::RemoveFromSuspended(std::int64_t entityID, TimerType type) {
    const int index = GetSuspendedTimerIndex(entityID, type);
    if (index >= 0) suspendedTimers.erase(suspendedTimers.begin() + index);
}

void TimersBucket::RemoveTimer(std::int64_t entityID, TimerType type) {
    const int index = GetTimerIndex(entityID, type);
    if (index >= 0) timers.erase(timers.begin() + index);
}

template <class Call>
void TimersBucket::Guarded(const Timer& timer, const char* message, Call call) {
    try {
        const auto found = timerLogics.find(timer.type);
        // A missing logic is thrown as an exception so that it reaches the same log line as a
        // failure inside a logic.
        if (found == timerLogics.end() || !found->second)
            throw std::out_of_range("no timer logic for type " + TimerTypeName(timer.type));
        const std::shared_ptr<AbstractTimerLogic> logic = found->second;
        call(*logic);
    } catch (const std::exception& error) {
        // The bucket's own change stands after a failure: a timer whose Start threw remains listed
        // and can still finish.
        log.WithField("timer", timer.ToString()).WithField("exception", std::string(error.what())).Error(message);
    }
}

void TimersBucket::StartTimer(const Timer& timer) {
    Guarded(timer, "start timer exception ", [&](AbstractTimerLogic& logic) { logic.Start(timer); });
}

void TimersBucket::StopTimer(const Timer& timer) {
    Guarded(timer, "stop timer exception", [&](AbstractTimerLogic& logic) { logic.Stop(timer); });
}

void TimersBucket::PauseTimer(const Timer& timer, bool isPaused) {
    Guarded(timer, "pause timer exception ", [&](AbstractTimerLogic& logic) { logic.Pause(timer, isPaused); });
}

void TimersBucket::UpdateTimer(const Timer& timer) {
    Guarded(timer, "update timer exception", [&](AbstractTimerLogic& logic) { logic.Update(timer); });
}

void TimersBucket::FinishTimer(const Timer& timer) {
    Guarded(timer, "finish timer exception", [&](AbstractTimerLogic& logic) { logic.Finish(timer); });
}

}  // namespace Zestory::Timers
