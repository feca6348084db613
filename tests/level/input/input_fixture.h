#pragma once
// A cook on the small device kitchen, steered by a character input: the walks run on the
// kitchen's timers, and the end of a walk finishes the input as the level's walking logic does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kitchen/device_fixture.h"
#include "level/input/character_input.h"
#include "level/paths/path_finder.h"
#include "level/paths/path_follower.h"
#include "level/timers/timer_logic.h"

namespace Zestory::Testing {

// Writes down every device use with the cell and the time.
struct TestChef : ICharacter {
    TestChef(std::uint32_t id, std::int64_t entityId) : id(id), entityId(entityId) {}

    std::uint32_t Id() const override { return id; }
    std::int64_t EntityId() const override { return entityId; }
    IPathFollower& GetPathFollower() override { return follower; }
    bool InteractWithDevice(std::int64_t time) override {
        uses.push_back("use " + Where(target.Get()) + " at " + std::to_string(time));
        return true;
    }
    void InteractWithDeviceImplicitly(BaseDevice& device, std::int64_t time) override {
        uses.push_back("replay " + Where(&device) + " at " + std::to_string(time));
    }
    BaseDevice* TargetDevice() const override { return target.Get(); }
    void SetTargetDevice(BaseDevice* device) override { target = device; }

    static std::string Where(const BaseDevice* device) {
        return device && device->GetCell() ? device->GetCell()->coord.ToString() : "nothing";
    }

    std::uint32_t id;
    std::int64_t entityId;
    PathFollower2 follower;
    Ref<BaseDevice> target;
    std::vector<std::string> uses;
};

// Finishes the walk, then the input, as the level does when a walking timer ends.
struct WalkEnds : Timers::AbstractTimerLogic {
    explicit WalkEnds(std::function<void()> finished) : finished(std::move(finished)) {}
    void Finish(const Timers::Timer&) override { finished(); }
    std::function<void()> finished;
};

// Stands on (0, 8), on the same 6 x 9 board as the device kitchen; walks one cell a second.
struct InputKitchen : DeviceKitchen {
    static constexpr std::uint32_t QueueLimit = 5;

    // Place the devices first, then make the cook.
    void Ready(Coord start = {0, 8}, std::uint32_t queueLimit = QueueLimit) {
        Paths::Area area(grid.Width(), grid.Height());
        for (const Cell& cell : grid.Cells())
            if (cell.HasDevice()) area.MarkAsBusy(cell.coord.x, cell.coord.y);
        finder.emplace(std::move(area));
        chef.follower.Init(chef.entityId, grid, grid.GetCell(start), timers, 1);
        input.emplace(queueLimit, chef, *finder, grid, &timers, [this] { return Now(); });
        input->IsActive = true;
        timers.SetTimerLogic(Timers::TimerType::CharacterMoving, std::make_unique<WalkEnds>([this] {
                                 chef.follower.FinishMoving();
                                 input->ClientFinishInput();
                             }));
        input->InputChangedEvent.Add(listener, [this](const SvMessages::GameMessage& message) {
            std::string text;
            for (const auto& item : message.playerinput().inputitems())
                text += (text.empty() ? "" : " ") + std::to_string(item.id()) + "@" +
                        std::to_string(item.position().x()) + "," + std::to_string(item.position().y());
            sent.push_back(text);
        });
    }
    void Tap(Coord at) { input->AddInput(at, Now()); }
    // Frames as the device kitchen runs them, with the cook's walker stepped after the timers.
    void Frame(std::int64_t ms) {
        DeviceKitchen::Frame(ms);
        chef.follower.Update(Now());
    }
    void Run(std::int64_t ms, std::int64_t frame = 16) {
        const std::int64_t end = Now() + ms;
        while (Now() < end) Frame(std::min(frame, end - Now()));
    }
    // The pending inputs as "id@x,y".
    std::string Pending() const {
        std::string text;
        for (const auto& item : input->Queue().Pending())
            text += (text.empty() ? "" : " ") + std::to_string(item.Id) + "@" + std::to_string(item.cell->coord.x) +
                    "," + std::to_string(item.cell->coord.y);
        return text;
    }
    Coord Standing() const { return chef.follower.GetCell()->coord; }
    Timers::Timer Walk() const { return TimerOf(chef.entityId, Timers::TimerType::CharacterMoving); }

    Trackable listener;
    TestChef chef{0, 50};
    std::optional<Paths::PathFinderServer> finder;
    std::optional<Inputs::CharacterInput> input;
    std::vector<std::string> sent;
};

}  // namespace Zestory::Testing
