#pragma once
// A piece of behaviour or data on a scene object.
//
// A component type registers itself in its own source file, inside its namespace, so that
// templates can name it:
//
//     ZESTORY_COMPONENT(LeaveMatchPopup);
//
// Its hooks run on the main thread, in this order over its life:
//   Created     once, when its object is first active in the hierarchy: inside Instantiate or
//               AddComponent when the object is active then, else when it is first activated.
//               Also when the component itself is disabled. Never for a copy made inactive.
//   Enabled     each time it becomes active and enabled (after Created).
//   Start       once, before its first Update.
//   Update, LateUpdate   every frame while active and enabled: all updates, then all late updates.
//   Disabled    each time it stops being active and enabled (and before Destroyed).
//   Destroyed   once, at Destroy, when Created has run.
//   ApplicationPause(paused), Quit   to created components of active objects.
// Order between objects is free. An exception that leaves a hook is logged and the frame goes on.
//
// `Describe` declares the fields that templates set and the operations they bind by name (see
// engine/scene/fields.h). Routines started with `StartRoutine` belong to the component and stop
// when its object is deactivated or it is destroyed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/lifetime.h"
#include "base/routine.h"

namespace Zestory {

class SceneObject;
class Transform;
class Scene;
class Loop;
class Fields;
class CloneMap;

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Object() const { return *object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    Loop& GetLoop() const;

    // The component's own switch; see `IsActiveAndEnabled` for whether it runs.
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // Destroy was called; it is dead to Refs and will be freed at the frame's end.
    bool IsDestroyed() const { return destroyed; }
    // Detaches and destroys this component alone.
    void Destroy();

    // The registered class name ("LeaveMatchPopup"), or the C++ name for unregistered types.
    std::string_view TypeName() const;
    // The C++ name with its namespaces: "Zestory::LeaveMatchPopup".
    std::string FullTypeName() const;

    // Declares template fields and bindable operations. Call the base class's first.
    virtual void Describe(Fields& fields);

    // Look-ups on this component's object; see SceneObject.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // The first step runs now. Refused (with a warning) while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void Disabled() {}
    virtual void Destroyed() {}
    virtual void ApplicationPause(bool /*paused*/) {}
    virtual void Quit() {}
    // After a copy's declared fields were copied from `original` (references remapped): for
    // state that `Describe` does not declare.
    virtual void Cloned(const Component& /*original*/, const CloneMap& /*map*/) {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* object = nullptr;
    bool enabled = true;
    bool live = false;     // Enabled has run and Disabled has not since
    bool started = false;  // Start has run
    bool destroyed = false;
    bool created = false;
    int liveIndex = -1;  // slot in the scene's list of live components
};

// Makes components by registered class name, and says which registered names a component is.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();
    using IsA = bool (*)(const Component&);

    struct Entry {
        std::string name;
        std::type_index type;
        Factory make;
        IsA isA;  // the component is of this type or derives from it
    };

    template <class T>
    static bool Register(std::string_view name) {
        return Add(Entry{std::string(name), typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
                         [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }});
    }

    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);
    // The registered name of the exact type, or empty.
    static std::string_view NameOf(std::type_index type);
    static std::vector<std::string> Names();

private:
    static bool Add(Entry entry);
};

#define ZESTORY_COMPONENT(Type) \
    [[maybe_unused]] static const bool zestoryRegistered_##Type = ::Zestory::ComponentRegistry::Register<Type>(#Type)

}  // namespace Zestory
