#pragma once
// The wardrobe, the second screen of the lobby: the chef skins one page each on a horizontal
// strip, the chef standing on a podium that a finger turns, and under it the choice that the
// skin allows: wear an owned skin, buy one for sale, or read where it can be found. The wardrobe
// controller owns the records and is called back through IWardrobeActions.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/input/pointer.h"
#include "engine/text/text.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "meta/wardrobe/wardrobe_actions.h"
#include "ui/screens/lobby/lobby_screen.h"
#include "ui/widgets/chef_figure.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

class CounterAnimator;
class Slider;

// Turns a chef with a finger: a drag spins it, the spin dies down after release, a touch stops it.
class CharacterRotator : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    void ResetRotation();
    // Turns between the lobby's and the wardrobe's stance over `lerpTime`.
    void TurnLeft();
    void TurnRight();
    void SetWardrobeButtonEnabled(bool value) { isWardrobeButtonEnabled = value; }
    void SetRotatable(Transform* target) { rotatableTransform = Ref<Transform>(target); }
    float RotationY() const { return rotationY; }
    // The spin's speed, in pixels of drag a second.
    float SpinSpeed() const { return spinSpeed; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void StartTurn(const Vec3& eulerAngles, const Transform* anchor);
    void EndFrame();

    float lerpTime = 0.4f;
    FunctionType lerpFunction = FunctionType::easeOutQuad;
    Ref<Transform> lobbyAnchor, wardrobeAnchor, rotatableTransform;
    bool touchDown = false;
    bool draggedThisFrame = false;
    // The drag across the chef in this frame, in pixels. A pointer event carries the frame's whole
    // movement so far, which for a touch of this frame began before it landed: that part is no drag.
    float dragged = 0;
    float beforeTouch = 0;
    float spinSpeed = 0;
    float rotationY = 0;
    float timer = 0;
    Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0}, initialRotation{1, 0, 0, 0};
    Vec3 fromPosition{0, 0, 0}, toPosition{0, 0, 0};
    bool isWardrobeButtonEnabled = true;
};

// The price of a skin: a price item that also shows the token's small background.
class WardrobePriceItem : public PriceItem {
public:
    void SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) override;
    using PriceItem::SetPrice;
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> backgroundImage;
};

// One skin's page: the chef on its podium and the control that the skin allows.
class CharacterWardrobeView : public Component {
public:
    static constexpr const char* TemplatePath = "Restaurant/Meta/CharacterWardrobeView";
    static constexpr const char* NotForSaleKey = "wardrobe_window_not_for_sale";

    Event<CharacterWardrobeView&> ChooseSkinButtonClickEvent, BuySkinButtonClickEvent, CheckmarkButtonClickEvent;

    void SetSkinData(std::shared_ptr<Meta::Wardrobe::SkinData> skinData);
    void UpdateSkinView();
    void ShowContent(bool show) { content->SetActive(show); }
    bool IsContentShown() const { return content->ActiveSelf(); }
    void ResetRotation() { characterRotator->ResetRotation(); }
    void SetWidth(float width);
    void SetButtonsInteractable(bool interactable);
    void PlayHighlightAnimation(Ease ease, float time, bool highlight);
    void StopHighlightingAnimation();
    const Meta::Wardrobe::SkinData& Skin() const { return *skinData; }
    // The chef standing on the podium, or null.
    IChefFigure* Preview() const { return characterObject ? characterPreview : nullptr; }

    // Bound to the view's controls.
    void ChooseClick() { ChooseSkinButtonClickEvent.Raise(*this); }
    void BuyClick() { BuySkinButtonClickEvent.Raise(*this); }
    void CheckmarkClick() { CheckmarkButtonClickEvent.Raise(*this); }

    const Button& ChooseButton() const { return *chooseButton; }
    const Button& BuyButton() const { return *buyButton; }
    const SceneObject& Checkmark() const { return *choosedCheckmark; }
    const SceneObject& PriceContainer() const { return *priceContainer; }
    const SceneObject& OpeningConditionHeader() const { return *openingConditionHeader; }
    const Text& OpeningConditionText() const { return *openingConditionText; }
    const Text& NameText() const { return *nameText; }
    const PricePanel& Price() const { return *pricePanel; }
    void Describe(Fields& fields) override;

protected:
    void Destroyed() override;

private:
    void UpdateModel();
    void SetPodiumColor(const Color& color);

