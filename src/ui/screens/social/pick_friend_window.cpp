/*
 * Lists the friends who are online as pooled rows with check boxes and starts a cooperative match
 * with the ticked ones. The Init that takes the game state, level and actions must come before
 * Play can do anything. OnOpen subscribes to the friends manager and asks for the list; each
 * presence or error event rebuilds the rows. A tick travels from the row through
 * SelectionChangedEvent to UpdatePlayAndSelectAll, which sets the Play button and the select-all
 * box, while ignoreSelectAll keeps that box from writing back to the rows.
 */
#include "ui/screens/social/pick_friend_window.h"

#include "base/format.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "meta/start_level/matchmaker_info.h"
#include "net/services/friends_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/social/friend_entries.h"
#include "ui/widgets/decorative_animators.h"
#include "ui/widgets/in_progress_indicator.h"

namespace Zestory {

ZESTORY_COMPONENT(PickFriendItem);
ZESTORY_COMPONENT(PickFriendWindow);

namespace {
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }
constexpr const char* PickFriendItemName = "PickFriendItem";
}  // namespace

// ---- a row ----

void PickFriendItem::Describe(Fields& fields) {
    BaseSocialItem::Describe(fields);
    fields.Required("playerName", playerName);
    fields.Required("playerChecked", playerChecked);
}

void PickFriendItem::Created() {
    BaseSocialItem::Created();
    playerChecked->ValueChanged.Add(*this, &PickFriendItem::OnCheckChanged);
}

std::string PickFriendItem::UserId() const { return FriendEntries::Details(Data()).userid(); }

// The name as sent, not the cleaned form that the row shows; empty when the entry has no details.
std::string PickFriendItem::UserName() const { return FriendEntries::Details(Data()).name(); }

void PickFriendItem::PostInitialize() {
    playerName->SetText(FriendEntries::DisplayName(Data()));
    playerChecked->SetIsOn(false);
}

void PickFriendItem::OnReturnToPull() {
    // Listeners go first, so that unticking a released row does not reach the window.
    SelectionChangedEvent.Clear();
    playerChecked->SetIsOn(false);
}

void PickFriendItem::OnCheckChanged(bool) { SelectionChangedEvent.Raise(*this); }

// ---- the window ----

void PickFriendWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("addFriendButton", addFriendButton);
    fields.Required("socialNetworkButton", socialNetworkButton);
    fields.Required("scrollRect", scrollRect);
    fields.Required("noFriendsObject", noFriendsObject);
    fields.Required("grayscaleAnimator", grayscaleAnimator);
    fields.Required("playTextShadow", playTextShadow);
    fields.Value("greenShadowColor", greenShadowColor);
    fields.Value("grayShadowColor", grayShadowColor);
    fields.Required("selectAllCheckbox", selectAllCheckbox);
    fields.Required("playButton", playButton);
    fields.Required("online", online);
    fields.Required("inProgressIndicator", inProgressIndicator);
    fields.Operation("Play", &PickFriendWindow::Play);
    fields.Operation("Close", &PickFriendWindow::CloseClick);
}

void PickFriendWindow::Init() {
    BaseWindow::Init();
    // Removed before it is added, so that a repeated Init leaves one subscription.
    selectAllCheckbox->ValueChanged.Remove(*this, &PickFriendWindow::OnSelectAll);
    selectAllCheckbox->ValueChanged.Add(*this, &PickFriendWindow::OnSelectAll);
}

void PickFriendWindow::Init(StartGameState state, std::uint32_t levelId, ILobbyControllerActions* actions) {
    gameState = state;
    gameLevelId = levelId;
    lobbyActions = actions;
    Reset();
}

bool PickFriendWindow::IsSpinnerShown() const { return inProgressIndicator->IsActive(); }

SceneObject* PickFriendWindow::Content() const {
    RectTransform* content = scrollRect->content.Get();
    return content ? &content->Object() : nullptr;
}

void PickFriendWindow::OnOpen() {
    BaseWindow::OnOpen();
    online->SetText(Format(LocalizedText("available_friends"), std::string()));
    // Stays on until UpdateFriendsOnline runs, which happens on presence or on an error.
    inProgressIndicator->SetIsActive(true);
    ClearContent();
    IFriendsManager* manager = FriendEntries::Manager();
    if (!manager) return;
    // Opening again with the same manager must not add the handlers twice.
    if (manager != subscribed) {
        subscribed = manager;
        manager->OnFriendsPresence.Add(*this, &PickFriendWindow::UpdateFriendsOnline);
        // An error also rebuilds the list, from whatever FriendsOnline() then holds, and so ends
        // the spinner.
        manager->OnFriendsManagerError.Add(*this,
                                           [this](ServiceType, int, const std::string&) { UpdateFriendsOnline(); });
    }
    manager->GetFriends();
}

void PickFriendWindow::OnClose() { Reset(); }

