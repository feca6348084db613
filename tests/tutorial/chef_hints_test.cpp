#include <gtest/gtest.h>

#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "bots/brain/bot_control_player_module.h"
#include "core/localized_text.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "support/log_guard.h"
#include "tutorial/hints/chef_hints.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/steps/step_bases.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using Kind = TutorialTriggerDefaultStateType;
using D = SvConfigCommon::DeviceTypeID;

TutorialDefaultHint Hint(const std::string& name, int weight, Kind kind, std::vector<std::uint32_t> levels = {}) {
    TutorialDefaultHint hint;
    hint.FieldName = name;
    hint.Weight = weight;
    hint.LocalizationKeys = {"hint_" + name};
    hint.Cooldown = 20;
    hint.ShowHintTime = 5;
    hint.ExecuteLevelIds = std::move(levels);
    TutorialTriggerDefaultStateContainer trigger;
    trigger.TriggerType = kind;
    hint.Triggers = {trigger};
    return hint;
}

// The first burger lesson with no bot: "nobody in the zone" holds from the start.
// The trigger that `config` makes in the lesson, each of its firings counted in `fired`.
std::unique_ptr<IDefaultTutorialTrigger> CountingTrigger(const TutorialTriggerDefaultStateContainer& config,
                                                         Testing::LessonWorld& world, int& fired) {
    auto trigger = CreateHintTrigger(config, *world.manager);
    trigger->TriggerEvent.Add(*world.manager, [&fired](IDefaultTutorialTrigger&) { ++fired; });
    return trigger;
}

// "Orders left waiting" for one recipe, after `seconds`.
TutorialTriggerDefaultStateContainer OrdersLeftWaiting(float seconds, SvConfigCommon::RecipeTypeID recipe) {
    TutorialTriggerDefaultStateContainer config;
    config.TriggerType = Kind::ActiveOrders;
    config.ActiveOrders.ExecuteTriggerTime = seconds;
    config.ActiveOrders.Recipes = {recipe};
    return config;
}

// "A dish kept in the hands or on a table" for cola, after two seconds.
TutorialTriggerDefaultStateContainer ColaKeptTwoSeconds() {
    TutorialTriggerDefaultStateContainer config;
    config.TriggerType = Kind::RecipeOnTableOrCharacter;
    config.RecipeOnTableOrCharacter.ExecuteTriggerTime = 2;
    config.RecipeOnTableOrCharacter.Recipes = {SvConfigCommon::ColaRecipe};
    return config;
}

// Waits until the player's cola machine holds a poured cola.
bool ColaPoured(Testing::LessonWorld& world) {
    BaseDevice& machine = world.Mine(D::ColaMachine);
    return world.RunUntil(
        [&] { return machine.Product() && machine.Product()->GetRecipe() == SvConfigCommon::ColaRecipe; }, 30);
}

// The first of the player's tables with nothing on it, if any.
BaseDevice* FreePlayerTable(Testing::LessonWorld& world) {
    for (TableDevice* each : world.level->GetDeviceController()->TableDevices())
        if (!each->Product() && !each->Ware() && IsPlayerDevice(*world.manager, *each)) return each;
    return nullptr;
}

// The product triggers know products by the game's mix graphs.
bool InitMixGraphs(Testing::LessonWorld& world) {
    const auto& balance = world.balance;
    return Game::GetMixController().Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                                         *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                         *balance.GetConfig<Configs::RecipeConfigEntity>(),
                                         *balance.GetConfig<Configs::DeviceConfigEntity>());
}

// A fresh salad from the player's box, taken off the player's hands to be put somewhere.
BaseProduct* FreshSalad(Testing::LessonWorld& world) {
    if (!world.Use(D::SaladBox)) return nullptr;
    BaseProduct* salad = world.Player().Product();
    world.Player().SetProduct(nullptr);
    return salad;
}

struct ChefHintsFixture : ::testing::Test {
    ChefHintsFixture() { world.settings->HintsAggregateTime = 1.5f; }
    std::unique_ptr<ChefHints> Start() {
        auto hints = std::make_unique<ChefHints>(nullptr, *world.level, *world.manager);
        hints->tooltip = [] { return nullptr; };
        return hints;
    }
    // The player holds out nothing to a seated customer's seat: a wrong order.
    void OfferNothing() {
        world.Player().SetTargetDevice(&world.Mine(D::CustomerSeat));
        world.Player().InteractWithDevice(world.level->Time());
    }
    Testing::LessonWorld world{3, 10301};
};

// The driver builds its hints heaviest first, whatever order the settings list them in.
TEST_F(ChefHintsFixture, HintsAreHeldHeaviestFirst) {
    world.settings->DefaultStateHints = {Hint("light", 1, Kind::PlayerGiveWrongOrder),
                                         Hint("heavy", 9, Kind::PlayerGiveWrongOrder),
                                         Hint("middle", 5, Kind::PlayerGiveWrongOrder)};
    auto hints = Start();
    std::vector<std::string> names;
    for (const auto& hint : hints->Hints()) names.push_back(hint->Config().FieldName);
    EXPECT_EQ(names, (std::vector<std::string>{"heavy", "middle", "light"}));
}

