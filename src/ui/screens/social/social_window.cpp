/*
 * Draws friends and friendship requests as pooled rows and keeps them in step with the friends
 * manager. Opening a tab subscribes it to list, presence and status events, draws the cached list
 * and then requests a new one; closing it unsubscribes. Each redraw releases the old rows, creates
 * and sorts new ones, and starts them offline, so a presence pass has to follow. The window itself
 * listens to the manager separately, for errors, the invite code and the friend count. Managers
 * and services are looked up at each use and may be null.
 */
#include "ui/screens/social/social_window.h"

#include "base/format.h"
#include "base/log.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene_object.h"
#include "net/services/friends_manager.h"
#include "net/services/profile_service.h"
#include "net/services/social_services.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "telemetry/analytics/analytic_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/social/friend_entries.h"

namespace Zestory {

ZESTORY_COMPONENT(FriendListEntries);
ZESTORY_COMPONENT(FriendItemV2);
ZESTORY_COMPONENT(FriendRequestItemV2);
ZESTORY_COMPONENT(UiFriendsTabV2);
ZESTORY_COMPONENT(UiMessagesTabV2);
ZESTORY_COMPONENT(SocialWindow);
ZESTORY_COMPONENT(SocialWindowV2);

namespace {

// Built on first use, so it does not depend on the initialisation order of statics in other source
// files.
const Logger& SocialLog() {
    static const Logger log{"SocialWindow"};
    return log;
}

// OnErrorReceived drops the two negative codes for every service; it gives the three below a
// special text only when they come from Friends.
constexpr int Aborted = -4;
constexpr int Running = -3;
constexpr int OwnCode = 400;
constexpr int NoSuchCode = 404;
constexpr int ServerError = 500;

// Null while there is no UI manager, so callers check the result before creating or releasing
// rows.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

ITopicsService* Topics() { return Game::Vexo() ? Game::Vexo()->TopicsBox() : nullptr; }

const char* ServiceName(ServiceType service) {
    switch (service) {
        case ServiceType::Invites: return "Invites";
        case ServiceType::Friends: return "Friends";
        case ServiceType::Notifications: return "Notifications";
        case ServiceType::Topics: return "Topics";
        default: return "None";
    }
}

}  // namespace

// ---- rows ----

void FriendListEntries::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Operation("AddFriend", &FriendListEntries::AddFriend);
    fields.Operation("ShowSocialNetworkPage", &FriendListEntries::ShowSocialNetworkPage);
}

void FriendListEntries::AddFriend() {
    if (Game::uiManager) Game::uiManager->ShowWindow<AddFriendWindow>();
}

void FriendListEntries::ShowSocialNetworkPage() { FriendEntries::OpenSocialNetworkPage(); }

void OnlineDot::Describe(Fields& fields) {
    fields.Required("onlinePoint", onlinePoint);
    fields.Value("onlineColor", onlineColor);
    fields.Value("busyColor", busyColor);
}

// An offline status hides the holder and leaves the colour as it was. The sub-status counts only
// for someone who is not offline: online with busy gives the busy colour, offline with busy gives
// no dot.
void OnlineDot::Show(SceneObject& holder, ::topics::UserStatus status, ::topics::UserSubStatus sub) const {
    const bool online = status != ::topics::UserStatusOffline;
    holder.SetActive(online);
    if (online) onlinePoint->SetColor(sub == ::topics::UserSubStatusBusy ? busyColor : onlineColor);
}

void FriendItemV2::Describe(Fields& fields) {
    BaseSocialItem::Describe(fields);
    fields.Required("friendAvatarImage", friendAvatarImage);
    fields.Required("friendNameText", friendNameText);
    fields.Required("cupsCountText", cupsCountText);
    fields.Required("backgroundImage", backgroundImage);
    fields.Required("playerBackImage", playerBackImage);
    fields.Value("backgroundSprite", backgroundSprite);
    // The dot is a plain struct, so its fields are described as part of the row's own.
    dot.Describe(fields);
    fields.Operation("ShowInfo", &FriendItemV2::ShowInfo);
    fields.Operation("ShowTooltip", &FriendItemV2::ShowTooltip);
}

void FriendItemV2::OnGetFromPool() {
    // A row that showed the player's own face shows the template's picture again.
    friendAvatarImage->Clear();
}

