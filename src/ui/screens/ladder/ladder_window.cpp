/*
 * Shows a ranking as a scrolling list of reused rows, with the player's own row as a separate
 * element over it. Init stores the data and hooks up the list; OnOpen and OnBoardUpdated then
 * rebuild it through UpdateLadderPlayers. In the list the player's place is an empty row. A marker
 * sits at the middle of that row, and LateUpdate makes the own row follow the marker between two
 * anchors. A changed place is animated: a far move scrolls the list, a near one opens one empty
 * row while closing another. List input is off during a move.
 */
#include "ui/screens/ladder/ladder_window.h"

#include <memory>

#include <cmath>

#include "base/format.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "ui/core/tooltip_manager.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(LadderLootBox);
ZESTORY_COMPONENT(LadderElement);
ZESTORY_COMPONENT(LadderWindow);

namespace {

// Dereferences the instance without a test, so the localization manager has to exist before the
// window is set up or its timer is updated.
const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

// The scale pulse of an available reward icon.
constexpr float PulsePeriod = 0.8f;
// The icon's scale swings by this much to both sides of 1, so between 0.92 and 1.08.
constexpr float PulseAmount = 0.08f;
// How far from an end of the list the scroll shadows are fully shown, in canvas units.
constexpr float ShadowFadeDistance = 120;

}  // namespace

// ---- the reward box ----

void LadderLootBox::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("lootboxIcon", lootboxIcon);
    fields.Required("rewardBoxViewParent", rewardBoxViewParent);
}

// Shows the reward as a box object and switches the flat icon off. An existing box is kept when
// its type still fits, so a change of status alone does not build it anew.
void LadderLootBox::InitView(LadderRewardStatus status, RewardBoxType boxType) {
    lootboxIcon->Object().SetActive(false);
    rewardBoxViewParent->Object().SetActive(true);
    pulsing = false;
    if (rewardBoxView && (status == LadderRewardStatus::Earned || rewardBoxView->Type() != boxType)) {
        rewardBoxView->Object().Destroy();
        // The reference is dropped at once, so the creation step below sees that there is no box
        // and makes one of the new type.
        rewardBoxView = {};
    }
    // An earned reward shows no box: the old one was removed above and none is created.
    if (status == LadderRewardStatus::Earned) return;
    if (!rewardBoxView)
        if (auto source = GetRewardBoxViewTemplate(GetScene().GetResources(), boxType))
            if (SceneObject* box = GetScene().Instantiate(*source, &rewardBoxViewParent->Object())) {
                // The new object may lack the expected component or the template may be missing.
                // The reference then stays empty and the animation step is skipped.
                rewardBoxView = Ref<RewardBoxView>(box->GetComponent<RewardBoxView>());
                if (rewardBoxView) rewardBoxView->Init();
            }
    if (RewardBoxView* view = rewardBoxView.Get()) {
        if (status == LadderRewardStatus::Available)
            view->PlayLobbyRewardAvailableAnimation();
        else
            view->PlayLobbyIdleAnimation(false);
    }
}

// The flat counterpart of InitView. It hides the box's parent instead of destroying the box, and
// an earned reward hides the icon too.
void LadderLootBox::InitIcon(LadderRewardStatus status, std::shared_ptr<const Sprite> sprite) {
    rewardBoxViewParent->Object().SetActive(false);
    lootboxIcon->SetSprite(std::move(sprite));
    lootboxIcon->Object().SetActive(status != LadderRewardStatus::Earned);
    pulsing = status == LadderRewardStatus::Available;
    pulseTime = 0;
    // While pulsing, Update overwrites the scale each frame. When the pulse ends nobody does, so
    // the icon would keep the size of its last frame without this reset.
    if (!pulsing) lootboxIcon->Object().GetTransform().SetLocalScale({1, 1, 1});
}

void LadderLootBox::Update() {
    if (!pulsing) return;
    pulseTime += GetLoop().Time().deltaTime;
    // One period is a full sine turn. At 0.2 the argument is a quarter turn, the sine is 1 and the
    // scale is 1.08; at 0.6 it is 0.92.
    const float s = 1 + PulseAmount * std::sin(pulseTime / PulsePeriod * 6.2831853f);
    lootboxIcon->Object().GetTransform().SetLocalScale({s, s, 1});
}

