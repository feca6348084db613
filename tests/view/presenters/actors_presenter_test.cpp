// The level's cooks and customers as the actors' presenter shows them: the figures it takes from
// the pools, where it puts them, the refusals it lets a cook show, and what it hands on to the
// overlay of orders and smiles.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actors/actors_fixture.h"
#include "actors/customers/customer.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/grid/cell.h"
#include "support/log_guard.h"
#include "view/base/actors_view_presenter.h"
#include "view/characters/character_view.h"
#include "view/customers/customer_fsm.h"
#include "view/customers/customer_view.h"
#include "view/customers/queue_view.h"
#include "view/devices/simple_device_views.h"
#include "view/products/product_view.h"
#include "view/view_fixture.h"
#include "view/viewed_kitchen.h"
#include "view/wares/ware_view.h"

namespace Zestory {
namespace {

// The overlay's calls, each as "what uid".
struct OverlayCalls : NullActorsPresenter {
    using NullActorsPresenter::NullActorsPresenter;
    std::vector<std::string> calls;
    void Record(const char* what, const Customer& c) { calls.push_back(what + (" " + std::to_string(c.Uid()))); }
    void AddCustomerOrder(const Customer& c) override { Record("order", c); }
    void SetCustomerOrderWaiting(const Customer& c) override { Record("waiting", c); }
    void RemoveCustomerOrder(const Customer& c) override { Record("no order", c); }
    void AddCustomerSmile(const Customer& c) override { Record("smile", c); }
    void RemoveCustomerSmile(const Customer& c) override { Record("no smile", c); }
    void UpdateCustomerRecipes(const Customer& c) override { Record("recipes", c); }
    void TutorialCustomerMadeOrder(const Customer& c) override { Record("tutorial", c); }
};

// Pools that hold only the templates that the test wrote, as the level's pools hold only the
// figures that its content has.
struct WrittenPools : Testing::TemplatePools {
    explicit WrittenPools(Scene& scene) : TemplatePools(scene), scene(&scene) {}
    bool Has(std::string_view name) const override {
        return scene->GetResources().LoadTemplate("T/" + std::string(name)) != nullptr;
    }
    Scene* scene;
};

// Two real cooks and a seat at (0, 8) of the actors' test level, shown by the level's presenters
// over templates of the test's own: "T/Cook" for a cook, "T/Guest" for a customer.
struct ActorsPresenterTest : Testing::ViewFixture {
    ActorsPresenterTest() {
        files.Write("T/Device.yaml", Testing::DeviceTemplate("BoxView"));
        files.Write("T/Product.yaml", "ProductViewAbstract: {}\n");
        files.Write("T/CustomerSeat_0.yaml", Testing::DeviceTemplate("CustomerSeatView"));
        files.Write("T/Cook.yaml", R"(
CharacterView: {animator: Model, holderAnchors: Model}
Model:
  Animator: {}
  HolderAnchors: {}
  CharacterFSM: {}
)");
        files.Write("T/Guest.yaml", "CustomerView: {}\nAnimator: {}\nCustomerFSM: {}\n");
        files.Write("T/BoosterMoneyMultiplierCustomerDonut.yaml", "ProductViewAbstract: {}\n");
        files.Write("T/Door.yaml", "QueueView: {spawnPoint: ., exitPoint: .}\n");
        SceneObject& eye = scene.CreateObject("Eye");
        eye.AddComponent<Camera>().main = true;
        eye.GetTransform().SetPosition(cameraAt);
    }

    CharacterView& Cook(std::uint32_t id) {
        actors.CreateCharacterView(chefs.Chef(id), "Cook", *chefs.level->GetGrid().GetCell(1, 1));
        CharacterView* view = actors.GetCharacterView(id);
        EXPECT_NE(view, nullptr);
        view->Fsm()->Initialize([] { return false; });
        return *view;
    }
    // A customer of one burger, seated at the level's seat.
    Customer& Guest(std::uint32_t id) {
        auto& made = *guests.emplace_back(std::make_unique<Customer>(chefs.level->Entities(), nullptr));
        google::protobuf::RepeatedField<int> order;
        order.Add(SvConfigCommon::Burger);
        made.Init(std::make_shared<Customers::CustomerConfig>(), id, 1, order, chefs.level->GetTimersBucket(), nullptr);
        made.SetSeat(&chefs.Seat(0));
        return made;
    }
    void ShowSeat() {
        Devices::DeviceInfo info;
        info.Config = chefs.Seat(0).Config();
        kitchenViews.CreateDeviceView(chefs.Seat(0), info);
    }
    Customers::QueueView& Queue() {
        if (!queue) {
            queue = scene.Instantiate("T/Door")->GetComponent<Customers::QueueView>();
            queue->GetTransform().SetPosition({-5, 0, 3});
        }
        return *queue;
    }

