/*
 * Drives an avatar widget through picture requests whose downloads complete on demand, checking
 * which picture ends up visible and how often a shared one is released. The fixture publishes its
 * own controller through the Game global before building the widget, and that controller's fetch
 * function merely queues completion callbacks. A test then calls Finish with a request's index, in
 * whatever order it needs, and reads the result from the active state of the template's parts and
 * the texture's width.
 */
#include <gtest/gtest.h>

#include "core/avatars_controller.h"
#include "core/game.h"
#include "engine/engine_fixture.h"
#include "engine/render/image.h"
#include "engine/render/runtime_texture_loader.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "ui/widgets/async_loading_avatar.h"

namespace Zestory {
namespace {

// Downloads that finish when the test says, each with a picture as wide as its number.
struct Avatars : Testing::SceneFixture {
    std::vector<std::function<void(TextureFetchResult)>> downloads;
    // The callback writes into the vector above, which is declared first and so is destroyed after
    // the controller.
    AvatarsController controller{nullptr, [this](const std::string&, std::function<void(TextureFetchResult)> done) {
                                     downloads.push_back(std::move(done));
                                 }};
    AsyncLoadingAvatar* avatar = nullptr;

    void SetUp() override {
        Game::avatarsController = &controller;
        files.Write("Avatar.yaml",
                    "RectTransform: {}\n"
                    "AsyncLoadingAvatar: {image: Picture, rawImage: Photo, loadingSpinner: Spinner}\n"
                    "Picture: {RectTransform: {}, Image: {}}\n"
                    "Photo: {RectTransform: {}, RawImage: {}}\n"
                    "Spinner: {RectTransform: {}}\n");
        avatar = scene.Instantiate("Avatar")->GetComponent<AsyncLoadingAvatar>();
    }
    // The controller is a member of the fixture, so the global pointer must not outlive it.
    void TearDown() override { Game::avatarsController = nullptr; }

    // Index 0 yields a picture 1 pixel wide and index 1 one of 2, so a width names its request and
    // 0 stays free for "nothing shown".
    void Finish(std::size_t i) {
        const auto png = EncodePng(Image(int(i) + 1, 1, {200, 100, 50, 255}));
        downloads.at(i)({true, std::string(png.begin(), png.end()), ""});
    }
    bool Shows(const char* part) const { return avatar->Object().Find(part)->ActiveSelf(); }
    int ShownWidth() const {
        const auto& texture = avatar->Texture()->GetTexture();
        return texture && Shows("Photo") ? texture->Width() : 0;
    }
};

TEST_F(Avatars, OnlyThePictureOfTheLastRequestShowsUntilCleared) {
    avatar->SetAvatar("https://pictures.example.test/first.png");
    avatar->SetAvatar("https://pictures.example.test/second.png");
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_TRUE(avatar->IsLoading());
    Finish(1);
    EXPECT_FALSE(avatar->IsLoading());
    EXPECT_EQ(ShownWidth(), 2);
    EXPECT_FALSE(Shows("Picture"));
    // The older request completes last; a width of 1 here would mean it had replaced the newer
    // picture.
    Finish(0);
    EXPECT_EQ(ShownWidth(), 2);
    // Cleared, the template's own picture is back in the photo's place.
    avatar->Clear();
    EXPECT_TRUE(Shows("Picture"));
    EXPECT_FALSE(Shows("Photo"));
}

TEST_F(Avatars, APictureArrivingAfterClearIsNotShown) {
    avatar->SetAvatar("https://pictures.example.test/first.png");
    avatar->Clear();
    Finish(0);
    EXPECT_EQ(ShownWidth(), 0);
    EXPECT_TRUE(Shows("Picture"));
    EXPECT_FALSE(avatar->IsLoading());
}

// A picture shared with others is given back once for each time it was shown, however often the
// avatar is cleared: another user of it keeps it.
TEST_F(Avatars, ClearingGivesThePictureBackOnce) {
    const std::string url = "https://pictures.example.test/first.png";
    avatar->SetAvatar(url);
    Finish(0);
    std::shared_ptr<ITextureProvider> other;
    controller.LoadAvatar(url, [&](std::shared_ptr<ITextureProvider> picture) { other = std::move(picture); });
    // No second Finish is needed: the same address is served from the picture already fetched.
    Frames(1);
    auto* picture = dynamic_cast<RuntimeTextureWrapper*>(other.get());
    ASSERT_NE(picture, nullptr);
    // One use belongs to the avatar, the other to the direct request above.
    EXPECT_EQ(picture->UsagesCount, 2);
    avatar->Clear();
    avatar->Clear();
    avatar->SetAvatar("");
    EXPECT_EQ(picture->UsagesCount, 1);
}

}  // namespace
}  // namespace Zestory
