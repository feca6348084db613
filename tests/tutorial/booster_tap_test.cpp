// A booster tapped in a lesson played as the game shows it: a booster that would change nothing
// only says so, one that helps fires.

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "arena/hud/arena_window.h"
#include "arena/offline/shown_match_fixture.h"
#include "core/localized_text.h"
#include "engine/text/text.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

constexpr std::uint32_t Money = 1;

struct BoosterTap : Testing::ShownMatchFixture {
    std::string Toast() const {
        auto* text = dynamic_cast<Component*>(MessageManager::Instance()->Current());
        return text ? text->Object().GetComponent<Text>()->GetText() : "";
    }
};

TEST_F(BoosterTap, AnIneffectiveTapOnlySaysSoAndAnEffectiveOneFires) {
    OfflineLevelData data = FirstLevel();
    auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
    auto* given = lesson->mutable_level()->mutable_availableboosters()->add_active();
    given->set_id(Money);
    given->set_count(2);
    data.tutorialLevelConfig = lesson;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    IGameLevel& level = *room.Level();
    ActiveBoostersController& boosters = *level.GetActiveBoostersController();
    const std::uint32_t me = level.GetCharacterController()->GetPlayer()->Id();
    const auto uses = [&] { return boosters.GetActiveBoosters(me).at(0)->RemainingUsageCount; };
    ASSERT_EQ(uses(), 2u);

    Tutorial::TutorialManager manager;
    manager.OnGameLevelStarted(level);
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    const std::string ineffective = LocalizedText("booster_not_be_useful");

    // A customer who is not yet loyal sits on one of the player's seats: the tap fires.
    ASSERT_TRUE(FramesUntil([&] { return boosters.IsEffectiveBoosterActivation(Money, me); }, 2000));
    CustomerSeatDevice* served = nullptr;
    for (CustomerSeatDevice* seat : level.GetDeviceController()->Seats())
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat) && seat->GetCustomer()) served = seat;
    ASSERT_NE(served, nullptr);
    window.BoosterClickEvent.Raise(Money);
    EXPECT_NE(Toast(), ineffective);
    EXPECT_EQ(uses(), 1u);
    EXPECT_TRUE(served->GetCustomer()->IsLoyal);

    // Everyone seated is loyal now: a second tap would change nothing, says so and spends nothing.
    ASSERT_FALSE(boosters.IsEffectiveBoosterActivation(Money, me));
    window.BoosterClickEvent.Raise(Money);
    EXPECT_EQ(Toast(), ineffective);
    EXPECT_EQ(uses(), 1u);
    manager.OnGameLevelReleasing(level);
}

}  // namespace
}  // namespace Zestory