    Ref<Transform> characterAnchor;
    Ref<CharacterRotator> characterRotator;
    Ref<Button> chooseButton, buyButton;
    Ref<SceneObject> choosedCheckmark, priceContainer, openingConditionHeader, content;
    Ref<PricePanel> pricePanel;
    Ref<Text> openingConditionText, openingConditionTitle, nameText;
    std::vector<Ref<UI::Image>> podiumRenderers;
    Color activeColor{1, 1, 1, 1};
    Color disableColor{0.2f, 0.2f, 0.2f, 1};

    Ref<SceneObject> characterObject;
    IChefFigure* characterPreview = nullptr;  // on characterObject
    std::shared_ptr<Meta::Wardrobe::SkinData> skinData;
    Ref<Sequence> highlightingSequence;
    bool priceInitialised = false;
};

class WardrobeWindow : public LobbyScreen {
public:
    using SkinList = std::vector<std::shared_ptr<Meta::Wardrobe::SkinData>>;

    void Init(const SkinList& skins, Meta::Wardrobe::IWardrobeActions& actions);
    // Shown at the next focus or move; 0 when the skin is not listed.
    void ShowSkin(std::uint32_t skinId);
    void UpdateWindow() override;
    bool IsHidesOtherWindows() const override { return true; }
    void OnFocus() override;
    void OnUnfocus() override;
    void OnLobbyScreenWindowOpen() override;

    // Bound to the arrows and the window's own checkmark.
    void Left();
    void Right();
    void CheckMarkPress() { Close(false); }

    // Rarity first (none before mystic), then the skin's id.
    static bool SkinOrder(const Meta::Wardrobe::SkinData& a, const Meta::Wardrobe::SkinData& b);

    const std::vector<Ref<CharacterWardrobeView>>& Views() const { return characterWardrobeViews; }
    CharacterWardrobeView* CurrentView() const;
    int SkinIndex() const { return skinIndex; }
    bool IsSliding() const { return changeSkinSequence.Get() != nullptr; }
    const SceneObject& LeftArrow() const { return *leftArrow; }
    const SceneObject& RightArrow() const { return *rightArrow; }
    const RectTransform& Strip() const { return *scrollContentRect; }
    const SceneObject& EmptyText() const { return *emptyText; }
    void Describe(Fields& fields) override;

protected:
    // A screen that changes shape lays the pages out again at the new width.
    void LateUpdate() override;

private:
    void UpdateScrollView(bool immediately);
    void OnSlideEnd();
    void StopSlide();
    void UpdateArrows();
    void EnableOnlySelectedSkin();
    void DestroyViews();
    void Choose(CharacterWardrobeView& view);
    void BuySkin(CharacterWardrobeView& view);
    void CheckmarkClick(CharacterWardrobeView&) { Close(false); }

    Ref<SceneObject> leftArrow, rightArrow, emptyText;
    float easingDuration = 0.5f;
    Ease easingType = Ease::OutQuart;
    Ref<RectTransform> scrollContentRect;
    Ref<UI::Image> lightRay;

    Meta::Wardrobe::IWardrobeActions* wardrobeActions = nullptr;
    SkinList skins;
    std::vector<Ref<CharacterWardrobeView>> characterWardrobeViews;
    int skinIndex = 0;
    int prevSkinIndex = 0;
    Ref<Sequence> changeSkinSequence;
    float scrollAnchorOffsetX = 1080;
};

// The progress towards a skin: the rarity's card and fill, a bar and "count/total".
class SkinProgress : public Component {
public:
    struct RarityVisual {
        std::shared_ptr<const Sprite> ProgressBarCardSprite, ProgressBarFillSprite;
    };
    // The skins' rarity pictures, which the meta game knows; none without it.
    static inline std::function<std::optional<RarityVisual>(SvConfigCommon::RarityTypeID)> rarityVisuals;

    void Init(SvConfigCommon::RarityTypeID rarityTypeId, std::uint32_t count, std::uint32_t maxCount);
    void Run(std::uint32_t count);
    void Show(bool show);
    CounterAnimator& Counter() const { return *counterAnimator; }
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> skinIcon, progressFill;
    Ref<Slider> progressAnimator;
    Ref<CounterAnimator> counterAnimator;
    std::uint32_t max = 1;
};

}  // namespace Zestory
