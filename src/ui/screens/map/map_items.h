#pragma once
// The pooled items of the event map: one per event. `MapEventItem` holds what every item shows
// (banner, title, requirement line, progress bar, "new" mark, lock look, select and unselect
// clips); `MapPhaseItem` is the Beginner or Default event with its countdown and its previous
// ladder button, `MapStageItem` a kitchen stage with its difficulty stars, footer icon,
// coming-soon look and side markers.
//
// The map window takes an item from the pool, calls `Init` with a `MapEventItemData` and gives
// it back on the next rebuild; the tutorial reads an item's anchor and hears its clicks.

#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/render/texture.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "meta/map/event_data.h"
#include "meta/map/map_actions.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_states.h"

namespace Zestory {

class ClipPlayer;
class EventStarItem;

// The facts about an event that need the player's profile: what the map window and its items
// both read. The record's own look-ups belong to the meta game's library, above this one.
namespace MapEventFacts {
// The first token of `tokens` that the profile lacks; empty when it holds them all.
std::string FirstMissingToken(const std::vector<std::string>& tokens);
bool IsAvailable(const EventData& event);
bool IsActivityAvailable(const EventData& event);
bool IsFullyAvailable(const EventData& event);
// A Default event is listed, and no Beginner one: what opens the online duel's gate.
bool IsBaseEventAvailable(const std::vector<EventData>& events);
// The bar's fraction, 0 for a road without thresholds.
float ProgressFraction(const ProgressInfo& progress);
}  // namespace MapEventFacts

struct MapEventItemData {
    EventData Data;
    bool IsSelected = false;
    std::shared_ptr<const Sprite> FooterSprite;
    MapBanner Banner;
    // Whether the map lists a Default event and no Beginner one (the online duel's gate).
    bool IsBaseEventAvailable = false;
};

class MapEventItem : public UiClickableElement, public IPoolableUIElement {
public:
    static constexpr const char* RequirementParamFormat = "<color=#FFC93E>{0}</color>";
    static constexpr const char* SelectAnimationClipName = "Event_Tap_In";
    static constexpr const char* UnselectAnimationClipName = "Event_Tap_Out";
    // The duel of the online event opens only with the base event.
    static constexpr std::uint32_t OnlineDuelActivityId = 22;

    EventData Data;
    bool IsSelected = false;

    int PreLoadSize() const override { return 0; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;

    virtual void Init(const MapEventItemData& itemData);
    virtual void SetLockState(bool isLock);
    RectTransform* GetEventItemAnchor() const { return itemAnchor.Get(); }
    void SetSelectedState(bool selected, std::function<void()> onSelectionAnimationDone = {});
    void SetSelectedStateImmediately(bool selected);
    bool IsAvailableLook() const { return isAvailable; }
    bool IsPressAnimationEnabled() const { return pressAnimationEnabled; }
    const Text& Title() const { return *titleText; }
    const Text& Requirement() const { return *requirementText; }
    bool IsRequirementShown() const { return requirementContainer->ActiveSelf(); }
    bool IsProgressShown() const { return progressContainer->ActiveSelf(); }
    bool IsLockShown() const { return lockContainer->ActiveSelf(); }
    float ProgressValue() const;

    void Describe(Fields& fields) override;

protected:
    Ref<UI::Image> bannerImage;
    Ref<Text> titleText;
    Ref<Text> progressText;
    Ref<SceneObject> requirementContainer;
    Ref<SceneObject> progressContainer;
    Ref<SceneObject> lockContainer;
    Ref<SceneObject> newEventContainer;
    std::shared_ptr<const Material> imageLockMaterial;
    std::shared_ptr<const Sprite> bannerDefaultSprite;
    bool isAvailable = false;

private:
    Ref<Text> requirementText;
    Ref<Slider> progressBar;
    Ref<RectTransform> itemAnchor;
    Ref<ClipPlayer> selectionAnimation;
    Vec3 selectedScale{1.05f, 1.05f, 1.05f};
    Color titleTextAvailableColor{1, 1, 1, 1};
    Color tittleTextLockedColor{223 / 255.0f, 237 / 255.0f, 1, 1};
    bool pressAnimationEnabled = false;
    bool defaultsTaken = false;
};

class MapPhaseItem : public MapEventItem {
public:
    Event<MapPhaseItem&> PreviousLadderClickedEvent;

    int PreLoadSize() const override { return 1; }
    void OnReturnToPull() override;
    void Init(const MapEventItemData& itemData) override;
    void SetLockState(bool isLock) override;
    void UpdateTimer(std::int64_t currentTime);
    void PreviousLadderClick() { PreviousLadderClickedEvent.Raise(*this); }
    void UpdateNotificationBadge(bool isLocked);
    bool IsTimerShown() const { return timerContainer->ActiveSelf(); }
    const Text& TimerText() const { return *timerText; }
    bool IsPreviousLadderShown() const { return previousLadder->ActiveSelf(); }
    bool IsBadgeShown() const { return previousLadderNotificationBadge->ActiveSelf(); }

    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> timerContainer;
    Ref<Text> timerText;
    Ref<SceneObject> previousLadder;
    Ref<SceneObject> phaseOutline;
    Ref<SceneObject> previousLadderNotificationBadge;
    bool isPreviousLadderRewardAvailable = false;
};

class MapStageItem : public MapEventItem {
public:
    static constexpr const char* StageStarItemTemplateName = "MapStageStarItem";

    // The side markers of a stage: the left column's item shows its left ones.
    struct Visual {
        Ref<SceneObject> Marker;
        Ref<SceneObject> NewEventNotification;
        void Describe(Fields& fields);
    };

    int PreLoadSize() const override { return 3; }
    void OnReturnToPull() override;
    void Init(const MapEventItemData& itemData) override;
    void SetLockState(bool isLock) override;
    void SetMarkersSide(bool isLeftSide);
    void SetComingSoonState();
    void SetDefaultState(const MapEventItemData& itemData);
    const std::vector<Ref<EventStarItem>>& Stars() const { return difficultyStars; }
    bool IsLeftMarkerShown() const { return leftSideVisual.Marker->ActiveSelf(); }
    bool IsComingSoonShown() const { return comingSoonContainer->ActiveSelf(); }
    const UI::Image& Footer() const { return *footerImage; }

    void Describe(Fields& fields) override;

private:
    void ReleaseStars();

    Ref<UI::Image> footerImage;
    Ref<SceneObject> difficultyContainer;
    Ref<Text> difficultyText;
    Ref<SceneObject> comingSoonContainer;
    std::shared_ptr<const Sprite> comingSoonSprite;
    Visual leftSideVisual;
    Visual rightSideVisual;
    std::vector<Ref<EventStarItem>> difficultyStars;
};

}  // namespace Zestory
