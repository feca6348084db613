/*
 * Declares the generator's view and the component that tells it when the roll clip has ended.
 */
#pragma once
// The product generator's view: its conveyor, and the baskets that hold the products it makes.

#include "view/devices/device_view.h"

namespace Zestory {

class GeneratorView : public DeviceViewAbstract {
public:
    void Describe(Fields& fields) override;
    bool UseHolderDefaultRotation() const override { return true; }
    void InitGenerator(std::int64_t generationDuration);
    void OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) override;
    Transform* GetHolderAnchor(const View* held) override;
    Transform* GetNextHolderAnchor(const View* held);
    void HoldNext(View& held);
    // Reached through ConveyorAnimator::Done; it puts the anchors back on the first two baskets,
    // ready for the next roll.
    void ConveyorDone() { StopConveyor(); }

private:
    void RunConveyor();
    void StopConveyor();
    Ref<Transform> colliderTransform;
    Ref<Animator> conveyorAnimator;
    std::vector<Ref<Transform>> baskets;
    Ref<Transform> productAnchor, nextProductAnchor;
    std::vector<HolderAnchor> holderAnchors, nextHolderAnchors;
    float productReadyCoeff = 0.7f;
    // The last two distinct products seen. They become equal when the previous one comes back, and
    // a uid of -1 leaves both untouched.
    std::int32_t currentProductUid = 0, prevProductUid = 0;
};

// The roll clip's end event.
class ConveyorAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    void Done();

private:
    Ref<GeneratorView> generatorView;
};

}  // namespace Zestory