// The player's own row is created from an empty entry and stops here. A reused row may still hold
// the previous person's name and id at that point, so Init must fill it next.
void FriendItemV2::PostInitialize() {
    if (Data().userid().empty()) return;
    userName = FriendEntries::DisplayName(Data());
    friendNameText->SetText(userName);
    // Friends and the player alike get zero cups, which leaves the order of the list to the names.
    cupsCount = 0;
    cupsCountText->SetText("0");
    userId = Data().userid();
}

// Reads the profile instead of Data(), which is an empty entry for this row.
void FriendItemV2::Init() {
    auto& profile = Game::Profile();
    userName = profile.SharedSettings().PlayerName();
    friendNameText->SetText(userName);
    cupsCount = 0;
    cupsCountText->SetText("0");
    userId = profile.SharedSettings().UserId();
    UpdateAvatar(profile.Avatars().SelectedBuiltinAvatarId());
}

// Sprite 0 is the player's background and sprite 1 a friend's. The size check covers a short list:
// with one sprite, a friend's row keeps whatever background it already has.
void FriendItemV2::SetIsPlayer(bool value) {
    isPlayer = value;
    const std::size_t index = value ? 0 : 1;
    if (index < backgroundSprite.size()) backgroundImage->SetSprite(backgroundSprite[index]);
    playerBackImage->SetActive(value);
}

// Missing configs and an id without a view both end in an empty name, which clears the picture
// instead of leaving the former one.
void FriendItemV2::UpdateAvatar(std::uint32_t avatarId) {
    const auto* avatars = Game::configs ? Game::configs->Get<Configs::AvatarsConfigEntity>() : nullptr;
    const std::string view = avatars ? avatars->GetAvatarView(avatarId) : std::string();
    if (view.empty())
        friendAvatarImage->Clear();
    else
        friendAvatarImage->SetAvatar(view);
}

// The dot's own object is the holder here, whereas a request row shows and hides a separate
// object.
void FriendItemV2::UpdateStatus(::topics::UserStatus status, ::topics::UserSubStatus subStatus) {
    dot.Show(dot.onlinePoint->Object(), status, subStatus);
}

// The player's own row has no friend entry to open a card from, so its details are requested from
// the profile service. Other rows pass their entry straight on.
void FriendItemV2::ShowInfo() {
    if (userId == FriendEntries::OwnUserId()) {
        IVexo* vexo = Game::Vexo();
        if (!vexo) return;
        const std::string id = userId;
        // The callback captures a copy of the id and not the row, because the row may be back in
        // the pool, or showing someone else, by the time the answer arrives.
        vexo->ProfileService().GetUsersDetails({id}, [id](int, const ::profiles::GetUsersSettingsResponse* answer) {
            // The UI manager is checked again since it may have gone while the request was
            // running. A null or empty answer opens nothing.
            if (!answer || answer->usersettings_size() == 0 || !Game::uiManager) return;
            const auto& first = answer->usersettings(0);
            const auto entry = FriendEntries::Find(first.userid());
            // An id that is not found among the friends is given the blocked state on the card.
            const auto state = entry ? ::friends::FriendState(entry->state()) : ::friends::FriendStateBlocked;
            if (auto* card = Game::uiManager->GetWindow<PlayerInfoWindow>()) {
                // The card is filled before it is shown.
                card->Init(first.name(), state, id);
                Game::uiManager->ShowWindow<PlayerInfoWindow>();
            }
        });
        return;
    }
    FriendWindows::ShowPlayerInfo(Data());
}

void FriendItemV2::ShowTooltip() {
    // This keeps the balloon off the player's own row, whose entry has no id.
    if (Data().userid().empty()) return;
    RectTransform& rect = *Object().GetRectTransform();
    FriendWindows::ShowFriendBalloon(Data(), rect, nullptr);
}

void FriendRequestItemV2::Describe(Fields& fields) {
    BaseSocialItem::Describe(fields);
    fields.Required("friendNameText", friendNameText);
    fields.Required("statusText", statusText);
    fields.Required("acceptButton", acceptButton);
    fields.Required("declineButton", declineButton);
    fields.Required("waitingObject", waitingObject);
    fields.Required("onlinePointObject", onlinePointObject);
    dot.Describe(fields);
    fields.Operation("Accept", &FriendRequestItemV2::Accept);
    fields.Operation("Decline", &FriendRequestItemV2::Decline);
    fields.Operation("OpenPlayerInfo", &FriendRequestItemV2::OpenPlayerInfo);
}

std::string FriendRequestItemV2::UserId() const { return FriendEntries::Details(Data()).userid(); }

