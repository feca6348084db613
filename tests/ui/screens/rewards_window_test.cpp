#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ranges>
#include <set>

#include "common/game_config/config_initial_data.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_text.h"
#include "core/avatars_controller.h"
#include "core/config_manager.h"
#include "core/localization_manager.h"
#include "engine/animation/animator.h"
#include "engine/engine_fixture.h"
#include "engine/particles/particle_system.h"
#include "engine/render/layers.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/selectable.h"
#include "meta/rewards/collect_rewards_actions.h"
#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/screens/rewards/reward_views.h"
#include "ui/screens/rewards/rewards_window.h"
#include "view/catalogues/reward_visuals.h"
#include "view/catalogues/visual_catalogues.h"
#include "view/devices/device_view.h"

namespace Zestory {
namespace {

RewardModel Token(const std::string& type, std::uint32_t count) {
    RewardModel reward;
    reward.TokenReward.emplace();
    reward.TokenReward->set_tokentypeid(type);
    reward.TokenReward->set_count(count);
    return reward;
}

RewardModel Booster(std::uint32_t count, std::uint32_t id = 0) {
    RewardModel reward;
    reward.ActiveBoosterReward.emplace();
    reward.ActiveBoosterReward->set_count(count);
    reward.ActiveBoosterReward->set_boosterid(id);
    return reward;
}

RewardModel PassiveBooster(std::uint32_t count, std::uint32_t id) {
    RewardModel reward;
    reward.PassiveBoosterReward.emplace();
    reward.PassiveBoosterReward->set_count(count);
    reward.PassiveBoosterReward->set_boosterid(id);
    return reward;
}

RewardModel Device(SvConfigCommon::DeviceTypeID type, std::uint32_t grade) {
    RewardModel reward;
    reward.KitchenDeviceGrade.emplace();
    reward.KitchenDeviceGrade->set_kitchenid(1);
    reward.KitchenDeviceGrade->set_devicetypeid(type);
    reward.KitchenDeviceGrade->set_gradetype(SvConfigCommon::GradeTypeQuality);
    reward.KitchenDeviceGrade->set_gradelevel(grade);
    return reward;
}

RewardModel Skin(std::int32_t id) {
    RewardModel reward;
    reward.SkinReward.emplace().set_skinid(SvConfigCommon::SkinID(id));
    return reward;
}

RewardModel Emoji() {
    RewardModel reward;
    reward.EmojiReward.emplace();
    return reward;
}

// The rewards window over its scene, as the rewards controller sets them up.
struct Reveal : Testing::KitFixture {
    RewardsWindow* window = nullptr;
    RewardsView* view = nullptr;
    std::vector<std::string> heard;
    CatalogueRewardVisuals visuals;

    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
        IRewardVisuals::installed = &visuals;
        SceneObject* scene3d = scene.Instantiate("Restaurant/Meta/RewardsView");
        ASSERT_NE(scene3d, nullptr);
        view = scene3d->GetComponent<RewardsView>();
        window = ui->GetWindow<RewardsWindow>();
        ASSERT_TRUE(view && window);
        window->Init(*view);
        window->OnFinishShow.Add(*root, [this] { heard.push_back("finish shown"); });
        window->TakeRewardAnimationFinishEvent.Add(*root, [this] { heard.push_back("animation finished"); });
        ui->ShowWindow<RewardsWindow>();
        Frames(2);
    }
    void TearDown() override { IRewardVisuals::installed = nullptr; }
    void Show(const std::vector<RewardModel>& rewards, LootboxAnimationType type = LootboxAnimationType::None,
              RewardBoxType box = RewardBoxType::Yellow) {
        window->Clear(false);
        window->ShowRewards(rewards, box, type);
    }
    void Tap() {
        window->Tap();
        Frames(3);
    }
    const BaseRewardSpriteView* Shown() const {
        return dynamic_cast<const BaseRewardSpriteView*>(view->CurrentRewardView());
    }
};

TEST_F(Reveal, OnlyBaseCurrenciesAreShownAndThePlainFirstOpensAtOnce) {
    Show({Token("burger_up", 5), Token("gold", 250)});
    ASSERT_EQ(view->Rewards().size(), 1u);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "+250");
    EXPECT_EQ(view->CurrentRewardView()->CurrentAnimationState(), AbstractRewardView::AnimationState::In);
    EXPECT_EQ(window->Hint().GetText(), "Tap to continue");
    // A list shown over one still showing takes its place: its first reward shows, and only its
    // own rewards follow.
    window->ShowRewards({Token("gems", 7)}, RewardBoxType::Yellow, LootboxAnimationType::None);
    ASSERT_EQ(view->Rewards().size(), 1u);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "+7");
}

