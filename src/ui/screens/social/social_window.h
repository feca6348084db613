#pragma once
// The friends window: a tab of confirmed friends (with the player's own entry) and a tab of
// friendship requests received and sent, each row with its online dot. It keeps no friends of its
// own: every tab draws the friends manager's cached list when it opens, asks for a fresh one and
// draws again when it arrives. From the moment the meta game binds it the window also turns the
// manager's errors into toasts, whether it is open or not.
//
// Rows are pooled (`FriendItemV2`, `FriendRequestItemV2`); a rebuild returns every row and takes
// new ones.

#include <string>
#include <vector>

#include "base/collection_util.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "pdata/tavo/avatars.pb.h"
#include "srv/friends/friends.pb.h"
#include "srv/topics/topics.pb.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_tabs.h"
#include "ui/widgets/async_loading_avatar.h"
#include "ui/widgets/list_items.h"
#include "ui/widgets/scroll_views.h"

namespace Zestory {

class IFriendsManager;
enum class ServiceType;

// What a tab knows of each of its rows.
class IFriendItem {
public:
    virtual ~IFriendItem() = default;
    virtual std::string UserId() const = 0;
    virtual std::string UserName() const = 0;
    virtual int CupsCount() const = 0;
    virtual SceneObject& LayoutNode() = 0;
    virtual void UpdateStatus(::topics::UserStatus status, ::topics::UserSubStatus subStatus) = 0;
};

// A pooled social row: its entry and the tab or window that made it.
template <class TData, class TParent>
class BaseSocialItem : public ScrolledItem, public ListItemRecord<TData, TParent>, public IPoolableUIElement {
public:
    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    std::string GetTypeName() const override { return {}; }
};

// The online dot of a row (its picture and colours): hidden offline, else in the busy or the
// online colour.
struct OnlineDot {
    Ref<UI::Image> onlinePoint;
    Color onlineColor{0.3f, 0.73f, 0.23f, 1};
    Color busyColor{1, 0.62f, 0.11f, 1};

    // `holder` is what shows and hides with the dot.
    void Show(SceneObject& holder, ::topics::UserStatus status, ::topics::UserSubStatus sub) const;
    void Describe(Fields& fields);
};

class UiFriendsTabV2;
class UiMessagesTabV2;

// The fixed entries at the head of a friends list: add a friend, and the game's page.
class FriendListEntries : public Component {
public:
    void AddFriend();
    void ShowSocialNetworkPage();
    void Describe(Fields& fields) override;
};

class FriendItemV2 : public BaseSocialItem<::friends::Friend, UiFriendsTabV2>, public IFriendItem {
public:
    std::string UserId() const override { return userId; }
    std::string UserName() const override { return userName; }
    int CupsCount() const override { return int(cupsCount); }
    SceneObject& LayoutNode() override { return Object(); }
    void UpdateStatus(::topics::UserStatus status, ::topics::UserSubStatus subStatus) override;

    // Fills the row from the player's own profile.
    void Init();
    void SetIsPlayer(bool isPlayer);
    bool IsPlayer() const { return isPlayer; }
    void UpdateAvatar(std::uint32_t avatarId);
    // Buttons: the card, and the balloon with its shortcuts.
    void ShowInfo();
    void ShowTooltip();

    const Text& NameText() const { return *friendNameText; }
    bool IsOnlineShown() const { return dot.onlinePoint->Object().ActiveSelf(); }
    Color DotColor() const { return dot.onlinePoint->GetColor(); }
    const AsyncLoadingAvatar& Avatar() const { return *friendAvatarImage; }

    void PostInitialize() override;
    void OnGetFromPool() override;
    void Describe(Fields& fields) override;

private:
    Ref<AsyncLoadingAvatar> friendAvatarImage;
    Ref<Text> friendNameText, cupsCountText;
    Ref<UI::Image> backgroundImage;
    Ref<SceneObject> playerBackImage;
    std::vector<std::shared_ptr<const Sprite>> backgroundSprite;
    OnlineDot dot;
    std::int64_t cupsCount = 0;
    std::string userId, userName;
    bool isPlayer = false;
};

class FriendRequestItemV2 : public BaseSocialItem<::friends::Friend, UiMessagesTabV2>, public IFriendItem {
public:
    std::string UserId() const override;
    std::string UserName() const override { return userName; }
    int CupsCount() const override { return int(cupsCount); }
    SceneObject& LayoutNode() override { return Object(); }
    void UpdateStatus(::topics::UserStatus status, ::topics::UserSubStatus subStatus) override;

    // Buttons.
    void Accept();
    void Decline();
    void OpenPlayerInfo();

    const Text& NameText() const { return *friendNameText; }
    const Text& StatusText() const { return *statusText; }
    bool IsAcceptShown() const { return acceptButton->ActiveSelf(); }
    bool IsDeclineShown() const { return declineButton->ActiveSelf(); }
    bool IsWaitingShown() const { return waitingObject->ActiveSelf(); }