TEST_F(ChefHintsFixture, TheHeaviestHintOfAWindowIsShownAndRestsForItsCooldown) {
    world.settings->DefaultStateHints = {
        Hint("zone", 1, Kind::NoInTheZone), Hint("wrong", 5, Kind::PlayerGiveWrongOrder),
        Hint("wrong_too", 5, Kind::PlayerGiveWrongOrder), Hint("elsewhere", 9, Kind::PlayerGiveWrongOrder, {5})};
    auto hints = Start();
    ASSERT_NE(hints->WaitingHint(), nullptr) << "the empty zone fires at once";
    EXPECT_EQ(hints->WaitingHint()->Config().FieldName, "zone");
    world.Run(0.5);
    OfferNothing();
    EXPECT_EQ(hints->WaitingHint()->Config().FieldName, "wrong")
        << "heavier, within the window; of equal weights the first to fire; level 5's never fires";
    world.Run(1.1);
    ASSERT_NE(hints->ActiveHint(), nullptr);
    EXPECT_EQ(hints->ActiveHint()->Config().FieldName, "wrong");
    EXPECT_TRUE(hints->GetHint("wrong")->IsCoolingDown());
    EXPECT_EQ(hints->WaitingHint(), nullptr);

    OfferNothing();
    ASSERT_NE(hints->WaitingHint(), nullptr);
    EXPECT_EQ(hints->WaitingHint()->Config().FieldName, "wrong_too")
        << "a resting hint watches nothing; the one that lost the window does not rest";
    world.Run(26);
    EXPECT_FALSE(hints->GetHint("wrong")->IsCoolingDown()) << "rest 20 s after its 5 s on screen";
}

// A hint that fires while another is shown frees the shown one's slot at once only when its own
// priority is higher; either way it waits for the window's end, and the shown one goes to rest.
TEST_F(ChefHintsFixture, OnlyAHigherPriorityHintFreesTheSlotOfTheShownOne) {
    using P = TutorialHintPriority;
    struct Case {
        P shown, next;
        bool freed;
    };
    for (const Case& c : {Case{P::Low, P::High, true}, Case{P::Low, P::Low, false}, Case{P::High, P::High, false},
                          Case{P::High, P::Low, false}}) {
        const std::string name = std::to_string(int(c.shown)) + " then " + std::to_string(int(c.next));
        world.settings->DefaultStateHints = {Hint("zone", 1, Kind::NoInTheZone),
                                             Hint("wrong", 5, Kind::PlayerGiveWrongOrder)};
        world.settings->DefaultStateHints[0].Priority = c.shown;
        world.settings->DefaultStateHints[1].Priority = c.next;
        auto hints = Start();
        world.Run(1.6);
        ASSERT_NE(hints->ActiveHint(), nullptr) << name;
        ASSERT_EQ(hints->ActiveHint()->Config().FieldName, "zone") << name;
        OfferNothing();
        ASSERT_NE(hints->WaitingHint(), nullptr) << name;
        EXPECT_EQ(hints->WaitingHint()->Config().FieldName, "wrong") << name;
        EXPECT_EQ(hints->ActiveHint() == nullptr, c.freed) << name;
        world.Run(1.6);
        ASSERT_NE(hints->ActiveHint(), nullptr) << name;
        EXPECT_EQ(hints->ActiveHint()->Config().FieldName, "wrong") << name;
        EXPECT_TRUE(hints->GetHint("zone")->IsCoolingDown()) << name;
        // The shown one's rest starts again at the window's end, without its time on screen: 20 s,
        // where its first rest (20 s after its 5 s on screen) would have lasted longer.
        world.Run(19.9);
        EXPECT_TRUE(hints->GetHint("zone")->IsCoolingDown()) << name;
        world.Run(0.2);
        EXPECT_FALSE(hints->GetHint("zone")->IsCoolingDown()) << name;
        hints->Stop();
    }
}

// A group rests together: for its own rest if it overrides, else for the shown hint's (20 s), each
// plus the shown hint's 4 s on screen.
TEST_F(ChefHintsFixture, AGroupRestsTogetherAndAScriptedStepSilencesNewHints) {
    for (const auto& [overrides, rest] : {std::pair{true, 30.0}, std::pair{false, 20.0}}) {
        SCOPED_TRACE(overrides ? "the group's own rest" : "the shown hint's rest");
        world.settings->DefaultStateHints = {Hint("x", 5, Kind::PlayerGiveWrongOrder),
                                             Hint("y", 1, Kind::ServedLastCustomer)};
        world.settings->AggregateHintCooldowns = {{"pair", {"x", "y"}, overrides, 30}};
        world.settings->DefaultStateHints[0].ShowHintTime = 4;
        auto hints = Start();
        hints->isEnabled = false;
        OfferNothing();
        EXPECT_EQ(hints->WaitingHint(), nullptr) << "ignored while a step runs";
        hints->isEnabled = true;
        OfferNothing();
        world.Run(1.6);
        ASSERT_NE(hints->ActiveHint(), nullptr);
        EXPECT_TRUE(hints->GetHint("x")->IsCoolingDown());
        EXPECT_TRUE(hints->GetHint("y")->IsCoolingDown()) << "its group rests with it";
        world.Run(rest + 3);
        EXPECT_TRUE(hints->GetHint("y")->IsCoolingDown());
        EXPECT_TRUE(hints->GetHint("x")->IsCoolingDown());
        world.Run(1.5);
        EXPECT_FALSE(hints->GetHint("y")->IsCoolingDown());
        EXPECT_FALSE(hints->GetHint("x")->IsCoolingDown());
        hints->Stop();
    }
}

