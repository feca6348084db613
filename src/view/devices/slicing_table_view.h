/*
 * Declares the slicing table's view and the effect player it calls for each cut it notices.
 */
#pragma once
// The slicing table's view: its knife, the stages of the product being cut and the cut's effects.

#include "view/devices/device_view.h"

namespace Zestory {

class Material;

// Plays particles by product type: SetProductType picks the entry, PlayEffect makes an instance of
// it, and Update destroys it when it has ended.
class SlicingTableDeviceAnimator : public Component {
public:
    struct ParticleEntry {
        SvConfigCommon::ProductTypeID productType = SvConfigCommon::ProductNone;
        std::shared_ptr<Template> particle;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void SetProductType(SvConfigCommon::ProductTypeID type);
    void PlayEffect();

protected:
    void Update() override;

private:
    std::vector<ParticleEntry> particles;
    Ref<Transform> particleAnchoir;
    // Points into particles, so any change that moves that vector's elements leaves it invalid
    // until SetProductType runs again.
    const ParticleEntry* current = nullptr;
    std::vector<Ref<SceneObject>> active;
};

class SlicingTableView : public DeviceViewAbstract {
public:
    // Seconds the knife stays hidden after a cut; another cut within that time starts the delay
    // again.
    static constexpr float HideKnifeDelay = 0.5f;
    struct StageModels {
        SvConfigCommon::ProductTypeID ProductTypeId = SvConfigCommon::ProductNone;
        Ref<SceneObject> ReadyView, ProcessedView, FullView;
        void Describe(Fields& fields);
    };
    void Describe(Fields& fields) override;
    void ShowInteraction(bool isCharacterNearDevice) override;
    void UpdateVisualState(const BaseDevice& device, std::int64_t time) override;
    void SetPreviewVisual() override;
    std::shared_ptr<const Material> KnifeMaterial() const;
    // A table without a knife object counts as showing it.
    bool KnifeShown() const { return !knife || knife->ActiveSelf(); }

protected:
    void Update() override;

private:
    void UpdateView(SvConfigCommon::ProductTypeID type, int state);
    Ref<SceneObject> knife;
    std::shared_ptr<const Material> knifeMaterial;
    Ref<SlicingTableDeviceAnimator> slicingAnimator;
    std::vector<StageModels> stageModels;
    // SlicingTableDevice::StateType values held as int.
    int prevState = 0, curState = 0;
    std::uint32_t prevTapCount = 0, curTapCount = 0;
    // Seconds until Update shows the knife again; zero when no delay is running.
    float hideKnifeTimeLeft = 0;
};

}  // namespace Zestory