// ---- a row ----

void LadderElement::PlaceVisual::Describe(Fields& fields) {
    fields.Value("Place", Place);
    fields.Optional("BackgroundSprite", BackgroundSprite);
    fields.Value("TextColor", TextColor);
    fields.Value("TrophyImageColor", TrophyImageColor);
    fields.Optional("RewardBoxSprite", RewardBoxSprite);
    fields.Enum("RewardBox", RewardBox, RewardBoxTypeNames);
}

void LadderElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("body", body);
    fields.Required("placeBackgroundImage", placeBackgroundImage);
    fields.Required("trophyImage", trophyImage);
    fields.Required("playerPlace", playerPlace);
    fields.Required("playerName", playerName);
    fields.Required("cupCount", cupCount);
    fields.Required("avatarItem", avatarItem);
    fields.Required("itemAnchor", itemAnchor);
    fields.Required("lootBoxAnchor", lootBoxAnchor);
    fields.Required("tooltipTopAnchor", tooltipTopAnchor);
    fields.Required("tooltipBottomAnchor", tooltipBottomAnchor);
    fields.Required("goldContainer", goldContainer);
    fields.Required("progressContainer", progressContainer);
    fields.Required("ladderLootBox", ladderLootBox);
    fields.Value("isLadderLootBox3D", isLadderLootBox3D);
    fields.Value("placesVisual", placesVisual);
    fields.Operation("ClickReward", &LadderElement::ClickReward);
    fields.Operation("ClickPlayer", &LadderElement::ClickPlayer);
}

// Binds the row to a list item, and fills it only when the ID differs from the one it already
// shows. After the list's contents change, Hide has to run first, because an ID is made from a
// list position and may now stand for another player.
void LadderElement::UpdateItemData(const LadderElementData& data) {
    if (data.Id != currentDataId) {
        currentDataId = data.Id;
        body->SetActive(!data.IsEmpty);
        if (!data.IsEmpty) {
            // Rows of the list get NotAvailable as their reward status. The player's real status
            // goes to the separate own row alone.
            Init(data.Player, LadderRewardStatus::NotAvailable, data.Type);
            rewardClickCallback = data.RewardClickCallback;
        }
    }
    // Runs on each bind, even when the ID is unchanged, so the window learns which row objects
    // currently stand for the player's places.
    if (data.UpdateDataCallback) data.UpdateDataCallback(*this);
}

void LadderElement::Hide() {
    OnPlayerClick.Clear();
    rewardClickCallback = {};
    body->SetActive(false);
    avatarItem->Clear();
    // No player item has the ID -1, since those start at 1. The next bind of a player therefore
    // fills the row afresh.
    currentDataId = -1;
}

void LadderElement::Init(const LadderPlayer& player, LadderRewardStatus status, LadderType type) {
    body->SetActive(true);
    goldContainer->SetActive(type == LadderType::Gold);
    progressContainer->SetActive(type == LadderType::Progress);
    // Must come before SetLadderReward, which takes the box type and the box sprite from the
    // visual chosen here.
    SetPlace(player.Place, player.IsPlaceUndefined);
    avatarItem->SetAvatar(player.Avatar);
    cupCount->SetText(LocalizationManager::FormatNumericValue(player.Score));
    // A player's name is shown as typed, never as markup.
    playerName->richText = false;
    playerName->SetText(player.Name);
    userId = player.UserId;
    SetLadderReward(player.Reward, status);
}

