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

namespace {
constexpr float AngularSpeed = 540;
float Length(const std::vector<Vec3>& p) {
    float total = 0;
    for (std::size_t i = 1; i < p.size(); ++i) total += glm::length(p[i] - p[i - 1]);
    return total;
}
}  // namespace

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
    customer = &c;
    queue = &q;
    if (!fsm) Created();
    if (fsm) {
        fsm->Initialize(c);
        if (auto* moveOut = fsm->GetState<CustomerStateMoveOut>())
            moveOut->finishState = Callback<>(*this, [this] { StartMovingOut(); });
    }
    targetRotation = LookRotation(-Axis::Forward);
    GetTransform().SetRotation(targetRotation);
}

void CustomerView::SetState(const Customer& c) {
    if (fsm) fsm->SetState(c.State, c.GetWaitStatus());
}

void CustomerView::StartEntryWalk(const Customer& c) {
    points.clear();
    walkingIn = false;
    if (!c.Seat() || !c.Seat()->GetCell() || !queue) return;
    if (const auto* path = queue->GetEntrySeatPath(*c.Seat()->GetCell(), seatOffset)) points = *path;
    points.insert(points.begin(), GetTransform().Position());
    pathLength = Length(points);
    walkingIn = points.size() >= 2;
}

void CustomerView::PlaceAtSeat(const Customer& c) {
    walkingIn = false;
    if (!c.Seat() || !c.Seat()->GetCell() || !queue) return;
    const Vec3 seat = c.Seat()->GetCell()->position;
    const Vec3 at = queue->GetSeatPosition(seat, seatOffset);
    GetTransform().SetPosition(at);
    // Seated customers face their seat, and the cooks behind it.
    Vec3 toSeat{seat.x - at.x, 0, seat.z - at.z};
    if (toSeat.x * toSeat.x + toSeat.z * toSeat.z > 1e-6f) targetRotation = LookRotation(glm::normalize(toSeat));
}

void CustomerView::FollowPoints(float alpha) {
    float along = std::clamp(alpha, 0.f, 1.f) * pathLength;
    for (std::size_t i = 1; i < points.size(); ++i) {
        float len = glm::length(points[i] - points[i - 1]);
        if (along <= len || i + 1 == points.size()) {
            float t = len > 0 ? std::clamp(along / len, 0.f, 1.f) : 1;
            GetTransform().SetPosition(points[i - 1] + (points[i] - points[i - 1]) * t);
            Vec3 d = points[i] - points[i - 1];
            d.y = 0;
            if (d.x * d.x + d.z * d.z > 1e-6f) targetRotation = LookRotation(glm::normalize(d));
            return;
        }
        along -= len;
    }
}

void CustomerView::UpdateVisualState(const Customer& c, std::int64_t time) {
    if (c.State == SvMessages::CustomerStateOrderWaiting && customerState == SvMessages::CustomerStateSeatExitMoving) {
        if (fsm) fsm->SetState(SvMessages::CustomerStateOrderWaiting, c.GetWaitStatus());
    } else if (fsm) {
        fsm->UpdateState();
    }
    if (c.State != customerState) {
        customerState = c.State;
        if (customerState == SvMessages::CustomerStateSeatExitMoving) {
            zombieTime = time + ZombieDelay;
        } else {
            walkingOut = false;
        }
        if (customerState == SvMessages::CustomerStateOrderThinking ||
            customerState == SvMessages::CustomerStateOrderWaiting)
            PlaceAtSeat(c);
    }
    if (!c.IsLoyal || c.State == SvMessages::CustomerStateSeatExitMoving) ReleaseLoyalElement();
}

void CustomerView::UpdateView(const Customer& c, std::int64_t time) {
    Quat now = GetTransform().Rotation();
    float dot = std::fabs(glm::dot(now, targetRotation));
    if (dot < 0.99999f) {
        float angle = 2 * std::acos(std::min(dot, 1.f)) * 57.29578f;
        float step = AngularSpeed * float(GetLoop().Time().deltaTime);
        GetTransform().SetRotation(angle <= step ? targetRotation : glm::slerp(now, targetRotation, step / angle));
    }
    if (c.State == SvMessages::CustomerStateEntrySeatMoving) {
        if (walkingIn && c.Timer) FollowPoints(c.Timer->GetNormValue(time));
    } else if (walkingOut) {
        walkedOut += WalkOutSpeed * float(GetLoop().Time().deltaTime);
        FollowPoints(pathLength > 0 ? walkedOut / pathLength : 1);
        if (walkedOut >= pathLength) walkingOut = false;
    }
}

void CustomerView::StartMovingOut() {
    if (customerState != SvMessages::CustomerStateSeatExitMoving || !customer || !queue) return;
    points.clear();
    if (customer->Seat() && customer->Seat()->GetCell())
        if (const auto* path = queue->GetExitPath(*customer->Seat()->GetCell(), seatOffset)) points = *path;
    points.insert(points.begin(), GetTransform().Position());
    pathLength = Length(points);
    walkedOut = 0;
    walkingOut = points.size() >= 2;
}

bool CustomerView::IsMovingOut(std::int64_t time) const {
    return time < zombieTime || walkingOut || (fsm && fsm->IsFinishLevel());
}

void CustomerView::FinishLevel() {
    walkingOut = false;
    walkingIn = false;
    targetRotation = LookRotation(-Axis::Forward);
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
    loyalVisual = nullptr;
    if (releaseLoyal) releaseLoyal(*donut);
}

void CustomerView::OnReturnToPull() {
    ReleaseLoyalElement();
    if (fsm) fsm->Reset();
    zombieTime = 0;
    walkingIn = walkingOut = false;
    customerState = SvMessages::CustomerStateUnknown;
    customer = nullptr;
    points.clear();
    View::OnReturnToPull();
}

ZESTORY_COMPONENT(CustomerView);

}  // namespace Zestory