// Groups hold hints by name: a hint without one rests alone, for its own time, even beside a group
// whose list has an empty entry.
TEST_F(ChefHintsFixture, ANamelessHintRestsAloneWhateverTheGroupsList) {
    world.settings->DefaultStateHints = {Hint("", 5, Kind::PlayerGiveWrongOrder),
                                         Hint("y", 1, Kind::ServedLastCustomer)};
    world.settings->AggregateHintCooldowns = {{"pair", {"", "y"}, true, 30}};
    auto hints = Start();
    OfferNothing();
    world.Run(1.6);
    const DefaultTutorialHint* shown = hints->ActiveHint();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Config().FieldName.empty());
    EXPECT_TRUE(shown->IsCoolingDown());
    EXPECT_FALSE(hints->GetHint("y")->IsCoolingDown());
    hints->Stop();
}

TEST_F(ChefHintsFixture, AStoppedDriverForgetsItsWindowAndEveryWatch) {
    world.settings->DefaultStateHints = {Hint("zone", 1, Kind::NoInTheZone),
                                         Hint("wrong", 5, Kind::PlayerGiveWrongOrder)};
    auto hints = Start();
    ASSERT_NE(hints->WaitingHint(), nullptr);
    hints->Stop();
    EXPECT_EQ(hints->WaitingHint(), nullptr);
    world.Run(3);
    EXPECT_EQ(hints->ActiveHint(), nullptr) << "the window's end died with the stop";
    OfferNothing();
    EXPECT_EQ(hints->WaitingHint(), nullptr) << "a stopped driver hears no hint";

    // A hint stopped while it rests stays stopped: its rest ends nothing later.
    auto again = Start();
    OfferNothing();
    world.Run(1.6);
    ASSERT_NE(again->ActiveHint(), nullptr);
    const DefaultTutorialHint& shown = *again->ActiveHint();
    ASSERT_TRUE(shown.IsCoolingDown());
    again->Stop();
    EXPECT_FALSE(shown.IsCoolingDown());
    EXPECT_EQ(again->ActiveHint(), nullptr) << "nothing is shown after the stop";
}

// A hint tells of its trigger's firing while it watches, and no more once stopped.
TEST_F(ChefHintsFixture, AStoppedHintTellsOfNoMoreFirings) {
    const TutorialDefaultHint config = Hint("wrong", 5, Kind::PlayerGiveWrongOrder);
    DefaultTutorialHint hint(config, *world.manager);
    int told = 0;
    const Trackable listener;
    hint.TriggerEvent.Add(listener, [&](DefaultTutorialHint&) { ++told; });
    hint.Start();
    OfferNothing();
    world.Run(0.1);
    ASSERT_EQ(told, 1);
    hint.Stop();
    world.Run(1);
    OfferNothing();
    world.Run(0.1);
    EXPECT_EQ(told, 1);
}

// A hint that rests for no time is heard again at once, in the very frame its window ends.
TEST_F(ChefHintsFixture, AHintWithoutRestIsReadyAgainAtOnce) {
    TutorialDefaultHint restless = Hint("wrong", 5, Kind::PlayerGiveWrongOrder);
    restless.Cooldown = 0;
    restless.ShowHintTime = 0;
    world.settings->DefaultStateHints = {restless};
    auto hints = Start();
    OfferNothing();
    ASSERT_TRUE(world.RunUntil([&] { return hints->ActiveHint() != nullptr; }, 3));
    EXPECT_FALSE(hints->ActiveHint()->IsCoolingDown());
}

// The chef's hints run until the level ends or is left, also when his figure is not on screen.
TEST_F(ChefHintsFixture, TheChefsHintsRunUntilTheLevelEndsOrIsLeft) {
    world.settings->DefaultStateHints = {Hint("zone", 1, Kind::NoInTheZone)};
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "ended");
        world.manager->InitializeChefHints(*world.level);
        ASSERT_NE(world.manager->Hints(), nullptr);
        const ChefHints* hints = world.manager->Hints();
        EXPECT_NE(hints->WaitingHint(), nullptr) << "and watches it";
        if (left)
            world.manager->OnExitLevel();
        else
            world.manager->OnGameLevelEnded();
        EXPECT_EQ(hints->WaitingHint(), nullptr) << "stopped at once, though freed at the frame's end";
        world.Run(0.1);
        EXPECT_EQ(world.manager->Hints(), nullptr);
    }
}

// A scripted step that starts silences the chef's hints: a wrong order then calls for none.
TEST_F(ChefHintsFixture, AStepThatStartsSilencesTheChefsHints) {
    world.settings->DefaultStateHints = {Hint("x", 1, Kind::PlayerGiveWrongOrder)};
    world.manager->InitializeChefHints(*world.level);
    ASSERT_NE(world.manager->Hints(), nullptr);
    ASSERT_TRUE(world.manager->TryExecuteStep(TutorialIDType::BurgerLevel1CookBurger, {}));
    OfferNothing();
    EXPECT_EQ(world.manager->Hints()->WaitingHint(), nullptr);
}

// With no routine loop to free them at the end of a frame, the level's end frees the hints at once.
TEST_F(ChefHintsFixture, WithoutARoutineLoopTheLevelsEndFreesTheHintsAtOnce) {
    world.settings->DefaultStateHints = {Hint("zone", 1, Kind::NoInTheZone)};
    world.manager->InitializeChefHints(*world.level);
    ASSERT_NE(world.manager->Hints(), nullptr);
    Game::routines = nullptr;
    world.manager->OnGameLevelEnded();
    EXPECT_EQ(world.manager->Hints(), nullptr);
    Game::routines = &world.loop;
}

