/*
 * Runs the kitchen of one match room under the offline rules and reports what happens through
 * `IRoomLevelEvents`. `Build` has a level builder make the level and its controllers, adds the
 * referee that decides when the level is over, and subscribes to the level's events; `Start` then
 * sets the clock going. Each `Update` advances the level, sends out the inputs that finished in
 * that frame with a full snapshot, moves teleports on by at most one phase and reports customer
 * changes once. `ApplyInput` and `ActivateBooster` carry the players' wishes in, and do nothing
 * before the start or after `Finish` or `Release`. `State` can still be read after `Finish`, since
 * only `Release` takes the level down.
 */
#include "server/match/room_level.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controllers.h"
#include "base/loop.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/build/level_builder.h"
#include "level/countdown/timer_controller.h"
#include "level/grid/grid.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_controller.h"
#include "level/paths/path_finder.h"
#include "level/result/level_utils.h"
#include "level/teleport/product_generator_controller.h"
#include "level/teleport/teleport_controller.h"

namespace Zestory::Server {
namespace {

// The cook whose side the level's seat choice starts from.
constexpr std::uint32_t FirstCharacterId = 1;

// Shows nothing; a teleport level's rig is there as far as the rules can tell, since no view
// could be missing.
class RoomPresenter final : public NullLevelPresenter {
public:
    using NullLevelPresenter::NullLevelPresenter;
    bool CreateTeleportRig() override { return true; }
};

// The level of a room description with the rules that decide for themselves: customers come by
// the level's own list and flow, and no cook is a bot here (a client drives a bot partner).
class RoomLevelBuilder final : public LevelBuilder {
public:
    RoomLevelBuilder(LevelContext& context, const SvMessages::LoadRoom& room) : LevelBuilder(context), room(room) {
        const Configs::ProtobuffConfigContainer& balance = context.balance;
        const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
        const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
        const std::uint32_t levelId = room.activityinfo().levelid();
        if (!events || !events->GetActivity(room.activityinfo().activityid()) || !levels ||
            !levels->GetLevelConfig(levelId)) {
            log.WithField("activityId", std::int64_t(room.activityinfo().activityid()))
                .WithField("levelId", std::int64_t(levelId))
                .Error("no such activity or level for a room");
            // `level` stays null and no controller is made, so nothing of the kitchen exists after
            // this return.
            return;
        }
        // A level without a form of its own, or a balance without forms, gets an empty form
        // instead of failing the build.
        const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
        const auto form = forms ? forms->GetKitchenForm(levelId) : nullptr;
        std::vector<SvMessages::GamePlayer> players(room.players().begin(), room.players().end());
        level = std::make_unique<GameLevel>(context, room.activityinfo().activityid(), levelId, room.env(),
                                            std::move(players), events->GetKitchenId(room.activityinfo().activityid()),
                                            form ? *form : SvConfigGame::ConfigKitchenForms::KitchenForm{});
        MakeControllers();
    }

