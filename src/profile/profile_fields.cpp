/*
 * Answers the game's questions about the player's data by searching the document part that each
 * field holds in `value`, and turns changes of those parts into narrower events. A null `value`
 * means the part is absent, and queries then fall back to zero, false, an empty result or a set
 * default. Change handlers compare the new part with the one before it, so events are raised for
 * differences that matter to listeners. Kitchens and avatars also depend on other fields, which
 * must be connected through their initialise methods first. Returned pointers lead into the held
 * document and last no longer than it does.
 */
#include "profile/profile_fields.h"

#include <algorithm>

#include "base/random.h"
#include "base/time_data.h"
#include "configs/booster_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "configs/simple_token_bits.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "net/services/profile_service.h"
#include "profile/profile_facade.h"
#include "schema/player_kitchens.h"

namespace Zestory::Profile {
namespace {

// The logger is built on first use, so it does not depend on the order in which static objects are
// constructed.
const Logger& EngineLog() {
    static const Logger log("SimpleTokensSynchedField");
    return log;
}

}  // namespace

// ---- emoji, rewards, boosters ----

std::vector<std::int32_t> EmojiSynchedField::GetAvailableEmojies() const {
    // Ids keep the document's order, and duplicates are not removed.
    std::vector<std::int32_t> ids;
    if (value) {
        for (const std::uint32_t id : value->selected()) ids.push_back(static_cast<std::int32_t>(id));
    }
    return ids;
}

// All three values must match one entry. The same reward id received from another group or source
// does not count as received.
bool RewardsCollectionSynchedField::IsRewardAlreadyReceived(std::int64_t rewardId, std::int64_t groupId,
                                                            config_common::RewardSource source) const {
    if (!value) return false;
    return std::ranges::any_of(value->rewards(), [&](const pdata::RewardDesc& reward) {
        return reward.rewardid() == rewardId && reward.groupid() == groupId && reward.source() == source;
    });
}

namespace {
// Id and rank together identify a stack. If booster 7 is held only at rank 2 with count 3, asking
// for rank 2 gives 3 and asking for rank 1 gives 0.
std::uint32_t CountOf(const google::protobuf::RepeatedPtrField<pdata::Booster>& boosters, std::uint32_t id,
                      std::uint32_t rank) {
    for (const auto& booster : boosters) {
        if (booster.id() == id && booster.graderank() == rank) return booster.count();
    }
    return 0;
}
}  // namespace

std::uint32_t BoostersSynchedField::GetActiveBoosterCount(std::uint32_t boosterId, std::uint32_t gradeRank) const {
    return value ? CountOf(value->active().boosters(), boosterId, gradeRank) : 0;
}

std::uint32_t BoostersSynchedField::GetPassiveBoosterCount(std::uint32_t boosterId, std::uint32_t gradeRank) const {
    return value ? CountOf(value->passive().boosters(), boosterId, gradeRank) : 0;
}

// Selection is recorded in the passive part alone, as pairs of id and rank. It is independent of
// the count, so a selected grade may still have a passive count of 0.
bool BoostersSynchedField::IsBoosterSelected(std::uint32_t boosterId, std::uint32_t gradeRank) const {
    if (!value) return false;
    return std::ranges::any_of(value->passive().selectionboostergrades(), [&](const pdata::BoosterGrade& grade) {
        return grade.boosterid() == boosterId && grade.graderank() == gradeRank;
    });
}

// ---- simple tokens ----

bool SimpleTokensSynchedField::HasBit(std::uint64_t bit) const {
    // The span views the message's own words without copying them. A bit is looked up by the token
    // type's integer id, which Contains supplies.
    if (!value) return false;
    const auto& words = value->bitarraysimpletokens();
    return Configs::HasSimpleTokenBit(std::span(words.data(), std::size_t(words.size())), bit);
}

bool SimpleTokensSynchedField::Contains(std::string_view tokenTypeId) const {
    // Types given through SetTokenTypes come first; the global configs are a fallback, looked up
    // again on each call and not stored.
    const auto* types = tokenTypes;
    if (!types && Game::configs) types = Game::configs->Get<Configs::SimpleTokenTypesConfigEntity>();
    const auto type = types ? types->GetSimpleTokenType(tokenTypeId) : nullptr;
    // A missing config and an unknown id both end here, with the same warning and the answer
    // false, so a false result alone does not prove that the player lacks the token.
    if (!type) {
        EngineLog().Warn("tokenType : " + std::string(tokenTypeId) + " not found");
        return false;
    }
    return HasBit(type->inttokentypeid());
}

// ---- skins ----

void SkinsSynchedField::Initialize(std::uint32_t number, Getter getter) {
    // The facade calls this once on each new field object, which keeps the change handler from
    // being added twice.
    SynchedField::Initialize(number, std::move(getter));
    ValueChangedEvent.Add(*this, &SkinsSynchedField::OnSkinsChanged);
}

// Looks for a skin that was listed as locked before and is available now. A skin that appears in
// the collection already available does not count as unlocked, because there is no earlier locked
// entry for it.
void SkinsSynchedField::OnSkinsChanged(const Value& now, const Value& before) {
    // An absent part is an empty collection, before and after.
    if (!now || !before) return;
    for (const auto& skin : now->collection()) {
        if (!skin.available()) continue;
        const bool wasLocked = std::ranges::any_of(before->collection(), [&](const pdata::SkinInfo& old) {
            return old.skinid() == skin.skinid() && !old.available();
        });
        if (!wasLocked) continue;
        // The id is stored before the event is raised, so listeners can read which skin it was.
        // The search then ends: if skins 4 and 6 unlock in one change and 4 is listed first, the
        // event is raised once, for 4.
        LastUnlockedSkinId = skin.skinid();
        UnlockedEvent.Raise();
        return;
    }
}

// The result is 0 when the part is absent, so callers should be ready for an id that was not
// chosen by the player.
config_common::SkinID SkinsSynchedField::SelectedSkin() const {
    return value ? value->selected() : config_common::SkinID(0);
}

// Returns the number of cards held for one skin, not the number of skins. A skin missing from the
// collection has 0.
std::uint32_t SkinsSynchedField::GetSkinCount(config_common::SkinID skinId) const {
    if (!value) return 0;
    for (const auto& skin : value->collection()) {
        if (skin.skinid() == skinId) return skin.cards();
    }
    return 0;
}

// False covers both a skin that is listed as locked and one that is not listed at all.
bool SkinsSynchedField::IsAvailable(config_common::SkinID skinId) const {
    if (!value) return false;
    for (const auto& skin : value->collection()) {
        if (skin.skinid() == skinId) return skin.available();
    }
    return false;
}

// ---- avatars ----

bool AvatarsSynchedField::IsSocialAvatarPreferred() const { return value && value->ignore(); }
std::uint32_t AvatarsSynchedField::SelectedBuiltinAvatarId() const { return value ? value->selected() : 0; }

// Empty until InitializeBuiltinAndSocialAvatars has connected the settings field, and also when
// the settings hold no link.
std::string AvatarsSynchedField::SocialNetworkAvatarURL() const {
    return sharedSettings ? sharedSettings->SocialNetworkAvatarURL() : std::string();
}

// The social picture wins only if the player prefers it and its address is known. With the
// preference set but an empty address, the result is the built-in avatar's view, or an empty
// string when there is no avatar config.
std::string AvatarsSynchedField::PreferredAvatar() const {
    std::string url = SocialNetworkAvatarURL();
    if (IsSocialAvatarPreferred() && !url.empty()) return url;
    return avatarsConfig ? avatarsConfig->GetAvatarView(SelectedBuiltinAvatarId()) : std::string();
}

bool AvatarsSynchedField::IsAvailable(std::uint32_t avatarId) const {
    if (!value) return false;
    for (const auto& avatar : value->collection()) {
        if (avatar.id() == avatarId) return avatar.available();
    }
    return false;
}

// Keeps plain pointers to the settings field and the config, so both must outlive their use here.
// Removing each handler before adding it lets the method be called again without raising the
// preferred avatar twice for one change.
void AvatarsSynchedField::InitializeBuiltinAndSocialAvatars(SharedSettingsSynchedField& settings,
                                                            const Configs::AvatarsConfigEntity* config) {
    if (sharedSettings) sharedSettings->ValueChangedEvent.Remove(*this, &AvatarsSynchedField::OnSharedSettingsChanged);
    sharedSettings = &settings;
    avatarsConfig = config;
    settings.ValueChangedEvent.Add(*this, &AvatarsSynchedField::OnSharedSettingsChanged);
    ValueChangedEvent.Remove(*this, &AvatarsSynchedField::OnAvatarsChanged);
    ValueChangedEvent.Add(*this, &AvatarsSynchedField::OnAvatarsChanged);
}

void AvatarsSynchedField::RaisePreferred() { PreferredAvatarChangedEvent.Raise(PreferredAvatar()); }

void AvatarsSynchedField::OnAvatarsChanged(const Value& now, const Value& before) {
    // There is nothing to compare with on the first value, so listeners are told at once.
    if (!before) {
        RaisePreferred();
        return;
    }
    const bool ignore = now && now->ignore();
    const bool sameIgnore = ignore == before->ignore();
    const bool sameSelected = (now ? now->selected() : 0) == before->selected();
    // While the social picture stays preferred, a new built-in choice is not worth an event:
    // selected going from 2 to 5 is silent. With the preference off, the same change is raised,
    // and so is any flip of the preference itself.
    if (sameIgnore && (ignore || sameSelected)) return;
    RaisePreferred();
}

void AvatarsSynchedField::OnSharedSettingsChanged(const std::shared_ptr<const pdata::Settings>& now,
                                                  const std::shared_ptr<const pdata::Settings>& before) {
    // The address affects the result only while the social picture is preferred. When the
    // preference is switched on later, OnAvatarsChanged raises the event.
    if (!IsSocialAvatarPreferred()) return;
    const auto url = [](const std::shared_ptr<const pdata::Settings>& settings) {
        return settings ? settings->linkstosocialnetworksdata().facebookurl() : std::string();
    };
    // Settings change for many reasons, such as a new name, so an unchanged address stops here.
    // Settings that were absent before raise the event even if the address is empty.
    if (before && url(before) == url(now)) return;
    RaisePreferred();
}

// ---- legacy chests ----

bool ChestsSynchedField::GetChestData(config_common::ChestSourceID source, ChestData& data) const {
    // Cleared first, so a failed search leaves the caller with an empty result and not the data of
    // an earlier call.
    data = ChestData{};
    if (!value) return false;
    for (const auto& entry : value->chestentries()) {
        for (const auto& chestSource : entry.chestsources()) {
            if (chestSource.chestsourceid() != source) continue;
            // The type comes from the outer entry and the count from the source inside it. A
            // source with count 0 is still found and returns true, so callers that need a chest to
            // open must check the count.
            data = ChestData{entry.chesttype(), chestSource.chestsourceid(), chestSource.count()};
            return true;
        }
    }
    return false;
}

bool ChestsSynchedField::GetLobbyChest(ChestData& data) const {
    return GetChestData(config_common::ChestSourceID(3), data);
}
bool ChestsSynchedField::GetTutorialChest(ChestData& data) const {
    return GetChestData(config_common::ChestSourceID(1), data);
}
bool ChestsSynchedField::GetEventChest(config_common::EventType eventType, ChestData& data) const {
    // An event type without a mapping searches for source 0, and the answer then depends on
    // whether the document lists that source.
    return GetChestData(GetChestSourceId(eventType), data);
}

// Maps event types 1, 2 and 4 to sources 5, 6 and 7. Type 3, like other unlisted values, gives 0.
config_common::ChestSourceID ChestsSynchedField::GetChestSourceId(config_common::EventType eventType) {
    switch (static_cast<int>(eventType)) {
        case 1: return config_common::ChestSourceID(5);
        case 2: return config_common::ChestSourceID(6);
        case 4: return config_common::ChestSourceID(7);
        default: return config_common::ChestSourceID(0);
    }
}

config_common::ChestType ChestsSynchedField::GetLobbyChestType() const {
    ChestData data;
    // The fallback lets the lobby show a chest type even when the document has no lobby chest;
    // GetLobbyChestsCount gives 0 in that case.
    return GetLobbyChest(data) ? data.ChestType : fallbackLobbyChestType;
}

std::uint32_t ChestsSynchedField::GetLobbyChestsCount() const {
    ChestData data;
    return GetLobbyChest(data) ? data.Count : 0;
}

// ---- kitchens ----

void KitchensSynchedField::InitializeTokens(SynchedField<pdata::Tokens>& tokensField,
                                            const Configs::KitchenConfigEntity* kitchens) {
    // Records which token measures each kitchen's progress. Entries are overwritten but not
    // cleared, so a null config leaves the earlier map in force.
    if (kitchens && kitchens->Config()) {
        for (const auto& kitchen : kitchens->Config()->kitchens()) {
            kitchenTokenMap[kitchen.id()] = kitchen.upgradetokentypeid();
        }
    }
    // The old field is unhooked before the pointer moves on, so calling this again with the same
    // field does not double the upgrade events. The tokens field must stay alive while it is
    // connected.
    if (tokens) tokens->ValueChangedEvent.Remove(*this, &KitchensSynchedField::OnTokensChanged);
    tokens = &tokensField;
    tokens->ValueChangedEvent.Add(*this, &KitchensSynchedField::OnTokensChanged);
}

// Kitchen progress lives in the tokens, so this watches the counts there. A count going from 3 to
// 4 raises the event with 4, and an unchanged 4 raises nothing. A token that is missing from the
// new list is silent.
void KitchensSynchedField::OnTokensChanged(const std::shared_ptr<const pdata::Tokens>& now,
                                           const std::shared_ptr<const pdata::Tokens>& before) {
    if (!now) return;
    for (const auto& [kitchenId, tokenId] : kitchenTokenMap) {
        for (const auto& entry : now->actualtokens()) {
            if (entry.tokentypeid() != tokenId) continue;
            const pdata::TokenEntry* last = nullptr;
            if (before) {
                for (const auto& old : before->actualtokens()) {
                    if (old.tokentypeid() == tokenId) last = &old;
                }
            }
            // A token with no earlier entry counts as changed, so when there were no tokens
            // before, the event is raised for every mapped kitchen whose token is present.
            if (!last || last->count() != entry.count()) KitchenUpgradedEvent.Raise(kitchenId, entry.count());
        }
    }
}

// The pointer leads into the given message, so it must not be kept across a profile update unless
// the caller also holds the document.
const pdata::KitchenInfo* KitchensSynchedField::GetKitchenInfo(const pdata::Kitchens* kitchens,
                                                               std::uint32_t kitchenId) {
    if (!kitchens) return nullptr;
    for (const auto& kitchen : kitchens->kitchens()) {
        if (kitchen.id() == kitchenId) return &kitchen;
    }
    return nullptr;
}

const pdata::KitchenInfo* KitchensSynchedField::GetKitchenInfo(std::uint32_t kitchenId) const {
    return GetKitchenInfo(value.get(), kitchenId);
}

const pdata::KitchenDevice* KitchensSynchedField::GetDevice(std::uint32_t kitchenId,
                                                            config_common::DeviceTypeID type) const {
    const auto* kitchen = GetKitchenInfo(kitchenId);
    // The namespace is written out because the member function of the same name would otherwise
    // hide the free function.
    return kitchen ? Zestory::GetDevice(*kitchen, type) : nullptr;
}

const pdata::KitchenProduct* KitchensSynchedField::GetProduct(std::uint32_t kitchenId,
                                                              config_common::ProductTypeID type) const {
    const auto* kitchen = GetKitchenInfo(kitchenId);
    return kitchen ? Zestory::GetProduct(*kitchen, type) : nullptr;
}

// Read from the tokens field, not from the kitchens part. It is 0 for a kitchen that the config
// does not map, before InitializeTokens has run, and when the token is not listed.
std::uint32_t KitchensSynchedField::GetKitchenProgress(std::uint32_t kitchenId) const {
    const std::string* tokenId = kitchenTokenMap.Find(kitchenId);
    if (!tokenId || !tokens || !tokens->GetValue()) return 0;
    for (const auto& entry : tokens->GetValue()->actualtokens()) {
        if (entry.tokentypeid() == *tokenId) return entry.count();
    }
    return 0;
}

// Compares one kitchen in two versions of the part, both of which may be null. Devices are copied,
// so the result outlives the documents. Devices that exist only in the previous version are not
// reported.
std::vector<pdata::KitchenDevice> KitchensSynchedField::GetChangedDevices(const pdata::Kitchens* current,
                                                                          const pdata::Kitchens* previous,
                                                                          std::uint32_t kitchenId) {
    std::vector<pdata::KitchenDevice> changed;
    const auto* now = GetKitchenInfo(current, kitchenId);
    if (!now) return changed;
    const auto* before = GetKitchenInfo(previous, kitchenId);
    for (const auto& device : now->devices()) {
        const auto* old = before ? Zestory::GetDevice(*before, device.typeid_()) : nullptr;
        // Only the two levels count as a change. Quality going from 2 to 3 with the same amount is
        // reported, while a difference in another part of the device is not. A device without an
        // earlier version is always reported, so a newly added kitchen yields all its devices.
        if (old && QualityLevel(*old) == QualityLevel(device) && AmountLevel(*old) == AmountLevel(device)) continue;
        changed.push_back(device);
    }
    return changed;
}

// Counters are kept per kitchen and rank; a missing kitchen or a rank without a counter gives 0.
std::int32_t KitchensSynchedField::GetMatchesCountWithRank(std::uint32_t kitchenId,
                                                           config_common::MatchmakingRank rank) const {
    const auto* kitchen = GetKitchenInfo(kitchenId);
    if (!kitchen) return 0;
    for (const auto& counter : kitchen->matchmakinginfo().counters()) {
        if (counter.rank() == rank) return counter.value();
    }
    return 0;
}

// ---- events ----

const pdata::Events::Event* EventsSynchedField::FirstEventOf(std::uint32_t activityId) const {
    // A returned event is known to have an activity, so callers read it without testing again. If
    // several events carry the same activity, the first in the document is used.
    if (!value) return nullptr;
    for (const auto& event : value->events()) {
        if (event.has_activity() && event.activity().id() == activityId) return &event;
    }
    return nullptr;
}

namespace {
// Completion is listed apart from the event's current activity, so an event can hold the
// completion of an activity other than the one it now runs.
bool HoldsCompleted(const pdata::Events::Event& event, std::uint32_t activityId) {
    return std::ranges::any_of(event.completedprogresses(),
                               [&](const auto& done) { return done.activityid() == activityId; });
}
std::uint32_t CompletedLevels(const pdata::Events::Event& event) {
    return static_cast<std::uint32_t>(std::ranges::count_if(event.activity().levels().levels(),
                                                            [](const auto& level) { return level.iscompleted(); }));
}
}  // namespace

// Activity and sub-activity must both match, so progress made in one sub-activity is not reported
// for another.
std::uint32_t EventsSynchedField::GetActivityProgress(std::uint32_t activityId, std::int64_t subActivityId) const {
    if (!value) return 0;
    for (const auto& event : value->events()) {
        if (event.has_activity() && event.activity().id() == activityId &&
            event.activity().subactivityid() == subActivityId) {
            return event.activity().progress().value();
        }
    }
    return 0;
}

std::int64_t EventsSynchedField::GetPreviousBestResult(std::uint32_t activityId, std::int64_t subActivityId) const {
    if (!value) return 0;
    for (const auto& event : value->events()) {
        if (event.has_activity() && event.activity().id() == activityId &&
            event.activity().subactivityid() == subActivityId) {
            return event.activity().bestcoinsresult();
        }
    }
    return 0;
}

std::int64_t EventsSynchedField::GetLastSubActivity(std::uint32_t activityId) const {
    const auto* event = FirstEventOf(activityId);
    return event ? event->activity().subactivityid() : 0;
}

bool EventsSynchedField::IsActivityCompleted(std::uint32_t activityId) const {
    if (!value) return false;
    // Every event is searched, including those whose current activity is a different one, since
    // each may list completions.
    return std::ranges::any_of(value->events(), [&](const auto& event) { return HoldsCompleted(event, activityId); });
}

// The pair holds the current value of the cap and then the time of its last reset. Zeros stand for
// no matching event or no cap, so a zero value does not show that a cap exists.
std::pair<std::uint32_t, std::int64_t> EventsSynchedField::GetGoldCapData(std::uint32_t activityId) const {
    const auto* event = FirstEventOf(activityId);
    if (!event || !event->activity().has_goldcap()) return {0, 0};
    return {event->activity().goldcap().curvalue(), event->activity().goldcap().lastresetat()};
}

// A level that is listed answers with its own flag, before completion of the activity is
// considered. If it is not listed but the event records the activity as completed, any level id
// gives true.
bool EventsSynchedField::IsLevelCompleted(std::uint32_t activityId, std::uint32_t levelId) const {
    if (!value) return false;
    for (const auto& event : value->events()) {
        if (event.has_activity() && event.activity().id() == activityId) {
            for (const auto& level : event.activity().levels().levels()) {
                if (level.levelid() == levelId) return level.iscompleted();
            }
        }
        if (HoldsCompleted(event, activityId)) return true;
    }
    return false;
}

bool EventsSynchedField::IsPlayedAnyLevel(std::uint32_t activityId, std::int64_t subActivityId) const {
    if (!value) return false;
    for (const auto& event : value->events()) {
        // Events for another sub-activity are skipped. A level counts once it has been played,
        // whether or not it was completed.
        if (!event.has_activity() || event.activity().id() != activityId ||
            event.activity().subactivityid() != subActivityId) {
            continue;
        }
        for (const auto& level : event.activity().levels().levels()) {
            if (level.playedcounter() != 0) return true;
        }
    }
    return false;
}

// Numbers come from how many levels are completed, not from a level's place in the list. With
// three completed, each of those three gives 3 and any other level gives 4. Without an event the
// number is 1.
std::uint32_t EventsSynchedField::GetLevelNumber(std::uint32_t activityId, std::uint32_t levelId) const {
    const auto* event = FirstEventOf(activityId);
    if (!event) return 1;
    const std::uint32_t completed = CompletedLevels(*event);
    const bool isCompleted = std::ranges::any_of(event->activity().levels().levels(), [&](const auto& level) {
        return level.iscompleted() && level.levelid() == levelId;
    });
    return isCompleted ? completed : completed + 1;
}

std::uint32_t EventsSynchedField::GetCurrentLevelNumber(std::uint32_t activityId) const {
    const auto* event = FirstEventOf(activityId);
    if (!event) return 1;
    // A completed activity stays at its last level. With five levels and two completed the result
    // is 3; once completion is recorded it is 5, where counting on could give 6.
    if (HoldsCompleted(*event, activityId)) {
        return static_cast<std::uint32_t>(event->activity().levels().levels_size());
    }
    return CompletedLevels(*event) + 1;
}

// Goes by completion flags, not by how often a level was played. The last completed level in list
// order is remembered, and a later matching event with completed levels replaces it. A result of 0
// means that none was found.
std::uint32_t EventsSynchedField::GetLastPlayedLevel(std::uint32_t activityId) const {
    std::uint32_t remembered = 0;
    if (!value) return remembered;
    for (const auto& event : value->events()) {
        if (!event.has_activity() || event.activity().id() != activityId) continue;
        const auto& levels = event.activity().levels().levels();
        // For a completed activity the flags no longer matter: the last listed level is returned,
        // and the search ends at this event.
        if (HoldsCompleted(event, activityId)) return levels.empty() ? 0 : levels.rbegin()->levelid();
        for (const auto& level : levels) {
            if (level.iscompleted()) remembered = level.levelid();
        }
    }
    return remembered;
}

// ---- settings ----

void SharedSettingsSynchedField::Initialize(std::uint32_t number, Getter getter) {
    // The base binds the field first, because the name caches are filled by reading `value`.
    SynchedField::Initialize(number, std::move(getter));
    UpdateCleanName();
}

void SharedSettingsSynchedField::Notify() {
    // The cached names are refreshed before the base notifies, so listeners it calls see the new
    // name. The comparison skips the work when some other setting changed.
    if (playerName != FullName()) UpdateCleanName();
    SynchedField::Notify();
}

// Both names are set together and must stay a pair: the full name, used to detect changes, and the
// same name without its suffix, so "Ann|0427" is cached along with "Ann".
void SharedSettingsSynchedField::UpdateCleanName() {
    playerName = FullName();
    cleanPlayerName = ProfileFacade::GetCleanName(playerName);
}

std::string SharedSettingsSynchedField::FullName() const { return value ? value->namedata().name() : std::string(); }
std::string SharedSettingsSynchedField::UserId() const { return value ? value->commoninfo().userid() : std::string(); }
std::string SharedSettingsSynchedField::CountryCode() const {
    return value ? value->regiondata().region() : std::string();
}
std::string SharedSettingsSynchedField::SocialNetworkAvatarURL() const {
    return value ? value->linkstosocialnetworksdata().facebookurl() : std::string();
}

// Linked means that the network's id is not empty. Names are compared exactly, in lower case, so
// "Facebook" gives false like any unknown network.
bool SharedSettingsSynchedField::IsLinkedWithSocial(std::string_view social) const {
    if (!value || !value->has_linkstosocialnetworksdata()) return false;
    const auto& links = value->linkstosocialnetworksdata();
    if (social == "facebook") return !links.facebookid().empty();
    if (social == "google") return !links.googleid().empty();
    if (social == "gamecenter") return !links.gamecenterid().empty();
    if (social == "steam") return !links.steamid().empty();
    if (social == "twitter") return !links.twitterid().empty();
    return false;
}

// Adds a bar and random digits. GetCleanName cuts at the last bar and so gives back the name
// passed in, even if that name contains a bar of its own.
std::string SharedSettingsSynchedField::GetNameWithRandomSuffix(std::string_view name, Random& random) {
    std::string result(name);
    result += '|';
    for (int i = 0; i < randomPrefixLength; ++i) result += static_cast<char>('0' + random.Range(0, 9));
    return result;
}

// An entry stored with an empty value looks the same as a missing one, so a setting used as a
// marker needs some text in it.
std::string ClientSettingsSynchedField::GetValue(std::string_view name) const {
    if (!value) return {};
    for (const auto& entry : value->entries()) {
        if (entry.name() == name) return entry.value();
    }
    return {};
}

// Sends the request and ignores its outcome. The local `value` is not touched here, so GetValue
// keeps giving the old text until the field receives changed data.
void ClientSettingsSynchedField::UpdateClientSettings(::Zestory::IProfileService& service,
                                                      const std::vector<std::pair<std::string, std::string>>& entries) {
    service.UpdateClientSettings(entries, [](int, const auto*) {});
}

bool ClientSettingsSynchedField::HasPaidBefore(::Zestory::IProfileService& service) const {
    // This query also has an effect: while the legacy entry is in the document, each call asks the
    // service to delete it. The legacy entry does not count as a payment.
    if (!GetValue(LegacyFirstPaymentName).empty())
        service.DeleteClientSettings({std::string(LegacyFirstPaymentName)}, [](int, const auto*) {});
    return !GetValue(FirstPaymentName).empty();
}

void ClientSettingsSynchedField::RecordPayment(::Zestory::IProfileService& service) const {
    if (HasPaidBefore(service)) return;
    // The stored time is never an empty string, which is what lets HasPaidBefore treat any text as
    // proof. Returning early above keeps the first payment's time from being overwritten by later
    // ones.
    UpdateClientSettings(service, {{std::string(FirstPaymentName), std::to_string(TimeData::UnixTimeNow())}});
}

// ---- skin cards ----

ProfileStateModel::ProfileStateModel(const ProfileFacade& profile) {
    const auto& skinsValue = profile.Skins().GetValue();
    if (!skinsValue) return;
    // The card counts are copied, so later profile changes do not reach this model and cards added
    // to the model do not reach the profile.
    for (const auto& skin : skinsValue->collection()) skins.emplace(skin.skinid(), skin.cards());
}

// A skin not yet in the map starts at 0, so adding 5 cards to an unknown skin gives 5.
void ProfileStateModel::AddSkinCards(config_common::SkinID skinId, std::uint32_t cards) { skins[skinId] += cards; }

std::uint32_t ProfileStateModel::GetSkinCards(config_common::SkinID skinId) const {
    // Searching, not indexing, keeps a query from adding an empty entry to the map.
    const auto found = skins.find(skinId);
    return found == skins.end() ? 0 : found->second;
}

}  // namespace Zestory::Profile
