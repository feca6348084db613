#include <cmath>

#include "view/level/teleport_setup.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "level/level_fixture.h"
#include "support/source_tree.h"
#include "view/characters/character_fsm.h"
#include "view/characters/character_view.h"

namespace Zestory::Core::Views {
namespace {

// The rig over a level of two cooks, whose figures stand in the kitchen.
struct TeleportRig : ::testing::Test {
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    SteppedClock clock;
    Loop loop{clock, 5};
    Resources resources{Testing::SourceContent(), loop};
    Scene scene{loop, resources};
    TeleportSetup* rig = nullptr;

    TeleportRig() {
        level = Testing::BuildLevelOne(world.context, builder);
        scene.MakeActive();
        rig = scene.Instantiate("Restaurant/Arena/TeleportSetup")->GetComponent<TeleportSetup>();
        rig->SetPosition({3, 0, 4.5f});
    }
    ~TeleportRig() override { scene.Clear(); }
    void Run(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 20)); ++i) {
            clock.Advance(Millis(50));
            scene.RunFrame();
        }
    }
    // The figure of cook `id`, initialised under `kitchen` and standing at `at`.
    TeleportSetup::CharacterData Cook(std::uint32_t id, SceneObject& kitchen, Vec3 at, Vec3 to,
                                      CharacterTurnSpeeds turns = {720, 540}) {
        const BaseCharacter& cook = *level->GetCharacterController()->GetCharacter(id);
        auto* view = scene.Instantiate("Restaurant/Arena/Characters/TEMP_BoyDummy")->GetComponent<CharacterView>();
        view->Init(cook, *cook.PathFollower().GetCell(), kitchen.GetTransform(), turns);
        view->GetTransform().SetPosition(at);
        return {id, Ref<CharacterView>(*view), at, to};
    }
    static bool Teleporting(const TeleportSetup::CharacterData& move) { return move.character->Fsm()->Data().teleport; }
};

TEST_F(TeleportRig, ArmsShowToFitAndSwitchInExactlyTheTimeLeft) {
    Animator& arm = *rig->arm1->ArmAnimator();
    rig->ShowArms(2.5f);
    EXPECT_EQ(arm.speed, 1) << "never slowed below its own pace";
    rig->ShowArms(0.5f);
    EXPECT_EQ(arm.speed, 2);
    rig->ShowArms(0);
    EXPECT_EQ(arm.speed, ArmHandler::InstantSpeed) << "no time left: over at once";
    EXPECT_EQ(rig->arm2->ArmAnimator()->speed, ArmHandler::InstantSpeed) << "both arms";
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4}),
                                                          Cook(1, kitchen, {5, 0, 4}, {1, 0, 4})};
    rig->RunSwitch(moves, 2);
    EXPECT_EQ(arm.speed, 2);
    EXPECT_EQ(rig->arm2->ArmAnimator()->speed, 2);
}

// Cooks set down a cell short of each other's place: each is carried on its arm all the way to its
// own place, never jumping there when let go.
TEST_F(TeleportRig, ACarriedCookMovesSmoothlyToItsOwnPlace) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {4, 0, 4}),
                                                          Cook(1, kitchen, {5, 0, 4}, {2, 0, 4})};
    rig->ShowArms(1);
    Run(1.2f);
    rig->RunSwitch(moves, 4);
    std::vector<Vec3> last{moves[0].character->GetTransform().Position(),
                           moves[1].character->GetTransform().Position()};
    float largestStep = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Run(0.05f);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const Vec3 now = moves[i].character->GetTransform().Position();
            largestStep = std::max(largestStep, glm::length(now - last[i]));
            last[i] = now;
        }
    }
    for (const auto& move : moves) {
        EXPECT_EQ(move.character->Object().Parent(), &kitchen) << move.characterId;
        EXPECT_NEAR(glm::length(move.character->GetTransform().Position() - move.endPosition), 0, 1e-3f)
            << move.characterId;
    }
    EXPECT_LT(largestStep, 0.5f);
}

