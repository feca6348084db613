#pragma once
// A device kitchen shown by the level's own kitchen presenter, with views made from the test's
// templates: "T/<DeviceType>_<grade>" for a device (a plain box view when the test wrote none),
// "T/Product" for every product, "T/<WareType>" for an empty ware and "T/FullWare" for one that
// holds a product. The model's calls reach the views as in a level, so a test reads
// what the views show after the kitchen's frames.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "kitchen/device_fixture.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/base/view_pools.h"
#include "view/devices/device_view.h"
#include "view/products/product_view.h"
#include "view/view_fixture.h"

namespace Zestory::Testing {

// A device view of `kind` with the parts that every device view requires; `fields` and `children`
// add to its fields and objects.
inline std::string DeviceTemplate(const std::string& kind, const std::string& fields = "",
                                  const std::string& children = "") {
    return kind +
           ": {productHolder: Root/View/Holder, view: Root/View, scalerAnimator: Pulse, root: Root, "
           "deviceGameInputCell: Hit" +
           (fields.empty() ? "" : ", " + fields) +
           "}\nRoot:\n  View:\n    Mesh: {}\n    Holder: {}\nHit: {DeviceGameInputCell: {}}\nPulse: {Animator: {}}\n" +
           children;
}

class TemplatePools : public IViewPools {
public:
    explicit TemplatePools(Scene& scene) : scene(scene) {}

    // Whether a returned device view is taken again before a new one is made, as the game's
    // pools do from one level to the next.
    bool reuse = false;

    IPoolableObject* Take(std::string_view assetName) override {
        std::string path = "T/" + std::string(assetName);
        if (!scene.GetResources().LoadTemplate(path)) path = "T/Device";
        for (auto it = parked.begin(); it != parked.end(); ++it) {
            if (it->first != path) continue;
            View* view = it->second;
            parked.erase(it);
            view->Object().SetActive(true);
            view->SetUsed(true);
            view->OnGetFromPool();
            return view;
        }
        View* view = Make(path, 0);
        if (view) made.emplace_back(view, path);
        return view;
    }
    View* TakeProductView(std::uint32_t, std::uint64_t, std::int32_t uid) override { return Make("T/Product", uid); }
    View* TakeWareView(std::uint32_t, std::uint64_t) override { return Make("T/FullWare", 0); }
    void Return(IPoolableObject& object) override {
        object.OnReturnToPull();
        object.SetUsed(false);
        object.PoolObject().SetActive(false);
        if (!reuse) return;
        for (const auto& [view, path] : made)
            if (view == &object) parked.emplace_back(path, view);
    }

private:
    View* Make(const std::string& path, std::int32_t uid) {
        SceneObject* made = scene.Instantiate(path);
        View* view = made ? made->GetComponent<View>() : nullptr;
        EXPECT_NE(view, nullptr) << path;
        if (!view) return nullptr;
        if (auto* product = dynamic_cast<ProductViewAbstract*>(view)) product->Uid = uid;
        view->SetUsed(true);
        view->OnGetFromPool();
        return view;
    }

    Scene& scene;
    std::vector<std::pair<View*, std::string>> made;    // the device views, by template
    std::vector<std::pair<std::string, View*>> parked;  // returned ones, to take again
};

// The kitchen's overlay, which hears of each device bar that the views made.
struct KitchenOverlay : NullKitchenPresenter {
    std::vector<std::int32_t> deviceBars;
    void AddDeviceProgress(const BaseDevice& device) override { deviceBars.push_back(device.Uid()); }
};

struct ViewedKitchen : ViewFixture {
    ViewedKitchen() {
        files.Write("T/Device.yaml", DeviceTemplate("BoxView"));
        files.Write("T/Product.yaml", "ProductViewAbstract: {ProgressTypes: [Timer, TimerOver]}\n");
        files.Write("T/FullWare.yaml", "FryingWareView: {productHolder: .}\n");
        kitchen.presenter.views = &views;
    }
    ~ViewedKitchen() override { kitchen.presenter.views = nullptr; }

    // The kitchen's frames and the scene's, in step, as a level runs them.
    void Run(std::int64_t ms, std::int64_t frame = 16) {
        for (std::int64_t run = 0; run < ms; run += frame) {
            kitchen.Frame(frame);
            Frames(1, Millis(frame));
        }
    }

    template <class T>
    T& ViewOf(const BaseDevice& device) {
        auto* view = dynamic_cast<T*>(views.GetDeviceView(device.Uid()));
        EXPECT_NE(view, nullptr) << device.ToString();
        return *view;
    }
    ProductViewAbstract* ViewOf(const BaseProduct* product) {
        return product ? views.GetProductView(product->Uid()) : nullptr;
    }

    DeviceKitchen kitchen;
    TemplatePools pools{scene};
    SceneObject& kitchenRoot = scene.CreateObject("Kitchen");
    KitchenOverlay overlay;
    KitchenViewPresenter views{pools, kitchenRoot.GetTransform(), kitchen.mix, overlay};
};

}  // namespace Zestory::Testing
