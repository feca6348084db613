#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/clock.h"
#include "base/files.h"
#include "base/loop.h"
#include "engine/assets/data_node.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/video/video_clip.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "view/devices/dispenser_views.h"
#include "view/render/preview_stage.h"

namespace Zestory {
namespace {

bool IsDataAsset(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string first;
    while (std::getline(in, first))
        if (!first.empty() && first[0] != '#') break;
    return first.rfind("asset:", 0) == 0;
}

// Every template and data asset in content/ builds without a mistake: the test main fails this
// test on any error that loading logs, with the file and line.
TEST(Content, EveryTemplateAndDataAssetLoads) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
    const std::vector<std::string> yaml{".yaml"};
    for (const std::string& path : resources.List(yaml)) {
        SCOPED_TRACE(path);
        const auto file = resources.FindFile(path, yaml);
        ASSERT_TRUE(file);
        if (IsDataAsset(*file))
            EXPECT_NE(resources.LoadAs(typeid(DataAsset), true, path), nullptr);
        else
            EXPECT_NE(resources.LoadTemplate(path), nullptr);
    }
}

// Every SVG picture is measured without being drawn: the size its texture says at load is the
// size it draws at, or its sprites would be cut or stretched once it is shown.
TEST(Content, EverySvgPictureDrawsAtTheSizeItLoadsWith) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
    const std::vector<std::string> svg{".svg"};
    const std::vector<std::string> paths = resources.List(svg);
    ASSERT_GT(paths.size(), 100u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto texture = resources.Load<Texture>(path);
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->HoldsPixels());
        const auto file = resources.FindFile(path, svg);
        ASSERT_TRUE(file);
        const auto bytes = IOUtils::ReadBinaryFile(*file);
        ASSERT_TRUE(bytes);
        const Image drawn = RasteriseSvg(*bytes);
        EXPECT_EQ(texture->Size(), Vec2(float(drawn.width), float(drawn.height)));
        EXPECT_EQ(texture->Pixels().size(), drawn.pixels.size());
    }
}

// The sounds and clips that the build synthesises all load, and the ones the game names in code
// are there.
TEST(Content, EverySoundAndClipTheBuildMakesLoads) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
    const std::vector<std::string> sounds = resources.List(std::vector<std::string>{".wav"});
    for (const char* named : {"Audio/ArenaMusic", "Audio/chop_01", "Audio/chop_02", "Audio/chop_03"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), named), sounds.end()) << named;
    for (const std::string& path : sounds) {
        auto clip = resources.Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->Length(), 0.01) << path;
    }
    const std::vector<std::string> clips = resources.List(std::vector<std::string>{".ogv"});
    EXPECT_NE(std::find(clips.begin(), clips.end(), "Video/IntroVideoTutorial"), clips.end());
    for (const std::string& path : clips) {
        auto clip = resources.Load<VideoClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GT(clip->FrameCount(), 1) << path;
    }
}

// The chef of an outfit reveal stands on the preview layer, which only a preview stage's camera
// draws: a duplicate outfit's reveal, shown before it turns into its price, needs one as much as
// a new outfit's.
TEST(Content, EveryOutfitRevealDrawsItsChefOnAPreviewStage) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
    Scene scene(loop, resources);
    for (const char* path : {"ui/Pool/Rewards/SkinRewardView", "ui/Pool/Rewards/ConvertedSkinRewardView"}) {
        SceneObject* reveal = scene.Instantiate(path);
        ASSERT_NE(reveal, nullptr) << path;
        EXPECT_NE(reveal->GetComponentInChildren<PreviewStage>(), nullptr) << path;
    }
}

// A sauce dispenser names its states as triggers of its bottle's graph: every device that has one
// takes every state without a warning that its graph lacks the trigger.
TEST(Content, EverySauceDispenserGraphHasATriggerForEachState) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(Testing::SourceContent(), loop);
    resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
    Scene scene(loop, resources);
    const std::vector<std::string> yaml{".yaml"};
    int dispensers = 0;
    for (const std::string& path : resources.List(yaml)) {
        if (path.rfind("Restaurant/Arena/Devices/", 0) != 0 || path.find("/Parts/") != std::string::npos) continue;
        const auto file = resources.FindFile(path, yaml);
        std::ifstream in(*file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("SousDispencerAnimator") == std::string::npos) continue;
        SCOPED_TRACE(path);
        SceneObject* device = scene.Instantiate(path);
        ASSERT_NE(device, nullptr);
        auto* animator = device->GetComponentInChildren<SousDispencerAnimator>();
        ASSERT_NE(animator, nullptr);
        ++dispensers;
        for (int state : {DispencerAnimator::FillStart, DispencerAnimator::FillEnd, DispencerAnimator::FillPrepare,
                          DispencerAnimator::Default})
            animator->SetState(state);
        device->Destroy();
    }
    EXPECT_GT(dispensers, 0);
    EXPECT_FALSE(Testing::LogContains("the graph has no such parameter"));
}

}  // namespace
}  // namespace Zestory
