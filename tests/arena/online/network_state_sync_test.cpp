// The server's snapshots against what the Burger Party holds: wares and the products in them,
// the conveyor's product and next product, and the cooking progress recomputed from the timers.

#include <gtest/gtest.h>

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/online/online_level_fixture.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "level/boosters/active_boosters.h"
#include "level/net/kitchen_snapshot.h"
#include "level/net/net_sync.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::OnlineLevelWorld;
using Testing::OwnCharacter;

// A history as text, to compare two.
std::string Text(const HistoryList& histories) {
    std::string text;
    for (const auto& history : histories) text += history.ShortDebugString() + ";";
    return text;
}

constexpr std::uint32_t PartyActivity = 21;
constexpr std::uint32_t PartyLevel = 20201;

// The Burger Party started from the server's room and start; the cook of the player, the cooker
// without a pan at (3, 8), the empty table at (0, 2) and the conveyor at (0, 3).
class StateSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadRoom(world.RoomOf(PartyActivity, PartyLevel)));
        world.Start(world.StartOf());
        GameLevel& level = world.level();
        cook = level.GetCharacterController()->GetCharacter(OwnCharacter);
        for (BaseDevice* device : level.GetDeviceController()->Devices()) {
            const Cell* cell = device->GetCell();
            if (!cell) continue;
            if (cell->coord == Coord{3, 8}) cooker = device;
            if (cell->coord == Coord{0, 2}) table = device;
            if (auto* found = dynamic_cast<GeneratorDevice*>(device)) conveyor = found;
        }
        ASSERT_TRUE(cook && cooker && table && conveyor);
        for (int stage = 0; stage < 3; ++stage) meat[stage] = MeatHistory(stage);
        ASSERT_FALSE(meat[0].empty());
        ASSERT_NE(Text(meat[1]), Text(meat[0])) << "the cooker fries";
        ASSERT_NE(Text(meat[2]), Text(meat[1])) << "and burns";
    }

    // The history of a meat taken through `stages` of the cooker's process: raw, fried, burnt.
    HistoryList MeatHistory(int stages) {
        ProductController& products = *world.level().GetProductController();
        BaseProduct* probe = products.CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid);
        if (!probe || !probe->GetMixRouter()) return {};
        for (int i = 0; i < stages; ++i)
            if (const DeviceProcessContainer* process = cooker->GetProcess(*probe, SvConfigCommon::WareNone))
                NetSync::TrySwitchVertex(*probe, *process);
        HistoryList histories = probe->GetMixRouter()->Histories();
        products.DestroyProduct(probe);
        return histories;
    }

    static void Product(SvMessages::KeeperContent& entry, std::int32_t keeper, std::int32_t uid,
                        const HistoryList& history, SvConfigCommon::ProductTypeID type = SvConfigCommon::Meat) {
        entry.set_type(SvMessages::Product);
        entry.set_itemid(type);
        entry.set_keeperentityid(keeper);
        entry.set_entityid(uid);
        *entry.mutable_mixrouter() = history;
    }
    // A pan held by `keeper`, with a meat of that history in it when `inside` is set.
    static void Pan(SvMessages::KeeperContent& entry, std::int32_t keeper, std::int32_t uid,
                    std::optional<std::int32_t> inside, const HistoryList& history) {
        entry.set_type(SvMessages::Ware);
        entry.set_itemid(SvConfigCommon::DrippingPan);
        entry.set_keeperentityid(keeper);
        entry.set_entityid(uid);
        if (inside) Product(*entry.mutable_content(), uid, *inside, history);
    }
    // A cooking timer of the product that is `percent` through at the level's time.
    SvMessages::Timer Cooking(Timers::TimerType type, std::int32_t uid, std::int64_t percent) {
        const std::int64_t now = world.level().Time();
        return TimerMessage(Timers::Timer{type, now - percent * 100, now + (100 - percent) * 100, 0, uid});
    }

    // The kitchen as it stands, with the entries of these keepers replaced by `entries`.
    void Send(std::initializer_list<std::int32_t> keepers, const std::vector<SvMessages::KeeperContent>& entries,
              const std::function<void(SvMessages::StateData&)>& change = {}) {
        SvMessages::StateData state;
        DescribeKitchen(world.level(), state);
        auto& all = *state.mutable_keepers();
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&](const SvMessages::KeeperContent& entry) {
                                     return std::find(keepers.begin(), keepers.end(), entry.keeperentityid()) !=
                                            keepers.end();
                                 }),
                  all.end());
        for (const auto& entry : entries) *all.Add() = entry;
        if (change) change(state);
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = state;
        }));
        world.Frame();
    }

    OnlineLevelWorld world;
    BaseCharacter* cook = nullptr;
    BaseDevice* cooker = nullptr;
    BaseDevice* table = nullptr;
    GeneratorDevice* conveyor = nullptr;
    HistoryList meat[3];
};

