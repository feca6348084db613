// The dot beside a friend's avatar: shown only while the friend is on line, in the colour of what
// they are doing.

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "srv/topics/topics.pb.h"
#include "ui/screens/social/social_window.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

using SocialRows = Testing::UiFixture;

// The four rows cross both statuses with both sub-statuses, so the offline and busy pair checks
// that being busy alone does not light the dot.
TEST_F(SocialRows, AFriendsDotShowsOnlyOnLineInTheColourOfWhatTheyDo) {
    files.Write("Row.yaml", "RectTransform: {}\nDot: {RectTransform: {}, Image: {}}\n");
    SceneObject* row = scene.Instantiate("Row");
    ASSERT_NE(row, nullptr);
    SceneObject& holder = *row->Find("Dot");
    UI::Image& picture = *holder.GetComponent<UI::Image>();
    OnlineDot dot;
    const Color Untouched{0, 0, 0, 1};  // a hidden dot keeps its colour
    // The dot is built here rather than loaded with the row, so its image is linked by hand before
    // Show runs.
    dot.onlinePoint = Ref<UI::Image>(picture);
    // With equal colours the first two rows could not tell busy from merely on line.
    ASSERT_NE(dot.onlineColor, dot.busyColor);
    const struct {
        ::topics::UserStatus status;
        ::topics::UserSubStatus sub;
        bool shown;
        Color color;
    } cases[] = {
        {::topics::UserStatusOnline, ::topics::UserSubStatusNone, true, dot.onlineColor},
        {::topics::UserStatusOnline, ::topics::UserSubStatusBusy, true, dot.busyColor},
        {::topics::UserStatusOffline, ::topics::UserSubStatusNone, false, Untouched},
        {::topics::UserStatusOffline, ::topics::UserSubStatusBusy, false, Untouched},
    };
    for (const auto& c : cases) {
        // All cases share one image, so the busy colour left by the second would otherwise fail
        // the third, which expects Untouched.
        picture.SetColor(Untouched);
        // Starting from the opposite of the expected state makes Show do the switching in every
        // case.
        holder.SetActive(!c.shown);
        dot.Show(holder, c.status, c.sub);
        EXPECT_EQ(holder.ActiveSelf(), c.shown) << int(c.status) << "/" << int(c.sub);
        EXPECT_EQ(picture.GetColor(), c.color) << int(c.status) << "/" << int(c.sub);
    }
}

}  // namespace
}  // namespace Zestory