// The state decides text and buttons together. A received request shows accept and decline; a sent
// one shows decline and the waiting mark; an entry in neither state shows "Error" with all three
// hidden.
void FriendRequestItemV2::PostInitialize() {
    cupsCount = 0;
    userName = FriendEntries::DisplayName(Data());
    friendNameText->SetText(userName);
    const bool sent = FriendEntries::HasState(Data(), ::friends::FriendStateInvited);
    const bool received = FriendEntries::HasState(Data(), ::friends::FriendStateInvite);
    if (sent)
        statusText->SetText(LocalizedText("your_request"));
    else if (received)
        statusText->SetText(LocalizedText("friendship_offer"));
    else
        statusText->SetText("Error");
    acceptButton->SetActive(received);
    declineButton->SetActive(sent || received);
    waitingObject->SetActive(sent);
}

void FriendRequestItemV2::UpdateStatus(::topics::UserStatus status, ::topics::UserSubStatus subStatus) {
    dot.Show(*onlinePointObject, status, subStatus);
}

// The row does not change itself here; the tab redraws when the manager announces an updated list.
void FriendRequestItemV2::Accept() {
    if (IFriendsManager* manager = FriendEntries::Manager()) manager->FriendsAdd({Data().userid()});
    FriendEntries::Activity("in_friend_request_confirmed", Data().userid());
}

// Decline is shown for both directions, so the same removal refuses a received request and
// withdraws a sent one.
void FriendRequestItemV2::Decline() {
    if (IFriendsManager* manager = FriendEntries::Manager()) manager->FriendsRemove({Data().userid()});
    FriendEntries::DeclineActivity(Data());
}

void FriendRequestItemV2::OpenPlayerInfo() { FriendWindows::ShowPlayerInfo(Data()); }

// ---- the list tabs ----

template <class T>
SceneObject* UiFriendsBaseTab<T>::Content() const {
    // The scroll rect may have no content assigned, so callers can get null.
    RectTransform* content = scrollRect->content.Get();
    return content ? &content->Object() : nullptr;
}

template <class T>
GridLayoutGroup* UiFriendsBaseTab<T>::ContentGrid() const {
    SceneObject* content = Content();
    return content ? content->GetComponent<GridLayoutGroup>() : nullptr;
}

template <class T>
void UiFriendsBaseTab<T>::Open(bool isSilent) {
    UiBaseTab::Open(isSilent);
    if (activeView) activeView->SetActive(true);
    if (disabledView) disabledView->SetActive(false);
    IFriendsManager* manager = FriendEntries::Manager();
    // Comparing with the remembered manager keeps a second Open without a Close from adding the
    // handlers twice.
    if (manager && subscribed != manager) {
        subscribed = manager;
        manager->OnFriendListUpdated.Add(*this, &UiFriendsBaseTab::OnListUpdated);
        manager->OnFriendsPresence.Add(*this, &UiFriendsBaseTab::UpdatePresence);
        if (ITopicsService* topics = Topics()) topics->OnNewStatusInfo.Add(*this, &UiFriendsBaseTab::UpdateStatus);
        Subscribe(*manager);
    }
    // The cached list is drawn at once so the tab need not wait for the reply. Presence comes
    // second because the rebuild leaves every row offline.
    UpdateFriendList();
    UpdatePresence();
    if (manager) manager->GetFriends();
}

template <class T>
void UiFriendsBaseTab<T>::Close(bool isSilent) {
    UiBaseTab::Close(isSilent);
    if (activeView) activeView->SetActive(false);
    if (disabledView) disabledView->SetActive(true);
    IFriendsManager* manager = FriendEntries::Manager();
    // Handlers are removed only when the current manager is the one subscribed to. Otherwise the
    // remembered pointer is compared and forgotten, never dereferenced.
    if (manager && manager == subscribed) {
        manager->OnFriendListUpdated.Remove(*this, &UiFriendsBaseTab::OnListUpdated);
        manager->OnFriendsPresence.Remove(*this, &UiFriendsBaseTab::UpdatePresence);
        if (ITopicsService* topics = Topics()) topics->OnNewStatusInfo.Remove(*this, &UiFriendsBaseTab::UpdateStatus);
        Unsubscribe(*manager);
    }
    // Clearing this lets the next Open subscribe again, even to the same manager.
    subscribed = nullptr;
}

template <class T>
void UiFriendsBaseTab<T>::OnListUpdated() {
    UpdateFriendList();
    UpdatePresence();
}

