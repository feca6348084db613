#pragma once
// The pooled figure of one customer: its path follower glides it along the queue's curve to its
// seat in step with the customer's walking timer, it turns at the customer type's angular speed,
// plays its moods through its state machine, holds a loyal customer's donut, and its moving-out
// animator walks it out along the exit path once its leaving gesture is over.

#include <memory>

#include "base/event.h"
#include "engine/scene/math.h"
#include "view/base/view.h"
#include "view/customers/customer_fsm.h"
#include "view/customers/customer_path_follower.h"

namespace Zestory {

namespace Customers {
class IQueueView;
}

class CustomerView : public View {
public:
    // How long a leaving customer counts as moving after it began to leave, in ms.
    static constexpr std::int64_t ZombieDelay = 3000;
    void Describe(Fields& fields) override;
    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::None; }
    Transform* GetHolderAnchor(const View*) override { return nullptr; }
    void OnReturnToPull() override;

    void Init(const Customer& customer, Customers::IQueueView& queue);
    // A customer made from a server status shows its state at once.
    void SetState(const Customer& customer);
    void UpdateVisualState(const Customer& customer, std::int64_t time);
    void UpdateView(const Customer& customer, std::int64_t time);
    void StartEntryWalk(const Customer& customer, Timers::TimerType timerType);
    // The walk to the seat ends at the end of its path.
    void FinishWalk();
    void PlaceAtSeat(const Customer& customer);
    bool IsMovingOut(std::int64_t time) const;
    bool IsWalkingOut() const { return movingOutAnimator.IsRunning(); }
    bool SawLeaving() const { return customerState == SvMessages::CustomerStateSeatExitMoving; }
    void FinishLevel();
    Vec3 SeatOffset() const { return seatOffset; }
    Transform& SkillEffectAnchor() { return skillContainer ? *skillContainer : GetTransform(); }
    Transform* BoosterHolder() const { return boosterHolder.Get(); }
    // The loyal customer's donut, on the seat until the loyal clip hands it over.
    void SetLoyalVisual(IPoolableObject* donut, Transform* seatHolder, Callback<IPoolableObject&> release);
    void AddBoosterHandler();
    void ReleaseLoyalElement();
    bool HasLoyalVisual() const { return loyalVisual != nullptr; }
    CustomerFSM* Fsm() const { return fsm.Get(); }
    Customers::CustomerPathFollower* PathFollower() const { return pathFollower.get(); }
    const Customers::CustomerMovingOutAnimator& MovingOutAnimator() const { return movingOutAnimator; }

protected:
    void Created() override;

private:
    void StartMovingOutAnimator();
    void UpdateSeat(const Customer& customer);

    Ref<CustomerFSM> fsm;
    Ref<Transform> skillContainer;
    Vec3 seatOffset{0, 0, 0.7f};
    Ref<Transform> boosterHolder;
    IPoolableObject* loyalVisual = nullptr;
    Callback<IPoolableObject&> releaseLoyal;

    Customers::IQueueView* queue = nullptr;
    std::unique_ptr<Customers::CustomerPathFollower> pathFollower;
    Customers::CustomerMovingOutAnimator movingOutAnimator;
    // The level time of the latest frame, for a walk out that starts between frames.
    std::int64_t levelTime = 0;
    std::int64_t zombieTime = 0;
    CustomerState customerState = SvMessages::CustomerStateUnknown;
    Quat targetRotation{1, 0, 0, 0};
};

}  // namespace Zestory
