#pragma once
// One item that moves through the kitchen during a level: a raw ingredient from a box, a drink
// being filled, a patty on a cooker, a plated dish. Its identity in the rules is its place in the
// mix graphs, kept by its router; the rest is the progress of the process running on it, its
// over-cooking progress, a tap count, its accumulated cost, the device it stands on and whether
// it is shown. Only the product controller makes and destroys products; devices, wares and cooks
// hold them and drive their changes; views listen to their events.

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "common/game_config/config_enums.pb.h"
#include "kitchen/mix/mix_router.h"
#include "level/net/net_entity.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseDevice;
class DeviceProcessContainer;
class MixController;

// Which progress a view shows.
enum class ProgressType : std::int32_t { None = 0, Timer = 1, TimerOver = 2, Numeric = 3, Count = 4 };

class BaseProduct : public INetEntity {
public:
    BaseProduct() = default;
    BaseProduct(const BaseProduct&) = delete;
    BaseProduct& operator=(const BaseProduct&) = delete;

    // Gives the product its type and its router at the type's entry points, or at the server's
    // vertices when `serverHistories` is given. `keepSilence` is the level's flag that mutes
    // progress events while a server state is applied.
    void Initialize(ProductTypeID type, const MixController& mix, const bool& keepSilence,
                    const HistoryList* serverHistories = nullptr);
    virtual void PostInitialize() {}

    // Clamped to 0..1. Raises ProgressEvent when not silenced and the value changed.
    void SetProgress(float value);
    // Clamped to 0..1. Always raises ProgressEvent, silenced or not.
    void SetOverProgress(float value);
    void SetProgressType(ProgressType type);
    void SetProgressScale(float scale);
    float Progress() const { return progress; }
    float OverCookProgress() const { return overCookProgress; }
    ProgressType GetProgressType() const { return progressType; }
    // The length in seconds of the timer the progress runs on, or the number of taps it needs.
    float ProgressScale() const { return progressScale; }

    // A progress value for debug displays; 0 clears it.
    void SetProgressDebug(std::int64_t value) { progressDebug = value; }
    std::int64_t ProgressDebug() const { return progressDebug; }

    bool IsVisible() const { return visible; }
    void SetVisible(bool value);

    // The device the product stands on, directly or in a ware on it; null while carried.
    template <class D = BaseDevice>
    D* Device() const {
        return dynamic_cast<D*>(device.Get());
    }
    INetEntity* DeviceEntity() const { return device.Get(); }
    void SetDevice(INetEntity* value) { device = Ref<INetEntity>(value); }

    // Merges the other product's router into this one's; the other is left for the caller to destroy.
    bool TryMixProduct(BaseProduct& other);
    // Moves on along the graph for a finished device process; kinds add their progress rules.
    virtual bool TrySwitchVertex(const DeviceProcessContainer& process);

    // The product is the process's input, its input already completed, or its over result.
    bool IsSwappable(const DeviceProcessContainer& process) const;
    // The process has already added its stage.
    bool IsProcessEnd(const DeviceProcessContainer& process) const;
    // The product carries the process's over result.
    bool IsProcessOver(const DeviceProcessContainer& process) const;
    // The product carries a burnt stage of some device process.
    bool HasOvercooked() const;
    // A single ingredient, not a combination.
    bool IsSimple() const;
    RecipeTypeID GetRecipe() const;

    // The kind's part of the server's values (bowls, taps); the cost is the controller's.
    virtual void SetSpecificParams(const SvMessages::SpecificParams&) {}
    // Drops every listener; the level's products are released at its end.
    virtual void Release();

    // "prod: (Meat Fresh)->(Meat Fried)-> | , uid: 7"
    std::string ToString() const override;

    ProductTypeID GetProductTypeID() const { return productTypeId; }
    // Null when the products graph has no entry for the type.
    MixRouter* GetMixRouter() const { return mixRouter.get(); }
    // The first candidate vertex, or null.
    const MixVertex* Vertex() const { return mixRouter ? mixRouter->GetOtherRouterVertex() : nullptr; }

    Event<BaseProduct&, BaseProduct&> MixEvent;
    Event<BaseProduct&, const DeviceProcessContainer&> SwitchVertexEvent;
    Event<bool> VisibleEvent;
    Event<ProgressType, float> ProgressEvent;
    Event<ProgressType> ProgressTypeChangedEvent;
    Event<ProgressType, float> ProgressScaleEvent;

    // Taps made by a tapping process.
    std::int64_t tapsCount = 0;
    // Coins, before the merge coefficient.
    std::uint32_t costAdditions = 0;

protected:
    // Every test visits the router's graphs, then their candidates, in order.
    template <class Test>
    bool AnyCandidate(Test test) const;

private:
    ProductTypeID productTypeId = SvConfigCommon::ProductNone;
    std::unique_ptr<MixRouter> mixRouter;
    const MixController* mix = nullptr;
    const bool* keepSilence = nullptr;
    bool visible = true;
    float overCookProgress = 0;
    float progress = 0;
    ProgressType progressType = ProgressType::None;
    float progressScale = 1;
    std::int64_t progressDebug = 0;
    Ref<INetEntity> device;
};

// Tomato, salad and cheese: cut on a slicing table, tap by tap.
class BaseSlicingProduct : public BaseProduct {
public:
    // Raised on every tap that slices the product; true when the local player's cook tapped.
    Event<bool> SlicingProcessCharacterChangedEvent;
    void SetSlicingProcessCharacter(bool isPlayerCharacter) {
        SlicingProcessCharacterChangedEvent.Raise(isPlayerCharacter);
    }

    bool TrySwitchVertex(const DeviceProcessContainer& process) override;
    void SetSpecificParams(const SvMessages::SpecificParams& params) override;
    void Release() override;
};

// Cola, juice and cream soda: one step fills them.
class FilledProduct : public BaseProduct {
public:
    bool TrySwitchVertex(const DeviceProcessContainer& process) override;
};

// Meat and sausage: cooked, then over-cooked. A cooked patty always ends its step with full
// progress; a sausage keeps its progress on a step that neither cooks nor burns it.
class CookedProduct : public BaseProduct {
public:
    explicit CookedProduct(bool completesEveryStep) : completesEveryStep(completesEveryStep) {}
    bool TrySwitchVertex(const DeviceProcessContainer& process) override;
    std::string ToString() const override;

private:
    const bool completesEveryStep;
};

// A stack of clean bowls.
class IceCreamBowlProduct : public BaseProduct {
public:
    void SetSpecificParams(const SvMessages::SpecificParams& params) override;
    std::uint32_t count = 0;
};

// A stack of dirty bowls; the count is shown.
class IceCreamDirtyBowlProduct : public BaseProduct {
public:
    Event<std::uint32_t> ProductCountEvent;
    std::uint32_t Count() const { return count; }
    // Raises ProductCountEvent on every set.
    void SetCount(std::uint32_t value);
    void SetSpecificParams(const SvMessages::SpecificParams& params) override;
    void Release() override;

private:
    std::uint32_t count = 0;
};

// A new product object of the kind that plays this type; null for a type no kind plays.
std::unique_ptr<BaseProduct> MakeProduct(ProductTypeID type);

}  // namespace Zestory