TEST_F(StateSync, AHeldPanIsKeptWhileItMatchesAndRebuiltOrRemovedWhenNot) {
    GameLevel& level = world.level();
    const auto pan = [&](std::int32_t uid, std::optional<std::int32_t> inside, int stage = 0) {
        SvMessages::KeeperContent entry;
        Pan(entry, cook->Uid(), uid, inside, meat[stage]);
        return entry;
    };
    Send({cook->Uid()}, {pan(950, 951)});
    ASSERT_NE(cook->Ware(), nullptr) << "a missing pan is made with what is in it";
    const BaseWare* made = cook->Ware();
    EXPECT_EQ(made->Uid(), 950);
    ASSERT_NE(made->Product(), nullptr);
    EXPECT_EQ(made->Product()->Uid(), 951);
    EXPECT_EQ(cook->Product(), nullptr);
    const BaseProduct* inside = made->Product();

    SvMessages::KeeperContent timed = pan(950, 951);
    *timed.mutable_content()->mutable_timer() = Cooking(Timers::TimerType::ProductProgressOver, 951, 30);
    Send({cook->Uid()}, {timed});
    EXPECT_EQ(cook->Ware(), made) << "a pan that matches is kept";
    EXPECT_EQ(made->Product(), inside);
    EXPECT_EQ(inside->GetProgressType(), ProgressType::TimerOver) << "and its meat takes the server's timer";
    EXPECT_NEAR(inside->OverCookProgress(), 0.3f, 0.02f);

    struct Case {
        const char* change;
        SvMessages::KeeperContent entry;
        std::int32_t panUid;
        std::optional<std::int32_t> insideUid;
    };
    const Case cases[] = {
        {"another uid inside", pan(950, 952), 950, 952},
        {"another mix inside", pan(950, 952, 1), 950, 952},
        {"the server's is empty", pan(950, std::nullopt), 950, std::nullopt},
        {"the server's is full", pan(950, 953), 950, 953},
        {"another pan", pan(960, 953), 960, 953},
    };
    for (const Case& c : cases) {
        const BaseWare* before = cook->Ware();
        Send({cook->Uid()}, {c.entry});
        ASSERT_NE(cook->Ware(), nullptr) << c.change;
        EXPECT_NE(cook->Ware(), before) << c.change << ": rebuilt";
        EXPECT_EQ(cook->Ware()->Uid(), c.panUid) << c.change;
        const BaseProduct* now = cook->Ware()->Product();
        EXPECT_EQ(now ? std::optional(now->Uid()) : std::nullopt, c.insideUid) << c.change;
        EXPECT_EQ(now ? Text(now->GetMixRouter()->Histories()) : "", Text(c.entry.content().mixrouter())) << c.change;
    }
    EXPECT_EQ(level.Entities().GetEntity<BaseWare>(950), nullptr) << "the replaced pan is gone";

    // A product where the pan was: the pan goes; a pan where the product was: the product goes.
    SvMessages::KeeperContent bun;
    Product(bun, cook->Uid(), 970, meat[0]);
    Send({cook->Uid()}, {bun});
    EXPECT_EQ(cook->Ware(), nullptr);
    EXPECT_EQ(level.Entities().GetEntity<BaseWare>(960), nullptr);
    EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(953), nullptr) << "with the meat in it";
    ASSERT_NE(cook->Product(), nullptr);
    EXPECT_EQ(cook->Product()->Uid(), 970);
    Send({cook->Uid()}, {pan(980, std::nullopt)});
    EXPECT_EQ(cook->Product(), nullptr);
    EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(970), nullptr);
    ASSERT_NE(cook->Ware(), nullptr);
    EXPECT_EQ(cook->Ware()->Uid(), 980);

    Send({cook->Uid()}, {});
    EXPECT_EQ(cook->Ware(), nullptr) << "a snapshot without the pan takes it";
    EXPECT_EQ(level.Entities().GetEntity<BaseWare>(980), nullptr);
}

