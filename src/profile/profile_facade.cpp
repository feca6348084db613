/*
 * Binds profile fields to numbered parts of two server documents and keeps them in step as those
 * documents change. Initialize takes the documents and registers the fields with a dispatcher per
 * document, InitializeClientFields adds values that also need configs, and SubscribeToDocuments
 * starts the change events, in that order. A change event first replaces the held document handle,
 * then has the dispatcher sync fields, whose getters read the new handle. Releasing unregisters
 * the fields, and a pending release action runs from the next change event.
 */
#include "profile/profile_facade.h"

#include "configs/booster_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/vexo.h"
#include "profile/profile_manager.h"
#include "schema/message_text.h"

namespace Zestory::Profile {
namespace {

constexpr std::uint32_t TokensNumber = 4;

// A handle to a part of the document: null when the document or the part is absent.
template <class Document, class Part>
std::shared_ptr<const Part> PartOf(const std::shared_ptr<const Document>& document, bool present, const Part& part) {
    // The returned handle points at the part but shares ownership of the whole document, so an old
    // part stays readable after the facade has moved on to a newer document. This needs `part` to
    // be a reference into the document, not to a copy.
    if (!document || !present) return nullptr;
    return std::shared_ptr<const Part>(document, &part);
}

}  // namespace

// Fields exist from construction, though bound to nothing, so the accessors and
// UnregisterSynchedFields can dereference their pointers before Initialize has run.
ProfileFacade::ProfileFacade() { CreateFields(); }

ProfileFacade::~ProfileFacade() = default;

void ProfileFacade::CreateFields() {
    tokens = std::make_unique<SynchedField<pdata::Tokens>>();
    gold = std::make_unique<SynchedField<std::uint32_t>>();
    historyGold = std::make_unique<SynchedField<std::uint32_t>>();
    gems = std::make_unique<SynchedField<std::uint32_t>>();
    exp = std::make_unique<SynchedField<std::uint32_t>>();
    level = std::make_unique<SynchedField<std::uint32_t>>();
    simpleTokens = std::make_unique<SimpleTokensSynchedField>();
    kitchens = std::make_unique<KitchensSynchedField>();
    stats = std::make_unique<StatsSynchedField>();
    quests = std::make_unique<QuestsSynchedField>();
    events = std::make_unique<EventsSynchedField>();
    achievements = std::make_unique<AchievementsSynchedField>();
    chests = std::make_unique<ChestsSynchedField>();
    skins = std::make_unique<SkinsSynchedField>();
    avatars = std::make_unique<AvatarsSynchedField>();
    emoji = std::make_unique<EmojiSynchedField>();
    season = std::make_unique<SeasonSynchedField>();
    tutorial = std::make_unique<TutorialSynchedField>();
    rewardsCollection = std::make_unique<RewardsCollectionSynchedField>();
    boosters = std::make_unique<BoostersSynchedField>();
    sharedSettings = std::make_unique<SharedSettingsSynchedField>();
    clientSettings = std::make_unique<ClientSettingsSynchedField>();
    session = std::make_unique<SessionProfile>();
}

// The dispatcher is handed a reference to the field while the caller receives the owning pointer.
// Moving that pointer leaves the field at the same address. The first registration for a document
// also creates its dispatcher, which is why other methods look for one before using it.
template <class Field>
std::unique_ptr<Field> ProfileFacade::RegisterSynchedField(ProfileType document, std::uint32_t number,
                                                           typename Field::Getter getter) {
    auto field = std::make_unique<Field>();
    field->Initialize(number, std::move(getter));
    dispatchers[document].AddSyncedField(*field);
    return field;
}

void ProfileFacade::Initialize() {
    IVexo* vexo = Game::Vexo();
    if (!vexo) throw std::logic_error("the profile is initialised before the back-end client");
    Initialize(vexo->TavoService(), vexo->ProfileService());
}

// Each field object is replaced here, so listeners added to an earlier object do not carry over
// and have to subscribe again. The session profile also starts afresh.
void ProfileFacade::Initialize(ITavoService& tavo, IProfileService& profiles) {
    profileBase = tavo.PDataGameBase();
    profileShared = profiles.PDataShared();
    session = std::make_unique<SessionProfile>();

    ProfileManager* manager = ProfileManager::Instance();
    if (!manager) throw std::logic_error("the profile is initialised without a scene for its files");
    if (!localProfileVersionManager)
        localProfileVersionManager = std::make_unique<LocalProfileVersionManager>(*manager);
    // Without a game document the target version is 0. No stored version is below 0, so the local
    // profile comes back with no migration run.
    local = localProfileVersionManager->GetLocalProfile(profileBase ? profileBase->version().ver() : 0);
    debug = manager->GetDebugProfile();
    device = manager->GetDeviceProfile();

    using T = ProfileType;
    // Getters capture the facade and read its document handle when they are called. Replacing
    // `profileBase` is therefore enough to make the next sync see new data, with no need to bind
    // the fields again.
    const auto game = [this] { return profileBase; };
    tokens = RegisterSynchedField<SynchedField<pdata::Tokens>>(T::Tavo, TokensNumber, [game] {
        const auto document = game();
        return PartOf(document, document && document->has_tokens(),
                      document ? document->tokens() : pdata::Tokens::default_instance());
    });
    // Builds a getter for one token's count. The currency fields below share the number of the
    // tokens part, so a diff that names number 4 concerns all of them together.
    const auto count = [this](bool history, const char* id) {
        return [this, history, id] {
            return history ? GetHistoryTokenCount(profileBase.get(), id) : GetActualTokenCount(profileBase.get(), id);
        };
    };
    gold = RegisterSynchedField<SynchedField<std::uint32_t>>(T::Tavo, TokensNumber, count(false, TokenTypeID::Gold));
    historyGold =
        RegisterSynchedField<SynchedField<std::uint32_t>>(T::Tavo, TokensNumber, count(true, TokenTypeID::Gold));
    gems = RegisterSynchedField<SynchedField<std::uint32_t>>(T::Tavo, TokensNumber, count(false, TokenTypeID::Gem));
    exp = RegisterSynchedField<SynchedField<std::uint32_t>>(T::Tavo, TokensNumber, count(false, TokenTypeID::Exp));

// `part` serves twice, as the accessor's name and as the end of its `has_` test. The default
// instance only gives PartOf a valid reference when there is no document; PartOf then returns null
// without using it. Both branches yield references, so the part is not copied.
#define ZESTORY_GAME_PART(Field, number, part)                                                               \
    RegisterSynchedField<Field>(T::Tavo, number, [this] {                                                    \
        return PartOf(profileBase, profileBase && profileBase->has_##part(),                                 \
                      profileBase ? profileBase->part()                                                      \
                                  : std::remove_cvref_t<decltype(profileBase->part())>::default_instance()); \
    })
    simpleTokens = ZESTORY_GAME_PART(SimpleTokensSynchedField, 5, simpletokens);
    kitchens = ZESTORY_GAME_PART(KitchensSynchedField, 10, kitchens);
    stats = ZESTORY_GAME_PART(StatsSynchedField, 3, stats);
    // Quests, achievements, chests and season are made without a number or getter and join no
    // dispatcher, so document changes do not reach them.
    quests = std::make_unique<QuestsSynchedField>();
    events = ZESTORY_GAME_PART(EventsSynchedField, 12, events);
    achievements = std::make_unique<AchievementsSynchedField>();
    chests = std::make_unique<ChestsSynchedField>();
    skins = ZESTORY_GAME_PART(SkinsSynchedField, 6, skins);
    avatars = ZESTORY_GAME_PART(AvatarsSynchedField, 7, avatars);
    emoji = ZESTORY_GAME_PART(EmojiSynchedField, 8, emoji);
    season = std::make_unique<SeasonSynchedField>();
    tutorial = ZESTORY_GAME_PART(TutorialSynchedField, 9, tutorial);
    rewardsCollection = ZESTORY_GAME_PART(RewardsCollectionSynchedField, 11, rewardscollection);
    boosters = ZESTORY_GAME_PART(BoostersSynchedField, 13, boosters);
#undef ZESTORY_GAME_PART
    sharedSettings = RegisterSynchedField<SharedSettingsSynchedField>(T::Shared, 3, [this] {
        return PartOf(profileShared, profileShared && profileShared->has_settings(),
                      profileShared ? profileShared->settings() : pdata::Settings::default_instance());
    });
    clientSettings = RegisterSynchedField<ClientSettingsSynchedField>(T::Shared, 4, [this] {
        return PartOf(profileShared, profileShared && profileShared->has_clientsettings(),
                      profileShared ? profileShared->clientsettings() : pdata::ClientSettings::default_instance());
    });
    initialized = true;
}

// Must follow Initialize, which replaces the token, experience, kitchen, avatar and settings
// fields that are wired together here. Running it earlier would attach the handlers to objects
// that are then destroyed.
void ProfileFacade::InitializeClientFields(const ConfigManager& configs) {
    expRoadConfigEntity = configs.Get<Configs::ExpRoadConfigEntity>();
    // The config is looked up through the facade at each call, so the handlers use the latest
    // entity. Without one, the level is 0.
    const auto levelOf = [this](std::uint32_t experience) {
        return expRoadConfigEntity ? expRoadConfigEntity->GetAccountLevel(experience) : 0u;
    };
    level = std::make_unique<SynchedField<std::uint32_t>>();
    // The level belongs to no document and is not given to a dispatcher. It starts from the
    // current experience and afterwards moves when the experience handler below calls SetValue.
    level->Initialize(0, [this, levelOf] { return levelOf(exp->GetValue()); });
    // Dropping the facade's earlier handlers first keeps a repeated call from updating the level
    // twice for one change.
    exp->ValueChangedEvent.RemoveAll(*this);
    exp->ValueChangedEvent.Add(*this,
                               [this, levelOf](std::uint32_t now, std::uint32_t) { level->SetValue(levelOf(now)); });
    kitchens->InitializeTokens(*tokens, configs.Get<Configs::KitchenConfigEntity>());
    simpleTokens->SetTokenTypes(configs.Get<Configs::SimpleTokenTypesConfigEntity>());
    avatars->InitializeBuiltinAndSocialAvatars(*sharedSettings, configs.Get<Configs::AvatarsConfigEntity>());
}

void ProfileFacade::SubscribeToDocuments() {
    IVexo* vexo = Game::Vexo();
    if (!vexo) throw std::logic_error("the profile is subscribed before the back-end client");
    SubscribeToDocuments(vexo->TavoService(), vexo->ProfileService());
}

void ProfileFacade::SubscribeToDocuments(ITavoService& tavo, IProfileService& profiles) {
    // Only a client that is still the current one is touched: a reload frees the old one.
    if (subscribedTavo == &tavo) tavo.OnPDataGameBaseChanged.Remove(*this, &ProfileFacade::OnTavoDataChanged);
    if (subscribedProfiles == &profiles) {
        profiles.OnPDataSharedChanged.Remove(*this, &ProfileFacade::OnPdataSharedChanged);
    }
    subscribedTavo = &tavo;
    subscribedProfiles = &profiles;
    tavo.OnPDataGameBaseChanged.Add(*this, &ProfileFacade::OnTavoDataChanged);
    profiles.OnPDataSharedChanged.Add(*this, &ProfileFacade::OnPdataSharedChanged);
    // Changes applied between Initialize and now reached the documents but not the fields.
    profileBase = tavo.PDataGameBase();
    profileShared = profiles.PDataShared();
    if (auto* game = dispatchers.contains(ProfileType::Tavo) ? &dispatchers[ProfileType::Tavo] : nullptr) {
        // With no list of numbers the dispatcher syncs all its fields. The lookup before it
        // matters because indexing the map would create an empty dispatcher for an unregistered
        // document.
        game->SyncValues(std::nullopt);
    }
    if (auto* shared = dispatchers.contains(ProfileType::Shared) ? &dispatchers[ProfileType::Shared] : nullptr) {
        shared->SyncValues(std::nullopt);
    }
}

// A null diff means the whole document may differ, so everything is synced; otherwise the numbers
// in the diff choose the fields. With a diff listing 4 and 10, the token fields, the currency
// counters and the kitchens are concerned.
void ProfileFacade::OnTavoDataChanged(const pdata::PDataGameBase& document, const pdata::PDataGameBase* diff) {
    // The service's held document is the one that changed; take its shared handle.
    if (subscribedTavo && subscribedTavo->PDataGameBase().get() == &document) {
        profileBase = subscribedTavo->PDataGameBase();
    } else {
        // A document that is not the service's own is copied, because the reference alone would
        // not keep it alive for the fields that point into it.
        profileBase = std::make_shared<const pdata::PDataGameBase>(document);
    }
    if (dispatchers.contains(ProfileType::Tavo)) {
        auto& dispatcher = dispatchers[ProfileType::Tavo];
        if (diff) {
            const auto& numbers = diff->changedfields().changedfields();
            const std::vector<std::uint32_t> changed(numbers.begin(), numbers.end());
            dispatcher.SyncValues(std::span<const std::uint32_t>(changed));
        } else {
            dispatcher.SyncValues(std::nullopt);
        }
    }
    // Raised after the sync, so listeners read fields that already match the new document. The
    // release action comes next, and the version is stored last.
    ProfileDataUpdateEvent.Raise();
    RunReleaseDone();
    // The handle is empty between ReleaseUserProfile and the next Initialize, hence the test.
    // Storing the version gives the next start its point of comparison for migrations.
    if (local) local->SetTavoProfileVersion(document.version().ver());
}

// Takes the handle as the game-profile handler does, but treats diffs more strictly: a present but
// empty list of numbers syncs nothing, and a diff without the list is logged as an error and also
// syncs nothing.
void ProfileFacade::OnPdataSharedChanged(const pdata::PDataShared& document, const pdata::PDataShared* diff) {
    if (subscribedProfiles && subscribedProfiles->PDataShared().get() == &document) {
        profileShared = subscribedProfiles->PDataShared();
    } else {
        profileShared = std::make_shared<const pdata::PDataShared>(document);
    }
    if (dispatchers.contains(ProfileType::Shared)) {
        auto& dispatcher = dispatchers[ProfileType::Shared];
        if (!diff) {
            dispatcher.SyncValues(std::nullopt);
        } else if (diff->has_changedfields()) {
            const auto& numbers = diff->changedfields().changedfields();
            const std::vector<std::uint32_t> changed(numbers.begin(), numbers.end());
            if (!changed.empty()) dispatcher.SyncValues(std::span<const std::uint32_t>(changed));
        } else {
            log.WithField("dataDiff", MessageText(*diff)).Error("Received shared profile pdataDiff with no changes");
        }
    }
    RunReleaseDone();
}

// The action is moved out and the member cleared before the call, so it runs once and may itself
// set a new action through Release without that one being wiped afterwards.
void ProfileFacade::RunReleaseDone() {
    if (!releaseDoneAction) return;
    auto action = std::move(releaseDoneAction);
    releaseDoneAction = nullptr;
    action();
}

void ProfileFacade::UnregisterSynchedField(ProfileType document, ISynchedField& field) {
    // A document without a dispatcher has had no field registered yet: there is nothing to undo.
    const auto found = dispatchers.find(document);
    if (found != dispatchers.end()) found->second.RemoveSyncedField(field);
}

// Dereferences each field pointer, so none may be null. The level is left out because it was not
// registered with a dispatcher.
void ProfileFacade::UnregisterSynchedFields() {
    using T = ProfileType;
    ISynchedField* game[] = {
        tokens.get(),   gold.get(),    historyGold.get(), gems.get(),   exp.get(),          simpleTokens.get(),
        kitchens.get(), stats.get(),   quests.get(),      events.get(), achievements.get(), chests.get(),
        skins.get(),    avatars.get(), emoji.get(),       season.get(), tutorial.get(),     rewardsCollection.get(),
        boosters.get()};
    for (ISynchedField* field : game) UnregisterSynchedField(T::Tavo, *field);
    UnregisterSynchedField(T::Shared, *sharedSettings);
    UnregisterSynchedField(T::Shared, *clientSettings);
}

// The device and debug profiles are kept, while Local() must not be used again until Initialize
// has set a new handle; HasLocal() tells whether it may be.
void ProfileFacade::ReleaseUserProfile() {
    UnregisterSynchedFields();
    if (ProfileManager* manager = ProfileManager::Instance()) manager->ResetLocalProfile();
    profileBase.reset();
    profileShared.reset();
    local.reset();
    // The clients are forgotten without being touched, so the next SubscribeToDocuments will not
    // try to remove handlers from a client that the reload has freed.
    subscribedTavo = nullptr;
    subscribedProfiles = nullptr;
    initialized = false;
}

// The documents and subscriptions stay in place, since the stored action is run by the next change
// event. A second call before that event replaces the waiting action.
void ProfileFacade::Release(std::function<void()> releaseDone) {
    if (ProfileManager* manager = ProfileManager::Instance()) manager->ResetProfiles();
    UnregisterSynchedFields();
    level->Release();
    releaseDoneAction = std::move(releaseDone);
}

// Loads the profile on first use, so it can be read before Initialize, provided a profile manager
// exists by then. Later calls reuse the handle.
DeviceProfile& ProfileFacade::Device() {
    if (!device) {
        ProfileManager* manager = ProfileManager::Instance();
        if (!manager) throw std::logic_error("the device profile is read without a scene for its file");
        device = manager->GetDeviceProfile();
    }
    return *device;
}

DebugProfile& ProfileFacade::Debug() {
    if (!debug) {
        ProfileManager* manager = ProfileManager::Instance();
        if (!manager) throw std::logic_error("the debug profile is read without a scene for its file");
        debug = manager->GetDebugProfile();
    }
    return *debug;
}

// The first entry with the id decides. With gold 5 and gems 2, asking for gems gives 2; an id that
// is not listed gives 0, the same as a listed count of zero.
std::uint32_t ProfileFacade::GetTokenCount(const google::protobuf::RepeatedPtrField<pdata::TokenEntry>& entries,
                                           std::string_view tokenTypeId) {
    for (const auto& entry : entries) {
        if (entry.tokentypeid() == tokenTypeId) return entry.count();
    }
    return 0;
}

// A document without a tokens part reads as one with an empty list, so it gives 0 just as a null
// document does.
std::uint32_t ProfileFacade::GetActualTokenCount(const pdata::PDataGameBase* document, std::string_view tokenTypeId) {
    return document ? GetTokenCount(document->tokens().actualtokens(), tokenTypeId) : 0;
}

std::uint32_t ProfileFacade::GetHistoryTokenCount(const pdata::PDataGameBase* document, std::string_view tokenTypeId) {
    return document ? GetTokenCount(document->tokens().historytokens(), tokenTypeId) : 0;
}

std::uint32_t ProfileFacade::GetResourceCount(std::string_view tokenTypeId) const {
    return GetActualTokenCount(profileBase.get(), tokenTypeId);
}

// Each entry of the price has to be covered. A price of 100 gold and 5 gems fails for a player
// with 120 gold and 3 gems; a price with no entries is met by everyone.
bool ProfileFacade::IsEnoughResources(const SvConfigGame::Price& price) const {
    for (const auto& token : price.tokens()) {
        if (GetResourceCount(token.tokentypeid()) < token.count()) return false;
    }
    return true;
}

// Cutting at the last bar keeps bars inside the name itself: "Ann|Lee|0427" becomes "Ann|Lee",
// "Ann" stays whole, and "|12" becomes empty.
std::string ProfileFacade::GetCleanName(std::string_view name) {
    const auto bar = name.rfind('|');
    return std::string(bar == std::string_view::npos ? name : name.substr(0, bar));
}

}  // namespace Zestory::Profile
