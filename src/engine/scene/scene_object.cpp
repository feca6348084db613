/*
 * Keeps the object tree: ownership by the parent, activity, component hooks, searches and
 * destruction. A change of flag, parent or life goes through UpdateActivity, which compares the
 * wanted state with activeInHierarchy and runs hooks only when the two differ. Hooks may change
 * this same tree, so its loops go by index and test the state again after each call. Destroying
 * first marks objects dead and runs their hooks, and leaves the freeing to the scene and its loop.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "base/log.h"
#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace Zestory {
namespace {

const Logger& SceneLog() {
    static const Logger log("Scene");
    return log;
}

}  // namespace

// The transform is pushed first, so it is components[0], the slot that ReplaceTransform
// overwrites. Without an owner scene, as for a prototype, nothing is counted.
SceneObject::SceneObject(Scene* owner, std::string objectName, bool rect) : scene(owner), name(std::move(objectName)) {
    std::unique_ptr<Transform> made = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    made->object = this;
    transform = made.get();
    components.push_back(std::move(made));
    if (scene) ++scene->madeComponents;
}

SceneObject::~SceneObject() = default;

std::weak_ptr<char> SceneObject::MemoryGuard() {
    // Made on first request, so an object with no deferred work allocates nothing.
    if (!memoryGuard) memoryGuard = std::make_shared<char>(0);
    return memoryGuard;
}

// Hides the scene root, so a top-level object reports null although its `parent` field is set.
// Code that needs the real link, such as SiblingIndex or IsChildOf, reads the field.
SceneObject* SceneObject::Parent() const { return parent && !parent->isSceneRoot ? parent : nullptr; }

void SceneObject::SetActive(bool value) {
    if (activeSelf == value || destroyed) return;
    activeSelf = value;
    // An object with no parent counts as being under an inactive one. Turning the flag on below an
    // inactive parent therefore only stores it, and the hooks wait until the parent becomes
    // active.
    UpdateActivity(parent && parent->activeInHierarchy);
}

void SceneObject::SetLayerRecursively(int value) {
    layer = value;
    for (auto& child : children) child->SetLayerRecursively(value);
}

void SceneObject::UpdateActivity(bool parentActive) {
    const bool now = scene && parentActive && activeSelf && !destroyed;
    // An unchanged state ends the walk here, so a child with its own flag off shields its whole
    // subtree from the parent's changes.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    if (scene) ++scene->hierarchyVersion;
    if (now) {
        // A hook may deactivate the object again; that call then owns what is left to do.
        for (std::size_t i = 0; i < components.size() && activeInHierarchy; ++i) {
            // The reference is to the component, not to its slot in the vector, so it holds even
            // if a hook adds components and the vector grows.
            Component& c = *components[i];
            if (c.destroyed) continue;
            // Created runs once, at the first activation, while Enabled runs at each one. An
            // object switched on, off and on again gets one Created and two Enabled for an enabled
            // component.
            if (!c.created) {
                c.created = true;
                scene->RunHook(c, "Created", [&c] { c.Created(); });
            }
            // Tested after Created, which may have switched the object or the component off, or
            // already have brought it to life through a nested activation.
            if (activeInHierarchy && c.enabled && !c.live && !c.destroyed) {
                scene->MakeLive(c);
                scene->RunHook(c, "Enabled", [&c] { c.Enabled(); });
            }
        }
        // Children follow the object's own components, so a parent's hooks run before those of its
        // children, both on the way up and on the way down.
        for (std::size_t i = 0; i < children.size() && activeInHierarchy; ++i) children[i]->UpdateActivity(true);
    } else {
        for (std::size_t i = 0; i < components.size() && !activeInHierarchy; ++i) {
            Component& c = *components[i];
            if (c.live) {
                scene->MakeDormant(c);
                scene->RunHook(c, "Disabled", [&c] { c.Disabled(); });
            }
            // Outside the test for live, so routines of a component that was not enabled stop as
            // well.
            scene->GetLoop().Routines().StopAll(c);
        }
        for (std::size_t i = 0; i < children.size() && !activeInHierarchy; ++i) children[i]->UpdateActivity(false);
    }
}

int SceneObject::SiblingIndex() const {
    if (!parent) return 0;
    const auto& siblings = parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return int(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& siblings = parent->children;
    const int from = SiblingIndex();
    // The index is the place in the finished list, because the object is taken out before it is
    // put back. In A B C D, moving A to 2 leaves B C D and then gives B C A D; an index of 9 is
    // clamped to 3.
    const int to = std::clamp(index, 0, int(siblings.size()) - 1);
    if (from == to) return;
    if (scene) ++scene->hierarchyVersion;
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void SceneObject::SetAsLastSibling() {
    if (parent) SetSiblingIndex(int(parent->children.size()) - 1);
}

// An object counts as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose) {
    if (destroyed) return;
    // Null means the hidden root. A prototype has no scene, so for it a null parent changes
    // nothing.
    SceneObject* target = newParent ? newParent : (scene ? scene->root.get() : nullptr);
    if (!target || target == parent) return;
    if (target->IsChildOf(*this)) {
        SceneLog().WithField("object", Path()).Error("an object cannot be moved under itself");
        return;
    }
    if (target->scene != scene || target->destroyed) {
        SceneLog().WithField("object", Path()).Error("an object can only move within its scene");
        return;
    }
    // The world pose must be read before the move, while it still follows from the old parent.
    const Vec3 position = transform->Position();
    const Quat rotation = transform->Rotation();
    const Vec3 scale = transform->LossyScale();

    std::unique_ptr<SceneObject> owned = parent ? parent->DetachChild(*this) : nullptr;
    if (!owned) return;
    target->AddChild(std::move(owned));

    if (keepWorldPose) {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        const Transform* p = transform->ParentTransform();
        const Vec3 parentScale = p ? p->LossyScale() : Vec3{1, 1, 1};
        Vec3 local = transform->LocalScale();
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5. On
        // an axis where the parent's scale is 0 no local value could restore it, so the local
        // scale stays.
        for (int axis = 0; axis < 3; ++axis)
            if (parentScale[axis] != 0) local[axis] = scale[axis] / parentScale[axis];
        transform->SetLocalScale(local);
    } else {
        // The local values stay, but the cached matrix and a rect's layout were derived from the
        // old parent.
        transform->Invalidate();
        transform->ParentRectChanged();
    }
    // Comes last so that hooks see the object in its new place. None run when the old and new
    // parents are equally active.
    UpdateActivity(target->activeInHierarchy);
}

// Only links the child; pose and activity are left to the caller. A negative index, or one past
// the end, appends.
void SceneObject::AddChild(std::unique_ptr<SceneObject> child, int index) {
    if (scene) ++scene->hierarchyVersion;
    child->parent = this;
    if (index < 0 || index >= int(children.size()))
        children.push_back(std::move(child));
    else
        children.insert(children.begin() + index, std::move(child));
}

// Hands ownership to the caller: dropping the result frees the subtree. Null when `child` is not a
// direct child.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject& child) {
    auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children.end()) return nullptr;
    auto owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    return owned;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    // Empty segments and "." are skipped, so "A//B/./C" equals "A/B/C". Each step takes the first
    // live child of that name and never backs up: with two children called A, a B under the second
    // is not found.
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        const SceneObject* next = nullptr;
        for (const auto& child : at->children)
            if (!child->destroyed && child->name == segment) {
                next = child.get();
                break;
            }
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::FindDeep(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->destroyed) continue;
        // A child is tested before its own subtree, but that subtree is searched before the next
        // sibling.
        if (child->name == childName) return child.get();
        if (auto* found = child->FindDeep(childName)) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name;
    // Builds from the end: "C", then "B/C", then "A/B/C".
    for (const SceneObject* o = Parent(); o; o = o->Parent()) path.insert(0, 1, '/').insert(0, o->name);
    return path;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
    if (!entry) return nullptr;
    for (auto& c : components)
        if (!c->destroyed && entry->isA(*c)) return c.get();
    return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object = this;
    components.push_back(std::move(component));
    if (scene) ++scene->madeComponents;
    // On an inactive object the component just waits, and UpdateActivity runs both hooks once the
    // object becomes active.
    if (!activeInHierarchy) return;
    // Set before the hook, so an activity change made inside Created does not run Created again.
    c.created = true;
    scene->RunHook(c, "Created", [&c] { c.Created(); });
    if (activeInHierarchy && c.enabled && !c.live && !c.destroyed) {
        scene->MakeLive(c);
        scene->RunHook(c, "Enabled", [&c] { c.Enabled(); });
    }
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
    if (!entry) {
        SceneLog().WithField("object", Path()).Error("unknown component '" + std::string(typeName) + "'");
        return nullptr;
    }
    std::unique_ptr<Component> made = entry->make();
    // Also catches RectTransform, which derives from Transform. The rejected component was never
    // attached and is freed on return.
    if (dynamic_cast<Transform*>(made.get())) {
        SceneLog().WithField("object", Path()).Error("an object has one transform, made with it");
        return nullptr;
    }
    Component* added = made.get();
    Attach(std::move(made));
    return added;
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    replacement->object = this;
    // Pointed at the replacement first, because the next assignment frees the old transform.
    // Pointers to the old one are invalid from then on.
    transform = replacement.get();
    components[0] = std::move(replacement);
}

// Frees the component at once and runs no hooks.
void SceneObject::RemoveComponent(Component& component) {
    auto it = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != components.end()) components.erase(it);
}

int SceneObject::CallOperation(std::string_view operation) { return CallOperationWith(operation, std::monostate{}); }
int SceneObject::CallOperation(std::string_view operation, int argument) {
    return CallOperationWith(operation, argument);
}
int SceneObject::CallOperation(std::string_view operation, std::string_view argument) {
    return CallOperationWith(operation, std::string(argument));
}

int SceneObject::CallOperationWith(std::string_view operation, const Binding::Argument& argument) {
    int called = 0;
    // Collected first: an operation may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : components)
        if (!c->destroyed) targets.emplace_back(*c);
    // The Ref is read again at each turn, so a component destroyed by an earlier operation is
    // skipped.
    for (auto& target : targets) {
        Component* c = target.Get();
        if (!c) continue;
        auto op = FindOperation(*c, operation);
        if (!op) continue;
        // An operation without a parameter accepts any call. An int call reaches those and the Int
        // ones but not the Text ones; a call without argument reaches only the first kind.
        const bool fits = (op->arg == Fields::OperationArg::None) ||
                          (op->arg == Fields::OperationArg::Int && std::holds_alternative<int>(argument)) ||
                          (op->arg == Fields::OperationArg::Text && std::holds_alternative<std::string>(argument));
        if (!fits) continue;
        ++called;
        if (scene)
            scene->RunHook(*c, "operation", [&] { op->call(*c, argument); });
        else
            op->call(*c, argument);
    }
    return called;
}

void SceneObject::Destroy() {
    if (destroyed || isSceneRoot || !scene) return;
    Retire();
    scene->FreeLater(*this);
}

// Also works after Destroy, which then returns at once and leaves only the detaching. The loop
// takes ownership, so the object outlives this call.
void SceneObject::DestroyNow() {
    if (isSceneRoot || !scene) return;
    Destroy();
    if (parent) scene->GetLoop().DestroyLater(parent->DetachChild(*this));
}

void SceneObject::Retire() {
    // Disabled hooks of the whole subtree run before any Destroyed hook.
    destroyed = true;
    // The flag set above already makes SetActive and SetParent do nothing on this object if a
    // Disabled hook calls them.
    UpdateActivity(false);
    struct Walk {
        // Components are retired from the top down, but EndLife runs from the bottom up, after the
        // whole subtree below is finished.
        static void Finish(SceneObject& o) {
            o.destroyed = true;
            for (auto& c : o.components) o.scene->Retire(*c);
            for (auto& child : o.children) Finish(*child);
            o.EndLife();
        }
    };
    Walk::Finish(*this);
}

}  // namespace Zestory