// An entry for the exact place wins and ends the search. Otherwise an entry with place 0 serves as
// the default, the last one if there are several, and without either a plain PlaceVisual is used.
// With entries 1, 2, 3 and 0, place 2 gets its own look and place 8 gets that of entry 0.
void LadderElement::SetPlace(std::uint32_t place, bool isUndefined) {
    const PlaceVisual* chosen = nullptr;
    const PlaceVisual* fallback = nullptr;
    for (const auto& visual : placesVisual) {
        if (visual.Place == place) {
            chosen = &visual;
            break;
        }
        if (visual.Place == 0) fallback = &visual;
    }
    currentPlaceVisual = chosen ? *chosen : (fallback ? *fallback : PlaceVisual{});
    placeBackgroundImage->SetSprite(currentPlaceVisual.BackgroundSprite);
    // Without a background sprite the image is made fully transparent, so no background is drawn
    // behind the place.
    placeBackgroundImage->SetColor(currentPlaceVisual.BackgroundSprite ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0});
    playerPlace->SetColor(currentPlaceVisual.TextColor);
    trophyImage->SetColor(currentPlaceVisual.TrophyImageColor);
    // A place that is not exactly known gets a plus sign, so 100 reads "100+".
    playerPlace->SetText(std::to_string(place) + (isUndefined ? "+" : ""));
}

// Also called on its own when just the status changes. It then reuses the visual that the last
// SetPlace stored. A null reward hides the whole box.
void LadderElement::SetLadderReward(std::shared_ptr<const SvConfigGame::Reward> value, LadderRewardStatus status) {
    reward = std::move(value);
    ladderLootBox->Object().SetActive(reward != nullptr);
    if (!reward) return;
    if (isLadderLootBox3D)
        ladderLootBox->InitView(status, currentPlaceVisual.RewardBox);
    else
        ladderLootBox->InitIcon(status, currentPlaceVisual.RewardBoxSprite);
}

void LadderElement::ClickReward() {
    // Hide takes the callback away, so a tap that reaches a hidden row does nothing.
    if (rewardClickCallback) rewardClickCallback(*this);
}

// ---- the window ----

void LadderWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("playerRatingContainer", playerRatingContainer);
    fields.Required("playerRating", playerRating);
    fields.Required("headerText", headerText);
    fields.Required("timeLeftText", timeLeftText);
    // The timer container, the close button and the empty placeholder may be absent from a layout,
    // so each is tested before use.
    fields.Optional("timerContainer", timerContainer);
    fields.Optional("closeButton", closeButton);
    fields.Required("scrollTopShadowImage", scrollTopShadowImage);
    fields.Required("scrollBottomShadowImage", scrollBottomShadowImage);
    fields.Required("resultsCalculationPlaceholder", resultsCalculationPlaceholder);
    fields.Optional("emptyPlaceholder", emptyPlaceholder);
    fields.Required("maxTopAnchorY", maxTopAnchorY);
    fields.Required("maxBottomAnchorY", maxBottomAnchorY);
    fields.Required("infiniteScrollRect", infiniteScrollRect);
    fields.Required("scrollRect", scrollRect);
    fields.Required("infiniteScrollGraphicRaycaster", infiniteScrollGraphicRaycaster);
    fields.Required("playerLadderPosition", playerLadderPosition);
    fields.Value("ladderElementSize", ladderElementSize);
    fields.Value("ladderElementZeroSize", ladderElementZeroSize);
    fields.Value("animationChangePositionMaxDuration", animationChangePositionMaxDuration);
    fields.Value("animationChangePositionDuration", animationChangePositionDuration);
    fields.Enum("animationEasing", animationEasing, EaseNames);
    fields.Value("scrollShadowColor", scrollShadowColor);
    fields.Operation("Close", &LadderWindow::CloseClick);
}