    void BuildTimers() override { level->SetTimers(); }
    void BuildDevices() override {
        level->InitializeDevices();
        level->IsInitializedDevices = true;
    }
    void BuildCharacters() override {
        level->InitializeCharacters();
        level->IsInitializedCharacters = true;
    }
    void BuildCustomers() override {
        if (ITimerController* countdown = level->GetTimerController())
            countdown->SetTimeLeft(level->GetConfig().timerms());
        level->InitializeCustomers();
    }
    void FinishBuild() override {
        level->IsInitialized = true;
        const auto* levels = context.balance.GetConfig<Configs::LevelsConfigEntity>();
        const auto config = levels ? levels->GetLevelConfig(room.activityinfo().levelid()) : nullptr;
        level->teleportController->Init(config.get());
        // Null tells the generator that the room came without a queue of products.
        level->productGeneratorController->Init(room.has_productsqueuemsg() ? &room.productsqueuemsg() : nullptr,
                                                config.get());
        // The boosters read the players from the level, so this has to come after the level was
        // made with them; a balance without boosters leaves both controllers uninitialised.
        if (const auto* boosters = context.balance.GetConfig<Configs::BoostersConfigEntity>()) {
            level->activeBoostersController->Init(*boosters, level->GamePlayers());
            level->passiveBoostersController->Init(*boosters, level->GamePlayers());
        }
    }
    const AbstractKitchenData* GetPoolData() const override { return nullptr; }

private:
    void MakeControllers() {
        GameLevel& made = *level;
        CharactersProductsCosts prices;
        // Prices go by cook, then by product type. `emplace` keeps the first price of a type: if a
        // player lists product 7 at 20 and again at 25, it costs 20. A player without products
        // still gets an empty entry.
        for (const auto& player : room.players()) {
            ProductCosts& own = prices[player.characterid()];
            for (const auto& product : player.products()) own.emplace(product.typeid_(), product.cost());
        }
        MakeKitchenControllers(std::move(prices));
        // The function holds the level by reference, so the countdown must not be asked for the
        // time once the level is gone.
        auto countdown = std::make_shared<TimerController>(made.Time(), [&made] { return made.Time(); });
        made.SetTimerController(countdown);
        made.PlayerCharacterId = FirstCharacterId;
        // Offline form: the server's own finish of an input is the finish.
        made.gameInput = std::make_shared<GameInput>(made, FirstCharacterId, false);
        made.productGeneratorController = std::make_shared<ProductGeneratorController>(made);
        made.teleportController = std::make_shared<TeleportController>(made);
        made.SetCustomerController(std::make_shared<OfflineCustomerController>(made));
        made.SetCharacterController(std::make_shared<CharacterController>(made));
        // The devices need the customers and the cooks, so they are handed over only after both
        // controllers are set above. Done earlier, the devices would keep whatever the getters
        // returned before.
        if (auto* devices = dynamic_cast<DeviceController*>(made.GetDeviceController())) {
            devices->Level().customers = made.GetCustomerController();
            devices->Level().characters = made.GetCharacterController();
        }
        made.activeBoostersController = std::make_shared<ActiveBoostersController>(made);
        made.passiveBoostersController = std::make_shared<PassiveBoostersController>(made);
    }

