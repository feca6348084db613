/*
 * Fills a container with pooled avatar rows and sends the tapped choice to the server. Init reads
 * and sorts the configured avatars, SetData adds the social picture, and OnOpen works out
 * ownership and builds the rows, so SetData has to come before OnOpen for the social row to
 * appear. Each row raises ItemSelectedEvent, which the window answers with a message, a plain
 * close or a request. Closing gives the rows back to the pool.
 */
#include "ui/screens/profile/choose_avatar_window.h"

#include <limits>

#include "base/collection_util.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_object.h"
#include "net/services/tavo_service.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(ChooseAvatarItem);
ZESTORY_COMPONENT(ChooseAvatarWindow);

namespace {

const Configs::SkinsConfigEntity* Skins() {
    return Game::configs ? Game::configs->Get<Configs::SkinsConfigEntity>() : nullptr;
}

// Compares rather than subtracts, because the difference of two unsigned ids would wrap: 3 against
// 5 gives -1 here.
template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// ---- a row ----

void ChooseAvatarItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("avatar", avatar);
    fields.Required("avatarImage", avatarImage);
    fields.Required("grayScaleMaterial", grayScaleMaterial);
    fields.Optional("notificationBadge", notificationBadge);
    fields.Optional("chosenMark", chosenMark);
    fields.Value("notAvailableColor", notAvailableColor);
    fields.Operation("Select", &ChooseAvatarItem::Select);
}

void ChooseAvatarItem::UpdateNotificationBadge() {
    if (NotificationBadge* badge = notificationBadge.Get()) badge->UpdateBadge();
}

// A pooled row is used again, so the picture and all subscribers of the earlier use are dropped
// here.
void ChooseAvatarItem::OnReturnToPull() {
    avatar->Clear();
    ItemSelectedEvent.Clear();
}

void ChooseAvatarItem::MarkChosen(bool chosen) {
    if (SceneObject* mark = chosenMark.Get()) mark->SetActive(chosen);
}

// Sets every property a reused row could carry over, the tick included; OnOpen puts the tick back
// on the chosen row afterwards.
void ChooseAvatarItem::Init(std::uint32_t avatarId, const std::string& avatarView, bool available, bool isSocial) {
    AvatarId = avatarId;
    AvatarView = avatarView;
    Available = available;
    IsSocial = isSocial;
    avatar->SetAvatar(avatarView);
    // A null material means normal drawing, and IsGreyed relies on that: it reports any material
    // at all as grey.
    avatarImage->SetMaterial(available ? nullptr : grayScaleMaterial);
    avatarImage->SetColor(available ? Color{1, 1, 1, 1} : notAvailableColor);
    MarkChosen(false);
}

// ---- the window ----

void ChooseAvatarWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("avatarContainer", avatarContainer);
    fields.Operation("Close", &ChooseAvatarWindow::CloseClick);
}

// The rarity sign is doubled so that it outweighs the id sign. Rarity 1 with id 9 against rarity 2
// with id 3 gives 2 * -1 + 1 = -1, so the first still comes first. Equal rarities leave the id to
// decide.
int ChooseAvatarWindow::Compare(const Avatar& a, const Avatar& b) {
    const auto* skins = Skins();
    auto rarity = [skins](std::uint32_t id) {
        const std::int32_t r = skins ? std::int32_t(skins->GetRarityTypeIdForAvatar(id)) : 0;
        // A rarity of 0 stands for an avatar without a skin and becomes the largest value, which
        // sorts it last. Without the skins config all avatars get it, and the order is by id
        // alone.
        return r == 0 ? std::numeric_limits<std::int32_t>::max() : r;
    };
    return 2 * Sign(rarity(a.Id), rarity(b.Id)) + Sign(a.Id, b.Id);
}

void ChooseAvatarWindow::Init() {
    BaseDataWindow::Init();
    avatars.clear();
    const auto* config = Game::configs ? Game::configs->Get<Configs::AvatarsConfigEntity>() : nullptr;
    // Leaves the list empty when the config isn't there yet; OnOpen sees that and calls Init
    // again.
    if (!config) return;
    for (const auto& entry : config->Avatars()) avatars.push_back(Avatar{.Id = entry.id(), .View = entry.view()});
    CollectionUtil::QuickSort(avatars, [](const Avatar& a, const Avatar& b) { return Compare(a, b); });
}

void ChooseAvatarWindow::SetData(ChooseAvatarWindowData data) {
    // An empty URL means no social account picture, and OnOpen then adds no social row. The social
    // entry's Id stays 0, so rows are told apart by IsSocial and not by the id.
    socialAvatar.View = data.SocialAvatarURL;
    socialAvatar.Available = !data.SocialAvatarURL.empty();
}

