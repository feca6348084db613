/*
 * Counts what deserves the player's attention in the lobby and announces changes through
 * ChangedEvent. Init stores the controllers, makes a first count for the available sources and
 * subscribes to them; from then on a change in a source triggers a recount of its kind. Most
 * recounts set the kind to 0, add silently and raise one event at the end, so listeners don't see
 * partial sums. Counting goes on while the badges are locked, since the lock is applied when a
 * count is read, so unlocking shows current numbers. The controllers are held as plain pointers
 * and must still be alive when Release runs.
 */
#include "meta/badges/notification_badges.h"

#include "meta/bank/bank_controller.h"
#include "meta/kitchen/kitchen_controller.h"
#include "meta/ladders/ladder_controller.h"
#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/player/player_controller.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/profile/choose_avatar_window.h"

namespace Zestory::Meta::Notification {
namespace {

using Profile::SingleTimeType;
using Type = NotificationBadgeType;

// Without a local profile nothing is taken as seen, so every item asked about counts as new.
bool Seen(SingleTimeType type, std::uint32_t id, std::int64_t sub = 0) {
    auto& profile = MetaServices::Profile();
    return profile.HasLocal() && profile.Local().IsSingletimeHappened(type, id, sub);
}

// Null without a UI manager, and callers also allow for a missing window.
ChooseAvatarWindow* AvatarWindow() {
    return Game::uiManager ? Game::uiManager->GetWindow<ChooseAvatarWindow>() : nullptr;
}

}  // namespace

void NotificationBadges::Init(Bank::BankController& bank, Player::PlayerController* player, LadderController& ladder,
                              MapController& map, Tutorial::TutorialManager& tutorial,
                              Kitchen::KitchenController& kitchen) {
    bankController = &bank;
    playerController = player;
    ladderController = &ladder;
    mapController = &map;
    tutorialManager = &tutorial;
    kitchenController = &kitchen;
    // Takes out listeners left by an earlier Init on these same sources, so that a repeated Init
    // subscribes afresh.
    Release();
    auto& profile = MetaServices::Profile();

    UpdateAvatars();
    // The old and new values are ignored, because the recount reads the current collection itself.
    profile.Avatars().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateAvatars(); });
    if (ChooseAvatarWindow* window = AvatarWindow())
        window->OnViewAvatars.Add(*this, &NotificationBadges::OnAvatarsViewed);

    // The season controller heard the change first and has rebuilt its model.
    UpdateSeason();
    profile.Season().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateSeason(); });
    UpdateSkins();
    profile.Skins().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateSkins(); });

    UpdateBank();
    bank.ContentChangedEvent.Add(*this, &NotificationBadges::UpdateBank);
    bank.NotificationViewedEvent.Add(*this, &NotificationBadges::UpdateBank);
    bank.NotificationUpdatedEvent.Add(*this, &NotificationBadges::UpdateBank);

    // The player controller is optional. Without it the Player kind gets no entry here, and Get
    // returns 0 for it.
    if (player) {
        UpdatePlayer(player->GetAvailableRewardsCount());
        player->OnAvailableRewardsCountChanged.Add(*this, &NotificationBadges::UpdatePlayer);
    }

    UpdateLadder();
    ladder.LadderChangedEvent.Add(*this, &NotificationBadges::UpdateLadder);

    // Goes through the handler rather than UpdateEvents, so that the event already current at
    // start is marked seen before the first count.
    OnEventChanged(map.GetCurrentEventData());
    map.EventChangedEvent.Add(*this, &NotificationBadges::OnEventChanged);
    map.EventsUpdated.Add(*this, &NotificationBadges::UpdateEvents);

    UpdateKitchen();
    map.EventsUpdated.Add(*this, &NotificationBadges::UpdateKitchen);
    map.EventIdChangedEvent.Add(*this, &NotificationBadges::UpdateKitchen);
    kitchen.OnBuyUpgrade.Add(*this, &NotificationBadges::UpdateKitchen);
    // A change in either currency can make an upgrade affordable or put it out of reach, so both
    // lead to a recount.
    for (auto* wallet : {&profile.Gold(), &profile.Gems()})
        wallet->ValueChangedEvent.Add(*this, [this](std::uint32_t, std::uint32_t) { UpdateKitchen(); });
}

