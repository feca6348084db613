/*
 * Builds the kitchen's devices and keeps them connected to their views for the length of a level.
 * CreateDevice picks a class by role, applies the grade, registers the device and attaches the
 * handlers, then places the starting content. The handlers receive uids, look the entities up
 * again and pass them to the presenter. Each frame Update advances the devices and UpdateVisual
 * redraws those whose state changed, comparing devices with prevDeviceStates by index, so the two
 * lists must grow and shrink together. Links between devices come from the level environment,
 * matched by cell position.
 */
#include "kitchen/devices/device_controller.h"

#include <algorithm>

#include "kitchen/devices/blender_device.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/dispenser_devices.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/kitchen_presenter.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "kitchen/wares/ware_controller.h"
#include "level/grid/cell.h"
#include "level/net/net_entity_manager.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

namespace {

// Gives the different device classes one function signature, so that the factory can store them
// side by side and return them as the base type.
template <class Kind>
std::unique_ptr<BaseDevice> Make(DeviceLevel& level) {
    return std::make_unique<Kind>(level);
}

std::vector<BaseDevice*> Where(const std::vector<BaseDevice*>& all, SvConfigCommon::DeviceTypeID type) {
    std::vector<BaseDevice*> found;
    for (BaseDevice* device : all)
        if (device->Type() == type) found.push_back(device);
    return found;
}

bool SamePosition(const Coord& coord, const SvConfigGame::Position& position) {
    return coord.x == position.x() && coord.y == position.y();
}

}  // namespace

DeviceController::DeviceController(const DeviceLevel& deviceLevel,
                                   std::shared_ptr<const SvConfigGame::Environment> levelEnvironment,
                                   std::int64_t moneyLockTime)
    : level(deviceLevel), environment(std::move(levelEnvironment)), seatsMoneyLockTime(moneyLockTime) {
    // Make passes this level to the devices, so its pointer to the device list is set before the
    // first one is created.
    level.devices = &devices;
    using namespace SvConfigCommon;
    // The key is the role, not the device type. The type is looked at later, in CreateDevice, to
    // sort devices into the special lists.
    deviceFactory.Set(Dispenser, Make<DispenserDevice>);
    deviceFactory.Set(DispenserAdder, Make<DispenserAdderDevice>);
    deviceFactory.Set(Heater, Make<HeaterDevice>);
    deviceFactory.Set(Slicer, Make<SlicingTableDevice>);
    deviceFactory.Set(Table, Make<TableDevice>);
    deviceFactory.Set(Trash, Make<TrashBoxDevice>);
    deviceFactory.Set(Box, Make<BoxDevice>);
    deviceFactory.Set(Seat, Make<CustomerSeatDevice>);
    deviceFactory.Set(StandRole, Make<StandDevice>);
    deviceFactory.Set(Generator, Make<GeneratorDevice>);
    deviceFactory.Set(Blender, Make<BlenderDevice>);
    deviceFactory.Set(Washer, Make<DirtyBowlWasherDevice>);
    deviceFactory.Set(DirtyBowlTableRole, Make<DirtyBowlTableDevice>);
    deviceFactory.Set(BowlBoxRole, Make<BowlBoxDevice>);
}

DeviceController::~DeviceController() = default;

void DeviceController::UpgradeDeviceConfig(SvConfigGame::DeviceConfig& config,
                                           const std::optional<SvConfigGame::Kitchens::DeviceGrade>& grade) {
    if (!grade) return;
    const auto& params = grade->params();
    for (auto& group : *config.mutable_processesaggregator()) {
        for (auto& process : *group.mutable_processes()) {
            // A grade replaces a value only where the process already uses it and the grade
            // supplies one. A timer of 8000 with a grade value of 6000 becomes 6000; with a grade
            // value of 0 it stays 8000, and a process without a timer does not gain one. The cost
            // addition is gated by its own flag instead of its old value.
            if (process.timer() > 0 && params.timer() != 0) process.set_timer(params.timer());
            if (process.timerover() > 0 && params.timerover() != 0) process.set_timerover(params.timerover());
            if (process.tapcount() > 0 && params.tapcount() != 0) process.set_tapcount(params.tapcount());
            if (process.productcostadditionenabled() && params.productcostaddition() != 0)
                process.set_productcostaddition(params.productcostaddition());
        }
    }
}