    const Vec3 cameraAt{3, 9, -12};
    Testing::ChefLevel chefs;
    WrittenPools pools{scene};
    SceneObject& root = scene.CreateObject("Kitchen");
    Customers::QueueView* queue = nullptr;
    NullKitchenPresenter kitchenOverlay;
    KitchenViewPresenter kitchenViews{pools, root.GetTransform(), chefs.world.mix, kitchenOverlay};
    OverlayCalls overlay{loop};
    ActorsViewPresenter actors{loop, pools, root.GetTransform(), kitchenViews, overlay};
    std::vector<std::unique_ptr<Customer>> guests;
};

// A cook's figure stands on its start cell inside the kitchen, facing the room, knows whether its
// cook is the player's, and reports each step of its walk to the presenter's tracker.
TEST_F(ActorsPresenterTest, ACooksFigureStandsOnItsCellFacingTheRoomAndReportsItsSteps) {
    std::vector<std::pair<std::uint32_t, float>> steps;
    actors.SetMovementTracker(Callback<std::uint32_t, float>(
        root.GetTransform(), [&](std::uint32_t id, float d) { steps.emplace_back(id, d); }));
    chefs.Chef(1).SetIsPlayer(false);
    for (const std::uint32_t id : {0u, 1u}) {
        const CharacterView& view = Cook(id);
        EXPECT_EQ(view.Object().Parent(), &root) << id;
        EXPECT_EQ(view.GetTransform().Position(), chefs.level->GetGrid().GetCell(1, 1)->position) << id;
        EXPECT_NEAR(glm::length(view.GetTransform().Forward() - (-Axis::Forward)), 0, 1e-4f) << id;
        EXPECT_EQ(view.IsPlayer(), chefs.Chef(id).IsPlayer()) << id;
    }
    EXPECT_TRUE(actors.GetCharacterView(0)->IsPlayer());
    CharacterView& second = *actors.GetCharacterView(1);
    second.SetWalkPosition(second.GetTransform().Position() + Vec3{0, 0, 2});
    EXPECT_EQ(steps, (std::vector<std::pair<std::uint32_t, float>>{{1, 2.0f}}));

    // The level's word on who plays reaches the figure, and the kitchen learns the player's cook.
    actors.CharacterIsPlayerChanged(1, true);
    EXPECT_TRUE(second.IsPlayer());
    EXPECT_EQ(kitchenViews.playerCharacterId, 1u);
    actors.CharacterIsPlayerChanged(0, false);
    EXPECT_FALSE(actors.GetCharacterView(0)->IsPlayer());
    EXPECT_EQ(kitchenViews.playerCharacterId, 1u) << "a cook that stops playing names no one";
    // Back in its pool, a figure reports no steps to the level it left.
    second.OnReturnToPull();
    second.SetWalkPosition(second.GetTransform().Position() + Vec3{0, 0, 1});
    EXPECT_EQ(steps.size(), 1u);
}

// A cook whose skin has no figure of its own (none chosen yet) wears the fallback figure, without
// an error; the chef wears the chef's figure, and the level finds each figure by its cook.
TEST_F(ActorsPresenterTest, ACookWithoutAFigureOfItsOwnWearsTheFallbackAndIsFoundByItsId) {
    files.Write(std::string("T/") + CharacterView::FallbackCharacterTemplateName + ".yaml",
                "CharacterView: {animator: Dummy, holderAnchors: Dummy}\nDummy: {Animator: {}, HolderAnchors: {}}\n");
    const Cell& cell = *chefs.level->GetGrid().GetCell(1, 1);
    actors.CreateCharacterView(chefs.Chef(0), "SkinWithoutFigure", cell);
    const CharacterView* dummy = actors.GetCharacterView(0);
    ASSERT_NE(dummy, nullptr);
    EXPECT_NE(dummy->Object().Find("Dummy"), nullptr) << "the fallback's figure";
    EXPECT_EQ(actors.CookView(0), &dummy->GetTransform());
    EXPECT_EQ(actors.CookView(1), nullptr);
    EXPECT_EQ(actors.ChiefView(), nullptr);
    files.Write("T/Chef.yaml",
                "CharacterView: {animator: Chef, holderAnchors: Chef}\nChef: {Animator: {}, HolderAnchors: {}}\n");
    actors.CreateChiefView(chefs.Chef(1), cell);
    ASSERT_NE(actors.CookView(1), nullptr);
    EXPECT_NE(actors.CookView(1)->Object().Find("Chef"), nullptr) << "the chef's own figure";
}

// A device used by a cook turns what it holds toward the cook, in eighths of a turn; a device
// holding nothing, or a cook without a figure, turns nothing.
TEST_F(ActorsPresenterTest, ADeviceTurnsWhatItHoldsTowardTheCookWhoUsedIt) {
    auto& table = chefs.Place(SvConfigCommon::EmptyTable, {3, 3}, "DeviceRoleID: Table");
    Devices::DeviceInfo info;
    info.Config = table.Config();
    kitchenViews.CreateDeviceView(table, info);
    const Transform& holder = *kitchenViews.GetDeviceView(table.Uid())->ProductHolder();
    Cook(0);
    const auto yaw = [&holder] { return EulerAngles(holder.LocalRotation()).y; };
    actors.TurnDeviceHolderToCharacter(table.Uid(), 0);
    EXPECT_NEAR(yaw(), 0, 1e-3f) << "nothing held";
    BaseProduct* patty = chefs.Make(SvConfigCommon::Meat);
    ASSERT_NE(patty, nullptr);
    ASSERT_TRUE(kitchenViews.CreateProductView(*patty));
    table.SetProduct(patty);
    actors.TurnDeviceHolderToCharacter(table.Uid(), 1);
    EXPECT_NEAR(yaw(), 0, 1e-3f) << "the cook has no figure";
    actors.TurnDeviceHolderToCharacter(table.Uid(), 0);
    const Vec3 away = holder.Position() - actors.GetCharacterView(0)->GetTransform().Position();
    const float expected = 45.f * std::nearbyint(glm::degrees(std::atan2(away.x, away.z)) / 45.f);
    EXPECT_NE(expected, 0);
    EXPECT_NEAR(yaw(), expected, 0.01f) << "away from the cook";
}

// What the HUD shows over each product, its over-cooking bar and its check mark, installed while
// it lives.
struct OverHud : IProductProgressHud {
    OverHud() { ProductViewAbstract::progressHud = this; }
    ~OverHud() override { ProductViewAbstract::progressHud = nullptr; }
    struct OverBar : IProductProgress {
        std::optional<bool> shown;
        float Value() const override { return 0; }
        void SetValue(float) override {}
        bool IsVisible() const override { return true; }
        void SetVisible(bool) override {}
        void SetScale(float) override {}
        void Show(bool show) override { shown = show; }
        bool IsOverProgress() const override { return true; }
    };
    std::map<const ProductViewAbstract*, OverBar> bars;
    std::set<const ProductViewAbstract*> marks;
    std::array<IProductProgress*, 4> AddProductProgress(ProductViewAbstract& view,
                                                        const std::vector<ProgressType>&) override {
        std::array<IProductProgress*, 4> slots{};
        slots[std::size_t(ProgressType::TimerOver)] = &bars[&view];
        return slots;
    }
    void RemoveProductProgress(ProductViewAbstract& view) override { bars.erase(&view); }
    void AddCheckMark(ProductViewAbstract& view) override { marks.insert(&view); }
    void MoveCheckMark(ProductViewAbstract&, ProductViewAbstract&) override {}
    void RemoveCheckMark(ProductViewAbstract& view) override { marks.erase(&view); }
    void AddDeviceProgress(std::int32_t, const Transform&, Timers::TimerType, bool, std::function<bool()>) override {}
};

// A product that a cook takes, in its hands or in a pan, hides its over-cooking bar and its check
// mark.
TEST_F(ActorsPresenterTest, ATakenProductHidesItsOverCookingBarAndCheckMark) {
    OverHud hud;
    files.Write("T/Product.yaml", "ProductViewAbstract: {ProgressTypes: [TimerOver]}\n");
    files.Write("T/FullWare.yaml", "FryingWareView: {productHolder: .}\n");
    Cook(0);
    const auto shownOf = [&](BaseProduct& product) {
        EXPECT_TRUE(kitchenViews.CreateProductView(product));
        const ProductViewAbstract* view = kitchenViews.GetProductView(product.Uid());
        hud.marks.insert(view);
        return view;
    };
    BaseProduct* patty = chefs.Make(SvConfigCommon::Meat);
    ASSERT_NE(patty, nullptr);
    const ProductViewAbstract* inHands = shownOf(*patty);
    actors.ShowCharacterProduct(0, patty->Uid());
    EXPECT_EQ(hud.bars[inHands].shown, false);
    EXPECT_FALSE(hud.marks.contains(inHands));
    actors.ShowCharacterProduct(0, -1);

    BaseProduct* fried = chefs.Make(SvConfigCommon::Meat);
    BaseWare* pan = chefs.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    ASSERT_TRUE(fried && pan);
    pan->SetProduct(fried);
    ASSERT_TRUE(kitchenViews.CreateWareView(*pan, nullptr));
    const ProductViewAbstract* inPan = shownOf(*fried);
    actors.ShowCharacterWare(0, pan->Uid());
    EXPECT_EQ(hud.bars[inPan].shown, false);
    EXPECT_FALSE(hud.marks.contains(inPan));
}

// A cook's figure walks its cook's path frame by frame, stands at the walk's end once the walk
// arrives, and afterwards stays where the level puts it.
TEST_F(ActorsPresenterTest, ACooksFigureWalksItsPathAndThenStaysWhereItIsPut) {
    chefs.Start("");
    Grid& grid = chefs.level->GetGrid();
    actors.CreateCharacterView(chefs.Chef(0), "Cook", *grid.GetCell(1, 4));
    CharacterView& cook = *actors.GetCharacterView(0);
    PathFollower2& walker = chefs.Chef(0).PathFollower();
    walker.SetPathEvent.Add(root.GetTransform(),
                            [this](const std::vector<Cell*>& cells) { actors.CharacterSetPath(0, cells); });
    const Paths::Coordinate path[] = {{1, 4}, {1, 5}, {1, 6}};
    walker.Follow(path, grid.GetCell(1, 6), chefs.level->Time());
    const auto frame = [&] {
        chefs.Frame(50);
        Frames(1, Millis(50));
    };
    const Vec3 from = grid.GetCell(1, 4)->position, to = grid.GetCell(1, 6)->position;
    while (walker.IsMoving() && walker.TotalAlpha() < 0.5f) frame();
    const float along = glm::dot(cook.GetTransform().Position() - from, glm::normalize(to - from));
    EXPECT_GT(along, 0.3f * glm::length(to - from)) << "under way with its cook";
    EXPECT_LT(along, 0.8f * glm::length(to - from));
    for (int i = 0; i < 100 && walker.IsMoving(); ++i) frame();
    ASSERT_FALSE(walker.IsMoving());
    frame();
    EXPECT_LT(glm::length(cook.GetTransform().Position() - to), 1e-3f) << "at the walk's end";
    // A walk that its cook begins and gives up between two frames of the figure leaves the figure
    // where it stood.
    const Paths::Coordinate back[] = {{1, 6}, {1, 5}, {1, 4}};
    walker.Follow(back, grid.GetCell(1, 4), chefs.level->Time());
    chefs.Frame(50);
    walker.Stop();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_LT(glm::length(cook.GetTransform().Position() - to), 1e-3f) << "a walk given up before the figure set off";
    // One that its cook ends between two frames of the figure ends with the figure at its end.
    const Paths::Coordinate hop[] = {{1, 6}, {1, 5}};
    walker.Follow(hop, grid.GetCell(1, 5), chefs.level->Time());
    chefs.Frame(5'000);
    ASSERT_FALSE(walker.IsMoving());
    Frames(1, Millis(50));
    EXPECT_LT(glm::length(cook.GetTransform().Position() - grid.GetCell(1, 5)->position), 1e-3f)
        << "at the end of a walk over between two frames";
    actors.PlaceCharacterAtCell(0, *grid.GetCell(3, 3));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(cook.GetTransform().Position(), grid.GetCell(3, 3)->position) << "put there, it stays";
}

// A refused use shows the player's cook refusing, turned toward the camera; a seat refuses with no
// gesture where there is nothing to refuse: no customer and no ware, or a customer coming or going.
TEST_F(ActorsPresenterTest, OnlyThePlayersCookRefusesAndNotAtASeatWithNothingToRefuse) {
    ShowSeat();
    auto& table = chefs.Place(SvConfigCommon::EmptyTable, {3, 3}, "DeviceRoleID: Table");
    Devices::DeviceInfo info;
    info.Config = table.Config();
    kitchenViews.CreateDeviceView(table, info);
    CharacterView& player = Cook(0);
    CharacterView& partner = Cook(1);
    actors.CharacterIsPlayerChanged(1, false);
    Customer& guest = Guest(1);
    BaseWare* pan = chefs.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    ASSERT_NE(pan, nullptr);
    CustomerSeatDevice& seat = chefs.Seat(0);
    enum Sitter { Nobody, AWare, Seated, Coming, Leaving, Ready };
    const struct {
        const char* what;
        CharacterView* cook;
        std::int32_t device;  // 0: the seat
        Sitter sitter;
        bool success, refuses;
    } cases[] = {
        {"a use that worked", &player, table.Uid(), Nobody, true, false},
        {"at a table", &player, table.Uid(), Nobody, false, true},
        {"at a device with no view", &player, 9999, Nobody, false, true},
        {"the partner's cook", &partner, table.Uid(), Nobody, false, false},
        {"an empty seat", &player, 0, Nobody, false, false},
        {"a seat holding a ware", &player, 0, AWare, false, true},
        {"a seated customer", &player, 0, Seated, false, true},
        {"a customer walking in", &player, 0, Coming, false, false},
        {"a customer walking out", &player, 0, Leaving, false, false},
        {"a customer ready to leave", &player, 0, Ready, false, false},
    };
    for (const auto& c : cases) {
        c.cook->Fsm()->Reset();
        c.cook->GetTransform().SetRotation(LookRotation(Axis::Right));
        c.cook->TurnTo(c.cook->GetTransform().Position() + Axis::Right);
        seat.SetWare(c.sitter == AWare ? pan : nullptr);
        seat.SetCustomer(c.sitter >= Seated ? &guest : nullptr);
        guest.State = c.sitter == Coming    ? SvMessages::CustomerStateEntrySeatMoving
                      : c.sitter == Leaving ? SvMessages::CustomerStateSeatExitMoving
                                            : SvMessages::CustomerStateOrderWaiting;
        guest.IsReadyToMoveOut = c.sitter == Ready;
        actors.CharacterUsedDevice(c.cook->CharacterId(), c.device == 0 ? seat.Uid() : c.device, c.success);
        EXPECT_EQ(c.cook->Fsm()->Data().wrongAction, c.refuses) << c.what;
        const Vec3 toCamera = cameraAt - c.cook->GetTransform().Position();
        const Vec3 facing = c.cook->Mover()->ViewRotator.TargetRotation() * Axis::Forward;
        const Vec3 expected = c.refuses ? glm::normalize(Vec3{toCamera.x, 0, toCamera.z}) : Axis::Right;
        EXPECT_NEAR(glm::length(facing - expected), 0, 1e-3f) << c.what << ": turns toward the camera to refuse";
    }
    seat.SetCustomer(nullptr);
}

// A cook's figure given back while its finish clip waits still runs the cook's finish, at the
// loop's next turn; a cook without a figure finishes at once at the next turn too.
TEST_F(ActorsPresenterTest, ACookWhoseFigureGoesStillFinishes) {
    CharacterView& cook = Cook(0);
    cook.Activate(false);  // hidden by the teleport
    int finished = 0;
    actors.PlayCharacterFinish(0, true, Callback<>(root.GetTransform(), [&finished] { ++finished; }));
    EXPECT_TRUE(cook.Fsm()->Data().finish);
    EXPECT_TRUE(cook.Object().Find("Model")->ActiveSelf()) << "shown again for its clip";
    actors.DestroyCharacterView(0);
    EXPECT_EQ(actors.GetCharacterView(0), nullptr);
    EXPECT_FALSE(cook.Object().ActiveSelf());
    EXPECT_EQ(finished, 0) << "not inside the call";
    Frames(2);
    EXPECT_EQ(finished, 1);
    actors.PlayCharacterFinish(0, false, Callback<>(root.GetTransform(), [&finished] { ++finished; }));
    EXPECT_EQ(finished, 1);
    Frames(2);
    EXPECT_EQ(finished, 2) << "no figure";
    Frames(3);
    EXPECT_EQ(finished, 2) << "once each";
}

// A customer's figure is taken only with the queue's geometry; it walks in from the queue's spawn
// point inside the kitchen, facing along +x, and a restored seated customer sits at its seat.
TEST_F(ActorsPresenterTest, ACustomersFigureComesFromTheSpawnPointAndARestoredOneSits) {
    Customer& guest = Guest(1);
    {
        Testing::ExpectLogError noQueue("no queue geometry for the customers");
        actors.CreateCustomerView(guest, "Guest");
        EXPECT_EQ(noQueue.Count(), 1);
        EXPECT_EQ(actors.GetCustomerView(guest.Uid()), nullptr);
    }
    actors.SetQueue(&Queue());
    {
        // A template that holds no customer's figure goes back to its pool, told of.
        Testing::ExpectLogError noFigure("cannot get view for customer");
        actors.CreateCustomerView(guest, "Device");
        EXPECT_EQ(noFigure.Count(), 1);
        EXPECT_EQ(actors.GetCustomerView(guest.Uid()), nullptr);
        EXPECT_TRUE(scene.FindComponents<BoxView>().empty()) << "the box went back, hidden";
    }
    actors.CreateCustomerView(guest, "Guest");
    CustomerView* view = actors.GetCustomerView(guest.Uid());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Object().Parent(), &root);
    EXPECT_EQ(view->GetTransform().Position(), Vec3(-5, 0, 3));
    EXPECT_NEAR(glm::length(view->GetTransform().Forward() - Axis::Right), 0, 1e-4f);

    const Vec3 seated = chefs.Seat(0).GetCell()->position + view->SeatOffset();
    const struct {
        CustomerState state;
        bool sits;
    } cases[] = {{SvMessages::CustomerStateEntrySeatMoving, false},
                 {SvMessages::CustomerStateOrderThinking, true},
                 {SvMessages::CustomerStateOrderWaiting, true},
                 {SvMessages::CustomerStateSeatExitMoving, false}};
    for (const auto& c : cases) {
        view->GetTransform().SetPosition({9, 0, 9});
        guest.State = c.state;
        actors.RestoreCustomerView(guest);
        EXPECT_EQ(view->GetTransform().Position(), c.sits ? seated : Vec3(9, 0, 9))
            << SvMessages::CustomerState_Name(c.state);
        EXPECT_EQ(view->Fsm()->CurrentState(), CustomerFSM::GetCustomerState(c.state, WaitStatus::Green))
            << SvMessages::CustomerState_Name(c.state);
    }
    EXPECT_TRUE(actors.DestroyCustomerView(guest));
    EXPECT_EQ(actors.GetCustomerView(guest.Uid()), nullptr);
    EXPECT_FALSE(view->Object().ActiveSelf()) << "given back";
    EXPECT_FALSE(actors.DestroyCustomerView(guest)) << "gone already";

    // The level's end gives back every figure, the cooks' and the customers'.
    actors.CreateCustomerView(guest, "Guest");
    CustomerView* again = actors.GetCustomerView(guest.Uid());
    ASSERT_NE(again, nullptr);
    const CharacterView& cook = Cook(0);
    actors.ReleaseAll();
    EXPECT_EQ(actors.GetCustomerView(guest.Uid()), nullptr);
    EXPECT_FALSE(again->Object().ActiveSelf());
    EXPECT_FALSE(cook.Object().ActiveSelf());
    EXPECT_EQ(actors.GetCharacterView(0), nullptr);
}

// A customer's figure walks in from the spawn point as its walk's timer runs, and sits at its seat
// when the timer ends.
TEST_F(ActorsPresenterTest, ACustomersFigureWalksToItsSeatAsItsTimerRuns) {
    actors.SetQueue(&Queue());
    Customer& guest = Guest(1);
    actors.CreateCustomerView(guest, "Guest");
    CustomerView* view = actors.GetCustomerView(guest.Uid());
    ASSERT_NE(view, nullptr);
    guest.State = SvMessages::CustomerStateEntrySeatMoving;
    actors.StartCustomerEntryWalk(guest, Timers::TimerType::CustomerEntrySeatMoving);
    Timers::Timer walk;
    walk.type = Timers::TimerType::CustomerEntrySeatMoving;
    walk.entityID = guest.Uid();
    walk.endTime = 1000;
    guest.Timer = walk;
    const Vec3 spawn{-5, 0, 3};
    const Vec3 seated = chefs.Seat(0).GetCell()->position + view->SeatOffset();
    actors.UpdateCustomerView(guest, 500);
    const Vec3 halfway = view->GetTransform().Position();
    EXPECT_GT(glm::length(halfway - spawn), 1) << "on its way";
    EXPECT_GT(glm::length(halfway - seated), 1) << "not there yet";
    actors.UpdateCustomerView(guest, 1000);
    EXPECT_NEAR(glm::length(view->GetTransform().Position() - seated), 0, 1e-3f);
}

// A loyal customer waiting at its seat gets one donut, on the seat's booster holder, until it
// celebrates; one leaving, not loyal, or already celebrated gets none.
TEST_F(ActorsPresenterTest, ALoyalWaitingCustomerGetsOneDonutOnItsSeat) {
    files.Write("T/CustomerSeat_0.yaml",
                Testing::DeviceTemplate("CustomerSeatView", "boosterHolder: Booster", "Booster: {}\n"));
    ShowSeat();
    actors.SetQueue(&Queue());
    const auto* seatView = dynamic_cast<CustomerSeatView*>(kitchenViews.GetDeviceView(chefs.Seat(0).Uid()));
    ASSERT_NE(seatView, nullptr);
    ASSERT_NE(seatView->BoosterHolder(), &seatView->GetTransform());
    enum Kind { Loyal, NotLoyal, Leaving, Celebrated, NoSeat };
    const struct {
        const char* what;
        Kind kind;
        bool donut;
    } cases[] = {{"loyal", Loyal, true},
                 {"not loyal", NotLoyal, false},
                 {"leaving", Leaving, false},
                 {"celebrated", Celebrated, false},
                 {"no seat", NoSeat, false}};
    const SceneObject& holder = seatView->BoosterHolder()->Object();
    const auto donutsShown = [&holder] {
        std::size_t shown = 0;
        for (std::size_t i = 0; i < holder.ChildCount(); ++i) shown += holder.GetChild(i).ActiveSelf() ? 1 : 0;
        return shown;
    };
    std::uint32_t id = 1;
    for (const auto& c : cases) {
        Customer& guest = Guest(id++);
        guest.IsLoyal = c.kind != NotLoyal;
        guest.State =
            c.kind == Leaving ? SvMessages::CustomerStateSeatExitMoving : SvMessages::CustomerStateOrderWaiting;
        if (c.kind == NoSeat) guest.SetSeat(nullptr);
        actors.CreateCustomerView(guest, "Guest");
        CustomerView& view = *actors.GetCustomerView(guest.Uid());
        if (c.kind == Celebrated) view.Fsm()->SetState(SvMessages::CustomerStateOrderWaiting, WaitStatus::Green);
        ASSERT_EQ(view.Fsm()->IsLoyal(), c.kind == Celebrated) << c.what;
        actors.UpdateCustomerVisualState(guest, 1000);
        actors.UpdateCustomerVisualState(guest, 1100);
        EXPECT_EQ(view.HasLoyalVisual(), c.donut) << c.what;
        EXPECT_EQ(donutsShown(), c.donut ? 1u : 0u) << c.what << ": one donut, on the seat";
        actors.DestroyCustomerView(guest);
        EXPECT_EQ(donutsShown(), 0u) << c.what << ": its donut went back with its figure";
    }
}

// The orders, smiles and the tutorial's order go on to the overlay, for the customer they name.
TEST_F(ActorsPresenterTest, OrdersAndSmilesGoOnToTheOverlay) {
    Customer& guest = Guest(7);
    actors.AddCustomerOrder(guest);
    actors.SetCustomerOrderWaiting(guest);
    actors.UpdateCustomerRecipes(guest);
    actors.TutorialCustomerMadeOrder(guest);
    actors.RemoveCustomerOrder(guest);
    actors.AddCustomerSmile(guest);
    actors.RemoveCustomerSmile(guest);
    const std::string uid = " " + std::to_string(guest.Uid());
    EXPECT_EQ(overlay.calls,
              (std::vector<std::string>{"order" + uid, "waiting" + uid, "recipes" + uid, "tutorial" + uid,
                                        "no order" + uid, "smile" + uid, "no smile" + uid}));
}

}  // namespace
}  // namespace Zestory
