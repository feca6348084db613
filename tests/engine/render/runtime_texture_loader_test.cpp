/*
 * Drives RuntimeTextureLoader with downloads that end only when a test says so, which lets it look
 * at the loader before and after that moment. Downloads takes the place of the network and keeps
 * the requests in the order they were made; Answers collects the providers handed back, also in
 * order. A test asks for a key, ends a request by its index, then checks the answers, the use
 * counts and the cache. Both helpers are captured by pointer in the functions they give out, so
 * they are declared before the loader and outlive it.
 */
#include <gtest/gtest.h>

#include "engine/render/runtime_texture_loader.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct Downloads {
    struct Request {
        std::string url;
        std::function<void(TextureFetchResult)> done;
    };
    std::vector<Request> requests;

    TextureFetch Fetch() {
        // Nothing is answered here: the callback is stored, and the download stays open until a
        // test calls it.
        return [this](const std::string& url, std::function<void(TextureFetchResult)> done) {
            requests.push_back({url, std::move(done)});
        };
    }
    static std::string Png() {
        const auto bytes = EncodePng(Image(2, 2, {10, 20, 30, 255}));
        return {bytes.begin(), bytes.end()};
    }
    // at() throws if the loader never made request i, so a missing download fails the test instead
    // of reading past the end.
    void Succeed(std::size_t i) { requests.at(i).done({true, Png(), ""}); }
    void Fail(std::size_t i) { requests.at(i).done({false, "Not Found", "HTTP 404"}); }
};

struct Answers {
    std::vector<std::shared_ptr<ITextureProvider>> got;
    TextureCallback Callback() {
        return [this](std::shared_ptr<ITextureProvider> p) { got.push_back(std::move(p)); };
    }
};

const std::string Url = "https://avatars.example.test/u/1.png";

TEST(RuntimeTextures, WaitingCallersShareOneDownloadAndLaterOnesTheCache) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(100, downloads.Fetch());
    for (int i = 0; i < 3; ++i) loader.LoadTexture(Url, answers.Callback());
    EXPECT_EQ(downloads.requests.size(), 1u);
    EXPECT_TRUE(answers.got.empty()) << "nothing before the download ends";
    downloads.Succeed(0);
    ASSERT_EQ(answers.got.size(), 3u);
    // The callers get one shared provider, which is why its use count below is 3.
    EXPECT_EQ(answers.got[0], answers.got[2]);
    auto* picture = dynamic_cast<RuntimeTextureWrapper*>(answers.got[0].get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->UsagesCount, 3);
    ASSERT_TRUE(picture->GetTexture());
    EXPECT_EQ(picture->GetTexture()->Width(), 2);
    EXPECT_EQ(picture->Key(), Url);

    loader.LoadTexture(Url, answers.Callback());
    EXPECT_EQ(answers.got.size(), 4u) << "at once, from the cache";
    EXPECT_EQ(downloads.requests.size(), 1u);
    EXPECT_EQ(picture->UsagesCount, 4);
}

TEST(RuntimeTextures, UnusedPicturesGoOnlyWhenTheCacheIsOverItsThreshold) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(2, downloads.Fetch());
    // i serves both as the URL's suffix and as the request's index, which holds only while each
    // load starts a new download.
    auto download = [&](int i) {
        loader.LoadTexture(Url + std::to_string(i), answers.Callback());
        downloads.Succeed(std::size_t(i));
    };
    download(0);
    download(1);
    answers.got[0]->Release();
    answers.got[1]->Release();
    EXPECT_EQ(loader.CachedCount(), 2u) << "at the threshold nothing goes, whatever the counts";
    download(2);
    // Counts 0, 0 and 1: a release (of any picture, even one at 0 already) drops those below 1.
    answers.got[0]->Release();
    EXPECT_EQ(loader.CachedCount(), 1u);
    // The count went 1, 0, -1: a release at 0 is still counted, and nothing stops it there.
    EXPECT_EQ(dynamic_cast<RuntimeTextureWrapper&>(*answers.got[0]).UsagesCount, -1);
    EXPECT_FALSE(answers.got[1]->GetTexture()) << "a dropped picture lets go of its texture";
    EXPECT_TRUE(answers.got[2]->GetTexture());
    // A later collection drops only what is unused then: a picture fetched again after it went stays.
    loader.LoadTexture(Url + "0", answers.Callback());
    // The reload is the fourth request, so its index is 3 though its URL ends in 0; the next
    // download can use 4 for both again.
    downloads.Succeed(3);
    download(4);
    // Three pictures are cached now (2, the reloaded 0, and 4), over the threshold of 2. This
    // release takes the count of 4 from 1 to 0, so it alone goes.
    answers.got[4]->Release();
    EXPECT_EQ(loader.CachedCount(), 2u);
    EXPECT_TRUE(answers.got[3]->GetTexture());
    EXPECT_TRUE(answers.got[2]->GetTexture());
    EXPECT_FALSE(answers.got[4]->GetTexture());
}