TEST_F(Reveal, TapsStepThroughEachRewardAndTheEndIsReportedInOrder) {
    Show({Token("gold", 1500), Booster(3), Emoji()});
    EXPECT_TRUE(view->IsNextRewardAvailable());
    EXPECT_EQ(Shown()->CountText().GetText(), "+1 500");
    Frames(40);  // the clip's end brings it to idle
    EXPECT_EQ(view->CurrentRewardView()->CurrentAnimationState(), AbstractRewardView::AnimationState::Idle);
    Tap();
    EXPECT_EQ(Shown()->CountText().GetText(), "x3");
    Frames(40);
    EXPECT_TRUE(heard.empty());
    // The emoji has no view: the reveal ends after the booster.
    Tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"finish shown", "animation finished"}));
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(view->IsNextRewardAvailable());
    Frames(40);
    window->Tap();
    EXPECT_EQ(heard.size(), 2u);
}

// A view the pool hands out again is heard by the reveal once, not once for each time it served.
TEST_F(Reveal, AViewServingAgainIsHeardOnce) {
    Show({Token("gold", 1), Token("gold", 2), Token("gold", 3), Token("gold", 4)});
    std::set<const BaseRewardSpriteView*> seen;
    for (int step = 0; step < 4; ++step) {
        ASSERT_NE(Shown(), nullptr) << step;
        seen.insert(Shown());
        EXPECT_EQ(Shown()->StateEnterEvent.Count(), 1u) << step;
        EXPECT_EQ(Shown()->StateExitEvent.Count(), 1u) << step;
        Frames(40);
        Tap();
    }
    EXPECT_LT(seen.size(), 4u) << "some view served twice";
}

// Set up again, the window forgets who listened to it before.
TEST_F(Reveal, SetUpAgainTheWindowTellsNoEarlierListener) {
    int opened = 0;
    window->OpenEvent.Add(*root, [&] { ++opened; });
    window->Init(*view);
    window->Close();
    Frames(30);
    ui->ShowWindow<RewardsWindow>();
    Frames(2);
    Show({Token("gold", 10)});
    Frames(40);
    Tap();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(heard.empty()) << "the ends are no longer told to the earlier listeners";
}

// Rewards of one kind share the pool's views: each shown one stays up, its own, while the one
// before it goes out and back to the pool.
TEST_F(Reveal, EachRewardOfOneKindComesUpOnAViewOfItsOwnWhileTheOneBeforeGoesOut) {
    Show({Token("gold", 1), Token("gold", 2), Token("gold", 3), Token("gold", 4), Token("gold", 5)});
    for (int shown = 1; shown <= 5; ++shown) {
        SCOPED_TRACE(shown);
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->CountText().GetText(), "+" + std::to_string(shown));
        Frames(40);
        ASSERT_NE(Shown(), nullptr) << "still up once the one before has gone";
        EXPECT_TRUE(Shown()->Object().ActiveInHierarchy());
        EXPECT_EQ(Shown()->CountText().GetText(), "+" + std::to_string(shown));
        Tap();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"finish shown", "animation finished"}));
    // A list shown after one of a single reward: the next reward comes up on a view of its own
    // while the one before goes out on its view.
    Show({Token("gold", 7)});
    Frames(40);
    Tap();
    Show({Token("gold", 8), Token("gold", 9)});
    Frames(40);
    const AbstractRewardView* before = view->CurrentRewardView();
    ASSERT_NE(before, nullptr);
    Tap();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "+9");
    EXPECT_NE(view->CurrentRewardView(), before);
    EXPECT_TRUE(before->Object().ActiveInHierarchy()) << "still going out";
    Frames(60);
    EXPECT_FALSE(before->Object().ActiveInHierarchy()) << "gone out, it is given back to the pool";
}

// A reward with no view of its own is passed over for the one after it.
TEST_F(Reveal, ARewardWithoutAViewIsPassedOverForTheNext) {
    Show({Emoji(), Token("gold", 10)});
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "+10");
    EXPECT_TRUE(window->IsShowing());
}

TEST_F(Reveal, AListWithNothingToShowEndsAtOnce) {
    Show({Token("burger_up", 5)});
    EXPECT_EQ(heard, (std::vector<std::string>{"finish shown", "animation finished"}));
    EXPECT_FALSE(window->IsShowing());
}