TEST_F(TeleportRig, EachArmTakesTheNearerCookAndSetsItDownOnTheOtherSide) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    // Listed the other way round: arm 1 (on the left) must take the cook on the left.
    const std::vector<TeleportSetup::CharacterData> moves{Cook(1, kitchen, {5, 0, 4}, {1, 0, 4}),
                                                          Cook(0, kitchen, {1, 0, 4}, {5, 0, 4})};
    rig->ShowArms(1);
    Run(1.2f);
    rig->RunSwitch(moves, 4);
    EXPECT_EQ(rig->GetCharacter(TeleportSetup::CharacterNumber::One).characterId, 0u);
    Run(1.2f);
    EXPECT_EQ(moves[1].character->Object().Parent(), &rig->arm1->holder->Object()) << "caught";
    EXPECT_EQ(moves[1].character->GetTransform().LocalPosition(), Vec3(0)) << "it hangs right at the holder";
    // The arm turned down toward the cook as it reached (the switch only turns it about the up axis).
    const Vec3 toward = rig->GetCatchPosition(moves[1].startPosition) - rig->arm1->armStartPoint->Position();
    EXPECT_NEAR(rig->arm1->arm->Forward().y, glm::normalize(toward).y, 1e-3f);
    // Caught, the cook hangs by the place it stood: no phase still to come has moved the arm.
    EXPECT_LT(glm::length(moves[1].character->GetTransform().Position() - moves[1].startPosition), 0.5f);
    EXPECT_TRUE(Teleporting(moves[1])) << "it hangs in its teleport pose";
    Run(3.2f);
    for (const auto& move : moves) {
        EXPECT_EQ(move.character->Object().Parent(), &kitchen) << move.characterId;
        EXPECT_NEAR(glm::length(move.character->GetTransform().Position() - move.endPosition), 0, 1e-3f)
            << move.characterId;
        EXPECT_FALSE(Teleporting(move)) << move.characterId;
    }
    // Once the switch's clip is over, both arms are turned as they started.
    Run(5);
    for (const ArmHandler* handler : {rig->arm1.Get(), rig->arm2.Get()}) {
        EXPECT_LT(Angle(handler->arm->Rotation(), handler->armStartPoint->Rotation()), 0.01f);
    }
}

// The rig serves switch after switch: a second one carries the cooks back as smoothly as the first
// carried them.
TEST_F(TeleportRig, ASecondSwitchCarriesTheCooksBack) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4}),
                                                    Cook(1, kitchen, {5, 0, 4}, {1, 0, 4})};
    for (int round = 0; round < 2; ++round) {
        rig->ShowArms(1);
        Run(1.2f);
        rig->RunSwitch(moves, 4);
        float largestStep = 0;
        for (int frame = 0; frame < 184; ++frame) {
            const Vec3 before = moves[0].character->GetTransform().Position();
            Run(0.05f);
            largestStep = std::max(largestStep, glm::length(moves[0].character->GetTransform().Position() - before));
        }
        EXPECT_LT(largestStep, 0.5f) << round << ": carried, not put down at once";
        for (auto& move : moves) {
            EXPECT_EQ(move.character->Object().Parent(), &kitchen) << round << " " << move.characterId;
            EXPECT_NEAR(glm::length(move.character->GetTransform().Position() - move.endPosition), 0, 1e-3f)
                << round << " " << move.characterId;
            std::swap(move.startPosition, move.endPosition);
        }
    }
}

// A switch of one cook alone is no switch: the cook stays where it stands.
TEST_F(TeleportRig, ASwitchOfOneCookAloneMovesNoOne) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4})};
    rig->ShowArms(1);
    Run(1.2f);
    rig->RunSwitch(moves, 2);
    Run(4);
    EXPECT_EQ(moves[0].character->Object().Parent(), &kitchen);
    EXPECT_NEAR(glm::length(moves[0].character->GetTransform().Position() - moves[0].startPosition), 0, 1e-4f);
    EXPECT_FALSE(Teleporting(moves[0]));
}

// Of two cooks as near as each other to arm 1, arm 1 takes the one listed first.
TEST_F(TeleportRig, ArmOneTakesTheFirstListedOfTwoCooksAsNear) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const Vec3 arm = rig->arm1->GetTransform().Position();
    for (std::uint32_t first : {0u, 1u}) {
        const std::vector<TeleportSetup::CharacterData> moves{
            Cook(first, kitchen, {arm.x, 0, arm.z - 1}, {5, 0, 4}),
            Cook(1 - first, kitchen, {arm.x, 0, arm.z + 1}, {1, 0, 4})};
        rig->RunSwitch(moves, 4);
        EXPECT_EQ(rig->GetCharacter(TeleportSetup::CharacterNumber::One).characterId, first);
    }
}

// Set down, a cook faces the players (here cooks that do not turn by themselves, to see it).
TEST_F(TeleportRig, ALateSwitchIsOverInOneFrameWithTheCooksInPlace) {
    SceneObject& kitchen = scene.CreateObject("Kitchen");
    const std::vector<TeleportSetup::CharacterData> moves{Cook(0, kitchen, {1, 0, 4}, {5, 0, 4}, {0, 0}),
                                                          Cook(1, kitchen, {5, 0, 4}, {1, 0, 4}, {0, 0})};
    rig->RunSwitch(moves, 0);
    Run(0.15f);
    for (const auto& move : moves) {
        EXPECT_EQ(move.character->Object().Parent(), &kitchen);
        EXPECT_NEAR(glm::length(move.character->GetTransform().Position() - move.endPosition), 0, 1e-3f);
        EXPECT_LT(Angle(move.character->GetTransform().Rotation(), LookRotation({0, 0, -1})), 0.01f);
    }
}

}  // namespace
}  // namespace Zestory::Core::Views