// A hint with nothing to say is an error in the settings: it is told of and never shown.
TEST_F(ChefHintsFixture, AHintWithoutTextsIsToldOfAndNeverShown) {
    TutorialDefaultHint mute = Hint("zone", 1, Kind::NoInTheZone);
    mute.LocalizationKeys.clear();
    world.settings->DefaultStateHints = {mute};
    Testing::ExpectLogError noTexts("Not found localization keys!");
    auto hints = Start();
    ASSERT_NE(hints->WaitingHint(), nullptr);
    world.Run(2);
    EXPECT_EQ(noTexts.Count(), 1);
    EXPECT_EQ(hints->ActiveHint(), nullptr);
}

// A hint's texts are said in their order, again from the first after the last, or drawn at random
// among all of them; an order the settings do not know is told of and drawn at random too.
TEST_F(ChefHintsFixture, AHintsTextsComeInTurnOrAtRandom) {
    using O = TutorialMessageShowOrderType;
    const std::vector<std::string> keys{"hint_first", "hint_second", "hint_third"};
    for (const O order : {O::Linear, O::Random, O(7)}) {
        TutorialDefaultHint config = Hint("texts", 1, Kind::PlayerGiveWrongOrder);
        config.LocalizationKeys = keys;
        config.ShowOrder = order;
        DefaultTutorialHint hint(config, *world.manager);
        std::optional<Testing::ExpectLogError> unknown;
        if (order == O(7)) unknown.emplace("Not found type: 7");
        std::vector<std::string> said;
        for (int i = 0; i < 30; ++i) said.push_back(hint.GetMessage());
        if (order == O::Linear) {
            EXPECT_EQ(std::vector<std::string>(said.begin(), said.begin() + 4),
                      (std::vector<std::string>{LocalizedText(keys[0]), LocalizedText(keys[1]), LocalizedText(keys[2]),
                                                LocalizedText(keys[0])}));
        }
        for (const std::string& key : keys)
            EXPECT_NE(std::ranges::find(said, LocalizedText(key)), said.end()) << int(order) << " says " << key;
        if (unknown) {
            EXPECT_EQ(unknown->Count(), 30);
        }
    }
}

// A hint of several triggers holds only while each of them holds: a wrong order always would, an
// order left waiting only once one has waited.
TEST_F(ChefHintsFixture, AHintHoldsOnlyWhileEachOfItsTriggersHolds) {
    TutorialDefaultHint both = Hint("both", 1, Kind::PlayerGiveWrongOrder);
    both.Triggers.push_back(OrdersLeftWaiting(3, SvConfigCommon::Burger));
    world.settings->DefaultStateHints = {both};
    auto hints = Start();
    const DefaultTutorialHint& hint = *hints->GetHint("both");
    EXPECT_FALSE(hint.CanExecute()) << "no order has waited yet";
    EXPECT_TRUE(world.RunUntil([&] { return hint.CanExecute(); }, 60)) << "an order waits";
}

// A trigger's firing calls for its hint only while every other trigger of the hint holds: a wrong
// order before any order has waited calls for nothing.
TEST_F(ChefHintsFixture, AFiringCallsForTheHintOnlyWhileTheOtherTriggersHold) {
    TutorialDefaultHint both = Hint("both", 1, Kind::PlayerGiveWrongOrder);
    both.Triggers.push_back(OrdersLeftWaiting(3, SvConfigCommon::Burger));
    world.settings->DefaultStateHints = {both};
    auto hints = Start();
    ASSERT_FALSE(hints->GetHint("both")->CanExecute());
    OfferNothing();
    EXPECT_EQ(hints->WaitingHint(), nullptr);
    EXPECT_EQ(hints->ActiveHint(), nullptr);
    hints->Stop();
}

// A trigger of a kind the game does not know is told of and left out: the hint holds on the
// others alone.
TEST_F(ChefHintsFixture, ATriggerOfAnUnknownKindIsToldOfAndLeftOut) {
    TutorialDefaultHint odd = Hint("odd", 1, Kind(42));
    odd.Triggers.push_back(OrdersLeftWaiting(3, SvConfigCommon::Burger));
    world.settings->DefaultStateHints = {odd};
    Testing::ExpectLogError unknown("Not found trigger type: 42");
    auto hints = Start();
    EXPECT_EQ(unknown.Count(), 1);
    const DefaultTutorialHint& hint = *hints->GetHint("odd");
    EXPECT_FALSE(hint.CanExecute());
    EXPECT_TRUE(world.RunUntil([&] { return hint.CanExecute(); }, 60)) << "an order waits";
}

TEST_F(ChefHintsFixture, ATriggerStoppedBeforeItsTimeNeverFires) {
    const auto config = OrdersLeftWaiting(5, SvConfigCommon::Burger);
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    EXPECT_FALSE(trigger->Start());
    ASSERT_TRUE(world.RunUntil([&] { return !world.level->GetCustomerController()->AllCustomers().empty(); }, 20));
    world.Run(6);  // the first order waits
    ASSERT_TRUE(world.RunUntil([&] { return fired > 0; }, 30)) << "an order left waiting fires";
    const int before = fired;
    EXPECT_TRUE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Stop());
    EXPECT_FALSE(trigger->CanExecute()) << "a stop forgets what it saw";
    world.Run(30);
    EXPECT_EQ(fired, before) << "no timer outlives the stop";
}

