#pragma once
// A container that holds at most one product and travels with it: a frying pan for patties, a
// grill grid for sausages, and the money a served customer leaves on the seat. Devices and cooks
// hold wares as they hold products; a heater runs its process on the product inside through the
// ware. The ware controller makes and destroys them.

#include <cstdint>
#include <string>

#include "base/event.h"
#include "config/game_config/config_ware.pb.h"
#include "kitchen/keepers.h"
#include "kitchen/products/base_product.h"
#include "level/net/net_entity.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseDevice;
class DeviceProcessContainer;
class LevelStats;
namespace Timers {
class TimersBucket;
}

using WareTypeID = SvConfigCommon::WareTypeID;

class BaseWare : public INetEntity, public IProductKeeper {
public:
    BaseWare() = default;
    BaseWare(const BaseWare&) = delete;
    BaseWare& operator=(const BaseWare&) = delete;

    void Init(const SvConfigGame::WareConfig& config) { this->config = config; }
    const SvConfigGame::WareConfig& Config() const { return config; }
    WareTypeID Type() const { return config.id(); }

    // The kind's state; setting the current one again only warns.
    std::int32_t State() const { return currentState; }
    void SetState(std::int32_t value);

    BaseProduct* Product() const override { return product.Get(); }
    // The old product leaves the ware's device; the new one takes it and is hidden, since the
    // ware's view shows it. SetProductEvent comes between the two.
    void SetProduct(BaseProduct* value) override;

    // The device the ware stands on, null while carried; the product inside follows it.
    template <class D = BaseDevice>
    D* Device() const {
        return dynamic_cast<D*>(device.Get());
    }
    INetEntity* DeviceEntity() const { return device.Get(); }
    void SetDevice(INetEntity* value);

    // Whether the ware takes the offered product; on acceptance the product is in the ware (the
    // caller empties the giver). The base takes only a single meat into a dripping pan.
    virtual bool TrySetProduct(BaseProduct& product);
    // The heater that holds the ware forwards its frame, its timer's start and its timer's end.
    virtual void Process(const DeviceProcessContainer&, std::int64_t /*now*/) {}
    virtual void StartProcess(const DeviceProcessContainer&) {}
    virtual void FinishProcess(const DeviceProcessContainer&) {}
    virtual void SetSpecificParams(const SvMessages::SpecificParams&) {}
    virtual bool IsSameSpecificParams(const SvMessages::SpecificParams& params) const = 0;

    // Whether the ware is what the server describes for a keeper: same uid and type, a product
    // in both or in neither, the same values, and the same product at the same vertex.
    bool IsEqual(const SvMessages::KeeperContent* content) const;
    // The first way in which the ware is not what the server describes, or empty when it is.
    std::string Difference(const SvMessages::KeeperContent& content) const;
    // The product's first candidate holds exactly one piece, and it is meat.
    static bool IsMeat(const BaseProduct& product);

    void InvokeRunProcessEvent(bool run) { RunProcessEvent.Raise(run); }
    void InvokeProductProgressChangedEvent(ProgressType type, float progress, float scale) {
        ProductProgressChangedEvent.Raise(type, progress, scale);
    }
    // Drops the configuration, the product and device references and every listener.
    void Release();
    // "[4]Pan_DrippingPan"
    std::string ToString() const override;

    Event<std::int32_t> StateChangedEvent;
    // (ware uid, product uid or −1)
    Event<std::int32_t, std::int32_t> SetProductEvent;
    Event<bool> RunProcessEvent;
    Event<ProgressType, float, float> ProductProgressChangedEvent;
    // (ware uid, device uid or −1)
    Event<std::int32_t, std::int32_t> SetDeviceEvent;

private:
    SvConfigGame::WareConfig config;
    Ref<BaseProduct> product;
    std::int32_t currentState = 0;
    Ref<INetEntity> device;
};

// A dripping pan (a single patty) or a grill grid (a single sausage), fried on a heater.
class FryingWare : public BaseWare {
public:
    enum class StateType : std::int32_t { None = 0, Empty = 1, Processed = 2, Ready = 3, Over = 4 };

    // `timers` are the level's, read for the product's progress; `stats` counts the burnt food
    // and may be null.
    FryingWare(const Timers::TimersBucket& timers, LevelStats* stats) : timers(timers), stats(stats) {}

    bool TrySetProduct(BaseProduct& product) override;
    void StartProcess(const DeviceProcessContainer& process) override;
    void Process(const DeviceProcessContainer& process, std::int64_t now) override;
    // Moves the product on; the end of the over-cook timer burns the food.
    void FinishProcess(const DeviceProcessContainer& process) override;
    bool IsSameSpecificParams(const SvMessages::SpecificParams&) const override { return true; }

private:
    const Timers::TimersBucket& timers;
    LevelStats* stats;
};

// The money of a served order on its seat.
class MoneyWare : public BaseWare {
public:
    enum class MoneyStateType : std::int32_t { None = 0, Order = 1, OrderTips = 2, OrderBonus = 3, OrderBonusTips = 4 };

    // The state that the amounts make.
    void UpdateState();
    // The amounts from the message's money values; absent ones read as 0.
    void SetSpecificParams(const SvMessages::SpecificParams& params) override;
    // A message without a bonus is never the same as a ware whose bonus is 0.
    bool IsSameSpecificParams(const SvMessages::SpecificParams& params) const override;
    // "MoneyWare(Uid 5, Cheque 47, Tips 5)"
    std::string ToString() const override;

    // Coins.
    std::uint32_t cheque = 0;
    std::uint32_t tips = 0;
    std::uint32_t bonus = 0;
};

}  // namespace Zestory
