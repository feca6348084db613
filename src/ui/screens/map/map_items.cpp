/*
 * Fills pooled map items from an event record and the player's profile. The `MapEventFacts`
 * functions reduce token lists to availability, and `MapEventItem::Init` combines those answers
 * into the lock, requirement and progress look. The derived `Init` methods call the base one
 * first, then add banner, title and their own parts. During that base call the virtual
 * `SetLockState` already reaches the derived override, so overrides may rely on `Data` but not on
 * what the derived `Init` sets later.
 */
#include "ui/screens/map/map_items.h"

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/widgets/text_utils.h"

namespace Zestory {

ZESTORY_COMPONENT(MapEventItem);
ZESTORY_COMPONENT(MapPhaseItem);
ZESTORY_COMPONENT(MapStageItem);

namespace {

const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }
// Null while there is no UI manager; the star code below checks for it.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

std::string LocalizedOrEmpty(const std::string& key) { return key.empty() ? std::string() : Loc().Get(key); }

std::string ProgressNumbers(const ProgressInfo& progress, const char* separator) {
    return LocalizationManager::FormatNumericValue(progress.CurrentProgress) + separator +
           LocalizationManager::FormatNumericValue(progress.MaxProgress);
}

}  // namespace

// ---- facts ----

namespace MapEventFacts {

// Order in the list matters: the first token not held is the one whose description the requirement
// line shows. An empty list gives an empty string, which `IsAvailable` and `IsActivityAvailable`
// read as nothing missing.
std::string FirstMissingToken(const std::vector<std::string>& tokens) {
    const auto& held = Game::Profile().SimpleTokens();
    for (const auto& token : tokens)
        if (!held.Contains(token)) return token;
    return {};
}

bool IsAvailable(const EventData& event) { return FirstMissingToken(event.EventRequiredSimpleTokens).empty(); }
bool IsActivityAvailable(const EventData& event) {
    return FirstMissingToken(event.Activity.ActivityRequiredSimpleTokens).empty();
}
bool IsFullyAvailable(const EventData& event) {
    return IsAvailable(event) && IsActivityAvailable(event) && !event.IsComingSoon;
}

// A Beginner event anywhere in the list decides the answer at once, even after a Default one was
// found. An empty list gives false.
bool IsBaseEventAvailable(const std::vector<EventData>& events) {
    bool anyDefault = false;
    for (const auto& event : events) {
        if (event.EventVisualType() == SvConfigCommon::EventVisualTypeBeginner) return false;
        anyDefault |= event.EventVisualType() == SvConfigCommon::EventVisualTypeDefault;
    }
    return anyDefault;
}

float ProgressFraction(const ProgressInfo& progress) {
    // Keeps a zero maximum from reaching the division. Otherwise the casts preserve the fraction,
    // so 3 of 4 gives 0.75.
    if (progress.MaxProgress == 0) return 0;
    return float(progress.CurrentProgress) / float(progress.MaxProgress);
}

}  // namespace MapEventFacts

// ---- the shared item ----

void MapEventItem::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Required("bannerImage", bannerImage);
    fields.Required("titleText", titleText);
    fields.Optional("imageLockMaterial", imageLockMaterial);
    fields.Required("requirementContainer", requirementContainer);
    fields.Required("requirementText", requirementText);
    fields.Required("progressContainer", progressContainer);
    fields.Required("progressBar", progressBar);
    fields.Required("progressText", progressText);
    fields.Required("newEventContainer", newEventContainer);
    fields.Required("lockContainer", lockContainer);
    fields.Required("itemAnchor", itemAnchor);
    fields.Required("selectionAnimation", selectionAnimation);
    fields.Value("selectedScale", selectedScale);
    fields.Value("titleTextAvailableColor", titleTextAvailableColor);
    fields.Value("tittleTextLockedColor", tittleTextLockedColor);
}

void MapEventItem::OnReturnToPull() {
    // The object is reused for another event, so listeners of the previous use must not hear its
    // clicks.
    ClickedEvent.Clear();
    pressAnimationEnabled = false;
}

float MapEventItem::ProgressValue() const { return progressBar->Value(); }

