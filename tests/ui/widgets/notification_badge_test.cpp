/*
 * Checks the text a badge shows for a count or for none, and that a template's kind name is read
 * as the matching enum value. Each badge is made from a template written just before it, so
 * parsing is tested along with the widget.
 */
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
    // Zero is a real count and shows as "0"; only a missing count gives the symbol.
    badge.Init(0u);
    EXPECT_EQ(badge.CountText().GetText(), "0");
    badge.Init(std::nullopt);
    EXPECT_EQ(badge.CountText().GetText(), "!");
    EXPECT_TRUE(badge.CountText().Object().ActiveSelf());
    badge.SetCountLabel(true, 12);
    EXPECT_EQ(badge.CountText().GetText(), "12");
    // With the flag off, the number passed along is ignored.
    badge.SetCountLabel(false, 12);
    EXPECT_EQ(badge.CountText().GetText(), "!");
}

// Each kind a template names is the badge kind of that name.
TEST_F(Badges, EachNamedKindIsItsOwnKind) {
    using Type = NotificationBadge::Type;
    // Written out by hand, so a new kind is tested only once it is added here.
    const std::pair<const char*, Type> kinds[] = {
        {"MapButton", Type::MapButton}, {"AvatarButton", Type::AvatarButton},
        {"Season", Type::Season},       {"Wardrobe", Type::Wardrobe},
        {"Bank", Type::Bank},           {"Player", Type::Player},
        {"Ladder", Type::Ladder},       {"Event", Type::Event},
        {"Kitchen", Type::Kitchen},
    };
    for (const auto& [name, type] : kinds) {
        // Each kind gets a template name of its own, such as MarkedBank, so no kind reuses
        // another's template.
        files.Write(std::string("Marked") + name + ".yaml",
                    std::string("RectTransform: {}\nNotificationBadge: {anchor: ., notificationType: ") + name + "}\n");
        SceneObject* made = scene.Instantiate(std::string("Marked") + name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetComponent<NotificationBadge>()->NotificationType(), type) << name;
    }
}

}  // namespace
}  // namespace Zestory
