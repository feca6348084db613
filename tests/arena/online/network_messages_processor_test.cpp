// The online level against a scripted match server: the first taps and their ids, the queue of
// server messages and its time stamps, and snapshots that correct what the client holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/online/online_level_fixture.h"
#include "base/format.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/queue_product_generator.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/product_controller.h"
#include "level/input/game_input.h"
#include "level/net/kitchen_snapshot.h"
#include "level/stats/level_stats.h"
#include "level/teleport/product_generator_controller.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::MateCharacter;
using Testing::OnlineLevelWorld;
using Testing::OwnCharacter;

constexpr std::uint32_t PartyActivity = 21;
constexpr std::uint32_t PartyLevel = 20201;

// The Burger Party's kitchen with nothing on its floor but the two cooks.
SvMessages::LoadRoom FreeFloor(Coord own, Coord mate) {
    SvMessages::LoadRoom room;
    room.mutable_activityinfo()->set_activityid(PartyActivity);
    room.mutable_activityinfo()->set_levelid(PartyLevel);
    std::uint32_t entity = 100;
    for (const auto& [id, at, user] : {std::tuple{OwnCharacter, own, "me"}, std::tuple{MateCharacter, mate, "mate"}}) {
        auto* cell = room.mutable_env()->add_cells();
        cell->mutable_position()->set_x(at.x);
        cell->mutable_position()->set_y(at.y);
        cell->mutable_content()->set_type(SvMessages::Character);
        cell->mutable_content()->set_itemid(id);
        cell->mutable_content()->set_entityid(entity++);
        auto* player = room.add_players();
        player->set_characterid(id);
        player->set_userid(user);
        player->set_characterskinid(1);
    }
    return room;
}

SvMessages::Position Position(const BaseCharacter& character) {
    SvMessages::Position position;
    if (const Cell* cell = character.PathFollower().GetCell()) {
        position.set_x(cell->coord.x);
        position.set_y(cell->coord.y);
    }
    return position;
}

// The Burger Party's kitchen as the server's room and start describe it; false when it did not load.
bool StartParty(OnlineLevelWorld& world) {
    if (!world.LoadRoom(world.RoomOf(PartyActivity, PartyLevel))) return false;
    world.Start(world.StartOf());
    return true;
}

// The first device of the kitchen that `pick` takes, or null.
template <class F>
const BaseDevice* FindDevice(GameLevel& level, F pick) {
    for (const BaseDevice* device : level.GetDeviceController()->Devices())
        if (pick(*device)) return device;
    return nullptr;
}

// The burger-bun box of the Burger Party's kitchen.
const BaseDevice* BunBox(GameLevel& level) {
    return FindDevice(level, [](const BaseDevice& device) {
        return device.GetCell() && device.GetCell()->coord == Coord{1, 8};
    });
}

const SvMessages::PlayerInput* LastInput(const Testing::KeptMessages& sink) {
    return sink.sent.empty() ? nullptr : &sink.sent.back().playerinput();
}

TEST(NetworkLevel, TheFirstTapSendsOneInputWithItsWalkTimes) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    BaseCharacter& cook = *world.level().GetCharacterController()->GetCharacter(OwnCharacter);
    std::vector<Coord> walk;
    cook.PathFollower().SetPathEvent.Add(cook, [&](const std::vector<Cell*>& cells) {
        for (const Cell* cell : cells) walk.push_back(cell->coord);
        walk.erase(walk.begin());  // the cell it stands on
    });

    world.level().GetGameInput()->OnInput({5, 2}, OwnCharacter);
    ASSERT_EQ(world.sink.sent.size(), 1u);
    const SvMessages::GameMessage& message = world.sink.sent.front();
    EXPECT_EQ(message.type(), SvMessages::GameMessageTypePlayerInput);
    EXPECT_EQ(message.timestamp(), 0);
    ASSERT_EQ(message.playerinput().inputitems_size(), 1);
    const SvMessages::PlayerInputItem& item = message.playerinput().inputitems(0);
    EXPECT_EQ(item.id(), 1u);
    EXPECT_EQ(item.endtime() - item.starttime(), 1103);
    EXPECT_EQ(walk, (std::vector<Coord>{{2, 1}, {3, 1}, {4, 1}, {5, 2}}));

    world.Frame();
    world.level().GetGameInput()->OnInput({5, 2}, OwnCharacter);
    EXPECT_EQ(world.sink.sent.size(), 1u) << "tapping the cell walked to again sends nothing";
}

TEST(NetworkLevel, AGameStartSetsTheIdOfTheNextInput) {
    for (const std::uint32_t finished : {7u, 41u}) {
        OnlineLevelWorld world;
        ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
        SvMessages::GameStart start = world.StartOf(finished);
        if (finished == 41) start.add_botcharacters(MateCharacter);
        world.Start(start);
        EXPECT_EQ(world.level().ContainsBotId(MateCharacter), finished == 41) << "the start names the bots' cooks";
        world.level().GetGameInput()->OnInput({3, 3}, OwnCharacter);
        ASSERT_NE(LastInput(world.sink), nullptr);
        ASSERT_EQ(LastInput(world.sink)->inputitems_size(), 1);
        EXPECT_EQ(LastInput(world.sink)->inputitems(0).id(), finished + 1);
        EXPECT_EQ(world.level().Entities().LastEntityId(), 500) << "the client numbers its entities after the server's";
    }
}

SvMessages::GameMessage Reaction(std::int64_t at, std::uint32_t character, std::string bytes) {
    return OnlineLevelWorld::Message(at, [&](SvMessages::GameMessage& m) {
        m.mutable_playerreaction()->set_characterid(character);
        m.mutable_playerreaction()->set_reaction(std::move(bytes));
    });
}
std::string Emoji(std::int32_t id) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = char(std::uint32_t(id) >> (8 * i) & 0xFF);
    return bytes;
}

TEST(NetworkLevel, MessagesApplyInArrivalOrderOnceTheHeadIsDue) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    Game::State().SetGameState(GameState::WaitGameStart);
    const std::int64_t t0 = world.clock.WallMillis();
    world.processor->Add(Reaction(t0 - 10, MateCharacter, Emoji(9)));
    world.Frame();
    world.Start(world.StartOf());  // its Clear drops what came before it
    world.processor->Add(Reaction(t0 + 2000, MateCharacter, Emoji(1)));
    world.processor->Add(Reaction(t0 + 1000, MateCharacter, Emoji(2)));
    world.processor->Update(t0 + 1500);
    EXPECT_TRUE(world.reactions.empty()) << "a future head holds back the queue";
    world.processor->Update(t0 + 1999);
    EXPECT_TRUE(world.reactions.empty());
    world.processor->Update(t0 + 2000);
    using R = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    EXPECT_EQ(world.reactions, (R{{MateCharacter, 1}, {MateCharacter, 2}}));
}

