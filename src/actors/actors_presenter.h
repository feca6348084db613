#pragma once
// What the cooks and customers of a level show, and whom they tell, at the moments their rules
// decide. `view/` and `arena/` implement it with pooled views, the HUD's order bubbles and smiles,
// and the tutorial; the level hands it out as `ILevelPresenter::Actors()`. The presentation finds
// a model's view by the model's uid (a cook's by its character id) and may read the model at any
// time; it never changes it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "level/grid/cell.h"
#include "level/timers/timer.h"

namespace Zestory {

class Loop;
class Customer;
class BaseCharacter;

class IActorsPresenter {
public:
    virtual ~IActorsPresenter() = default;

    // Customers.
    // Takes the view of the look `templateName` from the pools for a new customer, under the
    // kitchen, facing +X at the queue's spawn position; it follows the customer's seat from now on.
    virtual void CreateCustomerView(const Customer& customer, std::string_view templateName) = 0;
    // Gives the customer's view back to the pools; false when the customer has none.
    virtual bool DestroyCustomerView(const Customer& customer) = 0;
    // A customer made from a server status shows its state at once, without the steps before it.
    virtual void RestoreCustomerView(const Customer& customer) = 0;
    // The customer's state record differs from the one its view last showed.
    virtual void UpdateCustomerVisualState(const Customer& customer, std::int64_t time) = 0;
    // Every frame, for every customer.
    virtual void UpdateCustomerView(const Customer& customer, std::int64_t time) = 0;
    // The customer walks its entry path to the seat, paced by its own timer of `timerType`.
    virtual void StartCustomerEntryWalk(const Customer& customer, Timers::TimerType timerType) = 0;
    // The walk to the seat ends at its end, whatever its progress.
    virtual void FinishCustomerWalk(const Customer& customer) = 0;
    virtual void PlaceCustomerAtSeat(const Customer& customer) = 0;
    // The customer has begun to leave. `walkedOut` runs once its view has walked out of the
    // restaurant, or has decided not to; until then the customer stays in the level.
    virtual void WalkCustomerOut(const Customer& customer, Callback<> walkedOut) = 0;
    // The level ended: the customer stops, faces the room (-Z) and plays its finish.
    virtual void PlayCustomerFinish(const Customer& customer) = 0;

    // The HUD's order bubble over the customer's seat, and its smile.
    virtual void AddCustomerOrder(const Customer& customer) = 0;
    virtual void SetCustomerOrderWaiting(const Customer& customer) = 0;
    virtual void RemoveCustomerOrder(const Customer& customer) = 0;
    virtual void AddCustomerSmile(const Customer& customer) = 0;
    virtual void RemoveCustomerSmile(const Customer& customer) = 0;
    // Marks the served lines of the order.
    virtual void UpdateCustomerRecipes(const Customer& customer) = 0;
    // The tutorial hears that a customer waits for its order.
    virtual void TutorialCustomerMadeOrder(const Customer& customer) = 0;

