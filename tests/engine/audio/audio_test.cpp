#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/format.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/engine_fixture.h"
#include "support/loaded_library.h"
#include "support/log_guard.h"
#include "support/wav_file.h"

namespace Zestory {
namespace {

using Testing::WavFile;
using Testing::WavFormat;

struct Audio : Testing::SceneFixture {
    std::shared_ptr<AudioClip> Clip(const std::string& path, double seconds, const WavFormat& format = {}) {
        const auto bytes = WavFile(seconds, format);
        files.Write(path + ".wav", std::string(bytes.begin(), bytes.end()));
        return resources.Load<AudioClip>(path);
    }

    AudioSource& Source(std::shared_ptr<const AudioClip> clip, bool loop = false) {
        AudioSource& source = scene.CreateObject("Source").AddComponent<AudioSource>();
        source.clip = std::move(clip);
        source.loop = loop;
        return source;
    }

    void Seconds(double seconds) { Frames(int(std::lround(seconds * 1000 / 20)), Millis(20)); }
};

TEST_F(Audio, ClipsKnowTheirLengthFromTheirFormat) {
    auto mono = Clip("Audio/mono", 0.5);
    auto stereo = Clip("Audio/stereo", 1.25, {22050, 2, 8});
    ASSERT_TRUE(mono && stereo);
    EXPECT_DOUBLE_EQ(mono->Length(), 0.5);
    EXPECT_EQ(mono->Name(), "mono");
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->Frequency(), 22050);
    EXPECT_NEAR(stereo->Length(), 1.25, 1.0 / 22050);
}

// Chunks the player does not know, before or after the sound, are stepped over, odd sizes with
// their pad byte.
TEST_F(Audio, OtherChunksAreSteppedOver) {
    using Testing::PutChunk;
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", Testing::FormatChunk({}));
    PutChunk(chunks, "LIST", {1, 2, 3});
    PutChunk(chunks, "data", std::vector<std::uint8_t>(8000 * 2 / 4, 0));  // a quarter of a second
    PutChunk(chunks, "cue ", std::vector<std::uint8_t>(8000 * 2, 0));
    const auto bytes = Testing::Riff(chunks);
    files.Write("Audio/tagged.wav", std::string(bytes.begin(), bytes.end()));
    const auto clip = resources.Load<AudioClip>("Audio/tagged");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.25);
    // Bytes after the last chunk too few for another chunk's head are left alone.
    auto trailing = bytes;
    trailing.insert(trailing.end(), 7, 0xAB);
    files.Write("Audio/trailing.wav", std::string(trailing.begin(), trailing.end()));
    const auto cut = resources.Load<AudioClip>("Audio/trailing");
    ASSERT_TRUE(cut);
    EXPECT_DOUBLE_EQ(cut->Length(), 0.25);
}

