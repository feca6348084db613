// The stands of a cook's input: the queue's replacement rules, and the character input's queue
// under the server's acknowledgements and ends, each on the least kitchen of the game's builder.

#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "kitchen/devices/base_device.h"
#include "level/game_level.h"
#include "level/grid/grid.h"
#include "level/input/character_input.h"
#include "level/input/input_queue.h"
#include "level/paths/path_follower.h"
#include "stand.h"
#include "stand_level.h"

namespace Zestory::Tests::Inputs {
namespace {

using Zestory::Inputs::QueueItem;

// The pending inputs as "id@x,y", in order.
std::string Listed(const std::vector<QueueItem>& items) {
    // A space goes before each item but the first, as in "1@1,0 2@2,0".
    std::string text;
    for (const QueueItem& item : items)
        text += (text.empty() ? "" : " ") + std::to_string(item.Id) + "@" + std::to_string(item.cell->coord.x) + "," +
                std::to_string(item.cell->coord.y);
    return text.empty() ? "empty" : text;
}

// Turns a missing cell into an exception that names the coordinate, so callers can use the
// reference without a null check.
Cell& At(Grid& grid, Coord at) {
    Cell* cell = grid.GetCell(at);
    if (!cell) throw std::out_of_range("no cell " + at.ToString() + " on the stand's grid");
    return *cell;
}

}  // namespace

// ---- InputQueueTest: which pending taps a new tap clears ----

class InputQueueTest : public ScriptedStand {
protected:
    // Each scenario's result goes to the log, and Passed is reached as long as nothing throws on
    // the way.
    void Run() override {
        StandLevel kitchen(
            GetScene().GetResources().Root(), GetLoop(),
            {{SvConfigCommon::MeatBox, {1, 0}}, {SvConfigCommon::BreadBox, {2, 0}}, {SvConfigCommon::MeatBox, {3, 0}}});
        Grid& grid = kitchen.Level().GetGrid();
        Cell* device[] = {&At(grid, {1, 0}), &At(grid, {2, 0}), &At(grid, {3, 0})};
        Cell* empty[] = {&At(grid, {1, 1}), &At(grid, {2, 1}), &At(grid, {3, 1})};
        // The scenarios rest on the difference between cells with a device and bare ones, so a box
        // that was not placed stops the run before any tap.
        for (Cell* cell : device)
            if (!cell->HasDevice()) throw std::logic_error("no box on " + cell->coord.ToString());
        // The cases repeat a device tap, repeat a bare cell after two devices, go from a bare cell
        // to a device, and return to an earlier bare cell. The longest has five taps, no more than
        // QueueSize.
        const std::pair<const char*, std::vector<Cell*>> scenarios[] = {
            {"AddingTest", {device[0], device[1], device[2]}},
            {"ClearTest1", {device[0], device[1], device[2], device[2]}},
            {"ClearTest2", {device[0], device[1], empty[0], empty[0], empty[0]}},
            {"ClearTest3", {empty[0], device[0]}},
            {"ClearTest4", {empty[0], empty[1], empty[0]}},
        };
        for (const auto& [name, cells] : scenarios) {
            // A fresh queue for each scenario keeps one case's taps out of the next.
            Zestory::Inputs::InputQueue queue(QueueSize, grid);
            for (Cell* cell : cells) queue.Add(*cell, 0);
            StandLog().InfoFormat("{0}: {1}", name, Listed(queue.Pending()));
        }
        Passed();
    }

private:
    static constexpr std::uint32_t QueueSize = 5;
};
ZESTORY_COMPONENT(InputQueueTest);

// ---- CharacterQueueTest: a cook's queue against the server's acknowledgements ----

class CharacterQueueTest : public ScriptedStand {
public:
    // Walks take a second; nothing moves until the run says so.
    class PathFollowerFake : public IPathFollower {
    public:
        explicit PathFollowerFake(std::int64_t entity) : entity(entity) {}
        Event<Cell*, Timers::TimerType, std::int64_t> FollowEvent;

        Cell* GetCell() const override { return cell; }
        void SetCell(Cell* value) override { cell = value; }
        // Announces the walk and returns its timer, but ignores the path and leaves the cell
        // alone; the cook changes place only through SetCell. A walk begun at 2000 gets a timer
        // from 2000 to 3000.
        Timers::Timer Follow(std::span<const Paths::Coordinate>, Cell* targetCell, std::int64_t time) override {
            FollowEvent.Raise(targetCell, Timers::TimerType::CharacterMoving, time);
            return Timers::Timer{Timers::TimerType::CharacterMoving, time, time + WalkMs, 0, entity};
        }