// The server's queue of the conveyors' ingredients replaces the level's own, item by item in its
// order, while the match is played; after the finish it is left alone.
TEST(NetworkLevel, TheServersIngredientQueueReplacesTheLevelsWhilePlaying) {
    OnlineLevelWorld world;
    ASSERT_TRUE(StartParty(world));
    QueueProductGenerator& queue = world.level().GetProductGeneratorController()->GetQueueProductGenerator();
    queue.Queue.assign(4, QueueProductGenerator::Item());
    const auto sent = [&](std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> items) {
        return OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            for (const auto& [type, group, duplicate] : items) {
                auto* item = m.mutable_productsqueue()->mutable_generatorsproductsqueue()->add_queue();
                item->set_producttypeid(SvConfigCommon::ProductTypeID(type));
                item->set_group(group);
                item->set_duplicate(duplicate);
            }
        });
    };
    const auto shown = [&] {
        std::string text;
        for (const auto& item : queue.Queue)
            text += Format("{0}/{1}{2} ", int(item.producttypeid()), item.group(), item.duplicate() ? "d" : "");
        return text;
    };
    world.processor->Add(sent({{SvConfigCommon::Bread, 1, false}, {SvConfigCommon::Meat, 2, true}}));
    world.Frame();
    EXPECT_EQ(shown(), Format("{0}/1 {1}/2d ", int(SvConfigCommon::Bread), int(SvConfigCommon::Meat)));
    Game::State().SetGameState(GameState::ArenaFinish);
    world.processor->Add(sent({{SvConfigCommon::Meat, 5, false}}));
    world.Frame();
    EXPECT_EQ(queue.Queue.size(), 2u) << "not after the finish";
}

TEST(NetworkLevel, AfterTheFinishOnlyReactionsApply) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    Game::State().SetGameState(GameState::ArenaFinish);
    const std::int64_t now = world.clock.WallMillis();
    world.processor->Add(OnlineLevelWorld::Message(now, [](SvMessages::GameMessage& m) {
        auto* score = m.mutable_stateupdate()->mutable_state()->add_scores();
        score->set_characterid(OwnCharacter);
        auto* stat = score->add_stats();
        stat->set_type(SvMessages::LevelStatCoins);
        stat->set_value(77);
    }));
    // A reaction's id is its four bytes, lowest first, as a signed number; more bytes are ignored.
    world.processor->Add(Reaction(now, MateCharacter, Emoji(7)));
    world.processor->Add(Reaction(now, MateCharacter, Emoji(0x12345678)));
    world.processor->Add(Reaction(now, MateCharacter, Emoji(-4)));
    world.processor->Add(Reaction(now, MateCharacter, Emoji(300) + "\x09"));
    world.processor->Update(now);
    EXPECT_EQ(world.level().stats->GetWalletValue(OwnCharacter, CharacterWalletField::Cheque), 0u);
    EXPECT_EQ(world.reactions,
              (std::vector<std::pair<std::uint32_t, std::int32_t>>{
                  {MateCharacter, 7}, {MateCharacter, 0x12345678}, {MateCharacter, -4}, {MateCharacter, 300}}));
    EXPECT_EQ(world.processor->QueuedCount(), 0u);
}

TEST(NetworkLevel, MalformedServerMessagesAreDroppedNotApplied) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    LevelStats& stats = *world.level().stats;
    stats.SetWalletValue(OwnCharacter, CharacterWalletField::Cheque, 30);
    const std::int64_t now = world.clock.WallMillis();
    Testing::ExpectLogError expected1("StateUpdate without State dropped");
    Testing::ExpectLogError expected2("InputFIN without State dropped");
    Testing::ExpectLogError expected3("ActivatedBooster without State dropped");
    Testing::ExpectLogError expected4("InputACK without Character or its Timer dropped");
    for (const auto& fill : std::vector<std::function<void(SvMessages::GameMessage&)>>{
             [](auto& m) { m.mutable_stateupdate(); },
             [](auto& m) { m.mutable_inputfin()->set_characterid(OwnCharacter); },
             [](auto& m) { m.mutable_activatedbooster()->set_characterid(OwnCharacter); },
             [](auto& m) { m.mutable_inputack(); },
             [](auto& m) { m.mutable_inputack()->mutable_character()->set_characterid(OwnCharacter); },
         })
        world.processor->Add(OnlineLevelWorld::Message(now, fill));
    world.processor->Add(Reaction(now, MateCharacter, "\x05"));
    world.processor->Add(Reaction(now, MateCharacter, Emoji(5).substr(0, 3)));
    world.processor->Add(Reaction(now, 77, Emoji(5)));
    world.processor->Update(now);
    EXPECT_TRUE(world.reactions.empty()) << "a short reaction and one of an unknown cook show nothing";
    EXPECT_EQ(stats.GetWalletValue(OwnCharacter, CharacterWalletField::Cheque), 30u) << "nothing was wiped";
    EXPECT_EQ(expected4.Count(), 2) << "an acknowledgement needs its cook and the cook's timer";
}

// The server's acknowledgement of a walk brings the walk's times: the cook's walk ends when the
// server says, later or earlier than the level had it.
TEST(NetworkLevel, AnAcknowledgedWalkEndsAtTheServersTime) {
    for (const std::int64_t late : {40, -25}) {
        SCOPED_TRACE(late);
        OnlineLevelWorld world;
        ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
        world.Start(world.StartOf());
        const BaseCharacter& cook = *world.level().GetCharacterController()->GetCharacter(OwnCharacter);
        world.level().GetGameInput()->OnInput({5, 2}, OwnCharacter);
        ASSERT_NE(LastInput(world.sink), nullptr);
        ASSERT_EQ(LastInput(world.sink)->inputitems_size(), 1);
        const SvMessages::PlayerInputItem item = LastInput(world.sink)->inputitems(0);
        const auto walkEnd = [&] {
            Timers::Timer walk;
            EXPECT_TRUE(world.level().GetTimersBucket().TryGetTimerByEntityID(
                cook.Uid(), Timers::TimerType::CharacterMoving, walk));
            return walk.endTime;
        };
        const std::int64_t before = walkEnd();
        const std::int64_t now = world.clock.WallMillis();
        world.processor->Add(OnlineLevelWorld::Message(now, [&](auto& m) {
            SvMessages::CharacterStatus& status = *m.mutable_inputack()->mutable_character();
            status.set_characterid(OwnCharacter);
            status.set_inputid(item.id());
            status.mutable_timer()->set_starttime(item.starttime() + late);
            status.mutable_timer()->set_endtime(item.endtime() + late);
        }));
        world.processor->Update(now);
        EXPECT_EQ(walkEnd(), before + late);
    }
}