// Every listener of the badges is tied to them, so one sweep per source takes them all out.
void NotificationBadges::Release() {
    // Removes the subscriptions but keeps the counts and the controller pointers, so Get still
    // answers with the last numbers afterwards.
    auto& profile = MetaServices::Profile();
    profile.Avatars().ValueChangedEvent.RemoveAll(*this);
    profile.Skins().ValueChangedEvent.RemoveAll(*this);
    profile.Season().ValueChangedEvent.RemoveAll(*this);
    profile.Gold().ValueChangedEvent.RemoveAll(*this);
    profile.Gems().ValueChangedEvent.RemoveAll(*this);
    if (ChooseAvatarWindow* window = AvatarWindow()) window->OnViewAvatars.RemoveAll(*this);
    // The controllers are null until Init has stored them, so these checks let Release run before
    // that.
    if (bankController) {
        bankController->ContentChangedEvent.RemoveAll(*this);
        bankController->NotificationViewedEvent.RemoveAll(*this);
        bankController->NotificationUpdatedEvent.RemoveAll(*this);
    }
    if (playerController) playerController->OnAvailableRewardsCountChanged.RemoveAll(*this);
    if (ladderController) ladderController->LadderChangedEvent.RemoveAll(*this);
    if (mapController) {
        mapController->EventChangedEvent.RemoveAll(*this);
        mapController->EventsUpdated.RemoveAll(*this);
        mapController->EventIdChangedEvent.RemoveAll(*this);
    }
    if (kitchenController) kitchenController->OnBuyUpgrade.RemoveAll(*this);
}

// ---- Counts -------------------------------------------------------------------------------------

BadgesCount* NotificationBadges::Find(Type type) {
    // The returned pointer leads into the vector and is good only until a new entry is appended.
    // At most one entry exists per kind, because entries are appended only after this search
    // fails.
    for (auto& entry : badgesCounts)
        if (entry.Type == type) return &entry;
    return nullptr;
}

// The first use of a kind creates its entry at 0, which is then raised to 1. Recounts pass false
// and raise the event themselves, so three new avatars cause one event instead of three.
void NotificationBadges::Add(Type type, bool fireChangedEvent) {
    BadgesCount* entry = Find(type);
    if (!entry) entry = &badgesCounts.emplace_back(BadgesCount{type, 0});
    ++entry->Count;
    if (fireChangedEvent) ChangedEvent.Raise();
}

void NotificationBadges::Remove(Type type) {
    // The count is unsigned, so taking 1 from 0 would wrap round to 4294967295; the check prevents
    // that.
    if (BadgesCount* entry = Find(type); entry && entry->Count > 0) --entry->Count;
    ChangedEvent.Raise();
}

// Replaces the count instead of adding to it, and creates the entry even when the count is 0.
void NotificationBadges::ChangeBadgesCount(Type type, std::uint32_t count, bool fireChangedEvent) {
    BadgesCount* entry = Find(type);
    if (!entry) entry = &badgesCounts.emplace_back(BadgesCount{type, 0});
    entry->Count = count;
    if (fireChangedEvent) ChangedEvent.Raise();
}

void NotificationBadges::ClearBadges(Type type, bool fireChangedEvent) {
    BadgesCount* entry = Find(type);
    // With no entry there is nothing to clear, and no event is raised even if the caller asked for
    // one.
    if (!entry) return;
    entry->Count = 0;
    if (fireChangedEvent) ChangedEvent.Raise();
}

// Silent on purpose of the recounts: an event here would show listeners a 0 before the new sum is
// ready.
void NotificationBadges::Reset(Type type) {
    if (BadgesCount* entry = Find(type)) entry->Count = 0;
}

// ---- What each kind counts ----------------------------------------------------------------------

void NotificationBadges::UpdateAvatars() {
    Reset(Type::AvatarButton);
    auto& avatars = MetaServices::Profile().Avatars();
    // While there is no avatar data the count stays at 0, and the event below is still raised.
    if (const auto& value = avatars.GetValue()) {
        const std::uint32_t selected = avatars.SelectedBuiltinAvatarId();
        // With avatars 1, 2 and 3, where 2 is selected and 3 has been looked at, the count is 1.
        for (const auto& avatar : value->collection())
            if (avatar.id() != selected && !Seen(SingleTimeType::AvatarLookedUp, avatar.id()))
                Add(Type::AvatarButton, false);
    }
    ChangedEvent.Raise();
}