// Has to run before the window opens, since OnOpen shows the data stored here. The header is set
// here alone; a later board update changes the rows and the timer but not the title.
void LadderWindow::Init(ILadderActions& actions, const LadderData& data,
                        std::shared_ptr<const RewardSpritesConfig> sprites) {
    ladderActions = &actions;
    ladderData = data;
    rewardSpritesConfig = std::move(sprites);
    // Closing is allowed again on each Init, so a caller who wants to block it has to do so
    // afterwards.
    SetCanBeClosed(true);
    const std::string subtitle = data.SubtitleKey.empty() ? std::string() : Loc().Get(data.SubtitleKey);
    if (data.EventVisualType == SvConfigCommon::EventVisualTypeBeginner)
        headerText->SetText((data.TitleKey.empty() ? std::string() : Loc().Get(data.TitleKey)) + " " + subtitle);
    else
        headerText->SetText(subtitle);
    timerFinishedText = Loc().Get(TimerFinishedKey);
    // The callback holds a reference that it can test, so a tap that comes after the window is
    // gone is dropped.
    Ref<LadderWindow> self(*this);
    playerRating->SetRewardClickCallback([self](LadderElement& row) {
        if (self) self->RewardClickHandler(row);
    });
    // These two callbacks hold the bare window pointer, so the list may call them only while the
    // window exists.
    infiniteScrollRect->itemHeight = [this](int index) { return ItemHeight(index); };
    infiniteScrollRect->bindItem = [this](SceneObject& row, int index) { BindRow(row, index); };
}

void LadderWindow::OnOpen() {
    BaseWindow::OnOpen();
    // Comes before UpdateLadderPlayers, because that may start a move which switches the input
    // off. In the other order the player could scroll during the move.
    SetListInput(true);
    UpdateLadderPlayers();
    UpdateLadderTimer(ladderData.TimeLeft);
    UpdateScrollShadows();
}

void LadderWindow::OnBoardUpdated(const LadderData& data) {
    ladderData = data;
    // Raised after the new data is stored and before the rows are rebuilt from it.
    OnWindowBoardUpdated.Raise();
    UpdateLadderPlayers();
    UpdateLadderTimer(ladderData.TimeLeft);
}

void LadderWindow::UpdateLadderPlayers() {
    // Must come before the items are cleared: the tweens of a near move hold pointers to the
    // heights inside ladderDataItems.
    KillSequence();
    ladderDataItems.clear();
    // The list lets go of every row: a reused row binds its next player afresh.
    for (LadderElement* row : scrollRect->content->Object().GetComponentsInChildren<LadderElement>()) row->Hide();
    infiniteScrollRect->SetCount(0);
    playerRatingContainer->SetActive(false);

    const bool calculating = ladderData.Status == LadderStatus::Calculating;
    resultsCalculationPlaceholder->SetActive(calculating);
    if (SceneObject* empty = emptyPlaceholder.Get()) empty->SetActive(!calculating && ladderData.LadderPlayers.empty());
    // While results are being calculated the list stays empty and the own row stays hidden. The
    // stored place is left alone, so the next full board is compared with the one shown before.
    if (calculating) return;

    Ref<LadderWindow> self(*this);
    auto bound = [self](LadderElement& row) {
        if (self) self->RowBound(row);
    };
    auto rewardTap = [self](LadderElement& row) {
        if (self) self->RewardClickHandler(row);
    };
    int playerIndex = -1;
    for (std::size_t i = 0; i < ladderData.LadderPlayers.size(); ++i) {
        const LadderPlayer& player = ladderData.LadderPlayers[i];
        LadderElement::LadderElementData item;
        item.Size = ladderElementSize;
        item.UpdateDataCallback = bound;
        if (player.IsPlayer) {
            item.Id = PlayerLadderDataId;
            // The player's item is an empty row that only holds the place open; the separate own
            // row is drawn over it.
            item.IsEmpty = true;
            playerIndex = int(i);
        } else {
            // IDs count from 1 by position, so the player at index 0 has ID 1.
            item.Id = int(i) + 1;
            item.Player = player;
            item.RewardClickCallback = rewardTap;
        }
        ladderDataItems.push_back(std::move(item));
    }

    if (playerIndex >= 0) {
        const int count = int(ladderDataItems.size());
        auto stored = playerPositions.find(ladderData.BoardId);
        int previous = stored == playerPositions.end() ? -1 : stored->second;
        // The board may have become shorter since it was last shown. A stored index of 60 on a
        // board of 50 becomes 49, the last row.
        if (previous >= count) previous = count - 1;
        // Stored before the move starts, so an update that arrives during it with the same place
        // sets the player there without a second move.
        playerPositions[ladderData.BoardId] = playerIndex;
        playerRatingContainer->SetActive(true);
        // On the first sight of a board there is no old place to start from, so the player is put
        // in place directly.
        if (previous < 0 || previous == playerIndex) {
            infiniteScrollRect->SetCount(count);
            PlaceWithoutAnimation(playerIndex);
        } else if (std::abs(playerIndex - previous) > NearMoveLimit) {
            infiniteScrollRect->SetCount(count);
            RunFarMove(previous, playerIndex);
        } else {
            // The gap marks the old place, and its insertion shifts what follows by one. Going up
            // from 5 to 3, the player's row is already at 3, so the gap goes in at 6 and the move
            // is 6 to 3. Going down from 3 to 5, the gap goes in at 3 and pushes the player's row
            // to 6.
            const int from = playerIndex < previous ? previous + 1 : previous;
            const int to = playerIndex < previous ? playerIndex : playerIndex + 1;
            LadderElement::LadderElementData gap;
            gap.Id = PlayerLadderPreviousDataId;
            gap.IsEmpty = true;
            // The gap starts with zero size, so it adds no height of its own until the move sets
            // its starting height.
            gap.Size = ladderElementZeroSize;
            gap.UpdateDataCallback = bound;
            ladderDataItems.insert(ladderDataItems.begin() + std::min(from, count), std::move(gap));
            infiniteScrollRect->SetCount(int(ladderDataItems.size()));
            playerPositionRoutine = GetLoop().Routines().Start(*this, RunNearMove(from, to));
        }
    }
    // A place the board does not list reads "N+"; a player alone on a board, though, is first
    // whatever the server said, and "1+" would read as a fault.
    LadderPlayer own = ladderData.MyPlayer;
    if (ladderData.LadderPlayers.size() == 1 && playerIndex == 0) own.IsPlaceUndefined = false;
    playerRating->Init(own, ladderData.ActualRewardStatus, LadderElement::LadderType::Gold);
}