void PickFriendWindow::Reset() {
    // subscribed is compared and not dereferenced, since the manager it points to may have been
    // replaced since OnOpen.
    if (IFriendsManager* manager = FriendEntries::Manager(); manager && manager == subscribed) {
        manager->OnFriendsPresence.RemoveAll(*this);
        manager->OnFriendsManagerError.RemoveAll(*this);
    }
    subscribed = nullptr;
    noFriendsObject->SetActive(false);
    grayscaleAnimator->SetGrayscale(0);
    playTextShadow->outlineColor = greenShadowColor;
    playTextShadow->SetSettingsDirty();
    // Without the flag, unticking the box would run OnSelectAll and change the rows.
    ignoreSelectAll = true;
    selectAllCheckbox->SetIsOn(false);
    ignoreSelectAll = false;
    selectAllCheckbox->SetInteractable(false);
    playButton->SetInteractable(false);
}

void PickFriendWindow::ClearContent() {
    if (UiPoolManager* pool = Pool())
        for (PickFriendItem* item : items) {
            item->SelectionChangedEvent.RemoveAll(*this);
            pool->ReleaseElement(*item);
        }
    items.clear();
}

void PickFriendWindow::UpdateFriendsOnline() {
    IFriendsManager* manager = FriendEntries::Manager();
    std::vector<::friends::Friend> available;
    // Online entries in another state, such as a pending invitation, are left out.
    if (manager)
        for (const auto& entry : manager->FriendsOnline())
            if (FriendEntries::HasState(entry, ::friends::FriendStateFriend)) available.push_back(entry);
    ClearContent();
    const bool any = !available.empty();
    noFriendsObject->SetActive(!any);
    grayscaleAnimator->SetGrayscale(any ? 0 : 1);
    selectAllCheckbox->SetInteractable(any);
    UiPoolManager* pool = Pool();
    for (const auto& entry : available) {
        if (!pool) break;
        auto* row = UiItemsFactory::CreateItem<PickFriendItem>(*pool, Content(), entry, this, PickFriendItemName);
        if (!row) continue;
        row->SelectionChangedEvent.Add(*this, &PickFriendWindow::OnSelectionChanged);
        items.push_back(row);
    }
    // Each call moves its button to the front, so the second one ends up first: add friend, social
    // network, then the rows.
    socialNetworkButton->SetAsFirstSibling();
    addFriendButton->SetAsFirstSibling();
    socialNetworkButton->SetActive(items.empty());
    if (RectTransform* content = scrollRect->content.Get()) {
        // The content's size is read just below and could still be that of the old rows without
        // this rebuild.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        const auto* grid = content->Object().GetComponent<GridLayoutGroup>();
        const float cell = grid ? grid->cellSize.y : 0;
        // Scrolling turns on once the content plus one more cell no longer fits: in a view 600
        // high with cells of 120, content of 500 scrolls, since 620 is more than 600, and content
        // of 480 does not.
        scrollRect->vertical = scrollRect->Object().GetRectTransform()->Size().y < content->Size().y + cell;
    }
    // Counts the rows made, which can be fewer than the available friends when the pool gives
    // none.
    online->SetText(Format(LocalizedText("available_friends"), int(items.size())));
    inProgressIndicator->SetIsActive(false);
    // A rebuild unticks every row: Play and the select-all box follow at once.
    UpdatePlayAndSelectAll();
}

void PickFriendWindow::SetPlayable(bool playable) {
    playButton->SetInteractable(playable);
    playTextShadow->outlineColor = playable ? greenShadowColor : grayShadowColor;
    playTextShadow->SetSettingsDirty();
}

void PickFriendWindow::UpdatePlayAndSelectAll() {
    const auto ticked = std::count_if(items.begin(), items.end(), [](PickFriendItem* i) { return i->IsSelected(); });
    ignoreSelectAll = true;
    // The box turns on when every row is ticked and off when none is; a partial count leaves it as
    // it was. With three rows, unticking one after select-all leaves the box on until the last
    // tick goes.
    if (!items.empty() && std::size_t(ticked) == items.size()) selectAllCheckbox->SetIsOn(true);
    if (ticked == 0) selectAllCheckbox->SetIsOn(false);
    ignoreSelectAll = false;
    SetPlayable(ticked > 0);
}

void PickFriendWindow::OnSelectionChanged(PickFriendItem&) { UpdatePlayAndSelectAll(); }

void PickFriendWindow::OnSelectAll(bool on) {
    if (ignoreSelectAll) return;
    // The loop walks a copy, because each tick calls back into this window and items could change
    // under it.
    for (PickFriendItem* item : std::vector<PickFriendItem*>(items)) {
        if (on)
            item->Select();
        else
            item->UnSelect();
    }
}

void PickFriendWindow::Play() {
    // In any other game state, or before Init has given the actions, a press does nothing.
    if (gameState != StartGameState::SpecialCooperative || !lobbyActions) return;
    MatchmakerInfo info;
    info.LevelId = gameLevelId;
    for (PickFriendItem* item : items)
        if (item->IsSelected()) info.FriendIds.push_back(item->Data().userid());
    if (info.FriendIds.empty()) return;
    lobbyActions->StartMatch(std::move(info));
}

}  // namespace Zestory