// Only the orders of the player's guests are watched: with guests seated on one side alone, an
// order left waiting fires on the player's side and says nothing on the partner's.
TEST(ChefHintTriggers, OnlyTheOrdersOfThePlayersGuestsAreWatched) {
    for (const bool playersSide : {true, false}) {
        SCOPED_TRACE(playersSide ? "the player's guests" : "the partner's guests");
        Testing::LessonWorld world{3, 10301};
        for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
            seat->IsLockedForCustomer = TutorialTriggerUtil::IsPlayerDevice(*world.level, *seat) != playersSide;
        int orders = 0;
        world.level->GetCustomerController()->CustomerMakeOrderEvent.Add(*world.manager, [&](Customer&) { ++orders; });
        // The level's first guest was on his way before the seats closed: the watch starts after his order.
        ASSERT_TRUE(world.RunUntil([&] { return orders > 0; }, 60));
        const auto config = OrdersLeftWaiting(3, SvConfigCommon::Burger);
        int fired = 0;
        auto trigger = CountingTrigger(config, world, fired);
        ASSERT_TRUE(trigger->Start());
        ASSERT_TRUE(world.RunUntil([&] { return orders > 1; }, 60)) << "a guest of the open side orders";
        world.Run(config.ActiveOrders.ExecuteTriggerTime + 1);
        EXPECT_EQ(fired > 0, playersSide);
        EXPECT_EQ(trigger->CanExecute(), playersSide);
        ASSERT_TRUE(trigger->Stop());
    }
}

// A second order of the same guest starts the wait again: the first wait ends unfired.
TEST(ChefHintTriggers, ASecondOrderOfTheSameGuestStartsItsWaitAgain) {
    Testing::LessonWorld world{3, 10301};
    const auto config = OrdersLeftWaiting(3, SvConfigCommon::Burger);
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    Customer* guest = nullptr;
    auto& customers = *world.level->GetCustomerController();
    customers.CustomerMakeOrderEvent.Add(*world.manager, [&](Customer& customer) {
        if (!guest && TutorialTriggerUtil::IsPlayerCustomer(*world.level, customer)) guest = &customer;
    });
    ASSERT_TRUE(world.RunUntil([&] { return guest != nullptr; }, 60));
    // No new guest comes, and every wait begun meanwhile runs out.
    world.manager->LockCustomerSeats(true, world.level->GetDeviceController()->Seats(), false);
    world.Run(10);
    const int before = fired;
    ASSERT_GT(before, 0);
    customers.CustomerMakeOrderEvent.Raise(*guest);
    world.Run(2);
    customers.CustomerMakeOrderEvent.Raise(*guest);
    world.Run(1.5);
    EXPECT_EQ(fired, before) << "the first wait ended with the second order";
    world.Run(2);
    EXPECT_EQ(fired, before + 1);
    // A guest who walks out before the time waits no more.
    customers.CustomerMakeOrderEvent.Raise(*guest);
    world.Run(1);
    guest->MoveOutEvent.Raise(*guest);
    world.Run(3);
    EXPECT_EQ(fired, before + 1);
    ASSERT_TRUE(trigger->Stop());
}

// An order whose watched dish was served while another dish still waits is no longer waiting for
// the watched one: its time running out fires nothing.
TEST(ChefHintTriggers, AServedWatchedDishFiresNothingWhileTheRestOfTheOrderWaits) {
    Testing::LessonWorld world{3, 10302};
    const auto config = OrdersLeftWaiting(3, SvConfigCommon::ColaRecipe);
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    // Each cola is served the moment it is ordered; a guest who also wants a burger stays.
    int stayed = 0;
    world.level->GetCustomerController()->CustomerMakeOrderEvent.Add(*world.manager, [&](Customer& customer) {
        const bool more = customer.RecipeStates().size() > 1;
        if (more && Tutorial::TutorialTriggerUtil::IsPlayerCustomer(*world.level, customer)) ++stayed;
        customer.GiveRecipe(SvConfigCommon::ColaRecipe, 1);
    });
    ASSERT_TRUE(world.RunUntil([&] { return stayed > 0; }, 120)) << "a guest of the player's wants more than a cola";
    world.Run(config.ActiveOrders.ExecuteTriggerTime + 2);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Stop());
}

// The partner's zone is the area that its bot works in, or, with no bot, the devices it can reach:
// boxes left out either way.
TEST(ChefHintTriggers, ThePartnersZoneIsItsWorkingAreaWithoutBoxes) {
    Testing::LessonWorld world{3, 10301};
    BaseCharacter* partner = world.level->GetCharacterController()->GetPartner();
    ASSERT_NE(partner, nullptr);
    auto expectNoBox = [](const std::vector<BaseDevice*>& zone, const char* how) {
        EXPECT_FALSE(zone.empty()) << how;
        for (const BaseDevice* device : zone) EXPECT_NE(device->Role(), config_common::Box) << how;
    };
    partner->TransformIntoPlayer();
    const auto reached = BotZoneDevices(*world.level, *partner);
    expectNoBox(reached, "reached");
    for (const BaseDevice* device : reached)
        EXPECT_TRUE(TutorialTriggerUtil::IsCharacterDevice(*world.level, partner->Id(), *device));
    partner->TransformIntoBot();
    const auto* bot = dynamic_cast<const Characters::BotControlPlayerModule*>(partner->BotModule.get());
    ASSERT_NE(bot, nullptr);
    const auto* area = bot->AvailableItems().Areas().Find(bot->AreaMask());
    ASSERT_TRUE(area && *area) << "the bot works in an area";
    std::size_t boxes = 0;
    for (const BaseDevice* device : (*area)->Devices) boxes += device->Role() == config_common::Box;
    ASSERT_GT(boxes, 0u) << "an area with a box shows that it is left out";
    expectNoBox(BotZoneDevices(*world.level, *partner), "the bot's area");
    EXPECT_EQ(BotZoneDevices(*world.level, *partner).size(), (*area)->Devices.size() - boxes);
    // The bot's own model holds: a device that it can reach but that its area leaves out is no
    // part of its zone.
    auto& devices = (*area)->Devices;
    const auto kept =
        std::ranges::find_if(devices, [](const BaseDevice* d) { return d->Role() != config_common::Box; });
    ASSERT_NE(kept, devices.end());
    const BaseDevice* left = *kept;
    devices.erase(kept);
    EXPECT_EQ(std::ranges::count(BotZoneDevices(*world.level, *partner), left), 0);
    partner->TransformIntoPlayer();
}

