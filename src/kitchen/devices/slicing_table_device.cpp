/*
 * Runs the cutting of a product by counted taps. SetProduct derives the slicing state and progress
 * from the product's own tapsCount, TryProcess then adds one cut at a time, and the final cut
 * switches the product's vertex and adds the price. Swapping and mixing depend on that state: a
 * finished product can be exchanged or taken, an unfinished one can only be merged into what the
 * cook holds. The state class at the end copies the slicing state and tap count so that two
 * snapshots can be compared.
 */
#include "kitchen/devices/slicing_table_device.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/net/net_sync.h"

namespace Zestory::Devices {

std::unique_ptr<BaseDeviceState> SlicingTableDevice::MakeState() const {
    return std::make_unique<SlicingTableDeviceState>();
}

void SlicingTableDevice::SetProduct(BaseProduct* value) {
    BaseDevice::SetProduct(value);
    if (!value) {
        // An empty table must not keep the process of the product that left, since TryProcess and
        // CanInterrupt both consult it.
        SetActiveProcess(nullptr);
        slicingState = StateType::SlicingEmpty;
        return;
    }
    // A product that no process of the table takes (an initial content, a server state) shows
    // no cutting progress.
    const DeviceProcessContainer* process = ActiveProcess();
    if (!process) {
        slicingState = value->tapsCount <= 0 ? StateType::SlicingReady : StateType::SlicingProcessed;
        return;
    }
    // The state comes from the product and not from what the table did before. With a tap count of
    // 5, a product arriving with 2 cuts is SlicingProcessed, shows a scale of 5 and has progress
    // 0.4.
    if (value->IsProcessEnd(*process))
        slicingState = StateType::SlicingFull;
    else
        slicingState = value->tapsCount <= 0 ? StateType::SlicingReady : StateType::SlicingProcessed;
    value->SetProgressType(ProgressType::Numeric);
    value->SetProgressScale(float(process->tapCount.Value()));
    UpdateProgress(*process);
}

void SlicingTableDevice::UpdateProgress(const DeviceProcessContainer& process) {
    BaseProduct* own = Product();
    if (!own) return;
    // Both counts are converted to float first; integer division would show 0 until the last cut.
    own->SetProgress(float(own->tapsCount) / float(process.tapCount.Value()));
}

bool SlicingTableDevice::TryProcess(IDeviceUser& character) {
    BaseProduct* own = Product();
    DeviceProcessContainer* process = ActiveProcess();
    if (!own || !IsHandsFree(character) || !process) return false;
    // A finished product takes no more cuts, so further taps change neither its count nor its
    // price.
    if (own->IsProcessEnd(*process)) return false;
    ++own->tapsCount;
    // Only slicing products record whether the local player made the cut; others are cut without
    // it.
    if (auto* sliced = dynamic_cast<BaseSlicingProduct*>(own)) sliced->SetSlicingProcessCharacter(character.IsPlayer());
    UpdateProgress(*process);
    InvokeRunProcessEvent(true);
    // A cut finishes on the exact count.
    if (own->tapsCount != process->tapCount.Value()) {
        // With a tap count of 3, the first two taps end here and the third goes to the branch
        // below.
        slicingState = StateType::SlicingProcessed;
    } else if (slicingState != StateType::SlicingFull) {
        slicingState = StateType::SlicingFull;
        // The state is already SlicingFull, which keeps this step from running twice for one
        // product. The price addition is given only when the vertex really switched.
        if (NetSync::TrySwitchVertex(*own, *process))
            level.products.AddProductCostAddition(*own, process->productCostAddition.Value());
    }
    return true;
}

bool SlicingTableDevice::CanInterrupt(std::uint32_t) {
    const DeviceProcessContainer* process = ActiveProcess();
    // With no active process there is nothing to wait for. With one, the cuts must be complete,
    // and a table without a product answers false.
    if (!process) return true;
    const BaseProduct* own = Product();
    return own && own->tapsCount == process->tapCount.Value();
}

bool SlicingTableDevice::TrySwap(IDeviceUser& character, std::int64_t) {
    if (IsLockedSwap()) return false;
    if (character.Ware()) {
        // SwapWare refuses on this table, so a cook holding a ware gets nothing from a swap.
        SwapWare(character);
        return false;
    }
    if (character.Product()) return SwapProduct(character);
    BaseProduct* own = Product();
    if (!own) return false;
    const DeviceProcessContainer* process = ActiveProcess();
    // Free hands cannot lift a product whose process has not ended; one that has no process can be
    // taken at once.
    if (process && !own->IsProcessEnd(*process)) return false;
    NetSync::SetProduct(character, own);
    // Clearing the slot goes through SetProduct, which also resets the process and the slicing
    // state.
    NetSync::SetProduct(*this, nullptr);
    return true;
}

bool SlicingTableDevice::SwapProduct(IDeviceUser& character) {
    BaseProduct* held = character.Product();
    if (!held || !IsSwappable(*held)) return false;
    BaseProduct* own = Product();
    if (!own) {
        NetSync::SetProduct(*this, held);
        NetSync::SetProduct(character, nullptr);
        return true;
    }
    // A finished product trades places with the held one. The pointer in own keeps it reachable
    // after the table's slot is overwritten.
    if (slicingState == StateType::SlicingFull) {
        NetSync::SetProduct(*this, held);
        NetSync::SetProduct(character, own);
        return true;
    }
    // An unfinished product is not exchanged. The held product absorbs it and stays in the cook's
    // hands; when they do not mix, both stay where they are.
    if (!NetSync::TryMix(*held, *own)) {
        CountWrongMix(character);
        return false;
    }
    // The left-over product goes, and the table is empty.
    level.net.DestroyProduct(*this);
    return true;
}

bool SlicingTableDevice::TryMix(IDeviceUser& character, std::int64_t) {
    BaseProduct* own = Product();
    BaseProduct* held = character.Product();
    if (IsLockedMix() || !own || !held) return false;
    // The same merge as in SwapProduct, but tried whatever the slicing state, so a finished
    // product can be mixed in too.
    if (!NetSync::TryMix(*held, *own)) {
        CountWrongMix(character);
        return false;
    }
    // The left-over product goes, and the table is empty.
    level.net.DestroyProduct(*this);
    return true;
}

bool SlicingTableDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const SlicingTableDeviceState*>(&other);
    // The tap count is compared as well because several cuts can pass while the state stays
    // SlicingProcessed.
    return same && BaseDeviceState::Equals(other) && slicingState == same->slicingState && tapsCount == same->tapsCount;
}

void SlicingTableDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    const auto* table = dynamic_cast<const SlicingTableDevice*>(&device);
    // A device of another type yields None, a value the table itself does not set while handling
    // products.
    slicingState = table ? table->SlicingState() : SlicingTableDevice::StateType::None;
    tapsCount = device.Product() ? device.Product()->tapsCount : 0;
}

}  // namespace Zestory::Devices