int Rebuilds() {
    const auto logs = Testing::CapturedLogs();
    return int(std::count_if(logs.begin(), logs.end(),
                             [](const LogRecord& r) { return r.message == NetworkMessagesProcessor::RebuiltMessage; }));
}

// A table holding a pan of meat loses both when the server's table is empty, and says so.
// A snapshot is laid quietly, and the chefs' views follow the model again once it is in.
TEST_F(StateSync, TheKitchenSpeaksAndTheChefsShowAgainOnceTheStartAndEachSnapshotAreIn) {
    GameLevel& level = world.level();
    for (const char* after : {"the start", "a snapshot"}) {
        EXPECT_TRUE(level.GetCharacterController()->SyncVisual()) << after;
        EXPECT_FALSE(level.GetProductController()->keepSilence) << after;
        EXPECT_FALSE(dynamic_cast<DeviceController&>(*level.GetDeviceController()).Level().keepSilence) << after;
        Send({}, {});
    }
}

TEST_F(StateSync, ADeviceWithoutAnEntryLosesItsPanAndWhatIsInIt) {
    SvMessages::KeeperContent entry;
    Pan(entry, table->Uid(), 950, 951, meat[1]);
    Send({table->Uid()}, {entry});
    ASSERT_NE(table->Ware(), nullptr);
    ASSERT_NE(table->Ware()->Product(), nullptr);
    const int rebuilt = Rebuilds();
    Send({table->Uid()}, {});
    EXPECT_EQ(Rebuilds(), rebuilt + 1) << "the pan foreseen wrongly is told";
    // The line names the snapshot's message and marks what the server holds there as none.
    const auto logs = Testing::CapturedLogs();
    const auto line = std::find_if(logs.rbegin(), logs.rend(), [](const LogRecord& r) {
        return r.message == NetworkMessagesProcessor::RebuiltMessage;
    });
    ASSERT_NE(line, logs.rend());
    const auto field = [&](const char* name) {
        for (const LogField& f : line->fields)
            if (f.name == name) return LogValueText(f.value);
        return std::string("missing");
    };
    EXPECT_EQ(field("uid"), "950");
    EXPECT_EQ(field("serverEntity"), "-1");
    EXPECT_EQ(field("serverItem"), "-1");
    EXPECT_TRUE(field("snapshot").starts_with("StateUpdate at ")) << field("snapshot");
    EXPECT_EQ(table->Ware(), nullptr);
    EXPECT_EQ(table->Product(), nullptr);
    EXPECT_EQ(world.level().Entities().GetEntity<BaseWare>(950), nullptr);
    EXPECT_EQ(world.level().Entities().GetEntity<BaseProduct>(951), nullptr);
}

