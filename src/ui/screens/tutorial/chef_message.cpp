/*
 * Answers whether a message cuts a hole in the screen, and lists by name the values of a message
 * and of a message list.
 */
#include "ui/screens/tutorial/chef_message.h"

namespace Zestory::Tutorial {

bool ChefMessageData::IsImageHoleActive() const {
    // A hole of size 0 by 0 still counts when it has a target transform.
    return ImageHole && (ImageHole->Size.x != 0 || ImageHole->Size.y != 0 || ImageHole->TargetTransform);
}

void ChefMessageData::Describe(Fields& fields) {
    fields.Value("LocalizationKey", LocalizationKey);
    fields.Value("AnalyticsKey", AnalyticsKey);
    fields.Value("UseCustomChefPosition", UseCustomChefPosition);
    fields.Value("ChefAnchor", ChefAnchor);
    fields.Value("ChefPosition", ChefPosition);
    fields.Value("ShowDelay", ShowDelay);
    fields.Value("IsBackgroundTapDisabled", IsBackgroundTapDisabled);
    fields.Value("IsTapToContinueTextDisabled", IsTapToContinueTextDisabled);
}

void ChefHeadData::Describe(Fields& fields) { fields.Value("MessagesData", MessagesData); }

}  // namespace Zestory::Tutorial
