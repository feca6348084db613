#pragma once
// The player's profile as the game sees it: fields bound by number to the two player documents
// (the game profile of the game-logic service and the shared profile), the currency counters and
// the account level derived from them, and the profiles kept on the device.
//
// To change the player's data the game sends a request; the server's diff reaches the service
// client's document, whose change event the facade hears: it takes the new document and lets
// that document's dispatcher sync and then notify the fields whose numbers the diff names.
//
//     Game::Profile().Initialize();                        // when the back-end client is ready
//     Game::Profile().InitializeClientFields(configs);     // once the balance is actual
//     Game::Profile().SubscribeToDocuments();              // the scene step
//     Game::Profile().Gold().ValueChangedEvent.Add(*this, &Wallet::OnGold);
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/log.h"
#include "base/synched_field.h"
#include "config/game_config/config_reward.pb.h"
#include "profile/device_profile.h"
#include "profile/local_profile.h"
#include "profile/local_profile_version_manager.h"
#include "profile/profile_fields.h"
#include "profile/session_profile.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class ConfigManager;
class ITavoService;
class IProfileService;
class IVexo;
namespace Configs {
class ExpRoadConfigEntity;
}
}  // namespace Zestory

namespace Zestory::Profile {

class ProfileFacade : public Trackable {
public:
    enum class ProfileType { Tavo = 0, Shared = 1 };

    ProfileFacade();
    ~ProfileFacade() override;
    ProfileFacade(const ProfileFacade&) = delete;

    // Raised after every game-profile change has reached the fields.
    Event<> ProfileDataUpdateEvent;

    // Binds every field to the documents that the back-end client holds now (Game::Vexo() when
    // not given). Called once per back-end client, when it is ready.
    void Initialize();
    void Initialize(ITavoService& tavo, IProfileService& profiles);
    // Once the balance is actual: the account level, the kitchens' tokens, the avatars.
    void InitializeClientFields(const ConfigManager& configs);
    // Starts hearing document changes and syncs every field once from the documents held now, so
    // a change that arrived since Initialize is not missed. Calling again subscribes nothing twice.
    void SubscribeToDocuments();
    void SubscribeToDocuments(ITavoService& tavo, IProfileService& profiles);

    void OnTavoDataChanged(const pdata::PDataGameBase& document, const pdata::PDataGameBase* diff);
    void OnPdataSharedChanged(const pdata::PDataShared& document, const pdata::PDataShared* diff);

    // Before a reload of the back-end client: unbinds every field, replaces the local profile by
    // a new default one (saved) and drops the documents.
    void ReleaseUserProfile();
    // The developer reset: all three local profiles to defaults; `releaseDone` runs at the next
    // change of either document.
    void Release(std::function<void()> releaseDone);
    void UnregisterSynchedFields();

    std::uint32_t GetResourceCount(std::string_view tokenTypeId) const;
    bool IsEnoughResources(const SvConfigGame::Price& price) const;
    static std::uint32_t GetTokenCount(const google::protobuf::RepeatedPtrField<pdata::TokenEntry>& entries,
                                       std::string_view tokenTypeId);
    static std::uint32_t GetActualTokenCount(const pdata::PDataGameBase* document, std::string_view tokenTypeId);
    static std::uint32_t GetHistoryTokenCount(const pdata::PDataGameBase* document, std::string_view tokenTypeId);
    // The text before a name's last "|".
    static std::string GetCleanName(std::string_view name);

    bool IsInitialized() const { return initialized; }
    SessionProfile& Session() { return *session; }
    LocalProfile& Local() { return *local; }
    // False before the first initialisation.
    bool HasLocal() const { return local != nullptr; }
    DeviceProfile& Device();
    DebugProfile& Debug();
    const std::shared_ptr<const pdata::PDataGameBase>& GameDocument() const { return profileBase; }
    const std::shared_ptr<const pdata::PDataShared>& SharedDocument() const { return profileShared; }