// The conveyor is emptied and refilled by every snapshot, matching or not, with the server's ids.
TEST_F(StateSync, TheConveyorsProductAndNextProductAreAlwaysMadeAgain) {
    GameLevel& level = world.level();
    SvMessages::KeeperContent offered, next;
    Product(offered, conveyor->Uid(), 910, meat[0]);
    Product(next, conveyor->Uid(), 911, meat[0]);
    next.set_type(SvMessages::NextProduct);
    Send({conveyor->Uid()}, {offered, next});
    ASSERT_NE(conveyor->Product(), nullptr);
    ASSERT_NE(conveyor->NextProduct(), nullptr);
    EXPECT_EQ(conveyor->Product()->Uid(), 910);
    EXPECT_EQ(conveyor->NextProduct()->Uid(), 911);
    const BaseProduct* first = conveyor->Product();
    const BaseProduct* second = conveyor->NextProduct();

    // Made again as it is each time, the conveyor's product is no foreseen thing gone wrong.
    const auto rebuilds = [] {
        const auto logs = Testing::CapturedLogs();
        return std::count_if(logs.begin(), logs.end(),
                             [](const LogRecord& r) { return r.message == NetworkMessagesProcessor::RebuiltMessage; });
    };
    const auto rebuiltBefore = rebuilds();
    Send({conveyor->Uid()}, {offered, next});
    EXPECT_EQ(rebuilds(), rebuiltBefore);
    ASSERT_NE(conveyor->Product(), nullptr);
    ASSERT_NE(conveyor->NextProduct(), nullptr);
    EXPECT_NE(conveyor->Product(), first) << "matching, and made again";
    EXPECT_NE(conveyor->NextProduct(), second);
    EXPECT_EQ(conveyor->Product()->Uid(), 910);
    EXPECT_EQ(conveyor->NextProduct()->Uid(), 911);

    // A next product is a conveyor's alone.
    next.set_keeperentityid(table->Uid());
    Send({conveyor->Uid(), table->Uid()}, {next});
    EXPECT_EQ(conveyor->Product(), nullptr);
    EXPECT_EQ(conveyor->NextProduct(), nullptr);
    EXPECT_EQ(table->Product(), nullptr);
    EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(911), nullptr);
}

// With a product and no generation timer left the conveyor may hand it out; while the timer runs not.
TEST_F(StateSync, TheConveyorIsReadyOnceItsGenerationTimerIsGone) {
    SvMessages::KeeperContent offered;
    Product(offered, conveyor->Uid(), 910, meat[0]);
    const auto generation = [&](bool running) {
        return [this, running](SvMessages::StateData& state) {
            auto& devices = *state.mutable_devices();
            devices.erase(std::remove_if(devices.begin(), devices.end(),
                                         [&](const auto& d) { return std::int64_t(d.entityid()) == conveyor->Uid(); }),
                          devices.end());
            auto& own = *devices.Add();
            own.set_entityid(conveyor->Uid());
            if (running)
                *own.mutable_timer() =
                    TimerMessage(Timers::Timer{Timers::TimerType::DeviceProductGeneration, world.level().Time() - 500,
                                               world.level().Time() + 2000, 0, conveyor->Uid()});
        };
    };
    Send({conveyor->Uid()}, {offered}, generation(true));
    ASSERT_NE(conveyor->Product(), nullptr);
    EXPECT_FALSE(conveyor->IsProductReady());
    Send({conveyor->Uid()}, {offered}, generation(false));
    EXPECT_TRUE(conveyor->IsProductReady());
    EXPECT_FALSE(world.level().GetTimersBucket().IsExists(conveyor->Uid(), Timers::TimerType::DeviceProductGeneration));
}

// A snapshot taken while the conveyor still made its product comes after the product was made
// here: the generation is not started again, which would end it a second time.
TEST_F(StateSync, AGenerationThatEndedHereSinceTheSnapshotIsNotStartedAgain) {
    Timers::TimersBucket& timers = world.level().GetTimersBucket();
    const auto generating = [&] {
        return timers.IsExists(conveyor->Uid(), Timers::TimerType::DeviceProductGeneration);
    };
    SvMessages::KeeperContent offered;
    Product(offered, conveyor->Uid(), 910, meat[0]);
    Send({conveyor->Uid()}, {offered}, [&](SvMessages::StateData& state) {
        auto& own = *state.add_devices();
        own.set_entityid(conveyor->Uid());
        *own.mutable_timer() =
            TimerMessage(Timers::Timer{Timers::TimerType::DeviceProductGeneration, world.level().Time() - 100,
                                       world.level().Time() + 300, 0, conveyor->Uid()});
    });
    ASSERT_TRUE(generating()) << "the conveyor makes its product";
    SvMessages::StateData making;
    DescribeKitchen(world.level(), making);
    const std::int64_t taken = world.clock.WallMillis();
    ASSERT_TRUE(world.FramesUntil([&] { return !generating(); }, 2000));
    world.processor->Add(OnlineLevelWorld::Message(
        taken, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = making; }));
    world.processor->Update(world.clock.WallMillis());
    EXPECT_FALSE(generating());
}