// An index outside the items is ignored, as is a row object without a LadderElement.
void LadderWindow::BindRow(SceneObject& row, int index) {
    LadderElement* element = row.GetComponent<LadderElement>();
    if (element && index >= 0 && index < int(ladderDataItems.size()))
        element->UpdateItemData(ladderDataItems[std::size_t(index)]);
}

// Remembers the two empty rows that take part in a near move. RunNearMove changes the heights only
// if both have been seen here.
void LadderWindow::RowBound(LadderElement& row) {
    if (row.CurrentDataId() == PlayerLadderPreviousDataId) playerPreviousLadderElement = Ref<LadderElement>(row);
    if (row.CurrentDataId() == PlayerLadderDataId) playerLadderElement = Ref<LadderElement>(row);
}

void LadderWindow::RewardClickHandler(LadderElement& row) {
    const bool own =
        &row == playerRating.Get() || (!row.UserId().empty() && row.UserId() == ladderData.MyPlayer.UserId);
    // A tap on the own reward does nothing once it is earned. While it is available the tap takes
    // it, and before that it shows the tooltip, as for other players.
    if (own && ladderData.ActualRewardStatus == LadderRewardStatus::Earned) return;
    if (own && ladderData.ActualRewardStatus == LadderRewardStatus::Available) {
        if (ladderActions) ladderActions->TakeLadderReward(row.GetRewardBoxType(), true);
        return;
    }
    ShowRewardTooltip(row);
}

void LadderWindow::ShowRewardTooltip(LadderElement& row) {
    TooltipManager* tooltips = TooltipManager::Instance();
    const auto& reward = row.Reward();
    if (!tooltips || !reward || !ladderActions) return;
    // A row high on the screen shows the tooltip below it, one low down above it.
    const bool above = row.Object().GetTransform().Position().y - 0.5f > maxBottomAnchorY->Position().y;
    RectTransform* anchor = above ? row.RewardBottomAnchor() : row.RewardTopAnchor();
    if (!anchor) return;
    tooltips->Show<RewardTooltip>(
        ladderActions->RewardVisualItems(*reward), *anchor, nullptr, std::nullopt,
        above ? TooltipAnchor::AnchorYLineFilter::Top : TooltipAnchor::AnchorYLineFilter::Bottom);
}

