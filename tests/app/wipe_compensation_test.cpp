// The wipe compensation at the end of start-up: which invoice counts, the window and its text by
// the gems, the confirmation only after the tap, and rewards that do not parse.
#include <gtest/gtest.h>

#include <functional>

#include "app/loading/wipe_compensation_step.h"
#include "app_fixture.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

using Core::Loading::CheckWipeCompensationLoadingStep;
using Testing::ScriptedBackend;

std::string GemsReward(std::uint32_t gems) {
    SvConfigGame::Reward reward;
    auto* token = reward.add_tokens();
    token->set_tokentypeid("gold");
    token->set_count(5);
    token = reward.add_tokens();
    token->set_tokentypeid("gems");
    token->set_count(gems);
    return reward.SerializeAsString();
}

void AddInvoice(google::protobuf::RepeatedPtrField<::invoices::Invoice>& list, const std::string& id,
                const std::string& title, std::string reward = GemsReward(10)) {
    auto* invoice = list.Add();
    invoice->set_invoiceid(id);
    invoice->mutable_content()->set_title(title);
    invoice->set_reward(std::move(reward));
}

TEST(WipeCompensationInvoice, AGlobalOneComesFirstAndTheLastOfItsKindWins) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> own, global;  // id, title
        const char* chosen;                                            // none: nullptr
    };
    const Case cases[] = {
        {"none titled so", {{"a", "Welcome"}}, {{"g", "Sale"}}, nullptr},
        {"own only", {{"a", "WipeCompensation2"}, {"b", "WipeCompensation2"}}, {}, "b"},
        {"global first",
         {{"a", "WipeCompensation2"}},
         {{"g1", "WipeCompensation2"}, {"g2", "WipeCompensation2"}},
         "g2"},
        {"the title's case counts", {{"a", "wipecompensation2"}}, {{"g", "WipeCompensation"}}, nullptr},
    };
    for (const Case& c : cases) {
        ::invoices::GetInvoicesResponse response;
        for (const auto& [id, title] : c.own) AddInvoice(*response.mutable_invoices(), id, title);
        for (const auto& [id, title] : c.global) AddInvoice(*response.mutable_globalinvoices(), id, title);
        response.add_invoices()->set_invoiceid("without content");
        const auto* found = CheckWipeCompensationLoadingStep::FindCompensation(response);
        if (c.chosen)
            EXPECT_TRUE(found && found->invoiceid() == c.chosen) << c.name;
        else
            EXPECT_EQ(found, nullptr) << c.name;
    }
}

// With no back-end client there is nobody to ask: the step goes on at once, once.
TEST(WipeCompensationStep, WithoutABackEndClientGoesOnAtOnce) {
    ASSERT_EQ(Game::Vexo(), nullptr);
    CheckWipeCompensationLoadingStep step;
    int finishes = 0;
    const Trackable owner;
    step.Run(Callback<>(owner, [&] { ++finishes; }));
    EXPECT_EQ(finishes, 1);
}

struct WipeCompensation : Testing::AppFixture {
    // One compensation with `reward`: in the player's own invoice list, or a global one.
    void Offer(const std::string& reward, bool global = false) {
        script = [this, reward, global](ScriptedBackend& b) {
            b.socketRequest = [this, &b, reward,
                               global](const ::events::Event& request) -> std::optional<::events::Event> {
                if (request.path() == "invoices/GetInvoices") {
                    if (onAsked) onAsked();
                    ::invoices::GetInvoicesResponse response;
                    auto& list = global ? *response.mutable_globalinvoices() : *response.mutable_invoices();
                    AddInvoice(list, "00000000-0000-4000-8000-0000000000aa", "WipeCompensation2", reward);
                    list.rbegin()->set_isglobal(global);
                    return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
                }
                if (request.path() == "invoices/ConfirmInvoice") {
                    ::invoices::ConfirmInvoiceRequest sent;
                    sent.ParseFromString(request.payload());
                    confirmed.push_back(sent.invoiceid());
                    confirmedGlobal.push_back(sent.isglobal());
                    if (confirmCode != 200) return ScriptedBackend::Answer(request, confirmCode);
                }
                return b.DefaultSocket(request);
            };
        };
    }
    static std::string Text(const char* key) { return LocalizationManager::Instance()->Get(key); }

    std::vector<std::string> confirmed;
    std::vector<bool> confirmedGlobal;  // the confirmations' IsGlobal, in order
    int confirmCode = 200;              // the server's answer to a confirmation
    std::function<void()> onAsked;      // runs when the game asks for its invoices
};

