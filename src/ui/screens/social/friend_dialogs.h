#pragma once
// The small friends windows: add a friend by invite code, a one-line notice, the removal
// question, another player's card with the buttons that fit the relation, and the balloon over a
// friend's row or a ladder player with its shortcuts. All change friendships only through the
// friends manager and follow its reloaded list while they are open.
//
// A window that a list reload closes closes only itself: at once when it is on top, otherwise
// when it next gets the focus.

#include <optional>
#include <string>

#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "srv/friends/friends.pb.h"
#include "ui/core/base_window.h"
#include "ui/core/tooltip_manager.h"

namespace Zestory {

class IFriendsManager;

// A friends window that follows the manager's list while open, and closes only itself.
class FriendListWindow : public BaseWindow {
public:
    void CloseClick() { Close(true); }
    void Describe(Fields& fields) override;
    void OnOpen() override;
    void OnClose() override;
    void OnFocus() override;

protected:
    virtual void OnFriendListUpdated() = 0;
    void CloseSelf();

private:
    IFriendsManager* subscribed = nullptr;
    bool closeWhenFocused = false;
};

class AddFriendWindow : public BaseWindow {
public:
    static constexpr int CodeLength = 6;

    void Init() override;
    void OnOpen() override;
    void OnClose() override;

    // Buttons.
    void SendInvite();
    void SendInvite(const std::string& code);
    void CopyCode();
    void CloseClick() { Close(true); }

    InputField& Input() const { return *codeInput; }
    const Text& CodeText() const { return *codeText; }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void OnValueChanged(const std::string& text);
    void OnSubmit(const std::string& text);
    void OnFriendsAddByInviteCodeDone();

    Ref<Text> codeText;
    Ref<InputField> codeInput;
    IFriendsManager* subscribed = nullptr;
};

class AddFriendInfoWindow : public BaseWindow {
public:
    void Init(const std::string& userId, const std::string& localizationKey);
    using BaseWindow::Init;
    void OnClose() override {}
    void CloseClick() { Close(true); }
    const Text& Say() const { return *sayText; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> sayText;
    std::string friendId;
};

class RemoveFriendWindow : public FriendListWindow {
public:
    void Init(const ::friends::Friend& entry);
    using BaseWindow::Init;

    // Buttons.
    void RemoveFriend();
    void DoNotRemove() { Close(true); }

    const Text& Say() const { return *sayText; }
    const ::friends::Friend& Entry() const { return friendData; }
    void Describe(Fields& fields) override;

protected:
    void OnFriendListUpdated() override;

private:
    Ref<Text> sayText;
    ::friends::Friend friendData;
};

class PlayerInfoWindow : public FriendListWindow {
public:
    void Init(const ::friends::Friend& entry);
    void Init(const std::string& playerName, ::friends::FriendState state, const std::string& userId);
    using BaseWindow::Init;

    // Buttons.
    void AddToFriends();
    void RemoveFromFriends();
    void Accept();
    void Decline();

    const Text& PlayerName() const { return *playerNameText; }
    const std::string& PlayerUserId() const { return playerUserId; }
    bool IsAddShown() const { return addButtonObject->ActiveSelf(); }
    bool IsRemoveShown() const { return removeButtonObject->ActiveSelf(); }
    bool IsSentShown() const { return inviteSendedObject->ActiveSelf(); }
    bool IsReceivedShown() const { return inviteReceivedObject->ActiveSelf(); }
    void Describe(Fields& fields) override;

protected:
    void OnFriendListUpdated() override;

private:
    void Send(bool add);

    Ref<Text> playerNameText, cupsTotalText, burgerCupsText, hotdogCupsText;
    Ref<UI::Image> burgerKitchenIcon, hotdogKitchenIcon;
    Ref<SceneObject> addButtonObject, removeButtonObject, inviteSendedObject, inviteReceivedObject;
    std::optional<::friends::Friend> friendData;
    std::string playerUserId;
};

// What a balloon is opened with: a friend's entry, or a stranger's user id.
struct FriendTooltipData {
    std::optional<::friends::Friend> Friend;
    std::string UserId;
};

class FriendTooltip : public AnimatedTooltip<FriendTooltipData> {
public:
    static constexpr const char* FriendBalloon = "FriendBaloon";
    static constexpr const char* AddFriendBalloon = "AddFriendBaloon";

    void SetData(FriendTooltipData data) override;
    void Init(const ::friends::Friend& entry) { friendData = entry; }
    void Init(const std::string& id) { userId = id; }

    // Buttons.
    void OpenPlayerInfo();
    void Remove();
    void AddFriend();
    void PlayEvents() {}
    void PlayLevel() {}
    void PlayChallenge() {}

    void Describe(Fields& fields) override;

private:
    Ref<Text> nameText;
    std::optional<::friends::Friend> friendData;
    std::string userId;
};

namespace FriendWindows {
// Shows the card of a friends-list entry.
void ShowPlayerInfo(const ::friends::Friend& entry);
void ShowRemoveFriend(const ::friends::Friend& entry);
// The balloon of a friend, over `anchor`.
void ShowFriendBalloon(const ::friends::Friend& entry, RectTransform& anchor, RectTransform* container);
// The balloon that offers a stranger a friendship, over `anchor`.
void ShowAddFriendBalloon(const std::string& userId, RectTransform& anchor, RectTransform* container);
}  // namespace FriendWindows

}  // namespace Zestory