void ChooseAvatarWindow::OnOpen() {
    BaseDataWindow::OnOpen();
    // The balance may have come after the window was made.
    if (avatars.empty()) Init();
    auto& profile = Game::Profile();
    // Ownership is read again at each opening, as it can change while the sorted list is kept.
    for (auto& entry : avatars) entry.Available = profile.Avatars().IsAvailable(entry.Id);
    ClearItems();
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    if (!pool) return;
    auto add = [&](const Avatar& entry, bool isSocial) {
        auto* item = pool->GetElement<ChooseAvatarItem>(&avatarContainer->Object());
        // The pool may give no row; the avatar is then left out of avatarItems, so that list can
        // be shorter than avatars.
        if (!item) return;
        item->Init(entry.Id, entry.View, entry.Available, isSocial);
        item->ItemSelectedEvent.Add(*this, &ChooseAvatarWindow::OnAvatarItemSelectedHandler);
        avatarItems.emplace_back(item);
    };
    auto& local = profile.Local();
    for (const auto& entry : avatars) {
        add(entry, false);
        // A newly owned avatar is marked on its first showing, and then never again.
        if (entry.Available && !local.IsSingletimeHappened(Profile::SingleTimeType::AvatarLookedUp, entry.Id, 0)) {
            // The last row is checked by id because add may have skipped this avatar, which would
            // leave the previous one at the back. The badge is refreshed before the record is
            // written, while the avatar still counts as not looked up.
            if (!avatarItems.empty() && avatarItems.back()->AvatarId == entry.Id)
                avatarItems.back()->UpdateNotificationBadge();
            local.AddSingletime(Profile::SingleTimeType::AvatarLookedUp, entry.Id, 0, true);
        }
    }
    if (socialAvatar.Available) add(socialAvatar, true);
    // The one in use wears a tick: the social picture when it is preferred, else the built-in one.
    const bool socialPreferred = profile.Avatars().IsSocialAvatarPreferred();
    const std::uint32_t chosen = profile.Avatars().SelectedBuiltinAvatarId();
    for (auto& item : avatarItems)
        if (item) item->MarkChosen(socialPreferred ? item->IsSocial : !item->IsSocial && item->AvatarId == chosen);
    OnViewAvatars.Raise();
}

// Unsubscribes each row before releasing it. A row that kept the handler would go on reporting
// taps here after the pool had handed it to another user.
void ChooseAvatarWindow::ClearItems() {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (auto& item : avatarItems) {
        if (!item) continue;
        item->ItemSelectedEvent.Remove(*this, &ChooseAvatarWindow::OnAvatarItemSelectedHandler);
        if (pool) pool->ReleaseElement(*item);
        item->UpdateNotificationBadge();
    }
    avatarItems.clear();
}

void ChooseAvatarWindow::OnAvatarItemSelectedHandler(ChooseAvatarItem& item) {
    // This local is the profile's avatar state and hides the window's own list of the same name.
    auto& avatars = Game::Profile().Avatars();
    if (!item.Available) {
        const auto* skins = Skins();
        const char* key = skins && skins->ContainsAvatarID(item.AvatarId) ? "choose_avatar_popup_unlock_skin"
                                                                          : "choose_avatar_popup_not_available";
        if (MessageManager* messages = MessageManager::Instance())
            messages->ShowMessageUnique(LocalizationManager::Instance()->Get(key), "FlyingTextDefault");
        return;
    }
    const bool socialPreferred = avatars.IsSocialAvatarPreferred();
    // Tapping the avatar already in use closes the window without a request. A built-in row counts
    // as in use only while the social picture isn't preferred.
    if ((socialPreferred && item.IsSocial) ||
        (!socialPreferred && !item.IsSocial && item.AvatarId == avatars.SelectedBuiltinAvatarId())) {
        Close(true);
        return;
    }
    IVexo* vexo = Game::Vexo();
    if (!vexo) return;
    Ref<ChooseAvatarWindow> self(*this);
    // Choosing the social picture still sends the current built-in id, so the built-in choice goes
    // along unchanged with the social flag and the URL.
    const std::uint32_t id = item.IsSocial ? avatars.SelectedBuiltinAvatarId() : item.AvatarId;
    vexo->TavoService().SetAvatarID(id, item.IsSocial, item.IsSocial ? item.AvatarView : std::string(),
                                    [self](int, const ::tavo::SelectAvatarResponse*) {
                                        // The answer may come after the window is destroyed, so
                                        // the captured Ref is tested first.
                                        if (self) self->Close(true);
                                    });
}

}  // namespace Zestory
