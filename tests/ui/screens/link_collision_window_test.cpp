/*
 * Drives the window that lets a player choose between two chefs when an account is already linked,
 * from its data to its final answer. The fixture starts the interface, points the Game globals at
 * it and at an avatars controller that records picture requests, then shows the window with two
 * fixed profiles. The tests read the cards and header by scene path, or choose an answer and
 * follow it through the confirm window to ResolveAction, which appends to answers.
 */
#include "ui/screens/social/link_collision_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/avatars_controller.h"
#include "core/game.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

struct LinkCollision : Testing::KitFixture {
    SocialServiceLinkCollisionWindow* window = nullptr;
    std::vector<ForceLinkResult> answers;
    std::vector<std::string> pictures;  // the avatars asked for, in order
    // The loader notes the address and drops its callback, so no texture arrives and nothing is
    // fetched. It writes to pictures, which is declared earlier and so already exists when this
    // member is built.
    AvatarsController avatars{
        nullptr, [this](const std::string& url, std::function<void(TextureFetchResult)>) { pictures.push_back(url); }};

    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
        Game::avatarsController = &avatars;
        window = ui->GetWindow<SocialServiceLinkCollisionWindow>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window
        // without checking it.
        ASSERT_NE(window, nullptr);
    }
    // The controller is a member of this fixture and is destroyed after TearDown, so the global
    // must let go of it first.
    void TearDown() override { Game::avatarsController = nullptr; }
    void Show(const std::string& socialType) {
        ui->ShowWindow<SocialServiceLinkCollisionWindow>(LinkCollisionData{
            .SocialType = socialType,
            .ResolveAction = [this](ForceLinkResult answer) { answers.push_back(answer); },
            .CurrentProfile =
                {.Name = "Ada", .Level = 3, .Avatar = "https://pictures.example.test/ada.png", .Gold = 120, .Gems = 4},
            .OtherProfile = {.Name = "Bob",
                             .Level = 17,
                             .Avatar = "https://pictures.example.test/bob.png",
                             .Gold = 9050,
                             .Gems = 61},
        });
        Frames(30);
    }
    std::string TextAt(const SceneObject& below, const std::string& path) {
        return below.Find(path)->GetComponent<Text>()->GetText();
    }
    ConfirmWindow& Confirm() { return *ui->GetWindow<ConfirmWindow>(); }
};

// Each card shows its own chef's name, level, picture, coins and gems, and the header names the network
// of the link and the other chef's level.
TEST_F(LinkCollision, EachCardShowsItsOwnChefAndTheHeaderNamesTheNetwork) {
    Show("facebook");
    const SceneObject& cards = *window->Object().Find("Content/Body/Cards");
    struct Row {
        const char* card;
        const char* name;
        const char* level;
        const char* gold;
        const char* gems;
    };
    // The two profiles differ in every field shown, so swapped cards or swapped fields would fail
    // here.
    for (const Row& row : {Row{"Current", "Ada", "3", "120", "4"}, Row{"Other", "Bob", "17", "9050", "61"}}) {
        const SceneObject& card = *cards.Find(row.card);
        EXPECT_EQ(TextAt(card, "Name"), row.name) << row.card;
        EXPECT_EQ(TextAt(card, "Level/Count"), row.level) << row.card;
        EXPECT_EQ(TextAt(card, "Gold/Count"), row.gold) << row.card;
        EXPECT_EQ(TextAt(card, "Gems/Count"), row.gems) << row.card;
    }
    // Comparing the whole list also proves that each picture was asked for once, the current
    // chef's first.
    EXPECT_EQ(pictures, (std::vector<std::string>{"https://pictures.example.test/ada.png",
                                                  "https://pictures.example.test/bob.png"}));
    EXPECT_EQ(window->Header().GetText(), "This the social network account belongs to a level 17 chef");

    struct Network {
        const char* type;
        const char* name;
    };
    for (const Network& n : {Network{"facebook", "the social network"}, Network{"google", "the games platform"},
                             Network{"gamecenter", "the game centre"}, Network{"carrier pigeon", ""}}) {
        // Fresh data goes to the window already open, with just the type filled in. An unknown
        // type gives an empty name, not an earlier network's.
        window->SetData(LinkCollisionData{.SocialType = n.type});
        EXPECT_EQ(window->ServiceName(), n.name) << n.type;
    }
}

// Each answer asks once more, under the network's name; confirmed, the window closes and the
// link flow hears that answer once; declined, the window stays and nothing is answered.
TEST_F(LinkCollision, EachAnswerIsConfirmedOnceMoreBeforeTheLinkFlowHearsIt) {
    struct Case {
        bool keep;  // the "keep this chef" button, else the other account's
        const char* question;
        ForceLinkResult answer;
    };
    const Case cases[] = {{true, "Keep playing as this chef?", ForceLinkResult::Cancel},
                          {false, "Switch to the other chef?", ForceLinkResult::LoginToOtherAccount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // answers grows across shows, so it is emptied here for the final comparison to cover this
        // case alone.
        answers.clear();
        Show("google");
        c.keep ? window->Cancel() : window->LoginToAnotherAccount();
        Frames(30);
        ASSERT_TRUE(ui->IsFocusedWindow<ConfirmWindow>());
        EXPECT_EQ(TextAt(Confirm().Object(), "Content/Ribbon/Title"), "Linking with the games platform");
        EXPECT_EQ(TextAt(Confirm().Object(), "Content/Body/Message"), c.question);
        // This declines the question. In the first case the answer in question is itself
        // ForceLinkResult::Cancel, so the empty list below shows that declining is not taken for
        // it.
        Confirm().Cancel();
        Frames(30);
        EXPECT_TRUE(ui->IsFocusedWindow<SocialServiceLinkCollisionWindow>());
        EXPECT_TRUE(answers.empty());

        // Asked again without another Show: a declined question must leave the window able to ask
        // anew.
        c.keep ? window->Cancel() : window->LoginToAnotherAccount();
        Frames(30);
        Confirm().Confirm();
        Frames(30);
        EXPECT_FALSE(ui->IsOpenedWindow<SocialServiceLinkCollisionWindow>());
        EXPECT_EQ(answers, std::vector<ForceLinkResult>{c.answer});
    }
}

}  // namespace
}  // namespace Zestory
