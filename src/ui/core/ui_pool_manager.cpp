/*
 * Keeps one stack of inactive copies per pool name and lends them out from the top. Registration
 * collects templates; a routine then copies them in time slices and records for each name a
 * prototype and a stack. Taking pops a copy, or makes one from the prototype when the stack is
 * empty, and releasing pushes it back under the key stamped on it at creation. Stacks and
 * prototypes share their keys, so a name must be registered before it can be taken.
 */
#include "ui/core/ui_pool_manager.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/scene.h"

namespace Zestory {
namespace {

// A slice of copying ends after the first copy that finishes later than this.
constexpr std::int64_t SliceNanos = 60'000'000;

}  // namespace

ZESTORY_COMPONENT(EmptyPoolableElement);
ZESTORY_COMPONENT(UiPoolManager);

void PoolableElementExtencion::Reset(IPoolableUIElement& element) {
    Transform& transform = element.GetSceneObject().GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation(IdentityRotation);
    transform.SetLocalScale({1, 1, 1});
}

void EmptyPoolableElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("preLoadSize", preLoadSize);
}

const Logger& UiPoolManager::Log() {
    static const Logger log("UiPoolManager");
    return log;
}

void UiPoolManager::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("poolContainer", poolContainer);
}

void UiPoolManager::AddElement(std::shared_ptr<Template> poolTemplate) {
    // Later code uses the element component of a registered template without checking it, so
    // templates lacking one are turned away here.
    if (!poolTemplate || !poolTemplate->GetComponent<IPoolableUIElement>()) return;
    if (std::find(templates.begin(), templates.end(), poolTemplate) == templates.end())
        templates.push_back(std::move(poolTemplate));
}

void UiPoolManager::AddElementNow(std::shared_ptr<Template> poolTemplate) {
    if (!poolTemplate || !poolTemplate->GetComponent<IPoolableUIElement>()) return;
    const std::string name = poolTemplate->Root()->Name();
    prototypes[name] = poolTemplate;
    // Creates an empty stack if the name has none; existing free copies stay. Take needs this
    // entry to recognise the name.
    elements[name];
    AddElement(std::move(poolTemplate));
}

std::shared_ptr<AsyncInstantiate> UiPoolManager::InstantiateElements(Callback<> done) {
    auto progress = std::make_shared<AsyncInstantiate>();
    progress->totalCount = 0;
    // A negative size counts as 0, matching the copy loop, which then runs no pass: sizes 3, 0 and
    // -1 give a total of 3.
    for (auto& t : templates) progress->totalCount += std::max(0, t->GetComponent<IPoolableUIElement>()->PreLoadSize());
    progress->routine = StartRoutine(CreateElements(progress, std::move(done)));
    return progress;
}

IPoolableUIElement* UiPoolManager::MakeCopy(const std::string& name, Template& source) {
    SceneObject* copy = GetScene().Instantiate(source, poolContainer.Get());
    if (!copy) return nullptr;
    auto* element = copy->GetComponent<IPoolableUIElement>();
    element->SetKey(name);
    copy->SetActive(false);
    return element;
}

Routine UiPoolManager::CreateElements(std::shared_ptr<AsyncInstantiate> progress, Callback<> done) {
    const Clock& clock = GetLoop().GetClock();
    std::int64_t sliceStart = clock.MonotonicNanos();
    // Copied: the registrations of a later call must not change this walk.
    const std::vector<std::shared_ptr<Template>> registered = templates;
    for (const auto& source : registered) {
        const std::string name = source->Root()->Name();
        prototypes[name] = source;
        // This reference stays valid across the waits below: an unordered_map never moves its
        // values when it grows, and no name is erased.
        auto& stack = elements[name];
        const int count = source->GetComponent<IPoolableUIElement>()->PreLoadSize();
        for (int i = 0; i < count; ++i) {
            if (IPoolableUIElement* element = MakeCopy(name, *source))
                stack.push_back(Copy{Ref<SceneObject>(element->GetSceneObject()), element});
            // Counted even when the copy failed, so that the count still reaches the total.
            ++progress->loadedCount;
            // Checked after each copy, so every slice makes progress: with copies of 25 ms, the
            // wait comes after the third, at 75 ms.
            if (clock.MonotonicNanos() - sliceStart > SliceNanos) {
                co_await NextFrame();
                sliceStart = clock.MonotonicNanos();
            }
        }
    }
    progress->isDone = true;
    done();
}

IPoolableUIElement* UiPoolManager::Take(const std::string& name, SceneObject* container, bool setFirst,
                                        bool keepWorld) {
    auto it = elements.find(name);
    if (it == elements.end()) {
        Log().Error("Can't find " + name + " to pool manager. Elements " + std::to_string(elements.size()));
        return nullptr;
    }
    auto& stack = it->second;
    // Copies destroyed from outside the pool are forgotten.
    while (!stack.empty() && !stack.back().object) stack.pop_back();
    if (stack.empty()) {
        // The lookup cannot throw, because a prototype is stored before its stack is created.
        IPoolableUIElement* made = MakeCopy(name, *prototypes.at(name));
        if (!made) return nullptr;
        stack.push_back(Copy{Ref<SceneObject>(made->GetSceneObject()), made});
    }
    IPoolableUIElement* element = stack.back().element;
    stack.pop_back();
    SceneObject& object = element->GetSceneObject();
    object.SetParent(container, keepWorld);
    // Must follow SetParent, which may rewrite the local values to keep the world placement.
    PoolableElementExtencion::Reset(*element);
    if (setFirst) object.SetAsFirstSibling();
    object.SetActive(true);
    element->SetIsFree(false);
    element->OnGetFromPool();
    return element;
}

void UiPoolManager::ReleaseElement(IPoolableUIElement& element) {
    auto it = elements.find(element.Key());
    if (it == elements.end()) {
        Log().Error("Can't release " + element.Key() + ": it did not come from the pool");
        return;
    }
    auto& stack = it->second;
    // A copy already in the stack must not enter twice, or two callers would be handed the same
    // element.
    for (const Copy& copy : stack)
        if (copy.element == &element) return;
    SceneObject& object = element.GetSceneObject();
    object.SetActive(false);
    object.SetParent(poolContainer.Get(), true);
    Transform& transform = object.GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    stack.push_back(Copy{Ref<SceneObject>(object), &element});
    element.SetIsFree(true);
    // Runs last, with the element already on top of the stack, so a hook that takes the same name
    // gets this very element.
    element.OnReturnToPull();
}

// Counts stack entries, including copies destroyed elsewhere that Take has not yet dropped.
std::size_t UiPoolManager::FreeCount(const std::string& name) const {
    auto it = elements.find(name);
    return it == elements.end() ? 0 : it->second.size();
}

}  // namespace Zestory
