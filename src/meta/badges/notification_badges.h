#pragma once
// The counts behind the attention marks on the lobby's buttons: unseen avatars and skins, season
// rewards, the bank's free bonuses, experience-road rewards, a ladder reward, new events and an
// affordable kitchen upgrade. Each kind is counted again whenever the data behind it changes, and
// one event follows every change. While a lesson runs the badges are locked and every count reads 0.
//
//     badges.Init(bank, &player, ladder, map, tutorial, kitchen);
//     badges.ChangedEvent.Add(*this, &LobbyWindow::UpdateNotificationBadge);
//     badges.Get(NotificationBadgeType::Bank);

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "meta/map/event_data.h"

namespace Zestory {

class LadderController;
class MapController;
namespace Tutorial {
class TutorialManager;
}
namespace Meta::Bank {
class BankController;
}
namespace Meta::Kitchen {
class KitchenController;
}
namespace Meta::Player {
class PlayerController;
}

namespace Meta::Notification {

enum class NotificationBadgeType : std::int32_t {
    MapButton = 0,
    AvatarButton = 1,
    Season = 2,
    Wardrobe = 3,
    Bank = 4,
    Player = 5,
    Ladder = 6,
    Event = 7,
    Kitchen = 8,
};

struct BadgesCount {
    NotificationBadgeType Type = NotificationBadgeType::MapButton;
    std::uint32_t Count = 0;
};

class NotificationBadges : public Trackable {
public:
    Event<> ChangedEvent;

    void Init(Bank::BankController& bank, Player::PlayerController* player, LadderController& ladder,
              MapController& map, Tutorial::TutorialManager& tutorial, Kitchen::KitchenController& kitchen);
    void Release();

    // 0 while locked, and for a kind never counted. Inline, as the lobby's badge widgets read it
    // from the interface library, which does not link the meta game.
    std::uint32_t Get(NotificationBadgeType type) const {
        if (isBadgesLocked) return 0;
        const auto entry = GetBadgesCount(type);
        return entry ? entry->Count : 0;
    }
    // The kind's entry itself, whatever the lock.
    std::optional<BadgesCount> GetBadgesCount(NotificationBadgeType type) const {
        for (const auto& entry : badgesCounts)
            if (entry.Type == type) return entry;
        return std::nullopt;
    }
    void Add(NotificationBadgeType type, bool fireChangedEvent);
    // Never below 0; the event is raised in any case.
    void Remove(NotificationBadgeType type);
    void ChangeBadgesCount(NotificationBadgeType type, std::uint32_t count, bool fireChangedEvent);
    // Nothing for a kind never counted.
    void ClearBadges(NotificationBadgeType type, bool fireChangedEvent);
    // A change of the lock redraws the shown marks at once. Inline, as lessons and levels lock
    // them from libraries that do not link the meta game.
    void LockBadges(bool lockBadges) {
        if (isBadgesLocked == lockBadges) return;
        isBadgesLocked = lockBadges;
        ChangedEvent.Raise();
    }
    bool IsBadgesLocked() const { return isBadgesLocked; }

private:
    BadgesCount* Find(NotificationBadgeType type);
    // Sets the kind's entry (when it exists) to 0 before a recount.
    void Reset(NotificationBadgeType type);
    void UpdateAvatars();
    void UpdateSeason();
    void UpdateSkins();
    void UpdateBank();
    void UpdatePlayer(std::uint32_t count);
    void UpdateLadder();
    void UpdateEvents();
    void OnEventChanged(const EventData& eventData);
    void UpdateKitchen();
    void OnAvatarsViewed();

    std::vector<BadgesCount> badgesCounts;
    Bank::BankController* bankController = nullptr;
    Player::PlayerController* playerController = nullptr;
    LadderController* ladderController = nullptr;
    MapController* mapController = nullptr;
    Tutorial::TutorialManager* tutorialManager = nullptr;
    Kitchen::KitchenController* kitchenController = nullptr;
    bool isBadgesLocked = false;
};

}  // namespace Meta::Notification
}  // namespace Zestory
