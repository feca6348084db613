// The feedback popup behind two fingers held on opposite corners, whatever screen is up.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "app/emergency_dealer.h"
#include "app_fixture.h"
#include "core/game.h"
#include "engine/input/pointer.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "support/log_guard.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/feedback_popup.h"

namespace Zestory {
namespace {

TEST(EmergencyGesture, TakesOppositeCornersInEitherOrderAndStrictLimits) {
    struct Case {
        Vec2 first, second;
        bool gesture;
    };
    const Case cases[] = {
        {{0.1f, 0.9f}, {0.9f, 0.1f}, true},  // top left, bottom right
        {{0.9f, 0.1f}, {0.1f, 0.9f}, true},  // the other way round
        {{0.9f, 0.9f}, {0.1f, 0.1f}, true},  // top right, bottom left
        {{0.1f, 0.1f}, {0.9f, 0.9f}, true},  //
        // Each corner's two limits are strict: 0.2 is not below 0.2, 0.8 not above 0.8.
        {{0.2f, 0.9f}, {0.9f, 0.1f}, false},  // top left
        {{0.1f, 0.8f}, {0.9f, 0.1f}, false},  //
        {{0.1f, 0.9f}, {0.8f, 0.1f}, false},  // bottom right
        {{0.1f, 0.9f}, {0.9f, 0.2f}, false},  //
        {{0.8f, 0.9f}, {0.1f, 0.1f}, false},  // top right
        {{0.9f, 0.8f}, {0.1f, 0.1f}, false},  //
        {{0.9f, 0.9f}, {0.2f, 0.1f}, false},  // bottom left
        {{0.9f, 0.9f}, {0.1f, 0.2f}, false},  //
        {{0.1f, 0.9f}, {0.9f, 0.9f}, false},  // two top corners
        {{0.1f, 0.9f}, {0.1f, 0.9f}, false},  // one corner twice
        {{0.5f, 0.5f}, {0.9f, 0.1f}, false},  //
        // The middle of an edge is no corner, whichever of its two limits it meets.
        {{0.5f, 0.9f}, {0.1f, 0.1f}, false},  // top middle, bottom left
        {{0.9f, 0.5f}, {0.1f, 0.1f}, false},  // right middle, bottom left
        {{0.1f, 0.5f}, {0.9f, 0.1f}, false},  // left middle, bottom right
        {{0.1f, 0.5f}, {0.9f, 0.9f}, false},  // left middle, top right
        {{0.5f, 0.1f}, {0.1f, 0.9f}, false},  // bottom middle, top left
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmergencyDealer::IsGesture(c.first, c.second), c.gesture)
            << c.first.x << "," << c.first.y << " " << c.second.x << "," << c.second.y;
}

struct Emergency : Testing::AppFixture {
    using AppFixture::LaunchToEntry;
    EventSystem& Input() { return *EventSystem::Of(Game::uiManager->GetScene()); }
    Vec2 At(float x, float y) {
        const Vec2 screen = CanvasSystem::Of(Game::uiManager->GetScene()).ScreenSize();
        return {screen.x * x, screen.y * y};
    }
    bool PopupOpen() { return Game::uiManager->IsOpenedWindow<EmergencyDealerPopup>(); }
};

TEST_F(Emergency, HoldingTwoCornersForThreeSecondsOpensTheFeedbackWithTheDeviceId) {
    ASSERT_TRUE(LaunchToEntry());
    Input().PointerDown(0, At(0.05f, 0.95f));
    Input().PointerDown(1, At(0.95f, 0.05f));
    ASSERT_TRUE(Wait(2));
    // One finger lifted disarms; put back, the three seconds start again.
    Input().PointerUp(1, At(0.95f, 0.05f));
    ASSERT_TRUE(Wait(0.5));
    Input().PointerDown(1, At(0.95f, 0.05f));
    ASSERT_TRUE(Wait(2.5));
    EXPECT_FALSE(PopupOpen());
    ASSERT_TRUE(Wait(1));
    ASSERT_TRUE(PopupOpen());
    const std::string& deviceId = AppSinglePoint::Instance()->AppData->DeviceId();
    ASSERT_FALSE(deviceId.empty());
    EXPECT_TRUE(ExpectText(deviceId));
}

// Both feedback popups mail through the developers' mail sender; with no mail settings in the
// data folder, it is that sender that refuses.
TEST_F(Emergency, TheFeedbackPopupsMailThroughTheDevelopersMailSender) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_NE(Game::mailSender, nullptr);
    for (FeedbackPopup* popup : std::initializer_list<FeedbackPopup*>{
             Game::uiManager->GetWindow<FeedbackPopup>(), Game::uiManager->GetWindow<EmergencyDealerPopup>()}) {
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->sendMail);
        std::optional<std::pair<std::string, bool>> answer;
        popup->sendMail("FEEDBACK", "the fryer froze",
                        [&](const std::string& message, bool success) { answer.emplace(message, success); });
        for (int frame = 0; frame < 600 && !answer; ++frame) ASSERT_TRUE(Wait(0.05));
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->second);
        EXPECT_NE(answer->first.find("the mail account is not configured"), std::string::npos) << answer->first;
        // Without a mail sender the popup hears of the failure at once.
        MailSender* sender = std::exchange(Game::mailSender, nullptr);
        answer.reset();
        popup->sendMail("FEEDBACK", "the fryer froze",
                        [&](const std::string& message, bool success) { answer.emplace(message, success); });
        Game::mailSender = sender;
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, std::pair(std::string("no mail sender"), false));
    }
    // The report names the back end that the game speaks to.
    EXPECT_TRUE(Testing::LogContains("Server : " + backend->Url()));
}

TEST_F(Emergency, OpensOverAStartThatWaitsBeforeTheBackEndClientAndNamesAnUnknownDevice) {
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_EQ(AppSinglePoint::Instance(), nullptr);
    Input().PointerDown(0, At(0.95f, 0.95f));
    Input().PointerDown(1, At(0.05f, 0.05f));
    ASSERT_TRUE(Wait(3.1));
    ASSERT_TRUE(PopupOpen());
    EXPECT_TRUE(ExpectText("unknown"));
}

}  // namespace
}  // namespace Zestory