// Drops the whole count at once without marking any avatar as seen here. A later recount asks the
// profile again, so an avatar with no seen record there would be counted once more.
void NotificationBadges::OnAvatarsViewed() { ClearBadges(Type::AvatarButton, true); }

// Counts rewards, not tiers: a tier with both rewards waiting adds 2, so together with a tier that
// has just the default one the badge shows 3. Without the meta game the count is 0.
void NotificationBadges::UpdateSeason() {
    Reset(Type::Season);
    if (Game::meta) {
        for (const auto& tier : Game::meta->SeasonModel().Tiers()) {
            if (tier.DefaultRewardAvailable()) Add(Type::Season, false);
            if (tier.ExtraRewardAvailable()) Add(Type::Season, false);
        }
    }
    ChangedEvent.Raise();
}

void NotificationBadges::UpdateSkins() {
    Reset(Type::Wardrobe);
    auto& skins = MetaServices::Profile().Skins();
    if (const auto& value = skins.GetValue()) {
        const auto selected = skins.SelectedSkin();
        // Unlike avatars, a skin must also be available to count, so locked skins in the
        // collection raise no mark.
        for (const auto& skin : value->collection())
            if (skin.available() && skin.skinid() != selected &&
                !Seen(SingleTimeType::SkinLookedUp, std::uint32_t(skin.skinid())))
                Add(Type::Wardrobe, false);
    }
    ChangedEvent.Raise();
}

// Gives 0, 1 or 2, one for each free bonus ready to take. The controller is used without a null
// check, so Init must have stored it first.
void NotificationBadges::UpdateBank() {
    Reset(Type::Bank);
    if (bankController->IsDailyBonusAvailable()) Add(Type::Bank, false);
    if (bankController->IsSocialNetworkBonusAvailable()) Add(Type::Bank, false);
    ChangedEvent.Raise();
}

// The controller supplies the full number, so it is written directly with no reset and no adding
// up.
void NotificationBadges::UpdatePlayer(std::uint32_t count) { ChangeBadgesCount(Type::Player, count, true); }

void NotificationBadges::UpdateLadder() {
    Reset(Type::Ladder);
    // The ladder gives a yes or no, so this badge is 0 or 1.
    if (ladderController->IsRewardAvailable()) Add(Type::Ladder, false);
    ChangedEvent.Raise();
}

// The current event is marked seen rather than counted.
void NotificationBadges::UpdateEvents() {
    Reset(Type::Event);
    auto& profile = MetaServices::Profile();
    for (const EventData& event : mapController->ExistingEvents()) {
        // With one old event, one debug event, the current event and two further new ones, the
        // count is 2.
        if (!event.IsNewEvent || event.IsDebug) continue;
        if (mapController->IsCurrentEvent(event)) {
            // Recorded by activity and sub-activity together, so another sub-activity of the same
            // activity has a record of its own.
            if (profile.HasLocal())
                profile.Local().AddSingletime(SingleTimeType::EventChoose, event.Activity.ActivityId,
                                              event.Activity.SubActivityId, true);
            continue;
        }
        Add(Type::Event, false);
    }
    ChangedEvent.Raise();
}

void NotificationBadges::OnEventChanged(const EventData& eventData) {
    // Switching to a debug event leaves both the seen records and the event count as they were.
    if (eventData.IsDebug) return;
    auto& profile = MetaServices::Profile();
    if (eventData.IsNewEvent && profile.HasLocal())
        profile.Local().AddSingletime(SingleTimeType::EventChoose, eventData.Activity.ActivityId,
                                      eventData.Activity.SubActivityId, true);
    // Recounted after the seen record is written, so the count works from the updated profile.
    UpdateEvents();
}

// Shows 1 however many upgrades can be bought, as the controller is asked only whether there is
// any.
void NotificationBadges::UpdateKitchen() {
    Reset(Type::Kitchen);
    if (kitchenController->IsAnyUpgradeAvailable()) Add(Type::Kitchen, false);
    ChangedEvent.Raise();
}

}  // namespace Zestory::Meta::Notification