BaseDevice* DeviceController::CreateDevice(Devices::DeviceInfo info, Cell& cell, std::int32_t netId) {
    const std::uint32_t grade = info.GradeConfig ? info.GradeConfig->gradelevel() : 0;
    // Works on this call's own copy of the info, and has to run before Initialize, which receives
    // the finished config.
    UpgradeDeviceConfig(info.Config, info.GradeConfig);
    const Factory* factory = deviceFactory.Find(info.Config.deviceroleid());
    if (!factory) {
        log.WithField("deviceTypeID", SvConfigCommon::DeviceTypeID_Name(info.Config.devicetypeid()))
            .WithField("deviceRoleID", std::int64_t(info.Config.deviceroleid()))
            .Error("no device kind for the device role");
        return nullptr;
    }
    // The list owns the object through a pointer, so this reference and the raw pointers in the
    // other lists stay valid when the list grows.
    BaseDevice& device = *owned.emplace_back((*factory)(level));
    device.Initialize(info.Config, cell, info.IsExtra, grade);
    // Finds a partner only if that was created earlier, since devices are searched in the list of
    // those already added. LinkDevices runs the same step over the whole list and so catches
    // partners created later.
    LinkDevice(device);
    level.entities.AddEntity(device, netId);
    cell.device = Ref<BaseDevice>(device);
    level.presenter.CreateDeviceView(device, info);
    devices.push_back(&device);
    // A clone, because GetState returns a reference to the device's own state, which later changes
    // would alter along with the remembered one.
    prevDeviceStates.push_back(device.GetState().Clone());
    if (info.IsExtra) level.presenter.PlayExtraDeviceUnpack(device);
    level.presenter.AddDeviceProgress(device);
    // The controller's handlers run before the view's.
    device.SetWareEvent.Add(*this, &DeviceController::OnSetWare);
    device.SetProductEvent.Add(*this, &DeviceController::OnSetProduct);
    level.presenter.ListenToDevice(device);

    using namespace SvConfigCommon;
    switch (device.Type()) {
        case CustomerSeat:
        case CustomerSeatLockable:
            if (auto* seat = dynamic_cast<CustomerSeatDevice*>(&device)) {
                seat->MoneyLockTime = seatsMoneyLockTime;
                seats.push_back(seat);
            }
            break;
        case EmptyTable:
            if (auto* table = dynamic_cast<TableDevice*>(&device))
                tableDevices.push_back(table);
            else
                log.WithField("device", device.ToString()).Error("an empty table that is no table");
            break;
        case ProductGenerator:
            if (auto* generator = dynamic_cast<GeneratorDevice*>(&device)) {
                generators.push_back(generator);
                level.presenter.InitGeneratorView(*generator, generator->GenerationTime());
                generator->SetNextProductEvent.Add(*this, &DeviceController::OnSetNextProduct);
            }
            break;
        default: break;
    }
    // These two lists test the class and the role together, so a device derived from one of the
    // classes but created for another role stays out.
    if (auto* trash = dynamic_cast<TrashBoxDevice*>(&device); trash && device.Role() == Trash)
        trashBoxes.push_back(trash);
    if (auto* heater = dynamic_cast<HeaterDevice*>(&device); heater && device.Role() == Heater)
        heaters.push_back(heater);

    if (info.Content) {
        // The overload is chosen at compile time from the static type, so a bowl box has to be
        // cast first; through the base reference it would take the general path, which sets no
        // bowl count. Content comes after the handlers are attached and the entity is registered,
        // because the handlers look the device up by uid.
        if (auto* box = dynamic_cast<Devices::BowlBoxDevice*>(&device))
            CreateContent(*box, *info.Content);
        else
            CreateContent(device, *info.Content);
    }
    level.presenter.UpdateDeviceVisualState(device, level.timers.CurrentTime);
    return &device;
}

void DeviceController::LinkDevices() {
    for (BaseDevice* device : devices) LinkDevice(*device);
}