TEST_F(Reveal, ABoxComesUpOpensAndLetsItsRewardsOutOneByOne) {
    const auto playing = [&](const char* path, const char* state) {
        return view->Object().Find(path)->GetComponent<Animator>()->GetCurrentStateInfo(0).IsName(state);
    };
    Show({Token("gold", 100), Token("gems", 5)}, LootboxAnimationType::LootboxOpen, RewardBoxType::Stars);
    EXPECT_TRUE(view->Object().Find("Podium")->ActiveSelf());
    EXPECT_TRUE(view->Object().Find("Lamps")->ActiveSelf());
    EXPECT_TRUE(playing("Lamps", "Lamps_Idle"));
    EXPECT_EQ(window->Hint().GetText(), "Tap to open");
    EXPECT_EQ(view->State(), RewardsView::AnimationState::PodiumWithLootboxAppearingFinish);
    ASSERT_NE(view->Lootbox().CurrentBox(), nullptr);
    EXPECT_EQ(view->Lootbox().CurrentBox()->Type(), RewardBoxType::Stars);
    Tap();  // the box comes to rest
    EXPECT_EQ(view->State(), RewardsView::AnimationState::LootboxIdle);
    EXPECT_EQ(window->Hint().GetText(), "Tap to continue");
    EXPECT_TRUE(playing("Podium", "Glow"));
    EXPECT_TRUE(playing("Lamps/Lamp0", "Lamp_Idle"));
    EXPECT_TRUE(playing("Lamps/Lamp3", "Lamp_Idle"));
    EXPECT_EQ(view->FadeAlpha(), 0) << "the backdrop darkens only once a reward comes out";
    Tap();  // the first reward comes out and opens the box
    EXPECT_TRUE(playing("Lamps", "Lamps_Out"));
    EXPECT_EQ(view->State(), RewardsView::AnimationState::ShowReward);
    EXPECT_TRUE(view->Lootbox().IsOpened());
    EXPECT_EQ(view->Lootbox().CurrentBox()->PlayedState(), "Lootbox_Open");
    Frames(30);
    EXPECT_NEAR(view->FadeAlpha(), RewardsView::FadeDefaultAlpha, 1e-3f);
    Frames(20);
    Tap();
    EXPECT_EQ(view->Lootbox().CurrentBox()->PlayedState(), "Lootbox_Tap");
    Frames(40);
    Tap();
    EXPECT_EQ(heard.size(), 2u);
    // Done, the backdrop fades back out.
    Frames(30);
    EXPECT_NEAR(view->FadeAlpha(), 0, 1e-3f);
}

// An outfit out of a box blows the box up; what comes out after it comes out with no box at all.
TEST_F(Reveal, AnOutfitBlowsTheBoxUpAndLaterRewardsComeOutWithoutIt) {
    Show({Token("gold", 10), Skin(10), Token("gems", 5)}, LootboxAnimationType::LootboxOpen);
    Tap();  // the box comes to rest
    Tap();  // the gold opens it
    RewardBoxView* box = view->Lootbox().CurrentBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->PlayedState(), "Lootbox_Open");
    Frames(50);
    Tap();
    ASSERT_TRUE(dynamic_cast<SkinRewardView*>(view->CurrentRewardView()));
    EXPECT_TRUE(view->Lootbox().IsExploded());
    EXPECT_FALSE(box->Object().ActiveSelf());
    Frames(50);
    Tap();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->CountText().GetText(), "+5");
    EXPECT_FALSE(box->Object().ActiveSelf());
    EXPECT_EQ(box->PlayedState(), "Lootbox_Open") << "no jump of a box that is gone";
}

// The box that comes up after one that blew up is a whole box again: the first reward opens it.
TEST_F(Reveal, TheBoxAfterOneThatBlewUpOpensAfresh) {
    Show({Token("gold", 10), Skin(10)}, LootboxAnimationType::LootboxOpen);
    Tap();
    Tap();
    Frames(50);
    Tap();
    ASSERT_TRUE(view->Lootbox().IsExploded());
    Show({Token("gold", 10), Token("gems", 5)}, LootboxAnimationType::LootboxOpen);
    EXPECT_FALSE(view->Lootbox().IsExploded());
    EXPECT_FALSE(view->Lootbox().IsOpened());
    Tap();  // the box comes to rest
    Tap();  // the gold opens it
    RewardBoxView* box = view->Lootbox().CurrentBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Object().ActiveSelf());
    EXPECT_EQ(box->PlayedState(), "Lootbox_Open");
}

TEST_F(Reveal, ASecondBoxInARowSkipsThePodiumsStart) {
    Show({Token("gold", 10)}, LootboxAnimationType::LootboxOpen);
    Show({Token("gold", 10)}, LootboxAnimationType::LootboxOpen);
    EXPECT_EQ(view->State(), RewardsView::AnimationState::LootboxAppearingFinish);
    Tap();  // the box comes to rest, then lets its reward out
    EXPECT_EQ(view->State(), RewardsView::AnimationState::LootboxIdle);
    Tap();
    EXPECT_EQ(view->State(), RewardsView::AnimationState::ShowReward);
}

// Set up again, the podium keeps a box of the same colour, fresh (shut, whole, heard once), and
// swaps a box of another colour for one of the new colour: there is only ever one box on it.
TEST_F(Reveal, ThePodiumKeepsItsBoxForTheSameColourAndSwapsItForAnother) {
    LootboxView& podium = view->Lootbox();
    const SceneObject& anchor = *view->Object().Find("Lootbox/Anchor");
    Show({Token("gold", 10)}, LootboxAnimationType::LootboxOpen, RewardBoxType::Yellow);
    RewardBoxView* first = podium.CurrentBox();
    ASSERT_NE(first, nullptr);
    podium.Next();
    ASSERT_TRUE(podium.IsOpened());
    int appeared = 0;
    podium.AppearingDoneEvent.Add(*root, [&] { ++appeared; });

    podium.Init(RewardBoxType::Yellow);
    Frames(1);
    EXPECT_EQ(podium.CurrentBox(), first);
    EXPECT_FALSE(podium.IsOpened());
    EXPECT_EQ(anchor.ChildCount(), 1u);
    first->Object().CallOperation("OnAppearingDone");
    EXPECT_EQ(appeared, 1);

    podium.Init(RewardBoxType::Pink);
    Frames(1);
    ASSERT_NE(podium.CurrentBox(), nullptr);
    EXPECT_EQ(podium.CurrentBox()->Type(), RewardBoxType::Pink);
    EXPECT_EQ(anchor.ChildCount(), 1u);
}

