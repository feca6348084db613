/*
 * Runs AudioManager against real clips on a stepped clock and checks which audio source plays
 * what. The fixture writes the clips and the template into a content folder, has the manager
 * built, and keeps pointers to its one music source and two voices. A test then asks for sounds by
 * name, steps frames to let the one-second clips run out, and reads the sources back. The sound
 * switch is a hook into the fixture, so a test can flip it between two calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/audio_manager.h"
#include "engine/engine_fixture.h"
#include "profile/profile_manager.h"
#include "support/wav_file.h"

namespace Zestory {
namespace {

// The manager made from its template, with two sound voices, over one-second clips.
struct Audio : Testing::SceneFixture {
    // Borrowed from the manager's object tree; nothing here frees them.
    AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* voice1 = nullptr;
    AudioSource* voice2 = nullptr;
    // Read through the manager's hook at the time it asks, so a change takes effect without
    // telling the manager.
    bool soundOn = true;

    // The files come first because Instance() builds the manager from them.
    Audio() {
        // One second makes end times easy to place: a sound started at 0 still plays at 0.5 s and
        // is over at 1.1 s.
        for (const char* name : {"ArenaMusic", "LobbyMusic", "chop_01", "chop_02", "coin"}) {
            const auto bytes = Testing::WavFile(1.0);
            files.Write(std::string("Audio/") + name + ".wav", std::string(bytes.begin(), bytes.end()));
        }
        // The order of soundSource matters: the tests expect Voice1 to be tried before Voice2.
        files.Write("Singleton/AudioManager.yaml",
                    "AudioManager:\n"
                    "  musicSource: Music\n"
                    "  soundSource: [Voice1, Voice2]\n"
                    "  music: [Audio/ArenaMusic, Audio/LobbyMusic]\n"
                    "  sound: [Audio/chop_01, Audio/chop_02, Audio/coin]\n"
                    "Music: {AudioSource: {}}\n"
                    "Voice1: {AudioSource: {}}\n"
                    "Voice2: {AudioSource: {}}\n");
        // Instance() is given no scene, so the fixture's scene is made the active one beforehand.
        scene.MakeActive();
        manager = AudioManager::Instance();
        manager->soundOn = [this] { return soundOn; };
        SceneObject& root = manager->Object();
        music = root.Find("Music")->GetComponent<AudioSource>();
        voice1 = root.Find("Voice1")->GetComponent<AudioSource>();
        voice2 = root.Find("Voice2")->GetComponent<AudioSource>();
    }

    // A silent source reads as "-", and its clip is not touched then.
    static std::string Playing(const AudioSource* source) { return source->IsPlaying() ? source->clip->Name() : "-"; }
    // Fifty frames of 20 ms make a second, so Seconds(1.2) steps 60 frames. Rounding keeps a
    // product just under a whole number from losing a frame.
    void Seconds(double seconds) { Frames(int(std::lround(seconds * 50)), Millis(20)); }
};

TEST_F(Audio, MusicPlaysByNameLoopedAndAnUnknownNameChangesNothing) {
    manager->PlayMusic("ArenaMusic", true);
    // Three times the clip's length: still playing afterwards means it looped.
    Seconds(3);
    EXPECT_EQ(Playing(music), "ArenaMusic");
    EXPECT_TRUE(music->loop);
    manager->PlayMusic("NoSuchMusic", true);
    manager->PlayMusic("arenamusic", true);
    EXPECT_EQ(Playing(music), "ArenaMusic") << "names compare exactly";
    manager->PlayMusic("LobbyMusic", false);
    EXPECT_EQ(Playing(music), "LobbyMusic");
    Seconds(1.2);
    EXPECT_EQ(Playing(music), "-") << "played once";
}

TEST_F(Audio, SoundsTakeTheFirstFreeVoiceAndAreDroppedWhenNoneIsFree) {
    manager->PlaySound("chop_01", false);
    // The stagger makes the voices end apart, chop_01 at 1.0 s and chop_02 at 1.5 s.
    Seconds(0.5);
    manager->PlaySound("chop_02", false);
    manager->PlaySound("coin", false);
    EXPECT_EQ(Playing(voice1), "chop_01");
    EXPECT_EQ(Playing(voice2), "chop_02") << "the coin found no free voice";
    // Now at 1.1 s, when one voice is free and the other is not.
    Seconds(0.6);
    EXPECT_EQ(Playing(voice1), "-");
    manager->PlaySound("coin", true);
    EXPECT_EQ(Playing(voice1), "coin") << "the voice that finished is used again";
    EXPECT_TRUE(voice1->loop);
    manager->PlaySound("nothing", false);
    // Long enough for the unlooped chop_02 to end, while the looped coin goes on.
    Seconds(10);
    EXPECT_EQ(Playing(voice1), "coin");
    EXPECT_EQ(Playing(voice2), "-");
}

TEST_F(Audio, StoppingASoundStopsOnlyItsEarliestVoice) {
    // One sound may hold both voices at once, which is why StopSound has to choose between them.
    manager->PlaySound("coin", true);
    manager->PlaySound("coin", true);
    manager->StopSound("chop_01");
    EXPECT_EQ(Playing(voice1), "coin") << "no voice plays that sound: nothing stops";
    EXPECT_EQ(Playing(voice2), "coin");
    manager->StopSound("coin");
    EXPECT_EQ(Playing(voice1), "-");
    EXPECT_EQ(Playing(voice2), "coin");
    manager->PlayMusic("ArenaMusic", true);
    // Takes the voice just freed, so StopAllSound has two different sounds to stop.
    manager->PlaySound("chop_01", true);
    manager->StopAllSound();
    EXPECT_EQ(Playing(voice1), "-");
    EXPECT_EQ(Playing(voice2), "-");
    EXPECT_EQ(Playing(music), "ArenaMusic") << "the music is not a sound";
    manager->StopMusic();
    EXPECT_EQ(Playing(music), "-");
}

// Before the player's files are open (no profile manager yet) the game is not silent; once they
// are, the device's switch decides.
TEST_F(Audio, TheDevicesSwitchDecidesOnceTheProfileIsOpen) {
    // With the hook empty the manager falls back to the device profile, if there is one.
    manager->soundOn = {};
    ASSERT_FALSE(ProfileManager::HasInstance());
    manager->PlayMusic("LobbyMusic", true);
    EXPECT_EQ(Playing(music), "LobbyMusic");
    // Stopped first, so that silence after the next PlayMusic means the call was refused.
    manager->StopMusic();
    // The path has to be set before Instance() opens the profile's files there.
    ProfileManager::persistentDataPath = files.Content().parent_path() / "data";
    std::filesystem::create_directories(ProfileManager::persistentDataPath);
    ProfileManager::Instance()->GetDeviceProfile()->SetSoundOn(false);
    manager->PlayMusic("LobbyMusic", true);
    EXPECT_EQ(Playing(music), "-");
    // The singleton would otherwise outlast this test and break the HasInstance check above on a
    // repeated run.
    ProfileManager::DestroyIfHasInstance();
}

TEST_F(Audio, WithSoundOffEveryCallDoesNothingStopsIncluded) {
    manager->PlayMusic("ArenaMusic", true);
    manager->PlaySound("coin", true);
    soundOn = false;
    manager->StopMusic();
    manager->StopAllSound();
    manager->StopSound("coin");
    manager->PlayMusic("LobbyMusic", true);
    // Voice2 is free here, so its silence comes from the switch and not from a lack of voices.
    manager->PlaySound("chop_01", true);
    EXPECT_EQ(Playing(music), "ArenaMusic");
    EXPECT_EQ(Playing(voice1), "coin");
    EXPECT_EQ(Playing(voice2), "-");

    // The pause screen's switch: stop everything while sound is on, then turn it off.
    soundOn = true;
    // In the other order both would play on, as the first half of the test shows.
    manager->StopMusic();
    manager->StopAllSound();
    soundOn = false;
    EXPECT_EQ(Playing(music), "-");
    EXPECT_EQ(Playing(voice1), "-");
}

}  // namespace
}  // namespace Zestory
