#include <gtest/gtest.h>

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
    EXPECT_FALSE(got[1]->GetTexture());
    EXPECT_EQ(guard.Count(), 1);
}

}  // namespace
}  // namespace Zestory
