#pragma once
// The countdown of a level: its length, the moment it started, its pauses, and the ms left.
//
// Every frame it works out the time left and announces it; the HUD shows it, the offline level
// ends when it reaches 0, and the bots compare the time played with the level's length. It counts
// on the level time but is no timer of the bucket: a pause of the level pauses it by `SetPause`.

#include <cstdint>
#include <functional>

#include "base/event.h"

namespace Zestory {

class ITimerController {
public:
    virtual ~ITimerController() = default;

    // The ms left, every frame of play; the last announcement is 0.
    Event<std::int64_t> TimerChangedEvent;

    // Time played so far, pauses left out.
    virtual std::int64_t ArenaTimeMs() const = 0;
    // Once `Run` has been called with a positive time; stays true when the time is over.
    virtual bool IsRunning() const = 0;
    virtual std::int64_t TimeLeft() const = 0;
    virtual void SetTimeLeft(std::int64_t value) = 0;
    virtual std::int64_t LevelDuration() const = 0;
    virtual void SetLevelDuration(std::int64_t value) = 0;
    virtual void SetPause(bool pause) = 0;
    virtual void Update(std::int64_t time) = 0;
    virtual void Run(std::int64_t startTime) = 0;
};

class TimerController final : public ITimerController {
public:
    // `now` reads the level time.
    TimerController(std::int64_t timeStamp, std::function<std::int64_t()> now);

    std::int64_t ArenaTimeMs() const override;
    bool IsRunning() const override { return endTime > 0; }
    std::int64_t TimeLeft() const override { return timeLeft; }
    void SetTimeLeft(std::int64_t value) override { timeLeft = value; }
    std::int64_t LevelDuration() const override { return levelDuration; }
    void SetLevelDuration(std::int64_t value) override { levelDuration = value; }
    void SetPause(bool pause) override;
    void Update(std::int64_t time) override;
    // Starts counting at `startTime`. A pause in force counts from the start on; pauses before
    // the start are forgotten.
    void Run(std::int64_t startTime) override;

private:
    std::function<std::int64_t()> now;
    std::int64_t timeLeft = 0;
    std::int64_t levelDuration = 0;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;             // moved forward by every pause; 0 until `Run`
    std::int64_t pausedTime = 0;          // when the pause in force began; 0 when not paused
    std::int64_t pauseDurationTotal = 0;  // of the finished pauses
    bool isPaused = false;
};

}  // namespace Zestory
