/*
 * Loads textures through a real HTTP exchange with a loopback server. HttpTextureFetch turns the
 * fixture's client into a TextureFetch; the first test hands it to a RuntimeTextureLoader and
 * looks at the providers that come back, the second calls it directly and looks at the ok flag and
 * the error. Answers arrive by callback, so each test waits in RunUntil for a local to be filled
 * before it checks the result.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../platform/loopback_server.h"
#include "../platform/net_fixture.h"
#include "engine/platform/http_client.h"
#include "engine/render/runtime_texture_loader.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

class RuntimeTexturesOverHttp : public Testing::NetFixture {
protected:
    HttpClient http{curl, loop};
};
INSTANTIATE_TEST_SUITE_P(Pumped, RuntimeTexturesOverHttp, ::testing::Values(NetworkMode::Pumped),
                         ::Zestory::Testing::ModeName);

TEST_P(RuntimeTexturesOverHttp, APictureComesOverHttpAndAnErrorStatusFails) {
    Testing::LoopbackServer server(serverAsio);
    const auto png = EncodePng(Image(3, 2, {1, 2, 3, 255}));
    server.Answer([&](const Testing::SeenRequest& r) {
        if (r.target == "/avatar.png") return Testing::CannedResponse{200, std::string(png.begin(), png.end())};
        return Testing::CannedResponse{404, "no such avatar"};
    });
    RuntimeTextureLoader loader(100, HttpTextureFetch(http, owner));
    std::vector<std::shared_ptr<ITextureProvider>> got;
    loader.LoadTexture(server.Url("http", "/avatar.png"), [&](auto p) { got.push_back(p); });
    ASSERT_TRUE(RunUntil([&] { return got.size() == 1; }));
    ASSERT_TRUE(got[0]->GetTexture());
    EXPECT_EQ(got[0]->GetTexture()->Width(), 3);

    Testing::ExpectLogError guard("Failed to load texture.");
    loader.LoadTexture(server.Url("http", "/missing.png"), [&](auto p) { got.push_back(p); });
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    // A failed load still calls back, with a provider that holds no texture, which is why waiting
    // for a second answer ends.
    EXPECT_FALSE(got[1]->GetTexture());
    EXPECT_EQ(guard.Count(), 1);
}

// Only a 2xx answer carries a picture: the statuses just past either end of that range fail.
TEST_P(RuntimeTexturesOverHttp, OnlyATwoHundredsStatusCarriesAPicture) {
    Testing::LoopbackServer server(serverAsio);
    // The server's handler reads this by reference, so each pass has to set it before starting its
    // fetch.
    int status = 200;
    server.Answer([&](const Testing::SeenRequest&) { return Testing::CannedResponse{status, "picture"}; });
    const TextureFetch fetch = HttpTextureFetch(http, owner);
    for (const auto& [answered, ok] : {std::pair{200, true}, std::pair{299, true}, std::pair{300, false},
                                       std::pair{400, false}, std::pair{500, false}}) {
        SCOPED_TRACE(answered);
        status = answered;
        // Fresh in each pass, so the result of an earlier status cannot end the wait.
        std::optional<TextureFetchResult> got;
        fetch(server.Url("http", "/avatar.png"), [&](TextureFetchResult result) { got = std::move(result); });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->ok, ok);
        EXPECT_EQ(got->error.empty(), ok) << got->error;
        if (!ok) {
            // rfind from position 0 can match only at the start: for 500 the error must open with
            // "HTTP 500", and what follows is left open.
            EXPECT_EQ(got->error.rfind("HTTP " + std::to_string(answered), 0), 0u) << got->error;
        }
    }
}

}  // namespace
}  // namespace Zestory
