#pragma once
// A node of the scene: a name, an active flag, a place in the hierarchy, a transform and
// components.
//
// Objects are made by a Scene (`CreateObject`, `Instantiate`, `Clone`) and owned by their
// parent. `ActiveSelf` is the object's own flag; `ActiveInHierarchy` also needs every ancestor
// active, and only then do its components run. `Destroy` makes the object and its subtree dead
// to every `Ref` at once and runs their Disabled and Destroyed hooks; the memory is freed at the
// frame's end, never under the caller's stack. Until then the object keeps its place among its
// siblings but is skipped by searches.
//
// Searches by name or path and component look-ups with `includeInactive` see inactive objects;
// the others see only objects active in the hierarchy.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace Zestory {

class Scene;

class SceneObject : public Trackable {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // Null for a template's prototype, which belongs to no scene and never runs.
    Scene* GetScene() const { return scene; }

    Transform& GetTransform() const { return *transform; }
    RectTransform* GetRectTransform() const { return transform->AsRect(); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // The render layer, a number 0..31; the render module gives them meaning.
    int layer = 0;
    void SetLayerRecursively(int value);

    // Hierarchy. A top-level object's parent is null.
    SceneObject* Parent() const;
    std::size_t ChildCount() const { return children.size(); }
    SceneObject& GetChild(std::size_t index) const { return *children.at(index); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Moves this object under `parent` (null: to the top of its scene), as the last child.
    // Keeping the world pose changes the local pose so that the object stays where it is.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    bool IsChildOf(const SceneObject& ancestor) const;
    // "A/B/C" from this object, active or not; empty path gives this object.
    SceneObject* Find(std::string_view path) const;
    // The first descendant of that name, depth first, active or not.
    SceneObject* FindDeep(std::string_view childName) const;
    // The path from the top of the scene (or of a prototype), for messages.
    std::string Path() const;

    // Components. The transform is the first.
    std::size_t ComponentCount() const { return components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components.at(index); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Only components of exactly this type, not of types derived from it.
    template <class T>
    T* GetComponentExact() const {
        for (auto& c : components)
            if (!c->destroyed && typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (!child->destroyed)
                if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (includeInactive || o->activeInHierarchy)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // A component whose registered class (or a registered base of it) has this name.
    Component* GetComponent(std::string_view typeName) const;

    // Runs Created and Enabled inside the call when the object is active.
    template <class T>
    T& AddComponent() {
        auto owned = std::make_unique<T>();
        T& added = *owned;
        Attach(std::move(owned));
        return added;
    }
    // By registered class name; null (with an error logged) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    // Calls the operation declared with that name on every component that declares it.
    // Returns how many were called.
    int CallOperation(std::string_view operation);
    int CallOperation(std::string_view operation, int argument);
    int CallOperation(std::string_view operation, std::string_view argument);

    void Destroy();
    // Destroy, and leave the hierarchy now instead of at the frame's end.
    void DestroyNow();
    bool IsDestroyed() const { return destroyed; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class RectTransform;
    friend class Template;
    friend class TemplateCompiler;

    SceneObject(Scene* scene, std::string name, bool rect);

    template <class T>
    void AppendComponents(std::vector<T*>& found) const {
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        AppendComponents(found);
        for (auto& child : children)
            if (!child->destroyed) child->CollectInChildren(found, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);
    void AddChild(std::unique_ptr<SceneObject> child, int index = -1);
    std::unique_ptr<SceneObject> DetachChild(SceneObject& child);
    void UpdateActivity(bool parentActive);
    void Retire();
    // A copy of `original`'s subtree for `scene` (null: a prototype), inactive and unattached,
    // with every declared field copied and references into the subtree remapped.
    static std::unique_ptr<SceneObject> CopyTree(const SceneObject& original, Scene* scene, CloneMap& map);
    using CopyPairs = std::vector<std::pair<const Component*, Component*>>;
    static std::unique_ptr<SceneObject> CopyShape(const SceneObject& original, Scene* scene, CloneMap& map,
                                                  CopyPairs& pairs);
    void RemoveComponent(Component& component);
    // Expires when this object is freed, for work deferred to the frame's end.
    std::weak_ptr<char> MemoryGuard();
    int CallOperationWith(std::string_view operation, const std::variant<std::monostate, int, std::string>& argument);

    Scene* scene;
    std::string name;
    SceneObject* parent = nullptr;  // the scene's hidden root for top-level objects
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    Transform* transform = nullptr;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyed = false;
    bool isSceneRoot = false;
    std::shared_ptr<char> memoryGuard;
};

template <class T>
T* Component::GetComponent() const {
    return object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return object->GetComponentInParent<T>(includeInactive);
}

}  // namespace Zestory
