#pragma once
// What the devices of one level reach of that level: its timers and entity registry, the mix
// engine, the product and ware controllers, the level actions that move things between keepers,
// the presenter of device views, and the neighbours that some kinds ask (the cooks' reach, the
// customers). The level makes one, the device controller keeps it, and every device refers to
// it for its whole life.

#include <cstdint>
#include <vector>

namespace Zestory {

class BaseDevice;
class IKitchenPresenter;
class MixController;
class NetEntityManager;
class NetSync;
class ProductController;
class WareController;
class ICharacterController;
class ICustomerController;
class LevelStats;
namespace Timers {
class TimersBucket;
}

struct DeviceLevel {
    Timers::TimersBucket& timers;
    NetEntityManager& entities;
    const MixController& mix;
    ProductController& products;
    WareController& wares;
    NetSync& net;
    IKitchenPresenter& presenter;
    // Set by the level once they exist; a level without cooks or customers (a test kitchen) leaves
    // them null, and the devices then treat every cell as reachable and ask for no customer.
    const ICharacterController* characters = nullptr;
    ICustomerController* customers = nullptr;
    // The wallets that mistakes and burnt food count into; null in a level without statistics.
    LevelStats* stats = nullptr;
    // Every device of the level in creation order; kept by the device controller.
    const std::vector<BaseDevice*>* devices = nullptr;
    // While set (a server state being applied), the devices raise no ware-product events.
    bool keepSilence = false;
};

}  // namespace Zestory