    Logger log{"Server.RoomLevel"};
    // Held by reference: the description has to outlive the builder, which `Build` keeps only for
    // the length of its own call.
    const SvMessages::LoadRoom& room;
};

}  // namespace

// The presenter has to exist before the context, which takes a reference to it; that is why the
// context is made in the body. The same seed gives the context's random stream the same start.
RoomLevel::RoomLevel(const RoomRules& rules, std::uint64_t seed, IRoomLevelEvents& roomEvents)
    : events(roomEvents), presenter(std::make_unique<RoomPresenter>(rules.loop)) {
    // Offline mode: the rules decide for themselves, as the server must.
    context = std::make_unique<LevelContext>(
        LevelContext{rules.balance, rules.mix, GameMode::Offline, rules.loop, rules.clock, Random(seed), *presenter});
}

// Returns null when the level cannot be built. The caller's `events` is kept by reference and must
// outlive the result.
std::unique_ptr<RoomLevel> RoomLevel::Build(const RoomRules& rules, const SvMessages::LoadRoom& room,
                                            std::uint64_t seed, IRoomLevelEvents& events) {
    std::unique_ptr<RoomLevel> made(new RoomLevel(rules, seed, events));
    RoomLevelBuilder builder(*made->context, room);
    if (!LevelCollector().Build(builder)) return nullptr;
    made->level = builder.TakeLevel();
    GameLevel& level = *made->level;
    // Customers come on the server's clock, and a client hears of each a trip later, while it
    // numbers the things of its own uses on: numbered from a block kept for them now, before
    // anything else takes a uid, they never take one that a client has meanwhile given.
    if (auto* customers = dynamic_cast<OfflineCustomerController*>(level.GetCustomerController())) {
        NetEntityManager& entities = level.Entities();
        // With a last id of 140 and 12 customers in the level's list, customers are numbered from
        // 141 and the last id becomes 152, so 141 to 152 stay theirs and the next thing made is
        // 153.
        customers->NumberCustomersFrom(entities.LastEntityId() + 1);
        entities.SetLastEntityId(std::uint32_t(entities.LastEntityId() + level.GetConfig().customers_size()));
    }
    made->referee = std::make_unique<OfflineLevelController>(level, level.GetTimerController(),
                                                             level.GetCustomerController(), level.GetConfig(), nullptr);
    // Subscribed last, with all controllers in place. A customer created before this would be
    // missing from `customerOrder`, and so from every `State`.
    made->Subscribe();
    return made;
}

RoomLevel::~RoomLevel() { Release(); }

void RoomLevel::Subscribe() {
    if (GameInput* input = level->GetGameInput()) {
        input->InputStartedEvent.Add(*this, &RoomLevel::OnInputStarted);
        input->InputFinishedEvent.Add(*this, &RoomLevel::OnInputFinished);
    }
    if (ICustomerController* customers = level->GetCustomerController()) {
        customers->CustomerCreated.Add(*this, &RoomLevel::OnCustomerCreated);
        customers->CustomerRemoved.Add(*this, &RoomLevel::OnCustomerRemoved);
    }
    // Keeps each cook's latest device result until `OnInputFinished` reads and clears it. The
    // cooks are walked once, here, so the characters must exist by now.
    if (ICharacterController* characters = level->GetCharacterController())
        for (const auto& [id, character] : characters->Characters())
            character->InteractWithDeviceEvent.Add(
                *this, [this](std::int32_t, bool success, std::uint32_t who) { lastUse.Set(who, success); });
}

bool RoomLevel::IsStarted() const { return level && level->IsLevelStarted(); }

void RoomLevel::Start(std::int64_t startTime) {
    // A second call changes nothing, so a running match keeps its first start time.
    if (released || IsStarted()) return;
    level->StartLevel(startTime, true);
    if (const ICharacterController* characters = level->GetCharacterController()) referee->InitCharacters(*characters);
}

// The order matters: the level moves first, then finished inputs are reported with the kitchen as
// the frame left it, then teleports run, and the referee judges last.
void RoomLevel::Update() {
    if (released || finished || !IsStarted()) return;
    const std::int64_t now = level->Time();
    level->Update(now);
    // The level's events reach the room while it updates, and a handler there may release this
    // level; the rest of the frame must then not touch it.
    if (released) return;
    ReportFinishedInputs();
    if (released) return;
    RunTeleports(now);
    referee->Update();
    // Many changes in one frame make one report. The flag is cleared before the call, so a change
    // made inside the handler is reported by the next update instead of being lost.
    if (customersChanged) {
        customersChanged = false;
        events.CustomersChanged();
    }
}

// This is the referee's verdict alone. It does not stop the level: the owner has to call `Finish`
// for that.
bool RoomLevel::IsOver() const { return referee && referee->IsLevelFinished(); }

// A teleport goes through Prepare, Start and End, and `teleport` holds its last event while it
// runs. With a delay of 2000 ms and a duration of 1000, one prepared at 50000 is due to start at
// 52000; if that frame comes at 52016, it ends from 53016 on. Each phase counts from the frame
// that really ran the one before.
void RoomLevel::RunTeleports(std::int64_t now) {
    const auto* mechanics = context->balance.GetConfig<Configs::TeleportMechanicsConfigEntity>();
    const auto& teleports = level->GetConfig().teleportmechanics().teleports();
    if (!mechanics || !mechanics->Config() || !level->stats) return;
    const auto& timings = *mechanics->Config();
    if (teleport) {
        if (now < nextPhaseAt) return;
        if (teleport->type() == SvMessages::TeleportEvent::Prepare) {
            Teleport(SvMessages::TeleportEvent::Start, now);
            nextPhaseAt = now + timings.teleport_duration();
        } else {
            Teleport(SvMessages::TeleportEvent::End, now);
            lastTeleportEnd = now;
            // Cleared only after the End event, because `Teleport` reads the cooks' positions from
            // the stored event and then stores the new one.
            teleport.reset();
        }
        return;
    }
    // The level's teleports are taken in list order, once each, with `teleportsDone` as the index
    // of the next. With goals of 100 and 300 and a total already at 320, the first begins at once
    // and the second waits until the cooldown after the first has passed.
    if (teleportsDone >= teleports.size()) return;
    const ITimerController* countdown = level->GetTimerController();
    const std::uint32_t goal = level->stats->GetTotal(LevelUtils::GetWalletField(level->GetConfig().goaltype()));
    if (goal < teleports[teleportsDone].condition().goalvalue()) return;
    // Too close to the end no teleport begins, and time left equal to the ban counts as too close.
    // The entry is not used up by this.
    if (!countdown || countdown->TimeLeft() <= timings.teleport_ban_for_last()) return;
    // Zero means that no teleport has ended yet, so the first one has no cooldown to wait for.
    if (lastTeleportEnd != 0 && now - lastTeleportEnd < timings.teleport_cooldown_ms()) return;
    // Raised before the event is made, since the event's id is this count: all three phases of the
    // first teleport carry id 1.
    ++teleportsDone;
    Teleport(SvMessages::TeleportEvent::Prepare, now);
    nextPhaseAt = now + timings.delay_before_teleport();
}

void RoomLevel::Teleport(SvMessages::TeleportEvent::EventType phase, std::int64_t now) {
    SvMessages::TeleportEvent event;
    event.set_id(teleportsDone);
    event.set_type(phase);
    event.set_starttime(now);
    const ICharacterController* characters = level->GetCharacterController();
    if (phase == SvMessages::TeleportEvent::Start && characters) {
        // Each cook takes the other's cell.
        std::vector<std::pair<std::uint32_t, const Cell*>> cells;
        // All cells are noted before anyone moves; the cooks move only in `DoTeleport` below.
        for (const auto& [id, character] : characters->Characters())
            cells.emplace_back(id, character->PathFollower().GetCell());
        // Each cook takes the cell of the next in the list, the last that of the first. With cook
        // 1 at (2,3) and cook 2 at (7,4), cook 1 goes to (7,4) and cook 2 to (2,3). A lone cook
        // gets its own cell, and a cook whose target cell is null gets no entry.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell* other = cells[(i + 1) % cells.size()].second;
            if (!other) continue;
            auto& position = *event.add_characterpositions();
            position.set_characterid(std::int32_t(cells[i].first));
            position.mutable_position()->set_x(other->coord.x);
            position.mutable_position()->set_y(other->coord.y);
        }
        if (const auto* mechanics = context->balance.GetConfig<Configs::TeleportMechanicsConfigEntity>();
            mechanics && mechanics->Config())
            GiveSeatedCustomersTime(mechanics->Config()->teleport_customer_time_increase());
        // The customers' timers may have moved, so the owner is told at the end of this same
        // update.
        customersChanged = true;
    } else if (phase == SvMessages::TeleportEvent::End && teleport) {
        *event.mutable_characterpositions() = teleport->characterpositions();
    }
    teleport = event;
    level->GetTeleportController()->DoTeleport(event);
    events.Teleported(event);
}

