// A guest at a seat, in a level played as the game shows it: a tap anywhere on the guest is a tap
// on the seat, as a tap on the guest's order bubble is.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "actors/customers/customer.h"
#include "arena/offline/shown_match_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/customers/customer_view.h"
#include "view/devices/device_view.h"

namespace Zestory {
namespace {

struct SeatTap : Testing::ShownMatchFixture {};

TEST_F(SeatTap, ATapOnASeatedGuestFromHeadToFeetFindsTheSeat) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    const Customer* guest = nullptr;
    const auto seated = [&] {
        for (const CustomerSeatDevice* seat : room.GetGameLevel()->GetDeviceController()->Seats())
            if (const Customer* c = seat->GetCustomer(); c && c->IsWaitingOrder()) guest = c;
        return guest != nullptr;
    };
    ASSERT_TRUE(FramesUntil(seated, 2000)) << "a guest sits down and orders";
    Frames(10);
    const CustomerView* view = room.Presenter().ActorsViews()->GetCustomerView(guest->Uid());
    DeviceViewAbstract* seatView = room.Presenter().KitchenViews()->GetDeviceView(guest->Seat()->Uid());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(seatView, nullptr);
    const Camera* camera = Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    ColliderPicker picker(scene);
    std::vector<Coord> tapped;
    Trackable owner;
    seatView->DeviceInputEvent.Add(owner, [&tapped](Coord cell, std::uint32_t) { tapped.push_back(cell); });
    // The feet, the legs, the belly, the chest and the head of the guest.
    for (const float height : {0.1f, 0.35f, 0.7f, 1.0f, 1.45f}) {
        SCOPED_TRACE(height);
        const Vec3 point = view->Object().GetTransform().Position() + Vec3{0, height, 0};
        const Vec3 screen = camera->WorldToScreenPoint(point);
        std::vector<RaycastHit> hits;
        picker.Raycast({screen.x, screen.y}, hits);
        ASSERT_FALSE(hits.empty()) << "nothing under the guest";
        SceneObject* hit = hits.front().object.Get();
        ASSERT_NE(hit, nullptr);
        EXPECT_NE(hit->GetComponent<DeviceGameInputCell>(), nullptr) << hit->Name();
        EXPECT_EQ(hit->Parent(), &seatView->Object()) << hit->Name();
        // The tap reaches the seat's own cell, as the level's input takes it.
        tapped.clear();
        if (auto* cell = hit->GetComponent<DeviceGameInputCell>()) cell->Click();
        ASSERT_EQ(tapped.size(), 1u) << hit->Name();
        EXPECT_EQ(tapped[0], guest->Seat()->GetCell()->coord);
    }
}

}  // namespace
}  // namespace Zestory
