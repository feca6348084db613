#include "view/level/teleport_setup.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "view/level/cook_views.h"

namespace Zestory::Core::Views {
namespace {

std::filesystem::path GameContent() {
    const char* source = std::getenv("ZESTORY_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "content";
}

struct Cooks : ICookViews {
    Transform* CookView(std::uint32_t) override { return nullptr; }
    Transform* ChiefView() override { return nullptr; }
    void SetTeleporting(std::uint32_t id, bool on) override { changes.emplace_back(id, on); }
    std::vector<std::pair<std::uint32_t, bool>> changes;
};

struct TeleportRig : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{GameContent(), loop};
    Scene scene{loop, resources};
    Cooks cooks;
    TeleportSetup* rig = nullptr;

    TeleportRig() {
        scene.MakeActive();
        rig = scene.Instantiate("Restaurant/Arena/TeleportSetup")->GetComponent<TeleportSetup>();
        rig->cooks = &cooks;
        rig->SetPosition({3, 0, 4.5f});
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 20 + 0.5f); ++i) {
            clock.Advance(Millis(50));
            scene.RunFrame();
        }
    }
    TeleportSetup::CharacterData Cook(std::uint32_t id, SceneObject& parent, Vec3 at, Vec3 to) {
        SceneObject& view = scene.CreateObject("Cook" + std::to_string(id), &parent);
        view.GetTransform().SetPosition(at);
        return {id, Ref<Transform>(view.GetTransform()), at, to, Ref<SceneObject>(parent)};
    }
};

TEST_F(TeleportRig, ArmsShowToFitAndSwitchInExactlyTheTimeLeft) {
    Animator& arm = *rig->arm1->ArmAnimator();
    rig->ShowArms(2.5f);
    EXPECT_EQ(arm.speed, 1) << "never slowed below its own pace";
    rig->ShowArms(0.5f);
    EXPECT_EQ(arm.speed, 2);
    rig->ShowArms(0);
    EXPECT_EQ(arm.speed, ArmHandler::InstantSpeed) << "no time left: over at once";
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4}),
                                                          Cook(1, kitchen, {5, 0, 4}, {1, 0, 4})};
    rig->RunSwitch(moves, 2);
    EXPECT_EQ(arm.speed, 2);
}

TEST_F(TeleportRig, EachArmTakesTheNearerCookAndSetsItDownOnTheOtherSide) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    // Listed the other way round: arm 1 (on the left) must take the cook on the left.
    const std::vector<TeleportSetup::CharacterData> moves{Cook(7, kitchen, {5, 0, 4}, {1, 0, 4}),
                                                          Cook(3, kitchen, {1, 0, 4}, {5, 0, 4})};
    rig->ShowArms(1);
    Run(1.2f);
    rig->RunSwitch(moves, 4);
    EXPECT_EQ(rig->GetCharacter(TeleportSetup::CharacterNumber::One).characterId, 3u);
    Run(1.2f);
    EXPECT_EQ(moves[1].character->Object().Parent(), &rig->arm1->holder->Object()) << "caught";
    Run(3.2f);
    for (const auto& move : moves) {
        EXPECT_EQ(move.character->Object().Parent(), &kitchen) << move.characterId;
        EXPECT_NEAR(glm::length(move.character->Position() - move.endPosition), 0, 1e-3f) << move.characterId;
    }
    const auto held = std::count_if(cooks.changes.begin(), cooks.changes.end(), [](auto& c) { return c.second; });
    EXPECT_EQ(held, 2) << "each cook held once";
    EXPECT_EQ(cooks.changes.back().second, false);
}

TEST_F(TeleportRig, ALateSwitchIsOverInOneFrameWithTheCooksInPlace) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4}),
                                                          Cook(1, kitchen, {5, 0, 4}, {1, 0, 4})};
    rig->RunSwitch(moves, 0);
    Run(0.15f);
    for (const auto& move : moves) {
        EXPECT_EQ(move.character->Object().Parent(), &kitchen);
        EXPECT_NEAR(glm::length(move.character->Position() - move.endPosition), 0, 1e-3f);
    }
}

}  // namespace
}  // namespace Zestory::Core::Views