void MapEventItem::Init(const MapEventItemData& itemData) {
    // Taken once, on the first `Init`, because the derived classes replace the sprite afterwards.
    // Reading it again on reuse would store an earlier event's banner as the default.
    if (!defaultsTaken) {
        // The template's banner stands in for one that the catalogue lacks.
        bannerDefaultSprite = bannerImage->GetSprite();
        defaultsTaken = true;
    }
    IsSelected = itemData.IsSelected;
    SetSelectedStateImmediately(IsSelected);
    // Must be set before `SetLockState` below, which reads `Data` here and in both overrides.
    Data = itemData.Data;

    const bool eventAvailable = MapEventFacts::IsAvailable(Data);
    const bool activityAvailable = MapEventFacts::IsActivityAvailable(Data);
    // Missing event tokens lock every kind of item. Missing activity tokens lock the others but
    // not a kitchen, which stays open and still shows the requirement line.
    if (!eventAvailable)
        isAvailable = false;
    else if (Data.EventVisualType() == SvConfigCommon::EventVisualTypeKitchen)
        isAvailable = true;
    else
        isAvailable = activityAvailable;

    // A locked or coming item still answers a press, with its reason.
    pressAnimationEnabled = !isAvailable || Data.IsComingSoon;

    const bool showRequirement = !isAvailable || !activityAvailable;
    if (showRequirement) {
        // Event tokens take precedence: the activity's missing token is named only once the
        // event's own tokens are all held.
        const std::string token = eventAvailable
                                      ? MapEventFacts::FirstMissingToken(Data.Activity.ActivityRequiredSimpleTokens)
                                      : MapEventFacts::FirstMissingToken(Data.EventRequiredSimpleTokens);
        requirementText->SetText(SimpleTokenUtil::GetSimpleTokenDescription(token, RequirementParamFormat, true));
    }
    requirementContainer->SetActive(showRequirement);

    progressBar->SetValue(MapEventFacts::ProgressFraction(Data.Activity.Progress));

    Object().GetTransform().SetLocalScale(IsSelected ? selectedScale : Vec3{1, 1, 1});
    newEventContainer->SetActive(Data.IsNewEvent);

    // This gate applies to the online duel alone. It opens when the event is fully available, or
    // when its event tokens are held and the map lists a base event. Being combined with
    // `isAvailable` by "and", it can close an item but not open a locked one.
    bool gate = true;
    if (Data.Activity.ActivityId == OnlineDuelActivityId)
        gate = MapEventFacts::IsFullyAvailable(Data) || (eventAvailable && itemData.IsBaseEventAvailable);
    isAvailable = isAvailable && gate;
    SetLockState(!isAvailable || Data.IsComingSoon);
}

// Applies the lock look in both directions, so a reused item loses its earlier state. The progress
// bar asks for more than being unlocked: an open kitchen that lacks an activity token has no lock
// and no bar.
void MapEventItem::SetLockState(bool isLock) {
    bannerImage->SetMaterial(isLock ? imageLockMaterial : nullptr);
    lockContainer->SetActive(isLock);
    progressContainer->SetActive(!isLock && MapEventFacts::IsFullyAvailable(Data));
    titleText->SetColor(isLock ? tittleTextLockedColor : titleTextAvailableColor);
}

// Animates the change, judged against `IsSelected`, which this method reads but does not write.
// The callback belongs to the select clip: it is not called when the item is already selected or
// when it is being unselected.
void MapEventItem::SetSelectedState(bool selected, std::function<void()> onSelectionAnimationDone) {
    if (selected) {
        if (IsSelected) return;
        auto done = std::move(onSelectionAnimationDone);
        selectionAnimation->Play(SelectAnimationClipName, Callback<>(*this, [done] {
                                     if (done) done();
                                 }));
    } else if (IsSelected) {
        selectionAnimation->Play(UnselectAnimationClipName);
    }
}

// Shows a state without motion by holding the first frame of the opposite clip: the unselect clip
// begins at the selected look, and the select clip at the unselected one. `Sample` has to come
// after `Play` and `Rewind` to apply that frame, and before `Stop`.
void MapEventItem::SetSelectedStateImmediately(bool selected) {
    const char* clip = selected ? UnselectAnimationClipName : SelectAnimationClipName;
    selectionAnimation->Play(clip);
    selectionAnimation->Rewind(clip);
    selectionAnimation->Sample();
    selectionAnimation->Stop();
}

// ---- the phase item ----

void MapPhaseItem::Describe(Fields& fields) {
    MapEventItem::Describe(fields);
    fields.Required("timerContainer", timerContainer);
    fields.Required("timerText", timerText);
    fields.Required("previousLadder", previousLadder);
    fields.Required("phaseOutline", phaseOutline);
    fields.Required("previousLadderNotificationBadge", previousLadderNotificationBadge);
    // Exposes the method by name, so that the template's button can be wired to it.
    fields.Operation("PreviousLadderClick", &MapPhaseItem::PreviousLadderClick);
}

void MapPhaseItem::OnReturnToPull() {
    MapEventItem::OnReturnToPull();
    // The base clears its own click listeners; this event has a separate list that must be emptied
    // as well.
    PreviousLadderClickedEvent.Clear();
}

void MapPhaseItem::Init(const MapEventItemData& itemData) {
    // Has to run first: it sets `Data`, read below, and saves the template's banner before the
    // next line replaces it.
    MapEventItem::Init(itemData);
    // Assigned even without a banner of its own, so a reused item does not keep the previous
    // event's picture.
    bannerImage->SetSprite(itemData.Banner.Banner ? itemData.Banner.Banner : bannerDefaultSprite);
    titleText->SetText(LocalizedOrEmpty(Data.Activity.Visual.VisualInfo.subname()));
    // On one line, as on the kitchen cards: a break after the slash read as a count cut in two.
    progressText->SetText(ProgressNumbers(Data.Activity.Progress, "/"));
    previousLadder->SetActive(Data.Activity.PreviousLadder.HasPlayerPlace);
    // Kept for `UpdateNotificationBadge`, which can be called later with the current lock state.
    isPreviousLadderRewardAvailable = Data.Activity.PreviousLadder.IsRewardAvailable;
}

