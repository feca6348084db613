/*
 * Checks video from encoded bytes to the picture on screen. The clips are synthetic and encoded in
 * memory, so every expected grey, hue and frame number can be computed. The first tests drive the
 * decoder directly through Open, Next, Picture and Rewind; the fixture tests write the bytes as a
 * resource file, load it as a clip and let a player show it while game frames advance the clock.
 * Played times mostly end halfway through a video frame, as 0.35 s does at 10 frames per second,
 * so small rounding errors cannot change the expected frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "base/format.h"
#include "engine/engine_fixture.h"
#include "engine/ui/image.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"
#include "media/theora_writer.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Frame i is grey level 20 + 25 i over its lower half and white over its upper half: frames
// can be told apart by their colour, and up from down.
constexpr int Width = 30;  // not a whole number of the codec's blocks
// Theora codes whole 16 x 16 macroblocks, so neither side fits and the picture has to be cut out
// of a larger coded frame. The border between white and grey lies at row 9.
constexpr int Height = 18;
constexpr int Fps = 10;
constexpr int FrameTotal = 8;

// Frames 0 to 7 give 20 to 195. The step of 25 is more than twice the tolerance of 12 in NearGrey,
// so no colour passes for two neighbouring frames.
int GreyOf(int frame) { return 20 + 25 * frame; }

// The greys stay distinct and in range up to frame 9, which is 245; frame 10 would be 270 and
// wraps to 14 in a byte. Longer clips therefore suit only tests that look at frame numbers, not
// colours.
std::vector<std::uint8_t> TestClip(int frames = FrameTotal) {
    Media::ClipFormat format{Width, Height, Fps, frames, 63};
    return Media::EncodeTheora(format, [](int index, std::vector<std::uint8_t>& rgba) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                // Integer division makes rows 0 to 8 white and 9 to 17 grey. Decoded pictures are
                // read with the bottom row first, so grey is then found at small y.
                const int level = y < Height / 2 ? 255 : GreyOf(index);  // rows from the top
                std::fill_n(&rgba[(std::size_t(y) * Width + x) * 4], 3, std::uint8_t(level));
            }
    });
}

// Where the n-th Ogg page starts (0: the first); the whole length when there are fewer.
std::size_t PageStart(const std::vector<std::uint8_t>& bytes, int n) {
    // The count n goes down only on a match, because the right side of && is skipped otherwise.
    // Adding 4 to the position, rather than subtracting it from the size, keeps inputs shorter
    // than four bytes from wrapping round.
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], "OggS", 4) == 0 && n-- == 0) return at;
    return bytes.size();
}

// The codec is lossy, so each channel may be off by 12, but alpha must be exactly 255.
bool NearGrey(Color32 c, int grey) {
    return std::abs(c.r - grey) <= 12 && std::abs(c.g - grey) <= 12 && std::abs(c.b - grey) <= 12 && c.a == 255;
}

// The smallest picture there is, a single pixel, is a video like any other.
TEST(VideoDecoder, OpensAOnePixelClip) {
    const auto bytes =
        Media::EncodeTheora(Media::ClipFormat{1, 1, Fps, 2, 63},
                            [](int, std::vector<std::uint8_t>& rgba) { std::fill_n(rgba.data(), 3, 255); });
    std::string error;
    auto decoder = VideoDecoder::Open(bytes, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->Info().width, 1);
    EXPECT_EQ(decoder->Info().height, 1);
    EXPECT_EQ(decoder->Info().frameCount, 2);
    ASSERT_TRUE(decoder->Next());
    EXPECT_TRUE(NearGrey(decoder->Picture().At(0, 0), 255));
}

// Before its first frame a clip shows opaque black, written into the picture it is given and not a
// byte past it.
TEST(VideoDecoder, BeforeItsFirstFrameAClipIsOpaqueBlackWithinItsPicture) {
    const auto bytes =
        Media::EncodeTheora(Media::ClipFormat{2, 2, Fps, 1, 63},
                            [](int, std::vector<std::uint8_t>& rgba) { std::fill(rgba.begin(), rgba.end(), 200); });
    auto decoder = VideoDecoder::Open(bytes);
    ASSERT_TRUE(decoder);
    // Sixteen bytes for the picture and eight guard bytes behind it. The span passed on covers
    // just the sixteen, since a buffer of another size is not written at all.
    std::vector<std::uint8_t> buffer(2 * 2 * 4 + 8, 7);
    decoder->Picture(std::span(buffer).first(2 * 2 * 4));
    for (std::size_t i = 0; i < 16; i += 4)
        EXPECT_EQ((std::vector<int>{buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]}),
                  (std::vector<int>{0, 0, 0, 255}))
            << i / 4;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 16, buffer.end()), std::vector<std::uint8_t>(8, 7));
}

// Colours come back as they were made, each band of a picture in its own hue, and a picture of
// the wrong size is left as it was.
TEST(VideoDecoder, ColoursComeBackAsTheyWereMade) {
    constexpr int Side = 32;
    // Two columns of four bands, eight rows each, every band of another hue than its neighbours.
    const Color32 hues[] = {{220, 30, 30, 255}, {30, 200, 40, 255}, {40, 40, 220, 255}, {230, 220, 40, 255}};
    // The left column runs through hues 0, 1, 2, 3 and the right one through 2, 3, 0, 1, so a swap
    // of columns or a flip of rows shows up as a wrong hue.
    const auto hueOf = [](int column, int band) { return (band + 2 * column) % 4; };
    const auto bytes =
        Media::EncodeTheora(Media::ClipFormat{Side, Side, Fps, 1, 63}, [&](int, std::vector<std::uint8_t>& rgba) {
            for (int y = 0; y < Side; ++y)  // rows from the top
                for (int x = 0; x < Side; ++x) {
                    const Color32 c = hues[hueOf(x / 16, y / 8)];
                    std::uint8_t* p = &rgba[(std::size_t(y) * Side + std::size_t(x)) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                }
        });
    auto decoder = VideoDecoder::Open(bytes);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->Next());
    const Image picture = decoder->Picture();
    // Wider than the grey tolerance, yet any two of the four hues differ by at least 180 in some
    // channel, so a match cannot be mistaken.
    const auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24 && a.a == 255;
    };
    // Samples lie inside the bands, away from edges where colours may blend. Columns are read at x
    // 8 and 24; band 0 at row 31 - 3 = 28 and band 3 at 31 - 27 = 4.
    for (int column = 0; column < 2; ++column)
        for (int band = 0; band < 4; ++band) {
            // The picture's rows are bottom first; each band's middle.
            const Color32 got = picture.At(column * 16 + 8, Side - 1 - (band * 8 + 3));
            EXPECT_TRUE(near(got, hues[hueOf(column, band)]))
                << column << ", " << band << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
        }
    // One pixel too short. The filler 7 must survive everywhere, so a partial write fails as well.
    std::vector<std::uint8_t> wrong(std::size_t(Side) * Side * 4 - 4, 7);
    decoder->Picture(wrong);
    EXPECT_EQ(wrong, std::vector<std::uint8_t>(wrong.size(), 7));
}

TEST(VideoDecoder, ReadsEveryFrameInOrderWithItsPictureUpright) {
    const auto bytes = TestClip();
    std::string error;
    auto decoder = VideoDecoder::Open(bytes, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->Info().width, Width);
    EXPECT_EQ(decoder->Info().height, Height);
    EXPECT_DOUBLE_EQ(decoder->Info().framesPerSecond, Fps);
    EXPECT_EQ(decoder->Info().frameCount, FrameTotal);
    // The index is -1 until the first Next, which moves to frame 0.
    EXPECT_EQ(decoder->Frame(), -1);
    EXPECT_TRUE(NearGrey(decoder->Picture().At(3, 3), 0)) << "black before the first frame";
    // Into a buffer that held another picture, too.
    std::vector<std::uint8_t> reused(std::size_t(Width) * Height * 4, 0x77);
    decoder->Picture(reused);
    EXPECT_EQ(std::vector<std::uint8_t>(reused.begin(), reused.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    for (int frame = 0; frame < FrameTotal; ++frame) {
        ASSERT_TRUE(decoder->Next());
        EXPECT_EQ(decoder->Frame(), frame);
        const Image picture = decoder->Picture();
        // Row 2 lies in the grey lower half. The check after it takes the last column and top row,
        // where a picture cut wrongly from the coded frame would show.
        EXPECT_TRUE(NearGrey(picture.At(Width / 2, 2), GreyOf(frame))) << "the bottom row comes first: " << frame;
        EXPECT_TRUE(NearGrey(picture.At(Width - 1, Height - 1), 255)) << frame;
    }
    EXPECT_FALSE(decoder->Next());
    decoder->Rewind();
    ASSERT_TRUE(decoder->Next());
    EXPECT_TRUE(NearGrey(decoder->Picture().At(1, 1), GreyOf(0)));
}

struct Video : Testing::SceneFixture {
    // The file is written with its extension but loaded without it. The result is null when the
    // bytes hold no usable video, which the error test relies on.
    std::shared_ptr<VideoClip> Clip(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        files.Write(path + ".ogv", std::string(bytes.begin(), bytes.end()));
        return resources.Load<VideoClip>(path);
    }

    VideoPlayer& Player(std::shared_ptr<const VideoClip> clip) {
        SceneObject& object = scene.CreateObject("Screen", nullptr, true);
        object.AddComponent<UI::RawImage>();
        VideoPlayer& player = object.AddComponent<VideoPlayer>();
        player.clip = std::move(clip);
        player.PrepareCompleted.Add(scene, [this](VideoPlayer&) { ++prepared; });
        // The end time is read inside the callback, so it is the value a listener sees at the
        // moment of the report.
        player.LoopPointReached.Add(scene, [this](VideoPlayer& p) {
            ++ends;
            endTime = p.NormalizedEndTime();
        });
        return player;
    }

    // 50 ms frames: two game frames to each video frame.
    void Seconds(double seconds) { SceneFixture::Frames(int(std::lround(seconds * 20)), Millis(50)); }

    int prepared = 0;
    int ends = 0;
    // Outside the range 0 to 1 of real end times, so an end that was never reported cannot look
    // like one.
    float endTime = -1;
};

TEST_F(Video, PreparingShowsTheFirstFrameAndTellsSoInALaterFrame) {
    VideoPlayer& player = Player(Clip("Video/Test", TestClip()));
    EXPECT_EQ(player.Frame(), -1);
    player.Prepare();
    // Prepare has the first frame ready when it returns; only the notice waits for the next game
    // frame, which the single 50 ms step below supplies.
    EXPECT_EQ(prepared, 0) << "never inside the call";
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_EQ(player.Frame(), 0);
    Seconds(0.05);
    EXPECT_EQ(prepared, 1);
    EXPECT_FALSE(player.IsPlaying());
    const auto& texture = player.GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(player.GetComponent<UI::RawImage>()->GetTexture(), texture) << "a RawImage beside it shows the frames";
    EXPECT_EQ(texture->Width(), Width);
    // The first four bytes are the bottom left pixel, which belongs to the grey half.
    const Color32 bottom{texture->Pixels()[0], texture->Pixels()[1], texture->Pixels()[2], texture->Pixels()[3]};
    EXPECT_TRUE(NearGrey(bottom, GreyOf(0)));
}

// Another clip of the picture's size draws into the same picture; one of another height, or of
// another width, gets a picture of its own size.
TEST_F(Video, AClipOfAnotherSizeGetsAPictureOfItsSize) {
    const auto clipOf = [&](const std::string& path, int width, int height) {
        Media::ClipFormat format{width, height, Fps, 2, 63};
        return Clip(path, Media::EncodeTheora(format, [](int, std::vector<std::uint8_t>& rgba) {
                        std::fill(rgba.begin(), rgba.end(), std::uint8_t(128));
                    }));
    };
    VideoPlayer& player = Player(clipOf("Video/First", Width, Height));
    player.Prepare();
    const auto first = player.GetTexture();
    ASSERT_TRUE(first);
    // Each row is compared with the one before it: the same size, then only the height changes,
    // then only the width. A check of one dimension alone would miss one of these.
    const std::tuple<const char*, int, int, bool> next[] = {
        {"Video/Same", Width, Height, true},
        {"Video/Lower", Width, 12, false},
        {"Video/Narrower", 20, 12, false},
    };
    for (const auto& [path, width, height, kept] : next) {
        // A copy rather than a reference, because Prepare may replace the player's texture and the
        // comparison needs the former one.
        const auto before = player.GetTexture();
        player.clip = clipOf(path, width, height);
        player.Prepare();
        const auto& texture = player.GetTexture();
        ASSERT_TRUE(texture) << path;
        EXPECT_EQ(texture->Width(), width) << path;
        EXPECT_EQ(texture->Height(), height) << path;
        EXPECT_EQ(texture == before, kept) << path;
        EXPECT_EQ(player.GetComponent<UI::RawImage>()->GetTexture(), texture) << path;
    }
}

TEST_F(Video, PlaysByUnscaledTimeAndReportsItsEndOnce) {
    VideoPlayer& player = Player(Clip("Video/Test", TestClip()));
    loop.SetTimeScale(0);  // a paused game does not hold the intro
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    Seconds(0.35);
    EXPECT_EQ(player.Frame(), 3);
    const std::uint64_t version = player.GetTexture()->Version();
    // 0.65 s in all, hence frame 6. The next 0.2 s make 0.85 s and cross the end at 0.8 s.
    Seconds(0.3);
    EXPECT_EQ(player.Frame(), 6);
    EXPECT_GT(player.GetTexture()->Version(), version) << "new frames reach the texture";
    EXPECT_EQ(ends, 0);
    Seconds(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(endTime, 1) << "it ran to its last frame";
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Frame(), FrameTotal - 1);
    Seconds(1);
    EXPECT_EQ(ends, 1);
    player.Play();
    EXPECT_EQ(player.Frame(), 0) << "played again from the start";
    Seconds(0.35);
    EXPECT_EQ(player.Frame(), 3);
    EXPECT_EQ(ends, 1) << "and it runs again before it ends again";
}

TEST_F(Video, PlayAfterAPauseGoesOnFromWhereItHeld) {
    VideoPlayer& player = Player(Clip("Video/Test", TestClip()));
    player.Play();
    Seconds(0.35);
    EXPECT_EQ(player.Frame(), 3);
    player.Pause();
    // This second must not count: one more frame period after the pause leads from frame 3 to 4.
    Seconds(1);
    player.Play();
    Seconds(0.1);
    EXPECT_EQ(player.Frame(), 4);
    EXPECT_EQ(ends, 0);
    // Another clip given while paused plays from its own start.
    player.Pause();
    // The bytes are the same and only the clip differs, so frame 0 shows that Play noticed the
    // exchange instead of resuming.
    player.clip = Clip("Video/Other", TestClip());
    player.Play();
    EXPECT_EQ(player.Frame(), 0);
    Seconds(0.15);
    EXPECT_EQ(player.Frame(), 1);
}

TEST_F(Video, ALoopingPlayerStartsAgainAndAPauseHoldsItsFrame) {
    VideoPlayer& player = Player(Clip("Video/Test", TestClip()));
    player.isLooping = true;
    player.Play();
    // A lap lasts 0.8 s, so 0.25 s of the second lap have passed, which is frame 2.
    Seconds(1.05);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Frame(), 2);
    player.Pause();
    Seconds(1);
    EXPECT_EQ(player.Frame(), 2);
    scene.ApplicationPause(true);
    player.Play();
    Seconds(5);
    EXPECT_EQ(player.Frame(), 2) << "no time passes while the application is paused";
    scene.ApplicationPause(false);
    Seconds(0.1);
    EXPECT_EQ(player.Frame(), 3);
    // A long frame that runs past the end goes on into the next lap, not back to its start.
    SceneFixture::Frames(1, Millis(750));
    // 750 ms hold seven whole frame periods, and 3 + 7 - 8 = 2. A lap restarted at its beginning
    // would show frame 0.
    EXPECT_EQ(player.Frame(), 2);
}

TEST_F(Video, TheEndTimeIsTheShareOfFramesShown) {
    VideoPlayer& player = Player(Clip("Video/Long", TestClip(40)));
    EXPECT_FLOAT_EQ(player.NormalizedEndTime(), 0);
    player.Play();
    Seconds(1.05);
    player.Pause();
    EXPECT_EQ(player.Frame(), 10);
    // The share is the frame index over the count, 10 / 40. By that rule the last frame would give
    // 39 / 40, so it is a case of its own and gives 1.
    EXPECT_FLOAT_EQ(player.NormalizedEndTime(), 0.25f);
    // The frame before the last is its own share; the last one is the whole.
    player.Play();
    Seconds(2.8);
    player.Pause();
    ASSERT_EQ(player.Frame(), 38);
    EXPECT_FLOAT_EQ(player.NormalizedEndTime(), 0.95f);
    player.Play();
    Seconds(0.1);
    player.Pause();
    ASSERT_EQ(player.Frame(), 39);
    EXPECT_FLOAT_EQ(player.NormalizedEndTime(), 1);
    // Unlike Pause, Stop gives up the prepared state and the frame position.
    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_EQ(player.Frame(), -1);
}

TEST_F(Video, AFileWithoutAVideoWithFramesGivesOneErrorAndNoClip) {
    const auto good = TestClip();
    const auto pageStart = [&good](int n) { return good.begin() + std::ptrdiff_t(PageStart(good, n)); };
    // The headers fill the first two pages and frame data starts on page 2, so a cut there leaves
    // a valid start without pictures, and a cut at page 1 loses some headers.
    const std::vector<std::uint8_t> headersOnly(good.begin(), pageStart(2));
    const std::vector<std::uint8_t> firstPageOnly(good.begin(), pageStart(1));
    std::vector<std::uint8_t> brokenHeader = good;
    // An Ogg page's checksum covers the whole page, so one changed byte is enough to have it
    // rejected.
    brokenHeader[PageStart(good, 1) + 40] ^= 0xFF;
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases{
        {{'R', 'I', 'F', 'F', 1, 2, 3, 4}, "it holds no Theora video"},
        {firstPageOnly, "its video headers are cut short"},
        {headersOnly, "it has no frames"},
    };
    int index = 0;
    for (const auto& [bytes, why] : cases) {
        const std::string path = Format("Video/Bad{0}", index++);
        // The guard must exist before the load that logs. Each case has its own path, so the
        // message is tied to its file.
        Testing::ExpectLogError expected(Format("{0}.ogv: {1}", path, why));
        EXPECT_EQ(Clip(path, bytes), nullptr) << why;
        EXPECT_EQ(expected.Count(), 1) << why;
    }
    Testing::ExpectLogError expected("Video/Broken.ogv: ");
    EXPECT_EQ(Clip("Video/Broken", brokenHeader), nullptr) << "a page that fails its checksum loses a header";
}

}  // namespace
}  // namespace Zestory