// ---- positions ----

float LadderWindow::ItemHeight(int index) const {
    // An index outside the items counts as a row of standard height. A negative height is raised
    // to 0, which matters if the chosen easing overshoots while a row closes.
    if (index < 0 || index >= int(ladderDataItems.size())) return ladderElementSize.y;
    return std::max(0.0f, ladderDataItems[std::size_t(index)].Size.y);
}

Vec2 LadderWindow::PlayerAnchoredPosition(int index) const {
    // Gives the middle of the row, with y falling down the list. A row that starts at 440 and is
    // 100 high gives -490.
    return {0, -(infiniteScrollRect->RowOffset(index) + ItemHeight(index) * 0.5f)};
}

// The scroll offset that brings a row to the middle of the view, kept within the list's ends. With
// rows of 100, no spacing and a view of 600, index 5 gives 500 - 300 + 50 = 250, while index 0
// gives -250 and is raised to 0.
float LadderWindow::ContentPosition(int index) const {
    const float h = ItemHeight(index);
    const float view = scrollRect->ViewRect().GetRect().size.y;
    const float y = infiniteScrollRect->spacing * float(index - 1) + h * float(index) - view * 0.5f + h * 0.5f;
    // A list shorter than its view has no room to scroll: the largest offset is then 0, not less.
    const float largest = std::max(0.0f, infiniteScrollRect->ContentHeight() - view);
    return std::clamp(y, 0.0f, largest);
}

// The time grows with the distance up to a limit. With 0.1 per place and a limit of 1, a move of 4
// places takes 0.4 and one of 30 takes 1.
float LadderWindow::AnimationDuration(int from, int to) const {
    return std::min(animationChangePositionMaxDuration, animationChangePositionDuration * float(std::abs(from - to)));
}

void LadderWindow::SetContentPosition(float y) {
    // Movement left over from the player's last swipe would otherwise carry the content away from
    // the position set here.
    scrollRect->StopMovement();
    RectTransform& content = *scrollRect->content;
    content.SetAnchoredPosition({content.AnchoredPosition().x, y});
}

// Raises the same event as a finished move, so listeners hear of completion whether or not
// anything was animated.
void LadderWindow::PlaceWithoutAnimation(int index) {
    playerLadderPosition->SetAnchoredPosition(PlayerAnchoredPosition(index));
    SetContentPosition(ContentPosition(index));
    LadderWindowAnimationsComplete.Raise();
}

// Moves the marker from one row to another, with a sideways bump and a swell of the own row that
// both return at half time. The start is read on entry, so the row heights must already be at
// their starting values.
void LadderWindow::AddMarkerMoves(Sequence& sequence, int from, int to, float d) {
    RectTransform& marker = *playerLadderPosition;
    marker.SetAnchoredPosition(PlayerAnchoredPosition(from));
    const float startY = PlayerAnchoredPosition(from).y;
    // The new place is read at each step: on a short move its row opens and the old one closes
    // meanwhile, so the place's middle is known only as they do.
    auto progress = std::make_shared<float>(0.0f);
    auto getY = [progress] { return *progress; };
    auto setY = [this, &marker, progress, startY, to](const float& p) {
        *progress = p;
        // With a start of -650, a target of -350 and half the progress, y is -500. If the target
        // has shifted by the next step, the path bends towards it.
        const float y = startY + (PlayerAnchoredPosition(to).y - startY) * p;
        // Each setter keeps the other coordinate as it finds it, so the vertical and the sideways
        // tween can run on the same marker at once.
        marker.SetAnchoredPosition({marker.AnchoredPosition().x, y});
    };
    auto getX = [&marker] { return marker.AnchoredPosition().x; };
    auto setX = [&marker](const float& x) { marker.SetAnchoredPosition({x, marker.AnchoredPosition().y}); };
    constexpr float Bump = 50;
    Transform& container = playerRatingContainer->GetTransform();
    sequence.Insert(0, Tweens::To<float>(*this, getY, setY, 1.0f, d).SetEase(animationEasing));
    sequence.Insert(0, Tweens::To<float>(*this, getX, setX, Bump, d / 2).SetEase(animationEasing));
    sequence.Insert(d / 2, Tweens::To<float>(*this, getX, setX, 0.0f, d / 2).SetEase(animationEasing));
    sequence.Insert(0, Tweens::Scale(container, 1.1f, d / 2).SetEase(animationEasing));
    sequence.Insert(d / 2, Tweens::Scale(container, 1.0f, d / 2).SetEase(animationEasing));
}