// A new group of customers fires for every group when the list is empty, else only for the groups
// it lists; what fired is remembered until the trigger stops.
TEST(ChefHintTriggers, ANewGroupFiresOnlyForTheListedGroups) {
    std::uint32_t first = 0;
    double arrival = 0;
    {
        Testing::LessonWorld world{3, 10301};
        bool seen = false;
        world.level->GetCustomerController()->NewCustomerGroupMakeOrderEvent.Add(*world.manager, [&](Customer& c) {
            if (!seen) first = c.Group;
            seen = true;
        });
        ASSERT_TRUE(world.RunUntil([&] { return seen; }, 60)) << "a first group orders";
        arrival = world.level->Time();
    }
    struct Case {
        const char* name;
        std::vector<std::uint32_t> groups;
        bool fires;
    };
    for (const Case& c : {Case{"any group", {}, true}, Case{"its group listed", {first + 7, first}, true},
                          Case{"other groups only", {first + 7, first + 8}, false}}) {
        Testing::LessonWorld world{3, 10301};
        TutorialTriggerDefaultStateContainer config;
        config.TriggerType = Kind::EnterNewCustomerGroup;
        config.EnterNewCustomerGroup.GroupIds = c.groups;
        int fired = 0;
        auto trigger = CountingTrigger(config, world, fired);
        ASSERT_TRUE(trigger->Start());
        EXPECT_FALSE(trigger->CanExecute()) << c.name;
        world.RunUntil([&] { return world.level->Time() > arrival; }, 60);
        world.Run(0.5);
        EXPECT_EQ(fired > 0, c.fires) << c.name;
        EXPECT_EQ(trigger->CanExecute(), c.fires) << c.name;
        ASSERT_TRUE(trigger->Stop());
        EXPECT_FALSE(trigger->CanExecute()) << c.name;
    }
}

// Money left on one of the player's seats fires once it has lain there for its time, and counts
// until it is taken; money taken before its time, or on the partner's seat, never fires.
TEST(ChefHintTriggers, MoneyLeftOnThePlayersSeatFiresOnceItsTimeIsUp) {
    Testing::LessonWorld world{3, 10302};
    CustomerSeatDevice* mine = nullptr;
    CustomerSeatDevice* partners = nullptr;
    for (CustomerSeatDevice* seat : world.level->GetDeviceController()->Seats())
        (IsPlayerDevice(*world.manager, *seat) ? mine : partners) = seat;
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(partners, nullptr);
    const auto money = [](CustomerSeatDevice& seat, std::int32_t ware) { seat.SetWareEvent.Raise(seat.Uid(), ware); };
    TutorialTriggerDefaultStateContainer config;
    config.TriggerType = Kind::MoneyOnStand;
    config.MoneyOnStand.ExecuteTriggerTime = 3;
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());

    money(*partners, 70);
    money(*mine, 71);
    world.Run(1);
    money(*mine, INetEntity::NoUid);  // taken in time
    world.Run(3);
    EXPECT_EQ(fired, 0) << "taken before its time; the partner's money is not the player's";
    EXPECT_FALSE(trigger->CanExecute());

    money(*mine, 72);
    world.Run(2);
    money(*mine, 73);  // more money starts the time again
    world.Run(2.9);
    EXPECT_EQ(fired, 0);
    world.Run(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(trigger->CanExecute()) << "the money still lies there";
    world.Run(5);
    EXPECT_EQ(fired, 1) << "once";
    money(*mine, INetEntity::NoUid);
    EXPECT_FALSE(trigger->CanExecute()) << "taken at last";

    money(*mine, 74);
    world.Run(3.1);
    EXPECT_TRUE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Stop());
    EXPECT_FALSE(trigger->CanExecute()) << "a stop forgets what it saw";
}

