/*
 * Keeps a record for each skin the configuration lists in step with the profile, and carries
 * choices and purchases from the window to the services. Init builds the records, shares them with
 * the window and subscribes to skin and season changes; those changes rewrite flags in the same
 * objects, so the window's view stays current. A purchase passes through conversion, reward and
 * selection as a chain of callbacks. Meanwhile isPurchaseState holds back a second purchase and
 * the refreshes made through UpdateWardrobeWindow.
 */
#include "meta/wardrobe/wardrobe_controller.h"

#include <string>

#include "configs/booster_configs.h"
#include "configs/economy_configs.h"
#include "core/game.h"
#include "meta/badges/notification_badges.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewards/rewards_controller.h"
#include "net/services/tavo_service.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/wardrobe/wardrobe_window.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Wardrobe {
namespace {

using Profile::SingleTimeType;

WardrobeWindow* Window() { return Game::uiManager ? Game::uiManager->GetWindow<WardrobeWindow>() : nullptr; }

SvConfigCommon::SkinID Selected() { return MetaServices::Profile().Skins().SelectedSkin(); }

std::string MarkId(std::uint32_t skinId) { return std::to_string(skinId); }

bool IsLookedUp(std::uint32_t skinId) {
    return MetaServices::Profile().Local().IsSingletimeHappened(SingleTimeType::SkinLookedUp, MarkId(skinId), 0);
}

}  // namespace

void WardrobeController::Init(CurrencyConversion::CurrencyConversionController& conversion,
                              RewardsController& rewards) {
    currencyConversionController = &conversion;
    rewardsController = &rewards;
    // The progress widgets of a skin take its rarity's pictures from the skins' visual catalogue.
    SkinProgress::rarityVisuals = [](SvConfigCommon::RarityTypeID rarity) -> std::optional<SkinProgress::RarityVisual> {
        // The catalogue is looked up on each call and the lambda captures nothing, so it does not
        // depend on this controller's lifetime. A missing catalogue or rarity gives no visual.
        const auto* visuals = MetaServices::SkinVisuals();
        const auto* visual = visuals ? visuals->GetRarityVisual(rarity) : nullptr;
        if (!visual) return std::nullopt;
        return SkinProgress::RarityVisual{visual->ProgressBarCardSprite, visual->ProgressBarFillSprite};
    };
    BuildSkins();
    // The flags are filled before the window receives the records, so it does not start from the
    // defaults, where no skin is owned or selected.
    UpdateSkinsData();
    if (WardrobeWindow* window = Window()) window->Init(skins, *this);
    auto& profile = MetaServices::Profile();
    // Clearing this object's earlier handlers first means a repeated Init does not make one change
    // run them twice.
    profile.Skins().ValueChangedEvent.RemoveAll(*this);
    profile.Skins().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { ProfileChangedHandler(); });
    profile.Season().ValueChangedEvent.RemoveAll(*this);
    profile.Season().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { SeasonChangedHandler(); });
}

void WardrobeController::Release() {
    auto& profile = MetaServices::Profile();
    profile.Skins().ValueChangedEvent.RemoveAll(*this);
    profile.Season().ValueChangedEvent.RemoveAll(*this);
}

void WardrobeController::BuildSkins() {
    skins.clear();
    const auto* config = MetaServices::Config<Configs::SkinsConfigEntity>();
    // Without a configuration the list stays empty, and GetSkinData then returns null for any id.
    if (!config || !config->Config()) return;
    const auto* shop = MetaServices::Config<Configs::ShopConfigEntity>();
    for (const SvConfigGame::SkinCfg* skin : config->AllSkins()) {
        auto data = std::make_shared<SkinData>();
        data->SkinId = std::uint32_t(skin->skinid());
        data->RarityTypeId = config->GetRarityTypeId(skin->skinid());
        // A skin without a shop item, or a missing shop configuration, leaves Price unset; the
        // skin is still listed.
        if (const auto lot = shop && shop->Config() ? shop->GetSkinLotType(skin->skinid()) : nullptr)
            data->Price = lot->price();
        data->LocationInfo = skin->locationinfo();
        skins.push_back(std::move(data));
    }
}

void WardrobeController::UpdateSkinsData() {
    const auto& field = MetaServices::Profile().Skins();
    const SvConfigCommon::SkinID selected = Selected();
    // The records are changed in place and not replaced, because the window holds the same shared
    // objects.
    for (auto& skin : skins) {
        const auto id = SvConfigCommon::SkinID(skin->SkinId);
        skin->IsSelectedSkin = id == selected;
        skin->IsAvailable = field.IsAvailable(id);
        skin->IsSkinLookedUp = IsLookedUp(skin->SkinId);
    }
}

void WardrobeController::InitWindowData() { ShowSelectedSkin(); }

void WardrobeController::ShowSelectedSkin() {
    if (WardrobeWindow* window = Window()) window->ShowSkin(std::uint32_t(Selected()));
}

SkinData* WardrobeController::GetSkinData(std::uint32_t skinId) {
    for (auto& skin : skins)
        if (skin->SkinId == skinId) return skin.get();
    return nullptr;
}