void DeviceController::LinkDevice(BaseDevice& device) {
    if (!environment) return;
    // Only seats and washers look for a partner; tables and boxes hold no link back. Both
    // references are written anew on each call, so linking again is allowed, and a partner that is
    // not found leaves them null.
    if (auto* seat = dynamic_cast<CustomerSeatDevice*>(&device)) {
        BaseDevice* linked = GetLinkedDevice(GetLinkId(*seat), SvConfigCommon::DirtyBowlTable);
        seat->LinkedDevice = Ref<BaseDevice>(linked);
        seat->LinkedDirtyBowlTableDevice =
            Ref<Devices::DirtyBowlTableDevice>(dynamic_cast<Devices::DirtyBowlTableDevice*>(linked));
    } else if (auto* washer = dynamic_cast<Devices::DirtyBowlWasherDevice*>(&device)) {
        BaseDevice* linked = GetLinkedDevice(GetLinkId(*washer), SvConfigCommon::BowlBox);
        washer->LinkedDevice = Ref<BaseDevice>(linked);
        washer->LinkedBowlBoxDevice = Ref<Devices::BowlBoxDevice>(dynamic_cast<Devices::BowlBoxDevice*>(linked));
    }
}

std::uint32_t DeviceController::GetLinkId(const BaseDevice& device) const {
    if (!environment || !device.GetCell()) return 0;
    for (const auto& entry : environment->devices())
        if (SamePosition(device.GetCell()->coord, entry.position())) return entry.linkid();
    return 0;
}

BaseDevice* DeviceController::GetLinkedDevice(std::uint32_t linkId, SvConfigCommon::DeviceTypeID type) const {
    if (!environment) return nullptr;
    // The link goes from cell to id to cell. A seat on (2, 3) whose entry has link id 4 leads to
    // the dirty-bowl table entry with id 4, say at (5, 1), and then to the device standing there.
    // The first matching entry decides, and the result is null while no device is on its cell.
    for (const auto& entry : environment->devices())
        if (entry.linkid() == linkId && entry.devicetypeid() == type) return GetDevice(entry.position());
    return nullptr;
}

BaseDevice* DeviceController::GetDevice(const SvConfigGame::Position& position) const {
    for (BaseDevice* device : devices)
        if (device->GetCell() && SamePosition(device->GetCell()->coord, position)) return device;
    return nullptr;
}

void DeviceController::CreateContent(BaseDevice& device, const SvMessages::Content& content) {
    switch (content.type()) {
        case SvMessages::Product: {
            device.SetProduct(level.products.CreateProduct(ProductTypeID(content.itemid()), device.ProductCost,
                                                           std::int32_t(content.entityid())));
            auto* generator = dynamic_cast<GeneratorDevice*>(&device);
            // A generator's upcoming product arrives nested inside the content of its current one;
            // for other devices the nested part is ignored.
            if (generator && content.has_content() && content.content().type() == SvMessages::NextProduct)
                generator->SetNextProduct(level.products.CreateProduct(ProductTypeID(content.content().itemid()),
                                                                       device.ProductCost,
                                                                       std::int32_t(content.content().entityid())));
            break;
        }
        case SvMessages::Ware:
            device.SetWare(level.wares.CreateWare(WareTypeID(content.itemid()), std::int32_t(content.entityid())));
            break;
        default: break;
    }
}

void DeviceController::CreateContent(Devices::BowlBoxDevice& box, const SvMessages::Content& content) {
    if (content.type() != SvMessages::Product) return;
    BaseProduct* bowl = level.products.CreateProduct(ProductTypeID(content.itemid()), box.ProductCost,
                                                     std::int32_t(content.entityid()));
    // Any other product leaves the box empty, and is not left behind on its own.
    if (!dynamic_cast<IceCreamBowlProduct*>(bowl)) {
        level.products.DestroyProduct(bowl);
        return;
    }
    // The box starts full with 3 bowls; the message supplies the product type and uid but no count
    // is read from it.
    Devices::BowlBoxDevice::SetBowlsCount(bowl, Devices::BowlBoxDevice::ProductMaxCount);
    box.SetProduct(bowl);
}

void DeviceController::OnLevelStarted(std::int64_t time) {
    for (BaseDevice* device : devices) device->OnLevelStarted(time);
}

void DeviceController::Update(std::int64_t time) {
    // A device's update may create devices' products, never devices: the list is stable.
    for (BaseDevice* device : devices) device->Update(time);
}

void DeviceController::UpdateVisual(std::int64_t time) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        BaseDevice& device = *devices[i];
        const Devices::BaseDeviceState& now = device.GetState();
        // The redraw is skipped while the state is equal to the remembered one, which is replaced
        // before the presenter is called. The animation call below runs in every frame regardless.
        if (!prevDeviceStates[i]->Equals(now)) {
            prevDeviceStates[i] = now.Clone();
            level.presenter.UpdateDeviceVisualState(device, time);
        }
        level.presenter.UpdateDeviceAnimation(device, time);
    }
}