// The level tells of each finish the server sends, with its cook and input: what an online bot
// waits for before its next step.
TEST(NetworkLevel, EachFinishIsToldWithItsCookAndInput) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
    world.level().InputFinEvent.Add(world.level(),
                                    [&](std::uint32_t cook, std::uint32_t input) { told.emplace_back(cook, input); });
    const std::int64_t now = world.clock.WallMillis();
    const std::int32_t mate = world.level().GetCharacterController()->GetCharacter(MateCharacter)->Uid();
    world.processor->Add(OnlineLevelWorld::Message(now, [&](SvMessages::GameMessage& m) {
        m.mutable_inputfin()->set_characterid(MateCharacter);
        m.mutable_inputfin()->set_inputid(3);
        auto& status = *m.mutable_inputfin()->mutable_state()->add_characters();
        status.set_characterid(MateCharacter);
        status.set_inputid(4);
        status.mutable_endposition()->set_x(4);
        status.mutable_endposition()->set_y(7);
        *status.mutable_targetposition() = status.endposition();
        *status.mutable_timer() = TimerMessage(Timers::Timer{Timers::TimerType::CharacterMoving, now, now, 0, mate});
    }));
    world.Frame();
    EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{MateCharacter, 3}}));
}

// The mix history the server would write for a bread of the level.
HistoryList BreadHistory(GameLevel& level) {
    ProductController& products = *level.GetProductController();
    BaseProduct* probe = products.CreateProduct(SvConfigCommon::Bread, 0, INetEntity::NoUid);
    if (!probe) return {};
    HistoryList bread = probe->GetMixRouter()->Histories();
    products.DestroyProduct(probe);
    return bread;
}

// A started level on a free floor, the player's cook at (1, 1), and a bread's history to send.
class NetworkSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
        world.Start(world.StartOf());
        bread = BreadHistory(world.level());
        ASSERT_FALSE(bread.empty());
    }
    BaseCharacter& Cook() { return *world.level().GetCharacterController()->GetCharacter(OwnCharacter); }

    OnlineLevelWorld world;
    HistoryList bread;
};

// The cause that the last rebuild logged.
std::string LastRebuildCause() {
    const auto logs = Testing::CapturedLogs();
    const auto rebuilt = std::find_if(logs.rbegin(), logs.rend(), [](const LogRecord& r) {
        return r.message == NetworkMessagesProcessor::RebuiltMessage;
    });
    if (rebuilt == logs.rend()) return "no rebuild";
    const auto cause = std::find_if(rebuilt->fields.begin(), rebuilt->fields.end(),
                                    [](const LogField& f) { return f.name == "snapshot"; });
    return cause == rebuilt->fields.end() ? "no cause" : LogValueText(cause->value);
}

TEST_F(NetworkSnapshot, KeepsWhatMatchesAndRebuildsOrRemovesTheRest) {
    GameLevel& level = world.level();
    BaseCharacter& cook = Cook();

    const auto snapshot = [&](std::optional<std::int32_t> heldUid) {
        SvMessages::StateData state;
        if (heldUid) {
            auto* entry = state.add_keepers();
            entry->set_type(SvMessages::Product);
            entry->set_itemid(SvConfigCommon::Bread);
            entry->set_keeperentityid(cook.Uid());
            entry->set_entityid(*heldUid);
            *entry->mutable_mixrouter() = bread;
        }
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = state;
        }));
        world.Frame();
    };

    snapshot(900);
    ASSERT_NE(cook.Product(), nullptr) << "a missing product is made with the server's id";
    EXPECT_EQ(cook.Product()->Uid(), 900);
    const BaseProduct* made = cook.Product();
    snapshot(900);
    EXPECT_EQ(cook.Product(), made) << "a product that matches is kept";
    snapshot(901);
    ASSERT_NE(cook.Product(), nullptr);
    EXPECT_EQ(cook.Product()->Uid(), 901) << "another id rebuilds it";
    EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(900), nullptr);
    snapshot(std::nullopt);
    EXPECT_EQ(cook.Product(), nullptr) << "a snapshot omitting a held product removes it";
    EXPECT_EQ(level.Entities().GetEntity<BaseProduct>(901), nullptr);
}

// A finish carries the server's kitchen right after the use: it is applied like a snapshot, and a
// rebuild it makes names that finish as its cause.
TEST_F(NetworkSnapshot, AFinishBringsTheKitchenAsTheUseLeftIt) {
    GameLevel& level = world.level();
    BaseCharacter& mate = *level.GetCharacterController()->GetCharacter(MateCharacter);
    ASSERT_EQ(mate.Product(), nullptr);
    const auto finish = [&](std::int32_t inputId, std::int32_t breadUid) {
        const std::int64_t now = world.clock.WallMillis();
        world.processor->Add(OnlineLevelWorld::Message(now, [&](SvMessages::GameMessage& m) {
            m.mutable_inputfin()->set_characterid(MateCharacter);
            m.mutable_inputfin()->set_inputid(inputId);
            SvMessages::StateData& state = *m.mutable_inputfin()->mutable_state();
            auto& status = *state.add_characters();
            status.set_characterid(MateCharacter);
            status.set_inputid(inputId + 1);
            status.mutable_endposition()->set_x(4);
            status.mutable_endposition()->set_y(7);
            *status.mutable_targetposition() = status.endposition();
            *status.mutable_timer() =
                TimerMessage(Timers::Timer{Timers::TimerType::CharacterMoving, now, now, 0, mate.Uid()});
            auto* entry = state.add_keepers();
            entry->set_type(SvMessages::Product);
            entry->set_itemid(SvConfigCommon::Bread);
            entry->set_keeperentityid(mate.Uid());
            entry->set_entityid(breadUid);
            *entry->mutable_mixrouter() = bread;
        }));
        world.Frame();
    };
    finish(1, 900);
    ASSERT_NE(mate.Product(), nullptr) << "the bread the mate took on the server";
    EXPECT_EQ(mate.Product()->Uid(), 900);

    finish(2, 901);
    ASSERT_NE(mate.Product(), nullptr);
    EXPECT_EQ(mate.Product()->Uid(), 901) << "another id rebuilds it";
    EXPECT_EQ(LastRebuildCause(), Format("InputFIN {0}/{1}", MateCharacter, 2));
}

