#pragma once
// The view of one product: its model, plates and shadow, and its progress widgets in the HUD (a
// timer bar, an over-cooking bar, a tap counter) with a check mark when a process completes. The
// template says which compositions it shows (`Products`) and which widgets it wants
// (`ProgressTypes`); the pools index templates by the buffers of those compositions.

#include <array>
#include <functional>
#include <vector>

#include "kitchen/products/base_product.h"
#include "kitchen/products/product_composition.h"
#include "level/timers/timer.h"
#include "view/base/enum_names.h"
#include "view/base/view.h"

namespace Zestory {

class ProductViewAbstract;

// One progress widget over a product, kept by the HUD.
class IProductProgress {
public:
    virtual ~IProductProgress() = default;
    virtual float Value() const = 0;
    virtual void SetValue(float value) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetScale(float scale) = 0;
    // The over-cooking bar: whether it may show at all.
    virtual void Show(bool /*show*/) {}
    virtual bool IsOverProgress() const { return false; }
    // The tap counter stands out while the player's own cook slices.
    virtual void SetUrgent(bool /*urgent*/) {}
    virtual bool IsStepCounter() const { return false; }
};

// What the HUD offers product views: widgets by progress type, and check marks.
class IProductProgressHud {
public:
    virtual ~IProductProgressHud() = default;
    // Four slots indexed by ProgressType; a slot without widget is null.
    virtual std::array<IProductProgress*, 4> AddProductProgress(ProductViewAbstract& view,
                                                                const std::vector<ProgressType>& types) = 0;
    virtual void RemoveProductProgress(ProductViewAbstract& view) = 0;
    // At most one per view.
    virtual void AddCheckMark(ProductViewAbstract& view) = 0;
    // The mark over `from` goes over `to`, which drops any of its own.
    virtual void MoveCheckMark(ProductViewAbstract& from, ProductViewAbstract& to) = 0;
    virtual void RemoveCheckMark(ProductViewAbstract& view) = 0;
    // A device's clock over `anchor`, following the level timer of (device uid, type); a check mark
    // when the timer ends, if asked. `visible` may be empty.
    virtual void AddDeviceProgress(std::int32_t deviceUid, const Transform& anchor, Timers::TimerType type,
                                   bool addCheckMark, std::function<bool()> visible) = 0;
};

class ProductViewAbstract : public View {
public:
    // The HUD of the running level; none outside a level and in tests without one.
    static inline IProductProgressHud* progressHud = nullptr;

    void Describe(Fields& fields) override;

    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::PlateHolder; }
    Transform* GetHolderAnchor(const View*) override { return nullptr; }
    void OnGetFromPool() override;
    void OnReturnToPull() override;

    virtual void Init(const BaseProduct& product);
    void OnVisibleChanged(bool visible);
    virtual void OnProgressChanged(ProgressType type, float progress);
    void OnProgressTypeChanged(ProgressType type);
    void OnProgressScaleChanged(ProgressType type, float scale);
    void ShowOverProgress(bool show);
    virtual void ShowPlate(bool show);
    void SetActiveShadow(bool active);
    IProductProgress* GetProgress(ProgressType type) const;

    // Read from the template on first use, so the pools may index an inactive copy.
    const std::vector<ProductTypeContainer>& Products() const;
    const std::vector<ProgressType>& ProgressTypes() const;

    std::int32_t Uid = -1;

protected:
    void Created() override;
    void Parse() const;

    Ref<SceneObject> productModelView;
    std::vector<Ref<SceneObject>> plates;
    Ref<SceneObject> shadow;
    mutable std::vector<ProductTypeContainer> products;
    mutable std::vector<ProgressType> progressTypes;
    mutable bool parsed = false;
    std::array<IProductProgress*, 4> progresses{};

private:
    void ApplyPlates();
    void ApplyShadow();

    // What the product and its holder last asked; a plate or shadow shows only when both agree.
    bool modelVisible = true, plateAsked = true, shadowAsked = true;
    std::vector<ProductEntry> productEntries;
    std::vector<std::string> progressNames;
};

// Products that keep facing the world's forward direction.
class BreadView : public ProductViewAbstract {
public:
    bool UseHolderRotation() const override { return false; }
};

class SlicingProductViewAbstract : public ProductViewAbstract {
public:
    void OnSlicingProcessCharacterChanged(bool isPlayerCharacter);
};

// A drink whose level rises with the fill.
class DrinkView : public ProductViewAbstract {
public:
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::CupHolder; }
    // The drink rises in its cup with the machine's filling timer; a full cup's template keeps
    // it at the top.
    void Init(const BaseProduct& product) override;
    void OnProgressChanged(ProgressType type, float progress) override;
    void SetProgress(float alpha);

private:
    float fromY = 0, toY = 0, fromScale = 1, toScale = 1;
    Ref<Transform> progressObject;
};

class WaferConeView : public ProductViewAbstract {
public:
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::CupHolder; }
    bool UseHolderRotation() const override { return useHolderRotation; }

private:
    bool useHolderRotation = true;
};

class IceCreamView : public ProductViewAbstract {
public:
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::IceCreamHolder; }
    void Init(const BaseProduct& product) override;
    void ShowPlate(bool show) override;

private:
    Ref<SceneObject> withScoopState;
    Ref<SceneObject> withoutScoopState;
};

class IceCreamDirtyBowlView : public ProductViewAbstract {
public:
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::BowlHolder; }
    void OnProductCountChanged(std::uint32_t count);

private:
    std::vector<Ref<SceneObject>> bowls;
};

// The kinds that differ from the base only by the anchor they need.
template <HolderTypeID Holder>
class HeldProductView : public ProductViewAbstract {
public:
    HolderTypeID GetHolderTypeID() const override { return Holder; }
};
class BreadHotdogView : public ProductViewAbstract {};
class SausageView : public ProductViewAbstract {};
class MeatView : public ProductViewAbstract {};
class KetchupView : public ProductViewAbstract {};
class MustardView : public ProductViewAbstract {};
class CheeseView : public SlicingProductViewAbstract {};
class TomatoView : public SlicingProductViewAbstract {};
class SaladView : public SlicingProductViewAbstract {};
class MilkView : public HeldProductView<HolderTypeID::CupHolder> {};
class MilkShakeView : public HeldProductView<HolderTypeID::CupHolder> {};
class LollypopView : public HeldProductView<HolderTypeID::LollypopHolder> {};
class ChipsView : public HeldProductView<HolderTypeID::ChipsHolder> {};
class ChocolateView : public HeldProductView<HolderTypeID::ChocoHolder> {};
class IceCreamBowlView : public HeldProductView<HolderTypeID::BowlHolder> {};

}  // namespace Zestory
