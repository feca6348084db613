#include "ui/screens/map/map_window.h"

#include "base/collection_util.h"
#include "base/time_data.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "devtools/drive/game_hooks.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "tutorial/tutorial_level_hooks.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/screen_utils.h"
#include "ui/widgets/text_utils.h"

namespace Zestory {

ZESTORY_COMPONENT(MapWindow);

namespace {

UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

void ShowToast(const std::string& text) {
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(text, MapWindow::ToastPreset);
}

}  // namespace

int MapWindow::MapEventComparer::Compare(const EventData& a, const EventData& b) const {
    const int c1 = Sign(int(a.EventVisualType()), int(b.EventVisualType()));
    const int c2 = Sign(a.EventVisual.eventsortorder(), b.EventVisual.eventsortorder());
    const int c3 = Sign(a.Activity.FinishTime, b.Activity.FinishTime);
    return 3 * c1 + 2 * c2 + c3;
}

void MapWindow::Describe(Fields& fields) {
    LobbyScreen::Describe(fields);
    fields.Required("phaseTitle", phaseTitle);
    fields.Required("phaseContainer", phaseContainer);
    fields.Required("stageTitle", stageTitle);
    fields.Required("stageContainer", stageContainer);
    fields.Required("stageGrid", stageGrid);
    fields.Required("scrollRect", scrollRect);
}

namespace {

// The driver's `pick-event`: opens the map through the shell, then gives the centre of the event's
// item once the map is focused and the item scrolled into view.
std::optional<Vec2> EventPixel(int eventId) {
    UIManager* ui = Game::uiManager;
    auto* shell = ui ? ui->GetWindow<LobbyWindowV2>() : nullptr;
    auto* map = ui ? ui->GetWindow<MapWindow>() : nullptr;
    if (!shell || !map || !shell->IsActive() || shell->IsScrolling()) return std::nullopt;
    if (shell->SelectedIndex() != LobbyWindowV2::MapWindowIndex) {
        // Rewards due from a finished run show first; the player takes them, then the map opens.
        if (!ui->IsOpenedWindow<CollectRewardsWindow>()) shell->SelectMapWindow();
        return std::nullopt;
    }
    MapEventItem* item = map->IsFocused() ? map->FindEventItem(std::uint32_t(eventId)) : nullptr;
    UI::Image* card = item ? item->GetEventItemAnchor()->Object().GetComponent<UI::Image>() : nullptr;
    Canvas* canvas = card ? card->GetCanvas() : nullptr;
    if (!canvas) return std::nullopt;
    map->ScrollTo(*item);
    const auto corners = card->Rect().WorldCorners();
    const auto view = map->Scroll().Viewport()->WorldCorners();
    const float centre = (corners[0].y + corners[2].y) * 0.5f;
    if (centre <= view[0].y || centre >= view[2].y) return std::nullopt;
    return WorldToScreenPoint(*canvas, (corners[0] + corners[2]) * 0.5f);
}

}  // namespace

void MapWindow::Init(IMapActions& actions) {
    mapActions = &actions;
    Drive::GameHooks::eventPixel = EventPixel;
}

void MapWindow::Destroyed() {
    ClearItems();
    LobbyScreen::Destroyed();
}

// ---- rebuilding ----

MapEventItemData MapWindow::ItemData(const EventData& eventData, std::uint32_t selectedActivityId,
                                     bool withFooter) const {
    MapEventItemData data;
    data.Data = eventData;
    data.IsSelected = eventData.Activity.ActivityId == selectedActivityId;
    if (withFooter) data.FooterSprite = mapActions->GetKitchenFooterIcon(eventData.Activity.ActivityId);
    data.Banner = mapActions->GetMapBanner(eventData.Activity.Visual.VisualInfo.banner());
    data.IsBaseEventAvailable = isBaseEventAvailable;
    return data;
}

void MapWindow::UpdateData(const std::vector<EventData>& events, std::uint32_t selectedActivityId,
                           std::int64_t /*subActivityId*/) {
    if (isSelectionAnimationActive || !mapActions) return;
    ClearItems();

    sortedEvents = events;
    const MapEventComparer comparer = mapEventComparer;
    CollectionUtil::QuickSort(sortedEvents,
                              [comparer](const EventData& a, const EventData& b) { return comparer.Compare(a, b); });
    isBaseEventAvailable = MapEventFacts::IsBaseEventAvailable(sortedEvents);

    for (const auto& event : sortedEvents) {
        if (event.IsDebug || event.EventVisualType() == SvConfigCommon::EventVisualTypeKitchen) continue;
        if (!MapEventFacts::IsAvailable(event)) continue;
        CreateMapPhaseItem(event, selectedActivityId);
        break;
    }
    phaseTitle->SetActive(!phaseItems.empty());
    // An empty phase block takes no room either.
    phaseContainer->Object().SetActive(!phaseItems.empty());
    stageTitle->Object().SetAsLastSibling();
    stageContainer->Object().SetAsLastSibling();

    UiPoolManager* pool = Pool();
    int rows = 0;
    for (const auto& event : sortedEvents) {
        if (event.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen || !pool) continue;
        auto* item = pool->GetElement<MapStageItem>(StageItemTemplateName, &stageContainer->Object());
        if (!item) break;
        item->ClickedEvent.Add(*this, &MapWindow::ItemClickHandler);
        item->Init(ItemData(event, selectedActivityId, true));
        const bool opensRow = stageItems.size() % 2 == 0;
        if (opensRow) ++rows;
        item->SetMarkersSide(opensRow);
        stageItems.emplace_back(item);
        if (event.Activity.ActivityId == selectedActivityId) stageRowSelectedIndex = rows - 1;
    }
    stageTitle->Object().SetActive(!stageItems.empty());
    if (stageItems.size() % 2 == 1 && pool) {
        if (auto* filler = pool->GetElement<EmptyPoolableElement>(StageLockTemplateName, &stageContainer->Object()))
            stageLockItem = Ref<EmptyPoolableElement>(filler);
    }

    const Vec2 cell = stageGrid->cellSize;
    stageContainer->SetSizeDelta({2 * cell.x + stageGrid->spacing.x, float(rows) * cell.y});

    const int total = (phaseTitle->ActiveSelf() ? 1 : 0) + (stageTitle->Object().ActiveSelf() ? 1 : 0) + rows +
                      int(phaseItems.size());
    float position = 1;
    if (phaseSelectedIndex >= 0) position = ScreenUtils::GetScrollVerticalPosition(phaseSelectedIndex + 1, total);
    if (stageRowSelectedIndex >= 0)
        position = ScreenUtils::GetScrollVerticalPosition(total - rows + stageRowSelectedIndex, total);
    if (RectTransform* content = scrollRect->content.Get()) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    scrollRect->SetVerticalNormalizedPosition(position);

    UpdateNotificationBadges(mapActions->IsNotificationBadgesLocked());
}

void MapWindow::CreateMapPhaseItem(const EventData& eventData, std::uint32_t selectedActivityId) {
    UiPoolManager* pool = Pool();
    if (!pool) return;
    auto* item = pool->GetElement<MapPhaseItem>(PhaseItemTemplateName, &phaseContainer->Object());
    if (!item) return;
    item->ClickedEvent.Add(*this, &MapWindow::ItemClickHandler);
    item->PreviousLadderClickedEvent.Add(*this, &MapWindow::PreviousLadderClickHandler);
    item->Init(ItemData(eventData, selectedActivityId, false));
    item->UpdateTimer(TimeData::ServerUnixTimeNowMs());
    phaseItems.emplace_back(item);
    if (eventData.Activity.ActivityId == selectedActivityId) phaseSelectedIndex = int(phaseItems.size()) - 1;
    OnEventCreate.Raise(eventData);
}

void MapWindow::ClearItems() {
    phaseSelectedIndex = stageRowSelectedIndex = -1;
    UiPoolManager* pool = Pool();
    if (stageLockItem && pool) pool->ReleaseElement(*stageLockItem);
    stageLockItem = {};
    for (auto& item : stageItems) {
        if (!item) continue;
        item->ClickedEvent.Remove(*this, &MapWindow::ItemClickHandler);
        if (pool) pool->ReleaseElement(*item);
    }
    for (auto& item : phaseItems) {
        if (!item) continue;
        item->ClickedEvent.Remove(*this, &MapWindow::ItemClickHandler);
        item->PreviousLadderClickedEvent.Remove(*this, &MapWindow::PreviousLadderClickHandler);
        if (pool) pool->ReleaseElement(*item);
    }
    stageItems.clear();
    phaseItems.clear();
}

void MapWindow::UpdateNotificationBadges(bool isLocked) {
    for (auto& item : phaseItems)
        if (item) item->UpdateNotificationBadge(isLocked);
}

// ---- taps ----

void MapWindow::ItemClickHandler(UiClickableElement& element) {
    auto* tapped = dynamic_cast<MapEventItem*>(&element);
    if (!tapped || !mapActions) return;
    const EventData data = tapped->Data;
    if (data.IsComingSoon) {
        ShowToast(LocalizationManager::Instance()->Get(ComingSoonKey));
        return;
    }
    std::string token = MapEventFacts::FirstMissingToken(data.EventRequiredSimpleTokens);
    if (token.empty() && data.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen)
        token = MapEventFacts::FirstMissingToken(data.Activity.ActivityRequiredSimpleTokens);
    if (token.empty() && data.Activity.ActivityId == MapEventItem::OnlineDuelActivityId && !isBaseEventAvailable)
        token = MapEventFacts::FirstMissingToken(data.Activity.ActivityRequiredSimpleTokens);
    if (!token.empty()) {
        ShowToast(SimpleTokenUtil::GetSimpleTokenDescription(token, "", false));
        TryShowEventHelper(token);
        return;
    }
    if (tapped->IsSelected) {
        mapActions->CheckRewardsAndChangeActivity(data.EventId, data.Activity.ActivityId, data.Activity.SubActivityId);
        return;
    }
    mapActions->BlockUIInput(true);
    isSelectionAnimationActive = true;
    for (auto& item : phaseItems)
        if (item && item.Get() != tapped) item->SetSelectedState(false);
    for (auto& item : stageItems)
        if (item && item.Get() != tapped) item->SetSelectedState(false);
    Ref<MapWindow> self(*this);
    tapped->SetSelectedState(true, [self, data] {
        if (self) self->OnSelectionAnimationDone(data);
    });
}

void MapWindow::OnSelectionAnimationDone(const EventData& data) {
    mapActions->BlockUIInput(false);
    // The controller's answer rebuilds the map: the flag is cleared first so that it may.
    isSelectionAnimationActive = false;
    mapActions->CheckRewardsAndChangeActivity(data.EventId, data.Activity.ActivityId, data.Activity.SubActivityId);
}

TutorialPanel* MapWindow::GetTutorialPanel() {
    if (!tutorialPanel && Game::uiManager)
        tutorialPanel = Ref<TutorialPanel>(Game::uiManager->GetPanel<TutorialPanel>());
    return tutorialPanel.Get();
}

void MapWindow::TryShowEventHelper(const std::string& token) {
    const auto* tokens = Game::configs ? Game::configs->Get<Configs::SimpleTokenTypesConfigEntity>() : nullptr;
    const auto type = tokens ? tokens->GetSimpleTokenType(token) : nullptr;
    if (!type || !type->has_visual() || !type->visual().has_activity()) return;
    MapStageItem* item = GetMapEventItem(type->visual().activity().activityid());
    TutorialPanel* panel = GetTutorialPanel();
    if (!item || !panel || !item->GetEventItemAnchor()) return;
    panel->HideHand();
    // The hand lives on the tutorial panel, which no step has shown here: its dimmed container stays hidden.
    if (!panel->Object().ActiveSelf()) panel->Object().SetActive(true);
    panel->ShowHand(*item->GetEventItemAnchor(), 0, true, HelperHideDelay);
}

void MapWindow::PreviousLadderClickHandler(MapPhaseItem& item) {
    if (mapActions) mapActions->OpenPreviousLadder(item.Data.EventId);
}

// ---- look-ups ----

MapPhaseItem* MapWindow::GetNoviceEventItem() const {
    for (const auto& item : phaseItems)
        if (item && item->Data.EventVisualType() == SvConfigCommon::EventVisualTypeBeginner) return item.Get();
    return nullptr;
}

MapPhaseItem* MapWindow::GetDefaultEventItem() const {
    for (const auto& item : phaseItems)
        if (item && item->Data.EventVisualType() == SvConfigCommon::EventVisualTypeDefault) return item.Get();
    return nullptr;
}

MapStageItem* MapWindow::GetMapEventItem(std::uint32_t activityId) const {
    for (const auto& item : stageItems)
        if (item && item->Data.Activity.ActivityId == activityId) return item.Get();
    return nullptr;
}

MapEventItem* MapWindow::FindEventItem(std::uint32_t eventId) const {
    for (const auto& item : phaseItems)
        if (item && item->Data.EventId == eventId) return item.Get();
    for (const auto& item : stageItems)
        if (item && item->Data.EventId == eventId) return item.Get();
    return nullptr;
}

void MapWindow::ScrollTo(const MapEventItem& item) {
    RectTransform* content = scrollRect->content.Get();
    RectTransform* viewport = scrollRect->Viewport();
    if (!content || !viewport) return;
    const auto view = viewport->WorldCorners();
    const auto corners = item.Object().GetRectTransform()->WorldCorners();
    const float centre = (corners[0].y + corners[2].y) * 0.5f;
    // Whole in the view already; otherwise it is centred (a card cut by the view's edge is half
    // under the wallet bar).
    if (corners[0].y >= view[0].y && corners[2].y <= view[2].y) return;
    const float viewHeight = view[2].y - view[0].y;
    const float contentHeight = content->Size().y * (view[2].y - view[0].y) / std::max(1.0f, viewport->Size().y);
    const float scrollable = contentHeight - viewHeight;
    if (scrollable <= 0) return;
    const auto contentCorners = content->WorldCorners();
    // 1 shows the top, 0 the bottom.
    const float fromTop = contentCorners[2].y - centre - viewHeight * 0.5f;
    scrollRect->SetVerticalNormalizedPosition(std::clamp(1 - fromTop / scrollable, 0.0f, 1.0f));
}

void MapWindow::EnableScroll(bool isEnabled) { scrollRect->SetEnabled(isEnabled); }

// ---- frame, focus, lessons ----

void MapWindow::Update() {
    LobbyScreen::Update();
    const std::int64_t now = TimeData::ServerUnixTimeNowMs();
    for (auto& item : phaseItems)
        if (item) item->UpdateTimer(now);
}

void MapWindow::StartTutorialRoutine() {
    StopTutorialRoutine();
    if (Object().ActiveInHierarchy() && Game::routines)
        tutorialEventRoutine = Game::routines->Routines().Start(*this, WaitAndShowTutorial());
}

void MapWindow::StopTutorialRoutine() {
    tutorialEventRoutine.Stop();
    tutorialEventRoutine = {};
}

Routine MapWindow::WaitAndShowTutorial() {
    co_await WaitSeconds(TutorialDelay);
    TriggerTutorial();
}

void MapWindow::TriggerTutorial() {
    for (const auto& item : phaseItems) {
        if (!item) continue;
        if (MapEventFacts::IsFullyAvailable(item->Data) &&
            item->Data.EventVisualType() == SvConfigCommon::EventVisualTypeDefault) {
            if (Game::tutorial) Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::BaseEventCreate, {});
            return;
        }
    }
}

void MapWindow::OnUnfocus() {
    if (isSelectionAnimationActive) {
        isSelectionAnimationActive = false;
        if (mapActions) mapActions->BlockUIInput(false);
    }
    if (TutorialPanel* panel = GetTutorialPanel()) panel->HideHand();
    LobbyScreen::OnUnfocus();
}

void MapWindow::OnFinishOpen() {
    if (Object().ActiveInHierarchy()) OnFinishOpenMap.Raise();
}

void MapWindow::Close(bool withAnimation) {
    LobbyScreen::Close(withAnimation);
    ClearItems();
}

}  // namespace Zestory