TEST(RuntimeTextures, AFailedDownloadIsLoggedOnceAnsweredEmptyAndNotCached) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(100, downloads.Fetch());
    loader.LoadTexture(Url, answers.Callback());
    loader.LoadTexture(Url, answers.Callback());
    {
        // Two callers wait on this download, yet one error is logged: logging goes by download,
        // answering by caller.
        Testing::ExpectLogError guard("Failed to load texture.");
        downloads.Fail(0);
        EXPECT_EQ(guard.Count(), 1);
    }
    ASSERT_EQ(answers.got.size(), 2u);
    for (auto& p : answers.got) {
        EXPECT_EQ(p->Key(), Url);
        EXPECT_FALSE(p->GetTexture());
        EXPECT_FALSE(p->GetSprite());
    }
    EXPECT_EQ(loader.CachedCount(), 0u);
    EXPECT_EQ(loader.DownloadingCount(), 0u);
    loader.LoadTexture(Url, answers.Callback());
    EXPECT_EQ(downloads.requests.size(), 2u) << "tried again";

    Testing::ExpectLogError guard("Failed to load texture.");
    // The fetch itself reports success here, so the failure has to come from decoding the body.
    downloads.requests[1].done({true, "<html>not a picture</html>", ""});
    EXPECT_FALSE(answers.got.back()->GetTexture()) << "a body that is no picture fails too";
}

TEST(RuntimeTextures, OnlyAbsoluteHttpUrlsAreDownloaded) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(100, downloads.Fetch());
    const char* notDownloaded[] = {"avatar 7",           "file:///etc/passwd",
                                   "/var/avatars/1.png", "../secret.png",
                                   "ftp://host/a.png",   "http://",
                                   "https:///path",      "avatar_7"};
    for (const char* key : notDownloaded) {
        answers.got.clear();
        loader.LoadTexture(std::string(key), answers.Callback());
        ASSERT_EQ(answers.got.size(), 1u) << key;
        EXPECT_EQ(answers.got[0]->Key(), key);
        EXPECT_FALSE(answers.got[0]->GetTexture());
    }
    EXPECT_TRUE(downloads.requests.empty());
    EXPECT_TRUE(RuntimeTextureLoader::IsDownloadable("HTTP://Host.test/a.png?size=64"));
    // A link holds printable characters only, and none that a URL must escape: each of these
    // in an otherwise good link refuses it; the printable ones at the ends of the range pass.
    for (const char c : {' ', '\x1f', '\x7f', '"', '<', '>', '\\', '^', '`', '{', '|', '}'}) {
        const std::string link = std::string("https://host.test/a") + c + "b.png";
        EXPECT_FALSE(RuntimeTextureLoader::IsDownloadable(link)) << int(c);
    }
    EXPECT_TRUE(RuntimeTextureLoader::IsDownloadable("https://host.test/!a~b.png"));
}

TEST(RuntimeTextures, BuiltInKeysAndNoKeyAnswerAtOnceAndCountNoUse) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(100, downloads.Fetch());
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture>(Image(1, 1)));
    loader.AddBuiltInSprite("avatar_back", sprite);
    // A built-in may be registered without a sprite: its answer keeps the key and has no sprite.
    loader.AddBuiltInSprite("avatar_missing", nullptr);
    loader.LoadTexture(std::string("avatar_back"), answers.Callback());
    loader.LoadTexture(std::string("avatar_missing"), answers.Callback());
    loader.LoadTexture(std::nullopt, answers.Callback());
    ASSERT_EQ(answers.got.size(), 3u);
    EXPECT_EQ(answers.got[0]->GetSprite(), sprite);
    answers.got[0]->Release();
    EXPECT_EQ(answers.got[0]->GetSprite(), sprite) << "releasing a built-in changes nothing";
    EXPECT_EQ(answers.got[1]->Key(), "avatar_missing");
    EXPECT_FALSE(answers.got[1]->GetSprite());
    EXPECT_FALSE(answers.got[2]->Key());
}

TEST(RuntimeTextures, ADownloadEndingAfterDisposeReachesNoOne) {
    Downloads downloads;
    Answers answers;
    RuntimeTextureLoader loader(100, downloads.Fetch());
    loader.LoadTexture(Url, answers.Callback());
    loader.Dispose();
    // The loader's callback is still called after Dispose; it must neither answer the waiting
    // caller nor fill the cache.
    downloads.Succeed(0);
    EXPECT_TRUE(answers.got.empty());
    EXPECT_EQ(loader.CachedCount(), 0u);
    {
        auto gone = std::make_unique<RuntimeTextureLoader>(100, downloads.Fetch());
        gone->LoadTexture(Url, answers.Callback());
    }
    // The stored callback has outlived the loader that made it, so it has to find that out without
    // touching the loader.
    downloads.Succeed(1);
    EXPECT_TRUE(answers.got.empty()) << "nor after the loader is gone";
}

}  // namespace
}  // namespace Zestory
