/*
 * Feeds a TeleportController with Prepare, Start and End events and checks both the cooks in the
 * model and the calls to the presenter. TeleportShow writes those calls down as strings, in order.
 * TeleportLevel builds and starts a level, gives the controller its configuration and makes events
 * timed against the level's clock. Start moves the cooks in the model at once, while the presenter
 * is merely told how long to show the switch. End puts the views on their cells, closes the popup
 * and gives control back.
 */
#include "level/teleport/teleport_controller.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "common/game_config/config_initial_data.pb.h"
#include "level/input/game_input.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Strings = std::vector<std::string>;
using SvMessages::TeleportEvent;

// Each call becomes one string in `shown`, with its arguments, so a test can compare a whole
// sequence or just the last entry.
struct TeleportShow : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    // The answer to a request for the rig. The fixture's own controller asks during construction,
    // so a change made later only matters to a controller initialized after it.
    bool rigInPool = true;
    Strings shown;
    bool CreateTeleportRig() override {
        shown.push_back("rig");
        return rigInPool;
    }
    void ReleaseTeleportRig() override { shown.push_back("rig back"); }
    void ShowTeleportArms(float seconds) override { shown.push_back("arms " + std::to_string(seconds)); }
    void RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) override {
        // std::to_string writes a float with six decimals, which is why the tests expect texts
        // such as "1.400000".
        std::string text = "switch " + std::to_string(seconds);
        for (const TeleportMove& m : moves) text += " " + std::to_string(m.characterId) + ">" + m.to.ToString();
        shown.push_back(text);
    }
    void ShowTeleportPopup(std::int64_t prepareEnd) override { shown.push_back("popup " + std::to_string(prepareEnd)); }
    void StartTeleportPopup() override { shown.push_back("popup start"); }
    void CloseTeleportPopup() override { shown.push_back("popup close"); }
    void PlaceCharacterView(std::uint32_t id, Coord cell) override {
        shown.push_back("view " + std::to_string(id) + ">" + cell.ToString());
    }
    void AddCharacterName(std::uint32_t id, bool arrow) override {
        shown.push_back("name " + std::to_string(id) + (arrow ? " arrow" : ""));
    }
};

// The cook owns its bot, so the release is noted in a flag that belongs to the test and can be
// read without touching the bot.
struct FakeBot : ICharacterBot {
    explicit FakeBot(bool& released) : released(released) {}
    void Pause(bool) override {}
    void Release() override { released = true; }
    bool& released;
};

// The small offline kitchen with its two cooks on (1, 4) and (4, 4); teleports are announced
// 3 s ahead and switch in 2 s.
struct TeleportLevel {
    // The order of these members matters: each is built from those above it, and destruction runs
    // the other way, so the controller goes before the level's builder, the context and the world.
    Testing::LevelWorld world;
    TeleportShow presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Master, world.loop,
                         world.levelClock,        Random(2), presenter};
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    std::unique_ptr<TeleportController> teleport;

    // `teleports` decides whether the level lists a teleport, and with it whether a rig is asked
    // for. `mechanics` decides whether the balance holds the delay and the duration. The two are
    // independent, so a test can drop either one.
    explicit TeleportLevel(bool teleports = true, bool mechanics = true) {
        if (mechanics)
            world.balance.Apply(SvConfigCommon::ConfigDataTypeTeleportMechanics,
                                "delay_before_teleport: 3000 teleport_duration: 2000");
        level = Testing::BuildLevelOne(context, builder);
        level->StartLevel(level->Time(), true);
        SvConfigGame::LevelConfig config;
        // One entry without any data is enough, since Init asks for the rig as soon as the list is
        // not empty.
        if (teleports) config.mutable_teleportmechanics()->add_teleports();
        teleport = std::make_unique<TeleportController>(*level);
        teleport->Init(&config);
    }
    // `late` is how many milliseconds ago the event began: 600 puts its start 600 ms before the
    // level's present time. Prepare events are made without positions.
    TeleportEvent Event(TeleportEvent::EventType type, std::int64_t late,
                        std::initializer_list<std::pair<int, Coord>> positions = {}) {
        TeleportEvent event;
        event.set_type(type);
        event.set_starttime(level->Time() - late);
        for (const auto& [id, at] : positions) {
            auto& p = *event.add_characterpositions();
            p.set_characterid(id);
            p.mutable_position()->set_x(at.x);
            p.mutable_position()->set_y(at.y);
        }
        return event;
    }
    BaseCharacter& Cook(std::uint32_t id) { return *level->GetCharacterController()->GetCharacter(id); }
    // Reads the cell in the model, which can differ from where the view is drawn while a switch is
    // being shown.
    Coord Standing(std::uint32_t id) { return Cook(id).PathFollower().GetCell()->coord; }
};