void MapPhaseItem::SetLockState(bool isLock) {
    MapEventItem::SetLockState(isLock);
    // A finish time of 0 means that the phase has no end, so there is no countdown to show even
    // when unlocked.
    timerContainer->SetActive(!isLock && Data.Activity.FinishTime != 0);
    phaseOutline->SetActive(!isLock);
}

void MapPhaseItem::UpdateTimer(std::int64_t currentTime) {
    // `currentTime` must be in the unit of `FinishTime`. At the finish itself the text shows zero
    // time left; after it the label keeps its last text.
    if (Data.Activity.FinishTime >= currentTime)
        timerText->SetText(Loc().GetCommonCountdown(Data.Activity.FinishTime - currentTime));
}

void MapPhaseItem::UpdateNotificationBadge(bool isLocked) {
    previousLadderNotificationBadge->SetActive(isPreviousLadderRewardAvailable && !isLocked);
}

// ---- the stage item ----

void MapStageItem::Visual::Describe(Fields& fields) {
    fields.Required("Marker", Marker);
    fields.Required("NewEventNotification", NewEventNotification);
}

void MapStageItem::Describe(Fields& fields) {
    MapEventItem::Describe(fields);
    fields.Required("footerImage", footerImage);
    fields.Required("difficultyContainer", difficultyContainer);
    fields.Required("difficultyText", difficultyText);
    fields.Required("comingSoonContainer", comingSoonContainer);
    fields.Required("comingSoonSprite", comingSoonSprite);
    fields.Value("leftSideVisual", leftSideVisual);
    fields.Value("rightSideVisual", rightSideVisual);
}

void MapStageItem::OnReturnToPull() { MapEventItem::OnReturnToPull(); }

void MapStageItem::Init(const MapEventItemData& itemData) {
    MapEventItem::Init(itemData);
    // The small banner is preferred, then the full one, and the line below falls back to the
    // template's.
    const auto& banner = itemData.Banner.BannerSmall ? itemData.Banner.BannerSmall : itemData.Banner.Banner;
    bannerImage->SetSprite(banner ? banner : bannerDefaultSprite);
    titleText->SetText(LocalizedOrEmpty(Data.KitchenName));
    difficultyText->SetText(LocalizedOrEmpty(Data.Activity.Visual.VisualInfo.difficultyname()));
    progressText->SetText(ProgressNumbers(Data.Activity.Progress, "/"));
    // This choice must follow the base `Init`. The coming-soon look undoes parts of what that call
    // has set, namely the requirement line and the footer's lock material.
    if (Data.IsComingSoon)
        SetComingSoonState();
    else
        SetDefaultState(itemData);
}

// Gives the stars back to the pool before the list forgets them. Both state setters call it first,
// so repeated `Init` calls do not pile up stars. Without a pool the list is just emptied.
void MapStageItem::ReleaseStars() {
    if (UiPoolManager* pool = Pool()) {
        for (auto& star : difficultyStars)
            if (star) pool->ReleaseElement(*star);
    }
    difficultyStars.clear();
}

void MapStageItem::SetDefaultState(const MapEventItemData& itemData) {
    ReleaseStars();
    if (UiPoolManager* pool = Pool()) {
        for (int i = 0; i < Data.Activity.Visual.ActivityCount; ++i) {
            auto* star = pool->GetElement<EventStarItem>(StageStarItemTemplateName, difficultyContainer.Get());
            if (!star) break;
            // Indices start at 0, so a count of 5 with number 3 fills stars 0, 1 and 2 and leaves
            // 3 and 4 unfilled.
            star->MarkFilled(i < Data.Activity.Visual.ActivityNumber);
            difficultyStars.emplace_back(star);
        }
    }
    if (itemData.FooterSprite) footerImage->SetSprite(itemData.FooterSprite);
    difficultyContainer->SetActive(true);
    comingSoonContainer->SetActive(false);
}

void MapStageItem::SetComingSoonState() {
    ReleaseStars();
    footerImage->SetSprite(comingSoonSprite);
    // A coming event was locked by the base `Init`, which put the lock material on the footer.
    // Removing it shows the coming-soon sprite in its normal look, while the banner stays locked.
    footerImage->SetMaterial(nullptr);
    comingSoonContainer->SetActive(true);
    requirementContainer->SetActive(false);
    difficultyContainer->SetActive(false);
}

void MapStageItem::SetLockState(bool isLock) {
    MapEventItem::SetLockState(isLock);
    // The footer takes the same lock material as the banner, and null returns it to its default
    // material.
    footerImage->SetMaterial(isLock ? imageLockMaterial : nullptr);
}

// Sets all four objects on each call, so an item that moves to the other column in a later use
// does not show markers on both sides.
void MapStageItem::SetMarkersSide(bool isLeftSide) {
    leftSideVisual.Marker->SetActive(isLeftSide);
    leftSideVisual.NewEventNotification->SetActive(isLeftSide);
    rightSideVisual.Marker->SetActive(!isLeftSide);
    rightSideVisual.NewEventNotification->SetActive(!isLeftSide);
}

}  // namespace Zestory
