#pragma once
// A level for the customers' and cooks' tests: the level's timers, registry, products, wares and
// seats on the stepped clock, and a presenter that records the customers' presentation and walks
// them out when the test says so.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "actors/actors_presenter.h"
#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controllers.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/game_level.h"
#include "level/level_fakes.h"
#include "level/level_fixture.h"
#include "level/stats/level_stats.h"

namespace Zestory::Testing {

// Records the customers' presentation; walks-out wait for `FinishWalksOut` unless `walkOutAtOnce`.
struct RecordingActorsPresenter : NullActorsPresenter {
    using NullActorsPresenter::NullActorsPresenter;
    std::vector<std::string> calls;
    std::vector<Callback<>> walksOut;
    std::map<std::int32_t, int> visualStates;  // refreshes of each customer's look
    std::map<std::int32_t, int> viewUpdates;   // frames of each customer's figure
    // Counted by uid instead of logged, so the number of frames run does not change `calls` and
    // exact comparisons of it hold.
    void UpdateCustomerView(const Customer& c, std::int64_t) override { ++viewUpdates[c.Uid()]; }
    // Read when a walk-out begins: changing it later neither runs nor holds back the callbacks
    // already taken.
    bool walkOutAtOnce = true;

    void Record(const std::string& what, const Customer& c) { calls.push_back(what + " " + std::to_string(c.Uid())); }
    void CreateCustomerView(const Customer& c, std::string_view name) override {
        Record("view " + std::string(name), c);
    }
    void StartCustomerEntryWalk(const Customer& c, Timers::TimerType) override { Record("walk in", c); }
    void FinishCustomerWalk(const Customer& c) override { Record("arrive", c); }
    void AddCustomerOrder(const Customer& c) override { Record("order", c); }
    void SetCustomerOrderWaiting(const Customer& c) override { Record("waiting", c); }
    void TutorialCustomerMadeOrder(const Customer& c) override { Record("tutorial", c); }
    void PlaceCustomerAtSeat(const Customer& c) override { Record("seated", c); }
    void RemoveCustomerOrder(const Customer& c) override { Record("no order", c); }
    void RemoveCustomerSmile(const Customer& c) override { Record("no smile", c); }
    void AddCustomerSmile(const Customer& c) override { Record("smile", c); }
    void RestoreCustomerView(const Customer& c) override { Record("restore", c); }
    void UpdateCustomerVisualState(const Customer& c, std::int64_t) override { ++visualStates[c.Uid()]; }
    bool DestroyCustomerView(const Customer& c) override {
        Record("gone", c);
        return viewsExist;
    }
    bool viewsExist = true;                    // what DestroyCustomerView answers
    std::map<std::int32_t, int> orderUpdates;  // UpdateCustomerRecipes of each customer
    void UpdateCustomerRecipes(const Customer& c) override { ++orderUpdates[c.Uid()]; }
    // The callback goes to exactly one place: to the base class at once, or into `walksOut` until
    // the test releases it.
    void WalkCustomerOut(const Customer& c, Callback<> done) override {
        Record("walk out", c);
        if (walkOutAtOnce)
            NullActorsPresenter::WalkCustomerOut(c, std::move(done));
        else
            walksOut.push_back(std::move(done));
    }
    void CreateCharacterView(const BaseCharacter& c, std::string_view name, const Cell& cell) override {
        calls.push_back("chef view " + std::string(name) + " at " + cell.coord.ToString());
        (void)c;
    }
    void ShowCharacterProduct(std::uint32_t id, std::int32_t uid) override {
        calls.push_back("chef " + std::to_string(id) + " shows product " + std::to_string(uid));
    }
    void ShowCharacterWare(std::uint32_t id, std::int32_t uid) override {
        calls.push_back("chef " + std::to_string(id) + " shows ware " + std::to_string(uid));
    }
    void CharacterUsedDevice(std::uint32_t id, std::int32_t device, bool success) override {
        calls.push_back("chef " + std::to_string(id) + " used " + std::to_string(device) + (success ? "" : " in vain"));
    }
    void DestroyCharacterView(std::uint32_t id) override { calls.push_back("chef " + std::to_string(id) + " gone"); }
    void DestroyChiefView() override { calls.push_back("chief gone"); }
    void CreateChiefView(const BaseCharacter&, const Cell& cell) override {
        calls.push_back("chief view at " + cell.coord.ToString());
    }
    void CharacterIsPlayerChanged(std::uint32_t id, bool isPlayer) override {
        calls.push_back("chef " + std::to_string(id) + (isPlayer ? " is the player" : " is no player"));
    }
    // What the chefs' figures are told of their uses and walks, apart from `calls`.
    std::vector<std::string> chefShows;
    void CharacterCut(std::uint32_t id, std::int32_t device) override {
        chefShows.push_back("chef " + std::to_string(id) + " cut at " + std::to_string(device));
    }
    // `product` is what the chef holds after the swap, -1 when its hands are left empty.
    void CharacterSwappedProduct(std::uint32_t id, std::int32_t product, std::int32_t device) override {
        chefShows.push_back("chef " + std::to_string(id) + " swapped for " + std::to_string(product) + " at " +
                            std::to_string(device));
    }
    void TurnDeviceHolderToCharacter(std::int32_t device, std::uint32_t id) override {
        chefShows.push_back("holder of " + std::to_string(device) + " turns to chef " + std::to_string(id));
    }
    // Joins the cells in walking order into one entry; each pointer is followed, so none may be
    // null.
    void CharacterSetPath(std::uint32_t id, const std::vector<Cell*>& cells) override {
        std::string text = "chef " + std::to_string(id) + " path";
        for (const Cell* cell : cells) text += " " + cell->coord.ToString();
        chefShows.push_back(text);
    }
    // Unlike a path's cells, this one may be null and is then written as "none".
    void CharacterCellChanged(std::uint32_t id, Cell* cell) override {
        chefShows.push_back("chef " + std::to_string(id) + " on " + (cell ? cell->coord.ToString() : "none"));
    }
    void CharacterLookAtCamera(std::uint32_t id) override {
        chefShows.push_back("chef " + std::to_string(id) + " looks at the camera");
    }
    void CharacterWaveHand(std::uint32_t id) override { chefShows.push_back("chef " + std::to_string(id) + " waves"); }
    // Where each cook's walker looked, apart from `calls`.
    std::vector<std::pair<std::uint32_t, Vec3>> lookAts;
    void CharacterLookAt(std::uint32_t id, const Vec3& point) override { lookAts.emplace_back(id, point); }
    void PlaceCharacterAtCell(std::uint32_t id, const Cell& cell) override {
        calls.push_back("chef " + std::to_string(id) + " placed at " + cell.coord.ToString());
    }
    // Runs the held callbacks in the order the walks began, then forgets them, so a second call
    // does not run them again.
    void FinishWalksOut() {
        for (auto& done : walksOut) done();
        walksOut.clear();
    }
};

// Cooks 0 and 1 that reach a cell when `reaches` says so (every cell by default).
struct ReachCharacterController : FakeCharacterController {
    ReachCharacterController() : FakeCharacterController({0, 1}) {}
    std::function<bool(std::uint32_t, const Cell&)> reaches;
    // The emptiness test comes first because calling an empty std::function throws.
    bool IsCellAvailable(std::uint32_t id, const Cell& cell) const override { return !reaches || reaches(id, cell); }
};

// Gives the level the recording presenter for its actors and keeps copies of the finish messages
// and spending reports; the rest stays with NullLevelPresenter. Both presenters share one loop.
struct ActorsLevelPresenter : NullLevelPresenter {
    explicit ActorsLevelPresenter(Loop& loop) : NullLevelPresenter(loop), actors(loop) {}
    IActorsPresenter& Actors() override { return actors; }
    void ShowFinishMessage(const FinishMessageData& data) override { finishMessages.push_back(data); }
    void ReportSpentCurrency(const CurrencyReport& report) override { spent.push_back(report); }
    void UpdateBoosters(std::uint32_t characterId, std::int64_t time) override {
        if (boosters) boosters(characterId, time);
    }
    RecordingActorsPresenter actors;
    std::function<void(std::uint32_t, std::int64_t)> boosters;
    std::vector<FinishMessageData> finishMessages;
    std::vector<CurrencyReport> spent;
};

// Type 1 walks in 3 s, thinks 2 s, waits 20 s (green 8 s, red 5 s), tips 10 %, rolls back 25 %.
// Type 2 waits without end; type 3 rolls back all its wait.
inline constexpr const char* ActorsCustomersText = R"(
customers { id: 1 think_time: 2000 wait_1_time: 20000 wait_2_time: 20000 tip: 10 rollback: 25
            seat_arrive_time: 3000 customer_tips_bar_milliseconds_green: 8000 customer_tips_bar_milliseconds_red: 5000 }
customers { id: 2 think_time: 2000 wait_1_time: -1 wait_2_time: -1 tip: 10 rollback: 25
            seat_arrive_time: 3000 customer_tips_bar_milliseconds_green: 8000 customer_tips_bar_milliseconds_red: 5000 }
customers { id: 3 think_time: 2000 wait_1_time: 20000 wait_2_time: 20000 tip: 10 rollback: 100
            seat_arrive_time: 3000 customer_tips_bar_milliseconds_green: 8000 customer_tips_bar_milliseconds_red: 5000 })";

