/*
 * Holds the list of kitchen models and the index of the selected one, and turns upgrade taps into
 * purchases. A tap goes through the currency conversion, then a check that the step is still the
 * next one, then a shop lookup, and ends in one shared purchase routine that lets a single request
 * run at a time. The model is not changed by the purchase itself: changes of the player's kitchens
 * in the profile rebuild it and refresh the window if it is shown. Init must run before purchases,
 * since without the collaborators it stores they return without doing anything.
 */
#include "meta/kitchen/kitchen_controller.h"

#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "core/game.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "meta/rewards/rewards_controller.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"

namespace Zestory::Meta::Kitchen {
namespace {

using SvConfigCommon::GradeTypeAmount;
using SvConfigCommon::GradeTypeQuality;

constexpr const char* UpgradeAnalyticsCategory = "upgrade_acquired";

// Null both without a UI manager and when the manager has no such window, so callers test a single
// pointer.
KitchenUpgradeWindow* Window() {
    return Game::uiManager ? Game::uiManager->GetWindow<KitchenUpgradeWindow>() : nullptr;
}

// An entity whose config is not loaded counts as no shop; the purchase methods then find no lot,
// log it and stop.
const Configs::ShopConfigEntity* Shop() {
    const auto* shop = MetaServices::Config<Configs::ShopConfigEntity>();
    return shop && shop->Config() ? shop : nullptr;
}

// The overloads let one template compare all three record types. Extra devices are counted rather
// than graded, so with 2 bought the next step is 3.
std::uint32_t NextStep(const KitchenUpgradeDeviceData& record) { return Detail::LevelOf(record.NextGrade); }
std::uint32_t NextStep(const KitchenAdditionalDeviceData& record) { return record.AdditionalCount + 1; }
std::uint32_t NextStep(const KitchenProductData& record) { return Detail::LevelOf(record.NextGrade); }
auto IdOf(const KitchenUpgradeDeviceData& record) { return record.DeviceTypeId; }
auto IdOf(const KitchenAdditionalDeviceData& record) { return record.DeviceTypeId; }
auto IdOf(const KitchenProductData& record) { return record.ProductTypeId; }

// Whether the step that a record offered when it was tapped is still the one to buy. An offer of
// conversion may be confirmed after an earlier tap on the same row bought that step; the model,
// rebuilt from the player's kitchens, then offers the next one, and the stale step is not asked
// for again. A record the model does not hold is left to the purchase as it was.
template <class Record>
bool IsStillNextStep(const Logger& log, const KitchenData* kitchen, const std::vector<Record> KitchenData::*records,
                     const Record& offered) {
    // With no model of this kitchen there is nothing to compare with, so the purchase goes ahead.
    if (!kitchen) return true;
    for (const Record& now : kitchen->*records) {
        if (IdOf(now) != IdOf(offered)) continue;
        // For example, step 3 was offered and bought by an earlier tap: the rebuilt record now
        // offers 4, the numbers differ, and the confirmed conversion buys nothing. Without this
        // check the old step 3 would be requested again.
        if (NextStep(now) == NextStep(offered)) return true;
        log.WithField("level", std::int64_t{NextStep(offered)})
            .WithField("kitchenId", std::int64_t{kitchen->KitchenId})
            .Info("the step was bought meanwhile; not bought again");
        return false;
    }
    return true;
}

}  // namespace

// May be called again: each listener is removed before it is added, so a repeated Init does not
// make one change run a handler twice. The same order of removal is needed for any listener added
// here later, together with its removal in Release.
void KitchenController::Init(MapController& map, RewardsController& rewards,
                             CurrencyConversion::CurrencyConversionController& conversion) {
    mapController = &map;
    rewardsController = &rewards;
    currencyConversionController = &conversion;
    if (UIManager* ui = Game::uiManager) {
        if (KitchenUpgradeWindow* window = Window()) window->Init(*this);
        ui->RemoveCloseListener<KitchenUpgradeWindow>(*this, &KitchenController::OnWindowClosed);
        ui->AddCloseListener<KitchenUpgradeWindow>(*this, &KitchenController::OnWindowClosed);
    }
    // The list has to be built before the selection, because the selection is an index found by
    // searching that list.
    RebuildKitchens();
    SelectCurrentActivityKitchen();

    auto& profile = MetaServices::Profile();
    // The handlers are lambdas, so they are removed by their owner and not by a method pointer as
    // the others are.
    profile.Kitchens().ValueChangedEvent.RemoveAll(*this);
    profile.Kitchens().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { OnKitchensChanged(); });
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.Add(
        *this, [this](const auto&, const auto&) { OnRewardsCollectionChanged(); });
    mapController->EventIdChangedEvent.Remove(*this, &KitchenController::SelectCurrentActivityKitchen);
    mapController->EventIdChangedEvent.Add(*this, &KitchenController::SelectCurrentActivityKitchen);
}

