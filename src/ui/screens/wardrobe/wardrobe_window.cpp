/*
 * Shows the skins as a strip of pages, one screen width each, and slides it between neighbours.
 * Init sorts the skins and builds the pages, ShowSkin picks the index, and UpdateScrollView brings
 * the strip there, at once or by a slide. `skinIndex`, `prevSkinIndex`, `scrollAnchorOffsetX` and
 * the running slide are shared by these steps, so a running slide is finished before the index
 * changes. Each page draws its skin's state and figure and sends its clicks to the window, which
 * forwards them to the wardrobe actions. The rotator spins a chef by finger, and SkinProgress
 * animates a bar and a counter.
 */
#include "ui/screens/wardrobe/wardrobe_window.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "base/collection_util.h"
#include "base/lerp_function.h"
#include "base/loop.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "ui/core/function_type_names.h"
#include "ui/widgets/counter_animator.h"

namespace Zestory {

ZESTORY_COMPONENT(CharacterRotator);
ZESTORY_COMPONENT(WardrobePriceItem);
ZESTORY_COMPONENT(CharacterWardrobeView);
ZESTORY_COMPONENT(WardrobeWindow);
ZESTORY_COMPONENT(SkinProgress);

namespace {

using Meta::Wardrobe::SkinData;

// The spin's tuning counts in frames of a 60th of a second: a drag turns the chef by its pixels
// times -10 degrees times that frame's length, and a flung chef keeps 0.9 of its speed from one
// such frame to the next. Both are reckoned in time here, so the chef turns alike at any frame rate.
constexpr float TuningFrameRate = 60;
constexpr float SpinSlowDown = 0.9f;
// A sixth of a degree per pixel, against the finger's sign: a drag of 60 pixels to the right adds
// -10 degrees of yaw.
constexpr float SpinDegreesPerPixel = -10 / TuningFrameRate;
constexpr float LightRayAlpha = 0.5f;

}  // namespace

// ---- the rotator ----

void CharacterRotator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", lerpTime);
    fields.Enum("lerpFunction", lerpFunction, FunctionTypeNames);
    fields.Optional("lobbyAnchor", lobbyAnchor);
    fields.Optional("wardrobeAnchor", wardrobeAnchor);
    fields.Required("rotatableTransform", rotatableTransform);
}

// Changes only the fields. The transform takes the identity rotation in the next Update that has
// no timed turn running.
void CharacterRotator::ResetRotation() {
    rotationY = 0;
    initialRotation = IdentityRotation;
    dragged = 0;
    spinSpeed = 0;
}

void CharacterRotator::OnPointerDown(PointerEventData& event) {
    touchDown = true;
    // The pointer may have moved earlier in this frame, before it touched. That part is kept to be
    // subtracted: a delta of 5 at the press and 12 at the drag counts as 7. EndFrame clears it, so
    // later frames count in full.
    beforeTouch = event.delta.x;
    dragged = 0;
    spinSpeed = 0;
}

void CharacterRotator::OnPointerUp(PointerEventData&) { touchDown = false; }

void CharacterRotator::OnDrag(PointerEventData& event) {
    // The last event of the frame carries all of its movement, however many events bring it.
    dragged = event.delta.x - beforeTouch;
    draggedThisFrame = true;
}

// Starts from wherever the chef stands now, so a turn can begin in the middle of another one.
// Without an anchor the position stays and only the rotation changes. The yaw from dragging is
// dropped because the end rotation becomes the new base in Update.
void CharacterRotator::StartTurn(const Vec3& eulerAngles, const Transform* anchor) {
    Transform* target = rotatableTransform.Get();
    if (!target) return;
    fromRotation = target->LocalRotation();
    toRotation = Euler(eulerAngles);
    fromPosition = target->Position();
    toPosition = anchor ? anchor->Position() : fromPosition;
    timer = lerpTime;
    dragged = 0;
    spinSpeed = 0;
    rotationY = 0;
}

void CharacterRotator::TurnLeft() { StartTurn({0, 0, 0}, lobbyAnchor.Get()); }
void CharacterRotator::TurnRight() { StartTurn({0, 90, 0}, wardrobeAnchor.Get()); }