// Burger and Cola are common, the burgers with a topping rare, the bowls epic.
inline constexpr const char* ActorsRecipesText = R"(
Recipes { RecipeTypeID: Burger RarityTypeID: Common
          Components { ProductTypeID: Bread } Components { ProductTypeID: Meat Stages: [Fried] } }
Recipes { RecipeTypeID: ColaRecipe RarityTypeID: Common Components { ProductTypeID: Cola } }
Recipes { RecipeTypeID: BurgerCheese RarityTypeID: Rare
          Components { ProductTypeID: Bread } Components { ProductTypeID: Meat Stages: [Fried] }
          Components { ProductTypeID: Cheese Stages: [Sliced] } }
Recipes { RecipeTypeID: BurgerSalad RarityTypeID: Rare
          Components { ProductTypeID: Bread } Components { ProductTypeID: Meat Stages: [Fried] }
          Components { ProductTypeID: Salad Stages: [Sliced] } }
Recipes { RecipeTypeID: VanillaBlueberryIceMixInBowl RarityTypeID: Epic
          Components { ProductTypeID: IceCreamBowl } Components { ProductTypeID: VanillaIceCream }
          Components { ProductTypeID: BlueberryIceCream } }
Recipes { RecipeTypeID: BlueberryPistachioIceMixInBowl RarityTypeID: Epic
          Components { ProductTypeID: IceCreamBowl } Components { ProductTypeID: BlueberryIceCream }
          Components { ProductTypeID: PistachioIceCream } })";