// A rebuild names the message whose kitchen made it: a snapshot or a booster's activation.
TEST_F(NetworkSnapshot, ARebuildNamesTheMessageThatBroughtTheKitchen) {
    BaseCharacter& cook = Cook();
    // The first makes the cook's bread; each later one brings another id, which rebuilds it.
    std::int32_t uid = 900;
    for (const bool booster : {false, false, true, false}) {
        SCOPED_TRACE(uid);
        const std::int64_t stamp = world.clock.WallMillis();
        world.processor->Add(OnlineLevelWorld::Message(stamp, [&](SvMessages::GameMessage& m) {
            SvMessages::StateData* state = nullptr;
            if (booster) {
                m.mutable_activatedbooster()->set_characterid(OwnCharacter);
                state = m.mutable_activatedbooster()->mutable_state();
            } else {
                state = m.mutable_stateupdate()->mutable_state();
            }
            auto* entry = state->add_keepers();
            entry->set_type(SvMessages::Product);
            entry->set_itemid(SvConfigCommon::Bread);
            entry->set_keeperentityid(cook.Uid());
            entry->set_entityid(uid);
            *entry->mutable_mixrouter() = bread;
        }));
        world.Frame();
        ASSERT_NE(cook.Product(), nullptr);
        EXPECT_EQ(cook.Product()->Uid(), uid);
        if (uid++ == 900) continue;
        EXPECT_EQ(LastRebuildCause(),
                  booster ? Format("ActivatedBooster {0}", OwnCharacter) : Format("StateUpdate at {0}", stamp));
    }
}

TEST_F(NetworkSnapshot, AtQuietMomentsTheKitchenIsComparedWithIt) {
    GameLevel& level = world.level();
    BaseCharacter& cook = Cook();
    // The server's kitchen: this one, with a bread in the cook's hands and the cook's coins.
    const auto send = [&](std::int32_t breadType) {
        SvMessages::StateData state;
        DescribeKitchen(level, state);
        auto* entry = state.add_keepers();
        entry->set_type(SvMessages::Product);
        entry->set_itemid(breadType);
        entry->set_keeperentityid(cook.Uid());
        entry->set_entityid(900);
        *entry->mutable_mixrouter() = bread;
        entry->mutable_specificparams()->mutable_product();
        for (auto& score : *state.mutable_scores())
            if (score.characterid() == OwnCharacter) score.mutable_stats(0)->set_value(25);
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = state;
        }));
        world.Frame();
    };
    const auto count = [](const std::string& text) {
        const auto logs = Testing::CapturedLogs();
        return std::count_if(logs.begin(), logs.end(), [&](const LogRecord& r) { return r.message == text; });
    };
    const std::string agrees = "the kitchen agrees with the server's while play is quiet";
    const std::string differs = "the kitchen differs from the server's while play is quiet";

    send(SvConfigCommon::Bread);
    EXPECT_EQ(count(agrees), 1) << "the snapshot was taken whole";
    EXPECT_EQ(count(differs), 0);

    // A product the kitchen cannot make stays missing: the difference is told.
    send(9999);
    EXPECT_EQ(count(differs), 1);

    // While the cook walks, and after a walk that the server has not finished yet, the kitchen
    // may hold what the client foresees: nothing is compared.
    level.GetGameInput()->OnInput({3, 3}, OwnCharacter);
    world.Frame();
    ASSERT_TRUE(cook.PathFollower().IsMoving());
    send(SvConfigCommon::Bread);
    ASSERT_TRUE(world.FramesUntil([&] { return !cook.PathFollower().IsMoving(); }));
    send(SvConfigCommon::Bread);
    EXPECT_EQ(count(agrees) + count(differs), 2);
}

int Rebuilds() {
    const auto logs = Testing::CapturedLogs();
    return int(std::count_if(logs.begin(), logs.end(),
                             [](const LogRecord& r) { return r.message == NetworkMessagesProcessor::RebuiltMessage; }));
}

// A snapshot stamped before a use that the client has already carried out lacks it. It is held:
// the cook keeps the very bun it took and nothing is rebuilt, and the server's snapshot that holds
// the use is applied as it comes. One held for the longest hold is applied with the use replayed
// onto it, and the bun that the box makes in place of the one taken gets the same id again.
TEST(NetworkLevel, ASnapshotBehindAUseIsHeldThenReplayedOntoWithTheSameIds) {
    for (const bool caughtUp : {true, false}) {
        OnlineLevelWorld world;
        ASSERT_TRUE(StartParty(world));
        GameLevel& level = world.level();
        BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
        const BaseDevice* box = BunBox(level);
        ASSERT_TRUE(box && box->Product());
        const std::int32_t stocked = box->Product()->Uid();
        // The server's kitchen before the use, with the use still to come.
        SvMessages::StateData before;
        DescribeKitchen(level, before);
        SvMessages::CharacterStatus& status = *before.add_characters();
        status.set_characterid(OwnCharacter);
        status.set_inputid(1);
        const auto send = [&](const SvMessages::StateData& state) {
            world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
                *m.mutable_stateupdate()->mutable_state() = state;
            }));
            world.Frame();
        };
        const int rebuiltBefore = Rebuilds();

        level.GetGameInput()->OnInput({1, 8}, OwnCharacter);
        ASSERT_TRUE(world.FramesUntil([&] { return cook.Product() != nullptr; }, 2000));
        const BaseProduct* taken = cook.Product();
        ASSERT_EQ(taken->Uid(), stocked);
        ASSERT_TRUE(box->Product());
        const BaseProduct* restock = box->Product();
        const std::int32_t restocked = restock->Uid();
        *status.mutable_endposition() = Position(cook);

        send(before);
        EXPECT_EQ(cook.Product(), taken) << "held: the prediction stands";
        EXPECT_EQ(box->Product(), restock);
        EXPECT_EQ(Rebuilds(), rebuiltBefore);
        if (caughtUp) {
            SvMessages::StateData after;
            DescribeKitchen(level, after);
            *after.add_characters() = status;
            after.mutable_characters(0)->set_inputid(2);
            send(after);
            EXPECT_EQ(cook.Product(), taken) << "the server's kitchen with the use agrees";
            EXPECT_EQ(Rebuilds(), rebuiltBefore);
            continue;
        }
        const std::int64_t held = world.clock.WallMillis();
        ASSERT_TRUE(world.FramesUntil([&] {
            return world.clock.WallMillis() - held > NetworkMessagesProcessor::MaxHoldMs || Rebuilds() > rebuiltBefore;
        }));
        ASSERT_GT(Rebuilds(), rebuiltBefore) << "applied at last, with the use replayed";
        ASSERT_NE(cook.Product(), nullptr);
        EXPECT_EQ(cook.Product()->Uid(), stocked);
        ASSERT_TRUE(box->Product());
        EXPECT_EQ(box->Product()->Uid(), restocked);
    }
}