void CharacterRotator::Update() {
    Transform* target = rotatableTransform.Get();
    if (!target) return;
    const float dt = GetLoop().Time().deltaTime;
    if (timer > 0) {
        // The timer counts down, so progress is the part already used: with a lerpTime of 0.5 and
        // 0.3 left it is 0.4, before the lerp function shapes it.
        const float t = LerpFunction::Get(0, 1, lerpTime > 0 ? (lerpTime - timer) / lerpTime : 1, lerpFunction);
        target->SetLocalRotation(glm::slerp(fromRotation, toRotation, t));
        target->SetPosition(fromPosition + (toPosition - fromPosition) * t);
        timer -= dt;
        if (timer <= 0) {
            // The last interpolated pose was taken before this frame's time was subtracted and
            // stops short of the end, so the exact target is written here.
            target->SetLocalRotation(toRotation);
            target->SetPosition(toPosition);
            timer = 0;
            // Later drags are added to the pose in which the turn ended.
            initialRotation = toRotation;
        }
        // The chef turns by itself: a drag meanwhile does not add to it.
        EndFrame();
        return;
    }
    if (draggedThisFrame) {
        // The chef turns with the finger, by the distance dragged; the speed of the drag is what a
        // fling goes on with.
        rotationY += dragged * SpinDegreesPerPixel;
        // Kept in pixels per second. A frame of no duration leaves the earlier speed, as there is
        // nothing to divide by.
        if (dt > 0) spinSpeed = dragged / dt;
    } else if (touchDown) {
        // A finger that rests on the chef holds it.
        spinSpeed = 0;
    } else if (spinSpeed != 0 && dt > 0) {
        // The speed falls off by SpinSlowDown each tuning frame; the chef turns by what the speed
        // covers over this frame.
        const float decayRate = -std::log(SpinSlowDown) * TuningFrameRate;
        // The rate is about 6.32 per second, so a frame of 1/60 s keeps 0.9 of the speed and one
        // of 1/30 s keeps 0.81, the same as two short ones.
        const float kept = std::exp(-decayRate * dt);
        // The distance is the falling speed summed over the frame, not speed times time, which
        // would depend on the frame rate. From 600 pixels a second, 1/60 s covers about 9.5
        // pixels, or -1.6 degrees, and 540 is left.
        rotationY += spinSpeed * (1 - kept) / decayRate * SpinDegreesPerPixel;
        spinSpeed *= kept;
    }
    EndFrame();
    target->SetLocalRotation(initialRotation * AngleAxis(rotationY, Axis::Up));
}

// Drops the drag once it has been used, so that a frame without a drag event is seen as resting or
// flung. `spinSpeed` is left alone, because the fling lives on it.
void CharacterRotator::EndFrame() {
    dragged = 0;
    beforeTouch = 0;
    draggedThisFrame = false;
}

// ---- the price ----

void WardrobePriceItem::Describe(Fields& fields) {
    PriceItem::Describe(fields);
    fields.Required("backgroundImage", backgroundImage);
}

void WardrobePriceItem::SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) {
    PriceItem::SetPrice(tokenVisual, count);
    backgroundImage->SetSprite(tokenVisual.backgroundIconSmall);
    // A token without a background shows its icon alone, never a blank plate.
    backgroundImage->SetColor(Color{1, 1, 1, tokenVisual.backgroundIconSmall ? 1.0f : 0.0f});
}

// ---- one skin's page ----

void CharacterWardrobeView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("characterAnchor", characterAnchor);
    fields.Required("characterRotator", characterRotator);
    fields.Required("chooseButton", chooseButton);
    fields.Required("buyButton", buyButton);
    fields.Required("choosedCheckmark", choosedCheckmark);
    fields.Required("priceContainer", priceContainer);
    fields.Required("pricePanel", pricePanel);
    fields.Required("openingConditionHeader", openingConditionHeader);
    fields.Required("openingConditionTitle", openingConditionTitle);
    fields.Required("openingConditionText", openingConditionText);
    fields.Required("nameText", nameText);
    fields.Required("content", content);
    fields.Value("podiumRenderers", podiumRenderers);
    fields.Value("activeColor", activeColor);
    fields.Value("disableColor", disableColor);
    fields.Operation("ChooseClick", &CharacterWardrobeView::ChooseClick);
    fields.Operation("BuyClick", &CharacterWardrobeView::BuyClick);
    fields.Operation("CheckmarkClick", &CharacterWardrobeView::CheckmarkClick);
}

