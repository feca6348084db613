#pragma once
// The event map, the fourth screen of the lobby shell: where the player sees the events and picks
// the activity to play next. One vertical scroll holds, top to bottom, a phase title with at most
// one phase item (the first Beginner or Default event the player may enter) and a stage title
// with a two-column grid of kitchen stages, a lock filler closing an odd last row.
//
// The map controller owns the events and the selection: it calls `UpdateData`, and the window
// hands every tap back through `IMapActions`. Items come from the UI pool and go back to it on
// every rebuild and on close.
//
//     map.Init(mapController);
//     map.UpdateData(events, selectedActivityId, subActivityId);

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "meta/map/event_data.h"
#include "meta/map/map_actions.h"
#include "ui/screens/lobby/lobby_screen.h"
#include "ui/screens/map/map_items.h"

namespace Zestory {

class TutorialPanel;

class MapWindow : public LobbyScreen {
public:
    static constexpr const char* StageLockTemplateName = "MapStageLockItem";
    static constexpr const char* StageItemTemplateName = "MapStageItem";
    static constexpr const char* PhaseItemTemplateName = "MapPhaseItem";
    static constexpr const char* ComingSoonKey = "coming_soon";
    static constexpr const char* ToastPreset = "FlyingTextDefault";
    static constexpr float HelperHideDelay = 4.0f;
    static constexpr float TutorialDelay = 0.5f;

    // The order of the map: visual type, then sort order, then finish time, as one weighted sum
    // 3·c1 + 2·c2 + c3 of the three comparisons (so some mixed pairs count as equal).
    struct MapEventComparer {
        int Compare(const EventData& a, const EventData& b) const;
    };

    Event<> OnFinishOpenMap;
    Event<const EventData&> OnEventCreate;

    void Init(IMapActions& actions);
    using BaseWindow::Init;

    void UpdateData(const std::vector<EventData>& events, std::uint32_t selectedActivityId, std::int64_t subActivityId);
    void UpdateNotificationBadges(bool isLocked);
    void StartTutorialRoutine();
    void StopTutorialRoutine();

    // For the lessons.
    TutorialPanel* GetTutorialPanel();
    void EnableScroll(bool isEnabled);
    MapPhaseItem* GetNoviceEventItem() const;
    MapPhaseItem* GetDefaultEventItem() const;
    MapStageItem* GetMapEventItem(std::uint32_t activityId) const;
    // Any item of the event, phase or stage: what the driver taps.
    MapEventItem* FindEventItem(std::uint32_t eventId) const;

    const std::vector<Ref<MapPhaseItem>>& PhaseItems() const { return phaseItems; }
    const std::vector<Ref<MapStageItem>>& StageItems() const { return stageItems; }
    const std::vector<EventData>& SortedEvents() const { return sortedEvents; }
    bool HasStageLockItem() const { return bool(stageLockItem); }
    int PhaseSelectedIndex() const { return phaseSelectedIndex; }
    int StageRowSelectedIndex() const { return stageRowSelectedIndex; }
    bool IsSelectionAnimationActive() const { return isSelectionAnimationActive; }
    bool IsPhaseTitleShown() const { return phaseTitle->ActiveSelf(); }
    bool IsStageTitleShown() const { return stageTitle->Object().ActiveSelf(); }
    RectTransform& StageContainer() const { return *stageContainer; }
    ScrollRect& Scroll() const { return *scrollRect; }
    // Scrolls the list so that the whole item is in view, for the lessons and the driver.
    void ScrollTo(const MapEventItem& item);

    void Close(bool withAnimation = false) override;
    void OnUnfocus() override;
    void OnFinishOpen() override;
    void OnClose() override {}
    void UpdateWindow() override {}

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void Destroyed() override;

private:
    void ClearItems();
    void CreateMapPhaseItem(const EventData& eventData, std::uint32_t selectedActivityId);
    MapEventItemData ItemData(const EventData& eventData, std::uint32_t selectedActivityId, bool withFooter) const;
    void ItemClickHandler(UiClickableElement& element);
    void PreviousLadderClickHandler(MapPhaseItem& item);
    void OnSelectionAnimationDone(const EventData& data);
    void TryShowEventHelper(const std::string& token);
    Routine WaitAndShowTutorial();
    void TriggerTutorial();

    Ref<SceneObject> phaseTitle;
    Ref<RectTransform> phaseContainer;
    Ref<RectTransform> stageTitle;
    Ref<RectTransform> stageContainer;
    Ref<GridLayoutGroup> stageGrid;
    Ref<ScrollRect> scrollRect;

    IMapActions* mapActions = nullptr;
    std::vector<Ref<MapPhaseItem>> phaseItems;
    std::vector<Ref<MapStageItem>> stageItems;
    Ref<EmptyPoolableElement> stageLockItem;
    MapEventComparer mapEventComparer;
    std::vector<EventData> sortedEvents;
    bool isBaseEventAvailable = false;
    int phaseSelectedIndex = -1;
    int stageRowSelectedIndex = -1;
    RoutineHandle tutorialEventRoutine;
    Ref<TutorialPanel> tutorialPanel;
    bool isSelectionAnimationActive = false;
};

}  // namespace Zestory
