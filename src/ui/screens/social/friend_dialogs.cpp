/*
 * Runs the friends dialogs: each is filled with a friend entry or user id before it is shown, and
 * its buttons send requests to the friends manager. Requests do not edit the dialogs' data
 * directly; the manager's events bring the outcome back. The removal question and the player card
 * look their user up again on a list update, then refill themselves or close. Windows subscribe in
 * OnOpen and unsubscribe in OnClose, remembering which manager they joined. The functions at the
 * end are the entry points that fill and show a dialog or balloon.
 */
#include "ui/screens/social/friend_dialogs.h"

#include "base/format.h"
#include "base/loop.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/platform/clipboard.h"
#include "engine/scene/scene_object.h"
#include "net/services/friends_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/social/friend_entries.h"

namespace Zestory {

ZESTORY_COMPONENT(AddFriendWindow);
ZESTORY_COMPONENT(AddFriendInfoWindow);
ZESTORY_COMPONENT(RemoveFriendWindow);
ZESTORY_COMPONENT(PlayerInfoWindow);
ZESTORY_COMPONENT(FriendTooltip);

namespace {

// Takes the whole code point, so a letter outside ASCII such as U+00E9 is refused instead of being
// cut down to a byte that might match.
bool IsAsciiAlphanumeric(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Changes only a to z and leaves every other byte as it is, whatever the locale. For 'b' the sum
// is 98 - 97 + 65 = 66, which is 'B'.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// One clipboard for the game: the system's once the window is up.
Clipboard& GameClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

}  // namespace

// ---- windows that follow the list ----

void FriendListWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    // Derived windows get their "Close" operation from here, so their own Describe must call this
    // one.
    fields.Operation("Close", &FriendListWindow::CloseClick);
}

void FriendListWindow::OnOpen() {
    BaseWindow::OnOpen();
    // A close request left from an earlier showing must not shut the window that has just been
    // opened.
    closeWhenFocused = false;
    IFriendsManager* manager = FriendEntries::Manager();
    // Opening twice with the same manager adds no second handler. With no manager the window still
    // opens, but does not follow the list.
    if (!manager || manager == subscribed) return;
    subscribed = manager;
    manager->OnFriendListUpdated.Add(*this, &FriendListWindow::OnFriendListUpdated);
}

void FriendListWindow::OnClose() {
    closeWhenFocused = false;
    IFriendsManager* manager = FriendEntries::Manager();
    // The remembered pointer is only compared, never dereferenced: the manager may have been
    // replaced since OnOpen, and the handler is removed only from the one it was added to.
    if (manager && manager == subscribed)
        manager->OnFriendListUpdated.Remove(*this, &FriendListWindow::OnFriendListUpdated);
    subscribed = nullptr;
}

// Called when the window's friend has left the list. A window covered by another one only sets the
// flag, since closing is left until it is on top; OnFocus picks the flag up later.
void FriendListWindow::CloseSelf() {
    if (!IsActive()) return;
    if (Game::uiManager && Game::uiManager->TopWindow() == this) {
        Close(true);
        return;
    }
    closeWhenFocused = true;
}

void FriendListWindow::OnFocus() {
    BaseWindow::OnFocus();
    if (!closeWhenFocused) return;
    // Cleared before posting, so a second focus event does not queue a second close.
    closeWhenFocused = false;
    // The window manager is still handing the focus over: close once it is done.
    GetLoop().Post(Callback<>(*this, [this] {
        // Checked again because the loop runs this later, when the window may already be closed or
        // covered by another.
        if (IsActive() && Game::uiManager && Game::uiManager->TopWindow() == this) Close(true);
    }));
}

// ---- add a friend by code ----

void AddFriendWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("codeText", codeText);
    fields.Required("codeInput", codeInput);
    // SendInvite is overloaded; the cast picks the version without arguments, which reads the code
    // from the input field.
    fields.Operation("SendInvite", static_cast<void (AddFriendWindow::*)()>(&AddFriendWindow::SendInvite));
    fields.Operation("CopyCode", &AddFriendWindow::CopyCode);
    fields.Operation("Close", &AddFriendWindow::CloseClick);
}