// An avatar shows no count, under the header that names it a new avatar; a token after it shows
// no header.
TEST_F(Reveal, AnAvatarIsHeadedAsANewAvatarWithNoCount) {
    RewardModel avatar;
    avatar.AvatarReward.emplace().set_id(7);
    Show({avatar, Token("gold", 10)});
    Frames(20);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(dynamic_cast<const AvatarRewardSpriteView*>(Shown()));
    EXPECT_EQ(Shown()->Header().GetText(), Game::Loc()->Get("rewards_window_new_avatar"));
    EXPECT_EQ(Shown()->CountText().GetText(), "");
    Frames(40);
    Tap();
    Frames(20);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->Header().GetText(), "");
}

// A new avatar shows its own picture from the avatars' atlas; one the configuration does not know,
// or whose picture the atlas lacks, shows none (and not the picture of the avatar before it).
TEST_F(Reveal, ANewAvatarShowsItsOwnPicture) {
    const auto folder = std::filesystem::temp_directory_path() / ("zestory-reveal-" + std::to_string(::getpid()));
    ConfigManager configs(folder, loop);
    configs.Container().UpdateConfig(
        SvConfigCommon::ConfigDataTypeAvatars,
        Testing::MessageFor(*configs.Container().Entity(SvConfigCommon::ConfigDataTypeAvatars),
                            "Avatars { ID: 7 View: 'avatar_burger' } Avatars { ID: 9 View: 'no_such_picture' }"));
    const auto atlas =
        resources.Load<Configs::SpriteAtlases::AvatarSpritesConfig>(Configs::SpriteAtlases::AvatarSpritesConfig::Path);
    ASSERT_NE(atlas, nullptr);
    AvatarsController avatars{atlas->Atlas(), nullptr};
    avatars.Initialize(*configs.Get<Configs::AvatarsConfigEntity>());
    const struct Bind {
        ~Bind() { Game::avatarsController = nullptr; }
    } bind;
    Game::avatarsController = &avatars;
    const auto burger = atlas->GetSprite("avatar_burger");
    ASSERT_NE(burger, nullptr);
    for (const auto& [id, picture] : {std::pair{7u, burger}, {8u, nullptr}, {7u, burger}, {9u, nullptr}}) {
        RewardModel avatar;
        avatar.AvatarReward.emplace().set_id(id);
        Show({avatar});
        Frames(20);
        ASSERT_TRUE(dynamic_cast<const AvatarRewardSpriteView*>(Shown())) << id;
        EXPECT_EQ(Shown()->Sprite().GetSprite(), picture) << id;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(Reveal, ARewardWithoutAVisualShowsItsCountAlone) {
    // No booster visual has this id: the booster shows without its picture.
    Show({Booster(2)});
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "x2");
    EXPECT_EQ(Shown()->Sprite().GetSprite(), nullptr);
    EXPECT_EQ(Shown()->Header().GetText(), "");
}

TEST_F(Reveal, ABoosterShowsThePictureAndNameOfItsOwnKind) {
    // Active 1 and passive 1 share an id: each takes the visual of its own kind.
    Show({Booster(3, 1), PassiveBooster(2, 1)});
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Header().GetText(), "Chef's Helper");
    const auto active = Shown()->Sprite().GetSprite();
    ASSERT_NE(active, nullptr);
    Frames(40);
    Tap();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->CountText().GetText(), "x2");
    EXPECT_EQ(Shown()->Header().GetText(), LocalizationManager::Instance()->Get("booster_extra_money"));
    ASSERT_NE(Shown()->Sprite().GetSprite(), nullptr);
    EXPECT_NE(Shown()->Sprite().GetSprite(), active);
}