    private:
        std::int64_t entity;
        Cell* cell = nullptr;
    };

    // The character and its follower share one entity id, so the follower's timers carry the same
    // id as the statuses built in Status.
    class CharacterFake : public ICharacter {
    public:
        CharacterFake(std::uint32_t id, std::int64_t entity) : id(id), entity(entity), follower(entity) {}
        std::uint32_t Id() const override { return id; }
        std::int64_t EntityId() const override { return entity; }
        IPathFollower& GetPathFollower() override { return follower; }
        bool InteractWithDevice(std::int64_t) override { return true; }
        // Throws instead of quietly doing nothing, so a run that reaches this path stops.
        void InteractWithDeviceImplicitly(BaseDevice&, std::int64_t) override {
            throw std::logic_error("not implemented: InteractWithDeviceImplicitly");
        }
        BaseDevice* TargetDevice() const override { return target.Get(); }
        void SetTargetDevice(BaseDevice* device) override { target = device; }
        PathFollowerFake& Follower() { return follower; }

    private:
        std::uint32_t id;
        std::int64_t entity;
        PathFollowerFake follower;
        Ref<BaseDevice> target;
    };

    // Used both by the follower's timers and by the server statuses, so the two sides agree on how
    // long a walk lasts.
    static constexpr std::int64_t WalkMs = 1000;

protected:
    void Run() override {
        kitchen = std::make_unique<StandLevel>(
            GetScene().GetResources().Root(), GetLoop(),
            std::vector<StandLevel::Device>{{SvConfigCommon::MeatBox, Left}, {SvConfigCommon::BreadBox, Right}});
        AddingAndClearing();
        Acknowledgements();
        Passed();
    }

private:
    // The cook starts midway, three columns from either box.
    static constexpr Coord Left{0, 1}, Right{6, 1}, Start{3, 1};

    // The input is built over the fake character, so it is declared after it and destroyed before
    // it. The clock given to the input points at now, so a Cook must stay at one address; MakeCook
    // therefore creates it on the heap.
    struct Cook {
        CharacterFake fake{1, 1};
        std::unique_ptr<Zestory::Inputs::CharacterInput> input;
        std::int64_t now = 0;
    };

    std::unique_ptr<Cook> MakeCook() {
        GameLevel& level = kitchen->Level();
        auto cook = std::make_unique<Cook>();
        // The cook needs a cell before anything else runs, since FinishOnClient reads the
        // coordinate of its current cell.
        cook->fake.Follower().SetCell(&At(level.GetGrid(), Start));
        cook->fake.Follower().FollowEvent.Add(*this, [](Cell* target, Timers::TimerType, std::int64_t time) {
            StandLog().InfoFormat("walk to {0} at {1}", target ? target->coord.ToString() : "nothing", time);
        });
        // The input reads its time through this pointer, so the run steps the clock just by
        // writing cook->now.
        cook->input = std::make_unique<Zestory::Inputs::CharacterInput>(QueueSize, cook->fake, *level.GetPathFinder(),
                                                                        level.GetGrid(), nullptr,
                                                                        [now = &cook->now] { return *now; });
        cook->input->IsActive = true;
        return cook;
    }

    // Sets the clock before adding the tap, so that an input asking for the time during AddInput
    // gets the tap's own time.
    static void Tap(Cook& cook, Coord at, std::int64_t time) {
        cook.now = time;
        cook.input->AddInput(at, time);
    }

    // Three taps on one box and then two on the other, a millisecond apart; the log shows how many
    // queue changes they raised and what is left pending.
    void AddingAndClearing() {
        auto cook = MakeCook();
        int changes = 0;
        cook->input->InputChangedEvent.Add(*this, [&changes](const SvMessages::GameMessage&) { ++changes; });
        for (std::int64_t time : {1001, 1002, 1003}) Tap(*cook, Left, time);
        for (std::int64_t time : {1004, 1005}) Tap(*cook, Right, time);
        StandLog().InfoFormat("adding and clearing: {0} queue changes, queue {1}", changes,
                              Listed(cook->input->Queue().Pending()));
    }