// A listed dish kept in the hands or on one of the player's tables fires once its time is up; put
// down or taken up before that, its earlier timer is dropped. A stopped trigger starts afresh.
TEST(ChefHintTriggers, ADrinkKeptInTheHandsOrOnATableFiresOnlyOnceItsTimeIsUp) {
    Testing::LessonWorld world{3, 10302};
    const TutorialTriggerDefaultStateContainer config = ColaKeptTwoSeconds();
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    ASSERT_TRUE(ColaPoured(world));
    BaseDevice* table = FreePlayerTable(world);
    ASSERT_NE(table, nullptr);
    const auto useTable = [&] {
        world.Player().SetTargetDevice(table);
        return world.Player().InteractWithDevice(world.level->Time());
    };

    ASSERT_TRUE(world.Use(D::ColaMachine));
    world.Run(1);
    ASSERT_TRUE(useTable()) << "the cola goes down before its time in the hands";
    world.Run(1.5);
    EXPECT_EQ(fired, 0) << "the hands' timer went with the cola";
    world.Run(0.6);
    EXPECT_EQ(fired, 1) << "two seconds on the table";
    EXPECT_TRUE(trigger->CanExecute());

    ASSERT_TRUE(useTable()) << "taken up again";
    EXPECT_FALSE(trigger->CanExecute()) << "the table is free and the hands' time starts anew";
    world.Run(2.1);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(trigger->CanExecute()) << "two seconds in the hands";

    ASSERT_TRUE(trigger->Stop());
    EXPECT_FALSE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Start()) << "a stopped trigger starts again";
    world.Run(2.1);
    EXPECT_EQ(fired, 3) << "it looks at the held cola as it starts";

    ASSERT_TRUE(useTable()) << "put down again";
    world.Run(2.1);
    EXPECT_EQ(fired, 4);
    ASSERT_TRUE(trigger->Stop());
    EXPECT_FALSE(trigger->CanExecute()) << "the stop forgets the table's time too";
    ASSERT_TRUE(trigger->Start());
    EXPECT_FALSE(trigger->CanExecute());
    world.Run(2.1);
    EXPECT_EQ(fired, 5) << "it looks at the cola lying on the table as it starts";

    // Taken up from the table before its time, the table's wait goes with it.
    ASSERT_TRUE(useTable());
    ASSERT_TRUE(useTable()) << "put down: the table's wait starts";
    world.Run(1);
    ASSERT_TRUE(useTable()) << "taken up before its time";
    world.Run(1.5);
    EXPECT_EQ(fired, 5) << "the table's time went with the cola";
    world.Run(0.6);
    EXPECT_EQ(fired, 6) << "two seconds in the hands";
}

// A dish that the hint does not list, kept in the hands or on a table, never fires it.
TEST(ChefHintTriggers, AnUnlistedDishKeptAnywhereNeverFires) {
    Testing::LessonWorld world{3, 10302};
    int fired = 0;
    // The trigger reads its recipes from its settings, which it does not copy: they must outlive it.
    const TutorialTriggerDefaultStateContainer config = ColaKeptTwoSeconds();
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    ProductController& products = *world.level->GetProductController();
    world.Player().SetProduct(products.CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid));
    ASSERT_NE(world.Player().Product(), nullptr);
    BaseDevice* table = FreePlayerTable(world);
    ASSERT_NE(table, nullptr);
    table->SetProduct(products.CreateProduct(SvConfigCommon::Bread, 0, INetEntity::NoUid));
    world.Run(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(trigger->CanExecute());
}

// Only a failed hand-over at a customer's seat is a wrong order: a failed use of any other device
// is none.
TEST(ChefHintTriggers, OnlyAFailedHandOverAtASeatIsAWrongOrder) {
    Testing::LessonWorld world{3, 10302};
    TutorialTriggerDefaultStateContainer config;
    config.TriggerType = Kind::PlayerGiveWrongOrder;
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    BaseDevice* table = FreePlayerTable(world);
    ASSERT_NE(table, nullptr);
    world.Player().SetTargetDevice(table);
    ASSERT_FALSE(world.Player().InteractWithDevice(world.level->Time())) << "empty hands at an empty table";
    EXPECT_EQ(fired, 0);
    world.Player().SetTargetDevice(&world.Mine(D::CustomerSeat));
    ASSERT_FALSE(world.Player().InteractWithDevice(world.level->Time())) << "empty hands at a seat";
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(trigger->Stop());
}

// A table that tells of a new listed dish in place of the one it held (a dish made further where
// it lies) starts that table's wait again: the earlier dish's time fires nothing.
TEST(ChefHintTriggers, ANewDishInPlaceOfTheOldOnATableStartsItsWaitAgain) {
    Testing::LessonWorld world{3, 10302};
    const TutorialTriggerDefaultStateContainer config = ColaKeptTwoSeconds();
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    ASSERT_TRUE(ColaPoured(world));
    BaseDevice* table = FreePlayerTable(world);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(world.Use(D::ColaMachine));
    world.Player().SetTargetDevice(table);
    ASSERT_TRUE(world.Player().InteractWithDevice(world.level->Time()));
    ASSERT_NE(table->Product(), nullptr);
    world.Run(1);
    table->SetProductEvent.Raise(table->Uid(), table->Product()->Uid());
    world.Run(1.5);
    EXPECT_EQ(fired, 0) << "the first dish's two seconds have passed";
    EXPECT_FALSE(trigger->CanExecute());
    world.Run(0.6);
    EXPECT_EQ(fired, 1) << "two seconds after the new one";
    EXPECT_TRUE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Stop());
}