// The cook takes the box's burger bun, and the box stocks a new one under a fresh uid; then the
// cook throws the bun away. The server's snapshot shows the first use done and the new bun gone
// (the partner took it): whether the throw is still to come (the snapshot is held, then applied
// with the throw replayed) or done, the new bun's uid stays handed out, as it is on the server.
TEST(NetworkLevel, AUidThatAUseTheServerHasDoneGaveIsNotGivenAgainWhenItsThingIsGone) {
    for (const std::uint32_t runningInput : {2u, 3u}) {
        SCOPED_TRACE(runningInput == 2 ? "the second use still to come" : "both uses done");
        OnlineLevelWorld world;
        ASSERT_TRUE(StartParty(world));
        GameLevel& level = world.level();
        BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
        const BaseDevice* box = BunBox(level);
        const BaseDevice* bin =
            FindDevice(level, [](const BaseDevice& device) { return dynamic_cast<const TrashBoxDevice*>(&device); });
        ASSERT_TRUE(box && box->Product() && bin && bin->GetCell());
        const Inputs::CharacterInput& input = *level.GetGameInput()->GetCharacterInput(OwnCharacter);

        level.GetGameInput()->OnInput({1, 8}, OwnCharacter);
        ASSERT_TRUE(world.FramesUntil([&] { return cook.Product() != nullptr; }, 2000));
        ASSERT_TRUE(box->Product());
        const std::int32_t restocked = box->Product()->Uid();
        ASSERT_EQ(level.Entities().LastEntityId(), restocked);
        level.GetGameInput()->OnInput(bin->GetCell()->coord, OwnCharacter);
        ASSERT_TRUE(world.FramesUntil([&] { return input.HasUsesToRepeat(2); }, 2000));

        SvMessages::StateData state;
        DescribeKitchen(level, state);
        auto& keepers = *state.mutable_keepers();
        keepers.erase(std::remove_if(keepers.begin(), keepers.end(),
                                     [&](const auto& entry) { return entry.entityid() == restocked; }),
                      keepers.end());
        SvMessages::CharacterStatus& status = *state.add_characters();
        status.set_characterid(OwnCharacter);
        status.set_inputid(runningInput);
        *status.mutable_endposition() = Position(cook);
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = state;
        }));
        ASSERT_TRUE(world.FramesUntil([&] { return !box->Product(); }, 3000)) << "the snapshot is applied";
        EXPECT_GE(level.Entities().LastEntityId(), restocked) << "the next uid is a new one";
    }
}

// The drink machine of the Burger Party's kitchen, whose cup fills on a timer from the start.
const BaseDevice* ColaMachine(GameLevel& level) {
    return FindDevice(level, [](const BaseDevice& device) {
        return device.Product() && device.Product()->GetProductTypeID() == SvConfigCommon::Cola;
    });
}

// The mix history that the server would write of what the machine holds.
std::string MachineHistory(GameLevel& level, const BaseDevice& machine) {
    SvMessages::StateData now;
    DescribeKitchen(level, now);
    const SvMessages::KeeperContent* entry = NetworkMessagesProcessor::GetKeeper(now.keepers(), machine.Uid());
    return entry && entry->mixrouter_size() ? entry->mixrouter(0).ShortDebugString() : std::string();
}

// The drink machine's cup fills on a timer; a snapshot taken before the cup was full arrives after
// it filled here. The machine keeps the full cup as the client made it, and nothing is compared.
TEST(NetworkLevel, AKeeperWhoseTimerRanOutSinceTheSnapshotKeepsWhatTheEndMadeOfIt) {
    OnlineLevelWorld world;
    ASSERT_TRUE(StartParty(world));
    GameLevel& level = world.level();
    const BaseDevice* machine = ColaMachine(level);
    ASSERT_TRUE(machine);
    world.Frame();
    SvMessages::StateData filling;
    DescribeKitchen(level, filling);
    const std::int64_t taken = world.clock.WallMillis();
    const BaseProduct* cup = machine->Product();
    const std::string empty = MachineHistory(level, *machine);
    ASSERT_TRUE(world.FramesUntil([&] { return MachineHistory(level, *machine) != empty; }, 2000)) << "the cup fills";
    const std::string full = MachineHistory(level, *machine);

    world.processor->Add(OnlineLevelWorld::Message(
        taken, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = filling; }));
    world.Frame();
    EXPECT_EQ(machine->Product(), cup);
    EXPECT_EQ(MachineHistory(level, *machine), full);
    EXPECT_EQ(Rebuilds(), 0);
    const auto logs = Testing::CapturedLogs();
    EXPECT_EQ(
        std::count_if(logs.begin(), logs.end(),
                      [](const LogRecord& r) { return r.message.find("while play is quiet") != std::string::npos; }),
        0);

    // A rejoin's start is the server's kitchen, taken whole: what ran out here since the last
    // snapshot is no reason to keep the client's.
    SvMessages::GameStart rejoin = world.StartOf();
    SvMessages::StateData server = filling;
    *server.mutable_characters() = rejoin.state().characters();
    *rejoin.mutable_state() = server;
    const int statsShown = world.statsShown;
    world.processor->ProcessGameStart(rejoin);
    EXPECT_EQ(MachineHistory(level, *machine), empty) << "the start's cup, still filling";
    EXPECT_EQ(world.statsShown, statsShown + 1) << "the HUD shows the start's numbers";
}