// Runs first in every rebuild, so released rows can be reused for the new list. It also hides the
// empty note; the rebuild shows it again if needed.
template <class T>
void UiFriendsBaseTab<T>::ClearAll() {
    if (UiPoolManager* pool = Pool())
        for (T* item : items) pool->ReleaseElement(*item);
    items.clear();
    noFriendsText->SetActive(false);
}

// The comparator is three-way, negative meaning a goes first: 12 cups against 7 gives -1. Equal
// cups compare names byte by byte, so "Zoe" comes before "adam".
template <class T>
void UiFriendsBaseTab<T>::SortItems() {
    CollectionUtil::QuickSort(items, [](T* a, T* b) {
        if (a->CupsCount() != b->CupsCount()) return a->CupsCount() > b->CupsCount() ? -1 : 1;
        return a->UserName().compare(b->UserName());
    });
    // The rows take places from 0 upwards, so the fixed buttons must be moved to the front after
    // this call, not before.
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->LayoutNode().SetSiblingIndex(int(i));
}

template <class T>
void UiFriendsBaseTab<T>::UpdateScrolling() {
    RectTransform* content = scrollRect->content.Get();
    GridLayoutGroup* grid = ContentGrid();
    if (!content) return;
    // Rows have just been added or released, so the layout is rebuilt now; otherwise the content
    // height read below could still be the old one.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    const float cell = grid ? grid->cellSize.y : 0;
    const float viewport = scrollRect->Object().GetRectTransform()->Size().y;
    scrollRect->vertical = viewport < content->Size().y + cell;
}

// Brings the whole list up to date from the manager's presence snapshot. A row whose id is not in
// it is set offline, and with no manager the snapshot is empty, so all rows go offline.
template <class T>
void UiFriendsBaseTab<T>::UpdatePresence() {
    IFriendsManager* manager = FriendEntries::Manager();
    const std::vector<Presence> presence = manager ? manager->GetPresence() : std::vector<Presence>{};
    if (OnlineText) {
        const int online = manager ? manager->GetFriendsOnlineCount() : 0;
        OnlineText->SetText(Format(LocalizedText("online"), online));
    }
    for (T* item : items) {
        const std::string id = item->UserId();
        auto found =
            std::find_if(presence.begin(), presence.end(), [&](const Presence& p) { return p.userid() == id; });
        if (found != presence.end())
            item->UpdateStatus(found->status(), found->substatus());
        else
            item->UpdateStatus(::topics::UserStatusOffline, ::topics::UserSubStatusNone);
    }
}

// Applies one pushed status without a rebuild. The search stops at the first row with that id, and
// an id without a row is ignored. The online count is left for UpdatePresence.
template <class T>
void UiFriendsBaseTab<T>::UpdateStatus(const ::topics::StatusInfo& info) {
    for (T* item : items)
        if (item->UserId() == info.userid()) {
            item->UpdateStatus(info.status(), info.substatus());
            return;
        }
}

// The template's bodies live in this source file, so other files can link only to the row types
// instantiated here. A tab for a new row type needs its own line.
template class UiFriendsBaseTab<FriendItemV2>;
template class UiFriendsBaseTab<FriendRequestItemV2>;

void UiFriendsTabV2::Describe(Fields& fields) {
    UiFriendsBaseTab::Describe(fields);
    fields.Required("socialNetworkButton", socialNetworkButton);
}

// Called from Open and undone from Close, so avatar changes reach the tab only while it is
// subscribed.
void UiFriendsTabV2::Subscribe(IFriendsManager&) {
    Game::Profile().Avatars().ValueChangedEvent.Add(*this, &UiFriendsTabV2::OnAvatarChangedHandler);
}

void UiFriendsTabV2::Unsubscribe(IFriendsManager&) {
    Game::Profile().Avatars().ValueChangedEvent.Remove(*this, &UiFriendsTabV2::OnAvatarChangedHandler);
}