TEST_F(Reveal, ADeviceStandsOnItsAnchorAsAPreviewWithItsNameAndGoesWithTheView) {
    Show({Device(SvConfigCommon::DishWasher, 1)});
    auto* shown = view->CurrentRewardView();
    ASSERT_NE(shown, nullptr);
    const SceneObject* anchor = shown->Object().Find("Container/Sprite/Stage/Device/Facing");
    ASSERT_TRUE(anchor && anchor->ChildCount() == 1);
    const auto* device = anchor->GetChild(0).GetComponent<DeviceViewAbstract>();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->CanHandleClicks);
    // Drawn by the reveal's stage camera: every part of it on the preview layer.
    std::vector<const SceneObject*> parts{&device->Object()};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->layer, Layers::Preview) << parts[i]->Name();
        for (std::size_t c = 0; c < parts[i]->ChildCount(); ++c) parts.push_back(&parts[i]->GetChild(c));
    }
    EXPECT_GT(parts.size(), 1u);
    EXPECT_EQ(shown->Object().FindDeep("Header")->GetComponent<Text>()->GetText(),
              LocalizationManager::Instance()->Get("device_DishWasher"));
    window->Clear(false);
    Frames(1);
    EXPECT_EQ(anchor->ChildCount(), 0u) << "the device leaves with the view";

    // A grade that has no template shows the reveal without a device.
    Testing::ExpectLogError missing("cannot load device");
    Show({Device(SvConfigCommon::DishWasher, 7)});
    ASSERT_NE(view->CurrentRewardView(), nullptr);
    EXPECT_EQ(anchor->ChildCount(), 0u);
}

// The fireworks keep their distance from the screen's upper corners on every screen size; an
// outfit out of a box has none.
TEST_F(Reveal, AnOutfitShownOnItsOwnSetsOffFireworksAtTheUpperCornersAndNoneOutOfABox) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        graphics.SetScreenSize(w, h);
        Frames(1);
        Show({Skin(10)});
        auto* shown = view->CurrentRewardView();
        ASSERT_NE(shown, nullptr);
        // The outfit's chef stands on the reveal's own spot, and only one of it.
        const SceneObject& spot = *shown->Object().Find("Container/Sprite/Stage/Skin/Facing");
        ASSERT_EQ(spot.ChildCount(), 1u) << w;
        EXPECT_EQ(spot.GetChild(0).GetTransform().LocalPosition(), Vec3(0, 0, 0)) << w;
        auto* left = shown->Object().Find("Fireworks/Left")->GetComponent<ParticleSystem>();
        auto* right = shown->Object().Find("Fireworks/Right")->GetComponent<ParticleSystem>();
        ASSERT_TRUE(left && right);
        EXPECT_TRUE(left->IsPlaying() && right->IsPlaying()) << w;
        EXPECT_LT(glm::distance(Vec2(left->GetTransform().Position()), Vec2(110, float(h) - 260)), 0.01f) << w;
        EXPECT_LT(glm::distance(Vec2(right->GetTransform().Position()), Vec2(float(w) - 110, float(h) - 260)), 0.01f)
            << w;
        Frames(40);
        Tap();  // out: the fireworks stop with the outfit
        EXPECT_FALSE(left->IsPlaying() || right->IsPlaying()) << w;
        Frames(40);
    }
    // A reveal cut short puts the fireworks out with the outfit.
    Show({Skin(10)});
    ParticleSystem& burning =
        *view->CurrentRewardView()->Object().Find("Fireworks/Left")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(burning.IsPlaying());
    window->Clear(true);
    EXPECT_FALSE(burning.IsPlaying());

    Show({Skin(10)}, LootboxAnimationType::LootboxOpen);
    Tap();
    Tap();
    auto* shown = view->CurrentRewardView();
    ASSERT_TRUE(shown && dynamic_cast<SkinRewardView*>(shown));
    EXPECT_FALSE(shown->Object().Find("Fireworks/Left")->GetComponent<ParticleSystem>()->IsPlaying());
}

// Through a camera the corner is a point of the camera's own rectangle, `zOffset` in front of it.
TEST_F(Reveal, FireworksBoundToACameraStandAtItsCornersScreenPoint) {
    graphics.SetScreenSize(540, 960);
    SceneObject& eye = scene.CreateObject("Eye");
    auto& camera = eye.AddComponent<Camera>();
    camera.viewport = {0, 0, 0.5f, 1};  // 270 x 960 pixels
    eye.GetTransform().SetPosition({0, 0, -10});
    SceneObject* made = scene.Instantiate("ui/Pool/Rewards/SkinRewardView");
    ASSERT_NE(made, nullptr);
    auto* fireworks = made->Find("Fireworks/Right")->GetComponent<BindedToCameraParticlesAnimationContainer>();
    ASSERT_NE(fireworks, nullptr);
    fireworks->SetCamera(&camera);
    fireworks->Play();
    const Vec3 expected = camera.ScreenToWorldPoint({270 - 110, 960 - 260, 0});
    const Vec3 placed = made->Find("Fireworks/Right")->GetTransform().Position();
    EXPECT_NEAR(placed.x, expected.x, 1e-3f);
    EXPECT_NEAR(placed.y, expected.y, 1e-3f);
    EXPECT_NEAR(placed.z, expected.z, 1e-3f);
    made->Destroy();
}

