#pragma once
// A tween changes a value over time: a position, a scale, a colour, anything with a getter and
// a setter. It starts by itself in the animate phase of the frame it was made in, after its
// delay, from the value it finds then; it plays forward (or backwards), loops, can be paused,
// rewound and replayed, and ends at exactly its end value.
//
//     Tweens::Scale(icon, 1.5f, 0.3f).SetEase(Ease::OutBack, 3).OnComplete(*this, [this] { Done(); });
//
// A tween belongs to its owner (by default the object it changes) and ends silently when the
// owner dies. A tween that completes calls its completion hook, then, unless it was told to
// stay (`SetAutoKill(false)`), it is killed, which calls its kill hook; killing it before then
// calls the kill hook alone, or, with `complete`, jumps to its end and calls both. A killed
// tween is dead to every `Ref`. Tweens advance in scaled game time unless told otherwise, by
// their own time scale too, whether or not anything is drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "engine/scene/math.h"
#include "engine/tween/ease.h"

namespace Zestory {

class TweenRunner;
class Sequence;

enum class LoopType { Restart, Yoyo };

class Tween : public Trackable {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    ~Tween() override;

    // Settings.
    Tween& SetEase(Ease ease, float overshoot = DefaultOvershoot);
    // The fraction of the way by a curve of the fraction of the time.
    Tween& SetEase(const Curve& curve);
    Tween& SetDelay(float seconds);
    // `loops` passes; -1 loops for ever. Yoyo plays every second pass backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTimeScale(float scale);
    // Real time, which runs on while the game's time scale is 0.
    Tween& SetUnscaledTime(bool unscaled = true);
    // False keeps a completed tween, to rewind and play it again; kill it when done.
    Tween& SetAutoKill(bool autoKill);
    Tween& OnComplete(Callback<> hook);
    Tween& OnKill(Callback<> hook);

    // Control. A tween inside a sequence is driven by the sequence.
    void Play();
    void Pause();
    void PlayForward();
    void PlayBackwards();
    // Back to the start (before the delay too, unless told), paused.
    void Rewind(bool includeDelay = true);
    void Restart();
    // To the end, calling the completion hook. Not for a tween that loops for ever.
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const { return !killed; }
    bool IsPlaying() const { return playing && !killed; }
    bool IsComplete() const { return completed; }
    // One pass, or all of them (infinite for endless loops); never the delay.
    float Duration(bool includeLoops = true) const;
    float Delay() const { return delay; }

protected:
    Tween(TweenRunner& runner, LifeToken owner, LifeToken target);

    // Before the first value is set: takes the start value.
    virtual void Startup() {}
    // Shows the pass between `from` and `to` seconds (both within 0..Duration(false)); `first`
    // when this is the first since the start, `silent` when hooks inside must not run.
    virtual void Seek(float from, float to, bool first, bool silent) = 0;
    virtual float PassDuration() const = 0;
    // Kills what it holds, with their kill hooks unless `silent`.
    virtual void KillInside(bool /*silent*/) {}
    // The fraction of the way for the fraction `t` of a pass.
    float Eased(float t) const { return easing(t); }

private:
    friend class TweenRunner;
    friend class Sequence;

    // Moves to `target` seconds from the start; completes at the end unless `silent`.
    void MoveTo(float target, bool silent);
    void Walk(float playTime, bool silent);
    void SeekPass(float local, bool silent);
    float TotalTime() const;
    void Finish(bool autoKillAllowed);
    // Kills without any hook, for a dead owner.
    void Drop();
    void Step(float seconds);

    TweenRunner& runner;
    LifeToken owner;
    LifeToken target;
    Easing easing;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float timeScale = 1;
    bool unscaled = false;
    bool autoKill = true;
    Callback<> onComplete;
    Callback<> onKill;

    float time = 0;  // seconds from the start, delay included
    int direction = 1;
    bool playing = true;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool nested = false;  // inside a sequence
    bool firstSeek = true;
    int pass = 0;         // the pass shown last
    float passLocal = 0;  // and where in it, before a yoyo pass is mirrored
};

// A tween of a value of type T (float, Vec2, Vec3, Vec4, Color or Quat) from what the getter
// gives when it starts to `end`.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(TweenRunner& runner, LifeToken owner, LifeToken target, Getter getter, Setter setter, T end, float duration)
        : Tween(runner, std::move(owner), std::move(target)),
          getter(std::move(getter)),
          setter(std::move(setter)),
          end(end),
          duration(duration) {}

protected:
    void Startup() override { start = getter(); }
    void Seek(float, float to, bool, bool) override {
        setter(Interpolate(start, end, Eased(duration > 0 ? to / duration : 1)));
    }
    float PassDuration() const override { return duration; }

private:
    static T Interpolate(const T& a, const T& b, float f) {
        if constexpr (std::is_same_v<T, Quat>)
            return SlerpUnclamped(a, b, f);
        else if constexpr (std::is_same_v<T, Color>)
            return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
        else
            return a + (b - a) * f;
    }

    Getter getter;
    Setter setter;
    T start{};
    T end;
    float duration;
};

// The punch's offset, as a fraction of its amount, at the fraction `t` of its time.
float PunchShape(float t, float duration, int vibrato, float elasticity);

// A tween that shakes a value around where it starts: `amount` out, then back past the start by
// `elasticity` of the way, `vibrato` times a second, dying away to end exactly where it began.
template <class T>
class PunchTweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    PunchTweener(TweenRunner& runner, LifeToken owner, LifeToken target, Getter getter, Setter setter, T amount,
                 float duration, int vibrato, float elasticity)
        : Tween(runner, std::move(owner), std::move(target)),
          getter(std::move(getter)),
          setter(std::move(setter)),
          amount(amount),
          duration(duration),
          vibrato(vibrato),
          elasticity(elasticity) {}

protected:
    void Startup() override { start = getter(); }
    void Seek(float, float to, bool, bool) override {
        setter(start + amount * PunchShape(Eased(duration > 0 ? to / duration : 1), duration, vibrato, elasticity));
    }
    float PassDuration() const override { return duration; }

private:
    Getter getter;
    Setter setter;
    T start{};
    T amount;
    float duration;
    int vibrato;
    float elasticity;
};

// A tween along a path through waypoints from where it starts: straight segments, or a
// Catmull-Rom spline through them with `resolution` points per segment. It moves at an even
// speed along the path.
enum class PathType { Linear, CatmullRom };

class PathTweener : public Tween {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(const Vec3&)>;

    PathTweener(TweenRunner& runner, LifeToken owner, LifeToken target, Getter getter, Setter setter,
                std::vector<Vec3> waypoints, float duration, PathType type, int resolution);

    // The path as it is once started: its points, first the start.
    const std::vector<Vec3>& Points() const { return points; }

protected:
    void Startup() override;
    void Seek(float from, float to, bool first, bool silent) override;
    float PassDuration() const override { return duration; }

private:
    Getter getter;
    Setter setter;
    std::vector<Vec3> waypoints;
    float duration;
    PathType type;
    int resolution;
    std::vector<Vec3> points;
    std::vector<float> distances;  // along the path, by point
};

}  // namespace Zestory
