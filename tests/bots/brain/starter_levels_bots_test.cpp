// Whole starter levels played by two bots on the stepped clock: they cook, mix and serve, the
// same seed plays the same level, and a divided kitchen's dish crosses its shared table.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "bots/brain/rules/create_customer_recipes_tasks_rule.h"
#include "bots/brain/starter_bots.h"
#include "bots/brain/tasks_controller.h"
#include "bots/tasks/housekeeping_tasks.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/device_process_container.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "kitchen/wares/ware_controller.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using SvConfigCommon::RecipeTypeID;

constexpr std::uint32_t Strong = 1;

bool Served(const BotRun& run, RecipeTypeID recipe) {
    return std::any_of(run.dishes.begin(), run.dishes.end(),
                       [recipe](const auto& dish) { return dish.first == recipe; });
}

// The hot dog duel: a sausage is grilled and put into a bun. Any error logged, "Can't find new
// task!" and "Critical bug!" among them, fails the test.
TEST(StarterBots, BothBotsCookMixAndServeAndTheSameSeedPlaysTheSame) {
    StarterBots bots;
    ASSERT_TRUE(bots.mixBuilt);
    const StarterLevel hotdogs{31, 30101};
    const BotRun run = bots.Play(hotdogs, 1, Strong, Strong);
    ASSERT_TRUE(run.finished);
    for (const BotRun::Cook* cook : {&run.player, &run.partner}) {
        EXPECT_GT(cook->served, 0u);
        EXPECT_GT(cook->cheque, 0u);
    }
    EXPECT_TRUE(Served(run, SvConfigCommon::Hotdog) || Served(run, SvConfigCommon::HotdogKetchup) ||
                Served(run, SvConfigCommon::HotdogCheese) || Served(run, SvConfigCommon::HotdogMustard))
        << "a dish that needs the grill and a mix";

    const BotRun again = bots.Play(hotdogs, 1, Strong, Strong);
    EXPECT_EQ(again.player.cheque, run.player.cheque);
    EXPECT_EQ(again.partner.cheque, run.partner.cheque);
    EXPECT_EQ(again.player.served, run.player.served);
    EXPECT_EQ(again.dishes, run.dishes);
}

// The drinks lesson: a wall of stands parts the kitchen, juice is poured only on the partner's side
// and the first customer, who wants a juice, sits on the player's side. The juice reaches them
// over a shared table in the wall.
TEST(StarterBots, ADishMadeOnOneSideOfADividedKitchenCrossesItsSharedTable) {
    StarterBots bots;
    const BotRun run = bots.Play({3, 10302}, 1, Strong, Strong);
    ASSERT_TRUE(run.coop);
    const bool crossed = std::any_of(run.dishes.begin(), run.dishes.end(), [](const auto& dish) {
        return dish.first == SvConfigCommon::JuiceRecipe && dish.second.x >= 0 && dish.second.x < 3;
    });
    EXPECT_TRUE(crossed);
    EXPECT_GE(run.stars.value_or(0), 1);
}

