#pragma once
// The views of wares: pans and grill grids with the smoke of their contents' state, bowls and
// glasses, and the money a customer leaves, with its coins.

#include <memory>
#include <vector>

#include "kitchen/products/product_composition.h"
#include "kitchen/wares/base_ware.h"
#include "view/base/enum_names.h"
#include "view/base/view.h"

namespace Zestory {

class ParticleSystem;
class Template;
class MeshRenderer;
class ClipPlayer;

class WareViewAbstract : public View {
public:
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::FryingPanHolder; }
    Transform* GetHolderAnchor(const View*) override { return productHolder.Get(); }
    // The product inside is drawn by the ware's own template, which shows the ware with it: the
    // product's view stays hidden there, and so does its plate.
    using View::Hold;
    void Hold(View& held, Transform* anchor, bool showPlate) override;

    virtual void Init(const BaseWare& ware);
    virtual void InitState() {}
    virtual void OnStateChanged(std::int32_t) {}
    virtual void OnRunProcess(bool) {}
    virtual void OnSetProduct(std::int32_t, std::int32_t) {}
    virtual void OnSetDevice(std::int32_t, std::int32_t) {}
    virtual void OnProductProgressChanged(ProgressType, float, float) {}
    void SetActiveShadow(bool active);
    // The compositions this template shows inside the ware; read on first use.
    const std::vector<ProductTypeContainer>& Products() const;

protected:
    Ref<Transform> productHolder;
    Ref<SceneObject> shadow;

private:
    std::vector<ProductEntry> productEntries;
    mutable std::vector<ProductTypeContainer> products;
    mutable bool parsed = false;
};

class FryingWareView : public WareViewAbstract {
public:
    using StateType = FryingWare::StateType;

    void Describe(Fields& fields) override;
    SvConfigCommon::WareTypeID WareTypeId = SvConfigCommon::DrippingPan;

    void Init(const BaseWare& ware) override;
    void InitState() override;
    void OnStateChanged(std::int32_t state) override;
    void OnSetDevice(std::int32_t wareUid, std::int32_t deviceUid) override;
    void OnSetProduct(std::int32_t wareUid, std::int32_t productUid) override;
    void OnReturnToPull() override;
    // Whether the ware stands on a heater; the presenter answers it for `OnSetDevice`.
    void SetOnHeater(bool onHeater);
    StateType State() const { return stateType; }
    ParticleSystem* Effect(int index) const { return effects[std::size_t(index)].Get(); }

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    void UpdateFX();

    // Small, white and dark smoke; ready and spoiled bursts.
    Ref<Transform> anchors[5];
    std::shared_ptr<Template> templates[5];
    Ref<ParticleSystem> effects[5];
    StateType defaultStateType = StateType::Empty;
    StateType stateType = StateType::Empty;
    StateType fxStateType = StateType::None;
    bool isSetOnDevice = false, isSetProduct = false, wasDisabled = false;
};

class GrillGridView : public FryingWareView {
public:
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::GrillGridHolder; }
};

using MoneyStateType = MoneyWare::MoneyStateType;

namespace Core::Money::View {

// One look of a seat's money: its coins, their animations and particles. Its object is the
// editor's grouping only and is never switched.
struct MoneyState {
    void Describe(Fields& fields);
    // Switches the coins and particles; enabling restarts the animations from the beginning.
    void Enable(bool isEnable) const;

    Ref<SceneObject> stateObject;
    MoneyStateType stateType = MoneyStateType::None;
    std::vector<Ref<MeshRenderer>> coins;
    std::vector<Ref<ClipPlayer>> animations;
    std::vector<Ref<ParticleSystem>> particleSystems;
};

}  // namespace Core::Money::View

class MoneyWareView : public WareViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool UseHolderRotation() const override { return false; }
    void Init(const BaseWare& ware) override;
    // No money shows until the ware tells its state.
    void Created() override;
    void OnStateChanged(std::int32_t state) override { SetState(MoneyWare::MoneyStateType(state)); }
    void SetState(MoneyWare::MoneyStateType state);
    void SetMoneyTransparency(bool enable);
    const std::vector<Ref<MeshRenderer>>* GetMoneyCoins() const;
    void OnReturnToPull() override;
    MoneyWare::MoneyStateType CurrentState() const { return currentState; }

private:
    float unavailableStateAlphaValue = 0.6f;
    std::vector<Core::Money::View::MoneyState> moneyStates;
    MoneyWare::MoneyStateType currentState = MoneyWare::MoneyStateType::None;
    std::vector<MeshRenderer*> renderers;
    bool renderersCollected = false;
};

}  // namespace Zestory
