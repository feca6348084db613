#pragma once
// The attention mark of one button: a red dot, or a red dot with a number, taken from the interface
// pool while the count of its kind is not 0 (and badges are not locked), and given back otherwise.
// The screen that carries it calls UpdateBadge when it opens, after rebuilding its items and after
// the badges' ChangedEvent.
//
//     Safe/Bar/Buttons/Bank:
//       NotificationBadge: {anchor: Safe/Bar/Buttons/Bank/Badge, notificationType: Bank, isCount: true}

#include <cstdint>
#include <optional>
#include <string>

#include "engine/text/text.h"
#include "meta/badges/notification_badges.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

// The pooled mark itself.
class NotificationBadgeIcon : public PoolableComponent<6> {
public:
    // A count shows its number; without one the mark shows its attention symbol ("!"), or is a
    // plain dot when the template empties the symbol.
    void Init(std::optional<std::uint32_t> count);
    void SetCountLabel(bool isCounter, std::uint32_t count);
    const Text& CountText() const { return *countText; }

    void Describe(Fields& fields) override;

private:
    std::string attentionSymbol = "!";
    Ref<Text> countText;
};

class NotificationBadge : public Component {
public:
    using Type = Meta::Notification::NotificationBadgeType;

    void UpdateBadge();
    Type NotificationType() const { return notificationType; }
    // The mark shown now, or null.
    NotificationBadgeIcon* Icon() const { return badgeIcon.Get(); }
    void Describe(Fields& fields) override;

protected:
    void Destroyed() override;

private:
    void ReleaseIcon();

    Ref<RectTransform> anchor;
    Type notificationType = Type::MapButton;
    bool isCount = false;
    Ref<NotificationBadgeIcon> badgeIcon;
};

// Redraws every mark below a screen's object.
void UpdateNotificationBadges(SceneObject& screen);

}  // namespace Zestory
