#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {
namespace {

struct Badges : Testing::SceneFixture {};

TEST_F(Badges, ShowACountOrTheirAttentionSymbol) {
    files.Write("Badge.yaml",
                "RectTransform: {}\nNotificationBadgeIcon: {countText: Count}\n"
                "Count: {RectTransform: {}, Text: {}}\n");
    auto& badge = *scene.Instantiate("Badge")->GetComponent<NotificationBadgeIcon>();
    badge.Init(0u);
    EXPECT_EQ(badge.CountText().GetText(), "0");
    badge.Init(std::nullopt);
    EXPECT_EQ(badge.CountText().GetText(), "!");
    EXPECT_TRUE(badge.CountText().Object().ActiveSelf());
    badge.SetCountLabel(true, 12);
    EXPECT_EQ(badge.CountText().GetText(), "12");
    badge.SetCountLabel(false, 12);
    EXPECT_EQ(badge.CountText().GetText(), "!");
}

}  // namespace
}  // namespace Zestory