TEST(TeleportController, TheSwitchRunsForWhatIsLeftOfItsDuration) {
    // The time already passed comes off the 2000 ms duration: 2000 - 600 leaves 1.4 s. An event
    // 2500 ms late would leave -500, which is held at 0, and the cooks still change places.
    for (const auto& [late, seconds] : {std::pair{600, "1.400000"}, {2500, "0.000000"}}) {
        TeleportLevel l;
        l.teleport->DoTeleport(l.Event(TeleportEvent::Start, late, {{0, {4, 4}}, {1, {1, 4}}}));
        EXPECT_EQ(l.presenter.shown.back(), std::string("switch ") + seconds + " 0>Coord(X 4, Y 4) 1>Coord(X 1, Y 4)");
    }
}

// A level's second teleport moves the cooks from where the first left them: its switch carries
// its own moves only.
TEST(TeleportController, EachSwitchCarriesOnlyItsOwnMoves) {
    TeleportLevel l;
    l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {4, 4}}, {1, {1, 4}}}));
    l.teleport->DoTeleport(l.Event(TeleportEvent::End, 0, {{0, {4, 4}}, {1, {1, 4}}}));
    // Sends both cooks back to the cells they began on. Moves kept from the first Start would show
    // up as extra entries in this switch.
    l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {1, 4}}, {1, {4, 4}}}));
    EXPECT_EQ(l.presenter.shown.back(), "switch 2.000000 0>Coord(X 1, Y 4) 1>Coord(X 4, Y 4)");
    EXPECT_EQ(l.Standing(0), (Coord{1, 4}));
    EXPECT_EQ(l.Standing(1), (Coord{4, 4}));
}

TEST(TeleportController, APrepareCountsDownToTheTeleportsStart) {
    TeleportLevel l;
    // The popup gets a point in time, not a length: the event's start plus the 3000 ms delay.
    // Arriving 1000 ms late does not push it back. The "rig" entry comes from Init, before the
    // event.
    const TeleportEvent prepare = l.Event(TeleportEvent::Prepare, 1000);
    l.teleport->DoTeleport(prepare);
    EXPECT_EQ(l.presenter.shown,
              (Strings{"rig", "arms 2.000000", "popup " + std::to_string(prepare.starttime() + 3000)}));
}

// A balance without the teleports' timing announces each teleport for its own start and switches
// at once.
TEST(TeleportController, WithoutItsTimingATeleportStartsWhenAnnouncedAndSwitchesAtOnce) {
    // Declared before the level, so that it also covers errors logged while the fixture is being
    // built.
    Testing::ExpectLogError missing("Can't find config by type");
    TeleportLevel l(true, false);
    const TeleportEvent prepare = l.Event(TeleportEvent::Prepare, 0);
    l.teleport->DoTeleport(prepare);
    l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {4, 4}}, {1, {1, 4}}}));
    EXPECT_EQ(l.presenter.shown, (Strings{"rig", "arms 0.000000", "popup " + std::to_string(prepare.starttime()),
                                          "popup start", "switch 0.000000 0>Coord(X 4, Y 4) 1>Coord(X 1, Y 4)"}));
}

