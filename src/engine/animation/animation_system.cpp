/*
 * Advances registered items once per frame, when the scene's animate phase fires, group after
 * group in order of adding. Each item stores its own group and slot, so removal blanks that slot
 * without a search. The blanks are squeezed out between passes, since a pass walks the lists by
 * index.
 */
#include "engine/animation/animation_system.h"

#include "base/log.h"

namespace Zestory {
namespace {

const Logger& AnimationLog() {
    static const Logger log("Animation");
    return log;
}

}  // namespace

AnimationSystem::AnimationSystem(Scene& s) : scene(s) {
    scene.AnimatePhase.Add(life, [this] { Step(); });
}

AnimationSystem::~AnimationSystem() {
    for (List& list : lists)
        for (Animated* item : list.items)
            if (item) item->group = item->slot = -1;
}

void AnimationSystem::Add(Animated& item, Animated::Group group) {
    if (item.group >= 0) return;
    List& list = lists[int(group)];
    item.group = int(group);
    item.slot = int(list.items.size());
    list.items.push_back(&item);
}

void AnimationSystem::Remove(Animated& item) {
    if (item.group < 0) return;
    List& list = lists[item.group];
    list.items[std::size_t(item.slot)] = nullptr;
    ++list.holes;
    item.group = item.slot = -1;
    if (!stepping) Compact(list);
}

std::size_t AnimationSystem::Count() const {
    std::size_t count = 0;
    for (const List& list : lists) count += list.items.size() - list.holes;
    return count;
}

void AnimationSystem::Compact(List& list) {
    // Waits until the holes reach half the size plus 8: 20 slots need 18 holes, and a list under
    // 16 slots is left alone.
    if (list.holes == 0 || list.holes * 2 < list.items.size() + 16) return;
    std::size_t kept = 0;
    for (Animated* item : list.items) {
        if (!item) continue;
        item->slot = int(kept);
        list.items[kept++] = item;
    }
    list.items.resize(kept);
    list.holes = 0;
}

void AnimationSystem::Step() {
    const FrameTime& time = scene.GetLoop().Time();
    stepping = true;
    for (List& list : lists) {
        // What is added during the pass waits for the next frame.
        const std::size_t count = list.items.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Read anew each time, as an item's Advance may add to the list and move its storage,
            // or blank a later slot.
            Animated* item = list.items[i];
            if (!item) continue;
            try {
                item->Advance(time);
            } catch (const std::exception& e) {
                AnimationLog().Error(std::string("an animation step failed: ") + e.what());
            }
        }
    }
    stepping = false;
    for (List& list : lists) Compact(list);
}

}  // namespace Zestory