// The cook takes the box's burger bun while the drink machine's cup fills; the server's snapshot,
// taken before both, lacks the use and is held. A reaction comes in behind it. The snapshot is
// applied when it has been held for the longest hold, not a millisecond before, with the use
// replayed onto it; and as of its own stamp, not the reaction's: the cup, which filled here after
// the snapshot was taken, stays as it filled. A snapshot as far behind that arrives once the hold
// is over is applied at once. Once the match has finished it is never applied.
TEST(NetworkLevel, AHeldSnapshotIsAppliedAtTheLongestHoldAsOfItsOwnStamp) {
    enum Then { Playing, Finished, Replaced, Late };
    for (const Then then : {Playing, Finished, Replaced, Late}) {
        const bool finished = then == Finished;
        SCOPED_TRACE(then == Finished   ? "the match finished while it was held"
                     : then == Replaced ? "a newer snapshot came meanwhile"
                     : then == Late     ? "another snapshot behind came when the hold was over"
                                        : "still playing");
        OnlineLevelWorld world;
        ASSERT_TRUE(StartParty(world));
        GameLevel& level = world.level();
        BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
        const BaseDevice* machine = ColaMachine(level);
        ASSERT_TRUE(machine);
        world.Frame();
        const std::int64_t taken = world.clock.WallMillis();
        SvMessages::StateData before;
        DescribeKitchen(level, before);
        SvMessages::CharacterStatus& status = *before.add_characters();
        status.set_characterid(OwnCharacter);
        status.set_inputid(1);
        const std::string empty = MachineHistory(level, *machine);

        level.GetGameInput()->OnInput({1, 8}, OwnCharacter);
        ASSERT_TRUE(world.FramesUntil(
            [&] { return cook.Product() != nullptr && MachineHistory(level, *machine) != empty; }, 3000));
        *status.mutable_endposition() = Position(cook);
        const BaseProduct* cup = machine->Product();
        const std::string full = MachineHistory(level, *machine);
        const int rebuiltBefore = Rebuilds();

        const std::int64_t held = world.clock.WallMillis();
        world.processor->Add(OnlineLevelWorld::Message(
            taken, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = before; }));
        world.processor->Add(Reaction(held, MateCharacter, Emoji(3)));
        world.processor->Update(held);
        ASSERT_EQ(world.reactions.size(), 1u);
        EXPECT_EQ(Rebuilds(), rebuiltBefore) << "held";
        if (then == Replaced) {
            // The kitchen as it stands now, behind no use: it is taken, and the held one dropped.
            SvMessages::StateData current;
            DescribeKitchen(level, current);
            world.processor->Add(OnlineLevelWorld::Message(
                held + 1, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = current; }));
            world.processor->Update(held + 1);
        }
        world.processor->Update(held + NetworkMessagesProcessor::MaxHoldMs - 1);
        EXPECT_EQ(Rebuilds(), rebuiltBefore) << "still held";
        if (finished) Game::State().SetGameState(GameState::ArenaFinish);
        if (then == Late)
            world.processor->Add(OnlineLevelWorld::Message(
                taken, [&](SvMessages::GameMessage& m) { *m.mutable_stateupdate()->mutable_state() = before; }));
        world.processor->Update(held + NetworkMessagesProcessor::MaxHoldMs);
        if (then != Playing && then != Late) {
            EXPECT_EQ(Rebuilds(), rebuiltBefore) << "nothing more is applied";
            EXPECT_EQ(machine->Product(), cup);
            continue;
        }
        EXPECT_GT(Rebuilds(), rebuiltBefore) << "applied, with the use replayed";
        ASSERT_NE(cook.Product(), nullptr);
        EXPECT_EQ(machine->Product(), cup);
        EXPECT_EQ(MachineHistory(level, *machine), full);
    }
}

// The cook takes the box's burger bun and throws it into the bin by the same spot: the second use
// needs no walk and starts the moment the first ends. The server makes both at once, so its
// finishes come in the frame that ends the first walk, before this frame has made the second use
// here. The server's kitchen is the one this client makes when no finish overtakes it.
TEST(NetworkLevel, AUseWithoutAWalkThatTheServerFinishesInTheFrameItStartsIsNotRebuilt) {
    struct Use {
        SvMessages::StateData after;
        SvMessages::CharacterStatus status;
    };
    // Taps the box and the bin; the walk to the box ends at the returned time.
    const auto tap = [](OnlineLevelWorld& world) {
        GameLevel& level = world.level();
        const BaseDevice* box = BunBox(level);
        const BaseDevice* bin =
            FindDevice(level, [](const BaseDevice& device) { return dynamic_cast<const TrashBoxDevice*>(&device); });
        EXPECT_TRUE(box && box->Product() && bin && bin->GetCell());
        if (!box || !bin || !bin->GetCell()) return std::int64_t(-1);
        const BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
        level.GetGameInput()->OnInput(box->GetCell()->coord, OwnCharacter);
        level.GetGameInput()->OnInput(bin->GetCell()->coord, OwnCharacter);
        Timers::Timer walk;
        EXPECT_TRUE(
            level.GetTimersBucket().TryGetTimerByEntityID(cook.Uid(), Timers::TimerType::CharacterMoving, walk));
        return walk.endTime;
    };

    std::map<std::uint32_t, Use> uses;
    std::int64_t walked = 0;
    {
        OnlineLevelWorld server;
        ASSERT_TRUE(StartParty(server));
        GameLevel& level = server.level();
        const BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
        level.GetGameInput()->InputFinishedEvent.Add(cook, [&](std::uint32_t character, const Inputs::QueueItem& item) {
            if (character != OwnCharacter) return;
            Use& use = uses[item.Id];
            DescribeKitchen(level, use.after);
            use.status.set_characterid(OwnCharacter);
            use.status.set_inputid(item.Id);
            *use.status.mutable_endposition() = Position(cook);
            *use.status.mutable_timer() = TimerMessage(
                Timers::Timer{Timers::TimerType::CharacterMoving, item.StartTime, item.EndTime, 0, cook.Uid()});
        });
        walked = tap(server);
        ASSERT_TRUE(server.FramesUntil([&] { return uses.size() == 2; }, 2000));
        ASSERT_EQ(uses.at(2).status.timer().endtime(), walked) << "the throw needs no walk";
        ASSERT_EQ(cook.Product(), nullptr);
    }

    OnlineLevelWorld world;
    ASSERT_TRUE(StartParty(world));
    GameLevel& level = world.level();
    const BaseCharacter& cook = *level.GetCharacterController()->GetCharacter(OwnCharacter);
    ASSERT_EQ(tap(world), walked);
    for (const auto& [id, use] : uses)
        world.processor->Add(OnlineLevelWorld::Message(walked, [&, id = id, &use = use](SvMessages::GameMessage& m) {
            m.mutable_inputfin()->set_characterid(OwnCharacter);
            m.mutable_inputfin()->set_inputid(id);
            *m.mutable_inputfin()->mutable_state() = use.after;
            *m.mutable_inputfin()->mutable_state()->add_characters() = use.status;
        }));
    ASSERT_TRUE(world.FramesUntil([&] { return world.processor->QueuedCount() == 0; }, 2000));
    ASSERT_LE(world.clock.WallMillis() - walked, 16) << "the finishes came in the frame that ended the walk";
    world.Frame();

    EXPECT_EQ(Rebuilds(), 0) << "the prediction stands";
    EXPECT_EQ(cook.Product(), nullptr) << "the bun was thrown here, once";
    SvMessages::StateData mine;
    DescribeKitchen(level, mine);
    EXPECT_EQ(KitchenDifference(mine, uses.at(2).after), std::nullopt);
    EXPECT_EQ(level.GetGameInput()->GetCharacterInput(OwnCharacter)->Queue().TotalCount(), 0u);
}

TEST(NetworkLevel, ScoresOfASnapshotSetTheWallets) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    SvMessages::StateData state;
    auto* score = state.add_scores();
    score->set_characterid(MateCharacter);
    for (const auto& [type, value] : {std::pair{SvMessages::LevelStatCoins, 40u},
                                      {SvMessages::LevelStatSmiles, 4u},
                                      {SvMessages::LevelStatServedCustomers, 3u},
                                      {SvMessages::LevelStatServedRecipes, 6u},
                                      {SvMessages::LevelStat(9), 8u}}) {
        auto* stat = score->add_stats();
        stat->set_type(type);
        stat->set_value(value);
    }
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
        *m.mutable_stateupdate()->mutable_state() = state;
    }));
    world.Frame();
    const LevelStats& stats = *world.level().stats;
    EXPECT_EQ(stats.GetWalletValue(MateCharacter, CharacterWalletField::Cheque), 40u);
    EXPECT_EQ(stats.GetWalletValue(MateCharacter, CharacterWalletField::HappyCustomers), 4u);
    EXPECT_EQ(stats.GetWalletValue(MateCharacter, CharacterWalletField::ServedCustomers), 3u);
    EXPECT_EQ(stats.GetWalletValue(MateCharacter, CharacterWalletField::SoldRecipes), 6u) << "the orders sold";
    EXPECT_EQ(stats.GetWalletValue(OwnCharacter, CharacterWalletField::Cheque), 0u) << "the other cook's score";
}