// A 6 x 9 level with seats on cells (0, 8), (1, 8), ... and the two cooks 0 and 1.
struct ActorsLevel {
    // Members are built in this order and destroyed in reverse: the presenter needs the world's
    // loop, the context needs both, and the level is made from the context, so each is destroyed
    // before what it was built on.
    LevelWorld world;
    ActorsLevelPresenter presenter{world.loop};
    LevelContext context;
    std::unique_ptr<GameLevel> level;
    std::shared_ptr<ReachCharacterController> characters;
    std::shared_ptr<DeviceController> devices;

    // Without `realChefs`, the stand-in cooks 0 and 1 get their wallets here. The level's number
    // is 100 + its seat mode. `costs` are what the cooks' ingredients are worth. `levelFields` are
    // more fields of the level's configuration, in text.
    explicit ActorsLevel(GameMode mode = GameMode::Offline, int seatCount = 1, bool realChefs = false,
                         SvConfigCommon::Ordering seatMode = SvConfigCommon::OrderingASC,
                         CharactersProductsCosts costs = {}, const std::string& levelFields = "")
        : context{world.balance.container, world.mix, mode, world.loop, world.levelClock, Random(5), presenter} {
        world.balance.Apply(SvConfigCommon::ConfigDataTypeCustomers, ActorsCustomersText);
        world.balance.Apply(SvConfigCommon::ConfigDataTypeRecipes, ActorsRecipesText);
        // The number is worked out here and again for GameLevel below, and the two must agree: a
        // seat mode of value 2 gives level 102 in both. `levelFields` lands inside the braces, so
        // it must be valid fields of a level's entry.
        const std::string levels =
            "Levels { LevelID: " + std::to_string(100 + int(seatMode)) +
            " TimerMs: 120000 EnvironmentID: 1 CustomerSeatSelectMode: " + std::to_string(int(seatMode)) + " " +
            levelFields + " }";
        world.balance.Apply(SvConfigCommon::ConfigDataTypeLevels, levels.c_str());
        SvConfigGame::ConfigKitchenForms::KitchenForm form;
        form.set_kitchenformid(SvConfigCommon::EnvironmentSize6X9);
        level = std::make_unique<GameLevel>(context, 3, std::uint32_t(100 + int(seatMode)), SvMessages::Env{},
                                            std::vector<SvMessages::GamePlayer>{}, 1, form);
        Grid grid;
        // Valid cells are x 0 to 5 and y 0 to 8, so the seats' default row 8 is the last one.
        grid.Init(6, 9, nullptr);
        level->SetGrid(std::move(grid), nullptr);
        // Comes before the controllers, because wares, products and devices are each handed the
        // timers bucket.
        level->SetTimers();
        characters = std::make_shared<ReachCharacterController>();
        level->SetCharacterController(characters);
        if (!realChefs)
            for (const std::uint32_t id : {0u, 1u}) level->stats->AddCharacter(id);
        IKitchenPresenter& kitchen = presenter.Kitchen();
        // Wares come first, then products, then devices: each is built with references to the ones
        // before it.
        auto wares = std::make_shared<WareController>(*world.balance.container.GetConfig<Configs::WareConfigEntity>(),
                                                      level->Entities(), level->GetTimersBucket(), world.loop, kitchen);
        SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig coefficients;
        coefficients.set_k1merge(0.1);
        auto products =
            std::make_shared<ProductController>(world.mix, level->Entities(), level->GetTimersBucket(), world.loop,
                                                kitchen, *wares, coefficients, std::move(costs));
        level->SetWareController(wares);
        level->SetProductController(products);
        devices = std::make_shared<DeviceController>(DeviceLevel{level->GetTimersBucket(), level->Entities(), world.mix,
                                                                 *products, *wares, *level->GetNetSync(), kitchen},
                                                     nullptr, 0);
        // Products were built before there were devices, so the link back is set afterwards
        // through a plain pointer; `devices` keeps the controller alive.
        products->devices = devices.get();
        level->SetDeviceController(devices);
        // Seats are made last, as AddSeat needs both the grid and the device controller; seat i
        // stands on x = i, so the six columns allow up to six.
        for (int i = 0; i < seatCount; ++i) AddSeat(i);
        // The flags are set by hand. Those for customers and characters are left to Start and to
        // ChefLevel's constructor.
        level->IsInitialized = true;
        level->IsInitializedDevices = true;
    }