// The confirmation names the invoice and says whether it is a global one, as the server files them apart.
TEST_F(WipeCompensation, TheWindowHoldsStartUpUntilTheTapAndTheGemsChooseItsText) {
    struct Case {
        std::uint32_t gems;
        bool global;
        const char* body;
    };
    for (const Case c : {Case{201, false, "wipe_compensation_window_body_payer"},
                         Case{200, true, "wipe_compensation_window_body_non_payer"}}) {
        SCOPED_TRACE(c.gems);
        confirmed.clear();
        confirmedGlobal.clear();
        Offer(GemsReward(c.gems), c.global);
        Launch();
        if (c.gems == 201) {
            // The first launch asks for the consent first.
            ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
            ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
        }
        ASSERT_TRUE(WaitFor("WipeCompensationWindow"));
        ASSERT_TRUE(ExpectText(Text(c.body)));
        ASSERT_TRUE(ExpectText(std::to_string(c.gems)));
        ASSERT_TRUE(Wait(3));
        EXPECT_TRUE(confirmed.empty()) << "nothing is confirmed before the tap";
        EXPECT_TRUE(ExpectText("95%"));
        ASSERT_TRUE(Tap("WipeCompensationWindow.TakeCompensationClick"));
        ASSERT_TRUE(WaitGone("LoadingWindow"));
        EXPECT_EQ(confirmed, std::vector<std::string>{"00000000-0000-4000-8000-0000000000aa"});
        EXPECT_EQ(confirmedGlobal, std::vector<bool>{c.global});
    }
}

// Once the server has confirmed, the paid gems land in the wallet at once rather than as a flight; a refused
// confirmation is logged, pays nothing, and start-up goes on.
TEST_F(WipeCompensation, OnlyAConfirmedCompensationSkipsTheWalletsFlight) {
    for (const int code : {200, 400}) {  // an allowed error holds for every later launch
        SCOPED_TRACE(code);
        confirmCode = code;
        confirmed.clear();
        Offer(GemsReward(10));
        if (code != 200) {
            Allow("failed to make request");
            Allow("Bad ConfirmInvoice response");
        }
        Launch();
        if (code == 200) {  // the first launch asks for the consent first
            ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
            ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
        }
        ASSERT_TRUE(WaitFor("WipeCompensationWindow"));
        ASSERT_TRUE(Tap("WipeCompensationWindow.TakeCompensationClick"));
        ASSERT_TRUE(WaitGone("LoadingWindow"));
        EXPECT_EQ(confirmed.size(), 1u);
        auto* panel = Game::uiManager->GetPanel<ResourcePanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->IgnoreNextReceivedResourcesAnimation, code == 200);
    }
}

// A tap that finds the back-end client gone cannot confirm, and start-up still goes on.
TEST_F(WipeCompensation, ATapWithoutTheBackEndClientLetsStartUpGoOn) {
    Offer(GemsReward(10));
    Launch();
    ASSERT_TRUE(WaitFor("PrivacyPolicyWindow"));
    ASSERT_TRUE(Tap("PrivacyPolicyWindow.AcceptGDPR"));
    ASSERT_TRUE(WaitFor("WipeCompensationWindow"));
    const std::shared_ptr<IVexo> client = Game::ReleaseVexo();
    ASSERT_TRUE(Tap("WipeCompensationWindow.TakeCompensationClick"));
    const bool wentOn = WaitGone("LoadingWindow");
    Game::SetVexo(client);
    EXPECT_TRUE(wentOn);
}

// An interface that lacks the window cannot show the compensation: it stays unconfirmed, and start-up
// goes on rather than waiting for a tap that cannot come.
TEST_F(WipeCompensation, AnInterfaceWithoutTheWindowLetsStartUpGoOn) {
    Offer(GemsReward(10));
    onAsked = [] { Game::uiManager->GetWindow<WipeCompensationWindow>()->Object().Destroy(); };
    Allow("No window of this type is loaded");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(WipeCompensation, ARewardThatDoesNotParseIsLeftUnconfirmedAndStartUpGoesOn) {
    Offer("\x0a\xff\xff");
    Allow("The compensation's reward does not parse");
    ASSERT_TRUE(LaunchToEntry());
    EXPECT_TRUE(confirmed.empty());
    EXPECT_FALSE(Game::uiManager->IsOpenedWindow<WipeCompensationWindow>());
}

}  // namespace
}  // namespace Zestory
