#pragma once
// The tweens of one scene: made through it (see engine/tween/tweens.h for the usual ones),
// advanced in its animate phase after the clips, and freed in the step after they were killed,
// never under their own hooks.

#include <memory>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/scene/scene.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace Zestory {

class TweenRunner : public SceneExtension, public Animated {
public:
    explicit TweenRunner(Scene& scene);
    ~TweenRunner() override;
    static TweenRunner& Of(Scene& scene) { return scene.Extension<TweenRunner>(); }

    // A new tween of type T, made with this runner and then `args`.
    template <class T, class... Args>
    T& Make(Args&&... args) {
        auto made = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& tween = *made;
        tweens.push_back(std::move(made));
        return tween;
    }
    // A tween of any value by getter and setter, ended by the death of `owner`.
    template <class T>
    Tweener<T>& To(const Trackable& owner, std::function<T()> getter, std::function<void(const T&)> setter, T end,
                   float duration) {
        return Make<Tweener<T>>(LifeToken(owner), LifeToken(owner), std::move(getter), std::move(setter), end,
                                duration);
    }
    Sequence& MakeSequence(const Trackable& owner) { return Make<Sequence>(LifeToken(owner)); }

    // Kills the tweens running for `target` (not those inside sequences); returns how many.
    int Kill(const Trackable& target, bool complete = false);
    // Live tweens, those inside sequences not counted.
    std::size_t Count() const;

    void Advance(const FrameTime& time) override;

private:
    friend class Sequence;
    // Hands a tween over to a sequence; null when it is not one of this runner's.
    std::unique_ptr<Tween> Release(Tween& tween);
    void Compact();

    AnimationSystem& system;
    std::vector<std::unique_ptr<Tween>> tweens;
};

}  // namespace Zestory