    SynchedField<std::uint32_t>& Gold() { return *gold; }
    SynchedField<std::uint32_t>& HistoryGold() { return *historyGold; }
    SynchedField<std::uint32_t>& Gems() { return *gems; }
    SynchedField<std::uint32_t>& Exp() { return *exp; }
    // Exists from InitializeClientFields on.
    SynchedField<std::uint32_t>& Level() { return *level; }
    SimpleTokensSynchedField& SimpleTokens() { return *simpleTokens; }
    KitchensSynchedField& Kitchens() { return *kitchens; }
    StatsSynchedField& Stats() { return *stats; }
    QuestsSynchedField& Quests() { return *quests; }
    EventsSynchedField& Events() { return *events; }
    AchievementsSynchedField& Achievements() { return *achievements; }
    ChestsSynchedField& Chests() { return *chests; }
    SkinsSynchedField& Skins() { return *skins; }
    const SkinsSynchedField& Skins() const { return *skins; }
    AvatarsSynchedField& Avatars() { return *avatars; }
    EmojiSynchedField& Emoji() { return *emoji; }
    SeasonSynchedField& Season() { return *season; }
    TutorialSynchedField& Tutorial() { return *tutorial; }
    RewardsCollectionSynchedField& RewardsCollection() { return *rewardsCollection; }
    BoostersSynchedField& Boosters() { return *boosters; }
    SharedSettingsSynchedField& SharedSettings() { return *sharedSettings; }
    ClientSettingsSynchedField& ClientSettings() { return *clientSettings; }

private:
    // Makes the field, binds it to the number with `getter` and adds it to the document's dispatcher.
    template <class Field>
    std::unique_ptr<Field> RegisterSynchedField(ProfileType document, std::uint32_t number,
                                                typename Field::Getter getter);
    void UnregisterSynchedField(ProfileType document, ISynchedField& field);
    void CreateFields();
    void RunReleaseDone();

    Logger log{"ProfileFacade"};
    std::unique_ptr<SynchedField<pdata::Tokens>> tokens;
    std::function<void()> releaseDoneAction;
    std::map<ProfileType, SynchedFieldsDispatcher> dispatchers;
    std::shared_ptr<const pdata::PDataGameBase> profileBase;
    std::shared_ptr<const pdata::PDataShared> profileShared;
    const Configs::ExpRoadConfigEntity* expRoadConfigEntity = nullptr;
    std::unique_ptr<LocalProfileVersionManager> localProfileVersionManager;

    std::unique_ptr<SessionProfile> session;
    std::shared_ptr<LocalProfile> local;
    std::shared_ptr<DeviceProfile> device;
    std::shared_ptr<DebugProfile> debug;
    std::unique_ptr<SynchedField<std::uint32_t>> gold, historyGold, gems, exp, level;
    std::unique_ptr<SimpleTokensSynchedField> simpleTokens;
    std::unique_ptr<KitchensSynchedField> kitchens;
    std::unique_ptr<StatsSynchedField> stats;
    std::unique_ptr<QuestsSynchedField> quests;
    std::unique_ptr<EventsSynchedField> events;
    std::unique_ptr<AchievementsSynchedField> achievements;
    std::unique_ptr<ChestsSynchedField> chests;
    std::unique_ptr<SkinsSynchedField> skins;
    std::unique_ptr<AvatarsSynchedField> avatars;
    std::unique_ptr<EmojiSynchedField> emoji;
    std::unique_ptr<SeasonSynchedField> season;
    std::unique_ptr<TutorialSynchedField> tutorial;
    std::unique_ptr<RewardsCollectionSynchedField> rewardsCollection;
    std::unique_ptr<BoostersSynchedField> boosters;
    std::unique_ptr<SharedSettingsSynchedField> sharedSettings;
    std::unique_ptr<ClientSettingsSynchedField> clientSettings;

    ITavoService* subscribedTavo = nullptr;
    IProfileService* subscribedProfiles = nullptr;
    bool initialized = false;
};

}  // namespace Zestory::Profile

namespace Zestory {
using Profile::ProfileFacade;
}
