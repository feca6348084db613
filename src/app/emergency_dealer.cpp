/*
 * Watches the touches each frame and opens the emergency popup after a long two-finger hold.
 * Update tests the gesture, and popupShowTime carries the deadline from frame to frame; a frame
 * without the gesture clears it, so the hold must be unbroken.
 */
#include "app/emergency_dealer.h"

#include <cmath>

#include "base/loop.h"
#include "core/game.h"
#include "engine/input/pointer.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/feedback_popup.h"

namespace Zestory {

ZESTORY_COMPONENT(EmergencyDealer);

namespace {

bool TopLeft(Vec2 p) { return p.x < 0.2f && p.y > 0.8f; }
bool TopRight(Vec2 p) { return p.x > 0.8f && p.y > 0.8f; }
bool BottomLeft(Vec2 p) { return p.x < 0.2f && p.y < 0.2f; }
bool BottomRight(Vec2 p) { return p.x > 0.8f && p.y < 0.2f; }

}  // namespace

// Either finger may be on either corner: (0.1, 0.9) with (0.95, 0.05) counts in both orders.
bool EmergencyDealer::IsGesture(Vec2 a, Vec2 b) {
    return (TopLeft(a) && BottomRight(b)) || (TopLeft(b) && BottomRight(a)) || (TopRight(a) && BottomLeft(b)) ||
           (TopRight(b) && BottomLeft(a));
}

void EmergencyDealer::Update() {
    const EventSystem* input = EventSystem::Of(GetScene());
    const Vec2 screen = CanvasSystem::Of(GetScene()).ScreenSize();
    bool gesture = false;
    // Only the first two touches are looked at. The size test keeps the division below from a zero
    // screen.
    if (input && input->Touches().size() >= 2 && screen.x > 0 && screen.y > 0) {
        const auto& touches = input->Touches();
        gesture = IsGesture(touches[0].position / screen, touches[1].position / screen);
    }
    if (!gesture) {
        popupShowTime = 0;
        return;
    }
    const double now = GetLoop().GetClock().MonotonicSeconds();
    // Near zero means not armed. The first frame of a hold only sets the deadline: begun at 100.0
    // s, it opens the popup from 103.0 s on.
    if (std::abs(popupShowTime) < 1e-6) {
        popupShowTime = now + HoldSeconds;
        return;
    }
    if (now < popupShowTime) return;
    // Disarmed before opening, so a gesture still held is armed anew on the next frame.
    popupShowTime = 0;
    ShowPopup();
}

void EmergencyDealer::ShowPopup() {
    UIManager* ui = Game::uiManager;
    auto* popup = ui ? ui->GetWindow<EmergencyDealerPopup>() : nullptr;
    if (!popup) return;
    const AppSinglePoint* bridge = AppSinglePoint::Instance();
    popup->Init(bridge && bridge->AppData ? bridge->AppData->DeviceId() : std::string("unknown"));
    ui->ShowWindow<EmergencyDealerPopup>();
}

}  // namespace Zestory