// Start and end move together, so a timer keeps its length: with 2000 ms given, one from 10000 to
// 25000 becomes 12000 to 27000. Zero or a negative gift changes nothing.
void RoomLevel::GiveSeatedCustomersTime(std::int64_t ms) {
    const ICustomerController* customers = level->GetCustomerController();
    if (!customers || ms <= 0) return;
    Timers::TimersBucket& timers = level->GetTimersBucket();
    for (const Customer* customer : customers->AllCustomers())
        for (const Timers::TimerType type :
             {Timers::TimerType::CustomerOrderThinking, Timers::TimerType::CustomerOrderWaiting}) {
            Timers::Timer timer;
            // A customer without a running timer of this kind, neither thinking about an order nor
            // waiting for one, gets nothing.
            if (!timers.TryGetTimerByEntityID(customer->Uid(), type, timer) || !timer.IsRunning()) continue;
            timer.startTime += ms;
            timer.endTime += ms;
            // `timer` is a local object filled by the lookup, so the shift counts only once it is
            // written back.
            timers.Set(timer);
        }
}

// Ends play but keeps the level, so that `State` and `SpentBoosters` still answer. Input is
// switched off first, then money left at the seats is taken for the cook noted as each seat's
// order giver.
void RoomLevel::Finish() {
    if (released || finished) return;
    finished = true;
    if (GameInput* input = level->GetGameInput()) input->SetActive(false);
    if (const IDeviceController* devices = level->GetDeviceController())
        for (CustomerSeatDevice* seat : devices->Seats()) seat->TryTakeMoney(seat->OrderGiverId);
}

void RoomLevel::Release() {
    if (released) return;
    // Set before anything is torn down, so that an input event raised during the release turns
    // back at once, and a second call, such as the destructor's, does nothing.
    released = true;
    // The referee goes first, as it was built on the level's own countdown, customers and config.
    if (referee) referee->Release();
    if (level) level->Release();
}

