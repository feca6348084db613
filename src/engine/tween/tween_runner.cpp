/*
 * Owns a scene's tweens and steps them by either scaled or real time. The list may hold empty
 * slots and killed tweens until Compact runs at the end of Advance, so each loop that looks inside
 * a tween tests for null first. A killed tween is not freed while its own hook is still on the
 * stack.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>

#include "base/log.h"

namespace Zestory {
namespace {

const Logger& TweenLog() {
    static const Logger log("Tween");
    return log;
}

}  // namespace

TweenRunner::TweenRunner(Scene& scene) : system(AnimationSystem::Of(scene)) {
    system.Add(*this, Animated::Group::Tweens);
}

TweenRunner::~TweenRunner() { system.Remove(*this); }

std::unique_ptr<Tween> TweenRunner::Release(Tween& tween) {
    // Moving the pointer out leaves a null slot and does not shift the vector, so a walk by index
    // stays valid.
    for (auto& t : tweens)
        if (t.get() == &tween) return std::move(t);
    return nullptr;
}

int TweenRunner::Kill(const Trackable& target, bool complete) {
    int killed = 0;
    // Hooks may make or kill tweens: walk the ones there now, by index.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens[i].get();
        if (!t || t->killed || !t->target.Is(target)) continue;
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

std::size_t TweenRunner::Count() const {
    return std::size_t(std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return t && !t->killed; }));
}

void TweenRunner::Advance(const FrameTime& time) {
    // Tweens that hooks add during this walk lie past `count` and wait for the next step.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens[i].get();
        if (!t || t->killed) continue;
        try {
            t->Step(t->unscaled ? time.unscaledDeltaTime : time.deltaTime);
        } catch (const std::exception& e) {
            TweenLog().Error(std::string("a tween's hook failed: ") + e.what());
        }
    }
    Compact();
}

void TweenRunner::Compact() {
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return !t || t->killed; });
}

}  // namespace Zestory