// The Burger Party's outer seats lock for the cook who served there: a device state names the
// device and carries its case; one naming no device is skipped, one without the case leaves the values.
TEST(NetworkLevel, DeviceStatesNamingNoDeviceOrLackingTheirCaseChangeNothing) {
    OnlineLevelWorld world;
    ASSERT_TRUE(StartParty(world));
    CustomerSeatDevice* seat = nullptr;
    for (BaseDevice* device : world.level().GetDeviceController()->Devices())
        if (auto* candidate = dynamic_cast<CustomerSeatDevice*>(device); candidate && candidate->IsLockable())
            seat = candidate;
    ASSERT_NE(seat, nullptr);
    const auto send = [&](const std::function<void(SvMessages::StateData&)>& fill) {
        SvMessages::StateData state;
        fill(state);
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = state;
        }));
        world.Frame();
    };
    const auto lockedBy = [&](SvMessages::DeviceState& entry, std::uint32_t character) {
        entry.set_entityid(seat->Uid());
        entry.mutable_devicespecificparams()->mutable_customerseatlockable()->set_lockedbycharacterid(character);
    };
    send([&](auto& state) { lockedBy(*state.add_devices(), MateCharacter); });
    EXPECT_EQ(seat->LockedByCharacterId, MateCharacter);
    Testing::ExpectLogError unknown("state of an unknown device skipped");
    Testing::ExpectLogError caseless("device state without the parameters of its device: its values stay");
    send([&](auto& state) {
        state.add_devices()->set_entityid(9999);
        auto& wrong = *state.add_devices();
        wrong.set_entityid(seat->Uid());
        wrong.mutable_devicespecificparams()->mutable_dirtybowltable();
    });
    EXPECT_EQ(unknown.Count(), 1);
    EXPECT_EQ(caseless.Count(), 1);
    EXPECT_EQ(seat->LockedByCharacterId, MateCharacter) << "the lock stays";
    send([&](auto& state) {
        state.add_devices()->set_entityid(9999);
        lockedBy(*state.add_devices(), OwnCharacter);
    });
    EXPECT_EQ(seat->LockedByCharacterId, OwnCharacter) << "the entries after a skipped one still apply";
    // A device that takes no parameters passes over any that its state carries, and says nothing.
    const BaseDevice* plain = nullptr;
    for (const BaseDevice* device : world.level().GetDeviceController()->Devices())
        if (!dynamic_cast<const CustomerSeatDevice*>(device) &&
            !dynamic_cast<const Devices::DirtyBowlTableDevice*>(device) &&
            !dynamic_cast<const Devices::DirtyBowlWasherDevice*>(device))
            plain = device;
    ASSERT_NE(plain, nullptr);
    send([&](auto& state) {
        auto& entry = *state.add_devices();
        entry.set_entityid(plain->Uid());
        entry.mutable_devicespecificparams()->mutable_customerseatlockable()->set_lockedbycharacterid(MateCharacter);
    });
    EXPECT_EQ(caseless.Count(), 1);
}

TEST(NetworkLevel, APlayerReplacedByABotIsNoticedOnceAndCountsAsLeft) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    const auto update = [&](SvMessages::PlayerType type) {
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            m.mutable_playersupdate()->set_type(type);
            m.mutable_playersupdate()->add_characters(MateCharacter);
        }));
        world.Frame();
    };
    update(SvMessages::PlayerTypeBot);
    update(SvMessages::PlayerTypeBot);
    EXPECT_TRUE(world.level().ContainsBotId(MateCharacter));
    EXPECT_TRUE(world.level().stats->OpponentLeft);
    update(SvMessages::PlayerTypeUser);
    EXPECT_FALSE(world.level().ContainsBotId(MateCharacter));
    update(SvMessages::PlayerType(7));  // a kind this client does not know changes nothing
    using N = std::vector<std::pair<std::uint32_t, std::string>>;
    EXPECT_EQ(world.notices,
              (N{{MateCharacter, "reconnect_replace_with_ai"}, {MateCharacter, "reconnect_replace_with_player"}}));
}

// The server's debug positions mark each cook on its cell, the cooks coloured red and blue in the
// order first seen; a cell off the board is skipped.
TEST(NetworkLevel, DebugPositionsColourEachCookByTheOrderFirstSeen) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [](SvMessages::GameMessage& m) {
        for (auto [cook, x, y] : {std::tuple{2, 1, 1}, {1, 3, 4}, {7, 2, 2}, {2, 5, 6}, {1, 40, 1}}) {
            auto* position = m.mutable_syncpositions()->add_characterspositions();
            position->set_characterid(cook);
            position->mutable_position()->set_x(x);
            position->mutable_position()->set_y(y);
        }
    }));
    world.Frame();
    using P = std::vector<std::tuple<std::uint32_t, Coord, int>>;
    EXPECT_EQ(world.syncPositions, (P{{2, {1, 1}, 0}, {1, {3, 4}, 1}, {7, {2, 2}, 0}, {2, {5, 6}, 0}}));
}

// A teleport empties every cook's queue. The client sends the queues whose inputs run here, the
// player's and those of a bot it plays; the human partner's is the partner's own client's to send.
TEST(NetworkLevel, ATeleportSendsOnlyTheQueuesOfTheCooksThatRunHere) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    GameLevel& level = world.level();
    GameInput& input = *level.GetGameInput();
    const BaseCharacter& mate = *level.GetCharacterController()->GetCharacter(MateCharacter);
    // The partner's walk, forwarded by the server, ends here before the server's finish of it.
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [](SvMessages::GameMessage& m) {
        m.mutable_playerinput()->set_characterid(MateCharacter);
        auto* item = m.mutable_playerinput()->add_inputitems();
        item->set_id(1);
        item->mutable_position()->set_x(4);
        item->mutable_position()->set_y(4);
    }));
    world.Frame();
    ASSERT_TRUE(world.FramesUntil([&] { return !mate.PathFollower().IsMoving(); }, 2000));
    ASSERT_EQ(input.GetCharacterInput(MateCharacter)->Queue().TotalCount(), 1u);
    input.OnInput({3, 3}, OwnCharacter);
    world.sink.sent.clear();

    input.ClearAllInput();
    ASSERT_EQ(world.sink.sent.size(), 1u) << "the partner's queue is not sent";
    EXPECT_EQ(world.sink.sent[0].playerinput().characterid(), OwnCharacter);
    EXPECT_EQ(world.sink.sent[0].playerinput().inputitems_size(), 0);

    level.AddBotId(MateCharacter);  // the partner left, and this client plays its cook
    input.OnInput({2, 5}, MateCharacter);
    ASSERT_EQ(world.sink.sent.size(), 2u);
    EXPECT_EQ(world.sink.sent[1].playerinput().characterid(), MateCharacter);
}