TEST_F(Audio, AFileThatIsNotAPlayableWaveGivesOneErrorAndNoClip) {
    using Testing::FormatChunk;
    using Testing::PutChunk;
    using Testing::Riff;
    auto withChunks = [](std::initializer_list<std::pair<std::string, std::vector<std::uint8_t>>> chunks) {
        std::vector<std::uint8_t> all;
        for (const auto& [tag, body] : chunks) PutChunk(all, tag, body);
        return Riff(all);
    };
    std::vector<std::uint8_t> cut = WavFile(0.1);
    cut.resize(cut.size() - 10);
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases{
        {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAVE file"},
        {WavFile(0.1, {8000, 1, 32, 3}), "only integer PCM sound is played"},
        {WavFile(0.1, {8000, 3, 16}), "a sound has one or two channels"},
        {WavFile(0.1, {8000, 0, 16}), "a sound has one or two channels"},
        {WavFile(0.1, {8000, 1, 24}), "a sound has 8 or 16 bits a sample"},
        {WavFile(0.1, {0, 1, 16}), "its sample rate is out of range"},
        {withChunks({{"data", {0, 0}}, {"fmt ", FormatChunk({})}}), "its data comes before its format"},
        {withChunks({{"fmt ", FormatChunk({})}}), "it has no data chunk"},
        {withChunks({{"fmt ", {1, 0}}}), "its format chunk is cut short"},
        {cut, "its data is cut short"},
    };
    int index = 0;
    for (const auto& [bytes, why] : cases) {
        const std::string path = Format("Audio/Bad{0}", index++);
        files.Write(path + ".wav", std::string(bytes.begin(), bytes.end()));
        Testing::ExpectLogError expected(Format("{0}.wav: {1}", path, why));
        EXPECT_EQ(resources.Load<AudioClip>(path), nullptr) << why;
        EXPECT_EQ(expected.Count(), 1) << why;
    }
}

TEST_F(Audio, ASourcePlaysForItsClipsLengthInUnscaledTime) {
    AudioSource& once = Source(Clip("Audio/one", 1.0));
    AudioSource& looped = Source(resources.Load<AudioClip>("Audio/one"), true);
    loop.SetTimeScale(0);  // a paused level does not hold sounds
    once.Play();
    looped.Play();
    EXPECT_TRUE(once.IsPlaying()) << "from the frame it starts";
    Seconds(0.6);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_NEAR(once.Time(), 0.6, 1e-9);
    Seconds(0.6);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.Time(), 0.2, 1e-9) << "a loop starts again";
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());

    EXPECT_EQ(looped.Time(), 0) << "a stopped source is at no time";

    once.Play();
    EXPECT_TRUE(once.IsPlaying()) << "playing again starts from the beginning";
    EXPECT_DOUBLE_EQ(once.Time(), 0);
    // At exactly its length, a clip played once is over.
    Seconds(1.0);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.Time(), 0);
}

TEST_F(Audio, APausedApplicationHoldsItsSoundsAndADisabledSourceStops) {
    AudioSource& source = Source(Clip("Audio/one", 1.0));
    source.Play();
    Seconds(0.4);
    scene.ApplicationPause(true);
    Seconds(5);
    EXPECT_TRUE(source.IsPlaying());
    scene.ApplicationPause(false);
    Seconds(0.4);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.8, 1e-9);
    Seconds(0.4);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "a disabled source does not start";
    source.SetEnabled(true);
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "nothing to play";
}

// A source holds the clip it plays while it plays, also once its own field names another, and lets
// go of it when it stops, so that a clip nothing else holds is freed.
TEST_F(Audio, AStoppedSourceLetsGoOfTheClipItPlayed) {
    std::shared_ptr<AudioClip> made = AudioClip::FromWav(WavFile(1.0), "made.wav");
    ASSERT_TRUE(made);
    const std::weak_ptr<AudioClip> watched = made;
    AudioSource& source = Source(std::move(made));
    source.Play();
    source.clip = nullptr;
    Seconds(0.4);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(watched.expired()) << "held while it plays";
    source.Stop();
    EXPECT_TRUE(watched.expired());
}

TEST_F(Audio, SourcesFromATemplateCarryTheirClipLoopAndVolume) {
    Clip("Audio/fry", 0.5);
    files.Write("Stove.yaml", "Pan: {AudioSource: {clip: Audio/fry, loop: true, volume: 0.25}}\n");
    SceneObject* stove = scene.Instantiate("Stove");
    ASSERT_NE(stove, nullptr);
    AudioSource* source = stove->GetComponentInChildren<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip->Name(), "fry");
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->Volume(), 1);
}