TEST_F(Reveal, EachChestOfTheBalanceHasAPictureOfItsOwn) {
    std::set<const Sprite*> pictures;
    for (int chest : {SvConfigCommon::ChestTypeTutorial, SvConfigCommon::ChestTypeSmall,
                      SvConfigCommon::ChestTypeMiddle, SvConfigCommon::ChestTypeBig}) {
        const auto picture = visuals.GetChestSprite(chest);
        ASSERT_NE(picture, nullptr) << chest;
        pictures.insert(picture.get());
    }
    EXPECT_EQ(pictures.size(), 4u);
}

TEST_F(Reveal, LooksLikeAPrizeOnEveryScreen) {
    ZESTORY_REQUIRE_GPU();
    for (const auto& [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        Show({Token("gold", 250), Token("gems", 5)}, LootboxAnimationType::LootboxOpen, RewardBoxType::Yellow);
        Frames(40);
        Shoot("rewards_box");
        Tap();
        Tap();
        Frames(40);
        Shoot("rewards_gold");
        ExpectLabelsFit(*root);
        Show({Device(SvConfigCommon::DishWasher, 1)});
        Frames(40);
        Shoot("rewards_device");
        ExpectLabelsFit(*root);
        Show({Skin(10)});
        Frames(20);
        Shoot("rewards_outfit");
    }
}

// The podium's own effects, one particle effect in each list that content may give it: each step
// of the box on the podium plays its own and stops the others it names.
TEST_F(Reveal, EachStepOfThePodiumsBoxPlaysItsOwnEffects) {
    LootboxView& podium = view->Lootbox();
    std::map<std::string, ParticleSystem*> effects;
    for (const FieldSlot& slot : CollectFields([&](Fields& f) { podium.Describe(f); })) {
        const std::string name(slot.name);
        if (!name.ends_with("Effects")) continue;
        ParticleSystem& effect = scene.CreateObject(name, &podium.Object()).AddComponent<ParticleSystem>();
        static_cast<Effects*>(slot.field)->emplace_back(effect);
        effects[name.substr(0, name.size() - 7)] = &effect;
    }
    ASSERT_EQ(effects.size(), 5u);
    using Names = std::set<std::string>;
    const auto playing = [&] {
        Names names;
        for (const auto& [name, effect] : effects)
            if (effect->IsPlaying()) names.insert(name);
        return names;
    };
    struct Case {
        const char* step;
        std::function<void()> play;
        Names played;  // what plays after the step from all stopped
        Names left;    // and from all playing
    };
    const Names all{"start", "open", "finish", "idle", "explosion"};
    const Case cases[] = {
        {"appear", [&] { podium.Appear(); }, {"start"}, {"start"}},
        {"show", [&] { podium.Show(); }, {"idle"}, {"idle"}},
        {"finish", [&] { podium.Finish(); }, {"finish"}, {"finish"}},
        {"first reward", [&] { podium.Next(); }, {"idle", "open"}, {"start", "open", "idle"}},
        {"next reward",
         [&] {
             podium.Next();
             for (auto& [name, effect] : effects) name == "start" || name == "idle" ? effect->Play() : effect->Stop();
             podium.Next();
         },
         {"start", "open", "idle"},
         {}},
        {"an outfit",
         [&] {
             podium.ExplodeOnNextReward();
             podium.Next();
         },
         {"explosion"},
         {"explosion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        podium.Init(RewardBoxType::Yellow);
        for (auto& [name, effect] : effects) effect->Stop();
        c.play();
        EXPECT_EQ(playing(), c.played) << "from all stopped";
        podium.Init(RewardBoxType::Yellow);
        for (auto& [name, effect] : effects) effect->Play();
        if (std::string_view(c.step) != "next reward") {
            c.play();
            EXPECT_EQ(playing(), c.left) << "from all playing";
        }
    }
    EXPECT_EQ(Names(all), Names(std::views::keys(effects).begin(), std::views::keys(effects).end()));
}

// A box of the reward templates with one particle effect in each of its effect lists, which
// content may give it.
struct BoxEffects : Testing::KitFixture {
    RewardBoxView* box = nullptr;
    std::map<std::string, ParticleSystem*> effects;

    void SetUp() override {
        const auto source = GetRewardBoxViewTemplate(resources, RewardBoxType::Yellow);
        ASSERT_NE(source, nullptr);
        SceneObject* made = scene.Instantiate(*source);
        ASSERT_NE(made, nullptr);
        box = made->GetComponent<RewardBoxView>();
        for (const FieldSlot& slot : CollectFields([&](Fields& f) { box->Describe(f); })) {
            const std::string name(slot.name);
            if (!name.ends_with("Effects")) continue;
            ParticleSystem& effect = scene.CreateObject(name, made).AddComponent<ParticleSystem>();
            static_cast<Effects*>(slot.field)->emplace_back(effect);
            effects[name.substr(0, name.size() - 7)] = &effect;
        }
        ASSERT_EQ(effects.size(), 6u);
        box->Init();
    }
    void SetAll(bool playing) {
        for (auto& [name, effect] : effects) playing ? effect->Play() : effect->Stop();
    }
    std::set<std::string> Playing() const {
        std::set<std::string> names;
        for (const auto& [name, effect] : effects)
            if (effect->IsPlaying()) names.insert(name);
        return names;
    }
};

// Each step of a box plays its state and its own effects and stops the others it names, leaving
// the rest as they were; an inactive box does nothing at all.
TEST_F(BoxEffects, EachStepPlaysItsStateAndItsOwnEffectsOnly) {
    using Names = std::set<std::string>;
    const Names everything{"start", "open", "finish", "idle", "inLobbyAvailable", "specialJump"};
    struct Case {
        const char* state;
        std::function<void()> play;
        Names stopped, played;
    } cases[] = {
        {"Lootbox_Appear", [&] { box->PlayAppear(); }, {"inLobbyAvailable", "open", "finish", "idle"}, {"start"}},
        {"Lootbox_Idle", [&] { box->PlayIdle(); }, {"inLobbyAvailable", "start", "finish", "open"}, {"idle"}},
        {"Lootbox_Open", [&] { box->PlayOpen(); }, {"inLobbyAvailable", "start", "finish"}, {"idle", "open"}},
        {"Lootbox_Tap", [&] { box->PlayTap(); }, {"inLobbyAvailable", "start", "finish"}, {"idle", "open"}},
        {"Lootbox_Open_Idle", [&] { box->PlayOpenIdle(); }, {"inLobbyAvailable", "start", "finish", "open"}, {"idle"}},
        {"Lootbox_Finish", [&] { box->PlayDisappear(); }, {"inLobbyAvailable", "start", "open", "idle"}, {"finish"}},
        {"Lootbox_Idle_UI",
         [&] { box->PlayLobbyIdleAnimation(false); },
         {"inLobbyAvailable", "start", "open", "finish", "idle"},
         {}},
        {"Lootbox_Idle_Click_UI",
         [&] { box->PlayLobbyRewardAvailableAnimation(); },
         {"start", "open", "finish", "idle"},
         {"inLobbyAvailable"}},
    };
    for (const Case& c : cases) {
        SetAll(false);
        c.play();
        EXPECT_EQ(box->PlayedState(), c.state);
        EXPECT_EQ(Playing(), c.played) << c.state << " from all stopped";
        SetAll(true);
        c.play();
        Names left;
        for (const auto& name : everything)
            if (!c.stopped.contains(name)) left.insert(name);
        EXPECT_EQ(Playing(), left) << c.state << " from all playing";

        box->PlayLobbyIdleAnimation(false);
        box->Object().SetActive(false);
        SetAll(false);
        c.play();
        EXPECT_EQ(box->PlayedState(), "Lootbox_Idle_UI") << c.state << " inactive";
        EXPECT_TRUE(Playing().empty()) << c.state << " inactive";
        box->Object().SetActive(true);
    }
    // The box's jump plays its own effects; a reset stops all but those.
    SetAll(false);
    box->Object().CallOperation("OnBoxJump");
    EXPECT_EQ(Playing(), Names{"specialJump"});
    SetAll(true);
    box->ResetAnimations();
    EXPECT_EQ(Playing(), Names{"specialJump"});
}

// A reset puts every animated part of the box back where the template stands it, also when it is
// cleared for its next use.
TEST_F(BoxEffects, AResetOrAClearPutsEveryAnimatedPartBackAtRest) {
    struct Pose {
        Vec3 position, scale;
        Quat rotation;
        bool operator==(const Pose&) const = default;
    };
    const auto pose = [&] {
        std::vector<Pose> parts;
        for (Transform* t : box->Object().GetComponentsInChildren<Transform>(true))
            parts.push_back({t->LocalPosition(), t->LocalScale(), t->LocalRotation()});
        return parts;
    };
    const std::vector<Pose> rest = pose();
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "reset");
        box->PlayAppear();
        Frames(10);
        ASSERT_NE(pose(), rest) << "the appearance moves the box";
        clear ? box->Clear() : box->ResetAnimations();
        EXPECT_EQ(pose(), rest);
    }
}

// In the lobby a box greys out only when asked, and stays grey until its reward is available.
TEST_F(BoxEffects, ALobbyBoxGreysWhenAskedAndColoursAgainWhenItsRewardIsAvailable) {
    box->PlayLobbyIdleAnimation(true);
    EXPECT_EQ(box->GrayscaleAmount(), 0.5f);
    box->PlayLobbyIdleAnimation(false);
    EXPECT_EQ(box->GrayscaleAmount(), 0.5f);
    box->PlayLobbyRewardAvailableAnimation();
    EXPECT_EQ(box->GrayscaleAmount(), 0.0f);
    box->PlayLobbyIdleAnimation(false);
    EXPECT_EQ(box->GrayscaleAmount(), 0.0f);
}

// The window that offers a finished activity's rewards in their box, over the real interface.
struct CollectScreen : Testing::KitFixture, ICollectRewardsControllerActions {
    int taken = 0;
    void TakeRewards() override { ++taken; }
    CollectRewardsWindow* Open(bool isEvent, RewardBoxType box) {
        auto* window =
            ui->ShowWindow<CollectRewardsWindow>(CollectRewardsWindowData{.IsEvent = isEvent, .BoxType = box});
        if (window) window->Init(*this);
        Frames(30);
        return window;
    }
    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
    }
};