void CharacterWardrobeView::SetSkinData(std::shared_ptr<Meta::Wardrobe::SkinData> data) {
    // The price panel and the fixed title are set up once, on the first skin; a later call only
    // swaps the skin. The data must not be null, since its id is read for the name.
    if (!priceInitialised) {
        pricePanel->Init<WardrobePriceItem>();
        openingConditionTitle->SetText(LocalizedText(NotForSaleKey));
        priceInitialised = true;
    }
    skinData = std::move(data);
    if (const auto* skins = Game::configs ? Game::configs->Get<Configs::SkinsConfigEntity>() : nullptr)
        nameText->SetText(LocalizedText(skins->GetSkinLocKey(SvConfigCommon::SkinID(skinData->SkinId))));
    UpdateSkinView();
}

// Everything is hidden first, then one of three states is shown: an owned skin offers the choose
// button unless it is already selected, a skin with a price shows that price, and the rest tell
// where the skin is found. Being safe to repeat, it serves both as first fill and as refresh.
void CharacterWardrobeView::UpdateSkinView() {
    if (!skinData) return;
    chooseButton->Object().SetActive(false);
    choosedCheckmark->SetActive(false);
    priceContainer->SetActive(false);
    openingConditionHeader->SetActive(false);
    if (skinData->IsAvailable) {
        chooseButton->Object().SetActive(!skinData->IsSelectedSkin);
    } else if (skinData->Price) {
        pricePanel->SetPrice(*skinData->Price);
        priceContainer->SetActive(true);
    } else {
        openingConditionText->SetText(LocalizedText(skinData->LocationInfo));
        openingConditionHeader->SetActive(true);
    }
    choosedCheckmark->SetActive(skinData->IsSelectedSkin);
    UpdateModel();
    // Also unlocks the buttons that the window's Choose locked while it waited for an answer.
    SetButtonsInteractable(true);
}

void CharacterWardrobeView::UpdateModel() {
    IChefFigure* preview = Preview();
    // A refresh for the same skin keeps the figure, so it is not loaded again and its pose and
    // animation go on.
    if (preview && preview->CharacterSkinID() == SvConfigCommon::SkinID(skinData->SkinId)) return;
    if (SceneObject* old = characterObject.Get()) old->Destroy();
    // Both are cleared before the load, so a failed load does not leave them on the destroyed
    // figure. The next refresh then finds no match and tries again.
    characterObject = {};
    characterPreview = nullptr;
    const auto figureTemplate =
        CharacterPreviewTemplate(GetScene().GetResources(), SvConfigCommon::SkinID(skinData->SkinId));
    SceneObject* made = figureTemplate ? GetScene().Instantiate(*figureTemplate, &characterAnchor->Object()) : nullptr;
    if (!made) {
        static const Logger log("CharacterWardrobeView");
        log.WithField("skinId", std::int64_t{skinData->SkinId}).Error("no character template for the skin");
        return;
    }
    StageFigure(*made);
    Transform& figure = made->GetTransform();
    // The figure takes its place, turn and size from the anchor, whatever its template was saved
    // with.
    figure.SetLocalPosition({0, 0, 0});
    figure.SetLocalRotation(IdentityRotation);
    figure.SetLocalScale({1, 1, 1});
    characterObject = Ref<SceneObject>(*made);
    characterPreview = made->GetComponent<IChefFigure>();
}

void CharacterWardrobeView::SetWidth(float width) {
    RectTransform& rect = *Object().GetRectTransform();
    rect.SetSizeDelta({width, rect.SizeDelta().y});
}

void CharacterWardrobeView::SetButtonsInteractable(bool interactable) {
    chooseButton->SetInteractable(interactable);
    buyButton->SetInteractable(interactable);
}

