/*
 * Holds child tweens and hooks in a list sorted by start time and drives them from one clock. The
 * building methods take a tween out of the runner through Take, then Place files it and extends
 * the length. When the sequence itself is moved, Seek turns the step into eased timeline
 * positions, moves the children it touches and calls the hooks it passes. Children are marked
 * nested, so their own Step does nothing.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "base/log.h"
#include "engine/tween/tween_runner.h"

namespace Zestory {
namespace {

const Logger& TweenLog() {
    static const Logger log("Tween");
    return log;
}

}  // namespace

// The ease is applied to the whole timeline, so anything but linear would bend the timing of the
// children.
Sequence::Sequence(TweenRunner& r, const LifeToken& o) : Tween(r, o, o) { SetEase(Ease::Linear); }

Sequence::~Sequence() = default;

float Sequence::Item::End() const { return tween ? start + tween->TotalTime() : start; }

// On success ownership moves from the runner to `owned`; on failure `owned` stays empty and the
// caller leaves the timeline unchanged. Release is tried after the other checks, so a refused
// tween stays with its runner.
bool Sequence::Take(Tween& tween, std::unique_ptr<Tween>& owned) {
    const char* refusal = nullptr;
    if (&tween == this)
        refusal = "a sequence cannot hold itself";
    else if (tween.killed)
        refusal = "a killed tween cannot join a sequence";
    else if (tween.nested)
        refusal = "the tween is in a sequence already";
    else if (tween.started)
        refusal = "a tween that has started cannot join a sequence";
    if (!refusal) owned = runner.Release(tween);
    if (!owned) {
        TweenLog().Warn(refusal ? refusal : "the tween belongs to another scene's runner");
        return false;
    }
    owned->nested = true;
    // An endless child has an infinite TotalTime, which would make the sequence's length infinite
    // too.
    if (owned->loops < 0) {
        TweenLog().Warn("a tween inside a sequence cannot loop for ever: it plays once");
        owned->loops = 1;
    }
    return true;
}

void Sequence::Place(Item item) {
    const float start = item.start;
    // upper_bound finds the place after items with an equal start, which keeps them in the order
    // added. Seek relies on this sorting to stop early.
    auto at = std::upper_bound(items.begin(), items.end(), start, [](float t, const Item& i) { return t < i.start; });
    length = std::max(length, item.End());
    items.insert(at, std::move(item));
}

void Sequence::Shift(float seconds) {
    for (Item& i : items) i.start += seconds;
    length += seconds;
    lastStart += seconds;
}

Sequence& Sequence::Append(Tween& tween) {
    std::unique_ptr<Tween> owned;
    if (!Take(tween, owned)) return *this;
    // Read before Place extends the length, so a following Join starts together with this tween
    // and not at its end.
    lastStart = length;
    Place(Item{length, std::move(owned), {}});
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    std::unique_ptr<Tween> owned;
    if (!Take(tween, owned)) return *this;
    Place(Item{lastStart, std::move(owned), {}});
    return *this;
}

Sequence& Sequence::Insert(float time, Tween& tween) {
    std::unique_ptr<Tween> owned;
    if (!Take(tween, owned)) return *this;
    lastStart = std::max(0.0f, time);
    Place(Item{lastStart, std::move(owned), {}});
    return *this;
}

Sequence& Sequence::Prepend(Tween& tween) {
    std::unique_ptr<Tween> owned;
    if (!Take(tween, owned)) return *this;
    // Everything moves later by the new tween's total time, delay and loops included, before it
    // takes the place at 0.
    Shift(owned->TotalTime());
    lastStart = 0;
    Place(Item{0, std::move(owned), {}});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // lastStart is left alone, so a Join after an interval still lines up with the last tween
    // placed.
    length += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback<> hook) {
    Place(Item{length, nullptr, std::move(hook)});
    return *this;
}

Sequence& Sequence::InsertCallback(float time, Callback<> hook) {
    Place(Item{std::max(0.0f, time), nullptr, std::move(hook)});
    return *this;
}

void Sequence::Seek(float from, float to, bool first, bool silent) {
    // Easing works on the fraction of the length, so an ease that runs backwards for a while can
    // make a forward step take the backward branch below.
    const float a = length > 0 ? length * Eased(from / length) : 0;
    const float b = length > 0 ? length * Eased(to / length) : 0;
    if (b >= a) {
        // Forward, earliest first, so that of two tweens of one value the later one wins.
        for (std::size_t i = 0; i < items.size() && !killed; ++i) {
            Item& item = items[i];
            if (item.start > b) break;
            if (!item.tween) {
                // The position a was already handled by the previous seek, so a hook exactly there
                // runs now just when this is the first one. Without `first`, a hook at time 0
                // would be missed.
                const bool passed = (first ? item.start >= a : item.start > a) && item.start <= b;
                if (passed && !silent) Callback<>(item.hook)();
                continue;
            }
            Tween& child = *item.tween;
            // Children that ended before a are already at their end and are skipped, except on a
            // first seek.
            if (child.killed || (item.End() < a && !first)) continue;
            // The clamp lands a child on its end even when one large step jumps past it. A child
            // starting at 1 with a total of 0.5 is moved to 0.5 when b is 3.
            child.MoveTo(std::clamp(b - item.start, 0.0f, child.TotalTime()), silent);
        }
        return;
    }
    // Backwards, the latest go first, so that of two tweens of one value the earlier one has the
    // last word.
    for (std::size_t i = items.size(); i-- > 0 && !killed;) {
        Item& item = items[i];
        if (!item.tween) {
            const bool passed = (first ? item.start <= a : item.start < a) && item.start >= b;
            if (passed && !silent) Callback<>(item.hook)();
            continue;
        }
        Tween& child = *item.tween;
        if (child.killed || item.start > a || item.End() < b) continue;
        child.MoveTo(std::clamp(b - item.start, 0.0f, child.TotalTime()), silent);
    }
}

void Sequence::KillInside(bool silent) {
    for (Item& item : items) {
        if (!item.tween) continue;
        // Drop passes the silence down, so no kill hooks run; Kill(false) lets each child run its
        // own.
        if (silent)
            item.tween->Drop();
        else
            item.tween->Kill(false);
    }
}

}  // namespace Zestory