// Locks the devices of that type that exist now; one created later starts without this lock.
// Finding none is logged here, while UnlockDevice passes over it silently.
void DeviceController::LockDevice(SvConfigCommon::DeviceTypeID type) {
    bool found = false;
    for (BaseDevice* device : devices) {
        if (device->Type() != type) continue;
        device->LockProductAndWare();
        found = true;
    }
    if (!found) log.Error("Don't find device to lock. Id: " + SvConfigCommon::DeviceTypeID_Name(type));
}

void DeviceController::UnlockDevice(SvConfigCommon::DeviceTypeID type) {
    for (BaseDevice* device : devices)
        if (device->Type() == type) device->UnlockProductAndWare();
}

std::vector<BaseDevice*> DeviceController::GetDevices(SvConfigCommon::DeviceTypeID type) const {
    return Where(devices, type);
}

BaseDevice* DeviceController::FindDevice(std::int32_t uid) const { return level.entities.GetEntity<BaseDevice>(uid); }

INetEntity* DeviceController::GetDeviceHoldable(std::int32_t deviceUid) const {
    BaseDevice* device = FindDevice(deviceUid);
    if (!device) return nullptr;
    // A ware takes precedence and is returned itself, not the product it may contain.
    if (BaseWare* ware = device->Ware()) return ware;
    return device->Product();
}

void DeviceController::ShowProductState(BaseDevice& device, const BaseProduct* product) {
    const MixRouter* router = product ? product->GetMixRouter() : nullptr;
    const RouterHistory* first = router ? router->GetOtherHistory() : nullptr;
    // No product, no router or no such history leads to the same result: the zero pair resets the
    // shown state.
    if (!first) {
        level.presenter.ShowDeviceProductState(device, 0, 0);
        return;
    }
    level.presenter.ShowDeviceProductState(device, first->graph->MixGraphID(), first->currentVertex->buffer);
}

void DeviceController::OnSetWare(std::int32_t deviceUid, std::int32_t wareUid) {
    // Removal of a ware needs no step here, unlike removal of a product, which OnSetProduct
    // answers by resetting the shown state.
    if (wareUid == INetEntity::NoUid) return;
    BaseDevice* device = FindDevice(deviceUid);
    BaseWare* ware = level.entities.GetEntity<BaseWare>(wareUid);
    if (!device || !ware) return;
    level.presenter.HoldWare(*device, *ware, dynamic_cast<HeaterDevice*>(device) != nullptr);
}

void DeviceController::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid) {
    BaseDevice* device = FindDevice(deviceUid);
    if (!device) return;
    if (productUid == INetEntity::NoUid) {
        level.presenter.ShowDeviceProductState(*device, 0, 0);
        return;
    }
    BaseProduct* product = level.entities.GetEntity<BaseProduct>(productUid);
    if (!product) return;
    // The last argument tells the presenter whether the holder is a heater.
    level.presenter.HoldProduct(*device, *product, dynamic_cast<HeaterDevice*>(device) != nullptr);
    ShowProductState(*device, product);
}

void DeviceController::OnSetNextProduct(std::int32_t deviceUid, std::int32_t productUid) {
    if (productUid == INetEntity::NoUid) return;
    // An unknown uid gives null, and casting null gives null again, so the one check below covers
    // a missing device as well as one of another class.
    auto* generator = dynamic_cast<GeneratorDevice*>(FindDevice(deviceUid));
    BaseProduct* product = level.entities.GetEntity<BaseProduct>(productUid);
    if (generator && product) level.presenter.HoldNextProduct(*generator, *product);
}

// For a product that changed in place, where the device still holds the same one. A product on no
// device has nothing to refresh, and a null product resets the display.
void DeviceController::OnProductUpdated(BaseDevice* device, BaseProduct* product) {
    if (!device) return;
    ShowProductState(*device, product);
}

void DeviceController::Release() {
    // The devices are released while their views still exist and before the lists are emptied. The
    // lists hold plain pointers, so clearing them destroys no device; the objects in owned are not
    // touched here. prevDeviceStates is cleared together with devices, as their indices have to
    // match.
    for (BaseDevice* device : devices) device->Release();
    level.presenter.ReleaseDeviceViews();
    devices.clear();
    tableDevices.clear();
    seats.clear();
    trashBoxes.clear();
    heaters.clear();
    generators.clear();
    prevDeviceStates.clear();
}

}  // namespace Zestory
