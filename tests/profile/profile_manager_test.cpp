/*
 * Checks how the device, local and debug profiles pass between memory and the files of one data
 * folder. Tests reach the files through Read and Put and the profiles through the manager's
 * singleton, so a setter's effect can be compared with what is on disk. The manager keeps a
 * profile once it has loaded it, so a file put in place by hand counts only if that profile has
 * not been asked for yet. Where a second load is needed, the instance is destroyed first, as at a
 * new run. A log guard must be alive before the load or save whose error it expects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "engine/engine_fixture.h"
#include "profile/local_profile_version_manager.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

namespace fs = std::filesystem;
using Profile::CounterType;
using Profile::SingleTimeType;

// Gives a test an empty manager whose files lie in a folder beside the fixture's content. The path
// has to be set here, before a test first asks for a profile.
struct Profiles : Testing::SceneFixture {
    Profiles() {
        scene.MakeActive();
        data = files.Content().parent_path() / "data";
        fs::create_directories(data);
        // The path is static, so it outlasts the instance: a manager created after
        // DestroyIfHasInstance looks in the same folder.
        ProfileManager::persistentDataPath = data;
    }
    // Looks the instance up at each call, so it still answers rightly after DestroyIfHasInstance,
    // where a kept reference would dangle.
    ProfileManager& Manager() { return *ProfileManager::Instance(); }
    std::string Read(const char* name) const { return IOUtils::ReadTextFile(data / name).value_or("<none>"); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk when
    // Put returns. Old content is replaced, and binary mode keeps zero bytes and line ends as
    // given.
    void Put(const char* name, const std::string& text) const { std::ofstream(data / name, std::ios::binary) << text; }

    fs::path data;
};

TEST_F(Profiles, AFreshInstallHasDefaultsAndWritesOnlyWhenAsked) {
    auto device = Manager().GetDeviceProfile();
    auto local = Manager().GetLocalProfile();
    EXPECT_TRUE(device->IsFirstLaunch());
    EXPECT_TRUE(device->SoundOn());
    EXPECT_TRUE(local->UseKitchenNotify());
    // Checked after both profiles were loaded and read: asking for a profile must not create its
    // file.
    EXPECT_FALSE(fs::exists(ProfileManager::DeviceProfilePath()));
    EXPECT_FALSE(fs::exists(ProfileManager::ProfilePath()));
    // Compares pointers, not contents: a second load with equal values would fail here.
    EXPECT_EQ(Manager().GetDeviceProfile(), device) << "loaded once";
    EXPECT_EQ(Manager().GetLocalProfile(), local) << "loaded once";
    const auto debug = Manager().GetDebugProfile();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(Manager().GetDebugProfile(), debug) << "loaded once";
}

TEST_F(Profiles, AFirstLaunchWithPrivacyAcceptedLeavesTheDeviceFileInItsExactForm) {
    auto device = Manager().GetDeviceProfile();
    // Assigned directly, with no setter to save it; it reaches the file with the writes that the
    // setters below cause.
    device->SessionNumber = 1;
    device->SetQualityIndex(1);
    device->SetIsGDPRAccepted(true);
    device->SetIsFirstLaunch(false);
    // The whole text is compared, so the order of the keys and the absence of spaces are part of
    // the check.
    EXPECT_EQ(Read(ProfileManager::DeviceProfileFile),
              R"({"SessionNumber":1,"soundOn":true,"qualityIndex":1,"isFirstLaunch":false,"isGDPRAccepted":true})");
    EXPECT_EQ(Read(ProfileManager::DebugProfileFile), "<none>");
    Manager().SaveDebugProfile(*Manager().GetDebugProfile());
    EXPECT_EQ(Read(ProfileManager::DebugProfileFile), "{}");
}

// A returning launch reads back every setting of the device as stored: the privacy already accepted
// is not asked again.
TEST_F(Profiles, AReturningLaunchReadsEveryDeviceSettingBack) {
    // Put before the first GetDeviceProfile, or the manager would already hold defaults. Each
    // value differs from its default (0, true, 0, true, false in the order of the keys), so a key
    // that was not read would show.
    Put(ProfileManager::DeviceProfileFile,
        R"({"SessionNumber":3,"soundOn":false,"qualityIndex":2,"isFirstLaunch":false,"isGDPRAccepted":true})");
    const auto device = Manager().GetDeviceProfile();
    EXPECT_EQ(device->SessionNumber, 3);
    EXPECT_FALSE(device->SoundOn());
    EXPECT_EQ(device->QualityIndex(), 2);
    EXPECT_FALSE(device->IsFirstLaunch());
    EXPECT_TRUE(device->IsGDPRAccepted());
}

// Each setting of the device is on disk the moment it changes, not only with a later one.
TEST_F(Profiles, EachDeviceSettingIsWrittenTheMomentItChanges) {
    auto device = Manager().GetDeviceProfile();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {R"("soundOn":false)", [&] { device->SetSoundOn(false); }},
        {R"("qualityIndex":2)", [&] { device->SetQualityIndex(2); }},
        {R"("isFirstLaunch":false)", [&] { device->SetIsFirstLaunch(false); }},
        {R"("isGDPRAccepted":true)", [&] { device->SetIsGDPRAccepted(true); }},
    };
    for (const auto& [written, change] : changes) {
        change();
        // Read after each single change, so a setter that only changed memory fails in its own
        // round and is not covered by the next one's write. Only a fragment is searched for, as
        // the file also holds the other settings.
        EXPECT_NE(Read(ProfileManager::DeviceProfileFile).find(written), std::string::npos) << written;
    }
}

// So is each setting of the player's own profile that its setter saves (a season's end only when asked).
TEST_F(Profiles, EachLocalSettingIsWrittenTheMomentItChanges) {
    auto local = Manager().GetLocalProfile();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {R"("useKitchenNotify":false)", [&] { local->SetUseKitchenNotify(false); }},
        {R"("surveyButtonState":2)", [&] { local->SetSurveyButtonState(2); }},
        {R"("lastSelectedLevelIndex":4)", [&] { local->SetLastSelectedLevelIndex(4); }},
        {R"("currentEventId":5,"currentActivityId":22,"currentSubActivityId":7)",
         [&] { local->SetCurrentActivity(5, 22, 7); }},
        {R"("lastAvailableBeginnerSubActivityId":6)", [&] { local->SetLastAvailableBeginnerSubActivityId(6); }},
        {R"("seasonFinishTimeMs":99)", [&] { local->SetSeasonFinishTimeMs(99, true); }},
        {R"("completedLadders":["board"])", [&] { local->MarkLadderCompleted("board"); }},
    };
    for (const auto& [written, change] : changes) {
        change();
        EXPECT_NE(Read(ProfileManager::ProfileFile).find(written), std::string::npos) << written;
    }
    // With false the new 5 stays in memory: the file must still show the 99 written in the loop.
    local->SetSeasonFinishTimeMs(5, false);
    EXPECT_NE(Read(ProfileManager::ProfileFile).find(R"("seasonFinishTimeMs":99)"), std::string::npos);
}

TEST_F(Profiles, EveryChangeRewritesTheWholeFileAndANewRunReadsItBack) {
    auto local = Manager().GetLocalProfile();
    local->SetCurrentActivity(5, 22, 7);
    // The identifier is stored as text and the sub-identifier as a number: 12u and 3 become
    // "Id":"12" and "SubId":3.
    local->AddSingletime(SingleTimeType::SkinLookedUp, 12u, 3, true);
    // The identifier comes before the amount: 4, 2 is stored as "Id":4,"Value":2.
    local->AddCounter(CounterType::EventPlayedLevels, 4, 2, true);
    Profile::MatchState state("m1");
    state.IsGameStarted = true;
    state.PrevBestResult = 90;
    state.IsNotPassedLevel = true;
    state.AnalyticContext = "map";
    local->SetMatchState(state);
    local->SetSurveyRequestShownForLevel(10105);
    local->MarkLadderCompleted("board");
    local->SetLastAvailableBeginnerSubActivityId(6);
    local->SetUseKitchenNotify(false);
    local->SetSurveyButtonState(2);
    local->SetLastSelectedLevelIndex(4);
    local->SetSeasonFinishTimeMs(99, true);
    // The keys stand in a fixed order, not in that of the calls: the activity was set first, yet
    // currentEventId comes near the end. Values not set here, such as IsGameFinished and
    // tavoProfileVersion, are written too.
    EXPECT_EQ(Read(ProfileManager::ProfileFile),
              R"({"useKitchenNotify":false,"surveyButtonState":2,"lastSelectedLevelIndex":4,"seasonFinishTimeMs":99,)"
              R"("surveyRequestShownLevels":[10105],"completedLadders":["board"],)"
              R"("singleTimes":[{"Type":16,"Identifiers":[{"Id":"12","SubId":3}]}],)"
              R"("counters":[{"Type":1,"Id":4,"Value":2}],)"
              R"("matchState":{"MatchId":"m1","IsGameStarted":true,"IsGameFinished":false,"PrevBestResult":90,)"
              R"("IsNotPassedLevel":true,"AnalyticContext":"map"},"currentEventId":5,"currentActivityId":22,)"
              R"("currentSubActivityId":7,"lastAvailableBeginnerSubActivityId":6,"tavoProfileVersion":0})");

    // The old object is held in local through the destroy. Its address can't be reused, so a
    // different pointer proves a new load, and its contents can be compared at the end.
    ProfileManager::DestroyIfHasInstance();
    auto again = ProfileManager::Instance()->GetLocalProfile();
    ASSERT_NE(again, local);
    EXPECT_EQ(again->CurrentActivityId(), 22u);
    EXPECT_EQ(again->CurrentSubActivityId(), 7);
    EXPECT_EQ(again->LastAvailableBeginnerSubActivityId(), 6);
    EXPECT_FALSE(again->UseKitchenNotify());
    EXPECT_EQ(again->SurveyButtonState(), 2);
    EXPECT_EQ(again->LastSelectedLevelIndex(), 4);
    EXPECT_EQ(again->GetSeasonFinishTimeMs(), 99);
    EXPECT_TRUE(again->IsSingletimeHappened(SingleTimeType::SkinLookedUp, 12u, 3));
    EXPECT_TRUE(again->IsSurveyRequestShownForLevel(10105));
    EXPECT_EQ(again->GetMatchState("m1").PrevBestResult, 90);
    EXPECT_TRUE(again->GetMatchState("m1").IsNotPassedLevel);
    EXPECT_EQ(again->GetMatchState("m1").AnalyticContext, "map");
    // Compares everything that is stored, which also covers the fields not checked one by one
    // above.
    EXPECT_EQ(again->ToJson(), local->ToJson());
}

TEST_F(Profiles, MissingKeysKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    // The text begins with the UTF-8 byte order mark, which the load is expected to get past, and
    // has a key that no setting uses.
    Put(ProfileManager::DeviceProfileFile,
        "\xEF\xBB\xBF"
        R"({"isFirstLaunch":false,"extra":[1,2]})");
    Put(ProfileManager::ProfileFile, "{}");
    auto device = Manager().GetDeviceProfile();
    EXPECT_TRUE(device->SoundOn());
    EXPECT_FALSE(device->IsFirstLaunch());
    EXPECT_EQ(Manager().GetLocalProfile()->ToJson(), Profile::LocalProfile().ToJson());

    ProfileManager::DestroyIfHasInstance();
    // The damaged key leaves valid JSON, so the file loads and its other values are kept. The lost
    // key is the exception to the defaults: it gives false here, though a fresh install gives
    // true.
    Put(ProfileManager::DeviceProfileFile, R"({"SessionNumber":3,"soundOn":false,"isFirstLaunc#":false})");
    EXPECT_FALSE(Manager().GetDeviceProfile()->IsFirstLaunch()) << "a file that lost the key is no first launch";
    EXPECT_FALSE(Manager().GetDeviceProfile()->SoundOn());
    EXPECT_EQ(Manager().GetDeviceProfile()->SessionNumber, 3);

    ProfileManager::DestroyIfHasInstance();
    Put(ProfileManager::DeviceProfileFile, R"({"isFirstLaunch":true})");
    EXPECT_TRUE(Manager().GetDeviceProfile()->IsFirstLaunch()) << "a stored first launch stays one";
}

TEST_F(Profiles, ADamagedFileIsMovedAsideAndDefaultsAreWrittenInItsPlace) {
    struct Case {
        const char* file;
        const char* error;
        std::string text;
    };
    // The cases cover text cut short, values of the wrong type, a root that is no object, and an
    // empty file, which counts as damaged while a missing one does not. The two zero bytes are
    // given with their length, because a plain literal would end at the first of them.
    for (const Case& c :
         {Case{ProfileManager::DeviceProfileFile, "cant load device profile", "{\"soundOn\":tr"},
          Case{ProfileManager::DeviceProfileFile, "cant load device profile", R"({"soundOn":"yes"})"},
          // Read up to its bad value: nothing read before it is kept.
          Case{ProfileManager::DeviceProfileFile, "cant load device profile",
               R"({"SessionNumber":4,"soundOn":false,"qualityIndex":"high"})"},
          Case{ProfileManager::DeviceProfileFile, "cant load device profile", "[1,2]"},
          Case{ProfileManager::ProfileFile, "cant load profile", "[1,2]"},
          Case{ProfileManager::ProfileFile, "cant load profile", R"({"singleTimes":[{"Type":16,"Identifiers":null}]})"},
          // A list of marks that is none, a mark or an identifier that is no record.
          Case{ProfileManager::ProfileFile, "cant load profile", R"({"singleTimes":{"Type":16}})"},
          Case{ProfileManager::ProfileFile, "cant load profile", R"({"singleTimes":[16]})"},
          Case{ProfileManager::ProfileFile, "cant load profile",
               R"({"singleTimes":[{"Type":16,"Identifiers":["a"]}]})"},
          Case{ProfileManager::ProfileFile, "cant load profile", std::string("\0\0", 2)},
          Case{ProfileManager::DebugProfileFile, "cant load debug profile", ""}}) {
        ProfileManager::DestroyIfHasInstance();
        Put(c.file, c.text);
        Testing::ExpectLogError expected(c.error);
        ProfileManager& manager = *ProfileManager::Instance();
        // All three profiles are loaded in each case. The two not under test have no file yet or
        // one already replaced by defaults, so a single error is expected.
        manager.GetDeviceProfile();
        manager.GetLocalProfile();
        manager.GetDebugProfile();
        EXPECT_EQ(expected.Count(), 1) << c.text;
        // The kept copy has the damaged text byte for byte. Several cases use the same file, so a
        // later copy has to take the place of the earlier one.
        EXPECT_EQ(IOUtils::ReadTextFile(data / (std::string(c.file) + ProfileManager::BrokenSuffix)), c.text);
    }
    // The instance is still that of the last case, which damaged only the debug file. The device
    // profile thus comes from the file written after an earlier damage, and that file must say
    // false.
    EXPECT_FALSE(ProfileManager::Instance()->GetDeviceProfile()->IsFirstLaunch())
        << "a device file that existed is no first launch, whatever it held";
    EXPECT_EQ(Read(ProfileManager::DeviceProfileFile),
              R"({"SessionNumber":0,"soundOn":true,"qualityIndex":0,"isFirstLaunch":false,"isGDPRAccepted":false})");
    EXPECT_EQ(Read(ProfileManager::ProfileFile), Profile::LocalProfile().ToJson().dump());
    EXPECT_EQ(Read(ProfileManager::DebugProfileFile), "{}");
}

TEST_F(Profiles, AFileThatCannotBeReadIsNeitherMovedAsideNorWrittenOverUntilAReset) {
    struct Case {
        const char* file;
        const char* error;
        // The first makes the load happen and then asks for a save; the second is the reset that
        // may write again.
        std::function<void()> change, reset;
        std::string written;
    };
    // The functions call Manager() only when they run, so they meet the instance created after the
    // destroy in the loop, not the one alive when the table is built.
    const Case cases[] = {
        {ProfileManager::ProfileFile, "cant load profile",
         [&] {
             auto local = Manager().GetLocalProfile();
             local->SetLastSelectedLevelIndex(3);
             EXPECT_EQ(local->LastSelectedLevelIndex(), 3) << "the run goes on with defaults";
         },
         [&] { Manager().ResetLocalProfile(); }, Profile::LocalProfile().ToJson().dump()},
        {ProfileManager::DeviceProfileFile, "cant load device profile",
         [&] {
             auto device = Manager().GetDeviceProfile();
             device->SetQualityIndex(2);
             EXPECT_EQ(device->QualityIndex(), 2) << "the run goes on with defaults";
         },
         [&] { Manager().ResetDeviceProfile(); }, DeviceProfile().ToJson().dump()},
        {ProfileManager::DebugProfileFile, "cant load debug profile",
         [&] { Manager().SaveDebugProfile(*Manager().GetDebugProfile()); }, [&] { Manager().ResetDebugProfile(); },
         "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProfileManager::DestroyIfHasInstance();
        // Reading the process's own memory from address 0 fails with an input/output error: a file
        // that opens but cannot be read, as a failing disk gives.
        fs::create_symlink("/proc/self/mem", data / c.file);
        {
            Testing::ExpectLogError expected(c.error);
            c.change();
            // The failed load and the save request that follows it are expected to give one error
            // together.
            EXPECT_EQ(expected.Count(), 1);
        }
        EXPECT_TRUE(fs::is_symlink(data / c.file)) << "neither moved aside nor replaced";
        EXPECT_FALSE(fs::exists(data / (std::string(c.file) + ProfileManager::BrokenSuffix)));
        c.reset();
        // The text expected is that of plain defaults, so the index 3 or quality 2 set before the
        // reset must not turn up in it.
        EXPECT_EQ(Read(c.file), c.written) << "a reset writes";
    }
}

TEST_F(Profiles, ADamagedFileThatCannotBeMovedAsideStaysAsItIsUntilAReset) {
    Put(ProfileManager::ProfileFile, "[1,2]");
    // A folder in the way of the kept copy, with something in it, makes the move fail.
    const fs::path broken = data / (std::string(ProfileManager::ProfileFile) + ProfileManager::BrokenSuffix);
    fs::create_directories(broken / "taken");
    {
        Testing::ExpectLogError expected("cant load profile");
        // One statement loads the damaged file, falls back to defaults and asks for a save, and
        // that save must leave the file alone.
        Manager().GetLocalProfile()->SetLastSelectedLevelIndex(3);
        EXPECT_EQ(expected.Count(), 1);
    }
    EXPECT_EQ(Read(ProfileManager::ProfileFile), "[1,2]") << "neither deleted nor written over";
    Manager().ResetLocalProfile();
    EXPECT_EQ(Read(ProfileManager::ProfileFile), Profile::LocalProfile().ToJson().dump()) << "a reset writes";
}

TEST_F(Profiles, AFailedWriteIsLoggedAndTheProfileStaysInMemory) {
    // Loaded before the folder takes the file's place, so the error expected below comes from the
    // save and not from a load.
    auto device = Manager().GetDeviceProfile();
    fs::create_directories(ProfileManager::DeviceProfilePath() / "taken");  // a folder where the file should be
    {
        Testing::ExpectLogError expected("cant save device profile");
        device->SetSoundOn(false);
        EXPECT_EQ(expected.Count(), 1);
    }
    EXPECT_FALSE(device->SoundOn());
}

TEST_F(Profiles, ResetsWriteDefaultsAndOldObjectsStillSaveThemselves) {
    auto old = Manager().GetLocalProfile();
    old->SetLastSelectedLevelIndex(3);
    Manager().GetDeviceProfile()->SetSoundOn(false);
    Manager().ResetProfiles();
    // The old object is still held, so a different pointer means that the reset made a new
    // profile.
    EXPECT_NE(Manager().GetLocalProfile(), old);
    EXPECT_EQ(Read(ProfileManager::ProfileFile), Profile::LocalProfile().ToJson().dump());
    EXPECT_EQ(Read(ProfileManager::DeviceProfileFile), DeviceProfile().ToJson().dump());
    EXPECT_EQ(Read(ProfileManager::DebugProfileFile), "{}");
    // The save comes from an object the manager no longer hands out: the file now has its 4, while
    // the manager's current profile is another object.
    old->SetLastSelectedLevelIndex(4);
    EXPECT_NE(Read(ProfileManager::ProfileFile).find("\"lastSelectedLevelIndex\":4"), std::string::npos)
        << "a save request writes the object that raised it";
}

TEST_F(Profiles, CustomProfilesComeFromResources) {
    // The argument of LoadCustomProfile is the part of the file name after "CustomProfile": "7"
    // picks this file.
    files.Write("ProfileConfig/CustomProfile7.storage.json", R"({"currentEventId":4})");
    files.Write("ProfileConfig/CustomProfile8.storage.json", R"({"currentEventId":"x"})");
    auto current = Manager().GetLocalProfile();
    Manager().LoadCustomProfile("7");
    EXPECT_EQ(Manager().GetLocalProfile()->CurrentEventId(), 4u);
    EXPECT_FALSE(fs::exists(ProfileManager::ProfilePath())) << "written only when it asks";
    Manager().GetLocalProfile()->SetLastSelectedLevelIndex(6);
    EXPECT_NE(Read(ProfileManager::ProfileFile).find(R"("currentEventId":4)"), std::string::npos)
        << "and written when it asks";
    // Index 9 has no file and index 8 has one whose event ID is text. Both end in the same error,
    // and the profile in use stays the same object.
    for (const char* index : {"9", "8"}) {
        Testing::ExpectLogError expected(std::string("CUSTOM_PROFILE_NOT_FOUND_") + index + "!!!");
        const auto before = Manager().GetLocalProfile();
        Manager().LoadCustomProfile(index);
        EXPECT_EQ(Manager().GetLocalProfile(), before);
        EXPECT_EQ(expected.Count(), 1);
    }
}

TEST_F(Profiles, TheLocalProfileIsWalkedUpOneVersionAtATime) {
    struct Case {
        std::uint32_t stored, current;
        bool reset;
        int writes;  // the file's rewrites during the walk
    };
    // Going from 0 to 5 or from 2 to 3 loses the stored counter, while 1 to 2 keeps it. A stored
    // version above the current one, 6 against 5, is left as it is and not lowered.
    for (const Case& c : {Case{0, 5, true, 5}, Case{2, 3, true, 2}, Case{1, 2, false, 1}, Case{6, 5, false, 0}}) {
        ProfileManager::DestroyIfHasInstance();
        // Without this the new instance would load the file left by the case before, with its
        // version and counters.
        fs::remove(ProfileManager::ProfilePath());
        ProfileManager& manager = *ProfileManager::Instance();
        auto local = manager.GetLocalProfile();
        // This counter is the marker: whether it is still there after the walk tells if the
        // profile was reset.
        local->AddCounter(CounterType::TrashBoxHelperShow, 1, 1, false);
        local->SetTavoProfileVersion(c.stored);
        int writes = 0;
        Trackable counter;
        // Added after the setup, so the save requests of the setup are not counted, only those
        // that this object raises during the walk.
        local->SaveRequestEvent.Add(counter, [&](Profile::LocalProfile&) { ++writes; });
        auto result = LocalProfileVersionManager(manager).GetLocalProfile(c.current);
        EXPECT_EQ(result, manager.GetLocalProfile());
        EXPECT_EQ(result->TavoProfileVersion(), std::max(c.stored, c.current));
        std::int32_t value = 0;
        EXPECT_EQ(result->TryGetCounterValue(CounterType::TrashBoxHelperShow, 1, value), !c.reset) << c.stored;
        const auto onFile = nlohmann::json::parse(Read(ProfileManager::ProfileFile));
        // In the 6 to 5 case the walk writes nothing, so the 6 on file was saved by the setup,
        // before the listener was added.
        EXPECT_EQ(onFile["tavoProfileVersion"], std::max(c.stored, c.current));
        // The listener hangs on the object loaded before the walk, so its count is compared only
        // where no reset is expected.
        if (!c.reset) {
            EXPECT_EQ(writes, c.writes) << c.stored << "->" << c.current;
        }
    }
}

}  // namespace
}  // namespace Zestory
