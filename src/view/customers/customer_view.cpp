/*
 * Turns the level's data about one customer into the movement, moods and props of a figure. Init
 * ties the figure to a queue and builds its path follower; code that uses the follower, the queue
 * or the state machine checks for it first and does less or nothing while it is missing.
 * UpdateVisualState reacts to changes of the customer's state, while UpdateView turns the figure
 * and moves it by time. Both store the level time, because the walk out is started by a callback
 * that carries no time. OnReturnToPull drops the follower, so a reused figure needs Init again.
 */
#include "view/customers/customer_view.h"

#include <cmath>

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/grid/cell.h"
#include "view/customers/queue_view.h"

namespace Zestory {

void CustomerView::Describe(Fields& fields) {
    View::Describe(fields);
    fields.Optional("skillContainer", skillContainer);
    fields.Value("seatOffset", seatOffset);
    fields.Optional("boosterHolder", boosterHolder);
}

void CustomerView::Created() {
    if (auto* f = Object().GetComponentInChildren<CustomerFSM>(true)) fsm = *f;
}

void CustomerView::Init(const Customer& c, Customers::IQueueView& q) {
    queue = &q;
    if (!fsm) Created();
    if (fsm) {
        fsm->Initialize(c);
        if (auto* moveOut = fsm->GetState<CustomerStateMoveOut>())
            moveOut->finishState = Callback<>(*this, [this] { StartMovingOutAnimator(); });
    }
    // The view paces the walk to the seat by the customer's own timer, so the follower needs
    // no bucket of its own.
    pathFollower = std::make_unique<Customers::CustomerPathFollower>(c.Uid(), nullptr);
    if (const Customers::CustomerConfig* config = c.Config())
        pathFollower->SetOptions(config->character_linear_speed(), config->character_angular_speed());
    pathFollower->PositionChangedEvent.Add(*this, [this](Vec3 p) { GetTransform().SetPosition(p); });
    // Position is applied at once, but rotation is only a goal: UpdateView turns the figure
    // towards it at the follower's angular speed.
    pathFollower->RotationChangedEvent.Add(*this, [this](Quat r) { targetRotation = r; });
    // Needs the follower and the queue set above: without a follower UpdateSeat returns at once.
    UpdateSeat(c);
    targetRotation = LookRotation(-Axis::Forward);
    GetTransform().SetRotation(targetRotation);
}

void CustomerView::UpdateSeat(const Customer& c) {
    if (!pathFollower) return;
    const Cell* cell = c.Seat() ? c.Seat()->GetCell() : nullptr;
    pathFollower->seatPosition = cell ? std::optional<Vec3>(cell->position) : std::nullopt;
    // The walk out is set up once, with the first seat cell known; later calls still refresh the
    // follower's seat position but leave an initialised animator as it is.
    if (cell && queue && !movingOutAnimator.IsInitialized())
        movingOutAnimator.Init(*pathFollower, *queue, *cell, seatOffset);
}

void CustomerView::SetState(const Customer& c) {
    if (fsm) fsm->SetState(c.State, c.GetWaitStatus());
}

void CustomerView::StartEntryWalk(const Customer& c, Timers::TimerType timerType) {
    UpdateSeat(c);
    if (!c.Seat() || !c.Seat()->GetCell() || !queue || !pathFollower) return;
    // The queue's curve begins past the spawn point: the walk begins where the customer stands.
    std::vector<Vec3> points{GetTransform().Position()};
    if (const auto* path = queue->GetEntrySeatPath(*c.Seat()->GetCell(), seatOffset))
        points.insert(points.end(), path->begin(), path->end());
    pathFollower->SetPath(points, timerType);
}

void CustomerView::FinishWalk() {
    if (pathFollower) pathFollower->FinishMoving();
}

void CustomerView::PlaceAtSeat(const Customer& c) {
    if (pathFollower) pathFollower->Stop();
    if (!c.Seat() || !c.Seat()->GetCell() || !queue) return;
    const Vec3 seat = c.Seat()->GetCell()->position;
    const Vec3 at = queue->GetSeatPosition(seat, seatOffset);
    GetTransform().SetPosition(at);
    // Seated customers face their seat, and the cooks behind it.
    Vec3 toSeat{seat.x - at.x, 0, seat.z - at.z};
    // With a seat at (2, 0, 5) and the default offset the figure stands at z 5.7, so the direction
    // is (0, 0, -0.7), normalised to (0, 0, -1). Without any horizontal distance normalising would
    // divide by zero, so the earlier target rotation stays.
    if (toSeat.x * toSeat.x + toSeat.z * toSeat.z > 1e-6f) targetRotation = LookRotation(glm::normalize(toSeat));
}

void CustomerView::UpdateVisualState(const Customer& c, std::int64_t time) {
    levelTime = time;
    UpdateSeat(c);
    if (c.State == SvMessages::CustomerStateOrderWaiting && customerState == SvMessages::CustomerStateSeatExitMoving) {
        // A customer already shown as leaving is waiting again, so the state is forced instead of
        // letting the state machine carry on by itself.
        if (fsm) fsm->SetState(SvMessages::CustomerStateOrderWaiting, c.GetWaitStatus());
    } else if (fsm) {
        fsm->UpdateState();
    }
    if (c.State != customerState) {
        customerState = c.State;
        if (customerState == SvMessages::CustomerStateSeatExitMoving) {
            // A customer who begins to leave at 10000 counts as moving out until 13000, even while
            // the walk-out animator is not running yet.
            zombieTime = time + ZombieDelay;
        } else {
            movingOutAnimator.Stop();
        }
        if (customerState == SvMessages::CustomerStateOrderThinking ||
            customerState == SvMessages::CustomerStateOrderWaiting)
            PlaceAtSeat(c);
    }
    if (!c.IsLoyal || c.State == SvMessages::CustomerStateSeatExitMoving) ReleaseLoyalElement();
}

void CustomerView::UpdateView(const Customer& c, std::int64_t time) {
    levelTime = time;
    const float angularSpeed = pathFollower ? pathFollower->AngularSpeed() : 0;
    GetTransform().SetRotation(
        RotateTowards(GetTransform().Rotation(), targetRotation, angularSpeed * float(GetLoop().Time().deltaTime)));
    if (c.State == SvMessages::CustomerStateEntrySeatMoving) {
        if (c.Timer && pathFollower && pathFollower->IsMoving()) pathFollower->Update(c.Timer->GetNormValue(time));
    } else {
        movingOutAnimator.Update(time);
    }
}

void CustomerView::StartMovingOutAnimator() {
    // The gesture's callback can come after the customer has changed state again; then no walk
    // begins.
    if (customerState != SvMessages::CustomerStateSeatExitMoving) return;
    movingOutAnimator.Start(levelTime);
}

bool CustomerView::IsMovingOut(std::int64_t time) const {
    return time < zombieTime || movingOutAnimator.IsRunning() || (fsm && fsm->IsFinishLevel());
}

void CustomerView::FinishLevel() {
    // It stops where it is and faces the room.
    if (pathFollower) pathFollower->StopAndRotateTo(-Axis::Forward);
    movingOutAnimator.Stop();
    if (fsm) fsm->FinishLevel();
}

void CustomerView::SetLoyalVisual(IPoolableObject* donut, Transform* seatHolder, Callback<IPoolableObject&> release) {
    loyalVisual = donut;
    releaseLoyal = std::move(release);
    if (!donut) return;
    if (seatHolder) donut->PoolObject().SetParent(&seatHolder->Object(), false);
    if (auto* loyal = fsm ? fsm->GetState<CustomerStateLoyal>() : nullptr)
        loyal->SetBoosterCallbacks(Callback<>(*this, [this] { AddBoosterHandler(); }),
                                   Callback<>(*this, [this] { ReleaseLoyalElement(); }));
}

void CustomerView::AddBoosterHandler() {
    if (loyalVisual && boosterHolder) loyalVisual->PoolObject().SetParent(&boosterHolder->Object(), false);
}

void CustomerView::ReleaseLoyalElement() {
    if (!loyalVisual) return;
    IPoolableObject* donut = loyalVisual;
    // Cleared before the callback runs, so a nested or repeated call finds nothing and the donut
    // is handed back once.
    loyalVisual = nullptr;
    if (releaseLoyal) releaseLoyal(*donut);
}

void CustomerView::OnReturnToPull() {
    ReleaseLoyalElement();
    if (fsm) fsm->Reset();
    zombieTime = 0;
    movingOutAnimator.Clear();
    customerState = SvMessages::CustomerStateUnknown;
    if (pathFollower) pathFollower->Release();
    pathFollower.reset();
    View::OnReturnToPull();
}

ZESTORY_COMPONENT(CustomerView);

}  // namespace Zestory
