#pragma once
// The scene: its objects, and the order of a frame.
//
// A frame (`RunFrame`) is, in this order:
//   1. the Loop's frame start: frame number and clocks, posted callbacks and due timers;
//   2. `InputPhase` listeners (pointer events);
//   3. Start of components that have not started, then every Update;
//   4. routines whose wait is over;
//   5. `AnimatePhase` listeners (animators, tweens, particles);
//   6. every LateUpdate;
//   7. `LayoutPhase` listeners (the canvas);
//   8. `DrawPhase` listeners, only when the frame is drawn;
//   9. the Loop's frame end: destroyed objects are freed.
// Nothing in 1 to 7 depends on drawing, so the game runs the same with or without a window.
//
// One scene is the active one, for the class-wide look-ups of scene singletons: the first made,
// or the one given to `MakeActive`. The loop and the resources must outlive the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/event.h"
#include "base/loop.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Resources;
class Template;
class Scene;

// The per-scene state of another module (the animation system, the tween runner), made with a
// reference to its scene on first use and destroyed with the scene, after its objects, the
// last made first.
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class Scene : public Trackable {
public:
    Scene(Loop& loop, Resources& resources);
    ~Scene() override;
    Scene(const Scene&) = delete;

    Loop& GetLoop() const { return loop; }
    Resources& GetResources() const { return resources; }

    static Scene* Active();
    void MakeActive();

    // A new empty, active object with a plain transform (or a rect transform), last under
    // `parent` (null: at the top).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr, bool rect = false);
    // A copy of the template's tree under `parent`, with the template's local pose. Its
    // components' Created hooks run before this returns, for the objects that are active.
    // Null (the template's error was logged) when the template is broken.
    SceneObject* Instantiate(Template& source, SceneObject* parent = nullptr);
    // By resource path; null when there is no such template.
    SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
    // A copy of a live subtree: declared fields are copied and references into the subtree
    // point into the copy. The copy keeps the original's local pose (or its world pose when
    // `keepWorldPose`), and its hooks run as for Instantiate.
    SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr, bool keepWorldPose = false);

    // Top-level objects, in order.
    std::size_t RootCount() const;
    SceneObject& GetRoot(std::size_t index) const;
    // The first top-level object of that name, or the object at "Name/Child/..." from there.
    SceneObject* Find(std::string_view path) const;
    // The first component of type T on an object active in the hierarchy, depth first.
    template <class T>
    T* FindComponent() const {
        for (std::size_t i = 0; i < RootCount(); ++i)
            if (auto* t = GetRoot(i).GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> all;
        for (std::size_t i = 0; i < RootCount(); ++i)
            for (T* t : GetRoot(i).GetComponentsInChildren<T>(includeInactive)) all.push_back(t);
        return all;
    }

    void RunFrame(bool draw = false);
    // The parts of RunFrame, for drivers that interleave their own steps.
    void RunUpdates();
    void RunLateUpdates();

    // Application events, to every created component of an active object.
    void ApplicationPause(bool paused);
    void Quit();
    // Destroys every object now (their hooks run) and frees them at the frame's end.
    void Clear();

    Event<> InputPhase;
    Event<> AnimatePhase;
    Event<> LayoutPhase;
    Event<> DrawPhase;

    // Components active and enabled now.
    std::size_t LiveComponentCount() const { return live.size() - freeSlots; }
    // Components made in this scene so far, transforms included: a pooled object shown again
    // makes none.
    std::uint64_t MadeComponentCount() const { return madeComponents; }
    // Changes whenever an object is added, moved, reordered, activated or deactivated: for
    // caches of the hierarchy's order, such as a canvas's draw list.
    std::uint64_t HierarchyVersion() const { return hierarchyVersion; }

    // This scene's T (a SceneExtension constructible from `Scene&`), made on first use.
    template <class T>
    T& Extension() {
        for (auto& [type, extension] : extensions)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*extension);
        auto made = std::make_unique<T>(*this);
        T& result = *made;
        extensions.emplace_back(typeid(T), std::move(made));
        return result;
    }

private:
    friend class SceneObject;
    friend class Component;

    void MakeLive(Component& component);
    void MakeDormant(Component& component);
    // Runs Disabled (when live) and Destroyed (when created), stops its routines, and makes
    // it dead to Refs.
    void Retire(Component& component);
    template <class F>
    void RunHook(Component& component, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            HookFailed(component, hook, e.what());
        } catch (...) {
            HookFailed(component, hook, "unknown exception");
        }
    }
    void HookFailed(Component& component, const char* hook, const char* what);
    template <class F>
    void ForLive(const char* hook, F&& fn);
    void Compact();
    void FreeLater(SceneObject& object);

    Loop& loop;
    Resources& resources;
    std::unique_ptr<SceneObject> root;
    std::vector<Component*> live;  // null entries are free, compacted between passes
    std::size_t freeSlots = 0;
    std::vector<Ref<Component>> unstarted;
    int iterating = 0;
    std::uint64_t hierarchyVersion = 1;
    std::uint64_t madeComponents = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneExtension>>> extensions;
};

}  // namespace Zestory
