#pragma once
// The interface element pool: rows, icons, tooltips, flying icons and price items are made at
// start-up and then only handed out and taken back, never created or destroyed while the player
// uses the interface.
//
// Each kind is a template whose root carries an `IPoolableUIElement`; its pool name is the
// template's root name. `InstantiateElements` makes `PreLoadSize` copies of every registered
// template over several frames (at most about 60 ms of copying a frame), filling a progress
// handle that the loading window follows.
//
//     auto* item = pool.GetElement<PriceItem>("PriceItem", &panel.Object());
//     ...
//     pool.ReleaseElement(*item);
//
// A name with no free copy grows its stack on demand; copies are never destroyed. Releasing an
// element twice is ignored. Main thread only.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/assets/async_loading.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "ui/core/type_names.h"

namespace Zestory {

// A pooled element: a scene component that also derives from this.
class IPoolableUIElement {
public:
    virtual ~IPoolableUIElement() = default;

    // Copies made at start-up.
    virtual int PreLoadSize() const = 0;
    virtual SceneObject& GetSceneObject() = 0;
    // Called after the element was handed out and activated.
    virtual void OnGetFromPool() = 0;
    // Called after the element was taken back and deactivated.
    virtual void OnReturnToPull() = 0;

    // False while handed out.
    bool IsFree() const { return isFree; }
    void SetIsFree(bool value) { isFree = value; }
    // The pool name, set by the pool on every copy.
    const std::string& Key() const { return key; }
    void SetKey(std::string value) { key = std::move(value); }

private:
    bool isFree = false;
    std::string key;
};

// Local position zero, no rotation, unit scale.
namespace PoolableElementExtencion {
void Reset(IPoolableUIElement& element);
}

// The usual pooled element: a component on its own object, with `Copies` copies made at
// start-up and no pool hooks unless it overrides them.
template <int Copies>
class PoolableComponent : public Component, public IPoolableUIElement {
public:
    int PreLoadSize() const override { return Copies; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
};

// For templates that need pooling without behaviour of their own.
class EmptyPoolableElement : public Component, public IPoolableUIElement {
public:
    int PreLoadSize() const override { return preLoadSize; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    int preLoadSize = 1;
};

class UiPoolManager : public Component {
public:
    // Registers a template for the next `InstantiateElements`; the same template twice counts once.
    void AddElement(std::shared_ptr<Template> poolTemplate);
    // Registers a template after start-up, ready for `GetElement` at once; copies are made as they
    // are asked for.
    void AddElementNow(std::shared_ptr<Template> poolTemplate);
    // Starts making the copies on this component; the handle counts them.
    std::shared_ptr<AsyncInstantiate> InstantiateElements(Callback<> done = {});

    // One element of pool name `name` under `container`, as T; null (with an error) for a
    // name that was never registered. It ends at local position zero, unrotated, unit scale.
    template <class T>
    T* GetElement(const std::string& name, SceneObject* container, bool setFirstFromContainer = false,
                  bool worldPositionStays = true) {
        IPoolableUIElement* element = Take(name, container, setFirstFromContainer, worldPositionStays);
        return element ? dynamic_cast<T*>(element) : nullptr;
    }
    // The pool name is T's own name.
    template <class T>
    T* GetElement(SceneObject* container, bool setFirstFromContainer = false, bool worldPositionStays = true) {
        return GetElement<T>(GetCachedPoolElementName<T>(), container, setFirstFromContainer, worldPositionStays);
    }
    template <class T>
    const std::string& GetCachedPoolElementName() {
        auto [it, added] = cachedPoolStrings.try_emplace(typeid(T));
        if (added) it->second = TypeShortName(typeid(T));
        return it->second;
    }

    void ReleaseElement(IPoolableUIElement& element);

    // Free copies of a name, for tests and the bench.
    std::size_t FreeCount(const std::string& name) const;
    bool IsRegistered(const std::string& name) const { return elements.contains(name); }

    void Describe(Fields& fields) override;

private:
    struct Copy {
        Ref<SceneObject> object;
        IPoolableUIElement* element = nullptr;
    };

    Routine CreateElements(std::shared_ptr<AsyncInstantiate> progress, Callback<> done);
    IPoolableUIElement* MakeCopy(const std::string& name, Template& source);
    IPoolableUIElement* Take(const std::string& name, SceneObject* container, bool setFirst, bool keepWorld);
    static const Logger& Log();

    Ref<SceneObject> poolContainer;
    std::unordered_map<std::string, std::vector<Copy>> elements;
    std::unordered_map<std::type_index, std::string> cachedPoolStrings;
    std::unordered_map<std::string, std::shared_ptr<Template>> prototypes;
    std::vector<std::shared_ptr<Template>> templates;
};

// A list row that is filled from a value and knows its list.
template <class TData, class TParent>
class IUiItem {
public:
    virtual ~IUiItem() = default;
    virtual const TData& Data() const = 0;
    virtual TParent* Parent() const = 0;
    virtual void Initialize(const TData& data, TParent* parent) = 0;
    virtual void PostInitialize() {}
};

namespace UiItemsFactory {
// Takes an element of pool name `itemName` into `container` and fills it.
template <class TItem, class TData, class TParent>
TItem* CreateItem(UiPoolManager& pool, SceneObject* container, const TData& data, TParent* parent,
                  const std::string& itemName) {
    TItem* item = pool.GetElement<TItem>(itemName, container, false, true);
    if (item) static_cast<IUiItem<TData, TParent>&>(*item).Initialize(data, parent);
    return item;
}
}  // namespace UiItemsFactory

}  // namespace Zestory
