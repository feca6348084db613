/*
 * Holds a scene's object tree under one hidden root, drives its components through each frame, and
 * copies and retires them. MakeLive and MakeDormant maintain the live list that ForLive walks for
 * Update and LateUpdate, while the unstarted queue feeds Start. Hooks called through RunHook have
 * their exceptions logged, so one failing component does not stop the rest. Because hooks may
 * create, disable or destroy components in the middle of a pass, the loops here use indexes, null
 * slots and Refs rather than iterators.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "base/log.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

const Logger& SceneLog() {
    static const Logger log("Scene");
    return log;
}

// Set by the first scene made while it is null, and cleared when that scene dies; no other living
// scene takes over by itself.
Scene* activeScene = nullptr;

}  // namespace

// First pass of a copy: builds objects and components and records each original with its
// counterpart, but leaves declared fields alone. The scene may be null, in which case nothing is
// counted.
std::unique_ptr<SceneObject> SceneObject::CopyShape(const SceneObject& original, Scene* scene, CloneMap& map,
                                                    CopyPairs& pairs) {
    std::unique_ptr<SceneObject> copy(new SceneObject(scene, original.name, original.GetRectTransform() != nullptr));
    copy->activeSelf = original.activeSelf;
    copy->layer = original.layer;
    map.Add(original, *copy);
    map.Add(*original.transform, *copy->transform);
    pairs.emplace_back(original.transform, copy->transform);
    // Slot 0 is the transform, which the new object already has and which was paired above.
    for (std::size_t i = 1; i < original.components.size(); ++i) {
        const Component& c = *original.components[i];
        if (c.destroyed) continue;
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeid(c));
        if (!entry) {
            SceneLog()
                .WithField("object", original.Path())
                .Error("component '" + std::string(c.TypeName()) + "' is not registered and cannot be copied");
            continue;
        }
        std::unique_ptr<Component> made = entry->make();
        made->object = copy.get();
        made->enabled = c.enabled;
        map.Add(c, *made);
        pairs.emplace_back(&c, made.get());
        copy->components.push_back(std::move(made));
        if (scene) ++scene->madeComponents;
    }
    for (const auto& child : original.children)
        if (!child->destroyed) copy->AddChild(CopyShape(*child, scene, map, pairs));
    return copy;
}

std::unique_ptr<SceneObject> SceneObject::CopyTree(const SceneObject& original, Scene* scene, CloneMap& map) {
    CopyPairs pairs;
    auto copy = CopyShape(original, scene, map, pairs);
    // Fields are copied only once the whole tree exists, so a reference from the first child to
    // the second can already be mapped to the second's copy.
    for (auto& [from, to] : pairs) {
        auto* source = const_cast<Component*>(from);
        Component* target = to;
        CopyFields([target](Fields& f) { target->Describe(f); }, [source](Fields& f) { source->Describe(f); }, map);
    }
    // A separate loop, so that Cloned finds the fields of every copied component filled in, not
    // just its own.
    for (auto& [from, to] : pairs) to->Cloned(*from, map);
    return copy;
}

Scene::Scene(Loop& l, Resources& r) : loop(l), resources(r) {
    root.reset(new SceneObject(this, "", false));
    root->isSceneRoot = true;
    // The root has no parent to take its activity from, so it is set by hand; objects placed at
    // the top derive theirs from it.
    root->activeInHierarchy = true;
    root->transform->created = true;
    if (!activeScene) activeScene = this;
}

Scene::~Scene() {
    // Objects go before the extensions, so hooks that run during destruction can still reach them.
    Clear();
    root.reset();
    // Last made, first gone: an extension may use one made before it.
    while (!extensions.empty()) extensions.pop_back();
    if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() { return activeScene; }
void Scene::MakeActive() { activeScene = this; }

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent, bool rect) {
    SceneObject* target = parent ? parent : root.get();
    std::unique_ptr<SceneObject> made(new SceneObject(this, std::move(name), rect));
    SceneObject& object = *made;
    target->AddChild(std::move(made));
    object.GetTransform().ParentRectChanged();
    object.UpdateActivity(target->ActiveInHierarchy());
    return object;
}

SceneObject* Scene::Instantiate(Template& source, SceneObject* parent) {
    const SceneObject* prototype = source.Root();
    if (!prototype) return nullptr;
    return &Clone(*prototype, parent, false);
}

SceneObject* Scene::Instantiate(std::string_view templatePath, SceneObject* parent) {
    auto found = resources.LoadTemplate(templatePath);
    return found ? Instantiate(*found, parent) : nullptr;
}

SceneObject& Scene::Clone(const SceneObject& original, SceneObject* parent, bool keepWorldPose) {
    CloneMap map;
    std::unique_ptr<SceneObject> copy = SceneObject::CopyTree(original, this, map);
    SceneObject& object = *copy;
    SceneObject* target = parent ? parent : root.get();
    target->AddChild(std::move(copy));
    object.GetTransform().ParentRectChanged();
    // A world pose depends on the parent, so it is set after attaching. Activity is updated last,
    // so whatever that sets off sees the copy in its final place.
    if (keepWorldPose) {
        object.GetTransform().SetPosition(original.GetTransform().Position());
        object.GetTransform().SetRotation(original.GetTransform().Rotation());
    }
    object.UpdateActivity(target->ActiveInHierarchy());
    return object;
}

std::size_t Scene::RootCount() const { return root->ChildCount(); }
SceneObject& Scene::GetRoot(std::size_t index) const { return root->GetChild(index); }

// "UI/Panel/Title" looks for a top-level "UI" and then for "Panel/Title" below it. When several
// share the name, a failed search in one goes on to the next.
SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        SceneObject& top = root->GetChild(i);
        if (top.IsDestroyed() || top.Name() != first) continue;
        if (slash == std::string_view::npos) return &top;
        if (auto* found = top.Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::MakeLive(Component& c) {
    c.live = true;
    // The stored index lets MakeDormant clear the slot without a search, so Compact must rewrite
    // it whenever an entry moves.
    c.liveIndex = int(live.size());
    live.push_back(&c);
    // A component switched off and on before its Start is queued twice; RunUpdates skips the
    // second entry.
    if (!c.started) unstarted.emplace_back(c);
}

void Scene::MakeDormant(Component& c) {
    c.live = false;
    if (c.liveIndex >= 0 && c.liveIndex < int(live.size()) && live[c.liveIndex] == &c) {
        // The slot is emptied, not erased, because a ForLive pass may be walking the list by
        // index.
        live[c.liveIndex] = nullptr;
        ++freeSlots;
    }
    c.liveIndex = -1;
    Compact();
}

// Disabled runs before Destroyed, and routines are stopped after both, so one started by either
// hook is stopped too. EndLife comes last, which keeps Refs to the component valid during its
// hooks.
void Scene::Retire(Component& c) {
    if (c.destroyed) return;
    if (c.live) {
        MakeDormant(c);
        RunHook(c, "Disabled", [&c] { c.Disabled(); });
    }
    if (c.created) RunHook(c, "Destroyed", [&c] { c.Destroyed(); });
    loop.Routines().StopAll(c);
    c.destroyed = true;
    c.EndLife();
}

void Scene::HookFailed(Component& c, const char* hook, const char* what) {
    SceneLog()
        .WithField("object", c.Object().Path())
        .WithField("component", std::string(c.TypeName()))
        .Error(std::string(hook) + " failed: " + what);
}

void Scene::FreeLater(SceneObject& object) {
    // If a destroyed parent is freed first, its child goes with it. The guard has then expired,
    // and testing it first keeps the dangling target from being read.
    loop.DestroyLater([guard = object.MemoryGuard(), target = &object] {
        if (guard.expired() || !target->parent) return;
        // Freed here, with its subtree; nothing of it runs any more.
        auto owned = target->parent->DetachChild(*target);
    });
}

void Scene::Compact() {
    // Waits until free slots reach half of the size plus 16, so a list of 100 needs 58 and one
    // shorter than 16 is never compacted. Moving entries during a pass would make ForLive skip
    // some.
    if (iterating > 0 || freeSlots * 2 < live.size() + 16) return;
    std::size_t kept = 0;
    for (Component* c : live) {
        if (!c) continue;
        c->liveIndex = int(kept);
        live[kept++] = c;
    }
    live.resize(kept);
    freeSlots = 0;
}

template <class F>
void Scene::ForLive(const char* hook, F&& fn) {
    // A count rather than a flag, so the end of a nested pass does not permit compaction under the
    // outer one.
    ++iterating;
    // Components made live during the pass wait for the next one.
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = live[i];
        // The slot is null if an earlier hook in this pass disabled the component. One first
        // enabled during Update has not started yet, so it gets no LateUpdate this frame.
        if (!c || !c->started) continue;
        RunHook(*c, hook, [&] { fn(*c); });
    }
    --iterating;
    Compact();
}

void Scene::RunUpdates() {
    // Start runs before a component's first update; one started now updates this frame.
    while (!unstarted.empty()) {
        // The queue is taken out whole because a Start may enable more components, which join a
        // fresh queue and are handled by the next round.
        auto batch = std::move(unstarted);
        unstarted.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            // One disabled before its turn is dropped here; MakeLive queues it again when it comes
            // back.
            if (!c || c->started || !c->live) continue;
            // Set before the hook, so a Start that throws is not retried and the component still
            // gets its updates.
            c->started = true;
            RunHook(*c, "Start", [c] { c->Start(); });
        }
    }
    ForLive("Update", [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates() {
    ForLive("LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void Scene::RunFrame(bool draw) {
    loop.BeginFrame();
    loop.RunPosted();
    InputPhase.Raise();
    RunUpdates();
    loop.RunRoutines();
    AnimatePhase.Raise();
    RunLateUpdates();
    LayoutPhase.Raise();
    if (draw) DrawPhase.Raise();
    loop.EndFrame();
}

namespace {
template <class F>
void ForCreated(SceneObject& object, F&& fn) {
    // An inactive object ends the descent, so nothing below it is visited.
    if (!object.ActiveInHierarchy()) return;
    // Refs are gathered first because fn may add or destroy components; one destroyed meanwhile
    // yields null and is skipped.
    std::vector<Ref<Component>> targets;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) targets.emplace_back(object.GetComponentAt(i));
    for (auto& t : targets)
        if (Component* c = t.Get()) fn(*c);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ForCreated(object.GetChild(i), fn);
}
}  // namespace

void Scene::ApplicationPause(bool paused) {
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        ForCreated(root->GetChild(i), [&](Component& c) {
            if (c.created) RunHook(c, "ApplicationPause", [&] { c.ApplicationPause(paused); });
        });
}

void Scene::Quit() {
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        ForCreated(root->GetChild(i), [&](Component& c) {
            if (c.created) RunHook(c, "Quit", [&] { c.Quit(); });
        });
}

void Scene::Clear() {
    // Destroyed objects stay under the root until the end of the frame, so the index stays right.
    // The count is read again each time, which also catches top-level objects added by hooks.
    for (std::size_t i = 0; i < root->ChildCount(); ++i) root->GetChild(i).Destroy();
}

}  // namespace Zestory