    // Returns the device as a seat, so `type` must be one for which the controller makes a
    // CustomerSeatDevice; another type fails the expectation.
    CustomerSeatDevice& AddSeat(int x, SvConfigCommon::DeviceTypeID type = SvConfigCommon::CustomerSeat, int y = 8) {
        Devices::DeviceInfo info;
        info.Config.set_devicetypeid(type);
        info.Config.set_deviceroleid(SvConfigCommon::Seat);
        auto* seat = dynamic_cast<CustomerSeatDevice*>(
            devices->CreateDevice(std::move(info), *level->GetGrid().GetCell(x, y), INetEntity::NoUid));
        EXPECT_NE(seat, nullptr);
        return *seat;
    }
    CustomerSeatDevice& Seat(std::size_t i) const { return *devices->Seats()[i]; }

    // Makes the controller of the level's mode over `customersText` (LevelCustomer entries) and
    // starts the level now. `beforeStart` runs once the level has that controller.
    AbstractCustomerController& Start(const std::string& customersText,
                                      const std::function<void()>& beforeStart = nullptr) {
        SvConfigGame::LevelConfig config;
        Parse(customersText, config);
        // Copied into a member because `config` ends with this function, while the controller is
        // initialised from this list.
        entries = config.customers();
        std::shared_ptr<AbstractCustomerController> made;
        if (context.mode == GameMode::Offline)
            made = std::make_shared<OfflineCustomerController>(*level);
        else
            made = std::make_shared<OnlineCustomerController>(*level);
        controller = made.get();
        level->SetCustomerController(made);
        // The devices were made in the constructor, before there was a customers' controller, so
        // they learn of it here.
        devices->Level().customers = made.get();
        // The hook runs before Initialize, so a listener added in it is in place for both the
        // initialisation and the start.
        if (beforeStart) beforeStart();
        made->Initialize(entries);
        level->IsInitializedCustomers = true;
        world.loop.Step();
        // One reading serves both StartLevel and Elapsed, so 5000 in RunTo means exactly 5 s after
        // the level's start.
        start = level->Time();
        level->StartLevel(start, true);
        return *made;
    }
    // MergeFromString adds to what `config` holds. A text that does not parse fails the test and
    // is printed, but the run goes on.
    static void Parse(const std::string& text, SvConfigGame::LevelConfig& config) {
        EXPECT_TRUE(google::protobuf::TextFormat::MergeFromString(text, &config)) << text;
    }

    // One frame `ms` after the previous one.
    void Frame(std::int64_t ms) {
        // The clock moves first, so the update sees the new time; the other way round each update
        // would lag a frame.
        world.Frame(ms);
        level->Update(level->Time());
    }
    // Frames of `step` ms until `ms` after the start.
    void RunTo(std::int64_t ms, std::int64_t step = 100) {
        while (Elapsed() + step <= ms) Frame(step);
        // A shorter last frame lands exactly on the goal: from 0, RunTo(250) takes frames of 100,
        // 100 and 50 ms. A goal already passed runs no frame.
        if (Elapsed() < ms) Frame(ms - Elapsed());
    }
    std::int64_t Elapsed() { return level->Time() - start; }
    Customer* First() const { return controller->AllCustomers().empty() ? nullptr : controller->AllCustomers()[0]; }
    std::vector<std::string>& Calls() { return presenter.actors.calls; }