void CharacterWardrobeView::SetPodiumColor(const Color& color) {
    for (auto& image : podiumRenderers)
        if (image) image->SetColor(color);
}

void CharacterWardrobeView::StopHighlightingAnimation() {
    if (Sequence* running = highlightingSequence.Get()) running->Kill(true);
    highlightingSequence = {};
}

void CharacterWardrobeView::PlayHighlightAnimation(Ease ease, float time, bool highlight) {
    const Color from = highlight ? disableColor : activeColor;
    const Color to = highlight ? activeColor : disableColor;
    // Has to come before the start colour is set: the kill callback of the earlier animation
    // writes its own end colour and would overwrite it.
    StopHighlightingAnimation();
    SetPodiumColor(from);
    if (IChefFigure* preview = Preview()) {
        preview->SetColor(from);
        preview->PlayColorAnimation(to, ease, time);
    }
    Sequence& sequence = Tweens::MakeSequence(*this);
    for (auto& image : podiumRenderers) {
        if (!image) continue;
        // The tween holds its own Ref to the image, so an image destroyed during the fade is
        // skipped by the getter and the setter.
        Ref<UI::Image> target = image;
        sequence.Insert(0, Tweens::To<Color>(
                               *this,
                               [target] {
                                   return target ? target->GetColor() : Color{1, 1, 1, 1};
                               },
                               [target](const Color& c) {
                                   if (target) target->SetColor(c);
                               },
                               to, time)
                               .SetEase(ease));
    }
    Ref<CharacterWardrobeView> self(*this);
    // Puts podium and figure on the end colour even when the fade is cut short, so no page stays
    // between its two colours. The callback goes through a Ref because the page may be gone by
    // then.
    sequence.OnKill(Callback<>(*this, [self, to] {
        if (!self) return;
        self->SetPodiumColor(to);
        if (IChefFigure* preview = self->Preview()) preview->StopColorAnimation();
        self->highlightingSequence = {};
    }));
    highlightingSequence = Ref<Sequence>(&sequence);
}

void CharacterWardrobeView::Destroyed() {
    if (SceneObject* figure = characterObject.Get()) figure->Destroy();
}

// ---- the window ----

void WardrobeWindow::Describe(Fields& fields) {
    LobbyScreen::Describe(fields);
    fields.Required("leftArrow", leftArrow);
    fields.Required("rightArrow", rightArrow);
    fields.Required("emptyText", emptyText);
    fields.Value("easingDuration", easingDuration);
    fields.Enum("easingType", easingType, EaseNames);
    fields.Required("scrollContentRect", scrollContentRect);
    fields.Required("lightRay", lightRay);
    fields.Operation("Left", &WardrobeWindow::Left);
    fields.Operation("Right", &WardrobeWindow::Right);
    fields.Operation("CheckMarkPress", &WardrobeWindow::CheckMarkPress);
}

// Rarity decides first and the skin id breaks ties: rarity 1 with id 9 comes before rarity 2 with
// id 3. Equal skins give false both ways, which the sort in Init turns into 0.
bool WardrobeWindow::SkinOrder(const SkinData& a, const SkinData& b) {
    if (a.RarityTypeId != b.RarityTypeId) return a.RarityTypeId < b.RarityTypeId;
    return a.SkinId < b.SkinId;
}