// The box of the rewards' colour stands ready, coloured, under a header for an event or a stage;
// the button closes the window and takes the rewards once. Opened again, a box of the same colour
// is kept and one of another colour replaced.
TEST_F(CollectScreen, ShowsTheBoxOfItsColourAndTheButtonTakesTheRewardsOnce) {
    CollectRewardsWindow* window = Open(true, RewardBoxType::Pink);
    ASSERT_NE(window, nullptr);
    RewardBoxView* box = window->Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Type(), RewardBoxType::Pink);
    EXPECT_EQ(box->PlayedState(), "Lootbox_Idle_Click_UI");
    EXPECT_EQ(box->GrayscaleAmount(), 0);
    const Text& header = *window->Object().Find("Content/Body/Header")->GetComponent<Text>();
    EXPECT_EQ(header.GetText(), Game::Loc()->Get("collect_rewards_window_header_event"));
    ExpectLabelsFit(window->Object());

    window->Object().Find("Content/Body/Take")->GetComponent<Button>()->Press();
    Frames(30);
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(ui->IsOpenedWindow<CollectRewardsWindow>());

    const SceneObject& anchor = *window->Object().Find("Content/Body/Box/Anchor");
    ASSERT_EQ(Open(false, RewardBoxType::Pink), window);
    EXPECT_EQ(window->Box(), box);
    EXPECT_EQ(header.GetText(), Game::Loc()->Get("collect_rewards_window_header_stage"));
    ui->CloseAllWindows();
    Frames(30);
    Open(false, RewardBoxType::Stars);
    Frames(1);
    ASSERT_NE(window->Box(), nullptr);
    EXPECT_EQ(window->Box()->Type(), RewardBoxType::Stars);
    EXPECT_EQ(anchor.ChildCount(), 1u);
    EXPECT_EQ(taken, 1);
}

