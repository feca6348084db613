// The game profile's diffs as a player in the lobby sees them: the wallet follows the next
// version at once, and a gap costs one reload of the whole document.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/game.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/widgets/counter_animator.h"

namespace Zestory {
namespace {

using Testing::ScriptedBackend;

constexpr std::uint32_t GameProfile = 3;
constexpr std::uint32_t TokensField = 4;

// The game document of a player past the tutorial whose "gold" entries hold these counts, in
// this order.
::pdata::PDataGameBase WithGold(std::initializer_list<std::uint32_t> entries) {
    ::pdata::PDataGameBase game;
    game.mutable_skins();
    for (std::uint32_t step :
         {1, 2, 299, 409, 425, 429, 1099, 1199, 1299, 1350, 1370, 1699, 1809, 1819, 2099, 2250, 2399, 2999, 3099})
        game.mutable_tutorial()->add_completedtutorials(step);
    for (std::uint32_t count : entries) {
        auto* token = game.mutable_tokens()->add_actualtokens();
        token->set_tokentypeid("gold");
        token->set_count(count);
    }
    return game;
}

struct LobbyDocuments : Testing::AppFixture {
    // What the server holds; a reload answers it unless held back (it is then still on its way
    // when the test ends).
    std::uint64_t heldVersion = 41;
    ::pdata::PDataGameBase held = WithGold({300});
    bool answerReloads = true;

    LobbyDocuments() {
        script = [this](ScriptedBackend& b) {
            b.socketRequest = [this, &b](const ::events::Event& request) -> std::optional<::events::Event> {
                if (request.path() != "tavo/GetProfile") return b.DefaultSocket(request);
                if (!answerReloads) return std::nullopt;
                ::tavo::GetProfileResponse response;
                auto& entry = (*response.mutable_profiles())[GameProfile];
                entry.set_profileid(GameProfile);
                entry.set_version(heldVersion);
                entry.set_payload(held.SerializeAsString());
                return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
            };
        };
    }

    // The server moves to `version` and pushes the change of the tokens section.
    void PushGold(std::uint64_t version, std::initializer_list<std::uint32_t> entries) {
        held = WithGold(entries);
        heldVersion = version;
        ::pdata::PDataGameBase diff = held;
        diff.mutable_changedfields()->add_changedfields(TokensField);
        ::events::PDataDiff push;
        auto& entry = (*push.mutable_diffs())[GameProfile];
        entry.set_profileid(GameProfile);
        entry.set_version(version);
        entry.set_payload(diff.SerializeAsString());
        ::events::Event event;
        event.set_type(::events::ETGLPDataDiff);
        event.set_payload(push.SerializeAsString());
        backend->Push(event);
    }
    std::string ShownGold() {
        auto* panel = Game::uiManager->GetPanel<ResourcePanel>();
        return panel->TokenWalletView("gold")->Counter().Label()->GetText();
    }
};

TEST_F(LobbyDocuments, TheNextVersionMovesTheWalletAndAGapReloadsOnce) {
    ASSERT_TRUE(LaunchToEntry());
    ASSERT_TRUE(Wait(3));
    ASSERT_EQ(ShownGold(), "300");
    ASSERT_EQ(Seen("tavo/GetProfile"), 1);

    // Two "gold" entries: the first counts.
    PushGold(42, {5, 7});
    ASSERT_TRUE(Wait(3));
    EXPECT_EQ(ShownGold(), "5");
    EXPECT_EQ(Seen("tavo/GetProfile"), 1) << "the next version needs no reload";

    // Version 43 never came: the diff is not applied and the whole document is asked for, once.
    answerReloads = false;
    PushGold(44, {900});
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(ShownGold(), "5");
    EXPECT_EQ(Seen("tavo/GetProfile"), 2);
}

}  // namespace
}  // namespace Zestory