// Undoes the subscriptions of Init, and can also run before it, when mapController is still null.
// The model and the stored controllers are kept.
void KitchenController::Release() {
    if (UIManager* ui = Game::uiManager)
        ui->RemoveCloseListener<KitchenUpgradeWindow>(*this, &KitchenController::OnWindowClosed);
    auto& profile = MetaServices::Profile();
    profile.Kitchens().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    if (mapController)
        mapController->EventIdChangedEvent.Remove(*this, &KitchenController::SelectCurrentActivityKitchen);
}

const KitchenData* KitchenController::GetKitchenData(std::uint32_t kitchenId) const {
    for (const auto& kitchen : kitchens)
        if (kitchen.KitchenId == kitchenId) return &kitchen;
    return nullptr;
}

// An unknown id gives 0, so the first kitchen is selected instead of none. With an empty list 0 is
// out of range, which is why the result is read through Selected.
std::int32_t KitchenController::IndexOf(std::uint32_t kitchenId) const {
    for (std::size_t i = 0; i < kitchens.size(); ++i)
        if (kitchens[i].KitchenId == kitchenId) return std::int32_t(i);
    return 0;
}

// The index outlives rebuilds of the list, so it is checked on each use; null means that there is
// no kitchen to show or to test. The pointer is valid only until the next rebuild.
const KitchenData* KitchenController::Selected() const {
    if (kitchenIndex < 0 || std::size_t(kitchenIndex) >= kitchens.size()) return nullptr;
    return &kitchens[std::size_t(kitchenIndex)];
}

// Opening a kitchen also makes it the selected one, so later refreshes and the availability checks
// refer to it until the map's event changes.
void KitchenController::OpenKitchenUpgradeWindow(std::uint32_t kitchenId) {
    kitchenIndex = IndexOf(kitchenId);
    const KitchenData* kitchen = Selected();
    if (!kitchen || !Game::uiManager) return;
    // Stays false if the manager gives no window, so profile changes then do not try to refresh
    // one.
    windowShown = Game::uiManager->ShowWindow<KitchenUpgradeWindow>(*kitchen) != nullptr;
}

void KitchenController::OnWindowClosed() { windowShown = false; }

// Looks for one buyable record and stops at the first. A record without a Price, such as one at
// its top grade, is never buyable, and the price is tested before it is dereferenced. For example,
// an affordable step from grade 2 to 3 counts for any grade but not when fromGradeZeroOnly is set.
bool KitchenController::IsAvailable(bool fromGradeZeroOnly) const {
    const KitchenData* kitchen = Selected();
    if (!kitchen) return false;
    auto& profile = MetaServices::Profile();
    auto buyable = [&](const auto& record) {
        return record.UpgradeRequirements.IsAllRequirementsMet() && record.Price &&
               (!fromGradeZeroOnly || record.CurrentGrade == 0) && profile.IsEnoughResources(*record.Price);
    };
    for (const auto& record : kitchen->UpgradeDevices)
        if (buyable(record)) return true;
    for (const auto& record : kitchen->Products)
        if (buyable(record)) return true;
    return false;
}

bool KitchenController::IsFirstUpgradeAvailable() const { return IsAvailable(true); }
bool KitchenController::IsAnyUpgradeAvailable() const { return IsAvailable(false); }

