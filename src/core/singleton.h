#pragma once
// Single-instance services reached from anywhere.
//
// `SceneSingleton<T>` is the base of a scene component that exists once, such as the
// application object or the localisation table: `T::Instance()` finds it in the active scene,
// or makes it from the template "Singleton/<T>", or on a new object named after T. The first
// one created becomes the instance; a second is left alone. After the instance is destroyed the
// next `Instance()` finds or makes another.
//
// `AssetSingleton<T>` is the same for a data asset at the resource path of T's name.
//
// Subclasses hook `AwakeInternal` and `OnDestroyInternal` (calling the base), not Created and
// Destroyed. Main thread only.

#include <memory>
#include <string>

#include "base/log.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"

namespace Zestory {

template <class T>
class SceneSingleton : public Component {
public:
    static T* Instance() {
        if (instance) return instance.Get();
        if (destroyed && dontDestroy) return nullptr;
        Scene* scene = Scene::Active();
        if (!scene) return nullptr;
        if (T* found = scene->FindComponent<T>()) {
            instance = Ref<T>(found);
            return found;
        }
        const std::string name = ShortName();
        if (auto made = scene->GetResources().LoadTemplate("Singleton/" + name)) {
            SceneObject* object = scene->Instantiate(*made);
            if (!object) return nullptr;
            object->SetName(name);
            instance = Ref<T>(object->GetComponent<T>());
            return instance.Get();
        }
        T& added = scene->CreateObject(name).AddComponent<T>();
        instance = Ref<T>(added);
        return &added;
    }

    // Never makes one.
    static bool HasInstance() { return bool(instance); }

    // Destroys the instance's whole object now.
    static void DestroyIfHasInstance() {
        if (T* current = instance.Get()) {
            instance.Reset();
            current->Object().DestroyNow();
        }
    }

    // The class's registered name, without namespace: "ProfileManager".
    static std::string ShortName() {
        const std::string_view registered = ComponentRegistry::NameOf(typeid(T));
        return registered.empty() ? std::string(typeid(T).name()) : std::string(registered);
    }

protected:
    // The first object of T to wake becomes the instance.
    virtual void AwakeInternal() {
        if (!instance) instance = Ref<T>(dynamic_cast<T*>(this));
    }
    virtual void OnDestroyInternal() {
        // Any object of T: the next look-up finds whichever remains.
        destroyed = true;
        instance.Reset();
    }

    // With it set, nothing is made again once an instance was destroyed. No type sets it.
    static inline bool dontDestroy = false;

    void Created() final { AwakeInternal(); }
    void Destroyed() final { OnDestroyInternal(); }

private:
    static inline Ref<T> instance;
    static inline bool destroyed = false;
};

template <class T>
class AssetSingleton : public DataAsset {
public:
    static std::string FileName() {
        const std::string_view registered = DataAssetRegistry::NameOf(typeid(T));
        return registered.empty() ? std::string(typeid(T).name()) : std::string(registered);
    }
    static std::string ResourcePath() { return FileName(); }

    static std::shared_ptr<T> Instance() { return instance ? instance : FindOrCreateInstance(); }
    static bool HasInstance() { return instance != nullptr; }

    // Lets the instance go: its disable and destroy hooks run, and the next read of `Instance`
    // finds or makes one again.
    static void DestroyInstance() {
        std::shared_ptr<T> held = std::move(instance);
        instance = nullptr;
        if (!held) return;
        auto& asset = static_cast<AssetSingleton&>(*held);
        if (!asset.isValid) return;
        asset.InternalDisable();
        asset.InternalDestroy();
        asset.isValid = false;
    }

    // Loads the asset at `ResourcePath`, or makes an empty one; resets it; returns it.
    static std::shared_ptr<T> FindOrCreateInstance() {
        Scene* scene = Scene::Active();
        if (scene && !instance) Register(scene->GetResources().Load<T>(ResourcePath()));
        if (!instance) Register(std::make_shared<T>());
        static_cast<AssetSingleton&>(*instance).Reset();
        return instance;
    }

protected:
    // Called on the instance each time it is found or made.
    virtual void Reset() {}
    virtual void InternalAwake() {
        static const Logger log("AssetSingleton");
        log.Info("asset singleton " + FileName());
    }
    // The enable, disable and destroy hooks run only on the asset that became the instance.
    virtual void InternalDestroy() {}
    virtual void InternalDisable() {}
    virtual void InternalEnable() {}
    // True only on the asset that registered itself as the instance.
    bool IsValid() const { return isValid; }

private:
    static void Register(std::shared_ptr<T> asset) {
        if (!asset || instance) return;
        instance = std::move(asset);
        auto& registered = static_cast<AssetSingleton&>(*instance);
        registered.isValid = true;
        registered.InternalAwake();
        registered.InternalEnable();
    }

    bool isValid = false;

    static inline std::shared_ptr<T> instance;
};

}  // namespace Zestory
