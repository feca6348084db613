// A starter level played with the kitchen's and the actors' views: it ends exactly as it does
// with no views at all, its result waits for every cook's finish clip, and no step of any
// recipe lacks a view (an error log would fail the test).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/files.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"
#include "support/source_tree.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/camera/game_camera_manager.h"
#include "view/catalogues/asset_configs.h"
#include "view/characters/character_view.h"
#include "view/customers/customer_view.h"
#include "view/customers/queue_view.h"
#include "view/devices/device_view.h"
#include "view/level/game_level_view.h"
#include "view/pools/gameplay_templates.h"
#include "view/pools/pool_manager.h"

namespace Zestory {
namespace {

// What decides a level: the states, the stars and every cook's wallet.
struct Outcome {
    LevelResultState mine = LevelResultState::Unknown;
    LevelResultState theirs = LevelResultState::Unknown;
    std::optional<int> stars;
    std::vector<std::uint32_t> wallets;
    // Stays -1 until the finish event fires. The play loop runs while it is negative, so it
    // doubles as the "still playing" flag.
    std::int64_t finishedAt = -1;
    // What the cooks' figures walked, as the level's statistics hear it, and whose figures they were.
    float walked = 0;
    // The walkers come from the movement tracker and the cooks from the character controller at
    // the end, so a run without views leaves the walkers empty and still fills the cooks.
    std::set<std::uint32_t> walkers, cooks;
    // The finish time, the distance and the two sets of ids are left out on purpose: they differ
    // with views, where figures take time to walk. Only what decides the level is compared.
    bool operator==(const Outcome& o) const {
        return mine == o.mine && theirs == o.theirs && stars == o.stars && wallets == o.wallets;
    }
};

// The level's presenter with the views in place of the kitchen's and the actors' parts.
struct ViewedPresenter : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    // Both pointers are borrowed from Play, which owns the views. While one is null, the matching
    // accessor falls back to the null presenter, and that is the whole difference between a plain
    // and a viewed run here.
    KitchenViewPresenter* kitchen = nullptr;
    ActorsViewPresenter* actors = nullptr;
    // The level's time at the first cook's finish, or -1 before it.
    std::int64_t finishStartedAt = -1;
    std::vector<std::int32_t> interactions;
    void ShowDeviceInteraction(std::int32_t deviceUid, bool) override { interactions.push_back(deviceUid); }
    // Set only once the level exists, since it reads that level's time. Until then no finish time
    // is noted.
    std::function<std::int64_t()> now;
    IKitchenPresenter& Kitchen() override { return kitchen ? *kitchen : NullLevelPresenter::Kitchen(); }
    IActorsPresenter& Actors() override { return actors ? *actors : NullLevelPresenter::Actors(); }
    // Several cooks finish, but only the first call sets the start time. The done callback is
    // moved into exactly one of the two presenters.
    void PlayCharacterFinish(std::uint32_t id, bool won, Callback<> done) override {
        if (finishStartedAt < 0 && now) finishStartedAt = now();
        if (actors)
            actors->PlayCharacterFinish(id, won, std::move(done));
        else
            NullLevelPresenter::PlayCharacterFinish(id, won, std::move(done));
    }
};

// Members are built in the order they are declared: the loop and the level clock take the clock,
// the presenter takes the loop, and the context takes nearly all of them, so it comes last.
struct World {
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    SteppedClock clock;
    Loop loop{clock, 1};
    OfflineLevelClock levelClock{clock};
    ViewedPresenter presenter{loop};
    std::unique_ptr<LevelContext> context;

    // The balance must be loaded before the mix is initialised, because each config entity is
    // dereferenced straight away. The seed goes into the level's own random source, so two worlds
    // with one seed start alike.
    explicit World(std::uint64_t seed) {
        Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
        EXPECT_TRUE(mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                             *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                             *balance.GetConfig<Configs::RecipeConfigEntity>(),
                             *balance.GetConfig<Configs::DeviceConfigEntity>()));
        context = std::make_unique<LevelContext>(
            LevelContext{balance, mix, GameMode::Offline, loop, levelClock, Random(seed), presenter});
        context->player.skinId = SvConfigCommon::SkinIDGirlGinger;
    }
};

// The first level of the burger bar.
std::pair<std::uint32_t, std::uint32_t> BurgerLevel(const Configs::ProtobuffConfigContainer& balance) {
    // An event keeps its activities either in phases or in stages, so the list is picked per
    // event. The check for a non-empty level list is what makes reading level 0 valid.
    for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
        const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
        for (const auto& activity : activities)
            if (activity.kitchenid() == 2 && !activity.levels().levels().empty())
                return {activity.id(), activity.levels().levels(0)};
    }
    // Zeros mean that no such level was found; Play expects a level id other than 0.
    return {0, 0};
}