bool KitchenController::IsEnoughResources(const SvConfigGame::Price& price) {
    return MetaServices::Profile().IsEnoughResources(price);
}

// ---- Purchases ----------------------------------------------------------------------------------

void KitchenController::UpgradeDeviceThroughConversion(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data) {
    // A missing price means that the builder found no step to sell, so there is nothing to convert
    // for.
    if (!data.Price || !currencyConversionController) return;
    // The callback may run after the model was rebuilt, so it holds copies of the id and the
    // record, not references that could point into the replaced list. The Ref turns null once the
    // controller is gone, hence the test before any use.
    currencyConversionController->TryConvertIfNotEnough(
        *data.Price, [self = Ref<KitchenController>(*this), kitchenId, data] {
            if (!self) return;
            const KitchenData* now = self->GetKitchenData(kitchenId);
            if (IsStillNextStep(self->log, now, &KitchenData::UpgradeDevices, data))
                self->UpgradeDevice(kitchenId, data);
        });
}

void KitchenController::BuyAdditionalDeviceThroughConversion(std::uint32_t kitchenId,
                                                             const KitchenAdditionalDeviceData& data) {
    if (!data.Price || !currencyConversionController) return;
    currencyConversionController->TryConvertIfNotEnough(
        *data.Price, [self = Ref<KitchenController>(*this), kitchenId, data] {
            if (!self) return;
            // Looked up again inside the callback, because the count of extra devices may have
            // grown since the tap.
            const KitchenData* now = self->GetKitchenData(kitchenId);
            if (IsStillNextStep(self->log, now, &KitchenData::AdditionalDevices, data))
                self->BuyAdditionalDevice(kitchenId, data);
        });
}

void KitchenController::UpgradeProductThroughConversion(std::uint32_t kitchenId, const KitchenProductData& data) {
    if (!data.Price || !currencyConversionController) return;
    currencyConversionController->TryConvertIfNotEnough(
        *data.Price, [self = Ref<KitchenController>(*this), kitchenId, data] {
            if (!self) return;
            const KitchenData* now = self->GetKitchenData(kitchenId);
            if (IsStillNextStep(self->log, now, &KitchenData::Products, data)) self->UpgradeProduct(kitchenId, data);
        });
}

void KitchenController::UpgradeDevice(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data) {
    // The level to buy comes from the next grade, so a record at its top grade ends here.
    if (!data.NextGrade) return;
    const std::uint32_t level = data.NextGrade->gradelevel();
    const auto* shop = Shop();
    const auto lot =
        shop ? shop->GetDeviceGradeLotType(kitchenId, data.DeviceTypeId, GradeTypeQuality, level) : nullptr;
    // Reached both when the shop config is absent and when it has no item for this step; either
    // way nothing is requested.
    if (!lot) {
        log.WithField("level", std::int64_t{level})
            .WithField("deviceTypeId", SvConfigCommon::DeviceTypeID_Name(data.DeviceTypeId))
            .WithField("kitchenId", std::int64_t{kitchenId})
            .Error("upgrade device lotType isn't found");
        return;
    }
    Buy(lot, Bought::Device);
}

void KitchenController::BuyAdditionalDevice(std::uint32_t kitchenId, const KitchenAdditionalDeviceData& data) {
    // Extra devices are sold under the amount grade type: with 1 owned, the lot for level 2 is
    // bought. No next grade is needed, only the count.
    const std::uint32_t level = data.AdditionalCount + 1;
    const auto* shop = Shop();
    const auto lot = shop ? shop->GetDeviceGradeLotType(kitchenId, data.DeviceTypeId, GradeTypeAmount, level) : nullptr;
    if (!lot) {
        log.WithField("level", std::int64_t{level})
            .WithField("deviceTypeId", SvConfigCommon::DeviceTypeID_Name(data.DeviceTypeId))
            .WithField("kitchenId", std::int64_t{kitchenId})
            .Error("additional device lotType isn't found");
        return;
    }
    Buy(lot, Bought::AdditionalDevice);
}