// The slicing hint watches what lies on the player's slicing table from its first cut on: a
// salad taken off is let go of, and the next one put there is watched in its place.
TEST(ChefHintTriggers, TheSlicingHintWatchesWhateverLiesOnTheTableNow) {
    Testing::LessonWorld world{3, 10304};
    ASSERT_TRUE(InitMixGraphs(world));
    TutorialTriggerDefaultStateContainer config;
    config.TriggerType = Kind::StartSliceProductProcess;
    config.StartSliceProductProcess.ProductParts = {{SvConfigCommon::Salad, SvConfigCommon::Fresh}};
    int fired = 0;
    auto trigger = CountingTrigger(config, world, fired);
    ASSERT_TRUE(trigger->Start());
    BaseDevice& table = world.Mine(D::SlicingTable);
    ASSERT_EQ(table.Product(), nullptr);
    BaseProduct* first = FreshSalad(world);
    ASSERT_NE(first, nullptr);
    table.SetProduct(first);
    table.SetProduct(nullptr);
    first->ProgressEvent.Raise(ProgressType::Numeric, 0.5f);
    EXPECT_EQ(fired, 0) << "the salad taken off is let go of";

    BaseProduct* second = FreshSalad(world);
    ASSERT_NE(second, nullptr);
    table.SetProduct(second);
    second->SetOverProgress(0);
    EXPECT_EQ(fired, 0) << "a progress told as nothing is no cut yet";
    second->ProgressEvent.Raise(ProgressType::Numeric, 0.5f);
    EXPECT_EQ(fired, 1) << "the salad that lies there now";

    // Stopped and started again, it watches the salad lying there afresh.
    table.SetProduct(nullptr);
    BaseProduct* third = FreshSalad(world);
    ASSERT_NE(third, nullptr);
    table.SetProduct(third);
    ASSERT_TRUE(trigger->Stop());
    EXPECT_FALSE(trigger->CanExecute());
    ASSERT_TRUE(trigger->Start());
    third->ProgressEvent.Raise(ProgressType::Numeric, 0.5f);
    EXPECT_EQ(fired, 2);

    // A salad whose cutting began elsewhere starts nothing here: only a first cut is a start.
    table.SetProduct(nullptr);
    BaseProduct* begun = FreshSalad(world);
    ASSERT_NE(begun, nullptr);
    begun->SetProgress(0.3f);
    table.SetProduct(begun);
    begun->ProgressEvent.Raise(ProgressType::Numeric, 0.6f);
    EXPECT_EQ(fired, 2);
}

// "Nobody in the zone" looks at the partner's bot's zone when it starts: a watched product lying
// there holds it back, an empty zone fires at once. A level with no bot has no zone, so nothing
// lies in it, whatever the partner could reach.
TEST(ChefHintTriggers, NobodyInTheZoneFiresOnlyWhenThePartnersZoneLacksTheWatchedProduct) {
    const struct {
        bool bot, saladThere;
        int fired;
        const char* why;
    } cases[] = {{true, true, 0, "a fresh salad in the zone"},
                 {true, false, 1, "an empty zone"},
                 {false, true, 1, "no bot, no zone"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        Testing::LessonWorld world{3, 10304};
        ASSERT_TRUE(InitMixGraphs(world));
        BaseCharacter* partner = world.level->GetCharacterController()->GetPartner();
        ASSERT_NE(partner, nullptr);
        partner->TransformIntoBot();
        BaseDevice* table = nullptr;
        for (BaseDevice* device : BotZoneDevices(*world.level, *partner))
            if (device->Type() == D::SlicingTable && !device->Product()) table = device;
        ASSERT_NE(table, nullptr) << "the partner's zone has a free slicing table";
        if (each.saladThere) {
            BaseProduct* salad = FreshSalad(world);
            ASSERT_NE(salad, nullptr);
            table->SetProduct(salad);
        }
        if (!each.bot) partner->TransformIntoPlayer();
        TutorialTriggerDefaultStateContainer config;
        config.TriggerType = Kind::NoInTheZone;
        config.NoInTheZone.ProductParts = {{SvConfigCommon::Salad, SvConfigCommon::Fresh}};
        int fired = 0;
        auto trigger = CountingTrigger(config, world, fired);
        ASSERT_TRUE(trigger->Start());
        EXPECT_EQ(fired, each.fired);
        EXPECT_EQ(trigger->CanExecute(), each.fired == 1);
        ASSERT_TRUE(trigger->Stop());
        partner->TransformIntoPlayer();
    }
}

// "Put into the dripping pan" watches the wares that the partner's bot reaches: fresh meat put
// into the cooker's pan fires and holds, a product of other parts does not, and without a bot no
// pan is watched.
TEST(ChefHintTriggers, MeatInThePartnersPanFiresTheDrippingPanHint) {
    const struct {
        bool bot;
        SvConfigCommon::ProductTypeID product;
        bool fires;
        const char* why;
    } cases[] = {{true, SvConfigCommon::Meat, true, "fresh meat in the pan"},
                 {true, SvConfigCommon::Bread, false, "bread is not watched"},
                 {false, SvConfigCommon::Meat, false, "no bot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Testing::LessonWorld world{3, 10303};
        ASSERT_TRUE(InitMixGraphs(world));
        BaseCharacter* partner = world.level->GetCharacterController()->GetPartner();
        ASSERT_NE(partner, nullptr);
        if (c.bot) {
            partner->TransformIntoBot();
        } else {
            partner->TransformIntoPlayer();
        }
        const auto cookers = world.level->GetDeviceController()->GetDevices(D::TutorialCooker);
        ASSERT_EQ(cookers.size(), 1u);
        BaseWare* pan = cookers.front()->Ware();
        ASSERT_NE(pan, nullptr);
        TutorialTriggerDefaultStateContainer config;
        config.TriggerType = Kind::PutProductToDrippingPan;
        config.PutProductToDrippingPan.ProductParts = {{SvConfigCommon::Meat, SvConfigCommon::Fresh}};
        int fired = 0;
        auto trigger = CountingTrigger(config, world, fired);
        ASSERT_TRUE(trigger->Start());
        EXPECT_FALSE(trigger->CanExecute());
        pan->SetProduct(world.level->GetProductController()->CreateProduct(c.product, 0, INetEntity::NoUid));
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(trigger->CanExecute(), c.fires);
        ASSERT_TRUE(trigger->Stop());
        pan->SetProduct(nullptr);
        pan->SetProduct(world.level->GetProductController()->CreateProduct(c.product, 0, INetEntity::NoUid));
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "a stopped watch hears nothing";
        partner->TransformIntoPlayer();
    }
}

}  // namespace
}  // namespace Zestory