// The program starts without the mixer's library (and its decoders' libraries): the first open
// loads it. Seen in a process of its own, where nothing has opened the output yet.
TEST(MixerLibrary, IsLoadedByTheFirstOpenNotWithTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto loaded = [] { return Testing::LibraryIsLoaded("libSDL2_mixer-2.0.so.0"); };
            if (loaded()) {
                std::fputs("the mixer came with the program", stderr);
                std::_Exit(1);
            }
            std::string error;
            if (!AudioDevice::Open(&error, "dummy")) {
                std::fputs(error.c_str(), stderr);
                std::_Exit(2);
            }
            const bool after = loaded();
            AudioDevice::Close();
            std::fflush(stderr);
            std::_Exit(after ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// The mixer itself, on SDL's driver that plays to nowhere.
struct Mixer : Audio {
    void SetUp() override {
        std::string error;
        if (!AudioDevice::Open(&error, "dummy")) GTEST_SKIP() << error;
    }
    void TearDown() override { AudioDevice::Close(); }
};

TEST_F(Mixer, SoundsStopsAndForgetsClips) {
    auto clip = Clip("Audio/long", 2.0, {22050, 1, 16});
    AudioDevice::Voice first = AudioDevice::Play(*clip, true, 0.5f);
    ASSERT_TRUE(first);
    EXPECT_TRUE(AudioDevice::IsSounding(first));
    AudioDevice::Stop(first);
    EXPECT_FALSE(AudioDevice::IsSounding(first));

    // A later sound on the same channel is not the stopped one.
    AudioDevice::Voice second = AudioDevice::Play(*clip, true, 0.5f);
    ASSERT_TRUE(second);
    AudioDevice::Stop(first);
    EXPECT_TRUE(AudioDevice::IsSounding(second));

    // A source plays through it too, and stops it.
    AudioSource& source = Source(clip, true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();

    // A clip that goes away takes its sounds with it.
    AudioDevice::Voice third = AudioDevice::Play(*clip, true, 1);
    ASSERT_TRUE(third);
    const std::shared_ptr<AudioClip> alone = AudioClip::FromWav(WavFile(1.0), "alone.wav");
    AudioDevice::Voice fourth = AudioDevice::Play(*alone, true, 1);
    ASSERT_TRUE(fourth);
    AudioDevice::Forget(*clip);
    EXPECT_FALSE(AudioDevice::IsSounding(second));
    EXPECT_FALSE(AudioDevice::IsSounding(third));
    EXPECT_TRUE(AudioDevice::IsSounding(fourth));
}

// Closing the mixer silences every voice and takes later plays nowhere; opened again, it plays
// anew and the voices of before stay silent. Closing twice is no mistake.
TEST_F(Mixer, ClosingSilencesEveryVoiceAndAReopenedMixerStartsAfresh) {
    auto clip = Clip("Audio/long", 2.0, {22050, 1, 16});
    const AudioDevice::Voice before = AudioDevice::Play(*clip, true, 1);
    ASSERT_TRUE(before);
    AudioDevice::Close();
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_FALSE(AudioDevice::IsSounding(before));
    EXPECT_FALSE(AudioDevice::Play(*clip, true, 1));
    AudioDevice::Close();

    std::string error;
    ASSERT_TRUE(AudioDevice::Open(&error, "dummy")) << error;
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_FALSE(AudioDevice::IsSounding(before));
    const AudioDevice::Voice after = AudioDevice::Play(*clip, true, 1);
    ASSERT_TRUE(after);
    EXPECT_TRUE(AudioDevice::IsSounding(after));
    AudioDevice::Stop(before);
    EXPECT_TRUE(AudioDevice::IsSounding(after)) << "a voice of before stops nothing now";
}

// A clip that reads as a sound here but that the mixer refuses (an extensible format chunk cut to
// the plain one's size) stays silent, said once, and is not tried again at every play.
TEST_F(Mixer, AClipItCannotReadIsSilentAndNamedOnce) {
    auto odd = Clip("Audio/odd", 0.5, {8000, 1, 16, 0xFFFE});
    ASSERT_TRUE(odd);
    for (int play = 0; play < 2; ++play) EXPECT_FALSE(AudioDevice::Play(*odd, false, 1)) << play;
    const auto logs = Testing::CapturedLogs();
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const LogRecord& r) { return r.message.find("the mixer cannot read it") == 0; }),
              1);
    EXPECT_TRUE(AudioDevice::Play(*Clip("Audio/plain", 0.5), false, 1)) << "other clips still sound";
}

TEST_F(Audio, WithoutADeviceNothingSoundsButSourcesStillPlay) {
    ASSERT_FALSE(AudioDevice::IsOpen());
    auto clip = Clip("Audio/one", 1.0);
    EXPECT_FALSE(AudioDevice::Play(*clip, false, 1));
    AudioSource& source = Source(clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

}  // namespace
}  // namespace Zestory