TEST(TeleportController, CooksChangePlacesWithoutInputAndABotIsThePlayersForTheSwap) {
    TeleportLevel l;
    GameInput& input = *l.level->gameInput;
    // Sets cook 0 walking, so that the teleport has a walk to break off. Without the assertion
    // below, the later check that the cook stands still could pass for no reason.
    input.OnInput({1, 6}, 0);
    ASSERT_TRUE(l.Cook(0).PathFollower().IsMoving());
    bool botReleased = false;
    l.Cook(1).BotModule = std::make_unique<FakeBot>(botReleased);

    std::vector<Vec3> looked;
    // Added once the walk has begun, so the turn that starts it is not recorded; the teleport
    // itself must raise exactly one look.
    l.Cook(0).PathFollower().LookAtEvent.Add(l.Cook(0), [&](Vec3 at) { looked.push_back(at); });
    Testing::ExpectLogError bad("teleport names no character or no cell");
    // Only the first entry can be carried out. There is no character 7, and (9, 9) is no cell for
    // cook 1. Each bad entry logs an error and is skipped, without holding up cook 0.
    l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {4, 4}}, {7, {2, 2}}, {1, {9, 9}}}));
    EXPECT_EQ(bad.Count(), 2);
    // It arrives facing the back of the kitchen (-Z), whichever way it walked.
    const Vec3 cell = l.level->GetGrid().GetCell({4, 4})->position;
    const std::vector<Vec3> facing{cell + Vec3(0, 0, -1)};
    EXPECT_EQ(looked, facing);
    // For the length of the swap the cook takes no input, and its queue is emptied, so old orders
    // are not carried out from the new cell.
    EXPECT_FALSE(input.IsActive(0));
    EXPECT_EQ(input.GetCharacterInput(0)->Queue().Count(), 0u);
    EXPECT_EQ(l.Standing(0), (Coord{4, 4}));  // the model is there at once
    EXPECT_FALSE(l.Cook(0).PathFollower().IsMoving()) << "the walk it was on ends";
    // Cook 1's bot is let go even though its move was skipped.
    EXPECT_TRUE(botReleased);
    EXPECT_FALSE(l.Cook(1).IsControlledByBot());
    // One cook is not enough for the rig.
    EXPECT_EQ(l.presenter.shown.back(), "popup start");

    l.presenter.shown.clear();
    // End carries the cells again and applies them to the model too: cook 1, left in place by the
    // bad entry, reaches (1, 4) only now. Input comes back on here as well.
    l.teleport->DoTeleport(l.Event(TeleportEvent::End, 0, {{0, {4, 4}}, {1, {1, 4}}}));
    EXPECT_EQ(l.presenter.shown,
              (Strings{"view 0>Coord(X 4, Y 4)", "view 1>Coord(X 1, Y 4)", "popup close", "name 0 arrow"}));
    EXPECT_EQ(l.Standing(1), (Coord{1, 4}));
    EXPECT_TRUE(input.IsActive(0));
    EXPECT_TRUE(l.Cook(1).IsControlledByBot()) << "the bot takes the cook back after the swap";

    // The partner's own player is back before the next teleport: that one leaves the cook to it.
    l.Cook(1).TransformIntoPlayer();
    // That a bot had the cook must be remembered for one swap only. If the first swap's note were
    // kept, this End would hand the cook to a bot again.
    l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {1, 4}}, {1, {4, 4}}}));
    l.teleport->DoTeleport(l.Event(TeleportEvent::End, 0, {{0, {1, 4}}, {1, {4, 4}}}));
    EXPECT_FALSE(l.Cook(1).IsControlledByBot());
}

TEST(TeleportController, EventsPlayWithoutARig) {
    {
        // Without a rig the popup and the move in the model still happen, but no arms or switch
        // are shown. Release then gives nothing back, so "popup start" stays the last entry.
        TeleportLevel l(false);
        EXPECT_FALSE(l.teleport->HasRig());
        l.teleport->DoTeleport(l.Event(TeleportEvent::Prepare, 0));
        l.teleport->DoTeleport(l.Event(TeleportEvent::Start, 0, {{0, {4, 4}}, {1, {1, 4}}}));
        EXPECT_EQ(l.presenter.shown, (Strings{"popup " + std::to_string(l.level->Time() + 3000), "popup start"}));
        EXPECT_EQ(l.Standing(0), (Coord{4, 4}));
        l.teleport->Release();
        EXPECT_EQ(l.presenter.shown.back(), "popup start");
    }
    {
        // No level configuration, no mechanics, or mechanics without teleports: no rig is asked for.
        TeleportLevel l(false);
        SvConfigGame::LevelConfig bare, noTeleports;
        // Calling the mutable accessor makes the mechanics present but empty, which sets this case
        // apart from `bare`, where they are absent.
        noTeleports.mutable_teleportmechanics();
        const SvConfigGame::LevelConfig* configs[] = {nullptr, &bare, &noTeleports};
        for (const SvConfigGame::LevelConfig* config : configs) {
            l.presenter.shown.clear();
            TeleportController none(*l.level);
            none.Init(config);
            EXPECT_FALSE(none.HasRig());
            EXPECT_TRUE(l.presenter.shown.empty());
        }
    }
    Testing::ExpectLogError missing("cannot instantiate teleport setup");
    TeleportLevel l;
    // The fixture's controller already has its rig, so this refusal meets only `again`. Unlike the
    // cases above, a rig is asked for here, and the refusal is logged once.
    l.presenter.rigInPool = false;
    SvConfigGame::LevelConfig config;
    config.mutable_teleportmechanics()->add_teleports();
    TeleportController again(*l.level);
    again.Init(&config);
    EXPECT_FALSE(again.HasRig());
    EXPECT_EQ(missing.Count(), 1);
}

}  // namespace
}  // namespace Zestory