// A snapshot taken before a product's cooking ended here, and applied after, leaves that product as
// it is now: a dish that has just fried does not jump back to raw and cook again.
TEST_F(StateSync, AProductWhoseCookingEndedHereSinceTheSnapshotIsKeptAsItIs) {
    constexpr std::int32_t uid = 920;
    SvMessages::KeeperContent raw;
    Product(raw, cooker->Uid(), uid, meat[0]);
    *raw.mutable_timer() = Cooking(Timers::TimerType::ProductProgressNormal, uid, 90);
    Send({cooker->Uid()}, {raw});
    const auto history = [&] {
        const BaseProduct* product = world.level().Entities().GetEntity<BaseProduct>(uid);
        return product && product->GetMixRouter() ? Text(product->GetMixRouter()->Histories()) : std::string("none");
    };
    ASSERT_EQ(history(), Text(meat[0]));
    SvMessages::StateData cooking;
    DescribeKitchen(world.level(), cooking);
    const std::int64_t taken = world.clock.WallMillis();
    ASSERT_TRUE(world.FramesUntil([&] { return history() == Text(meat[1]); }, 3000)) << "the cooker fries it here";
    const BaseProduct* fried = world.level().Entities().GetEntity<BaseProduct>(uid);
    world.processor->Add(OnlineLevelWorld::Message(
        taken, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = cooking; }));
    world.processor->Update(world.clock.WallMillis());
    EXPECT_EQ(world.level().Entities().GetEntity<BaseProduct>(uid), fried) << "not made again";
    EXPECT_EQ(history(), Text(meat[1]));
}

// Wherever a product is held (on a device, in a pan on it, in a cook's hands or pan), its progress
// follows its cooking timer; with none, a burnt product shows full and a fried one keeps its own.
// A timer of a kind this level does not know is passed over with a warning.
TEST_F(StateSync, ATimerOfAnUnknownKindIsPassedOverWithAWarning) {
    Send({}, {}, [&](SvMessages::StateData& state) {
        auto* device = state.add_devices();
        device->set_entityid(std::uint32_t(cooker->Uid()));
        device->mutable_timer()->set_entityid(cooker->Uid());
        device->mutable_timer()->set_type(static_cast<decltype(device->timer().type())>(9999));
        device->mutable_timer()->set_endtime(world.clock.WallMillis() + 5000);
    });
    EXPECT_TRUE(Testing::LogContains("a timer of a kind the level has not skipped"));
}

TEST_F(StateSync, TheProgressOfEveryHeldProductIsTakenFromItsTimer) {
    enum Timer { Normal, Over, None };
    const struct {
        Timer timer;
        int stage;
        std::optional<ProgressType> type;  // without a timer, the keeper's own
        float progress, over;
    } progresses[] = {
        {Normal, 0, ProgressType::Timer, 0.4f, 0},
        {Over, 1, ProgressType::TimerOver, 1, 0.3f},
        {None, 2, std::nullopt, 1, 1},
        {None, 1, std::nullopt, 0, 0},
    };
    const struct {
        const char* where;
        std::int32_t keeper;
        bool inPan;
    } keepers[] = {{"on the cooker", cooker->Uid(), false},
                   {"in a pan on the table", table->Uid(), true},
                   {"in the cook's hands", cook->Uid(), false},
                   {"in the cook's pan", cook->Uid(), true}};
    std::int32_t uid = 900;
    for (const auto& k : keepers) {
        for (const auto& p : progresses) {
            const std::int32_t product = ++uid, ware = ++uid;
            SvMessages::KeeperContent entry;
            SvMessages::KeeperContent* meatEntry = &entry;
            if (k.inPan) {
                Pan(entry, k.keeper, ware, product, meat[p.stage]);
                meatEntry = entry.mutable_content();
            } else {
                Product(entry, k.keeper, product, meat[p.stage]);
            }
            if (p.timer == Normal)
                *meatEntry->mutable_timer() = Cooking(Timers::TimerType::ProductProgressNormal, product, 40);
            if (p.timer == Over)
                *meatEntry->mutable_timer() = Cooking(Timers::TimerType::ProductProgressOver, product, 30);
            Send({k.keeper}, {entry});
            const BaseProduct* held = world.level().Entities().GetEntity<BaseProduct>(product);
            const std::string where = std::string(k.where) + ", stage " + std::to_string(p.stage);
            ASSERT_NE(held, nullptr) << where;
            if (p.type) {
                EXPECT_EQ(held->GetProgressType(), *p.type) << where;
            }
            EXPECT_NEAR(held->Progress(), p.progress, 0.02f) << where;
            EXPECT_NEAR(held->OverCookProgress(), p.over, 0.02f) << where;
        }
    }
}

