/*
 * Gives a level one fixed kitchen interface and one fixed actors interface while the object behind
 * each may change. The overrides hand their arguments to whatever Target() picks at that moment
 * and return its answer, so SetTarget counts from the next call on and nothing sent earlier is
 * replayed. The fallback is bound for the forwarder's whole life, while the target is a borrowed
 * pointer that its owner has to clear before deleting the object. The actors' forwarder also tells
 * a listener of customers' orders, after the target has heard of them.
 */
#pragma once
// The kitchen's and the cooks' presenters that a level keeps from its build on: each call goes to
// the views' presenter while the room has one, else to the fallback. The level's controllers take
// their presenter when they are made, before the pools are filled and the views exist.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "actors/actors_presenter.h"
#include "kitchen/kitchen_presenter.h"

namespace Zestory {

// Remembers nothing of what passed through: a device view requested while the fallback answered is
// unknown to a target set later. That is why the room attaches the views before it runs the
// level's build.
class ForwardingKitchenPresenter final : public IKitchenPresenter {
public:
    // In the initialiser the outer name is the member and the inner one the parameter. The
    // fallback is kept by reference and has to outlive this object.
    explicit ForwardingKitchenPresenter(IKitchenPresenter& fallback) : fallback(fallback) {}
    // Null: the fallback answers.
    void SetTarget(IKitchenPresenter* value) { target = value; }

    // The result comes back as the answering presenter gave it; a false from the target does not
    // lead to a second try with the fallback.
    bool CreateProductView(const BaseProduct& product) override { return Target().CreateProductView(product); }
    void DestroyProductView(const BaseProduct& product) override { Target().DestroyProductView(product); }
    bool ReplaceProductView(const BaseProduct& product, bool moveCheckMark) override {
        return Target().ReplaceProductView(product, moveCheckMark);
    }
    // The keeper is a pointer and is passed on unchecked, null included.
    bool CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        return Target().CreateWareView(ware, keeper);
    }
    void DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        Target().DestroyWareView(ware, keeper);
    }
    bool ReplaceWareView(const BaseWare& ware) override { return Target().ReplaceWareView(ware); }
    void ReleaseUnusedWareViews() override { Target().ReleaseUnusedWareViews(); }
    void CreateDeviceView(const BaseDevice& device, const Devices::DeviceInfo& info) override {
        Target().CreateDeviceView(device, info);
    }
    void PlayExtraDeviceUnpack(const BaseDevice& device) override { Target().PlayExtraDeviceUnpack(device); }
    void AddDeviceProgress(const BaseDevice& device) override { Target().AddDeviceProgress(device); }
    // Whatever the answering presenter does to the device stays as it is; a later SetTarget does
    // not carry it over to the new target.
    void ListenToDevice(BaseDevice& device) override { Target().ListenToDevice(device); }
    void InitGeneratorView(const GeneratorDevice& generator, std::int64_t generationTime) override {
        Target().InitGeneratorView(generator, generationTime);
    }
    void HoldWare(const BaseDevice& device, const BaseWare& ware, bool showOverProgress) override {
        Target().HoldWare(device, ware, showOverProgress);
    }
    void HoldProduct(const BaseDevice& device, const BaseProduct& product, bool showOverProgress) override {
        Target().HoldProduct(device, product, showOverProgress);
    }
    void HoldNextProduct(const GeneratorDevice& generator, const BaseProduct& product) override {
        Target().HoldNextProduct(generator, product);
    }
    void ShowDeviceProductState(const BaseDevice& device, std::uint32_t mixGraphId, std::uint64_t buffer) override {
        Target().ShowDeviceProductState(device, mixGraphId, buffer);
    }
    // The time is the caller's and goes through unchanged; the forwarder reads no clock.
    void UpdateDeviceVisualState(const BaseDevice& device, std::int64_t time) override {
        Target().UpdateDeviceVisualState(device, time);
    }
    void UpdateDeviceAnimation(const BaseDevice& device, std::int64_t time) override {
        Target().UpdateDeviceAnimation(device, time);
    }
    // Reaches only the current target. Once that is cleared, the call goes to the fallback and the
    // old target's views stay where they are, so DetachViews, which clears the targets first,
    // calls ReleaseAll on the presenters directly.
    void ReleaseDeviceViews() override { Target().ReleaseDeviceViews(); }

private:
    // Worked out on each call and never null, so the overrides need no check. A level that creates
    // a view before SetTarget, and another after it, talks to two different presenters through the
    // same reference.
    IKitchenPresenter& Target() const { return target ? *target : fallback; }
    IKitchenPresenter& fallback;
    // Not owned. ArenaLevelPresenter sets it to null before it destroys the presenter it points
    // to.
    IKitchenPresenter* target = nullptr;
};

// A method added to IActorsPresenter needs a forwarding override here too, or the call will not
// reach the views.
class ForwardingActorsPresenter final : public IActorsPresenter {
public:
    // The same terms as for the kitchen: the reference is kept, so the fallback has to live longer
    // than the forwarder.
    explicit ForwardingActorsPresenter(IActorsPresenter& fallback) : fallback(fallback) {}
    // Null: the fallback answers.
    void SetTarget(IActorsPresenter* value) { target = value; }
    // Told of every customer who waits for an order, with views or without.
    std::function<void(const Customer&)> customerOrdered;