// Hands the cook's queue the items that pass the check, in the order sent. One bad item does not
// cost the others: of inputs 5, 6 and 7 with 6 out of reach, 5 and 7 are passed on.
void RoomLevel::ApplyInput(const SvMessages::PlayerInput& input) {
    if (released || finished || !IsStarted()) return;
    GameInput* gameInput = level->GetGameInput();
    Inputs::CharacterInput* character = gameInput ? gameInput->GetCharacterInput(input.characterid()) : nullptr;
    if (!character || !character->IsActive) return;
    // A client's cells are checked here, as a client checks its own taps: on the grid and
    // reachable from where the cook stands.
    const Cell* from = character->Character().GetPathFollower().GetCell();
    Paths::PathFinderServer* paths = level->GetPathFinder();
    // Only ids and cells are copied. Start and end times that a client put in its message are
    // dropped, so it cannot set the pace of its own cook.
    SvMessages::PlayerInput untimed;
    untimed.set_characterid(input.characterid());
    for (const SvMessages::PlayerInputItem& item : input.inputitems()) {
        // An item without a position gets no cell and is left out below like one out of reach.
        // Reach is measured from where the cook stands now, not from the cell of the item before.
        const Cell* cell = item.has_position() ? level->GetGrid().GetCell(Coord::From(item.position())) : nullptr;
        if (!cell || !from || !paths || !paths->FindNearestPath(from->coord, cell->coord)) {
            log.WithField("characterId", std::int64_t(input.characterid()))
                .WithField("inputId", std::int64_t(item.id()))
                .Warn("input to a cell the cook cannot reach; left out");
            continue;
        }
        auto& kept = *untimed.add_inputitems();
        kept.set_id(item.id());
        *kept.mutable_position() = item.position();
    }
    character->SetQueue(untimed.inputitems());
}

SvMessages::PlayerInput RoomLevel::Queue(std::uint32_t characterId) const {
    SvMessages::PlayerInput queue;
    queue.set_characterid(characterId);
    const GameInput* input = level ? level->GetGameInput() : nullptr;
    const Inputs::CharacterInput* character = input ? input->GetCharacterInput(characterId) : nullptr;
    if (!character) return queue;
    for (const Inputs::QueueItem& pending : character->Queue().Pending()) {
        auto& item = *queue.add_inputitems();
        item.set_id(pending.Id);
        // An item without a cell is given as (0,0), which a reader cannot tell from the real cell
        // there.
        item.mutable_position()->set_x(pending.cell ? pending.cell->coord.x : 0);
        item.mutable_position()->set_y(pending.cell ? pending.cell->coord.y : 0);
        item.set_starttime(pending.StartTime);
        item.set_endtime(pending.EndTime);
    }
    return queue;
}

std::uint32_t RoomLevel::LastInputId(std::uint32_t characterId) const {
    const GameInput* input = level ? level->GetGameInput() : nullptr;
    const Inputs::CharacterInput* character = input ? input->GetCharacterInput(characterId) : nullptr;
    return character ? character->Queue().LastInputId : 0;
}

// False means that nothing was changed: the level is not running, the cook is unknown, its
// boosters are not ready, or it has no use of this one left.
bool RoomLevel::ActivateBooster(std::uint32_t characterId, std::uint32_t boosterId) {
    if (released || finished || !IsStarted()) return false;
    ActiveBoostersController* boosters = level->GetActiveBoostersController();
    const ICharacterController* characters = level->GetCharacterController();
    BaseCharacter* character = characters ? characters->GetCharacter(characterId) : nullptr;
    if (!boosters || !character || boosters->GetActiveBoostersState(characterId) != SvMessages::BoosterPowerStateReady)
        return false;
    const auto owned = boosters->GetActiveBoosters(characterId);
    const bool has = std::any_of(owned.begin(), owned.end(), [boosterId](const Boosters::ActiveBooster* booster) {
        return booster->BoosterId == boosterId && booster->RemainingUsageCount > 0;
    });
    if (!has) return false;
    // The walk is stopped and the queue emptied before the booster starts, so no earlier input of
    // this cook is left to run on under it.
    character->PathFollower().Stop();
    if (GameInput* input = level->GetGameInput()) input->ClearQueue(characterId);
    boosters->ActivateBooster(boosterId, characterId);
    return true;
}