// A product kept because it matches takes the server's cooking timer, in the hands as on a device,
// and so does a conveyor's next product made from the snapshot.
TEST_F(StateSync, AKeptProductAndANewNextProductTakeTheServersTimerAndPrice) {
    GameLevel& level = world.level();
    std::int32_t uid = 940;
    for (const std::int32_t keeper : {cook->Uid(), table->Uid()}) {
        SvMessages::KeeperContent entry;
        Product(entry, keeper, ++uid, meat[0]);
        Send({keeper}, {entry});
        const BaseProduct* made = level.Entities().GetEntity<BaseProduct>(uid);
        ASSERT_NE(made, nullptr);
        *entry.mutable_timer() = Cooking(Timers::TimerType::ProductProgressNormal, uid, 40);
        // And the server's additions to its price.
        entry.mutable_specificparams()->mutable_product()->set_costadditions(7);
        Send({keeper}, {entry});
        EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(uid), made) << "kept";
        EXPECT_EQ(made->GetProgressType(), ProgressType::Timer);
        EXPECT_NEAR(made->Progress(), 0.4f, 0.02f);
        EXPECT_EQ(made->costAdditions, 7u);
    }
    SvMessages::KeeperContent next;
    Product(next, conveyor->Uid(), 911, meat[0]);
    next.set_type(SvMessages::NextProduct);
    *next.mutable_timer() = Cooking(Timers::TimerType::ProductProgressNormal, 911, 40);
    Send({conveyor->Uid()}, {next});
    ASSERT_NE(conveyor->NextProduct(), nullptr);
    EXPECT_TRUE(level.GetTimersBucket().IsExists(911, Timers::TimerType::ProductProgressNormal));
}

// A snapshot carries how many uses of each booster the server counts for each cook: the level
// takes them, also for a booster the player has not fired here.
TEST(StateSyncBoosters, ASnapshotGivesEachBoosterTheUsesTheServerCounts) {
    constexpr std::uint32_t FastCooking = 2;
    OnlineLevelWorld world;
    SvMessages::LoadRoom room = world.RoomOf(PartyActivity, PartyLevel);
    for (auto& player : *room.mutable_players())
        if (player.userid() == "me") {
            auto* booster = player.mutable_boosters()->add_active();
            booster->set_id(FastCooking);
            booster->set_count(3);
        }
    ASSERT_TRUE(world.LoadRoom(room));
    world.Start(world.StartOf());
    ActiveBoostersController& boosters = *world.level().GetActiveBoostersController();
    const auto uses = [&] {
        for (const auto* booster : boosters.GetActiveBoosters(OwnCharacter))
            if (booster->BoosterId == FastCooking) return booster->RemainingUsageCount;
        return 99u;
    };
    ASSERT_EQ(uses(), 3u);
    SvMessages::StateData state;
    DescribeKitchen(world.level(), state);
    auto& character = *state.add_characters();
    character.set_characterid(OwnCharacter);
    auto& info = *character.mutable_activeboosters();
    info.set_powerstate(SvMessages::BoosterPowerStateReady);
    auto* counted = info.add_boosters();
    counted->set_id(FastCooking);
    counted->set_count(1);
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
        *m.mutable_stateupdate()->mutable_state() = state;
    }));
    world.Frame();
    EXPECT_EQ(uses(), 1u);
}

}  // namespace
}  // namespace Zestory
