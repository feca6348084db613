/*
 * Drives ProfileFacade with fake game and shared documents and checks what its fields hold and
 * which listeners hear of it, in what order. A test sets the documents, initializes the facade,
 * subscribes it, and then pushes new documents together with the numbers of the changed sections;
 * the facade copies the named sections into its fields and the fields raise their events. Most
 * tests collect these events in a shared log and compare it whole, so a missing, extra or
 * misplaced event fails. Others cover sign-out, the developer reset, name and price helpers, and
 * one field on its own.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <google/protobuf/text_format.h>

#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/time_data.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_text.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/engine_fixture.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/stub_vexo.h"

namespace Zestory {
namespace {

using Profile::ProfileFacade;
using Log = std::vector<std::string>;

// Reads protobuf text format. A parse error fails the test but does not stop it, and the message
// is returned as far as it was read. Empty text is valid and gives a message with no part set.
template <class T>
T Parse(const std::string& text) {
    T message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message;
}

// Builds a complete Tokens section that can be joined with the text of others. The history count
// of gold is kept 1000 above the actual one, so that a mix-up of the two lists shows: Tokens(5, 0)
// gives 5 and 1005.
std::string Tokens(int gold, int exp, int burger = 0, int gems = 0) {
    return "Tokens { ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) +
           " } ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
           " } ActualTokens { TokenTypeID: 'exp' Count: " + std::to_string(exp) +
           " } ActualTokens { TokenTypeID: 'burger_up' Count: " + std::to_string(burger) +
           " } HistoryTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold + 1000) + " } }";
}

// Holds a small balance, the two fake services and the facade. The facade is declared after the
// configs and the services, so it is destroyed before them.
struct ProfileFixture : Testing::SceneFixture {
    ProfileFixture() : configs(files.Content().parent_path(), loop) {
        scene.MakeActive();
        // Keeps the profile manager's data below the fixture's own folder.
        ProfileManager::persistentDataPath = files.Content().parent_path() / "data";
        // Only entries with NewAccountLevel count as a level. Experience 150 has passed the entry
        // at 100 but is still level 1; at 200 the third entry makes it level 2, not 3.
        Put(SvConfigCommon::ConfigDataTypeExpRoad,
            "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel {} } ExpRoad { ID: 2 Threshold: 100 }"
            " ExpRoad { ID: 3 Threshold: 200 NewAccountLevel {} }");
        // Links kitchen 2 with the token whose count is its upgrade progress.
        Put(SvConfigCommon::ConfigDataTypeKitchens, "Kitchens { ID: 2 UpgradeTokenTypeID: 'burger_up' }");
        // Each name stands for a bit number in the simple tokens' bit array. The last one lies far
        // out, to be reached only through long runs.
        Put(SvConfigCommon::ConfigDataTypeSimpleTokenTypes,
            "SimpleTokenTypes { key: 'tutorial_done' value { IntTokenTypeID: 62 } }"
            " SimpleTokenTypes { key: 'kitchen_burger_open' value { IntTokenTypeID: 61 } }"
            " SimpleTokenTypes { key: 'far_away' value { IntTokenTypeID: 2000000000 } }");
        Put(SvConfigCommon::ConfigDataTypeAvatars,
            "Avatars { ID: 1 View: 'avatar_chef' } Avatars { ID: 7 View: 'avatar_cat' }");
    }
    // The entity already held for this kind supplies the message type to parse the text into, so
    // the kind must be one that the container knows.
    void Put(std::uint32_t kind, const std::string& text) {
        configs.Container().UpdateConfig(kind, Testing::MessageFor(*configs.Container().Entity(kind), text));
    }
    // The order matters: the documents are there before Initialize reads them, the balance is
    // applied next, and changes are followed last. An empty shared text gives a document without
    // parts, not a missing document.
    void Start(const std::string& game, const std::string& shared = "") {
        tavo.SetSilently(Parse<pdata::PDataGameBase>(game));
        profiles.document = std::make_shared<pdata::PDataShared>(Parse<pdata::PDataShared>(shared));
        profile.Initialize(tavo, profiles);
        profile.InitializeClientFields(configs);
        profile.SubscribeToDocuments(tavo, profiles);
    }
    // The text is the whole new document, not only its changes. The numbers say which sections to
    // read from it: a named section missing from the text becomes absent, and one not named keeps
    // its old value in the profile.
    void Diff(const std::string& game, const std::vector<std::uint32_t>& changed) {
        tavo.Push(Parse<pdata::PDataGameBase>(game), changed);
    }

    ConfigManager configs;
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    ProfileFacade profile;
    Log heard;
};

TEST_F(ProfileFixture, ATokensDiffSyncsEveryCounterBeforeAnyListenerHears) {
    // Gold 5, experience 150, burger upgrades 3, gems 9.
    Start(Tokens(5, 150, 3, 9));
    EXPECT_EQ(profile.Gems().GetValue(), 9u);
    EXPECT_EQ(profile.Gold().GetValue(), 5u);
    EXPECT_EQ(profile.HistoryGold().GetValue(), 1005u);
    EXPECT_EQ(profile.Level().GetValue(), 1u);
    profile.Kitchens().KitchenUpgradedEvent.Add(profile, [&](std::uint32_t kitchen, std::uint32_t count) {
        // Reads another counter from inside a listener. It must already be 7, although gold's own
        // listener has not run yet; this is why all counters are synced before the first event.
        heard.push_back("kitchen " + std::to_string(kitchen) + "=" + std::to_string(count) + " gold " +
                        std::to_string(profile.Gold().GetValue()));
    });
    profile.Gold().ValueChangedEvent.Add(profile, [&](std::uint32_t now, std::uint32_t before) {
        heard.push_back("gold " + std::to_string(before) + "->" + std::to_string(now));
    });
    profile.Exp().ValueChangedEvent.Add(
        profile, [&](std::uint32_t now, std::uint32_t) { heard.push_back("exp " + std::to_string(now)); });
    profile.Level().ValueChangedEvent.Add(profile, [&](std::uint32_t now, std::uint32_t before) {
        heard.push_back("level " + std::to_string(before) + "->" + std::to_string(now));
    });

    // Experience 180 is still below the threshold of 200, so no level event is expected.
    Diff(Tokens(7, 180, 4), {4});
    EXPECT_EQ(heard, (Log{"kitchen 2=4 gold 7", "gold 5->7", "exp 180"}));
    heard.clear();
    // Gold and the kitchen's count are the same as before and stay silent; experience reaches 200
    // and raises the level.
    Diff(Tokens(7, 200, 4), {4});
    // The level follows inside the experience's notification, through the facade's own listener.
    EXPECT_EQ(heard, (Log{"level 1->2", "exp 200"}));

    // A kitchen's progress is its upgrade token's count; none without the tokens.
    EXPECT_EQ(profile.Kitchens().GetKitchenProgress(2), 4u);
    EXPECT_EQ(profile.Kitchens().GetKitchenProgress(3), 0u) << "no such kitchen";
    // Here the Tokens section exists but lacks the upgrade token, while the next diff removes the
    // section itself. Both give 0.
    Diff("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 7 } }", {4});
    EXPECT_EQ(profile.Kitchens().GetKitchenProgress(2), 0u) << "no upgrade token of its kind";
    Diff("", {4});
    EXPECT_EQ(profile.Kitchens().GetKitchenProgress(2), 0u);
}

TEST_F(ProfileFixture, FieldsAreNotifiedInTheOrderTheDiffNamesThem) {
    Start("");
    profile.Stats().ValueChangedEvent.Add(profile, [&](const auto&, const auto&) { heard.push_back("stats"); });
    profile.Boosters().ValueChangedEvent.Add(profile, [&](const auto&, const auto&) { heard.push_back("boosters"); });
    // The text lists Stats first in both diffs, so the order of the events can only come from the
    // list of numbers: 13 is boosters, 3 is stats.
    Diff("Stats { MatchesCount: 1 } Boosters { Active { Boosters { ID: 1 Count: 2 } } }", {13, 3});
    Diff("Stats { MatchesCount: 2 } Boosters { Active { Boosters { ID: 1 Count: 3 } } }", {3, 13});
    EXPECT_EQ(heard, (Log{"boosters", "stats", "stats", "boosters"}));
}

// Without the experience road in the balance no level is known: 0, not the first level.
TEST_F(ProfileFixture, WithoutTheExperienceRoadTheLevelIsNone) {
    Start(Tokens(5, 150));
    EXPECT_EQ(profile.Level().GetValue(), 1u);
    // A second balance from a folder that holds none; the first stays as it is.
    ConfigManager none(files.Content().parent_path() / "no-balance", loop);
    // Must exist before the call that logs, as it takes the error as expected and counts it.
    Testing::ExpectLogError missing("Can't find config by type");
    // The same profile is given the new balance, and its level falls from 1 to 0.
    profile.InitializeClientFields(none);
    EXPECT_GE(missing.Count(), 1) << "the missing road is reported";
    EXPECT_EQ(profile.Level().GetValue(), 0u);
}

// Each section of the game document reaches its own field, by the number that a diff names it by.
TEST_F(ProfileFixture, EachSectionOfADiffReachesItsOwnField) {
    Start("");
    // Works for fields of different types, as the values are ignored and only the name is logged.
    // The name is captured as a pointer, which is fine for the literals passed here.
    const auto watch = [this](auto& field, const char* name) {
        field.ValueChangedEvent.Add(profile, [this, name](const auto&, const auto&) { heard.push_back(name); });
    };
    watch(profile.Stats(), "stats");
    watch(profile.SimpleTokens(), "simple tokens");
    watch(profile.Skins(), "skins");
    watch(profile.Avatars(), "avatars");
    watch(profile.Emoji(), "emoji");
    watch(profile.Tutorial(), "tutorial");
    watch(profile.Kitchens(), "kitchens");
    watch(profile.RewardsCollection(), "rewards");
    watch(profile.Events(), "events");
    watch(profile.Boosters(), "boosters");
    // Pairs each section's number in the game document with the field that must speak for it.
    const std::vector<std::pair<std::uint32_t, const char*>> sections{
        {3, "stats"},    {5, "simple tokens"}, {6, "skins"},    {7, "avatars"}, {8, "emoji"},
        {9, "tutorial"}, {10, "kitchens"},     {11, "rewards"}, {12, "events"}, {13, "boosters"}};
    int round = 0;
    for (const auto& [number, name] : sections) {
        ++round;
        const std::string n = std::to_string(round);
        heard.clear();
        // The round's number goes into all ten sections, so all of them differ from the previous
        // round. Only one is named, so a field wired to a wrong number would be heard in place of,
        // or beside, the right one.
        Diff("Stats { MatchesCount: " + n + " } SimpleTokens { BitArraySimpleTokens: " + n +
                 " } Skins { Selected: " + n + " } Avatars { Selected: " + n + " } Emoji { Selected: " + n +
                 " } Tutorial { CompletedTutorials: " + n + " } Kitchens { Kitchens { ID: " + n +
                 " } } RewardsCollection { Rewards { RewardID: " + n + " } } Events { Events { ID: " + n +
                 " } } Boosters { Active { Boosters { ID: 1 Count: " + n + " } } }",
             {number});
        EXPECT_EQ(heard, (Log{name})) << number;
    }
}

// Signing out leaves the facade to be initialized again; the device's profile stays the manager's.
// The local profile is brought up to the server document's version; without a document nothing is
// moved on. The first token counts, with nothing before them, tell every kitchen's upgrades.
TEST_F(ProfileFixture, TheLocalProfileFollowsTheDocumentsVersionAndTheFirstTokensTellTheKitchens) {
    // With no game document at all, Initialize must still create the local profile, at version 0.
    tavo.document = nullptr;
    profile.Initialize(tavo, profiles);
    ASSERT_TRUE(profile.HasLocal());
    EXPECT_EQ(profile.Local().TavoProfileVersion(), 0u);
    // The token counts accept a missing section and answer 0, which the first diff below relies on
    // as its "before".
    EXPECT_EQ(profile.GetHistoryTokenCount(nullptr, "gold"), 0u);
    EXPECT_EQ(profile.GetActualTokenCount(nullptr, "gold"), 0u);
    // The facade is released before Start initializes it a second time.
    profile.ReleaseUserProfile();
    Start("Version { Ver: 2 }");
    EXPECT_EQ(profile.Local().TavoProfileVersion(), 2u);
    profile.Kitchens().KitchenUpgradedEvent.Add(profile, [&](std::uint32_t kitchen, std::uint32_t count) {
        heard.push_back("kitchen " + std::to_string(kitchen) + "=" + std::to_string(count));
    });
    // The document had no Tokens section until now. The kitchen's count is compared with 0, so the
    // step to 3 is told. Version is repeated because the text replaces the whole document.
    Diff("Version { Ver: 2 } " + Tokens(5, 0, 3), {4});
    EXPECT_EQ(heard, (Log{"kitchen 2=3"}));
}

TEST_F(ProfileFixture, ReleasingTheUsersProfileLeavesItUninitialized) {
    Start(Tokens(5, 0));
    EXPECT_TRUE(profile.IsInitialized());
    // One count serves both parts of the shared document, as neither may be heard.
    int heardGold = 0, heardShared = 0;
    profile.Gold().ValueChangedEvent.Add(profile, [&](std::uint32_t, std::uint32_t) { ++heardGold; });
    profile.SharedSettings().ValueChangedEvent.Add(profile, [&](const auto&, const auto&) { ++heardShared; });
    profile.ClientSettings().ValueChangedEvent.Add(profile, [&](const auto&, const auto&) { ++heardShared; });
    ASSERT_NE(profile.SharedDocument(), nullptr);
    profile.ReleaseUserProfile();
    EXPECT_FALSE(profile.IsInitialized());
    EXPECT_EQ(profile.GameDocument(), nullptr);
    EXPECT_EQ(profile.SharedDocument(), nullptr) << "nothing of the last user is kept";
    EXPECT_FALSE(profile.HasLocal());
    // The user's gold was 5, so 9 is a real change for the field; a listener still attached would
    // be called.
    profile.Gold().SetValue(9);
    EXPECT_EQ(heardGold, 0) << "the screens' listeners went with the user";
    profile.SharedSettings().SetValue(
        std::make_shared<const pdata::Settings>(Parse<pdata::Settings>("NameData { Name: 'x|0001' }")));
    profile.ClientSettings().SetValue(std::make_shared<const pdata::ClientSettings>(
        Parse<pdata::ClientSettings>("Entries { Name: 'a' Value: 'b' }")));
    EXPECT_EQ(heardShared, 0) << "those of the shared document's parts too";
    // Addresses are compared: the facade hands out the manager's own object, not a copy.
    EXPECT_EQ(&profile.Device(), ProfileManager::Instance()->GetDeviceProfile().get());
    // Before any sign-in too (the sound switch is read at start).
    ProfileFacade fresh;
    // This facade was never initialized, and its device and debug profiles are still usable.
    EXPECT_EQ(&fresh.Device(), ProfileManager::Instance()->GetDeviceProfile().get());
    EXPECT_EQ(&fresh.Debug(), ProfileManager::Instance()->GetDebugProfile().get());
    // Screens made before the sign-in find every part, still without a document (and, here, without
    // a balance to name the simple tokens).
    EXPECT_EQ(fresh.Session().MatchId(), "");
    // The checks up to the assignment below need the global balance to be unset, so the test stops
    // here if it is not.
    ASSERT_EQ(Game::configs, nullptr);
    EXPECT_FALSE(fresh.SimpleTokens().Contains("tutorial_done"));
    EXPECT_TRUE(Testing::LogContains("tokenType : tutorial_done not found")) << "a token the balance does not name";
    // From here a failed lookup has another cause: the balance names the token, but no document
    // holds its bit. That is an ordinary "no" and is not logged, unlike the unknown name above.
    Game::configs = &configs;  // once the game's balance is there, a field not yet set up reads its names
    EXPECT_FALSE(fresh.SimpleTokens().Contains("far_away")) << "named, but no document holds it";
    EXPECT_FALSE(Testing::LogContains("tokenType : far_away not found"));
    // The global pointer refers to a member of this fixture and must not outlive it.
    Game::configs = nullptr;
    // One check for five counts: none of them may start above zero.
    EXPECT_EQ(fresh.Gold().GetValue() + fresh.HistoryGold().GetValue() + fresh.Gems().GetValue() +
                  fresh.Exp().GetValue() + fresh.Level().GetValue(),
              0u);
    // Absent is a null pointer here, not an empty message.
    const auto empty = [](auto& field) { return field.GetValue() == nullptr; };
    EXPECT_TRUE(empty(fresh.Stats()) && empty(fresh.Skins()) && empty(fresh.Season()) && empty(fresh.Quests()) &&
                empty(fresh.Achievements()) && empty(fresh.Chests()) && empty(fresh.SimpleTokens()) &&
                empty(fresh.Kitchens()) && empty(fresh.Events()) && empty(fresh.Avatars()) && empty(fresh.Emoji()) &&
                empty(fresh.Tutorial()) && empty(fresh.RewardsCollection()) && empty(fresh.Boosters()) &&
                empty(fresh.SharedSettings()));
    // Reading an entry by name works without a document too and gives an empty text.
    EXPECT_EQ(fresh.ClientSettings().GetValue(Profile::ClientSettingsSynchedField::FirstPaymentName), "");
}

// The parts that only the client fills (season, quests, achievements, chests) start empty for the
// next user: nothing of the last one shows.
TEST_F(ProfileFixture, TheNextUserStartsWithTheClientsOwnPartsEmpty) {
    Start(Tokens(5, 0));
    // These four sections are set directly, since the documents do not bring them. Quests,
    // achievements and chests get empty messages, which are not null, so the null checks at the
    // end can tell a cleared field from one left alone.
    profile.Season().SetValue(std::make_shared<const pdatalegacy::Season>(Parse<pdatalegacy::Season>("ID: 7")));
    profile.Quests().SetValue(std::make_shared<const pdatalegacy::Quests>());
    profile.Achievements().SetValue(std::make_shared<const pdatalegacy::Achievements>());
    profile.Chests().SetValue(std::make_shared<const pdatalegacy::Chests>());
    profile.ReleaseUserProfile();
    Start(Tokens(6, 0));
    EXPECT_EQ(profile.Season().GetValue(), nullptr);
    EXPECT_EQ(profile.Quests().GetValue(), nullptr);
    EXPECT_EQ(profile.Achievements().GetValue(), nullptr);
    EXPECT_EQ(profile.Chests().GetValue(), nullptr);
}

// A network counts as linked when it has an id (a name alone is none); a kitchen's device is found
// by the kitchen's id and its type.
TEST_F(ProfileFixture, LinksAndKitchenDevicesAreFoundByTheirIds) {
    // Facebook has only a name here, Game Center and Apple have nothing, and the other three have
    // ids.
    Start("Kitchens { Kitchens { ID: 2 Devices { TypeID: 3 } } }",
          "Settings { LinksToSocialNetworksData { GoogleID: 'g' SteamID: 's' TwitterID: 't' FacebookName: 'f' } }");
    for (const auto& [social, linked] : {std::pair{"facebook", false},
                                         {"google", true},
                                         {"gamecenter", false},
                                         {"steam", true},
                                         {"twitter", true},
                                         {"apple", false}})
        EXPECT_EQ(profile.SharedSettings().IsLinkedWithSocial(social), linked) << social;
    // Kitchen and type must both match: the next two lookups miss by type 4 and by kitchen 5, and
    // each gives null.
    EXPECT_NE(profile.Kitchens().GetDevice(2, config_common::DeviceTypeID(3)), nullptr);
    EXPECT_EQ(profile.Kitchens().GetDevice(2, config_common::DeviceTypeID(4)), nullptr);
    EXPECT_EQ(profile.Kitchens().GetDevice(5, config_common::DeviceTypeID(3)), nullptr);
}

// A part that the shared document lacks is absent, not an empty part.
TEST_F(ProfileFixture, APartTheSharedDocumentLacksIsAbsent) {
    // Settings is missing from this document, and its field is null.
    Start("", "ClientSettings { }");
    EXPECT_EQ(profile.SharedSettings().GetValue(), nullptr);
    // An empty Settings is present in protobuf terms, so the same field now holds a message.
    profiles.Push(Parse<pdata::PDataShared>("Settings { }"), {3});
    EXPECT_NE(profile.SharedSettings().GetValue(), nullptr);
}

// Each section of the shared document reaches its own field, by the number a diff names it by.
TEST_F(ProfileFixture, EachSectionOfASharedDiffReachesItsOwnField) {
    Start("");
    profile.SharedSettings().ValueChangedEvent.Add(profile,
                                                   [this](const auto&, const auto&) { heard.push_back("settings"); });
    profile.ClientSettings().ValueChangedEvent.Add(profile,
                                                   [this](const auto&, const auto&) { heard.push_back("client"); });
    int round = 0;
    for (const auto& [number, name] :
         std::vector<std::pair<std::uint32_t, const char*>>{{3, "settings"}, {4, "client"}}) {
        const std::string n = std::to_string(++round);
        heard.clear();
        // Both parts change in each round while only one is named, so a swapped number would be
        // heard under the wrong name.
        profiles.Push(Parse<pdata::PDataShared>("Settings { NameData { LastChangeTime: " + n +
                                                " } } ClientSettings { Entries { Name: 'a' Value: '" + n + "' } }"),
                      {number});
        EXPECT_EQ(heard, (Log{name})) << number;
    }
}

TEST_F(ProfileFixture, SubscribingCatchesUpWithChangesMadeSinceInitialize) {
    tavo.SetSilently(Parse<pdata::PDataGameBase>(Tokens(100, 0)));
    profile.Initialize(tavo, profiles);
    profile.InitializeClientFields(configs);
    // Gold goes from 100 to 160 after Initialize has read the document and before anyone follows
    // it. Without a new read on subscribing, this change would be lost until the next one.
    tavo.SetSilently(Parse<pdata::PDataGameBase>(Tokens(160, 0) + " Kitchens { Kitchens { ID: 2 } }"));
    profiles.document =
        std::make_shared<pdata::PDataShared>(Parse<pdata::PDataShared>("Settings { NameData { Name: 'Cook' } }"));
    int goldEvents = 0;
    profile.Gold().ValueChangedEvent.Add(profile, [&](std::uint32_t, std::uint32_t) { ++goldEvents; });
    // Subscribing compares the current documents with the fields and tells the difference, which
    // is the single gold event counted below.
    profile.SubscribeToDocuments(tavo, profiles);
    EXPECT_EQ(profile.Gold().GetValue(), 160u);
    EXPECT_NE(profile.Kitchens().GetKitchenInfo(2), nullptr);
    EXPECT_EQ(profile.SharedSettings().FullName(), "Cook") << "the shared document catches up too";
    EXPECT_EQ(goldEvents, 1);
    // A repeated call must not register a second handler.
    profile.SubscribeToDocuments(tavo, profiles);
    int updates = 0;
    profile.ProfileDataUpdateEvent.Add(profile, [&] { ++updates; });
    // The gold count alone could not show a double registration, as a second handler would find
    // gold already at 170 and stay silent. The update event is raised for each change handled, so
    // it shows one.
    Diff(Tokens(170, 0), {4});
    EXPECT_EQ(goldEvents, 2) << "subscribed once";
    EXPECT_EQ(updates, 1) << "the change handled once";
    Testing::ExpectLogError complaint("Received shared profile pdataDiff with no changes");
    const auto noChanges = Parse<pdata::PDataShared>("Settings { }");
    // A diff that lists no changes makes the handler complain, so the number of complaints is the
    // number of handlers.
    profiles.OnPDataSharedChanged.Raise(*profiles.document, &noChanges);
    EXPECT_EQ(complaint.Count(), 1) << "to the shared document too";
}

// Started through the game's back-end client, the profile reads and follows that client's documents.
TEST_F(ProfileFixture, TheGamesBackEndClientsDocumentsAreReadAndFollowed) {
    // Gives out the fixture's fake services by reference, so it must not be used after they are
    // gone.
    struct Client final : Testing::StubVexo {
        Client(ITavoService& tavo, IProfileService& profiles) : tavo(tavo), profiles(profiles) {}
        ITavoService& TavoService() override { return tavo; }
        IProfileService& ProfileService() override { return profiles; }
        ITavoService& tavo;
        IProfileService& profiles;
    };
    // Initialize without arguments takes the services from the game's client and throws as long as
    // there is none.
    EXPECT_THROW(profile.Initialize(), std::logic_error) << "no client yet";
    Game::SetVexo(std::make_shared<Client>(tavo, profiles));
    tavo.SetSilently(Parse<pdata::PDataGameBase>(Tokens(5, 0)));
    profile.Initialize();
    profile.InitializeClientFields(configs);
    // Again a change between Initialize and subscribing, to show that the form without arguments
    // catches up as well.
    tavo.SetSilently(Parse<pdata::PDataGameBase>(Tokens(6, 0)));
    profile.SubscribeToDocuments();
    EXPECT_EQ(profile.Gold().GetValue(), 6u);
    Diff(Tokens(9, 0), {4});
    EXPECT_EQ(profile.Gold().GetValue(), 9u);
    // The game would otherwise keep a client that refers to this fixture's services.
    Game::Reset();
}

TEST_F(ProfileFixture, ACompleteLoadSyncsAllAndOnlyChangedFieldsSpeak) {
    Start(Tokens(5, 0) + " Stats { MatchesCount: 1 }");
    int updates = 0;
    profile.ProfileDataUpdateEvent.Add(profile, [&] { ++updates; });
    profile.Stats().ValueChangedEvent.Add(profile, [&](const auto&, const auto&) { heard.push_back("stats"); });
    profile.Gold().ValueChangedEvent.Add(profile, [&](std::uint32_t, std::uint32_t) { heard.push_back("gold"); });
    // The false with an empty list marks a full load and not a diff, so every field is synced.
    // Stats arrives as a new message with equal content and stays silent; only gold, 5 to 9,
    // speaks.
    tavo.Push(Parse<pdata::PDataGameBase>(Tokens(9, 0) + " Stats { MatchesCount: 1 }"), {}, false);
    EXPECT_EQ(heard, (Log{"gold"}));
    heard.clear();
    // Gold is 10 in this document and Stats is missing, but neither section is named, so both
    // fields keep what they had.
    tavo.Push(Parse<pdata::PDataGameBase>(Tokens(10, 0) + " Version { Ver: 44 }"), {2, 14});
    EXPECT_TRUE(heard.empty()) << "field 4 was not named";
    EXPECT_EQ(profile.Gold().GetValue(), 9u);
    // One update event for each push, even for the second, where no watched field spoke.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(profile.Local().TavoProfileVersion(), 44u);
}

// The document that a change event carries is the one read, also from a service that holds another.
TEST_F(ProfileFixture, TheDocumentOfAChangeEventIsTheOneRead) {
    Start(Tokens(5, 0), "Settings { NameData { Name: 'Ann' } }");
    const auto game = Parse<pdata::PDataGameBase>(Tokens(8, 0));
    // Raises the event directly, so the service still holds gold 5 while the event carries 8. The
    // null diff means a whole document.
    tavo.OnPDataGameBaseChanged.Raise(game, nullptr);
    EXPECT_EQ(profile.Gold().GetValue(), 8u);
    const auto shared = Parse<pdata::PDataShared>("Settings { NameData { Name: 'Bob' } }");
    profiles.OnPDataSharedChanged.Raise(shared, nullptr);
    EXPECT_EQ(profile.SharedSettings().FullName(), "Bob");
}

TEST_F(ProfileFixture, ResourcesAndNames) {
    Start("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 100 } ActualTokens { TokenTypeID: 'gold' Count: 1 } }");
    EXPECT_EQ(profile.Gold().GetValue(), 100u) << "the first of two gold entries is the wallet";
    // Having exactly the price is enough; one more is not. A token that the profile lacks counts
    // as 0, and a price without tokens can be paid.
    EXPECT_TRUE(profile.IsEnoughResources(Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gold' Count: 100 }")));
    EXPECT_FALSE(profile.IsEnoughResources(Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gold' Count: 101 }")));
    EXPECT_FALSE(profile.IsEnoughResources(Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gems' Count: 1 }")));
    EXPECT_TRUE(profile.IsEnoughResources(SvConfigGame::Price()));
    // The name is cut at its last bar only: "a|b|c" keeps "a|b", and "|x" leaves nothing. Without
    // a bar the name is unchanged, and markup is not touched.
    const std::pair<const char*, const char*> names[] = {{"a|b|c", "a|b"}, {"Chef|1234", "Chef"},
                                                         {"Chef", "Chef"}, {"|x", ""},
                                                         {"", ""},         {"<b>Chef</b>|9", "<b>Chef</b>"}};
    for (const auto& [name, clean] : names) EXPECT_EQ(ProfileFacade::GetCleanName(name), clean) << name;
}

// A part that the shared document lacks is no value, not an empty one.
TEST_F(ProfileFixture, ASharedPartTheDocumentLacksIsNoValue) {
    // The field's own GetValue(name) hides the value's.
    const auto client = [this] {
        return static_cast<const Profile::SynchedField<pdata::ClientSettings>&>(profile.ClientSettings()).GetValue();
    };
    Start("", "Settings { }");
    EXPECT_NE(profile.SharedSettings().GetValue(), nullptr);
    EXPECT_EQ(client(), nullptr);
    // Both parts are named but only one is in the document: the settings turn to null in the same
    // push that brings the client's settings.
    profiles.Push(Parse<pdata::PDataShared>("ClientSettings { }"), {3, 4});
    EXPECT_EQ(profile.SharedSettings().GetValue(), nullptr);
    EXPECT_NE(client(), nullptr);
}

TEST_F(ProfileFixture, SharedSettingsKeepTheCleanNameAndComplainOfADiffWithoutChanges) {
    Start("",
          "Settings { NameData { Name: 'Ann|0042' } RegionData { Region: 'DE' } CommonInfo { UserID: 'u-7' } "
          "LinksToSocialNetworksData { FacebookURL: 'https://pictures.example/ann' } }");
    EXPECT_EQ(profile.SharedSettings().PlayerName(), "Ann") << "clean from the first document on";
    EXPECT_EQ(profile.SharedSettings().CountryCode(), "DE");
    EXPECT_EQ(profile.SharedSettings().UserId(), "u-7");
    EXPECT_EQ(profile.SharedSettings().SocialNetworkAvatarURL(), "https://pictures.example/ann");
    std::string seen;
    // Reads the clean name inside the event, so it must be derived before listeners run; otherwise
    // this would still see "Ann".
    profile.SharedSettings().ValueChangedEvent.Add(
        profile, [&](const auto&, const auto&) { seen = profile.SharedSettings().PlayerName(); });
    profiles.Push(Parse<pdata::PDataShared>("Settings { NameData { Name: 'Bob|0123' } }"), {3});
    EXPECT_EQ(seen, "Bob");
    EXPECT_EQ(profile.SharedSettings().FullName(), "Bob|0123");
    // The pushed settings carry no region, and nothing of the former document's "DE" is kept.
    EXPECT_EQ(profile.SharedSettings().CountryCode(), "");

    Testing::ExpectLogError error("Received shared profile pdataDiff with no changes");
    // Filled with content but without a list of changes, which the handler reports as an error.
    const auto wholeDiff = Parse<pdata::PDataShared>("Settings { NameData { Name: 'Cy' } }");
    profiles.OnPDataSharedChanged.Raise(*profiles.document, &wholeDiff);
    EXPECT_EQ(error.Count(), 1);
    // The diff is logged in its JSON form, keyed by the schema's names.
    const auto logs = Testing::CapturedLogs();
    // Takes the first record of level Error; the checks that stop the test keep the end iterator
    // from being dereferenced.
    const auto logged = std::ranges::find(logs, LogLevel::Error, &LogRecord::level);
    ASSERT_NE(logged, logs.end());
    const auto text = std::ranges::find(logged->fields, std::string("dataDiff"), &LogField::name);
    ASSERT_NE(text, logged->fields.end());
    EXPECT_EQ(LogValueText(text->value), R"({"Settings":{"NameData":{"Name":"Cy"}}})");

    // The suffix is "|" and four digits, each of 0 to 8: over fifty names every one of them comes.
    Random random(3);
    // Collects the digits only, skipping the bar at the front. Fifty suffixes give 200 digits, and
    // the exact comparison at the end also shows that 9 does not occur.
    std::set<char> digits;
    for (int i = 0; i < 50; ++i) {
        const std::string suffixed = Profile::SharedSettingsSynchedField::GetNameWithRandomSuffix("", random);
        ASSERT_EQ(suffixed.size(), 5u);
        EXPECT_EQ(suffixed[0], '|');
        digits.insert(suffixed.begin() + 1, suffixed.end());
    }
    EXPECT_EQ(digits, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));
}

// The newer entry counts as a payment when its name matches exactly, with case, and its value is
// not empty. The older entry does not count as one: if it has a value, it is deleted and the
// payment is recorded under the newer name.
TEST_F(ProfileFixture, TheFirstPaymentIsRecordedOnceAndTheOlderRecordIsRemovedWhenSeen) {
    struct Case {
        const char* entries;
        bool paid;
        bool dropsOlder;
    };
    const Case cases[] = {
        {"", false, false},
        {"Entries { Name: 'first_payment_tstamp2' Value: '' }", false, false},
        {"Entries { Name: 'First_Payment_Tstamp2' Value: '1700000000' }", false, false},
        {"Entries { Name: 'first_payment_tstamp2' Value: '1700000000' }", true, false},
        {"Entries { Name: 'first_payment_tstamp' Value: '1600000000' }", false, true},
        {"Entries { Name: 'first_payment_tstamp' Value: '' }", false, false},
    };
    Start("");
    // The device clock at a known moment, late in its second: the record cuts it to whole seconds.
    clock.ShiftWall(1'800'000'123'999 - clock.WallMillis());
    TimeData::SetClock(&clock);
    // Its destructor removes the fixture's clock from the global setting on any way out of the
    // test, before the fixture is destroyed.
    struct MachineClockBack {
        ~MachineClockBack() { TimeData::SetClock(nullptr); }
    } machineClockBack;
    const std::string now = "1800000123";
    for (const Case& c : cases) {
        // A new service for each case, so that its lists of calls start empty.
        Testing::FakeProfileService service;
        profile.ClientSettings().SetValue(
            std::make_shared<const pdata::ClientSettings>(Parse<pdata::ClientSettings>(c.entries)));
        EXPECT_EQ(profile.ClientSettings().HasPaidBefore(service), c.paid) << c.entries;
        profile.ClientSettings().RecordPayment(service);
        // Two equal deletions, as HasPaidBefore and RecordPayment each look for the older entry,
        // and this service's deletion does not change the field's value between them.
        const std::vector<std::vector<std::string>> older{{"first_payment_tstamp"}, {"first_payment_tstamp"}};
        EXPECT_EQ(service.deletedClientSettings, c.dropsOlder ? older : decltype(older){}) << c.entries;
        // One update with a single entry. An earlier payment means no update, so the first
        // timestamp is never overwritten here.
        const std::vector<std::vector<std::pair<std::string, std::string>>> recorded{{{"first_payment_tstamp2", now}}};
        EXPECT_EQ(service.updatedClientSettings, c.paid ? decltype(recorded){} : recorded) << c.entries;
    }
}

// After Release the facade waits only for the next document change, runs the callback once and
// stops following. No update event is raised, and later changes leave its fields as they were.
TEST_F(ProfileFixture, TheDeveloperResetRunsItsCallbackOnTheNextChange) {
    Start(Tokens(5, 0));
    int done = 0, updates = 0;
    profile.ProfileDataUpdateEvent.Add(profile, [&] { ++updates; });
    // Kept only to compare addresses after the reset.
    const DeviceProfile* deviceBefore = &profile.Device();
    const DebugProfile* debugBefore = &profile.Debug();
    profile.Release([&] { ++done; });
    profiles.Push(Parse<pdata::PDataShared>("Settings {}"), {3});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(updates, 0);
    Diff(Tokens(6, 0), {4});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(profile.Gold().GetValue(), 5u) << "unregistered";
    // Set up again after the reset, the profile works on the new device and debug profiles.
    const auto device = ProfileManager::Instance()->GetDeviceProfile();
    const auto debug = ProfileManager::Instance()->GetDebugProfile();
    // The manager must have new objects by now. If it still had the former ones, the last two
    // checks would pass without showing anything.
    ASSERT_NE(device.get(), deviceBefore);
    ASSERT_NE(debug.get(), debugBefore);
    profile.Initialize(tavo, profiles);
    EXPECT_EQ(&profile.Device(), device.get());
    EXPECT_EQ(&profile.Debug(), debug.get());
}

// The game document's change runs it as well, once, whichever of the two comes first.
TEST_F(ProfileFixture, TheDeveloperResetsCallbackRunsOnTheGameDocumentsChangeToo) {
    Start(Tokens(5, 0));
    int done = 0;
    // The mirror of the test before: here the game document comes first and the shared one must
    // not run the callback again.
    profile.Release([&] { ++done; });
    Diff(Tokens(6, 0), {4});
    EXPECT_EQ(done, 1);
    profiles.Push(Parse<pdata::PDataShared>("Settings {}"), {3});
    EXPECT_EQ(done, 1);
}

TEST_F(ProfileFixture, SimpleTokensAreReadFromTheRunsAsWritten) {
    // The first word is a run of 0x3E = 62 zeros, bits 0 to 61. The second is a literal of 31 bits
    // read from its highest bit, so its single set bit is bit 62, and it ends at bit 92.
    Start("SimpleTokens { BitArraySimpleTokens: [0x8000003E, 0x40000000] }");
    EXPECT_TRUE(profile.SimpleTokens().Contains("tutorial_done"));
    EXPECT_FALSE(profile.SimpleTokens().Contains("kitchen_burger_open"));
    EXPECT_TRUE(profile.SimpleTokens().HasBit(62));
    // The neighbours of the set bit, the literal's last bit, the first bit past the end and one
    // far beyond it: none is set, and reading past the end is a plain no.
    for (std::uint64_t bit : {0, 61, 63, 92, 93, 5000}) EXPECT_FALSE(profile.SimpleTokens().HasBit(bit)) << bit;
    EXPECT_FALSE(profile.SimpleTokens().Contains("nothing"));
    // Two fills that claim a billion bits each, then a literal: nothing is expanded.
    Diff("SimpleTokens { BitArraySimpleTokens: [0xBFFFFFFF, 0xFFFFFFFF, 0x40000000] }", {5});
    EXPECT_FALSE(profile.SimpleTokens().HasBit(62));
    EXPECT_FALSE(profile.SimpleTokens().HasBit(0x3FFFFFFE));
    EXPECT_TRUE(profile.SimpleTokens().HasBit(0x3FFFFFFF));
    EXPECT_TRUE(profile.SimpleTokens().Contains("far_away"));
    EXPECT_TRUE(profile.SimpleTokens().HasBit(2 * std::uint64_t(0x3FFFFFFF)));
    EXPECT_FALSE(profile.SimpleTokens().HasBit(2 * std::uint64_t(0x3FFFFFFF) + 1));
    // With the section gone, no token is held.
    Diff("", {5});
    EXPECT_FALSE(profile.SimpleTokens().Contains("tutorial_done"));
}

// The skin cards of the profile, counted on: a skin not in the collection has none, before and after
// cards of another skin are added.
TEST_F(ProfileFixture, SkinCardsStartFromTheCollectionAndAnUnknownSkinHasNone) {
    Start("Skins { Collection { SkinID: 10 Cards: 3 } }");
    EXPECT_EQ(profile.Skins().GetSkinCount(config_common::SkinID(10)), 3u);
    EXPECT_EQ(profile.Skins().GetSkinCount(config_common::SkinID(11)), 0u);
    // The model takes its starting counts from the profile and adds to them: 3 cards and 2 more
    // make 5.
    Profile::ProfileStateModel model(profile);
    EXPECT_EQ(model.GetSkinCards(config_common::SkinID(10)), 3u);
    EXPECT_EQ(model.GetSkinCards(config_common::SkinID(11)), 0u);
    model.AddSkinCards(config_common::SkinID(10), 2);
    EXPECT_EQ(model.GetSkinCards(config_common::SkinID(10)), 5u);
    ProfileFacade fresh;
    EXPECT_EQ(fresh.Skins().GetSkinCount(config_common::SkinID(10)), 0u) << "no document yet";
}

TEST_F(ProfileFixture, ASkinUnlocksOnlyWhenALockedEntryBecomesAvailable) {
    // Both skins are in the collection but locked, since Available is not set.
    Start("Skins { Collection { SkinID: 10 } Collection { SkinID: 9 } }");
    int unlocked = 0;
    profile.Skins().UnlockedEvent.Add(profile, [&] { ++unlocked; });
    // Skins 10 and 9 are unlocked together and 12 is new, yet one event is raised. The skin
    // remembered is 10, the first unlocked in the collection's order, and not the lowest id or the
    // last entry.
    Diff(
        "Skins { Collection { SkinID: 10 Available: true } Collection { SkinID: 9 Available: true }"
        " Collection { SkinID: 12 Available: true } }",
        {6});
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(profile.Skins().LastUnlockedSkinId, config_common::SkinID(10));
    // Emptying the collection first makes skin 11 an addition, not a locked entry that opens.
    Diff("", {6});
    Diff("Skins { Collection { SkinID: 11 Available: true } }", {6});
    EXPECT_EQ(unlocked, 1) << "an absent part is an empty collection";
    EXPECT_TRUE(profile.Skins().IsAvailable(config_common::SkinID(11)));
    // A new skin is no unlock, even beside one still locked.
    Diff("Skins { Collection { SkinID: 9 } }", {6});
    // Skin 9 stays locked while 13 arrives available, so the event must compare entries by id and
    // not by the number of available ones. The selected skin 2 is reported although the collection
    // lacks it.
    Diff("Skins { Selected: 2 Collection { SkinID: 9 } Collection { SkinID: 13 Available: true } }", {6});
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(profile.Skins().SelectedSkin(), config_common::SkinID(2));
}

// What is shown is the selected avatar's view, or the social network picture when Ignore is set
// and a picture address exists.
TEST_F(ProfileFixture, ThePreferredAvatarSpeaksOnlyWhenWhatIsShownChanges) {
    Start("Avatars { Selected: 1 }", "Settings { LinksToSocialNetworksData { FacebookURL: 'http://pic' } }");
    profile.InitializeClientFields(configs);  // again, as a new balance does: each change still speaks once
    std::vector<std::string> preferred;
    profile.Avatars().PreferredAvatarChangedEvent.Add(profile, [&](const std::string& p) { preferred.push_back(p); });
    // Five changes, four events. Choosing 7 shows the cat, and Ignore switches to the picture.
    // Selecting 1 while the picture is shown changes nothing visible and is silent. A new address
    // is told, and an empty one falls back to the selected avatar, the chef.
    Diff("Avatars { Selected: 7 }", {7});
    Diff("Avatars { Selected: 7 Ignore: true }", {7});
    Diff("Avatars { Selected: 1 Ignore: true }", {7});
    profiles.Push(Parse<pdata::PDataShared>("Settings { LinksToSocialNetworksData { FacebookURL: 'http://new' } }"),
                  {3});
    profiles.Push(Parse<pdata::PDataShared>("Settings { LinksToSocialNetworksData { FacebookURL: '' } }"), {3});
    EXPECT_EQ(preferred, (std::vector<std::string>{"avatar_cat", "http://pic", "http://new", "avatar_chef"}));
    // The part gone is no avatar chosen: a change from the chef to none.
    preferred.clear();
    // Turning Ignore off tells the chef anew, and a missing section is told as an empty text.
    Diff("Avatars { Selected: 1 }", {7});
    Diff("", {7});
    Diff("Avatars { Selected: 7 }", {7});  // the part back: whatever it holds is news
    EXPECT_EQ(preferred, (std::vector<std::string>{"avatar_chef", "", "avatar_cat"}));
}

// Takes a field through its life without a facade. SyncValue fetches the value from the source
// given to Initialize, Notify raises the event if the value differs by content, and a lock holds
// changes back.
TEST(SynchedProfileField, CopiesComparesLocksAndNotifiesByValue) {
    auto server = std::make_shared<pdata::Tutorial>();
    std::shared_ptr<const pdata::Tutorial> held;
    Profile::SynchedField<pdata::Tutorial> field;
    // The source is a function, so the field sees whatever held points to at the moment of each
    // sync.
    field.Initialize(9, [&] { return held; });
    Trackable owner;
    std::vector<std::pair<int, int>> heard;
    // Gives -1 for a missing value, to tell it from an empty one.
    const auto size = [](const auto& value) { return value ? value->completedtutorials_size() : -1; };
    field.ValueChangedEvent.Add(
        owner, [&](const auto& now, const auto& before) { heard.emplace_back(size(now), size(before)); });
    // Makes a new message each time, so equal sizes mean equal content in different objects, and
    // then does the two steps in the order a document change does: sync first, notify after.
    const auto change = [&](int completed) {
        auto next = std::make_shared<pdata::Tutorial>();
        for (int i = 0; i < completed; ++i) next->add_completedtutorials(i);
        held = next;
        field.SyncValue();
        field.Notify();
    };
    change(1);
    change(1);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_NE(field.GetValue().get(), held.get()) << "the field keeps its own copy";

    // The value goes to 2 and back to 1 under the lock. Unlock finds no difference from what was
    // last told and is silent.
    field.Lock();
    change(2);
    change(1);
    field.Unlock();
    EXPECT_EQ(heard.size(), 1u);
    field.Lock();
    // Under the lock, GetValue still gives the old content. Unlock then brings in the new value
    // and tells it as one step from 1 to 3.
    change(3);
    EXPECT_EQ(size(field.GetValue()), 1);
    field.Unlock();
    EXPECT_EQ(heard.back(), std::make_pair(3, 1));

    auto local = std::make_shared<pdata::Tutorial>();
    local->add_completedtutorials(5);
    // A value set by hand is told at once, without a call to Notify.
    field.SetValue(local);
    EXPECT_EQ(heard.back(), std::make_pair(1, 3));
    // A source that has nothing is a change like any other, told with a null value.
    held = nullptr;
    field.SyncValue();
    field.Notify();
    EXPECT_EQ(heard.back(), std::make_pair(-1, 1));
    // After Release a sync no longer reaches the listener: the count stays at the four events (1,
    // -1), (3, 1), (1, 3) and (-1, 1).
    field.Release();
    change(4);
    EXPECT_EQ(heard.size(), 4u);
}

}  // namespace
}  // namespace Zestory