// Scrolls the list from the old place to the new one while the marker travels along. The row
// heights do not change here, so the target offset is worked out once.
void LadderWindow::RunFarMove(int from, int to) {
    SetListInput(false);
    const float d = AnimationDuration(from, to);
    Sequence& sequence = Tweens::MakeSequence(*this);
    playerPositionSequence = Ref<Sequence>(&sequence);
    SetContentPosition(ContentPosition(from));
    RectTransform& content = *scrollRect->content;
    auto getY = [&content] { return content.AnchoredPosition().y; };
    auto setY = [this](const float& y) { SetContentPosition(y); };
    sequence.Insert(0, Tweens::To<float>(*this, getY, setY, ContentPosition(to), d).SetEase(animationEasing));
    AddMarkerMoves(sequence, from, to, d);
    sequence.OnComplete(Callback<>(*this, [this] { OnMoveFinished(); }));
}

// The place numbers already count the inserted gap row. The list stays still during the move and
// the rows themselves open and close.
Routine LadderWindow::RunNearMove(int from, int to) {
    SetListInput(false);
    // Centres the view between the two places: for 6 to 3 that is 3 + 3 / 2 = 4 in whole numbers.
    SetContentPosition(ContentPosition(std::min(from, to) + std::abs(from - to) / 2));
    // The list binds its rows at the end of this frame.
    co_await NextFrame();
    const float d = AnimationDuration(from, to);
    Sequence& sequence = Tweens::MakeSequence(*this);
    playerPositionSequence = Ref<Sequence>(&sequence);
    // If one of the two rows was not bound, the heights stay as in the final layout and only the
    // marker moves.
    if (playerLadderElement && playerPreviousLadderElement) {
        auto sizeOf = [this](int id) -> float* {
            for (auto& item : ladderDataItems)
                if (item.Id == id) return &item.Size.y;
            return nullptr;
        };
        auto animate = [this, &sequence, &sizeOf, d](int id, float start, float end) {
            // The tweens keep a pointer to the height inside the vector, so ladderDataItems must
            // not grow, shrink or be cleared while the sequence runs.
            float* height = sizeOf(id);
            if (!height) return;
            *height = start;
            auto get = [height] { return *height; };
            auto set = [this, height](const float& h) {
                *height = h;
                infiniteScrollRect->Refresh();
            };
            sequence.Insert(0, Tweens::To<float>(*this, get, set, end, d).SetEase(animationEasing));
        };
        // The player's row starts closed and the gap starts at full height, which looks like the
        // old order. As they swap sizes the rows between them slide by one place.
        animate(PlayerLadderDataId, ladderElementZeroSize.y, ladderElementSize.y);
        animate(PlayerLadderPreviousDataId, ladderElementSize.y, ladderElementZeroSize.y);
        // The list takes in the starting heights before AddMarkerMoves reads the marker's first
        // position from it.
        infiniteScrollRect->Refresh();
    }
    AddMarkerMoves(sequence, from, to, d);
    sequence.OnComplete(Callback<>(*this, [this] {
        playerLadderElement = {};
        playerPreviousLadderElement = {};
        OnMoveFinished();
    }));
}

// Shared end of both kinds of move: it gives the list its input back before the event is raised,
// so listeners find the window ready for use.
void LadderWindow::OnMoveFinished() {
    playerPositionSequence = {};
    SetListInput(true);
    LadderWindowAnimationsComplete.Raise();
}

void LadderWindow::KillSequence() {
    if (playerPositionRoutine.IsRunning()) {
        playerPositionRoutine.Stop();
        // Cancelled in its one-frame wait: nothing will switch the list's input back on.
        SetListInput(true);
    }
    playerPositionRoutine = {};
    if (Sequence* sequence = playerPositionSequence.Get()) sequence->Kill(true);
    playerPositionSequence = {};
}

