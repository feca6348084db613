// The interactive stands: each holds one piece for the scene's life and shows its state.

#include <charconv>

#include "arena/hud/progress_animators.h"
#include "base/loop.h"
#include "base/random.h"
#include "core/localization_manager.h"
#include "engine/input/pointer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/input_field.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "stand.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/progress.h"

namespace Zestory::Tests {
namespace {

constexpr int PrimaryPointer = 0;

// A scene without an event system counts as not pressed.
bool Pressed(const Component& stand) {
    const EventSystem* input = EventSystem::Of(stand.GetScene());
    return input && input->PointerPressedThisFrame(PrimaryPointer);
}

// Moves `progress` a `step` further on each press of the primary pointer, then shows it.
class SteppedByPresses : public Component {
protected:
    // Advances before showing, so Show sees the new value and may adjust `progress`, as
    // ProgressDebugger does when it wraps. Frames without a press leave the display alone.
    void Update() override {
        if (!Pressed(*this)) return;
        progress += step;
        Show();
    }
    virtual void Show() = 0;

    // Zero moves nothing, so a derived stand has to set its own step before the first press.
    float step = 0;
    float progress = 0;
};

}  // namespace

// ---- ProgressDebugger: a discrete bar stepping through sevenths on each press ----

class ProgressDebugger : public SteppedByPresses {
public:
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("discreteProgress", discreteProgress);
    }

protected:
    void Start() override {
        discreteProgress->OnReturnToPull();
        discreteProgress->SetIsVisible(true);
        // Set in code and not offered as a field, unlike the step of ProgressDebugger1.
        step = 1.0f / 7.0f;
    }
    void Show() override {
        // Subtracts 1 instead of resetting to 0, which keeps the remainder: 8/7 becomes 1/7, so
        // the bar goes on in sevenths.
        if (progress > 1) progress -= 1;
        discreteProgress->SetValue(progress);
    }

private:
    Ref<DiscreteProgressbar> discreteProgress;
};
ZESTORY_COMPONENT(ProgressDebugger);

// ---- ProgressDebugger1: an animated bar and a counter, a tenth further on each press ----

class ProgressDebugger1 : public SteppedByPresses {
public:
    // A default given at construction, which the scene's `step` field can replace; set in Start,
    // it would overwrite the scene's value.
    ProgressDebugger1() { step = 0.1f; }
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("progressAnimator", progressAnimator);
        fields.Required("counterAnimator", counterAnimator);
        fields.Value("step", step);
    }

protected:
    void Start() override {
        progressAnimator->Init(0);
        counterAnimator->Init(0, 100, CounterAnimator::CounterFormat::WithTotalValue);
    }
    void Show() override {
        // Repeated presses carry `progress` past 1, so the bar's value is clamped: at about 1.1 it
        // is still given 1.
        progressAnimator->Run(std::clamp(progress, 0.0f, 1.0f));
        // Rounds because a sum of tenths is not exact in floating point: a product of 29.999998
        // has to show as 30, and plain truncation would make it 29.
        counterAnimator->Run(std::int32_t(std::lround(progress * 100)));
    }

private:
    Ref<ProgressAnimatorV2> progressAnimator;
    Ref<CounterAnimator> counterAnimator;
};
ZESTORY_COMPONENT(ProgressDebugger1);

// ---- NumericFormatTest: a number with the table's group separators ----

class NumericFormatTest : public Component {
public:
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Value("number", number);
        fields.Required("text", text);
    }

protected:
    // Formats the number again in each frame, so a change of the field or of the table's
    // separators shows without further calls.
    void Update() override { text->SetText(LocalizationManager::FormatNumericValue(number)); }

private:
    std::int32_t number = 123456789;
    Ref<Text> text;
};
ZESTORY_COMPONENT(NumericFormatTest);

// ---- TimerBucketSuspendingTest: timers added, paused, suspended and stopped by buttons ----

class TimerBucketSuspendingTest : public Component {
public:
    // In milliseconds, the unit of Now(), so a timer runs for ten seconds.
    static constexpr std::int64_t Duration = 10'000;

    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("debugInfo", debugInfo);
        fields.Required("timerId", timerId);
        fields.Required("timerTypeId", timerTypeId);
        fields.Operation("AddTimer", &TimerBucketSuspendingTest::AddTimer);
        fields.Operation("SuspendAll", &TimerBucketSuspendingTest::SuspendAll);
        fields.Operation("UnsuspendAll", &TimerBucketSuspendingTest::UnsuspendAll);
        fields.Operation("SuspendThisType", &TimerBucketSuspendingTest::SuspendThisType);
        fields.Operation("PauseThis", &TimerBucketSuspendingTest::PauseThis);
        fields.Operation("ResumeThis", &TimerBucketSuspendingTest::ResumeThis);
        fields.Operation("IncreaseDurationAndResumeThis", &TimerBucketSuspendingTest::IncreaseDurationAndResumeThis);
        fields.Operation("StopThis", &TimerBucketSuspendingTest::StopThis);
    }

    void AddTimer() {
        std::int64_t entity = 0;
        // Finds the smallest entity id not in use: with timers 0, 1 and 3 present the new one gets
        // 2. The lambda copies `entity`, but it is created anew on each pass and so sees the
        // current value.
        while (std::any_of(timersBucket.Timers().begin(), timersBucket.Timers().end(),
                           [entity](const Timers::Timer& t) { return t.entityID == entity; }))
            ++entity;
        timersBucket.Add(entity, Timers::TimerType(random.Range(1, 4)), Duration);
    }
    void SuspendAll() { timersBucket.Suspend(); }
    void UnsuspendAll() { timersBucket.Unsuspend(); }
    void SuspendThisType() {
        // Text that is not a number has been logged by Number, and nothing is suspended then.
        if (const auto type = Number(*timerTypeId)) {
            // The bucket takes a list of types here, so the single type is wrapped in an array of
            // one; the call without arguments in SuspendAll names no types.
            const Timers::TimerType types[] = {Timers::TimerType(*type)};
            timersBucket.Suspend(types);
        }
    }
    void PauseThis() {
        // Uses the time of the press, not that of the last Update. Without a matching timer the
        // button does nothing.
        if (const auto timer = Selected()) timersBucket.Pause(*timer, Now());
    }
    void ResumeThis() {
        if (const auto timer = Selected()) timersBucket.Resume(*timer, Now(), Duration);
    }
    void IncreaseDurationAndResumeThis() {
        // Differs from ResumeThis only in the duration passed, 20,000 ms instead of 10,000.
        if (const auto timer = Selected()) timersBucket.Resume(*timer, Now(), 2 * Duration);
    }
    void StopThis() {
        // Names the timer by entity and type together, both taken from the copy that Selected
        // found.
        if (const auto timer = Selected()) timersBucket.Stop(timer->entityID, timer->type);
    }