void AddFriendWindow::Init() {
    BaseWindow::Init();
    codeInput->characterLimit = CodeLength;
    // Returning 0 drops the typed character. Lower case letters pass here and are raised
    // afterwards by OnValueChanged, so the player need not switch case.
    codeInput->onValidateInput = [](const std::string&, int, char32_t added) -> char32_t {
        return IsAsciiAlphanumeric(added) ? added : 0;
    };
    // Each handler is removed before it is added, so running Init again does not make one submit
    // send two invites.
    codeInput->Submitted.Remove(*this, &AddFriendWindow::OnSubmit);
    codeInput->Submitted.Add(*this, &AddFriendWindow::OnSubmit);
    codeInput->ValueChanged.Remove(*this, &AddFriendWindow::OnValueChanged);
    codeInput->ValueChanged.Add(*this, &AddFriendWindow::OnValueChanged);
}

void AddFriendWindow::OnOpen() {
    BaseWindow::OnOpen();
    IFriendsManager* manager = FriendEntries::Manager();
    const ::pdata::Invites* invites = manager ? manager->Invites() : nullptr;
    // The player's own code, to be passed on to a friend. It stays blank while the manager has no
    // invites, and CopyCode copies whatever is shown here.
    codeText->SetText(invites ? invites->invitecode() : std::string());
    // Clears the code typed during the last showing, without running OnValueChanged.
    codeInput->SetTextWithoutNotify("");
    codeInput->ActivateInputField();
    if (manager && manager != subscribed) {
        subscribed = manager;
        manager->OnFriendsAddByInviteCodeDone.Add(*this, &AddFriendWindow::OnFriendsAddByInviteCodeDone);
    }
}

void AddFriendWindow::OnClose() {
    IFriendsManager* manager = FriendEntries::Manager();
    if (manager && manager == subscribed)
        manager->OnFriendsAddByInviteCodeDone.Remove(*this, &AddFriendWindow::OnFriendsAddByInviteCodeDone);
    subscribed = nullptr;
}

void AddFriendWindow::Update() {
    BaseWindow::Update();
    UpdatePositionWithKeyboard();
}

void AddFriendWindow::OnValueChanged(const std::string& text) {
    const std::string upper = Upper(text);
    // Written back only when something changed, and without notifying, so the correction does not
    // call this handler again. Typing "ab1" gives "AB1".
    if (upper != text) codeInput->SetTextWithoutNotify(upper);
}

void AddFriendWindow::OnSubmit(const std::string&) {
    // Ending the input by cancelling it also arrives as a submit, and must not send the code.
    if (!codeInput->WasCanceled()) SendInvite();
}

void AddFriendWindow::SendInvite() { SendInvite(codeInput->GetText()); }

void AddFriendWindow::SendInvite(const std::string& code) {
    IFriendsManager* manager = FriendEntries::Manager();
    const ::pdata::Invites* invites = manager ? manager->Invites() : nullptr;
    // The order of the checks decides which message the player sees. An empty code would also fail
    // the length test, so it is caught first. "AB12" has size 4, not 6, and ends at the length
    // message with nothing sent. The own-code test is skipped while there are no invites.
    if (code.empty()) return FriendEntries::Toast(LocalizedText("invite_code_cant_be_empty"));
    if (invites && code == invites->invitecode()) return FriendEntries::Toast(LocalizedText("invite_code_is_your_own"));
    if (code.size() != std::size_t(CodeLength))
        return FriendEntries::Toast(LocalizedText("invite_code_should_have_6_char"));
    // Tested after the checks on the text, so a mistyped code is still explained when there is no
    // manager.
    if (!manager) return;
    manager->FriendsAddByInviteCode(code);
    FriendEntries::Activity("out_friend_request", code);
}

void AddFriendWindow::CopyCode() { GameClipboard().SetText(codeText->GetText()); }

// The toast appears even if the player has moved on, but the window closes only while it is active
// and on top, so that a window opened over it is not disturbed.
void AddFriendWindow::OnFriendsAddByInviteCodeDone() {
    FriendEntries::Toast(LocalizedText("friend_request_was_sent"));
    if (IsActive() && Game::uiManager && Game::uiManager->TopWindow() == this) Close(true);
}

// ---- a notice ----

void AddFriendInfoWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("sayText", sayText);
    fields.Operation("Close", &AddFriendInfoWindow::CloseClick);
}

void AddFriendInfoWindow::Init(const std::string& userId, const std::string& localizationKey) {
    friendId = userId;
    sayText->SetText(LocalizedText(localizationKey));
}

// ---- removal ----

void RemoveFriendWindow::Describe(Fields& fields) {
    FriendListWindow::Describe(fields);
    fields.Required("sayText", sayText);
    fields.Operation("RemoveFriend", &RemoveFriendWindow::RemoveFriend);
    fields.Operation("DoNotRemove", &RemoveFriendWindow::DoNotRemove);
}

