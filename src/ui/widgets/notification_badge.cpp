/*
 * Keeps a button's attention mark in step with the count stored for its kind. UpdateBadge reads
 * that count, borrows an icon from the interface pool when one is needed and reuses it on later
 * updates. A count of 0 and the destruction of the badge both go through ReleaseIcon, which hands
 * the icon back.
 */
#include "ui/widgets/notification_badge.h"

#include "core/game.h"
#include "meta/metagame.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(NotificationBadgeIcon);
ZESTORY_COMPONENT(NotificationBadge);

namespace {

const EnumName BadgeTypeNames[] = {
    {"MapButton", 0}, {"AvatarButton", 1}, {"Season", 2}, {"Wardrobe", 3}, {"Bank", 4},
    {"Player", 5},    {"Ladder", 6},       {"Event", 7},  {"Kitchen", 8},
};

UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

}  // namespace

void NotificationBadgeIcon::Describe(Fields& fields) {
    fields.Value("attentionSymbol", attentionSymbol);
    fields.Required("countText", countText);
}

void NotificationBadgeIcon::Init(std::optional<std::uint32_t> count) {
    // Only a missing count falls back to the symbol; a count of 0 passed here would show "0".
    const std::string text = count ? std::to_string(*count) : attentionSymbol;
    countText->SetText(text);
    countText->Object().SetActive(!text.empty());
}

void NotificationBadgeIcon::SetCountLabel(bool isCounter, std::uint32_t count) {
    Init(isCounter ? std::optional(count) : std::nullopt);
}

void NotificationBadge::Describe(Fields& fields) {
    fields.Required("anchor", anchor);
    fields.Enum("notificationType", notificationType, BadgeTypeNames);
    fields.Value("isCount", isCount);
}

void NotificationBadge::UpdateBadge() {
    // Without the meta object the count is 0, so a mark already shown is released.
    const std::uint32_t count = Game::meta ? Game::meta->GetNotificationBadges().Get(notificationType) : 0;
    if (count == 0) {
        ReleaseIcon();
        return;
    }
    if (!badgeIcon)
        if (UiPoolManager* pool = Pool())
            badgeIcon =
                Ref<NotificationBadgeIcon>(pool->GetElement<NotificationBadgeIcon>(&anchor->Object(), false, false));
    // Still null when there is no pool, and then a later update tries again.
    if (badgeIcon) badgeIcon->Init(isCount ? std::optional(count) : std::nullopt);
}

void NotificationBadge::ReleaseIcon() {
    if (NotificationBadgeIcon* icon = badgeIcon.Get())
        if (UiPoolManager* pool = Pool()) pool->ReleaseElement(*icon);
    // Dropped even when there is no pool, so the next non-zero count asks for a new icon.
    badgeIcon = {};
}

void NotificationBadge::Destroyed() { ReleaseIcon(); }

void UpdateNotificationBadges(SceneObject& screen) {
    // Hidden parts too: a screen that opens later shows its marks at once.
    for (NotificationBadge* badge : screen.GetComponentsInChildren<NotificationBadge>(true)) badge->UpdateBadge();
}

}  // namespace Zestory