void WardrobeController::ChooseSkin(std::uint32_t skinId, std::function<void()> callback) {
    ITavoService* tavo = MetaServices::Tavo();
    // With nothing to ask of the server the callback runs at once, before this method returns.
    // BuySkin relies on it to end its purchase state.
    if (skinId == std::uint32_t(Selected()) || !tavo) {
        if (callback) callback();
        return;
    }
    // The selection itself changes with the profile's skins; the answer only ends the wait.
    tavo->SetSkinID(skinId, [self = Ref<WardrobeController>(*this), callback = std::move(callback)](
                                int, const ::tavo::SelectSkinResponse*) {
        if (callback) callback();
    });
}

void WardrobeController::BuySkin(std::uint32_t skinId) {
    const auto* shop = MetaServices::Config<Configs::ShopConfigEntity>();
    const auto lot = shop && shop->Config() ? shop->GetSkinLotType(SvConfigCommon::SkinID(skinId)) : nullptr;
    if (!lot || !currencyConversionController || !rewardsController) return;
    // A second tap while a purchase is on its way buys nothing more.
    if (isPurchaseState) return;
    currencyConversionController->TryConvertIfNotEnough(
        lot->price(), [self = Ref<WardrobeController>(*this), lot, skinId] {
            // The flag is set only here, so two taps made while a conversion is pending can both
            // pass the check above. The second to arrive stops at this one.
            if (!self || self->isPurchaseState) return;
            self->isPurchaseState = true;
            CurrencySourceAnalyticInfo details;
            if (const auto* config = MetaServices::Config<Configs::SkinsConfigEntity>())
                if (const auto skin = config->GetSkinCfg(SvConfigCommon::SkinID(skinId)))
                    details.SkinName = skin->view();
            auto done = [self, skinId](int code) {
                if (!self) return;
                // Any code but 200 ends the purchase without touching the record, and clearing the
                // flag lets the player try again.
                if (code != 200) {
                    self->isPurchaseState = false;
                    return;
                }
                if (SkinData* data = self->GetSkinData(skinId)) {
                    // The diff of the answer made the skin owned already.
                    data->IsAvailable = MetaServices::Profile().Skins().IsAvailable(SvConfigCommon::SkinID(skinId));
                    // Needs the line before it: UpdateLookedUpSkin returns early for a skin whose
                    // record is not yet marked available.
                    self->UpdateLookedUpSkin(*data);
                }
                // A bought skin is put on straight away, and the purchase counts as finished only
                // when that choice is settled.
                self->ChooseSkin(skinId, [self] {
                    if (!self) return;
                    // Cleared before the refresh, since UpdateWardrobeWindow does nothing while a
                    // purchase is under way.
                    self->isPurchaseState = false;
                    self->UpdateWardrobeWindow();
                });
            };
            self->rewardsController->GetInternalReward(*lot, PurchaseAnalyticsCategory, true, done, false,
                                                       RewardBoxType::Blue, details);
        });
}

void WardrobeController::UpdateLookedUpSkin(SkinData& skinData) {
    if (!skinData.IsAvailable || skinData.IsSkinLookedUp) return;
    auto& local = MetaServices::Profile().Local();
    // The profile is asked again because the record's flag may lag behind it; a skin already
    // marked there gets no second mark and removes no further badge.
    if (!local.IsSingletimeHappened(SingleTimeType::SkinLookedUp, MarkId(skinData.SkinId), 0)) {
        local.AddSingletime(SingleTimeType::SkinLookedUp, MarkId(skinData.SkinId), 0, true);
        if (Game::meta) Game::meta->GetNotificationBadges().Remove(Notification::NotificationBadgeType::Wardrobe);
    }
    skinData.IsSkinLookedUp = true;
}

void WardrobeController::UpdateWardrobeWindow() {
    WardrobeWindow* window = Window();
    // A window that is absent or not in focus is left as it is; the records themselves are already
    // up to date.
    if (!window || !window->IsFocused() || isPurchaseState) return;
    window->UpdateWindow();
}

void WardrobeController::ProfileChangedHandler() {
    // Must be worked out before UpdateSkinsData, while the records still flag the previous
    // selection. If skin 3 is flagged and the profile now says 5, this is false and the window
    // moves to skin 5.
    const bool selectionKept = [this] {
        for (const auto& skin : skins)
            if (skin->IsSelectedSkin) return skin->SkinId == std::uint32_t(Selected());
        // No record was flagged, so the selection counts as kept only if the profile still names
        // skin 0.
        return Selected() == SvConfigCommon::SkinID(0);
    }();
    UpdateSkinsData();
    if (selectionKept) {
        UpdateWardrobeWindow();
        return;
    }
    if (WardrobeWindow* window = Window()) window->ShowSkin(std::uint32_t(Selected()));
}

void WardrobeController::SeasonChangedHandler() {
    // Here the flags are reread and the window refreshed, without moving it to the selected skin
    // as a changed selection does.
    UpdateSkinsData();
    UpdateWardrobeWindow();
}

}  // namespace Zestory::Meta::Wardrobe
