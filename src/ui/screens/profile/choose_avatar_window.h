#pragma once
// Every built-in avatar, greyed out when the player does not own it, and the picture of a linked
// social account when there is one; a tap sends the chosen one to the game logic.

#include <string>
#include <vector>

#include "base/event.h"
#include "engine/ui/image.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/async_loading_avatar.h"
#include "ui/widgets/notification_badge.h"

namespace Zestory {

class ChooseAvatarItem : public Component, public IPoolableUIElement {
public:
    Event<ChooseAvatarItem&> ItemSelectedEvent;
    std::uint32_t AvatarId = 0;
    bool Available = false;
    bool IsSocial = false;
    std::string AvatarView;

    int PreLoadSize() const override { return 12; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;
    void Init(std::uint32_t avatarId, const std::string& avatarView, bool available, bool isSocial);
    void Select() { ItemSelectedEvent.Raise(*this); }
    // Redraws the mark of a newly owned avatar.
    void UpdateNotificationBadge();
    bool IsGreyed() const { return avatarImage->GetMaterial() != nullptr; }
    // The tick on the avatar in use.
    void MarkChosen(bool chosen);
    bool IsMarkedChosen() const { return chosenMark && chosenMark->ActiveSelf(); }
    bool IsBadgeShown() const { return notificationBadge && notificationBadge->Icon() != nullptr; }
    void Describe(Fields& fields) override;

private:
    Ref<AsyncLoadingAvatar> avatar;
    Ref<UI::Image> avatarImage;
    std::shared_ptr<const Material> grayScaleMaterial;
    Ref<NotificationBadge> notificationBadge;
    Ref<SceneObject> chosenMark;
    Color notAvailableColor{246 / 255.0f, 239 / 255.0f, 214 / 255.0f, 60 / 255.0f};
};

struct ChooseAvatarWindowData {
    std::string SocialAvatarURL;
};

class ChooseAvatarWindow : public BaseDataWindow<ChooseAvatarWindowData> {
public:
    struct Avatar {
        std::uint32_t Id = 0;
        bool Available = false;
        std::string View;
    };

    Event<> OnViewAvatars;

    void Init() override;
    void SetData(ChooseAvatarWindowData data) override;
    void OnOpen() override;
    void OnClose() override { ClearItems(); }
    void UpdateWindow() override {}
    void CloseClick() { Close(true); }
    const std::vector<Ref<ChooseAvatarItem>>& Items() const { return avatarItems; }
    // Lower rarity first, avatars of no skin last, then by id.
    static int Compare(const Avatar& a, const Avatar& b);

    void Describe(Fields& fields) override;

private:
    void ClearItems();
    void OnAvatarItemSelectedHandler(ChooseAvatarItem& item);

    Ref<RectTransform> avatarContainer;
    std::vector<Avatar> avatars;
    std::vector<Ref<ChooseAvatarItem>> avatarItems;
    Avatar socialAvatar;
};

}  // namespace Zestory