// Compares the uses brought with those left: 3 brought and 1 left gives an entry with a count of
// 2. Boosters without a use spent are left out, which also keeps the subtraction from going below
// zero.
std::vector<SvMessages::ActiveBoosterInfo> RoomLevel::SpentBoosters(std::uint32_t characterId,
                                                                    const SvMessages::BoostersOverview& brought) const {
    std::vector<SvMessages::ActiveBoosterInfo> spent;
    const ActiveBoostersController* boosters = level ? level->GetActiveBoostersController() : nullptr;
    if (!boosters) return spent;
    for (const SvMessages::ActiveBoosterInfo& start : brought.active())
        for (const Boosters::ActiveBooster* now : boosters->GetActiveBoosters(characterId)) {
            if (now->BoosterId != start.id() || now->RemainingUsageCount >= start.count()) continue;
            SvMessages::ActiveBoosterInfo used = start;
            used.set_count(start.count() - now->RemainingUsageCount);
            spent.push_back(used);
        }
    return spent;
}

SvMessages::Timer RoomLevel::WalkOf(std::uint32_t characterId, std::int64_t start, std::int64_t end) const {
    const ICharacterController* characters = level->GetCharacterController();
    const BaseCharacter* character = characters ? characters->GetCharacter(characterId) : nullptr;
    SvMessages::Timer walk;
    walk.set_type(SvMessages::TimerTypeCharacterMoving);
    walk.set_starttime(start);
    walk.set_endtime(end);
    walk.set_entityid(character ? character->Uid() : 0);
    return walk;
}

// Without a running input, the cook is said to be at the one after the last finished: 4 finished
// gives input 5 and no walk. A running input gives its own id, which may lie further on: 7 after 5
// if 6 was left out by `ApplyInput`.
CharacterProgress RoomLevel::ProgressOf(std::uint32_t characterId) const {
    CharacterProgress progress;
    const GameInput* input = level->GetGameInput();
    const Inputs::CharacterInput* character = input ? input->GetCharacterInput(characterId) : nullptr;
    if (!character) return progress;
    const Inputs::InputQueue& queue = character->Queue();
    progress.finishedInputId = queue.LastServerFinishedInputId();
    progress.inputId = progress.finishedInputId + 1;
    if (queue.Count() != 0 && queue.Item(0).IsProcessed()) {
        const Inputs::QueueItem& running = queue.Item(0);
        progress.inputId = running.Id;
        progress.walk = WalkOf(characterId, running.StartTime, running.EndTime);
    }
    return progress;
}

SvMessages::CustomerStatus RoomLevel::Describe(const Customer& customer) const {
    SvMessages::CustomerStatus status;
    status.set_customerentityid(customer.Uid());
    status.set_state(customer.State);
    status.set_seatentityid(customer.Seat() ? customer.Seat()->Uid() : 0);
    for (const SvMessages::Recipe& recipe : customer.RecipeStates()) *status.add_recipes() = recipe;
    if (customer.Timer && !customer.IsMovingOut())
        *status.mutable_timer() = TimerMessage(*customer.Timer);
    else
        status.mutable_timer();
    status.set_customertypeid(customer.Config() ? customer.Config()->id() : 0);
    status.set_view(SvMessages::CustomerView(customer.View));
    status.set_isloyal(customer.IsLoyal);
    status.set_configlevelcustomerid(customer.LevelCustomerId);
    status.set_seqnumber(customer.IndexNumber);
    return status;
}

