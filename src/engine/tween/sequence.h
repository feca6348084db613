#pragma once
// A timeline of tweens and hooks, itself a tween: it can be delayed, looped, paused, rewound,
// played backwards and killed as one.
//
//     Sequence& s = Tweens::MakeSequence(*this);
//     s.Append(Tweens::Scale(star, 1.5f, 0.1f));           // at the end so far
//     s.Join(Tweens::Rotate(star, {0, 0, 360}, 0.1f));      // with the last one added
//     s.Insert(0.05f, Tweens::To<float>(*this, getAlpha, setAlpha, 0, 0.1f));
//     s.AppendCallback(*this, [this] { Landed(); });
//
// Its length can be read while it is built. The tweens given to it stop running by themselves;
// the sequence drives them, each from its place on the timeline. A hook runs each time the
// timeline passes its time, either way; jumps (rewinding, completing, killing with `complete`)
// run none but the sequence's own completion hook. Its ease is linear unless told otherwise.

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace Zestory {

class Sequence : public Tween {
public:
    explicit Sequence(TweenRunner& runner, const LifeToken& owner);
    ~Sequence() override;

    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float time, Tween& tween);
    Sequence& Prepend(Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback<> hook);
    Sequence& InsertCallback(float time, Callback<> hook);

    template <class F>
    Sequence& AppendCallback(const Trackable& owner, F&& fn) {
        return AppendCallback(Callback<>(owner, std::forward<F>(fn)));
    }
    template <class F>
    Sequence& InsertCallback(float time, const Trackable& owner, F&& fn) {
        return InsertCallback(time, Callback<>(owner, std::forward<F>(fn)));
    }

protected:
    void Seek(float from, float to, bool first, bool silent) override;
    float PassDuration() const override { return length; }
    void KillInside(bool silent) override;

private:
    struct Item {
        float start = 0;
        std::unique_ptr<Tween> tween;  // or a hook
        Callback<> hook;
        float End() const;
    };

    // False (with a warning) for a tween that cannot join: already running inside a sequence,
    // started, killed, or this sequence itself.
    bool Take(Tween& tween, std::unique_ptr<Tween>& owned);
    void Place(Item item);
    void Shift(float seconds);

    std::vector<Item> items;  // by start time, in the order added among equal ones
    float length = 0;
    float lastStart = 0;  // where `Join` puts a tween
};

}  // namespace Zestory