    void PostInitialize() override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> friendNameText, statusText;
    Ref<SceneObject> acceptButton, declineButton, waitingObject, onlinePointObject;
    OnlineDot dot;
    std::int64_t cupsCount = 0;
    std::string userName;
};

// The list tab of either kind: its rows in sorted order and their presence dots.
template <class T>
class UiFriendsBaseTab : public UiBaseTab {
public:
    bool IsLockedTab() override { return false; }
    const std::vector<T*>& Items() const { return items; }
    bool IsEmptyNoteShown() const { return noFriendsText->ActiveSelf(); }

    void Describe(Fields& fields) override {
        UiBaseTab::Describe(fields);
        fields.Required("noFriendsText", noFriendsText);
        fields.Optional("OnlineText", OnlineText);
        fields.Required("addFriendButton", addFriendButton);
        fields.Required("scrollRect", scrollRect);
        fields.Optional("activeView", activeView);
        fields.Optional("disabledView", disabledView);
    }

    void Open(bool isSilent) override;
    void Close(bool isSilent) override;
    virtual void UpdateFriendList() = 0;
    void UpdatePresence();
    void UpdateStatus(const ::topics::StatusInfo& info);

protected:
    void ClearAll();
    // Larger cups count first, then by name; rows take the container's first places in that order.
    void SortItems();
    // Scrolling only when the rows overflow the viewport by more than one row.
    void UpdateScrolling();
    SceneObject* Content() const;
    GridLayoutGroup* ContentGrid() const;
    virtual void Subscribe(IFriendsManager&) {}
    virtual void Unsubscribe(IFriendsManager&) {}
    void OnListUpdated();

    Ref<SceneObject> noFriendsText;
    Ref<Text> OnlineText;
    Ref<SceneObject> addFriendButton;
    Ref<ScrollRect> scrollRect;
    Ref<SceneObject> activeView, disabledView;
    std::vector<T*> items;

private:
    IFriendsManager* subscribed = nullptr;
};

class UiFriendsTabV2 : public UiFriendsBaseTab<FriendItemV2> {
public:
    static constexpr const char* FriendItemName = "FriendItemV2";

    void UpdateFriendList() override;
    void ShowSocialNetworkPage();
    FriendItemV2* UserItem() const { return userItem.Get(); }
    bool IsSocialNetworkShown() const { return socialNetworkButton->ActiveSelf(); }

    void Describe(Fields& fields) override;

protected:
    void Subscribe(IFriendsManager& manager) override;
    void Unsubscribe(IFriendsManager& manager) override;

private:
    void OnAvatarChangedHandler(const std::shared_ptr<const pdata::Avatars>& now,
                                const std::shared_ptr<const pdata::Avatars>& before);

    Ref<SceneObject> socialNetworkButton;
    Ref<FriendItemV2> userItem;
};

class UiMessagesTabV2 : public UiFriendsBaseTab<FriendRequestItemV2> {
public:
    static constexpr const char* MessageItemName = "FriendRequestItemV2";

    void Init() override;
    void UpdateFriendList() override;
    // The badge of received requests, while the tab's object is active.
    void OnNotificationUpdate();
    void Listen(IFriendsManager& manager);
    bool IsBadgeShown() const { return NotificationObject && NotificationObject->ActiveSelf(); }
    const Text* BadgeText() const { return NotificationText.Get(); }

    void Describe(Fields& fields) override;

private:
    Ref<Text> onlineText;
};

class SocialWindow : public BaseWindow {
public:
    static constexpr const char* OwnCodeMessage = "You entered your own code.\nEnter a code of your friend instead.";
    static constexpr const char* NoSuchCodeMessage = "There are no players with this code.";

    // The meta game binds the window to the back-end client's friends manager; a new client is
    // bound again.
    void Listen(IFriendsManager& manager);

    void Init() override;
    void OnOpen() override;
    void OnClose() override;
    void OnOpenSilent() override { SetLockedStatus(true); }
    void OnCloseSilent() override;
    void UpdateWindow() override;
    virtual void SetLockedStatus(bool /*silent*/) {}
    void CloseClick() { Close(true); }

    UiTabsController& Tabs() const { return *uiTabsController; }
    void Describe(Fields& fields) override;

protected:
    Ref<UiTabsController> uiTabsController;
    Ref<SceneObject> tabsParent;

private:
    void OnErrorReceived(ServiceType service, int code, const std::string& message);
    void OnGetInviteCode();
    void OnFriendListUpdated();

    IFriendsManager* listened = nullptr;
    int friendsCount = 0;
};

class SocialWindowV2 : public SocialWindow {
public:
    void SetLockedStatus(bool silent) override;
};

}  // namespace Zestory
