/*
 * Plays a lesson level against hand-written event and tutorial configurations and checks when the
 * coins helper starts, which seat its hand points at and when it stops. CoinsLesson puts the
 * scene, the profile, the configurations and the played-levels counter in place and then reports
 * the level's start, so the helper has already decided when a test body begins. The tests raise
 * SetWareEvent on the seats themselves instead of waiting for customers to pay, and read
 * CurrentDeviceId after each event, where -1 stands for no hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "engine/engine_fixture.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "support/fake_game_services.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/tutorial_helpers.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

using namespace Tutorial;

// One event holding one activity, as the coins helper reads the events configuration.
std::string OneEvent(const char* visual, std::uint32_t activity, std::uint32_t kitchen, std::uint32_t level) {
    // With the arguments "EventVisualTypeBeginner", 21, 2 and 20201 the text describes event 4
    // with one phase, whose activity 21 in kitchen 2 holds level 20201.
    return "Events { ID: 4 Visual { EventVisualType: " + std::string(visual) +
           " } Phases { Activities { ID: " + std::to_string(activity) + " KitchenID: " + std::to_string(kitchen) +
           " Levels { Levels: " + std::to_string(level) + " } } } }";
}

// A lesson level played with the coins helper's configuration and the device's played-levels
// counter; the helper decides when the level starts.
struct CoinsLesson {
    CoinsLesson(std::uint32_t activity, std::uint32_t level, const std::string& events, const std::string& tutorial,
                int playedLevels)
        : world(activity, level) {
        scene.MakeActive();
        ProfileManager::persistentDataPath = data.root;
        Game::Profile().Initialize(tavo, profiles);
        Testing::Apply<Configs::EventsConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeEvents, events);
        Testing::Apply<Configs::TutorialConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeTutorial,
                                                      tutorial);
        Game::configs = &configs;
        // With 0 the counter is not touched at all, so the fresh player's case runs on a counter
        // that nothing was added to.
        if (playedLevels > 0)
            Game::Profile().Local().AddCounter(Profile::CounterType::EventPlayedLevels, 1, playedLevels, false);
        // This call comes last because the helper decides in it: the configurations, Game::configs
        // and the counter have to be in place by then.
        world.manager->OnGameLevelStarted(*world.level);
    }
    // The destructor body runs before the members go, so the global pointer is cleared while
    // configs still exists.
    ~CoinsLesson() { Game::configs = nullptr; }

    // The cast relies on the Coins type being served by this class. A null from the look-up stays
    // null through it, which the first test checks for.
    TutorialCoinsTutorialHelper* Helper() const {
        return static_cast<TutorialCoinsTutorialHelper*>(world.manager->Helpers()->Helper(TutorialHelperType::Coins));
    }
    std::vector<CustomerSeatDevice*> PlayerSeats() const {
        std::vector<CustomerSeatDevice*> seats;
        for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
            if (TutorialTriggerUtil::IsPlayerDevice(*world.level, *seat)) seats.push_back(seat);
        return seats;
    }
    // What a seat tells of money put on it (a ware id) or taken from it (-1).
    static void Money(CustomerSeatDevice& seat, std::int32_t ware) { seat.SetWareEvent.Raise(seat.Uid(), ware); }

    // The order of the members matters: the loop takes the clock, the resources take the content
    // and the loop, the scene takes both, and configs takes the folder and the world's loop. Each
    // has to be declared after what it is built from, and is destroyed before it.
    Testing::TempContent data;
    SteppedClock sceneClock;
    Loop sceneLoop{sceneClock, 1};
    Resources resources{data.Content(), sceneLoop};
    Scene scene{sceneLoop, resources};
    Testing::FakeTavoService tavo;
    Testing::FakeProfileService profiles;
    Testing::LessonWorld world;
    ConfigManager configs{data.root, world.loop};
};

// Up to and including ten finished event levels, in the beginner kitchen's beginner event or in
// its activity 21 wherever that stands, and never where the mentor chef stands.
TEST(CoinsHelper, StartsInTheFirstTenEventLevelsOfTheBeginnerKitchenOnly) {
    // The chef's item names the same activity and level as the case that uses it, 21 and 20201, so
    // that case differs from the fresh player's by the chef alone.
    const std::string chefHere = "Items { ID: 501 Level { ActivityID: 21 LevelID: 20201 ChefPosition { x: 5 y: 8 } } }";
    struct Case {
        const char* what;
        std::uint32_t activity, level;
        std::string events, tutorial;
        int played;
        bool starts;
    };
    // Ten and eleven played levels pin both sides of the limit. Activity 21 starts the helper even
    // with the default visual, while activity 3 needs the beginner visual. Kitchen 1 fails
    // although the visual and the activity both fit.
    const Case cases[] = {
        {"a fresh player", 21, 20201, OneEvent("EventVisualTypeBeginner", 21, 2, 20201), "", 0, true},
        {"ten levels played", 21, 20201, OneEvent("EventVisualTypeBeginner", 21, 2, 20201), "", 10, true},
        {"eleven levels played", 21, 20201, OneEvent("EventVisualTypeBeginner", 21, 2, 20201), "", 11, false},
        {"activity 21 outside the beginner event", 21, 20201, OneEvent("EventVisualTypeDefault", 21, 2, 20201), "", 3,
         true},
        {"another activity of the beginner event", 3, 10302, OneEvent("EventVisualTypeBeginner", 3, 2, 10302), "", 3,
         true},
        {"another activity outside it", 3, 10302, OneEvent("EventVisualTypeKitchen", 3, 2, 10302), "", 3, false},
        {"a beginner event of another kitchen", 21, 20201, OneEvent("EventVisualTypeBeginner", 21, 1, 20201), "", 3,
         false},
        {"the mentor chef on the level", 21, 20201, OneEvent("EventVisualTypeBeginner", 21, 2, 20201), chefHere, 0,
         false},
    };
    // Each case builds a lesson of its own, with its own data folder, configurations and manager.
    for (const Case& c : cases) {
        CoinsLesson lesson(c.activity, c.level, c.events, c.tutorial, c.played);
        ASSERT_NE(lesson.Helper(), nullptr);
        EXPECT_EQ(lesson.Helper()->IsActive, c.starts) << c.what;
        // The level's end is reported in the cases that never started the helper too, so stopping
        // an idle helper has to be harmless.
        lesson.world.manager->OnGameLevelEnded();
        EXPECT_FALSE(lesson.Helper()->IsActive) << c.what << ": the level's end stops it";
    }
}

// The hand goes to the first seat that gets money and stays there until that money is taken.
TEST(CoinsHelper, TheHandStaysOnTheFirstSeatWithMoneyUntilItIsTaken) {
    CoinsLesson lesson(21, 20201, OneEvent("EventVisualTypeBeginner", 21, 2, 20201), "", 0);
    TutorialCoinsTutorialHelper& helper = *lesson.Helper();
    ASSERT_TRUE(helper.IsActive);
    const auto seats = lesson.PlayerSeats();
    ASSERT_GE(seats.size(), 2u);
    CustomerSeatDevice& first = *seats[0];
    CustomerSeatDevice& second = *seats[1];
    EXPECT_EQ(helper.CurrentDeviceId(), -1);

    // Even a ware id as low as 1 has to count as money; -1 is the value that means taken.
    CoinsLesson::Money(first, 1);  // the level's first entity
    EXPECT_EQ(helper.CurrentDeviceId(), first.Uid());
    CoinsLesson::Money(second, 71);
    EXPECT_EQ(helper.CurrentDeviceId(), first.Uid()) << "money on a second seat is ignored";
    CoinsLesson::Money(second, -1);
    EXPECT_EQ(helper.CurrentDeviceId(), first.Uid()) << "taking the second seat's money keeps the hand";
    CoinsLesson::Money(first, -1);
    EXPECT_EQ(helper.CurrentDeviceId(), -1);
    // Money 71 came and went on this seat while the hand was elsewhere, so it takes a new event,
    // 72, to bring the hand here.
    CoinsLesson::Money(second, 72);
    EXPECT_EQ(helper.CurrentDeviceId(), second.Uid()) << "the next money gets the hand";

    // Once stopped, the helper listens to no seat.
    lesson.world.manager->OnExitLevel();
    EXPECT_EQ(helper.CurrentDeviceId(), -1);
    CoinsLesson::Money(first, 73);
    EXPECT_EQ(helper.CurrentDeviceId(), -1);
}

// The partner's seats are the partner's business: their money gets no hand.
TEST(CoinsHelper, MoneyOnThePartnersSeatGetsNoHand) {
    CoinsLesson lesson(3, 10302, OneEvent("EventVisualTypeBeginner", 3, 2, 10302), "", 0);
    TutorialCoinsTutorialHelper& helper = *lesson.Helper();
    ASSERT_TRUE(helper.IsActive);
    CustomerSeatDevice* partners = nullptr;
    // The loop keeps the last seat that is not the player's; which one it is makes no difference
    // to the test.
    for (CustomerSeatDevice* seat : lesson.world.level->GetDeviceController()->Seats())
        if (!TutorialTriggerUtil::IsPlayerDevice(*lesson.world.level, *seat)) partners = seat;
    ASSERT_NE(partners, nullptr);
    CoinsLesson::Money(*partners, 70);
    EXPECT_EQ(helper.CurrentDeviceId(), -1);
    // Money on the player's own seat does move the hand, which shows that the helper was listening
    // when it passed over the partner's 70.
    CoinsLesson::Money(*lesson.PlayerSeats().front(), 71);
    EXPECT_EQ(helper.CurrentDeviceId(), lesson.PlayerSeats().front()->Uid());
}

}  // namespace
}  // namespace Zestory
