#pragma once
// The profile fields over the parts of the two player documents, each a SynchedField with the
// look-ups that the game asks of its part. Every look-up reads the field's current value and
// answers as for a missing entry (0, false, nothing) when the part or the entry is absent.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "pdatalegacy/tavo/achievements.pb.h"
#include "pdatalegacy/tavo/chests.pb.h"
#include "pdatalegacy/tavo/quests.pb.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "profile/synched_profile_field.h"

namespace Zestory {
class Random;
class IProfileService;
namespace Configs {
class AvatarsConfigEntity;
class KitchenConfigEntity;
class SimpleTokenTypesConfigEntity;
}  // namespace Configs
}  // namespace Zestory

namespace Zestory::Profile {

// The token ids of the base currencies.
struct TokenTypeID {
    static constexpr const char* Gold = "gold";
    static constexpr const char* Gem = "gems";
    static constexpr const char* Exp = "exp";
    static bool IsTokenTypeID(std::string_view id) { return id == Gold || id == Gem || id == Exp; }
};

class StatsSynchedField : public SynchedField<pdata::Stats> {};
class EmojiSynchedField : public SynchedField<pdata::Emoji> {
public:
    std::vector<std::int32_t> GetAvailableEmojies() const;
};
class TutorialSynchedField : public SynchedField<pdata::Tutorial> {};
class QuestsSynchedField : public SynchedField<pdatalegacy::Quests> {};
class AchievementsSynchedField : public SynchedField<pdatalegacy::Achievements> {};
class SeasonSynchedField : public SynchedField<pdatalegacy::Season> {};

// The player's yes/no flags; bit n of the compressed bit set is the token whose IntTokenTypeID is n.
class SimpleTokensSynchedField : public SynchedField<pdata::SimpleTokens> {
public:
    // The token types come from the configuration (`Game::configs` when not given).
    void SetTokenTypes(const Configs::SimpleTokenTypesConfigEntity* types) { tokenTypes = types; }

    // Whether the player owns the token; an unknown id warns and answers false.
    bool Contains(std::string_view tokenTypeId) const;
    // The bit itself, read from the runs as the server wrote them.
    bool HasBit(std::uint64_t bit) const;

private:
    const Configs::SimpleTokenTypesConfigEntity* tokenTypes = nullptr;
};

class SkinsSynchedField : public SynchedField<pdata::Skins> {
public:
    Event<> UnlockedEvent;
    // The skin that most recently became available; 0 until one did.
    config_common::SkinID LastUnlockedSkinId = config_common::SkinID(0);

    void Initialize(std::uint32_t number, Getter getter) override;

    config_common::SkinID SelectedSkin() const;
    std::uint32_t GetSkinCount(config_common::SkinID skinId) const;
    bool IsAvailable(config_common::SkinID skinId) const;

private:
    void OnSkinsChanged(const Value& now, const Value& before);
};

class SharedSettingsSynchedField;

class AvatarsSynchedField : public SynchedField<pdata::Avatars> {
public:
    // The new preferred avatar: the social picture's URL or the built-in avatar's view.
    Event<const std::string&> PreferredAvatarChangedEvent;

    bool IsSocialAvatarPreferred() const;
    std::uint32_t SelectedBuiltinAvatarId() const;
    std::string SocialNetworkAvatarURL() const;
    std::string PreferredAvatar() const;
    bool IsAvailable(std::uint32_t avatarId) const;
    // Starts the preferred-avatar event; calling again subscribes nothing twice.
    void InitializeBuiltinAndSocialAvatars(SharedSettingsSynchedField& sharedSettings,
                                           const Configs::AvatarsConfigEntity* avatarsConfig);

private:
    void OnAvatarsChanged(const Value& now, const Value& before);
    void OnSharedSettingsChanged(const std::shared_ptr<const pdata::Settings>& now,
                                 const std::shared_ptr<const pdata::Settings>& before);
    void RaisePreferred();

    SharedSettingsSynchedField* sharedSettings = nullptr;
    const Configs::AvatarsConfigEntity* avatarsConfig = nullptr;
};

class RewardsCollectionSynchedField : public SynchedField<pdata::RewardsCollection> {
public:
    bool IsRewardAlreadyReceived(std::int64_t rewardId, std::int64_t groupId, config_common::RewardSource source) const;
};

class BoostersSynchedField : public SynchedField<pdata::Boosters> {
public:
    std::uint32_t GetActiveBoosterCount(std::uint32_t boosterId, std::uint32_t gradeRank) const;
    std::uint32_t GetPassiveBoosterCount(std::uint32_t boosterId, std::uint32_t gradeRank) const;
    bool IsBoosterSelected(std::uint32_t boosterId, std::uint32_t gradeRank) const;
};

struct ChestData {
    config_common::ChestType ChestType = config_common::ChestType(0);
    config_common::ChestSourceID ChestSourceId = config_common::ChestSourceID(0);
    std::uint32_t Count = 0;
};

class ChestsSynchedField : public SynchedField<pdatalegacy::Chests> {
public:
    static constexpr config_common::ChestType fallbackLobbyChestType = config_common::ChestType(101);
    static constexpr std::uint32_t LobbyChestId = 101;