void WardrobeWindow::Init(const SkinList& list, Meta::Wardrobe::IWardrobeActions& actions) {
    // Before layout the window may have no width. The earlier offset then stands, and LateUpdate
    // lays the pages out again once the width is known.
    if (const RectTransform* rect = Object().GetRectTransform(); rect && rect->Size().x > 0)
        scrollAnchorOffsetX = rect->Size().x;
    wardrobeActions = &actions;
    skins = list;
    CollectionUtil::QuickSort(skins, [](const auto& a, const auto& b) {
        if (SkinOrder(*a, *b)) return -1;
        if (SkinOrder(*b, *a)) return 1;
        return 0;
    });
    DestroyViews();
    for (std::size_t i = 0; i < skins.size(); ++i) {
        SceneObject* made = GetScene().Instantiate(CharacterWardrobeView::TemplatePath, &scrollContentRect->Object());
        CharacterWardrobeView* view = made ? made->GetComponent<CharacterWardrobeView>() : nullptr;
        if (!view) continue;
        RectTransform& rect = *made->GetRectTransform();
        // With a width of 1080 the page at index 2 stands at x 2160, and the strip moves to -2160
        // to show it.
        rect.SetAnchoredPosition({scrollAnchorOffsetX * float(i), 0});
        view->SetWidth(scrollAnchorOffsetX);
        view->SetSkinData(skins[i]);
        view->ResetRotation();
        view->BuySkinButtonClickEvent.Add(*this, &WardrobeWindow::BuySkin);
        view->ChooseSkinButtonClickEvent.Add(*this, &WardrobeWindow::Choose);
        view->CheckmarkButtonClickEvent.Add(*this, &WardrobeWindow::CheckmarkClick);
        // Pages start hidden; EnableOnlySelectedSkin shows the current one when the window gets
        // focus.
        view->ShowContent(false);
        characterWardrobeViews.emplace_back(view);
    }
    skinIndex = prevSkinIndex = 0;
    UpdateArrows();
    // With no skin to show the page says so, and nothing is indexed.
    emptyText->SetActive(characterWardrobeViews.empty());
    lightRay->Object().SetActive(!characterWardrobeViews.empty());
}

void WardrobeWindow::DestroyViews() {
    for (auto& view : characterWardrobeViews)
        if (view) view->Object().Destroy();
    characterWardrobeViews.clear();
}

// Only sets the index; the strip moves at the next UpdateScrollView, for instance from OnFocus.
// Both indexes become equal so that no page counts as the one being left. An id that is not in the
// list falls back to the first page.
void WardrobeWindow::ShowSkin(std::uint32_t skinId) {
    int index = 0;
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i]->SkinId == skinId) {
            index = int(i);
            break;
        }
    skinIndex = prevSkinIndex = index;
}

// Null for an empty list, where `skinIndex` is 0 but there is no page to index.
CharacterWardrobeView* WardrobeWindow::CurrentView() const {
    if (skinIndex < 0 || std::size_t(skinIndex) >= characterWardrobeViews.size()) return nullptr;
    return characterWardrobeViews[std::size_t(skinIndex)].Get();
}

void WardrobeWindow::UpdateWindow() {
    UpdateArrows();
    for (auto& view : characterWardrobeViews)
        if (view) view->UpdateSkinView();
}

void WardrobeWindow::UpdateScrollView(bool immediately) {
    CharacterWardrobeView* current = CurrentView();
    if (!current) return;
    CharacterWardrobeView* previous =
        prevSkinIndex != skinIndex && std::size_t(prevSkinIndex) < characterWardrobeViews.size()
            ? characterWardrobeViews[std::size_t(prevSkinIndex)].Get()
            : nullptr;
    // Told on each call that finds a current page, even when the strip turns out to be in place
    // and nothing moves.
    if (wardrobeActions) wardrobeActions->UpdateLookedUpSkin(*skins[std::size_t(skinIndex)]);
    current->UpdateSkinView();
    const Vec2 target{-scrollAnchorOffsetX * float(skinIndex), 0};
    // Also what ends the call from OnSlideEnd when the slide ran to its end: the strip is there,
    // so no new highlight starts.
    if (scrollContentRect->AnchoredPosition() == target) return;
    if (immediately) {
        current->PlayHighlightAnimation(easingType, 0, true);
        scrollContentRect->SetAnchoredPosition(target);
        return;
    }
    current->PlayHighlightAnimation(easingType, easingDuration, true);
    if (previous) previous->PlayHighlightAnimation(easingType, easingDuration, false);
    Sequence& sequence = Tweens::MakeSequence(*this);
    sequence.Insert(0, Tweens::AnchorPos(*scrollContentRect, target, easingDuration).SetEase(easingType));
    Ref<UI::Image> ray = lightRay;
    auto rayColor = [ray] { return ray ? ray->GetColor() : Color{1, 1, 1, 0}; };
    auto setRayColor = [ray](const Color& c) {
        if (ray) ray->SetColor(c);
    };
    const float half = easingDuration / 2;
    // The ray fades out over the first half and back in over the second, so it is dark midway
    // between pages: for a slide of 0.4 s it reaches 0 at 0.2 s and LightRayAlpha at 0.4 s.
    sequence.Insert(0, Tweens::To<Color>(*this, rayColor, setRayColor, Color{1, 1, 1, 0}, half).SetEase(easingType));
    sequence.Insert(
        half, Tweens::To<Color>(*this, rayColor, setRayColor, Color{1, 1, 1, LightRayAlpha}, half).SetEase(easingType));
    sequence.OnKill(Callback<>(*this, [this] { OnSlideEnd(); }));
    changeSkinSequence = Ref<Sequence>(&sequence);
}