SvMessages::StateData RoomLevel::State(bool forStart) {
    SvMessages::StateData state;
    if (!level) return state;
    const ICustomerController* customers = level->GetCustomerController();
    for (const std::int32_t uid : customerOrder) {
        // A customer who has left keeps the place of its arrival in the list and is described from
        // the copy taken at its removal, as the controller no longer needs to hold it.
        if (const SvMessages::CustomerStatus* gone = departed.Find(uid)) {
            *state.add_customers() = *gone;
            continue;
        }
        if (!customers) continue;
        for (const Customer* customer : customers->AllCustomers())
            if (customer->Uid() == uid) *state.add_customers() = Describe(*customer);
    }
    DescribeKitchen(*level, state);
    if (const ICharacterController* characters = level->GetCharacterController())
        for (const auto& [id, character] : characters->Characters()) {
            CharacterProgress progress = ProgressOf(id);
            // With input 4 finished and ids up to 9 queued, the count given for a start is 9,
            // where a plain snapshot says 4.
            if (forStart) {
                // A player back in the match starts its count after every id it may have sent.
                progress.finishedInputId = std::max(progress.finishedInputId, LastInputId(id));
                progress.walk.reset();
            }
            *state.add_characters() = DescribeCharacter(*level, *character, progress);
        }
    return state;
}

std::uint32_t RoomLevel::LastEntityId() const { return level ? std::uint32_t(level->Entities().LastEntityId()) : 0; }

void RoomLevel::OnInputStarted(std::uint32_t characterId, const Inputs::QueueItem& item) {
    if (released) return;
    SvMessages::InputACK ack;
    auto& status = *ack.mutable_character();
    status.set_characterid(characterId);
    status.set_inputid(item.Id);
    *status.mutable_timer() = WalkOf(characterId, item.StartTime, item.EndTime);
    events.InputStarted(ack);
}

// Only stored here; `ReportFinishedInputs` sends it at the end of the frame.
void RoomLevel::OnInputFinished(std::uint32_t characterId, const Inputs::QueueItem& item) {
    if (released) return;
    SvMessages::InputFIN fin;
    fin.set_characterid(characterId);
    fin.set_inputid(item.Id);
    const bool used = item.cell && item.cell->HasDevice();
    const bool* accepted = lastUse.Find(characterId);
    // A walk to a cell without a device succeeds by arriving. At a device the use itself must have
    // been accepted, and no recorded use counts as a failure.
    fin.set_issuccessful(!used || (accepted && *accepted));
    // Cleared so that this result is not credited to the cook's next input.
    lastUse.Set(characterId, false);
    finishedInputs.push_back({std::move(fin), WalkOf(characterId, item.StartTime, item.EndTime)});
}

void RoomLevel::ReportFinishedInputs() {
    // Taken at the end of the frame, as a client's kitchen stands when it applies the snapshot:
    // what the devices do in the rest of the frame after a use (a dispenser filling its next cup)
    // is in it.
    std::vector<FinishedInput> finished;
    // Swapped out first, so an input that finishes while the events go out lands in the emptied
    // list and waits for the next frame, leaving this loop undisturbed.
    finished.swap(finishedInputs);
    for (FinishedInput& done : finished) {
        SvMessages::InputFIN& fin = done.fin;
        *fin.mutable_state() = State(false);
        // The finished input with its walk, so that the client moves its later inputs by the same.
        for (auto& status : *fin.mutable_state()->mutable_characters()) {
            // `State` may already show the next input: with 4 finished and 5 running it says 5,
            // and this cook's entry is set back to 4 and its walk. The other cook's entry stays as
            // it is.
            if (status.characterid() != fin.characterid()) continue;
            status.set_inputid(fin.inputid());
            *status.mutable_timer() = done.walk;
        }
        events.InputFinished(fin);
        // The owner released the level inside the event; reports still left are dropped.
        if (released) return;
    }
}

void RoomLevel::OnCustomerCreated(Customer& customer) {
    customerOrder.push_back(customer.Uid());
    customersChanged = true;
    customer.StateChangedEvent.Add(*this, [this](Customer& changed) {
        // Of a customer's state changes, only setting off to leave calls for a report from here.
        if (changed.IsMovingOut()) customersChanged = true;
    });
}

// The customer is described while it still exists, and the copy is then fixed as leaving, with no
// seat and an empty timer, whatever its state was at that moment. Its uid stays in
// `customerOrder`, so later snapshots go on listing it.
void RoomLevel::OnCustomerRemoved(Customer& customer) {
    SvMessages::CustomerStatus status = Describe(customer);
    status.set_state(SvMessages::CustomerStateSeatExitMoving);
    status.set_seatentityid(0);
    status.mutable_timer()->Clear();
    departed.Set(customer.Uid(), std::move(status));
    customer.StateChangedEvent.RemoveAll(*this);
}

}  // namespace Zestory::Server