    bool GetChestData(config_common::ChestSourceID source, ChestData& data) const;
    bool GetLobbyChest(ChestData& data) const;
    bool GetTutorialChest(ChestData& data) const;
    bool GetEventChest(config_common::EventType eventType, ChestData& data) const;
    static config_common::ChestSourceID GetChestSourceId(config_common::EventType eventType);
    config_common::ChestType GetLobbyChestType() const;
    std::uint32_t GetLobbyChestsCount() const;
};

// The player's kitchens with their grades, and each kitchen's upgrade progress, which the server
// keeps as a token of the Tokens part.
class KitchensSynchedField : public SynchedField<pdata::Kitchens> {
public:
    // (kitchen id, new upgrade-token count)
    Event<std::uint32_t, std::uint32_t> KitchenUpgradedEvent;

    void InitializeTokens(SynchedField<pdata::Tokens>& tokens, const Configs::KitchenConfigEntity* kitchens);

    const pdata::KitchenInfo* GetKitchenInfo(std::uint32_t kitchenId) const;
    static const pdata::KitchenInfo* GetKitchenInfo(const pdata::Kitchens* kitchens, std::uint32_t kitchenId);
    const pdata::KitchenDevice* GetDevice(std::uint32_t kitchenId, config_common::DeviceTypeID type) const;
    const pdata::KitchenProduct* GetProduct(std::uint32_t kitchenId, config_common::ProductTypeID type) const;
    std::uint32_t GetKitchenProgress(std::uint32_t kitchenId) const;
    static std::vector<pdata::KitchenDevice> GetChangedDevices(const pdata::Kitchens* current,
                                                               const pdata::Kitchens* previous,
                                                               std::uint32_t kitchenId);
    std::int32_t GetMatchesCountWithRank(std::uint32_t kitchenId, config_common::MatchmakingRank rank) const;

private:
    void OnTokensChanged(const std::shared_ptr<const pdata::Tokens>& now,
                         const std::shared_ptr<const pdata::Tokens>& before);

    OrderedMap<std::uint32_t, std::string> kitchenTokenMap;
    SynchedField<pdata::Tokens>* tokens = nullptr;
};

class EventsSynchedField : public SynchedField<pdata::Events> {
public:
    std::uint32_t GetActivityProgress(std::uint32_t activityId, std::int64_t subActivityId) const;
    std::int64_t GetPreviousBestResult(std::uint32_t activityId, std::int64_t subActivityId) const;
    std::int64_t GetLastSubActivity(std::uint32_t activityId) const;
    bool IsActivityCompleted(std::uint32_t activityId) const;
    // (current value, last reset at)
    std::pair<std::uint32_t, std::int64_t> GetGoldCapData(std::uint32_t activityId) const;
    bool IsLevelCompleted(std::uint32_t activityId, std::uint32_t levelId) const;
    bool IsPlayedAnyLevel(std::uint32_t activityId, std::int64_t subActivityId) const;
    std::uint32_t GetLevelNumber(std::uint32_t activityId, std::uint32_t levelId) const;
    std::uint32_t GetLastPlayedLevel(std::uint32_t activityId) const;
    std::uint32_t GetCurrentLevelNumber(std::uint32_t activityId) const;

private:
    const pdata::Events::Event* FirstEventOf(std::uint32_t activityId) const;
};

// The player's name, id, region and social links, with the display form of the name kept ready.
class SharedSettingsSynchedField : public SynchedField<pdata::Settings> {
public:
    static constexpr int randomPrefixLength = 4;

    void Initialize(std::uint32_t number, Getter getter) override;
    void Notify() override;

    const std::string& PlayerName() const { return cleanPlayerName; }
    std::string FullName() const;
    std::string UserId() const;
    std::string CountryCode() const;
    std::string SocialNetworkAvatarURL() const;
    bool IsLinkedWithSocial(std::string_view social) const;
    // "name|dddd", each digit 0 to 8.
    static std::string GetNameWithRandomSuffix(std::string_view name, Random& random);

private:
    void UpdateCleanName();

    std::string playerName;
    std::string cleanPlayerName;
};

class ClientSettingsSynchedField : public SynchedField<pdata::ClientSettings> {
public:
    // The time of the player's first payment: whole seconds since the Unix epoch, in decimal.
    static constexpr std::string_view FirstPaymentName = "first_payment_tstamp2";
    // An older record of the same time, never written: it is removed when found.
    static constexpr std::string_view LegacyFirstPaymentName = "first_payment_tstamp";

    std::string GetValue(std::string_view name) const;
    // Sends them; the field changes only with the shared profile's diff that follows.
    static void UpdateClientSettings(::Zestory::IProfileService& service,
                                     const std::vector<std::pair<std::string, std::string>>& entries);

    // Whether the first payment is on record. Asks the server to remove the older record first,
    // when it is not empty.
    bool HasPaidBefore(::Zestory::IProfileService& service) const;
    // Records a payment of the player: the device clock's time, only when no first payment is on record.
    void RecordPayment(::Zestory::IProfileService& service) const;
};

class ProfileFacade;

// A tally of skin cards per skin, started from the player's skins.
class ProfileStateModel {
public:
    explicit ProfileStateModel(const ProfileFacade& profile);
    void AddSkinCards(config_common::SkinID skinId, std::uint32_t cards);
    std::uint32_t GetSkinCards(config_common::SkinID skinId) const;

private:
    std::map<config_common::SkinID, std::uint32_t> skins;
};

}  // namespace Zestory::Profile