// Bots plan only along the graph's forward edges, so a carried scoop must lead forward into every
// cone, bowl and cocktail that holds it, and carried milk into every cocktail, or no bot ever
// fetches them; and a cone still takes one scoop, whichever of the two came first.
TEST(StarterBots, AScoopOrMilkLeadsForwardIntoEveryDishThatHoldsIt) {
    using namespace SvConfigCommon;
    StarterBots bots;
    ASSERT_TRUE(bots.mixBuilt);
    const int graphIndex = bots.mix.GetGraphIndex(4u);
    ASSERT_GE(graphIndex, 0);
    const MixGraph& graph = *bots.mix.Graphs()[std::size_t(graphIndex)];
    const std::pair<ProductTypeID, std::uint32_t> carried[] = {
        {VanillaIceCream, 41}, {BlueberryIceCream, 42}, {PistachioIceCream, 43}, {Milk, 45}};
    int checked = 0;
    for (const auto& recipe : bots.mix.RecipesConfig().recipes()) {
        const auto has = [&recipe](ProductTypeID type) {
            return std::any_of(recipe.components().begin(), recipe.components().end(),
                               [type](const auto& component) { return component.producttypeid() == type; });
        };
        if (!has(WaferCone) && !has(IceCreamBowl) && !has(Milk)) continue;
        const std::uint64_t dish = bots.mix.GetBuffer(recipe.recipetypeid(), graphIndex);
        ASSERT_NE(dish, 0u) << recipe.recipetypeid();
        for (const auto& [product, vertexId] : carried) {
            if (!has(product)) continue;
            const MixVertex* held = graph.GetVertex(graph.GetEntryVertexIndex(vertexId));
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(held->CanPossibleTransitionOtherTime(dish)) << recipe.recipetypeid() << " from " << vertexId;
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
    const std::uint64_t coneWithTwoScoops = bots.mix.GetMask(WaferCone, Fresh, graph) |
                                            bots.mix.GetMask(VanillaIceCream, Fresh, graph) |
                                            bots.mix.GetMask(BlueberryIceCream, Fresh, graph);
    EXPECT_EQ(graph.GetVertex(coneWithTwoScoops), nullptr);
}

// The salad lesson's divided kitchen, both bots held still. A bun put on a shared table is closed
// to the partner while a customer on the player's side waits for a burger the bun could become,
// and opens again once that customer is served or has left: a table left closed would keep the
// partner from every later product on it, while the player's bot keeps off it for the partner's
// customers. A bun brought in a pan closes the table as a bare one does; a tomato, which no
// burger of this level takes, leaves it open.
TEST(StarterBots, ASharedTableClosedForTheOtherSidesCustomerOpensOnceThatCustomerIsDone) {
    StarterBots bots;
    const struct {
        bool served, inPan;
        ProductTypeID put;
        bool closes;
    } cases[] = {{true, false, SvConfigCommon::Bread, true},
                 {false, false, SvConfigCommon::Bread, true},
                 {true, true, SvConfigCommon::Bread, true},
                 {true, false, SvConfigCommon::Tomato, false}};
    for (const auto [served, inPan, put, closes] : cases) {
        SCOPED_TRACE(std::string(served ? "served" : "left") + (inPan ? ", in a pan" : "") + " " +
                     SvConfigCommon::ProductTypeID_Name(put));
        Ref<BaseDevice> table;
        RecipeTypeID recipe = SvConfigCommon::RecipeNone;
        bool placed = false, closed = false, opened = false;
        bots.Play({3, 10304}, 1, Strong, Strong, 16, [&](GameLevel& level) {
            BaseCharacter& partner = *level.GetCharacterController()->GetPartner();
            for (const auto& [id, cook] : level.GetCharacterController()->Characters())
                if (cook->BotModule) cook->BotModule->Pause(true);
            auto* bot = dynamic_cast<Characters::BotControlPlayerModule*>(partner.BotModule.get());
            if (!bot || opened) return;
            Bots::IAvailableItemsController& world = bot->AvailableItems();
            if (BaseDevice* device = table.Get()) {
                const Bots::DeviceRuntimeData* data = world.DeviceRuntimeDatas().Find(device->Uid());
                ASSERT_NE(data, nullptr);
                opened = !data->IsDisabled();
                return;
            }
            Bots::Rules::CreateCustomerRecipesTasksRule* rule = nullptr;
            for (const auto& candidate : bot->TasksController().Rules())
                if (auto* found = dynamic_cast<Bots::Rules::CreateCustomerRecipesTasksRule*>(candidate.get()))
                    rule = found;
            ASSERT_NE(rule, nullptr);
            // The first customer on the player's side whose burger the partner has planned.
            for (Customer* customer : level.GetCustomerController()->AllCustomers()) {
                const CustomerSeatDevice* seat = customer->Seat();
                const std::vector<std::int32_t>* plans = rule->GetActiveCustomerRecipes(customer->Uid(), false);
                if (!seat || !seat->GetCell() || (seat->GetCell()->AreasHash & bot->AreaMask()) != 0 || !plans ||
                    plans->empty())
                    continue;
                for (const SvMessages::Recipe& dish : customer->RecipeStates())
                    if (dish.typeid_() == SvConfigCommon::Burger || dish.typeid_() == SvConfigCommon::BurgerSalad)
                        recipe = dish.typeid_();
                if (recipe == SvConfigCommon::RecipeNone) continue;
                BaseDevice& shared = *level.GetGrid().GetCell({3, 3})->device;
                BaseProduct* bun = level.GetProductController()->CreateProduct(put, 0, INetEntity::NoUid);
                if (inPan) {
                    BaseWare* pan =
                        level.GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
                    pan->SetProduct(bun);
                    shared.SetWare(pan);
                } else {
                    shared.SetProduct(bun);
                }
                closed = world.DeviceRuntimeDatas().Find(shared.Uid())->IsDisabled();
                if (served)
                    customer->GiveRecipe(recipe, 10);
                else
                    customer->SetExitSeatMoving(level.Time());
                table = Ref<BaseDevice>(shared);
                placed = true;
                return;
            }
        });
        ASSERT_TRUE(placed) << "no customer on the player's side ordered a burger";
        EXPECT_EQ(closed, closes);
        EXPECT_TRUE(opened);
    }
}

// The salad lesson, both bots held still: a cut by the other cook keeps the partner off that
// slicing table for the rules' time-out, and the partner's own use of the table ends the wait.
TEST(StarterBots, AnotherCooksCutKeepsTheBotOffTheSlicingTableUntilItUsesItItself) {
    StarterBots bots;
    bool checked = false;
    bots.Play({3, 10304}, 1, Strong, Strong, 16, [&](GameLevel& level) {
        ICharacterController& cooks = *level.GetCharacterController();
        for (const auto& [id, cook] : cooks.Characters())
            if (cook->BotModule) cook->BotModule->Pause(true);
        BaseCharacter& partner = *cooks.GetPartner();
        auto* bot = dynamic_cast<Characters::BotControlPlayerModule*>(partner.BotModule.get());
        if (!bot || checked) return;
        checked = true;
        BaseDevice& table = *level.GetGrid().GetCell({6, 3})->device;
        ASSERT_EQ(table.Type(), SvConfigCommon::SlicingTable);
        const Bots::DeviceRuntimeData* data = bot->AvailableItems().DeviceRuntimeDatas().Find(table.Uid());
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->IsFullyAvailable());
        BaseCharacter* other = nullptr;
        for (const auto& [id, cook] : cooks.Characters())
            if (cook != &partner) other = cook;
        ASSERT_NE(other, nullptr);
        other->InteractWithDeviceEvent.Raise(table.Uid(), true, other->Id());
        EXPECT_FALSE(data->IsFullyAvailable()) << "another cook's cut";
        partner.InteractWithDeviceEvent.Raise(table.Uid(), true, partner.Id());
        EXPECT_TRUE(data->IsFullyAvailable()) << "its own use";
    });
    EXPECT_TRUE(checked);
}

// Every level of the starter balance, on several seeds: two strong bots reach a star together, or
// in a duel both serve, and neither stands idle for 10 s while a customer waits whose dish it could
// make alone; and in a duel a strong bot earns more than a weak one over the seeds.
TEST(StarterBots, StrongBotsStarTogetherAndOutEarnWeakOnes) {
    StarterBots bots;
    constexpr std::uint32_t Weak = 3;
    int compared = 0;
    for (const StarterLevel& level : bots.Levels()) {
        std::uint64_t strongCheque = 0, weakCheque = 0;
        for (std::uint64_t seed : {1u, 2u}) {
            const BotRun run = bots.Play(level, seed, Strong, Strong);
            ASSERT_TRUE(run.finished) << level.levelId;
            for (const BotRun::Cook* cook : {&run.player, &run.partner}) {
                EXPECT_LT(cook->longestIdleWithOrder, 10.0) << level.levelId << " seed " << seed;
            }
            if (run.coop) {
                EXPECT_GE(run.stars.value_or(0), 1) << level.levelId << " seed " << seed;
                continue;
            }
            EXPECT_GT(run.player.served, 0u) << level.levelId << " seed " << seed;
            EXPECT_GT(run.partner.served, 0u) << level.levelId << " seed " << seed;
            const BotRun duel = bots.Play(level, seed, Strong, Weak);
            strongCheque += duel.player.cheque;
            weakCheque += duel.partner.cheque;
        }
        if (strongCheque + weakCheque > 0) {
            EXPECT_GT(strongCheque, weakCheque) << level.levelId;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "no duel level earned anything to compare";
}

// The cocktail lesson: a bot brings a scoop to the blender with its milk and never leaves a lone
// scoop there waiting for milk, which would hold the blender up once the scoop's customer has been
// served from the other side.
TEST(StarterBots, ABotNeverLeavesALoneScoopWaitingInTheBlender) {
    StarterBots bots;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        int waitingFrames = 0, shaken = 0;
        const BotRun run = bots.Play({1, 10105}, seed, Strong, Strong, 16, [&](GameLevel& level) {
            for (const BaseDevice* device : level.GetDeviceController()->Devices()) {
                if (device->Type() != SvConfigCommon::MilkIceCreamBlender || !device->Product()) continue;
                const DeviceProcessContainer* process = device->ActiveProcess();
                waitingFrames += process && !process->Config().waitingproducts().empty();
                shaken += process && process->timer.Value() > 0;
            }
        });
        EXPECT_EQ(waitingFrames, 0) << "seed " << seed;
        EXPECT_GT(shaken, 0) << "the bots shake cocktails, seed " << seed;
        EXPECT_GE(run.stars.value_or(0), 1) << "seed " << seed;
    }
}

// The burger lesson whose cooker burns: the bots are held back while a patty overcooks and burns,
// and once let go they take it off and throw it into the trash.
TEST(StarterBots, ABurntPattyEndsInTheTrash) {
    StarterBots bots;
    Trackable owner;
    bool hooked = false, heldBack = false, burnt = false;
    int burntThrown = 0;
    const auto holdBots = [](GameLevel& level, bool paused) {
        for (const auto& [id, cook] : level.GetCharacterController()->Characters())
            if (cook->BotModule) cook->BotModule->Pause(paused);
    };
    bots.Play({3, 10303}, 1, Strong, Strong, 16, [&](GameLevel& level) {
        const std::vector<BaseDevice*>& devices = level.GetDeviceController()->Devices();
        if (!hooked) {
            hooked = true;
            for (BaseDevice* device : devices)
                if (auto* trash = dynamic_cast<TrashBoxDevice*>(device))
                    trash->DestroyProductEvent.Add(owner, [&burntThrown](BaseProduct& product, IDeviceUser&) {
                        burntThrown += Bots::Tasks::IsBurnt(product);
                    });
        }
        if (burnt) return;
        const BaseProduct* overcooking = nullptr;
        for (const BaseDevice* device : devices) {
            const BaseProduct* product = device->Product();
            if (!product && device->Ware()) product = device->Ware()->Product();
            if (product && product->OverCookProgress() > 0) overcooking = product;
        }
        if (!overcooking) {
            // A task that was under way took it off before it burnt: try the next one.
            if (heldBack) holdBots(level, heldBack = false);
        } else if (!heldBack) {
            holdBots(level, heldBack = true);
        } else if (Bots::Tasks::IsBurnt(*overcooking)) {
            burnt = true;
            holdBots(level, false);
        }
    });
    ASSERT_TRUE(burnt) << "no patty was left to burn";
    EXPECT_GE(burntThrown, 1);
}

// A bot handed back in the middle of a task (a teleport, the player's return) leaves no listener on
// its cook and no task running; a new bot on the same cook plays on. Run under the sanitizers too.
TEST(StarterBots, ABotReleasedMidTaskLeavesNothingBehind) {
    StarterBots bots;
    int frame = 0, releasedMidWalk = 0;
    const BotRun run = bots.Play({31, 30101}, 3, Strong, Strong, 16, [&](GameLevel& level) {
        if (++frame % 97 != 0) return;
        BaseCharacter& cook = *level.GetCharacterController()->GetPartner();
        if (!cook.IsControlledByBot()) return;
        releasedMidWalk += cook.PathFollower().IsMoving();
        cook.TransformIntoPlayer();
        EXPECT_EQ(cook.UpdateEvent.Count(), 0u);
        EXPECT_EQ(cook.PathFollower().ArrivedEvent.Count(), 0u);
        cook.TransformIntoBot();
    });
    EXPECT_GT(releasedMidWalk, 5);
    EXPECT_GT(run.partner.served, 0u) << "the bot made anew keeps serving";
}

}  // namespace
}  // namespace Zestory::Testing