// Used both to open the question and to refresh it after a list update. It keeps its own copy of
// the entry, so the caller's may go away.
void RemoveFriendWindow::Init(const ::friends::Friend& entry) {
    friendData = entry;
    sayText->SetText(Format(LocalizedText("delete_friend_message"), FriendEntries::DisplayName(entry)));
}

// Leaves the window open. It closes through OnFriendListUpdated, once an updated list no longer
// holds this user.
void RemoveFriendWindow::RemoveFriend() {
    if (IFriendsManager* manager = FriendEntries::Manager()) manager->FriendsRemove({friendData.userid()});
    FriendEntries::Activity("delete_friend", friendData.userid());
}

void RemoveFriendWindow::OnFriendListUpdated() {
    // The lookup goes by user id, the part of the stored entry that identifies the friend, so a
    // changed name or state is picked up by the new Init.
    if (const auto entry = FriendEntries::Find(friendData.userid()))
        Init(*entry);
    else
        CloseSelf();
}

// ---- the card ----

void PlayerInfoWindow::Describe(Fields& fields) {
    FriendListWindow::Describe(fields);
    fields.Required("playerNameText", playerNameText);
    fields.Required("cupsTotalText", cupsTotalText);
    fields.Required("burgerCupsText", burgerCupsText);
    fields.Required("hotdogCupsText", hotdogCupsText);
    fields.Required("burgerKitchenIcon", burgerKitchenIcon);
    fields.Required("hotdogKitchenIcon", hotdogKitchenIcon);
    fields.Required("addButtonObject", addButtonObject);
    fields.Required("removeButtonObject", removeButtonObject);
    fields.Required("inviteSendedObject", inviteSendedObject);
    fields.Required("inviteReceivedObject", inviteReceivedObject);
    fields.Operation("AddToFriends", &PlayerInfoWindow::AddToFriends);
    fields.Operation("RemoveFromFriends", &PlayerInfoWindow::RemoveFromFriends);
    fields.Operation("Accept", &PlayerInfoWindow::Accept);
    fields.Operation("Decline", &PlayerInfoWindow::Decline);
}

void PlayerInfoWindow::Init(const ::friends::Friend& entry) {
    // Kept before the other overload runs, because that one takes only a name, a state and an id,
    // while Decline needs the whole entry.
    friendData = entry;
    Init(FriendEntries::DisplayName(entry), ::friends::FriendState(entry.state()), entry.userid());
}

void PlayerInfoWindow::Init(const std::string& playerName, ::friends::FriendState state, const std::string& userId) {
    playerUserId = userId;
    playerNameText->SetText(playerName);
    cupsTotalText->SetText("0");
    burgerCupsText->SetText("0");
    hotdogCupsText->SetText("0");
    for (UI::Image* icon : {burgerKitchenIcon.Get(), hotdogKitchenIcon.Get()}) {
        Color color = icon->GetColor();
        color.a = 0.5f;
        icon->SetColor(color);
    }
    const bool own = userId == FriendEntries::OwnUserId();
    // Each of the four objects tests a different state, so at most one is shown. For example,
    // FriendStateInvite shows only the received invitation. The player's own card never offers the
    // add button.
    addButtonObject->SetActive(state == ::friends::FriendStateBlocked && !own);
    removeButtonObject->SetActive(state == ::friends::FriendStateFriend);
    inviteSendedObject->SetActive(state == ::friends::FriendStateInvited);
    inviteReceivedObject->SetActive(state == ::friends::FriendStateInvite);
    // A caller of this overload may have no entry to give, so a friend's is fetched from the list.
    // If the list does not hold the user, friendData becomes empty and RemoveFromFriends opens no
    // question.
    if (state == ::friends::FriendStateFriend) friendData = FriendEntries::Find(userId);
}

// Two manager calls cover four buttons' meanings: adding also accepts a received invitation, and
// removing also declines one. The callers differ in the activity they report.
void PlayerInfoWindow::Send(bool add) {
    IFriendsManager* manager = FriendEntries::Manager();
    if (!manager) return;
    if (add)
        manager->FriendsAdd({playerUserId});
    else
        manager->FriendsRemove({playerUserId});
}

void PlayerInfoWindow::AddToFriends() {
    Send(true);
    FriendEntries::Activity("out_friend_request", playerUserId);
}

void PlayerInfoWindow::Accept() {
    Send(true);
    FriendEntries::Activity("in_friend_request_confirmed", playerUserId);
}

void PlayerInfoWindow::Decline() {
    Send(false);
    if (friendData) FriendEntries::DeclineActivity(*friendData);
}