protected:
    void Start() override {
        random = GetLoop().Stream("stands.timers");
        // Registers a logic object for each of the three types; the bucket receives ownership of
        // them. They report start, stop and finish in the log.
        for (auto type : {Timers::TimerType::CharacterMoving, Timers::TimerType::ProductProgressNormal,
                          Timers::TimerType::ProductProgressOver})
            timersBucket.SetTimerLogic(type, std::make_unique<SimpleTestLogic>());
        // The bucket's time starts at 0, and the clock reading taken next makes Now() count from 0
        // too, so both use the same origin.
        timersBucket.SetTime(0);
        startNanos = GetLoop().GetClock().MonotonicNanos();
    }
    void Update() override {
        // Read once and used for both calls, so the text describes the timers at the very moment
        // the bucket was updated to.
        const std::int64_t now = Now();
        timersBucket.Update(now);
        debugInfo->SetText(Describe(now));
    }

private:
    struct SimpleTestLogic : Timers::AbstractTimerLogic {
        void Start(const Timers::Timer& t) override { StandLog().Info("--- timer started " + t.ToString()); }
        void Stop(const Timers::Timer& t) override { StandLog().Info("--- timer stopped " + t.ToString()); }
        void Finish(const Timers::Timer& t) override { StandLog().Info("--- timer finished " + t.ToString()); }
    };

    // The real time since the stand started, in whole milliseconds.
    std::int64_t Now() const { return (GetLoop().GetClock().MonotonicNanos() - startNanos) / 1'000'000; }

    static std::optional<std::int64_t> Number(const InputField& field) {
        const std::string& text = field.GetText();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be one number. "12a" is refused because parsing stops before the
        // end, " 5" because from_chars skips no spaces, and a value beyond 64 bits through
        // `error`; "-3" is accepted.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            StandLog().Warn("not a number: " + text);
            return std::nullopt;
        }
        return value;
    }

    // The first timer of the entity typed into `timerId`.
    std::optional<Timers::Timer> Selected() const {
        const auto entity = Number(*timerId);
        if (!entity) return std::nullopt;
        // Returns a copy, so the caller holds no reference into the bucket's list while it pauses,
        // resumes or stops the timer. If several timers share the entity, the first in the list
        // wins, whatever its type.
        for (const Timers::Timer& timer : timersBucket.Timers())
            if (timer.entityID == *entity) return timer;
        return std::nullopt;
    }

    std::string Describe(std::int64_t now) const {
        std::string text = "TimerBuckets ";
        if (timersBucket.IsAnyTypesSuspended()) {
            text += "suspended types: ";
            for (const auto type : timersBucket.SuspendedTypes()) text += "\n\t --- " + Timers::TimerTypeName(type);
        }
        text += "\n Timers count: " + std::to_string(timersBucket.Timers().size());
        text += "\n Suspended timers list elements count: " + std::to_string(timersBucket.SuspendedTimers().size());
        // The suspended list can hold entries of type Unknown, which this count leaves out. A list
        // of five with two such entries is shown as 5 elements and 3 real timers.
        const auto real = std::count_if(timersBucket.SuspendedTimers().begin(), timersBucket.SuspendedTimers().end(),
                                        [](const Timers::Timer& t) { return t.type != Timers::TimerType::Unknown; });
        text += "\n Real suspended timers count: " + std::to_string(real);
        text += "\n Timers:";
        for (const Timers::Timer& t : timersBucket.Timers())
            text += "\n id=" + std::to_string(t.entityID) + " start=" + std::to_string(t.startTime) +
                    " end=" + std::to_string(t.endTime) + " pause=" + std::to_string(t.pauseTime) +
                    " IsSuspended=" + (timersBucket.IsSuspended(t) ? "True" : "False") +
                    " normal= " + std::to_string(t.GetNormValue(now)) + " type= " + Timers::TimerTypeName(t.type);
        return text;
    }

    Timers::TimersBucket timersBucket;
    Random random;
    // The clock reading at Start, from which Now() measures; until then the result would be the
    // raw clock value.
    std::int64_t startNanos = 0;
    Ref<Text> debugInfo;
    Ref<InputField> timerId;
    Ref<InputField> timerTypeId;
};
ZESTORY_COMPONENT(TimerBucketSuspendingTest);

}  // namespace Zestory::Tests