    google::protobuf::RepeatedPtrField<SvConfigGame::LevelCustomer> entries;
    // Null until Start, and not an owner: Start hands the shared pointer to the level. First needs
    // Start to have run.
    AbstractCustomerController* controller = nullptr;
    std::int64_t start = 0;
};

// The same level with two real chefs: the player's (0) on (1, 4) and the partner's (1) on (4, 4),
// and devices made from the test balance's configurations.
struct ChefLevel : ActorsLevel {
    std::shared_ptr<CharacterController> chefs;

    explicit ChefLevel(int seatCount = 1) : ActorsLevel(GameMode::Offline, seatCount, true) {
        chefs = std::make_shared<CharacterController>(*level);
        level->SetCharacterController(chefs);
        devices->Level().characters = chefs.get();
        // Must come before the chefs are made: chef 0 is announced as the player while it is
        // created, ahead of chef 1's view.
        level->PlayerCharacterId = 0;
        players[0].set_characterid(0);
        players[0].set_characterskinid(SvConfigCommon::SkinIDGirlGinger);
        players[1].set_characterid(1);
        players[1].set_characterskinid(SvConfigCommon::SkinIDBoyPretty);
        for (std::uint32_t id : {0u, 1u}) {
            Characters::CreateCharacterInfo info;
            info.ID = id;
            info.Level = level.get();
            // A pointer into the member array, which outlasts this constructor; the index is the
            // character's id.
            info.PlayerInfo = &players[id];
            info.StartCell = level->GetGrid().GetCell(id == 0 ? 1 : 4, 4);
            chefs->CreateCharacter(info);
        }
        level->IsInitializedCharacters = true;
    }
    BaseCharacter& Chef(std::uint32_t id = 0) { return *chefs->GetCharacter(id); }

    // A device of the test balance's configuration of that type, or of `configText`.
    template <class Kind = BaseDevice>
    Kind& Place(SvConfigCommon::DeviceTypeID type, Coord at, const char* configText = nullptr) {
        Devices::DeviceInfo info;
        if (const auto config = world.balance.container.GetConfig<Configs::DeviceConfigEntity>()->FindDevice(type))
            info.Config = *config;
        if (configText) {
            // ParseFromString clears the message first, so `configText` replaces the balance's
            // configuration and is not merged with it.
            EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(configText, &info.Config));
        }
        // Set after the parse, which would have wiped it; the texts therefore need not name a
        // type.
        info.Config.set_devicetypeid(type);
        auto* device = dynamic_cast<Kind*>(devices->CreateDevice(std::move(info), *level->GetGrid().GetCell(at), -1));
        EXPECT_NE(device, nullptr);
        return *device;
    }
    // Uses the device from where the chef stands, with no walk to it, and returns whether the use
    // succeeded.
    bool Use(BaseDevice& device, std::uint32_t chef = 0) {
        Chef(chef).SetTargetDevice(&device);
        return Chef(chef).InteractWithDevice(level->Time());
    }
    BaseProduct* Make(SvConfigCommon::ProductTypeID type) {
        return level->GetProductController()->CreateProduct(type, 0, INetEntity::NoUid);
    }
    // A dish of the recipe, as the mix graphs would make it.
    BaseProduct* Dish(RecipeTypeID recipe, SvConfigCommon::ProductTypeID base) {
        // The recipe's buffer finds the vertex of the finished dish in the first mix graph, and a
        // history that names this vertex makes the product count as that dish. With Burger and
        // Bread, the result is a Bread product whose GetRecipe is Burger.
        const std::uint64_t buffer = world.mix.Recipes().GetRecipeBuffer(recipe, 0);
        const MixVertex* vertex = world.mix.Graphs()[0]->GetVertex(buffer);
        EXPECT_NE(vertex, nullptr);
        if (!vertex) return nullptr;
        HistoryList histories;
        SvMessages::History& history = *histories.Add();
        // Must be the index of the graph searched above, as a vertex index has meaning only within
        // its graph.
        history.set_graphindex(0);
        history.add_vertexindexes(vertex->vertexIndex);
        return level->GetProductController()->CreateProduct(base, 0, INetEntity::NoUid, &histories);
    }

    SvMessages::GamePlayer players[2];
};

}  // namespace Zestory::Testing