    void Acknowledgements() {
        auto cook = MakeCook();
        const Coord taps[] = {Left, Right, Left, Right};
        const std::int64_t times[] = {1000, 2000, 3000, 4000};
        std::vector<SvMessages::PlayerInput> messages;
        cook->input->InputChangedEvent.Add(*this, [&](const SvMessages::GameMessage& message) {
            SvMessages::PlayerInput clone = message.playerinput();
            // Plays the server's part by stamping start times on a copy, as the message itself is
            // const. Item j gets times[j] plus 100 for each place in the list: 1100, 2200, 3300
            // and 4400. The bound of 4 keeps the index inside times.
            for (int j = 0; j < clone.inputitems_size() && j < 4; ++j)
                clone.mutable_inputitems(j)->set_starttime(times[j] + std::int64_t{100} * (j + 1));
            messages.push_back(std::move(clone));
        });
        for (int i = 0; i < 4; ++i) Tap(*cook, taps[i], times[i]);
        // The steps below index into messages, so too few queue changes must stop the run here.
        if (messages.size() < 4)
            throw std::logic_error("four taps sent " + std::to_string(messages.size()) + " queue changes");
        // The first input follows the plain order: acknowledged, finished by the client, then
        // ended by the server. The client then finishes twice more before the acknowledgement of
        // the second message's second item arrives, so that one comes late.
        Ack(*cook, messages[0].inputitems(0));
        FinishOnClient(*cook, Left);
        Fin(*cook, messages[0].inputitems(0));
        FinishOnClient(*cook, Right);
        FinishOnClient(*cook, Left);
        Ack(*cook, messages[1].inputitems(1));
        StandLog().InfoFormat("acknowledgements: finished {0}, pending {1}", Listed(cook->input->Queue().Finished()),
                              Listed(cook->input->Queue().Pending()));
    }

    // Ack and Fin both build their status here, so both describe the same walk for an item. An
    // item stamped 1100 gives a timer from 1100 to 2100.
    static SvMessages::CharacterStatus Status(const Cook& cook, const SvMessages::PlayerInputItem& item) {
        SvMessages::CharacterStatus status;
        status.set_characterid(cook.fake.Id());
        status.set_inputid(item.id());
        SvMessages::Timer& timer = *status.mutable_timer();
        timer.set_type(SvMessages::TimerType(Timers::TimerType::CharacterMoving));
        timer.set_entityid(std::int32_t(cook.fake.EntityId()));
        timer.set_starttime(item.starttime());
        timer.set_endtime(item.starttime() + WalkMs);
        return status;
    }

    static void Ack(Cook& cook, const SvMessages::PlayerInputItem& item) {
        SvMessages::InputACK ack;
        *ack.mutable_character() = Status(cook, item);
        cook.input->AckInput(ack);
    }

    // The input id is given twice, on the message itself and in the character's status within its
    // state.
    static void Fin(Cook& cook, const SvMessages::PlayerInputItem& item) {
        SvMessages::InputFIN fin;
        fin.set_characterid(cook.fake.Id());
        fin.set_inputid(item.id());
        *fin.mutable_state()->add_characters() = Status(cook, item);
        cook.input->FinInput(fin);
    }

    // The cook arrives where a walk to `at` ends, and the client finishes its input.
    void FinishOnClient(Cook& cook, Coord at) {
        GameLevel& level = kitchen->Level();
        const Coord from = cook.fake.Follower().GetCell()->coord;
        // The path's last cell need not be `at` itself; with no path, or an empty one, `at` is
        // used. Each call starts from the cell the previous one left the cook on.
        const Paths::CoordinatePath* path = level.GetPathFinder()->FindNearestPath(from, at);
        const Coord end = path && !path->empty() ? Coord{path->back().X, path->back().Y} : at;
        // The cook is moved first, so the input finishes with the cook already at the walk's end.
        cook.fake.Follower().SetCell(&At(level.GetGrid(), end));
        cook.input->ClientFinishInput();
    }

    // More than the five taps of the longest run here, so the queue's size does not decide the
    // outcome.
    static constexpr std::uint32_t QueueSize = 10;
    // Made at the start of Run and shared by both checks, since every cook's input is built on
    // this level's grid and path finder.
    std::unique_ptr<StandLevel> kitchen;
};
ZESTORY_COMPONENT(CharacterQueueTest);

}  // namespace Zestory::Tests::Inputs