    // The name is a view of the caller's characters. It is used only during the call here; a
    // presenter that needs it longer has to copy it.
    void CreateCustomerView(const Customer& customer, std::string_view templateName) override {
        Target().CreateCustomerView(customer, templateName);
    }
    bool DestroyCustomerView(const Customer& customer) override { return Target().DestroyCustomerView(customer); }
    void RestoreCustomerView(const Customer& customer) override { Target().RestoreCustomerView(customer); }
    void UpdateCustomerVisualState(const Customer& customer, std::int64_t time) override {
        Target().UpdateCustomerVisualState(customer, time);
    }
    void UpdateCustomerView(const Customer& customer, std::int64_t time) override {
        Target().UpdateCustomerView(customer, time);
    }
    void StartCustomerEntryWalk(const Customer& customer, Timers::TimerType timerType) override {
        Target().StartCustomerEntryWalk(customer, timerType);
    }
    void FinishCustomerWalk(const Customer& customer) override { Target().FinishCustomerWalk(customer); }
    void PlaceCustomerAtSeat(const Customer& customer) override { Target().PlaceCustomerAtSeat(customer); }
    // The callback is moved on and no copy stays behind, so running it is up to the presenter that
    // answered. Switching the target while the customer walks neither redirects nor cancels it
    // here.
    void WalkCustomerOut(const Customer& customer, Callback<> walkedOut) override {
        Target().WalkCustomerOut(customer, std::move(walkedOut));
    }
    void PlayCustomerFinish(const Customer& customer) override { Target().PlayCustomerFinish(customer); }
    void AddCustomerOrder(const Customer& customer) override { Target().AddCustomerOrder(customer); }
    void SetCustomerOrderWaiting(const Customer& customer) override { Target().SetCustomerOrderWaiting(customer); }
    void RemoveCustomerOrder(const Customer& customer) override { Target().RemoveCustomerOrder(customer); }
    void AddCustomerSmile(const Customer& customer) override { Target().AddCustomerSmile(customer); }
    void RemoveCustomerSmile(const Customer& customer) override { Target().RemoveCustomerSmile(customer); }
    void UpdateCustomerRecipes(const Customer& customer) override { Target().UpdateCustomerRecipes(customer); }
    // An order goes to the views and to `customerOrdered`, which the views never replace.
    void TutorialCustomerMadeOrder(const Customer& customer) override {
        // The views come first, so when the listener runs, the target already knows of the order.
        Target().TutorialCustomerMadeOrder(customer);
        // The listener is optional, and calling an empty std::function would throw.
        if (customerOrdered) customerOrdered(customer);
    }
    void CreateCharacterView(const BaseCharacter& character, std::string_view templateName,
                             const Cell& startCell) override {
        Target().CreateCharacterView(character, templateName, startCell);
    }
    void DestroyCharacterView(std::uint32_t characterId) override { Target().DestroyCharacterView(characterId); }
    void CreateChiefView(const BaseCharacter& chief, const Cell& cell) override {
        Target().CreateChiefView(chief, cell);
    }
    void DestroyChiefView() override { Target().DestroyChiefView(); }
    void ShowCharacterWare(std::uint32_t characterId, std::int32_t wareUid) override {
        Target().ShowCharacterWare(characterId, wareUid);
    }
    void ShowCharacterProduct(std::uint32_t characterId, std::int32_t productUid) override {
        Target().ShowCharacterProduct(characterId, productUid);
    }
    void CharacterCut(std::uint32_t characterId, std::int32_t deviceUid) override {
        Target().CharacterCut(characterId, deviceUid);
    }
    void CharacterSwappedProduct(std::uint32_t characterId, std::int32_t productUid, std::int32_t deviceUid) override {
        Target().CharacterSwappedProduct(characterId, productUid, deviceUid);
    }
    void CharacterIsPlayerChanged(std::uint32_t characterId, bool isPlayer) override {
        Target().CharacterIsPlayerChanged(characterId, isPlayer);
    }
    void CharacterUsedDevice(std::uint32_t characterId, std::int32_t deviceUid, bool success) override {
        Target().CharacterUsedDevice(characterId, deviceUid, success);
    }
    void TurnDeviceHolderToCharacter(std::int32_t deviceUid, std::uint32_t characterId) override {
        Target().TurnDeviceHolderToCharacter(deviceUid, characterId);
    }
    // The list holds raw cell pointers and travels by reference; it is neither copied nor checked
    // here.
    void CharacterSetPath(std::uint32_t characterId, const std::vector<Cell*>& cells) override {
        Target().CharacterSetPath(characterId, cells);
    }
    // The cell is passed on as it comes, so a presenter has to deal with null itself if a caller
    // sends it.
    void CharacterCellChanged(std::uint32_t characterId, Cell* cell) override {
        Target().CharacterCellChanged(characterId, cell);
    }
    void PlaceCharacterAtCell(std::uint32_t characterId, const Cell& cell) override {
        Target().PlaceCharacterAtCell(characterId, cell);
    }
    void CharacterLookAtCamera(std::uint32_t characterId) override { Target().CharacterLookAtCamera(characterId); }
    void CharacterLookAt(std::uint32_t characterId, const Vec3& point) override {
        Target().CharacterLookAt(characterId, point);
    }
    void CharacterWaveHand(std::uint32_t characterId) override { Target().CharacterWaveHand(characterId); }

private:
    // Const covers the pointer and the reference, not the presenter behind them, which is handed
    // out as mutable.
    IActorsPresenter& Target() const { return target ? *target : fallback; }
    IActorsPresenter& fallback;
    IActorsPresenter* target = nullptr;
};

}  // namespace Zestory