void KitchenController::UpgradeProduct(std::uint32_t kitchenId, const KitchenProductData& data) {
    if (!data.NextGrade) return;
    const std::uint32_t level = data.NextGrade->gradelevel();
    const auto* shop = Shop();
    const auto lot =
        shop ? shop->GetProductGradeLotType(kitchenId, data.ProductTypeId, GradeTypeQuality, level) : nullptr;
    if (!lot) {
        log.WithField("level", std::int64_t{level})
            .WithField("productTypeId", SvConfigCommon::ProductTypeID_Name(data.ProductTypeId))
            .WithField("kitchenId", std::int64_t{kitchenId})
            .Error("product lotType isn't found");
        return;
    }
    Buy(lot, Bought::Product);
}

// The end of all three purchase paths. The answer clears the in-flight flag, whatever its code, so
// a refused purchase can be tried again.
void KitchenController::Buy(const std::shared_ptr<const SvConfigGame::LotType>& lot, Bought kind) {
    if (!rewardsController) return;
    // A second tap while the first purchase is on its way buys nothing more.
    if (purchaseInFlight) return;
    // Set before the request, so that an answer delivered during the call still clears it; set
    // afterwards, it would stay true and block later purchases.
    purchaseInFlight = true;
    // The lambda shares ownership of the lot, which keeps it alive for the analytics call when the
    // answer comes.
    auto done = [self = Ref<KitchenController>(*this), lot, kind](int code) {
        if (!self) return;
        self->purchaseInFlight = false;
        if (code != 200) return;
        Game::Analytics().UpgradeAcquired(lot->lottypeid());
        // The window may have been closed while the request was running. Product upgrades call no
        // handler on it; the event below is raised for all three kinds.
        if (self->windowShown) {
            if (KitchenUpgradeWindow* window = Window()) {
                if (kind == Bought::Device) window->OnUpgradeDeviceHandler();
                if (kind == Bought::AdditionalDevice) window->OnBuyAdditionalDeviceHandler();
            }
        }
        self->OnBuyUpgrade.Raise();
    };
    rewardsController->GetInternalReward(*lot, UpgradeAnalyticsCategory, false, done, false, RewardBoxType::Blue, {});
}

void KitchenController::TakeReward(std::int64_t rewardId, std::uint32_t kitchenId) {
    if (!rewardsController) return;
    CurrencySourceAnalyticInfo info;
    info.RewardId = rewardId;
    info.KitchenId = kitchenId;
    rewardsController->TakeReward(rewardId, RewardSource::KitchenUpgradeProgress, 0, false, RewardBoxType::Blue, info);
}

// ---- Keeping the model current ------------------------------------------------------------------

void KitchenController::RebuildKitchens() {
    for (auto& kitchen : kitchens) kitchen.Clear();
    kitchens = KitchenDataBuilder(log).BuildAll();
}

void KitchenController::OnKitchensChanged() {
    RebuildKitchens();
    if (!windowShown) return;
    if (KitchenUpgradeWindow* window = Window(); window && Selected()) window->UpdateData(*Selected());
}

// Only sets the received flag on the existing models and rebuilds nothing. It never clears the
// flag; that value is read afresh from the profile when the list is rebuilt.
void KitchenController::OnRewardsCollectionChanged() {
    const auto& collection = MetaServices::Profile().RewardsCollection().GetValue();
    if (collection) {
        for (const auto& reward : collection->rewards()) {
            // Rewards from other sources are skipped, so an equal id from elsewhere does not mark
            // a kitchen.
            if (reward.source() != SvConfigCommon::RewardSourceKitchenUpgradeProgress) continue;
            for (auto& kitchen : kitchens) {
                if (kitchen.RewardId == reward.rewardid()) {
                    kitchen.IsRewardAlreadyReceived = true;
                    break;
                }
            }
        }
    }
    if (!windowShown) return;
    if (KitchenUpgradeWindow* window = Window(); window && Selected()) window->SetData(*Selected());
}

void KitchenController::SelectCurrentActivityKitchen() {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    // Without the events config or the map the previous selection stays.
    if (!events || !events->Config() || !mapController) return;
    kitchenIndex = IndexOf(events->GetKitchenId(mapController->GetCurrentActivityId()));
}

}  // namespace Zestory::Meta::Kitchen