// The player's own row is added only when there is at least one confirmed friend to stand beside.
// With pending requests alone, the tab shows the empty note.
void UiFriendsTabV2::UpdateFriendList() {
    ClearAll();
    UiPoolManager* pool = Pool();
    IFriendsManager* manager = FriendEntries::Manager();
    const std::vector<::friends::Friend> list = manager ? manager->Friends() : std::vector<::friends::Friend>{};
    const bool anyFriend = std::any_of(list.begin(), list.end(), [](const ::friends::Friend& f) {
        return FriendEntries::HasState(f, ::friends::FriendStateFriend);
    });
    SceneObject* content = Content();
    // The previous own row has just gone back to the pool and may return as a friend's row.
    // Keeping the reference would let an avatar change paint the player's face on it.
    userItem = Ref<FriendItemV2>();
    if (pool && anyFriend) {
        if (auto* own =
                UiItemsFactory::CreateItem<FriendItemV2>(*pool, content, ::friends::Friend{}, this, FriendItemName)) {
            own->Init();
            own->UpdateStatus(::topics::UserStatusOffline, ::topics::UserSubStatusNone);
            own->SetIsPlayer(true);
            userItem = Ref<FriendItemV2>(*own);
            items.push_back(own);
        }
    } else {
        noFriendsText->SetActive(true);
    }
    for (const auto& entry : list) {
        // Entries in other states, such as pending requests, stay out of this tab.
        if (!pool || !FriendEntries::HasState(entry, ::friends::FriendStateFriend)) continue;
        auto* row = UiItemsFactory::CreateItem<FriendItemV2>(*pool, content, entry, this, FriendItemName);
        if (!row) continue;
        row->UpdateStatus(::topics::UserStatusOffline, ::topics::UserSubStatusNone);
        // A pooled row may have been the player's before, so the flag and background are set for
        // friends too.
        row->SetIsPlayer(false);
        items.push_back(row);
    }
    SortItems();
    // Each call moves its object to the very front, so the last one wins: add-friend ends at place
    // 0, the social network button at 1 and the rows from 2.
    socialNetworkButton->SetAsFirstSibling();
    addFriendButton->SetAsFirstSibling();
    // The player's row counts as well: one friend makes two items and hides the button.
    socialNetworkButton->SetActive(items.empty());
    UpdateScrolling();
}

void UiFriendsTabV2::ShowSocialNetworkPage() { FriendEntries::OpenSocialNetworkPage(); }

// A missing snapshot counts as avatar 0, so going from none to a selected 0 does nothing. The own
// row exists only while there are friends, hence the check on it.
void UiFriendsTabV2::OnAvatarChangedHandler(const std::shared_ptr<const pdata::Avatars>& now,
                                            const std::shared_ptr<const pdata::Avatars>& before) {
    const std::uint32_t selected = now ? now->selected() : 0;
    const std::uint32_t previous = before ? before->selected() : 0;
    if (userItem && selected != previous) userItem->UpdateAvatar(selected);
}

void UiMessagesTabV2::Describe(Fields& fields) {
    UiFriendsBaseTab::Describe(fields);
    fields.Required("onlineText", onlineText);
}

void UiMessagesTabV2::Init() {
    UiFriendsBaseTab::Init();
    if (IFriendsManager* manager = FriendEntries::Manager()) Listen(*manager);
}

// Both Init and the window's Listen call this, so the handler is removed before it is added to
// keep it single. It is separate from the subscription made in Open and outlives Close.
void UiMessagesTabV2::Listen(IFriendsManager& manager) {
    manager.OnFriendListUpdated.Remove(*this, &UiMessagesTabV2::OnNotificationUpdate);
    manager.OnFriendListUpdated.Add(*this, &UiMessagesTabV2::OnNotificationUpdate);
}

// Unlike the badge, the list covers both directions: two requests received and one sent give three
// rows and a count of 3.
void UiMessagesTabV2::UpdateFriendList() {
    ClearAll();
    UiPoolManager* pool = Pool();
    IFriendsManager* manager = FriendEntries::Manager();
    const std::vector<::friends::Friend> list = manager ? manager->Friends() : std::vector<::friends::Friend>{};
    SceneObject* content = Content();
    for (const auto& entry : list) {
        const bool request = FriendEntries::HasState(entry, ::friends::FriendStateInvite) ||
                             FriendEntries::HasState(entry, ::friends::FriendStateInvited);
        if (!pool || !request) continue;
        auto* row = UiItemsFactory::CreateItem<FriendRequestItemV2>(*pool, content, entry, this, MessageItemName);
        // A row that could not be created is skipped, so the empty note and the count reflect the
        // rows actually shown.
        if (!row) continue;
        row->UpdateStatus(::topics::UserStatusOffline, ::topics::UserSubStatusNone);
        items.push_back(row);
    }
    noFriendsText->SetActive(items.empty());
    SortItems();
    addFriendButton->SetAsFirstSibling();
    UpdateScrolling();
    onlineText->SetText(Format(LocalizedText("count"), int(items.size())));
}