// A slide that ends or is cut short leaves the strip on its target.
void WardrobeWindow::OnSlideEnd() {
    changeSkinSequence = {};
    // The immediate form starts no new slide, so this cannot call itself again through another
    // kill callback.
    UpdateScrollView(true);
    EnableOnlySelectedSkin();
    lightRay->SetColor({1, 1, 1, LightRayAlpha});
    // Both pages of the slide carry a highlight animation. Stopping them puts each on its end
    // colour together with the strip.
    for (int index : {skinIndex, prevSkinIndex})
        if (index >= 0 && std::size_t(index) < characterWardrobeViews.size())
            if (CharacterWardrobeView* view = characterWardrobeViews[std::size_t(index)].Get())
                view->StopHighlightingAnimation();
}

void WardrobeWindow::LateUpdate() {
    const RectTransform* rect = Object().GetRectTransform();
    const float width = rect ? rect->Size().x : 0;
    // Runs on only when the window's width has really changed, by half a unit or more; a width of
    // 0 is not laid out yet and is ignored.
    if (width <= 0 || std::abs(width - scrollAnchorOffsetX) < 0.5f) return;
    // Set before the slide is stopped, because OnSlideEnd reckons its target from this width. For
    // a change from 1080 to 1200 at index 2, the strip ends at -2400.
    scrollAnchorOffsetX = width;
    for (std::size_t i = 0; i < characterWardrobeViews.size(); ++i) {
        CharacterWardrobeView* view = characterWardrobeViews[i].Get();
        if (!view) continue;
        view->Object().GetRectTransform()->SetAnchoredPosition({width * float(i), 0});
        view->SetWidth(width);
    }
    // The page shown stays in the middle: a slide under way ends where it was going.
    StopSlide();
    scrollContentRect->SetAnchoredPosition({-width * float(skinIndex), 0});
}

void WardrobeWindow::StopSlide() {
    if (Sequence* running = changeSkinSequence.Get()) running->Kill();
    changeSkinSequence = {};
}

void WardrobeWindow::Left() {
    // Comes before the index changes: OnSlideEnd jumps to the page of `skinIndex`, so a running
    // slide has to land on its own page first. With the new index already set, the strip would
    // jump there and the new slide would have nothing to do.
    StopSlide();
    if (skinIndex <= 0) return;
    prevSkinIndex = skinIndex;
    --skinIndex;
    // The page coming in is shown before the slide, while the one going out stays visible until
    // OnSlideEnd hides it.
    if (CharacterWardrobeView* view = CurrentView()) view->ShowContent(true);
    UpdateArrows();
    UpdateScrollView(false);
}

void WardrobeWindow::Right() {
    StopSlide();
    // Stops at the last page and also covers an empty list, where 0 + 1 is not below 0.
    if (std::size_t(skinIndex + 1) >= characterWardrobeViews.size()) return;
    prevSkinIndex = skinIndex;
    ++skinIndex;
    if (CharacterWardrobeView* view = CurrentView()) view->ShowContent(true);
    UpdateArrows();
    UpdateScrollView(false);
}

void WardrobeWindow::UpdateArrows() {
    const int count = int(characterWardrobeViews.size());
    // A single page shows neither arrow; with three pages, index 1 shows both.
    leftArrow->SetActive(count > 0 && skinIndex > 0);
    rightArrow->SetActive(count > 0 && skinIndex < count - 1);
}

