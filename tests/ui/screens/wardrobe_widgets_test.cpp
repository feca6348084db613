#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine_fixture.h"
#include "engine/input/pointer.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/screens/wardrobe/wardrobe_window.h"
#include "ui/widgets/counter_animator.h"

namespace Zestory {
namespace {

// A skin's progress bar: the rarity's card beside a bar, and the cards counted "count/total".
struct SkinProgressBar : Testing::SceneFixture {
    SkinProgress* progress = nullptr;
    const Slider* bar = nullptr;
    const UI::Image* icon = nullptr;
    const UI::Image* fill = nullptr;
    std::shared_ptr<const Sprite> card = std::make_shared<Sprite>(), rareFill = std::make_shared<Sprite>();
    std::shared_ptr<const Sprite> drawnCard = std::make_shared<Sprite>(), drawnFill = std::make_shared<Sprite>();

    decltype(SkinProgress::rarityVisuals) before = SkinProgress::rarityVisuals;

    void SetUp() override {
        SkinProgress::rarityVisuals =
            [this](SvConfigCommon::RarityTypeID rarity) -> std::optional<SkinProgress::RarityVisual> {
            if (rarity == SvConfigCommon::Rare) return SkinProgress::RarityVisual{card, rareFill};
            if (rarity == SvConfigCommon::Epic) return SkinProgress::RarityVisual{nullptr, rareFill};
            return std::nullopt;
        };
        SceneObject& made = Make("SkinProgress",
                                 "RectTransform: {}\n"
                                 "SkinProgress: {skinIcon: Card, progressFill: Bar/Fill, progressAnimator: Bar,"
                                 " counterAnimator: Count}\n"
                                 "Card: {RectTransform: {}, Image: {}}\n"
                                 "Bar: {RectTransform: {}, Slider: {}, Fill: {RectTransform: {}, Image: {}}}\n"
                                 "Count: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.4}}\n");
        progress = made.GetComponent<SkinProgress>();
        bar = made.Find("Bar")->GetComponent<Slider>();
        icon = made.Find("Card")->GetComponent<UI::Image>();
        fill = made.Find("Bar/Fill")->GetComponent<UI::Image>();
        made.Find("Card")->GetComponent<UI::Image>()->SetSprite(drawnCard);
        made.Find("Bar/Fill")->GetComponent<UI::Image>()->SetSprite(drawnFill);
    }
    void TearDown() override { SkinProgress::rarityVisuals = before; }
    std::string Shown() { return progress->Counter().Label()->GetText(); }
};

TEST_F(SkinProgressBar, StartsAtItsShareWithTheRaritysPicturesAndCountsOnToANewCount) {
    progress->Init(SvConfigCommon::Rare, 3, 12);
    EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
    EXPECT_EQ(Shown(), "3/12");
    EXPECT_EQ(icon->GetSprite(), card);
    EXPECT_EQ(fill->GetSprite(), rareFill);

    progress->Run(9);
    Frames(10);  // 0.16 of the 0.4 seconds
    EXPECT_GT(bar->Value(), 0.25f);
    EXPECT_LT(bar->Value(), 0.75f);
    const int counted = progress->Counter().CurrentValue();
    EXPECT_GT(counted, 3);
    EXPECT_LT(counted, 9);
    Frames(30);
    EXPECT_FLOAT_EQ(bar->Value(), 0.75f);
    EXPECT_EQ(Shown(), "9/12");
}

// A rarity without a card keeps the card drawn; one the configuration does not know keeps both.
TEST_F(SkinProgressBar, KeepsThePicturesTheRarityHasNoneFor) {
    progress->Init(SvConfigCommon::Epic, 0, 5);
    EXPECT_EQ(icon->GetSprite(), drawnCard);
    EXPECT_EQ(fill->GetSprite(), rareFill);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_EQ(Shown(), "0/5");
    progress->Init(SvConfigCommon::Common, 5, 5);
    EXPECT_EQ(fill->GetSprite(), rareFill);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    EXPECT_EQ(Shown(), "5/5");
}

// With nothing to collect the bar stays empty rather than dividing by zero.
TEST_F(SkinProgressBar, WithNothingToCollectTheBarStaysEmptyAndShowHidesIt) {
    progress->Init(SvConfigCommon::Rare, 2, 0);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    progress->Run(4);
    Frames(40);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_EQ(Shown(), "4/0");
    progress->Show(false);
    EXPECT_FALSE(bar->Object().ActiveSelf());
    progress->Show(true);
    EXPECT_TRUE(bar->Object().ActiveSelf());
}

// A chef on a stand between the lobby's spot and the wardrobe's.
struct TurningChef : Testing::SceneFixture {
    CharacterRotator* rotator = nullptr;
    const Transform* chef = nullptr;
    const Vec3 lobbySpot{-200, 0, 0}, wardrobeSpot{300, 40, 0};

    void SetUp() override {
        SceneObject& made = Make("Rotator",
                                 "CharacterRotator: {rotatableTransform: Chef, lerpTime: 0.4, lerpFunction: linear,"
                                 " lobbyAnchor: Lobby, wardrobeAnchor: Wardrobe}\n"
                                 "Chef: {}\n"
                                 "Lobby: {position: [-200, 0, 0]}\n"
                                 "Wardrobe: {position: [300, 40, 0]}\n");
        rotator = made.GetComponent<CharacterRotator>();
        chef = &made.Find("Chef")->GetTransform();
    }
    float Yaw() const {
        const float y = EulerAngles(chef->LocalRotation()).y;
        return y > 180 ? y - 360 : y;
    }
    // A drag of `pixels` across the chef within one frame, the finger then lifted.
    void Drag(float pixels) {
        PointerEventData event;
        rotator->OnPointerDown(event);
        event.delta.x = pixels;
        rotator->OnDrag(event);
        Frames(1);
        rotator->OnPointerUp(event);
    }
};

// A turn takes the chef from where it stands to the anchor's spot and facing over its lerp time,
// a spin it had dropped; shown anew it faces forwards wherever it was turned.
TEST_F(TurningChef, ATurnMovesTheChefToTheAnchorAndAResetFacesItForwards) {
    Drag(60);
    ASSERT_NEAR(rotator->RotationY(), -10, 1e-3f);
    rotator->TurnRight();
    EXPECT_EQ(rotator->RotationY(), 0);
    EXPECT_EQ(rotator->SpinSpeed(), 0);
    Frames(1, Millis(200));  // the first frame stands at the start
    Frames(1, Millis(100));  // half of the 0.4 seconds gone: half way along the straight line
    EXPECT_NEAR(chef->Position().x, 150, 1e-3f);
    EXPECT_NEAR(chef->Position().y, 20, 1e-3f);
    EXPECT_NEAR(Yaw(), 40, 1e-3f) << "half way from the spun -10 degrees to 90";
    Frames(3, Millis(100));
    EXPECT_EQ(chef->Position(), wardrobeSpot);
    EXPECT_NEAR(Yaw(), 90, 1e-3f);
    Frames(5);
    EXPECT_NEAR(Yaw(), 90, 1e-3f) << "the turn's facing stays";

    rotator->TurnLeft();
    Frames(30);
    EXPECT_EQ(chef->Position(), lobbySpot);
    EXPECT_NEAR(Yaw(), 0, 1e-3f);

    rotator->TurnRight();
    Frames(30);
    rotator->ResetRotation();
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 1e-3f);
    EXPECT_EQ(chef->Position(), wardrobeSpot) << "a reset turns, it does not move";
}

}  // namespace
}  // namespace Zestory
