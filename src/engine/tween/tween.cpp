/*
 * Keeps the clock of a tween and turns its changes of time into calls to Seek, which derived
 * classes implement. Step goes through MoveTo, which handles the delay and startup, then Walk,
 * which crosses loop passes, then SeekPass, which mirrors yoyo passes. Jumps such as Rewind and
 * Complete use the same path silently. Hooks may kill the tween midway, hence the repeated checks
 * of `killed`. The punch shape and the path tweener supply particular motions.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/tween/tween_runner.h"

namespace Zestory {

Tween::Tween(TweenRunner& r, LifeToken o, LifeToken t) : runner(r), owner(std::move(o)), target(std::move(t)) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease, float overshoot) {
    // The null curve matters: Easing prefers a curve with keys, so one set earlier would otherwise
    // hide this ease.
    easing = Easing{ease, overshoot, nullptr};
    return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
    easing.curve = std::make_shared<const Curve>(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    // Any negative count becomes -1, meaning for ever, and 0 becomes one pass.
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    timeScale = scale;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool value) {
    unscaled = value;
    return *this;
}

Tween& Tween::SetAutoKill(bool value) {
    autoKill = value;
    return *this;
}

Tween& Tween::OnComplete(Callback<> hook) {
    onComplete = std::move(hook);
    return *this;
}

Tween& Tween::OnKill(Callback<> hook) {
    onKill = std::move(hook);
    return *this;
}

float Tween::Duration(bool includeLoops) const {
    const float d = PassDuration();
    if (!includeLoops) return d;
    // An endless tween without length counts as 0, since it has nothing to repeat.
    if (loops < 0) return d > 0 ? std::numeric_limits<float>::infinity() : 0;
    return d * float(loops);
}

float Tween::TotalTime() const { return delay + Duration(true); }

void Tween::Play() {
    if (!killed) playing = true;
}

void Tween::Pause() { playing = false; }

void Tween::PlayForward() {
    direction = 1;
    Play();
}

void Tween::PlayBackwards() {
    direction = -1;
    Play();
}

void Tween::Rewind(bool includeDelay) {
    if (killed) return;
    // The move is silent, so no hooks run on the way back. Without includeDelay it stops where the
    // delay ends.
    MoveTo(includeDelay ? 0 : delay, true);
    playing = false;
    completed = false;
    // Lets hooks placed exactly at the start run again on the next play.
    firstSeek = true;
}

void Tween::Restart() {
    Rewind(true);
    PlayForward();
}

void Tween::Complete() {
    // An endless tween has no end to jump to, so the call leaves it as it is.
    if (killed || loops < 0 || completed) return;
    MoveTo(TotalTime(), true);
    Finish(true);
}

void Tween::Kill(bool complete) {
    if (killed) return;
    if (complete && !completed && loops >= 0) {
        MoveTo(TotalTime(), true);
        Finish(false);
        // The completion hook run by Finish may itself have killed the tween, and then the kill
        // hook has already run.
        if (killed) return;
    }
    // Set before the hook runs, so a hook that calls Kill again returns at once.
    killed = true;
    playing = false;
    Callback<> hook = std::move(onKill);
    onKill.Reset();
    hook();
    KillInside(false);
    EndLife();
}

// Ends the tween without its hooks, as when its owner is gone and they might reach into it.
void Tween::Drop() {
    if (killed) return;
    killed = true;
    playing = false;
    KillInside(true);
    EndLife();
}

void Tween::Finish(bool autoKillAllowed) {
    completed = true;
    playing = false;
    // A copy is called, so the hook stays in place for a replay and may be replaced while it runs.
    Callback<> hook = onComplete;
    hook();
    // A nested tween is kept after finishing, because its sequence may still rewind or loop it.
    if (autoKillAllowed && autoKill && !nested && !killed) Kill(false);
}

void Tween::Step(float seconds) {
    if (killed || !playing || nested) return;
    if (!owner.Alive()) {
        Drop();
        return;
    }
    MoveTo(time + seconds * timeScale * float(direction), false);
    // Playing backwards stops at 0 without a completion hook.
    if (direction < 0 && time <= 0) playing = false;
}

void Tween::MoveTo(float to, bool silent) {
    // Its setter may reach only what its owner keeps alive.
    if (!owner.Alive()) {
        Drop();
        return;
    }
    const float total = TotalTime();
    to = std::clamp(to, 0.0f, total);
    const bool forward = to >= time;
    if (!started) {
        // Nothing shows before the delay is over.
        if (to < delay) {
            time = to;
            return;
        }
        Startup();
        started = true;
        pass = 0;
        passLocal = 0;
        firstSeek = true;
    }
    Walk(std::max(0.0f, to - delay), silent);
    time = to;
    // Moving back from the end allows completion to be reported again.
    if (to < total) completed = false;
    // Silent moves do not finish here; Complete and Kill call Finish themselves after the jump.
    if (!silent && forward && to >= total && !completed && !killed) Finish(true);
}

void Tween::Walk(float playTime, bool silent) {
    const float d = PassDuration();
    if (d <= 0) {
        Seek(0, 0, firstSeek, silent);
        firstSeek = false;
        return;
    }
    const int lastPass = loops < 0 ? INT_MAX : loops - 1;
    const double passes = std::floor(double(playTime) / double(d));
    // Compared as doubles before the conversion, since an endless tween's quotient may not fit an
    // int. With d = 2 and 3 loops, time 5 is pass 2 at 1; time 6 would be pass 3 but is held at
    // the end of pass 2.
    const int targetPass = passes >= double(lastPass) ? lastPass : int(passes);
    const float targetLocal = std::clamp(playTime - float(targetPass) * d, 0.0f, d);
    // Passes are finished one by one, so a long step that spans several still runs the hooks of
    // each.
    while (pass < targetPass && !killed) {
        SeekPass(d, silent);
        ++pass;
        if (loopType == LoopType::Restart) {
            // Each pass starts again from the beginning.
            Seek(d, 0, false, true);
            passLocal = 0;
            firstSeek = true;
        } else {
            passLocal = 0;
        }
    }
    // The same in reverse: each pass is entered at its end and played down to 0.
    while (pass > targetPass && !killed) {
        SeekPass(0, silent);
        --pass;
        if (loopType == LoopType::Restart) {
            Seek(0, d, false, true);
            passLocal = d;
            firstSeek = true;
        } else {
            passLocal = d;
        }
    }
    if (!killed) SeekPass(targetLocal, silent);
}

void Tween::SeekPass(float local, bool silent) {
    const float d = PassDuration();
    // Odd passes run reversed: with d = 2, local 0.5 of pass 1 seeks to 1.5. At a turn both passes
    // meet at the same position, so no jump back is needed.
    const bool mirrored = loopType == LoopType::Yoyo && pass % 2 == 1;
    const float from = mirrored ? d - passLocal : passLocal;
    const float to = mirrored ? d - local : local;
    const bool first = firstSeek;
    // Cleared before Seek, whose hooks may call back into this tween.
    firstSeek = false;
    passLocal = local;
    Seek(from, to, first, silent);
}

// ---- punch ----

float PunchShape(float t, float duration, int vibrato, float elasticity) {
    // Both ends give exactly 0, so a punch leaves no offset behind.
    if (t <= 0 || t >= 1) return 0;
    // Swings out and back, each smaller than the one before, then home.
    const int swings = std::max(2, int(std::lround(float(std::max(vibrato, 1)) * duration)));
    const int segments = swings + 1;
    const float at = t * float(segments);
    // The limit guards against t just under 1 rounding up to a segment past the last.
    const int k = std::min(int(at), segments - 1);
    // Knots alternate in sign and shrink evenly. With 4 swings and elasticity 1 they are 0, 1,
    // -0.75, 0.5, -0.25, 0; elasticity 0 removes the swings to the negative side.
    auto knot = [&](int i) {
        if (i <= 0 || i >= segments) return 0.0f;
        const float amplitude = float(swings - (i - 1)) / float(swings);
        return (i % 2 == 1) ? amplitude : -amplitude * elasticity;
    };
    const float a = knot(k);
    const float b = knot(k + 1);
    const float s = at - float(k);
    // The cosine blend is flat at both ends, so the motion slows into each knot instead of turning
    // sharply.
    const float smooth = 0.5f - 0.5f * std::cos(s * 3.14159265f);
    return a + (b - a) * smooth;
}

// ---- paths ----

PathTweener::PathTweener(TweenRunner& r, LifeToken o, LifeToken t, Getter g, Setter s, std::vector<Vec3> w, float d,
                         PathType pathType, int res)
    : Tween(r, std::move(o), std::move(t)),
      getter(std::move(g)),
      setter(std::move(s)),
      waypoints(std::move(w)),
      duration(d),
      type(pathType),
      resolution(std::max(1, res)) {}

namespace {
// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 just shape the direction there.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
}  // namespace

void PathTweener::Startup() {
    std::vector<Vec3> knots;
    // The path begins at the value current at startup, so it always has at least one knot.
    knots.push_back(getter());
    for (const Vec3& w : waypoints) knots.push_back(w);
    points.clear();
    if (type == PathType::Linear || knots.size() < 3) {
        points = knots;
    } else {
        // The ends repeat themselves, so the spline starts and ends at them.
        points.push_back(knots.front());
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            const Vec3& p0 = knots[i == 0 ? 0 : i - 1];
            const Vec3& p3 = knots[std::min(i + 2, knots.size() - 1)];
            // Starts at 1 because the previous segment has already added the shared knot. 4 knots
            // at resolution 10 give 1 + 3 * 10 = 31 points.
            for (int k = 1; k <= resolution; ++k)
                points.push_back(CatmullRom(p0, knots[i], knots[i + 1], p3, float(k) / float(resolution)));
        }
    }
    // Running length up to each point, parallel to `points`. It does not decrease, which the
    // binary search in Seek needs.
    distances.assign(1, 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        distances.push_back(distances.back() + glm::length(points[i] - points[i - 1]));
}

void PathTweener::Seek(float, float to, bool, bool) {
    if (points.empty()) return;
    // Progress is measured in distance, not in waypoints, so a linear ease keeps an even speed
    // however unevenly they are spaced. A zero duration goes straight to the end.
    const float along = Eased(duration > 0 ? to / duration : 1) * distances.back();
    if (points.size() == 1 || distances.back() <= 0) {
        setter(points.back());
        return;
    }
    // With distances 0, 3, 5 and along = 4, the first larger entry is index 2, and the point lies
    // (4 - 3) / 2 = 0.5 of the way from point 1 to point 2.
    const auto after = std::upper_bound(distances.begin(), distances.end(), along);
    if (after == distances.end()) {
        // At the end, or past it with an overshooting ease: carry on along the last segment.
        const std::size_t n = points.size();
        const float last = distances[n - 1] - distances[n - 2];
        // With distances 0, 3, 5 and along = 5.5 this is 1.25, a quarter of the last segment
        // beyond its end.
        const float over = last > 0 ? (along - distances[n - 2]) / last : 1;
        setter(points[n - 2] + (points[n - 1] - points[n - 2]) * over);
        return;
    }
    // An ease below 0 finds index 0; raising it to 1 keeps i - 1 valid, and the negative f extends
    // the first segment backwards.
    const std::size_t i = std::size_t(std::max<std::ptrdiff_t>(1, after - distances.begin()));
    const float segment = distances[i] - distances[i - 1];
    const float f = segment > 0 ? (along - distances[i - 1]) / segment : 0;
    setter(points[i - 1] + (points[i] - points[i - 1]) * f);
}

}  // namespace Zestory