// Selected here means the page being looked at, by `skinIndex`, not the skin the player has
// chosen.
void WardrobeWindow::EnableOnlySelectedSkin() {
    for (std::size_t i = 0; i < characterWardrobeViews.size(); ++i)
        if (CharacterWardrobeView* view = characterWardrobeViews[i].Get()) view->ShowContent(int(i) == skinIndex);
}

void WardrobeWindow::OnFocus() {
    LobbyScreen::OnFocus();
    StopSlide();
    UpdateScrollView(true);
    UpdateArrows();
    EnableOnlySelectedSkin();
}

void WardrobeWindow::OnUnfocus() {
    LobbyScreen::OnUnfocus();
    // Finishes a running slide, so that the window is left with the strip on a page and the other
    // pages hidden.
    StopSlide();
    UpdateScrollView(true);
    EnableOnlySelectedSkin();
}

void WardrobeWindow::OnLobbyScreenWindowOpen() {
    if (wardrobeActions) wardrobeActions->ShowSelectedSkin();
    // Each chef faces front again, without the spin left from an earlier visit.
    for (auto& view : characterWardrobeViews)
        if (view) view->ResetRotation();
}

void WardrobeWindow::Choose(CharacterWardrobeView& view) {
    // Locked until the answer comes, so a second tap cannot send the choice twice.
    view.SetButtonsInteractable(false);
    if (!wardrobeActions) return;
    // The answer may come after the page or the window is gone, so the callback holds Refs and
    // checks each one before use.
    Ref<CharacterWardrobeView> kept(view);
    Ref<WardrobeWindow> self(*this);
    wardrobeActions->ChooseSkin(view.Skin().SkinId, [kept, self] {
        if (CharacterWardrobeView* v = kept.Get()) v->SetButtonsInteractable(true);
        if (self) self->Close(false);
    });
}

void WardrobeWindow::BuySkin(CharacterWardrobeView& view) {
    if (wardrobeActions) wardrobeActions->BuySkin(view.Skin().SkinId);
}

// ---- progress towards a skin ----

void SkinProgress::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("skinIcon", skinIcon);
    fields.Required("progressFill", progressFill);
    fields.Required("progressAnimator", progressAnimator);
    fields.Required("counterAnimator", counterAnimator);
}

void SkinProgress::Init(SvConfigCommon::RarityTypeID rarityTypeId, std::uint32_t count, std::uint32_t maxCount) {
    // Kept for Run, which gets only the new count; so Init has to come first. A maximum of 0 gives
    // an empty bar instead of a division by zero.
    max = maxCount;
    progressAnimator->SetValue(max > 0 ? float(count) / float(max) : 0.0f);
    counterAnimator->Init(std::int32_t(count), std::int32_t(maxCount), CounterAnimator::CounterFormat::WithTotalValue);
    // Without a visual for the rarity, the icon and the fill keep the sprites they have.
    if (const auto visual = rarityVisuals ? rarityVisuals(rarityTypeId) : std::nullopt) {
        if (skinIcon && visual->ProgressBarCardSprite) skinIcon->SetSprite(visual->ProgressBarCardSprite);
        progressFill->SetSprite(visual->ProgressBarFillSprite);
    }
}

// Moves the bar from the value it shows now to the new share in 0.4 s: with a maximum of 20, a
// count of 5 leads to 0.25. The counter runs alongside with the plain count.
void SkinProgress::Run(std::uint32_t count) {
    const float to = max > 0 ? float(count) / float(max) : 0.0f;
    Ref<Slider> bar = progressAnimator;
    Tweens::To<float>(
        *this, [bar] { return bar ? bar->Value() : 0.0f; },
        [bar](const float& v) {
            if (bar) bar->SetValue(v);
        },
        to, 0.4f);
    counterAnimator->Run(count);
}

// Switches the bar's own object, not the object that carries this component.
void SkinProgress::Show(bool show) { progressAnimator->Object().SetActive(show); }

}  // namespace Zestory
