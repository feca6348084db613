#pragma once
// Shows a level's cooks and customers with pooled views: the cooks' figures with their hands,
// knives and animations, the customers walking the queue's paths to their seats and out again.
// The composite level presenter holds one per level beside the kitchen's. What these views do
// not show (the HUD's order bubbles and smiles, the tutorial) goes on to `overlay`.

#include <cstdint>
#include <map>
#include <memory>

#include "actors/actors_presenter.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "view/characters/character_view.h"
#include "view/level/cook_views.h"

namespace Zestory {

class IViewPools;
class Transform;
class KitchenViewPresenter;
class CustomerView;
namespace Customers {
class QueueView;
}

class ActorsViewPresenter : public IActorsPresenter, public ICookViews, public Trackable {
public:
    // The level's presenter hands this out before the level is built, so the level view's
    // walking geometry of customers (`SetQueue`) may come later, before the first customer.
    ActorsViewPresenter(Loop& loop, IViewPools& pools, Transform& kitchen, KitchenViewPresenter& kitchenViews,
                        IActorsPresenter& overlay);
    ActorsViewPresenter(Loop& loop, IViewPools& pools, Transform& kitchen, KitchenViewPresenter& kitchenViews,
                        Customers::QueueView& queue, IActorsPresenter& overlay)
        : ActorsViewPresenter(loop, pools, kitchen, kitchenViews, overlay) {
        SetQueue(&queue);
    }
    void SetQueue(Customers::QueueView* queueView) { queue = queueView; }
    // The game settings' turning speeds of the cooks' figures, for the figures made from now on.
    void SetCookTurnSpeeds(CharacterTurnSpeeds speeds) { cookTurnSpeeds = speeds; }
    // Hears every step that a cook's figure walks, (character id, distance), for the figures made
    // from now on: the level's statistics count it.
    void SetMovementTracker(Callback<std::uint32_t, float> tracker) { movementTracker = std::move(tracker); }
    ~ActorsViewPresenter() override;

    CharacterView* GetCharacterView(std::uint32_t characterId) const;
    CustomerView* GetCustomerView(std::int32_t customerUid) const;
    // The level ended for this cook: its knife goes back and it plays its win or lose animation;
    // `done` runs once the animation has left its finish state (at once when it has no view).
    void PlayCharacterFinish(std::uint32_t characterId, bool won, Callback<> done);
    // Every view goes back to the pools.
    void ReleaseAll();

    // ICookViews
    Transform* CookView(std::uint32_t characterId) override;
    Transform* ChiefView() override;

    void CreateCustomerView(const Customer& customer, std::string_view templateName) override;
    bool DestroyCustomerView(const Customer& customer) override;
    void RestoreCustomerView(const Customer& customer) override;
    void UpdateCustomerVisualState(const Customer& customer, std::int64_t time) override;
    void UpdateCustomerView(const Customer& customer, std::int64_t time) override;
    void StartCustomerEntryWalk(const Customer& customer, Timers::TimerType timerType) override;
    void FinishCustomerWalk(const Customer& customer) override;
    void PlaceCustomerAtSeat(const Customer& customer) override;
    void WalkCustomerOut(const Customer& customer, Callback<> walkedOut) override;
    void PlayCustomerFinish(const Customer& customer) override;
    void AddCustomerOrder(const Customer& customer) override;
    void SetCustomerOrderWaiting(const Customer& customer) override;
    void RemoveCustomerOrder(const Customer& customer) override;
    void AddCustomerSmile(const Customer& customer) override;
    void RemoveCustomerSmile(const Customer& customer) override;
    void UpdateCustomerRecipes(const Customer& customer) override;
    void TutorialCustomerMadeOrder(const Customer& customer) override;

    void CreateCharacterView(const BaseCharacter& character, std::string_view templateName,
                             const Cell& startCell) override;
    void DestroyCharacterView(std::uint32_t characterId) override;
    void CreateChiefView(const BaseCharacter& chief, const Cell& cell) override;
    void DestroyChiefView() override;
    void ShowCharacterWare(std::uint32_t characterId, std::int32_t wareUid) override;
    void ShowCharacterProduct(std::uint32_t characterId, std::int32_t productUid) override;
    void CharacterCut(std::uint32_t characterId, std::int32_t deviceUid) override;
    void CharacterSwappedProduct(std::uint32_t characterId, std::int32_t productUid, std::int32_t deviceUid) override;
    void CharacterIsPlayerChanged(std::uint32_t characterId, bool isPlayer) override;
    void CharacterUsedDevice(std::uint32_t characterId, std::int32_t deviceUid, bool success) override;
    void TurnDeviceHolderToCharacter(std::int32_t deviceUid, std::uint32_t characterId) override;
    void CharacterSetPath(std::uint32_t characterId, const std::vector<Cell*>& cells) override;
    void CharacterCellChanged(std::uint32_t characterId, Cell* cell) override;
    void PlaceCharacterAtCell(std::uint32_t characterId, const Cell& cell) override;
    void CharacterLookAtCamera(std::uint32_t characterId) override;
    void CharacterLookAt(std::uint32_t characterId, const Vec3& point) override;
    void CharacterWaveHand(std::uint32_t characterId) override;

private:
    struct CustomerEntry {
        const Customer* customer = nullptr;
        CustomerView* view = nullptr;
        Callback<> walkedOut;
    };

    CharacterView* TakeCharacterView(const BaseCharacter& character, std::string_view templateName);

    Loop& loop;
    Callback<std::uint32_t, float> movementTracker;
    IViewPools& pools;
    Transform& kitchen;
    KitchenViewPresenter& kitchenViews;
    Customers::QueueView* queue = nullptr;
    IActorsPresenter& overlay;
    CharacterTurnSpeeds cookTurnSpeeds;
    std::map<std::uint32_t, CharacterView*> characters;
    std::map<std::int32_t, CustomerEntry> customers;
    Logger log{"ActorsViewPresenter"};
};

}  // namespace Zestory
