/*
 * Shows a row for each level of an activity and lets the user start or complete one. `SetData`
 * rebuilds the rows and preselects the first level; a tap on a row moves the selection, which
 * `PlayLevel` and `PlayOffline` hand to the lobby actions. A row's complete button reaches the
 * window as an event; the window then asks the server and redraws the row from the answer. Rows
 * are borrowed from the interface pool, so they are unsubscribed and handed back before a rebuild
 * and on close.
 */
#include "devtools/cheats/cheat_select_level_window.h"

#include "core/game.h"
#include "engine/scene/fields.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/object_fly_module.h"

namespace Zestory::UI::Cheat {

ZESTORY_COMPONENT(CheatSelectLevelItem);
ZESTORY_COMPONENT(CheatSelectLevelWindow);

namespace {
constexpr const char* ItemPool = "CheatSelectLevelItem";
constexpr int StatusOk = 200;
}  // namespace

// ---- a row ----

void CheatSelectLevelItem::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Required("descriptionText", descriptionText);
    fields.Required("selectedObject", selectedObject);
    fields.Required("completedObject", completedObject);
    fields.Optional("buttonScaler", buttonScaler);
    fields.Required("completeButton", completeButton);
    fields.Operation("CompleteClick", &CheatSelectLevelItem::CompleteClick);
}

// The scaler is an optional field. Resetting it here keeps a reused row from starting with a
// leftover animation.
void CheatSelectLevelItem::OnReturnToPull() {
    if (buttonScaler) buttonScaler->ResetAnimation();
}

// Runs when a row is taken from the pool and again when the server answers a completion, so it
// sets every visible part afresh, including the complete button that `CompleteClick` disabled.
void CheatSelectLevelItem::Init(std::uint32_t levelId, std::uint32_t activity, bool completed) {
    LevelId = levelId;
    activityId = activity;
    descriptionText->SetText("LevelId: " + std::to_string(levelId) + (completed ? "\nCompleted" : ""));
    selectedObject->SetActive(false);
    completedObject->SetActive(completed);
    completeButton->SetInteractable(true);
}

void CheatSelectLevelItem::SetSelected(bool selected) { selectedObject->SetActive(selected); }
bool CheatSelectLevelItem::IsSelected() const { return selectedObject->ActiveSelf(); }

void CheatSelectLevelItem::CompleteClick() {
    // Disabled before the event goes out, so a second tap cannot send another request while the
    // first is pending.
    completeButton->SetInteractable(false);
    CompleteRequestedEvent.Raise(*this);
}

// ---- the window ----

void CheatSelectLevelWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("eventContainer", eventContainer);
    fields.Operation("PlayLevel", &CheatSelectLevelWindow::PlayLevel);
    fields.Operation("Close", &CheatSelectLevelWindow::CloseClick);
    fields.Operation("PlayOffline", &CheatSelectLevelWindow::PlayOffline);
}

void CheatSelectLevelWindow::SetData(SvConfigGame::Activity activity) {
    const auto& levels = activity.levels().levels();
    // An activity without levels leaves 0 selected and no rows.
    selectedLevelId = levels.empty() ? 0 : levels[0];
    ClearItems();
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    if (!pool) return;
    Profile::ProfileFacade& profile = Game::Profile();
    for (const std::uint32_t levelId : levels) {
        auto* item = pool->GetElement<CheatSelectLevelItem>(ItemPool, eventContainer.Get(), false, true);
        // A level for which the pool gives no row is skipped; the others are still listed.
        if (!item) continue;
        item->ClickedEvent.Add(*this, &CheatSelectLevelWindow::OnItemClicked);
        item->CompleteRequestedEvent.Add(*this, &CheatSelectLevelWindow::OnCompleteRequested);
        // The events are asked only once the profile is initialized; until then each level shows
        // as not completed.
        const bool completed = profile.IsInitialized() && profile.Events().IsLevelCompleted(activity.id(), levelId);
        item->Init(levelId, activity.id(), completed);
        item->SetSelected(levelId == selectedLevelId);
        levelItems.emplace_back(item);
    }
}

void CheatSelectLevelWindow::OnClose() { ClearItems(); }

void CheatSelectLevelWindow::ClearItems() {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (const Ref<CheatSelectLevelItem>& item : levelItems) {
        if (!item) continue;
        // The pool may hand the same row out again, and `SetData` subscribes each time, so the
        // handlers must come off before the release.
        item->ClickedEvent.Remove(*this, &CheatSelectLevelWindow::OnItemClicked);
        item->CompleteRequestedEvent.Remove(*this, &CheatSelectLevelWindow::OnCompleteRequested);
        if (pool) pool->ReleaseElement(*item);
    }
    levelItems.clear();
}

void CheatSelectLevelWindow::OnItemClicked(UiClickableElement& element) {
    auto* clicked = dynamic_cast<CheatSelectLevelItem*>(&element);
    if (!clicked) return;
    selectedLevelId = clicked->LevelId;
    // Selection goes by level id, so choosing one row also clears the marker on the previously
    // selected one.
    for (const Ref<CheatSelectLevelItem>& item : levelItems)
        if (item) item->SetSelected(item->LevelId == selectedLevelId);
}

void CheatSelectLevelWindow::OnCompleteRequested(CheatSelectLevelItem& item) {
    if (!tavo) return;
    // The answer may arrive after the window or the row is gone. Both are captured as `Ref` and
    // tested before use, each independently of the other.
    tavo->CompleteLevelCheat(item.ActivityId(), item.LevelId,
                             [self = Ref<CheatSelectLevelWindow>(this), row = Ref<CheatSelectLevelItem>(&item)](
                                 int code, const ::tavo::CompleteLevelResponse*) {
                                 // Any code other than 200 draws the row as not completed, with
                                 // its button enabled for another try.
                                 if (row) row->Init(row->LevelId, row->ActivityId(), code == StatusOk);
                                 if (self && self->levelCompleteAnswered) self->levelCompleteAnswered();
                             });
}

void CheatSelectLevelWindow::PlayLevel() {
    Close(false);
    MatchmakerInfo info;
    info.LevelId = selectedLevelId;
    info.PlayWithBot = true;
    if (lobbyControllerActions) lobbyControllerActions->StartMatch(info);
}

void CheatSelectLevelWindow::PlayOffline() {
    // Read before closing, so nothing that runs during the close can change which level starts.
    const std::uint32_t levelId = selectedLevelId;
    Close(false);
    if (lobbyControllerActions) lobbyControllerActions->StartOfflineMatch(levelId);
}

}  // namespace Zestory::UI::Cheat