    // Cooks. A cook's view is found by its character id.
    // Takes the view of the skin `templateName` from the pools (a stand-in when they have none),
    // under the kitchen, facing -Z on `startCell`; it follows the cook's walker from now on.
    virtual void CreateCharacterView(const BaseCharacter& character, std::string_view templateName,
                                     const Cell& startCell) = 0;
    virtual void DestroyCharacterView(std::uint32_t characterId) = 0;
    // The mentor chef's view ("Chef"), on its cell.
    virtual void CreateChiefView(const BaseCharacter& chief, const Cell& cell) = 0;
    virtual void DestroyChiefView() = 0;
    // The hands show the ware (uid, -1 for none): the cook's view holds the ware's view, the
    // ware's product hides its over-cooking bar and loses its HUD check mark.
    virtual void ShowCharacterWare(std::uint32_t characterId, std::int32_t wareUid) = 0;
    // The hands show the product (uid, -1 for none): the knife goes back, the cook's view holds
    // the product's view, which loses its HUD check mark and hides its over-cooking bar.
    virtual void ShowCharacterProduct(std::uint32_t characterId, std::int32_t productUid) = 0;
    virtual void CharacterCut(std::uint32_t characterId, std::int32_t deviceUid) = 0;
    virtual void CharacterSwappedProduct(std::uint32_t characterId, std::int32_t productUid,
                                         std::int32_t deviceUid) = 0;
    virtual void CharacterIsPlayerChanged(std::uint32_t characterId, bool isPlayer) = 0;
    // After every use of a device; a refused one may play the reject animation.
    virtual void CharacterUsedDevice(std::uint32_t characterId, std::int32_t deviceUid, bool success) = 0;
    // A successful use: the device's holder turns toward the cook.
    virtual void TurnDeviceHolderToCharacter(std::int32_t deviceUid, std::uint32_t characterId) = 0;
    // The walker's path (its first cell is where the cook stands) and its cell changes.
    virtual void CharacterSetPath(std::uint32_t characterId, const std::vector<Cell*>& cells) = 0;
    virtual void CharacterCellChanged(std::uint32_t characterId, Cell* cell) = 0;
    // A server status put the cook on a cell: its view stands there at once.
    virtual void PlaceCharacterAtCell(std::uint32_t characterId, const Cell& cell) = 0;
    virtual void CharacterLookAtCamera(std::uint32_t characterId) = 0;
    // The cook's walker looks level toward a world point: the device beside it, or where a
    // status or a teleport put it.
    virtual void CharacterLookAt(std::uint32_t characterId, const Vec3& point) = 0;
    virtual void CharacterWaveHand(std::uint32_t characterId) = 0;
};

// Shows nothing; every customer walks out on the next frame of its loop.
class NullActorsPresenter : public IActorsPresenter, public Trackable {
public:
    explicit NullActorsPresenter(Loop& loop) : loop(loop) {}

    void CreateCustomerView(const Customer&, std::string_view) override {}
    bool DestroyCustomerView(const Customer&) override { return true; }
    void RestoreCustomerView(const Customer&) override {}
    void UpdateCustomerVisualState(const Customer&, std::int64_t) override {}
    void UpdateCustomerView(const Customer&, std::int64_t) override {}
    void StartCustomerEntryWalk(const Customer&, Timers::TimerType) override {}
    void FinishCustomerWalk(const Customer&) override {}
    void PlaceCustomerAtSeat(const Customer&) override {}
    void WalkCustomerOut(const Customer&, Callback<> walkedOut) override;
    void PlayCustomerFinish(const Customer&) override {}
    void AddCustomerOrder(const Customer&) override {}
    void SetCustomerOrderWaiting(const Customer&) override {}
    void RemoveCustomerOrder(const Customer&) override {}
    void AddCustomerSmile(const Customer&) override {}
    void RemoveCustomerSmile(const Customer&) override {}
    void UpdateCustomerRecipes(const Customer&) override {}
    void TutorialCustomerMadeOrder(const Customer&) override {}

    void CreateCharacterView(const BaseCharacter&, std::string_view, const Cell&) override {}
    void DestroyCharacterView(std::uint32_t) override {}
    void CreateChiefView(const BaseCharacter&, const Cell&) override {}
    void DestroyChiefView() override {}
    void ShowCharacterWare(std::uint32_t, std::int32_t) override {}
    void ShowCharacterProduct(std::uint32_t, std::int32_t) override {}
    void CharacterCut(std::uint32_t, std::int32_t) override {}
    void CharacterSwappedProduct(std::uint32_t, std::int32_t, std::int32_t) override {}
    void CharacterIsPlayerChanged(std::uint32_t, bool) override {}
    void CharacterUsedDevice(std::uint32_t, std::int32_t, bool) override {}
    void TurnDeviceHolderToCharacter(std::int32_t, std::uint32_t) override {}
    void CharacterSetPath(std::uint32_t, const std::vector<Cell*>&) override {}
    void CharacterCellChanged(std::uint32_t, Cell*) override {}
    void PlaceCharacterAtCell(std::uint32_t, const Cell&) override {}
    void CharacterLookAtCamera(std::uint32_t) override {}
    void CharacterLookAt(std::uint32_t, const Vec3&) override {}
    void CharacterWaveHand(std::uint32_t) override {}

private:
    Loop& loop;
};

}  // namespace Zestory