void PlayerInfoWindow::RemoveFromFriends() {
    // The card closes before the question opens, so the removal window does not end up on top of
    // it.
    Close(true);
    if (friendData) FriendWindows::ShowRemoveFriend(*friendData);
}

// After a request the buttons change here, when the updated list gives the user's new state, and
// not at the moment of the press.
void PlayerInfoWindow::OnFriendListUpdated() {
    if (const auto entry = FriendEntries::Find(playerUserId))
        Init(*entry);
    else
        CloseSelf();
}

// ---- the balloon ----

void FriendTooltip::Describe(Fields& fields) {
    AnimatedTooltip::Describe(fields);
    // Optional because a balloon may have no name label; SetData tests it.
    fields.Optional("nameText", nameText);
    fields.Operation("OpenPlayerInfo", &FriendTooltip::OpenPlayerInfo);
    fields.Operation("Remove", &FriendTooltip::Remove);
    fields.Operation("AddFriend", &FriendTooltip::AddFriend);
    fields.Operation("PlayEvents", &FriendTooltip::PlayEvents);
    fields.Operation("PlayLevel", &FriendTooltip::PlayLevel);
    fields.Operation("PlayChallenge", &FriendTooltip::PlayChallenge);
}

void FriendTooltip::SetData(FriendTooltipData data) {
    // Both members are overwritten on each showing, so nothing of the previous player remains. The
    // one the caller did not give becomes empty, and the buttons that depend on it then do
    // nothing.
    friendData = std::move(data.Friend);
    userId = std::move(data.UserId);
    if (nameText) nameText->SetText(friendData ? FriendEntries::DisplayName(*friendData) : std::string());
}

void FriendTooltip::OpenPlayerInfo() {
    if (friendData) FriendWindows::ShowPlayerInfo(*friendData);
}

void FriendTooltip::Remove() {
    if (friendData) FriendWindows::ShowRemoveFriend(*friendData);
}

void FriendTooltip::AddFriend() {
    if (userId.empty()) return;
    // A listed user is never sent a new request. If the state is FriendStateInvited, a notice says
    // so; for other listed states the press has no effect. Only a user missing from the list goes
    // on to FriendsAdd below.
    if (const auto entry = FriendEntries::Find(userId)) {
        if (!FriendEntries::HasState(*entry, ::friends::FriendStateInvited) || !Game::uiManager) return;
        if (auto* info = Game::uiManager->GetWindow<AddFriendInfoWindow>()) {
            info->Init(userId, "already_added_friend_message");
            Game::uiManager->ShowWindow<AddFriendInfoWindow>();
        }
        return;
    }
    IFriendsManager* manager = FriendEntries::Manager();
    if (!manager) return;
    manager->FriendsAdd({userId});
    FriendEntries::Activity("out_friend_request", userId);
    FriendEntries::Toast(LocalizedText("add_friend_message"));
}

// ---- showing them ----

namespace FriendWindows {

void ShowPlayerInfo(const ::friends::Friend& entry) {
    if (!Game::uiManager) return;
    if (auto* card = Game::uiManager->GetWindow<PlayerInfoWindow>()) {
        // Filled before being shown, so that the window opens with this player's data and not the
        // last one's.
        card->Init(entry);
        Game::uiManager->ShowWindow<PlayerInfoWindow>();
    }
}

void ShowRemoveFriend(const ::friends::Friend& entry) {
    if (!Game::uiManager) return;
    if (auto* removal = Game::uiManager->GetWindow<RemoveFriendWindow>()) {
        removal->Init(entry);
        Game::uiManager->ShowWindow<RemoveFriendWindow>();
    }
}

void ShowFriendBalloon(const ::friends::Friend& entry, RectTransform& anchor, RectTransform* container) {
    // Only the entry is set. UserId stays empty, which makes AddFriend return at once in this
    // balloon.
    if (TooltipManager* tooltips = TooltipManager::Instance())
        tooltips->ShowNamed<FriendTooltip>(FriendTooltip::FriendBalloon, FriendTooltipData{.Friend = entry}, anchor,
                                           container);
}

void ShowAddFriendBalloon(const std::string& userId, RectTransform& anchor, RectTransform* container) {
    // Only the id is set, so there is no entry: the name is blank, and OpenPlayerInfo and Remove
    // do nothing.
    if (TooltipManager* tooltips = TooltipManager::Instance())
        tooltips->ShowNamed<FriendTooltip>(FriendTooltip::AddFriendBalloon, FriendTooltipData{.UserId = userId}, anchor,
                                           container);
}

}  // namespace FriendWindows

}  // namespace Zestory