// Counts received requests only, as these await the player's answer. While the tab's object is
// inactive in the hierarchy it returns early and the badge keeps its last state.
void UiMessagesTabV2::OnNotificationUpdate() {
    if (!Object().ActiveInHierarchy()) return;
    IFriendsManager* manager = FriendEntries::Manager();
    const std::vector<::friends::Friend> list = manager ? manager->Friends() : std::vector<::friends::Friend>{};
    const auto received = std::count_if(list.begin(), list.end(), [](const ::friends::Friend& f) {
        return FriendEntries::HasState(f, ::friends::FriendStateInvite);
    });
    if (NotificationObject) NotificationObject->SetActive(received > 0);
    if (NotificationText) NotificationText->SetText(std::to_string(received));
}

// ---- the window ----

void SocialWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("uiTabsController", uiTabsController);
    fields.Required("tabsParent", tabsParent);
    fields.Operation("Close", &SocialWindow::CloseClick);
}

void SocialWindow::Init() {
    BaseWindow::Init();
    // Tabs are initialised before Listen, which asks the controller for the requests tab.
    uiTabsController->InitTabs();
    if (IFriendsManager* manager = FriendEntries::Manager()) Listen(*manager);
}

void SocialWindow::Listen(IFriendsManager& manager) {
    // The window can be bound both by Init and from outside; the same manager a second time must
    // not add the handlers again, or each error would raise two toasts.
    if (listened == &manager) return;
    listened = &manager;
    manager.OnFriendsManagerError.Add(*this, &SocialWindow::OnErrorReceived);
    manager.OnGetInviteCode.Add(*this, &SocialWindow::OnGetInviteCode);
    manager.OnFriendListUpdated.Add(*this, &SocialWindow::OnFriendListUpdated);
    if (auto* requests = uiTabsController->Get<UiMessagesTabV2>()) requests->Listen(manager);
}

void SocialWindow::OnOpen() {
    BaseWindow::OnOpen();
    // The locks are refreshed before a tab is chosen and shown.
    uiTabsController->UpdateLockedStatus();
    SetLockedStatus(false);
}

// Both ways of closing hide the tabs with the same non-silent call.
void SocialWindow::OnClose() { OnCloseSilent(); }

void SocialWindow::OnCloseSilent() { uiTabsController->HideAll(false); }

void SocialWindow::UpdateWindow() { uiTabsController->UpdateTabs(); }

// The order of the checks matters. A 404 from Friends shows the unknown-code text and is not
// logged, while a 404 from Topics shows its own message and is logged with the service name.
void SocialWindow::OnErrorReceived(ServiceType service, int code, const std::string& message) {
    if (code == Aborted || code == Running) return;
    if (service == ServiceType::Friends && code == OwnCode) return FriendEntries::Toast(OwnCodeMessage);
    if (service == ServiceType::Friends && (code == NoSuchCode || code == ServerError))
        return FriendEntries::Toast(NoSuchCodeMessage);
    FriendEntries::Toast(message);
    SocialLog().Error(message + ":" + ServiceName(service));
}

void SocialWindow::OnGetInviteCode() {
    IFriendsManager* manager = FriendEntries::Manager();
    const ::pdata::Invites* invites = manager ? manager->Invites() : nullptr;
    if (invites) Analytic::AnalyticManager::SetProperty("inv_code", invites->invitecode());
}

// Reports the number of confirmed friends only when it changes, since the list event can come
// without a new count. The stored count starts at 0, so a first list without friends reports
// nothing.
void SocialWindow::OnFriendListUpdated() {
    IFriendsManager* manager = FriendEntries::Manager();
    const std::vector<::friends::Friend> list = manager ? manager->Friends() : std::vector<::friends::Friend>{};
    const int count = int(std::count_if(list.begin(), list.end(), [](const ::friends::Friend& f) {
        return FriendEntries::HasState(f, ::friends::FriendStateFriend);
    }));
    if (count == friendsCount) return;
    friendsCount = count;
    Analytic::AnalyticManager::SetProperty("friends_count", std::to_string(count));
}

// With no active tab yet, the friends tab is opened; otherwise the active one is shown again, so
// the player's choice is not overridden.
void SocialWindowV2::SetLockedStatus(bool silent) {
    tabsParent->SetActive(true);
    if (!uiTabsController->ActiveTab())
        uiTabsController->ShowSpecific<UiFriendsTabV2>(silent);
    else
        uiTabsController->ShowActive(silent);
}

}  // namespace Zestory