// Plays the level with chefs that use random devices; with `views`, through pooled views in a
// scene, the cooks hidden by a teleport when the level is about to end.
Outcome Play(std::uint64_t seed, bool views) {
    World world(seed);
    // The movement tracker writes to these two by reference, so they are declared before the views
    // that hold it and outlive them.
    float walked = 0;
    std::set<std::uint32_t> walkers;
    const auto [activity, levelId] = BurgerLevel(world.balance);
    EXPECT_NE(levelId, 0u);
    OfflineLevelData data;
    data.levelId = levelId;
    data.activityId = activity;
    data.randomSeed = std::int32_t(seed);
    // These three stay empty in a run without views, and the lambdas below test them to choose
    // their path. Destruction runs in reverse, so the graphics go before the scene they draw and
    // the scene before its resources.
    std::optional<Resources> resources;
    std::optional<Scene> scene;
    std::optional<Graphics> graphics;
    std::int32_t form = 1;
    // Does nothing unless the environment variable names a folder and a graphics device is
    // attached. Seed 3 gives names such as level_start_seed3.png.
    auto shoot = [&](const std::string& name) {
        const char* folder = std::getenv("ZESTORY_VIEW_SHOTS");
        if (!folder || !graphics || !graphics->Device()) return;
        graphics->DrawFrame();
        IOUtils::WriteBinaryFile(folder, name + "_seed" + std::to_string(seed) + ".png",
                                 EncodePng(graphics->Capture()));
    };
    std::unique_ptr<KitchenViewPresenter> kitchenViews;
    std::unique_ptr<ActorsViewPresenter> actorsViews;
    NullKitchenPresenter kitchenOverlay;
    NullActorsPresenter actorsOverlay(world.loop);
    // Both runs advance the clock by the same 50 ms a frame; only what is stepped differs, the
    // scene or the bare loop.
    auto frame = [&] {
        world.clock.AdvanceMillis(50);
        if (scene)
            scene->RunFrame();
        else
            world.loop.Step();
    };
    if (views) {
        resources.emplace(Testing::SourceContent(), world.loop);
        scene.emplace(world.loop, *resources);
        scene->MakeActive();
        // The kitchen views are given the game's shared mix controller, not the world's, so it has
        // to be filled from the same four configs first.
        Game::GetMixController().Init(*world.balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                                      *world.balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                      *world.balance.GetConfig<Configs::RecipeConfigEntity>(),
                                      *world.balance.GetConfig<Configs::DeviceConfigEntity>());
        SceneObject& kitchen = scene->CreateObject("Kitchen");
        kitchenViews = std::make_unique<KitchenViewPresenter>(*PoolManager::Instance(), kitchen.GetTransform(),
                                                              Game::GetMixController(), kitchenOverlay);
        actorsViews = std::make_unique<ActorsViewPresenter>(world.loop, *PoolManager::Instance(),
                                                            kitchen.GetTransform(), *kitchenViews, actorsOverlay);
        // The presenter gets the views before the level is built, so nothing the level shows goes
        // to the null parts.
        world.presenter.kitchen = kitchenViews.get();
        world.presenter.actors = actorsViews.get();
        // Distances of all cooks add up in one sum, while the set of ids tells who walked.
        actorsViews->SetMovementTracker(
            Callback<std::uint32_t, float>([&walked, &walkers](std::uint32_t id, float distance) {
                walked += distance;
                walkers.insert(id);
            }));
    }
    OfflineLevelBuilder builder(*world.context, data);
    if (views) {
        auto catalogue = resources->Load<Configs::KitchenConfig>("Restaurant/Configs/KitchenConfig");
        EXPECT_NE(catalogue, nullptr);
        GameplayTemplates templates(world.balance, *catalogue);
        const AbstractKitchenData* pool = builder.GetPoolData();
        EXPECT_NE(pool, nullptr);
        std::vector<PoolItem> items;
        bool loaded = false;
        // The templates arrive through a callback while frames run, so the items are moved out
        // here and a flag ends the wait below.
        const auto progress = templates.GetPoolItems(*resources, world.loop, *pool, [&](std::vector<PoolItem> made) {
            items = std::move(made);
            loaded = true;
        });
        // At most 200 frames, which is 10 s of the stepped clock, so a load that never completes
        // fails the check instead of hanging the test.
        for (int i = 0; i < 200 && !loaded; ++i) frame();
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(progress && progress->IsDone()) << "the loading screen follows the templates' loading";
        PoolManager& pools = *PoolManager::Instance();
        pools.AddPoolItems(std::move(items));
        bool populated = false;
        pools.Populate([&] { populated = true; });
        for (int i = 0; i < 200 && !populated; ++i) frame();
        EXPECT_TRUE(populated);
        IPoolableObject* levelView = pools.GetItem(catalogue->GetKitchenArenaEnvironment(pool->KitchenId).second);
        EXPECT_NE(levelView, nullptr);
        auto* queue = levelView ? levelView->PoolObject().GetComponentInChildren<Customers::QueueView>(true) : nullptr;
        EXPECT_NE(queue, nullptr);
        actorsViews->SetQueue(queue);
        if (auto* shown = levelView ? levelView->PoolObject().GetComponent<GameLevelViewV2>() : nullptr) {
            form = std::int32_t(pool->KitchenForm.kitchenformid());
            levelView->PoolObject().SetParent(nullptr, false);
            shown->Init(form);
            shown->ShowView();
        }
        graphics.emplace(*scene);
        graphics->SetScreenSize(540, 960);
        graphics->SetQualityLevel(QualitySettings::High);
        // Without a shared window no device is attached: the level still plays in full and only
        // the pictures are skipped.
        if (auto& w = Testing::SharedWindow::Get().window) graphics->AttachDevice(&w->Device());
        if (GameCameraManager* cameras = GameCameraManager::Instance())
            if (BaseCameraController* controller = cameras->MainCameraController()) {
                controller->Init();
                // The camera takes the same form number as the level view, or the default 1 if no
                // such view was found.
                controller->SetStateForce(CameraState::Game, form);
            }
    }

    GameLevel* level = LevelCollector().Build(builder);
    EXPECT_NE(level, nullptr);
    // EXPECT does not stop the function, so this returns a default outcome, whose Unknown state
    // the test then rejects.
    if (!level) return {};
    world.presenter.now = [level] { return level->Time(); };
    Outcome outcome;
    // Setting the finish time here is what ends the play loop.
    level->FinishGameEvent.Add(*level, [&](IGameLevel&, const LevelResult& r) {
        outcome.mine = r.MyState;
        outcome.theirs = r.PartnerState;
        outcome.stars = r.StarsCount;
        outcome.finishedAt = level->Time();
    });
    frame();
    level->StartLevel(level->Time(), true);
    const std::int64_t start = level->Time();
    // The player taps the first box: through its view's input cell with views, straight to the
    // level's input without.
    GameInput* input = level->GetGameInput();
    EXPECT_NE(input, nullptr);
    BaseDevice* box = nullptr;
    // Takes the first bread box that stands on a cell; the cell is needed because the plain run
    // taps by its coordinates.
    for (BaseDevice* d : level->GetDeviceController()->Devices())
        if (!box && d->GetCell() && d->Config().devicetypeid() == SvConfigCommon::BreadBox) box = d;
    EXPECT_NE(box, nullptr);
    if (input && box) {
        if (views) {
            // The views need the level's input before the click, as the tap travels through them.
            kitchenViews->SetInput(input);
            DeviceViewAbstract* boxView = kitchenViews->GetDeviceView(box->Uid());
            EXPECT_NE(boxView, nullptr);
            if (boxView) boxView->Object().GetComponentInChildren<DeviceGameInputCell>()->Click();
            EXPECT_EQ(world.presenter.interactions, std::vector<std::int32_t>{box->Uid()})
                << "the tap reached the cook";
        } else {
            input->OnInput(box->GetCell()->coord, input->PlayerCharacterId);
        }
    }
    const std::int64_t length = level->GetConfig().timerms();
    // Separate from the level's random source but seeded alike in both runs, so the cooks make the
    // same choices as long as the draws happen in the same order and number.
    Random random(seed);
    const auto& devices = level->GetDeviceController()->Devices();
    bool hidden = false;
    std::set<std::int32_t> customersShown;
    // Once nobody is left to serve, the figures walk out of the restaurant, and the level ends
    // when they are gone: later with views than without. The cooks stop tapping then, in both.
    bool anyCustomer = false;
    bool nobodyToServe = false;
    bool walkedOut = false;
    // The cap is 20000 frames of 50 ms, or 1000 s. A level that has not ended by then leaves the
    // finish time at -1 and fails below.
    for (int i = 0; i < 20000 && outcome.finishedAt < 0; ++i) {
        frame();
        level->Update(level->Time());
        const auto& inLevel = level->GetCustomerController()->AllCustomers();
        // Needed because none_of is true for an empty list: without it the cooks would stop on the
        // first frame, before anybody came.
        anyCustomer = anyCustomer || !inLevel.empty();
        // Latches. With two customers left, both in the exit state, it turns true and stays so;
        // further taps in the longer viewed run could change the wallets.
        nobodyToServe = nobodyToServe || (anyCustomer && std::none_of(inLevel.begin(), inLevel.end(), [](auto* c) {
                                              return c->State != SvMessages::CustomerStateSeatExitMoving;
                                          }));
        if (!level->IsLevelFinished() && !nobodyToServe)
            for (const auto& [id, chef] : level->GetCharacterController()->Characters()) {
                // The chance is drawn first, one draw per cook and frame. At 0.2 a cook taps about
                // every fifth frame, or every 250 ms.
                if (!random.Chance(0.2) || devices.empty()) continue;
                chef->SetTargetDevice(devices[std::size_t(random.Range(0, int(devices.size())))]);
                chef->InteractWithDevice(level->Time());
            }
        // Frame 40 falls 2.05 s into the loop and frame 1200 at 60.05 s, each counting the frame
        // just run.
        if (views && (i == 40 || i == 1200)) shoot(i == 40 ? "level_start" : "level_middle");
        if (views)
            for (const Customer* customer : level->GetCustomerController()->AllCustomers())
                if (CustomerView* shown = actorsViews->GetCustomerView(customer->Uid())) {
                    // A set of uids, so a customer seen over many frames counts once.
                    customersShown.insert(customer->Uid());
                    walkedOut = walkedOut || shown->IsWalkingOut();
                }
        // Hang every cook on the teleport's arms just before the end.
        if (views && !hidden && level->Time() - start > length - 500) {
            // Done once, in the last 500 ms: with a 60000 ms timer, on the first frame more than
            // 59500 ms after the start. The finish clips must still run and report back from these
            // hidden views.
            hidden = true;
            for (const auto& [id, chef] : level->GetCharacterController()->Characters()) {
                if (CharacterView* view = actorsViews->GetCharacterView(id)) {
                    view->Fsm()->SetTeleport(true);
                    view->Activate(false);
                }
            }
        }
    }
    EXPECT_GE(outcome.finishedAt, 0) << "the level shows its result";
    if (views) {
        EXPECT_GT(customersShown.size(), 2u) << "customers come and go in view";
        EXPECT_TRUE(walkedOut) << "leaving customers walk out of the restaurant";
        // The finish clips last 1.2 s; the result waits for them.
        EXPECT_GE(outcome.finishedAt - world.presenter.finishStartedAt, 1200);
    }
    // Wallet values are appended cook by cook and field by field, so equality also depends on both
    // runs listing the cooks in the same order. This must be read before the level is released.
    for (const auto& [id, chef] : level->GetCharacterController()->Characters()) {
        outcome.cooks.insert(id);
        for (int f = 0; f < int(CharacterWalletFieldsCount); ++f)
            outcome.wallets.push_back(level->stats->GetWalletValue(id, CharacterWalletField(f)));
    }
    level->Release();
    outcome.walked = walked;
    outcome.walkers = walkers;
    if (views) {
        // The views are released while the pools and the scene still exist, then a frame runs, and
        // only then do those go. The pool manager and the game state are shared by the whole
        // process, so the next seed has to start without them.
        actorsViews->ReleaseAll();
        kitchenViews->ReleaseDeviceViews();
        frame();
        PoolManager::DestroyIfHasInstance();
        scene->Clear();
        Game::Reset();
    }
    return outcome;
}

TEST(ViewedLevel, EndsAsWithoutViewsAndShowsItsResultAfterTheCooksFinishClips) {
    for (std::uint64_t seed : {3u, 11u}) {
        const Outcome plain = Play(seed, false);
        const Outcome viewed = Play(seed, true);
        EXPECT_EQ(viewed, plain) << "seed " << seed;
        // Two outcomes that are both Unknown would compare equal, so this makes sure that a result
        // was really reached.
        EXPECT_NE(viewed.mine, LevelResultState::Unknown);
        EXPECT_GE(viewed.finishedAt, plain.finishedAt);
        // Every frame's step of a walking figure reaches the statistics; placements do not.
        EXPECT_GT(viewed.walked, 5.f) << "seed " << seed;
        // Only the views report movement, so a run without them must stay at exactly zero.
        EXPECT_EQ(plain.walked, 0.f);
        EXPECT_EQ(viewed.walkers, viewed.cooks) << "each step counts for the cook who walked it, seed " << seed;
    }
}

}  // namespace
}  // namespace Zestory
