/*
 * Switches components on and off, destroys them, starts their routines and keeps the table that
 * leads from registered names and C++ types to factories. SetEnabled and Destroy decide from the
 * component's flags whether anything is to be done, then call on its object's scene for the list
 * changes and hooks. Destruction takes two steps: the scene retires the component at once, and the
 * loop later has the object remove it. A template's prototype has no scene, which is why several
 * paths test for one.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "base/log.h"
#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

const Logger& SceneLog() {
    static const Logger log("Scene");
    return log;
}

// Looked up by name for each component a template makes and by type for each one copied: a
// deque keeps each entry where it is as more are added, so the indexes can point into it.
struct Registry {
    std::deque<ComponentRegistry::Entry> entries;
    std::unordered_map<std::string_view, const ComponentRegistry::Entry*> byName;
    std::unordered_map<std::type_index, const ComponentRegistry::Entry*> byType;
};

// Components register from static initialisers in many source files, whose order is not fixed, so
// the registry is built on first use.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Component::~Component() = default;

Transform& Component::GetTransform() const { return object->GetTransform(); }

Scene& Component::GetScene() const {
    if (!object->GetScene()) throw std::logic_error("a template's prototype belongs to no scene");
    return *object->GetScene();
}

Loop& Component::GetLoop() const { return GetScene().GetLoop(); }

void Component::SetEnabled(bool value) {
    if (enabled == value || destroyed) return;
    enabled = value;
    // Before Created has run, or while the object is inactive, only the switch changes and no hook
    // runs.
    if (!created || !object->ActiveInHierarchy()) return;
    Scene& scene = *object->GetScene();
    // Testing live keeps Enabled and Disabled paired. The switch is already stored, so a hook that
    // sets the same value again returns at once.
    if (value && !live) {
        scene.MakeLive(*this);
        scene.RunHook(*this, "Enabled", [this] { Enabled(); });
    } else if (!value && live) {
        scene.MakeDormant(*this);
        scene.RunHook(*this, "Disabled", [this] { Disabled(); });
    }
}

bool Component::IsActiveAndEnabled() const { return live && !destroyed; }

void Component::Destroy() {
    if (destroyed) return;
    if (object->transform == this) {
        SceneLog().WithField("object", object->Path()).Error("a transform goes only with its object");
        return;
    }
    Scene* scene = object->GetScene();
    if (scene) scene->Retire(*this);
    SceneObject* owner = object;
    // The object may be freed before the loop gets to the removal, and the guard tells. The owner
    // is captured by itself because the component may be gone by then too.
    std::weak_ptr<char> guard = owner->MemoryGuard();
    // Without a scene there is no loop to wait for, so removal is immediate and no member may be
    // read after it.
    if (!scene) {
        owner->RemoveComponent(*this);
        return;
    }
    scene->GetLoop().DestroyLater([owner, guard, self = this] {
        if (!guard.expired()) owner->RemoveComponent(*self);
    });
}

std::string_view Component::TypeName() const {
    std::string_view name = ComponentRegistry::NameOf(typeid(*this));
    return name.empty() ? std::string_view(typeid(*this).name()) : name;
}

std::string Component::FullTypeName() const {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    // The demangler allocates with malloc, so the buffer goes back through free, which accepts the
    // null left by a failure.
    std::free(demangled);
    return name;
}

void Component::Describe(Fields&) {}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed || !object->ActiveInHierarchy() || !object->GetScene()) {
        SceneLog()
            .WithField("object", object->Path())
            .WithField("component", std::string(TypeName()))
            .Warn("a routine cannot start on an inactive object");
        return {};
    }
    return GetLoop().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (object->GetScene()) GetLoop().Routines().StopAll(*this);
}

bool ComponentRegistry::Add(Entry entry) {
    Registry& registry = TheRegistry();
    if (const auto same = registry.byName.find(entry.name); same != registry.byName.end()) {
        // Two classes under one name would make templates ambiguous.
        if (same->second->type != entry.type) throw std::logic_error("component name registered twice: " + entry.name);
        return true;
    }
    // The keys view the name held in the deque; a view of the parameter would dangle once Add
    // returns.
    const Entry& added = registry.entries.emplace_back(std::move(entry));
    registry.byName.emplace(added.name, &added);
    // One class under two names is found by type as the first.
    registry.byType.emplace(added.type, &added);
    return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byName.find(name);
    return found == registry.byName.end() ? nullptr : found->second;
}

// Matches the exact type, so an unregistered class derived from a registered one gives null.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byType.find(type);
    return found == registry.byType.end() ? nullptr : found->second;
}

std::string_view ComponentRegistry::NameOf(std::type_index type) {
    const Entry* e = Find(type);
    return e ? std::string_view(e->name) : std::string_view();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& e : TheRegistry().entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Zestory