// The server's teleport moves each cook it names onto its new cell.
TEST(NetworkLevel, ATeleportsStartPutsTheCooksOnTheirNewCells) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, {4, 7})));
    world.Start(world.StartOf());
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
        auto& teleport = *m.mutable_teleportevent();
        teleport.set_type(SvMessages::TeleportEvent::Start);
        teleport.set_starttime(world.clock.WallMillis());
        for (auto [cook, x, y] : {std::tuple{OwnCharacter, 4, 6}, {MateCharacter, 1, 2}}) {
            auto& position = *teleport.add_characterpositions();
            position.set_characterid(cook);
            position.mutable_position()->set_x(x);
            position.mutable_position()->set_y(y);
        }
    }));
    world.Frame();
    const auto at = [&](std::uint32_t id) {
        const Cell* cell = world.level().GetCharacterController()->GetCharacter(id)->PathFollower().GetCell();
        return cell ? cell->coord : Coord{-1, -1};
    };
    EXPECT_EQ(at(OwnCharacter), (Coord{4, 6}));
    EXPECT_EQ(at(MateCharacter), (Coord{1, 2}));
}

TEST(NetworkLevelBuilder, RoomsThatCannotMakeALevelBuildNothing) {
    const auto broken = std::vector<std::pair<const char*, std::function<void(SvMessages::LoadRoom&)>>>{
        {"no ActivityInfo", [](auto& r) { r.clear_activityinfo(); }},
        {"no Env", [](auto& r) { r.clear_env(); }},
        {"the signed-in player is not among the players", [](auto& r) { r.mutable_players(0)->set_userid("x"); }},
        {"is given twice", [](auto& r) { r.mutable_players(1)->set_characterid(OwnCharacter); }},
        {"unknown activity", [](auto& r) { r.mutable_activityinfo()->set_activityid(999); }},
        {"unknown level", [](auto& r) { r.mutable_activityinfo()->set_levelid(999); }},
    };
    for (const auto& [problem, breakIt] : broken) {
        OnlineLevelWorld world;
        SvMessages::LoadRoom room = FreeFloor({1, 1}, {4, 7});
        breakIt(room);
        Testing::ExpectLogError expected5(problem);
        Testing::ExpectLogError expected6("could not be built");
        EXPECT_FALSE(world.LoadRoom(room)) << problem;
        EXPECT_FALSE(world.room().IsCreated()) << problem;
    }
}

// The grid's own edges hold cells; one step past any edge is off the grid. The kitchen is 6 x 9.
TEST(NetworkLevelBuilder, ACellJustPastAnyEdgeIsSkippedAndOneOnTheEdgeKept) {
    const struct {
        Coord mate;
        bool kept;
    } cases[] = {{{5, 8}, true}, {{0, 0}, true}, {{6, 4}, false}, {{2, 9}, false}, {{-1, 4}, false}, {{2, -1}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mate.x << "," << c.mate.y);
        OnlineLevelWorld world;
        Testing::ExpectLogError offGrid("skipped a cell off the grid", Testing::ExpectLogError::MayNotCome);
        ASSERT_TRUE(world.LoadRoom(FreeFloor({1, 1}, c.mate)));
        EXPECT_EQ(offGrid.Count(), c.kept ? 0 : 1);
        const BaseCharacter* mate = world.level().GetCharacterController()->GetCharacter(MateCharacter);
        const Cell* cell = mate ? mate->PathFollower().GetCell() : nullptr;
        const Coord nowhere{-9, -9};
        EXPECT_EQ(cell ? cell->coord : nowhere, c.kept ? c.mate : nowhere) << "the mate stands where sent";
    }
}

TEST(NetworkLevelBuilder, BuildsTheServersKitchenAndSkipsCellsThatNameNothing) {
    OnlineLevelWorld world;
    SvMessages::LoadRoom room = world.RoomOf(PartyActivity, PartyLevel);
    const int devices = int(std::count_if(room.env().cells().begin(), room.env().cells().end(),
                                          [](const auto& c) { return c.content().type() == SvMessages::Device; }));
    ASSERT_GT(devices, 0);
    auto* offGrid = room.mutable_env()->add_cells();
    offGrid->mutable_position()->set_x(40);
    offGrid->mutable_content()->set_type(SvMessages::Device);
    room.mutable_env()->add_cells()->mutable_position();  // no content
    auto* stranger = room.mutable_env()->add_cells();
    stranger->mutable_position()->set_x(2);
    stranger->mutable_content()->set_type(SvMessages::Character);
    stranger->mutable_content()->set_itemid(5);
    auto* repeated = room.mutable_players(0)->add_products();
    repeated->set_typeid_(SvConfigCommon::Bread);
    repeated->set_cost(3);
    auto* again = room.mutable_players(0)->add_products();
    again->set_typeid_(SvConfigCommon::Bread);
    again->set_cost(9);
    Testing::ExpectLogError expected7("skipped a cell off the grid");
    Testing::ExpectLogError expected8("skipped a cell without Position or Content");
    Testing::ExpectLogError expected9("skipped a cook that is no participant");
    ASSERT_TRUE(world.LoadRoom(room, 12345));
    GameLevel& level = world.level();
    EXPECT_EQ(int(level.GetDeviceController()->Devices().size()), devices);
    EXPECT_EQ(level.GetCharacterController()->Characters().size(), 2u);
    EXPECT_EQ(level.PlayerCharacterId, OwnCharacter);
    EXPECT_EQ(level.GetGameInput()->PlayerCharacterId, OwnCharacter);
    const auto costs = NetworkLevelBuilder::GetCharacterProductsCost(room.players());
    EXPECT_EQ(costs.at(OwnCharacter).at(SvConfigCommon::Bread), 3u) << "of a repeated product type the first counts";
    EXPECT_TRUE(costs.at(MateCharacter).empty());
    ASSERT_FALSE(level.GetDeviceController()->Devices().empty());
    for (const BaseDevice* device : level.GetDeviceController()->Devices())
        EXPECT_GE(device->Uid(), 100) << "devices carry the server's ids";
}

}  // namespace
}  // namespace Zestory