// ---- keeping the own row in view, timer, input ----

void LadderWindow::LateUpdate() {
    BaseWindow::LateUpdate();
    // The own row is hidden while results are calculated or the player is not on the board, and
    // there is no marker to follow then.
    if (!playerRatingContainer->ActiveSelf()) return;
    Vec3 position = playerLadderPosition->GetTransform().Position();
    const float top = maxTopAnchorY->Position().y;
    const float bottom = maxBottomAnchorY->Position().y;
    // The bounds are ordered first because std::clamp is undefined when the lower one is greater.
    // While the player's place is outside the view, the own row thus rests at the nearer anchor.
    position.y = std::clamp(position.y, std::min(bottom, top), std::max(bottom, top));
    playerRatingContainer->GetTransform().SetPosition(position);
    UpdateScrollShadows();
}

// A shadow grows with the distance to its end of the list. Scrolled by 60, the top one is at half
// strength; with 30 left to the bottom, the lower one is at a quarter.
void LadderWindow::UpdateScrollShadows() {
    const float scrolled = scrollRect->content->AnchoredPosition().y;
    const float view = scrollRect->ViewRect().GetRect().size.y;
    const float largest = std::max(0.0f, infiniteScrollRect->ContentHeight() - view);
    Color top = scrollShadowColor, bottom = scrollShadowColor;
    top.a = std::clamp(scrolled / ShadowFadeDistance, 0.0f, 1.0f);
    bottom.a = std::clamp((largest - scrolled) / ShadowFadeDistance, 0.0f, 1.0f);
    scrollTopShadowImage->SetColor(top);
    scrollBottomShadowImage->SetColor(bottom);
}

// Stores the time as well as showing it. A value of 0 or less shows the finished text.
void LadderWindow::UpdateLadderTimer(std::int64_t timeLeft) {
    ladderData.TimeLeft = timeLeft;
    timeLeftText->SetText(timeLeft > 0 ? Format(TimerFormatText, Loc().GetCommonCountdown(timeLeft))
                                       : timerFinishedText);
    // A live board with exactly 0 left shows no timer; in another status the same 0 shows the
    // finished text.
    const bool shown = !(timeLeft == 0 && ladderData.Status == LadderStatus::Live);
    timeLeftText->Object().SetActive(shown);
    if (SceneObject* container = timerContainer.Get()) container->SetActive(shown);
}

void LadderWindow::UpdatePlayerLadderRewardStatus(LadderRewardStatus status) {
    // RewardClickHandler decides from this stored status, so it has to change together with the
    // picture. Otherwise a tap could ask again for a reward already taken.
    ladderData.ActualRewardStatus = status;
    playerRating->SetLadderReward(ladderData.MyPlayer.Reward, status);
}

void LadderWindow::EnableScroll(bool isEnable) { SetListInput(isEnable); }

// Both switches have to change together, because IsListInputEnabled reads just the raycaster's
// flag and takes it to stand for the two.
void LadderWindow::SetListInput(bool enabled) {
    infiniteScrollGraphicRaycaster->blocksRaycasts = enabled;
    scrollRect->SetEnabled(enabled);
}

bool LadderWindow::IsListInputEnabled() const { return infiniteScrollGraphicRaycaster->blocksRaycasts; }

void LadderWindow::SetCanBeClosed(bool value) {
    canBeClosed = value;
    if (SceneObject* button = closeButton.Get()) button->SetActive(value);
}

// While closing is not allowed the call is ignored, whether it comes from a control or from code.
void LadderWindow::Close(bool withAnimation) {
    if (canBeClosed) BaseWindow::Close(withAnimation);
}

// Stops a waiting or running move so that it does not go on after closing. The stored places are
// kept, so the next opening can animate from the last one seen.
void LadderWindow::OnClose() {
    KillSequence();
    playerLadderElement = {};
    playerPreviousLadderElement = {};
}

}  // namespace Zestory