struct RewardClipEvents : Testing::SceneFixture {};

// A reward's mark: done, a tick over its dimmed icon; not done, its count over the icon in full.
TEST_F(RewardClipEvents, ARewardsMarkShowsATickWhenDoneAndItsCountOtherwise) {
    files.Write("Mark.yaml",
                "RectTransform: {}\nRewardState: {icoImage: Icon, CheckmarkImage: Tick, countText: Count}\n"
                "Icon: {RectTransform: {}, Image: {color: '#FF8000'}}\nTick: {RectTransform: {}, Image: {}}\n"
                "Count: {RectTransform: {}, Text: {}}\n");
    SceneObject* mark = scene.Instantiate("Mark");
    ASSERT_NE(mark, nullptr);
    for (const bool done : {true, false, true}) {
        mark->GetComponent<RewardState>()->SetCompleteness(done);
        EXPECT_EQ(mark->Find("Tick")->ActiveSelf(), done);
        EXPECT_EQ(mark->Find("Count")->ActiveSelf(), !done);
        EXPECT_EQ(mark->Find("Icon")->GetComponent<UI::Image>()->GetColor(),
                  (Color{1, 128.0f / 255, 0, done ? 0.5f : 1}));
    }
}

// Each call a reward view's clip makes by name reaches its own event, and only that one.
TEST_F(RewardClipEvents, EachClipCallRaisesItsOwnEvent) {
    files.Write("Listener.yaml", "RewardAnimatorListener: {}\n");
    SceneObject* object = scene.Instantiate("Listener");
    ASSERT_NE(object, nullptr);
    auto& listener = *object->GetComponent<RewardAnimatorListener>();
    const std::pair<const char*, Event<>*> calls[] = {
        {"OpenRewardFinishedAnimationEvent", &listener.OpenRewardFinishedEvent},
        {"ConvertToGoldStartedAnimationEvent", &listener.ConvertToGoldStartedEvent},
        {"ConvertToGoldFinishedAnimationEvent", &listener.ConvertToGoldFinishedEvent},
        {"SwitchToGoldContainerAnimationEvent", &listener.SwitchToGoldContainerEvent},
        {"FlipSkinCardAnimationEvent", &listener.FlipSkinCardEvent},
        {"RotateSkinCardAnimationEvent", &listener.RotateSkinCardEvent}};
    std::vector<int> raised(std::size(calls), 0);
    Trackable owner;
    for (std::size_t i = 0; i < std::size(calls); ++i) calls[i].second->Add(owner, [&raised, i] { ++raised[i]; });
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        object->CallOperation(calls[i].first);
        std::vector<int> expected(std::size(calls), 0);
        for (std::size_t k = 0; k <= i; ++k) expected[k] = 1;
        EXPECT_EQ(raised, expected) << calls[i].first;
    }
}

}  // namespace
}  // namespace Zestory
