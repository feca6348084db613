/*
 * Turns the balance, the player's profile and the season state into one content record, and hands
 * that record to the bank window. A refresh rebuilds the record first and fills the cells from it
 * afterwards; a profile change rebuilds just the bonus it touches. Claims and purchases go out
 * through the rewards controller, and the end of a purchase comes back as a callback that
 * refreshes everything. One flag spans a purchase, blocking a second one and keeping the window
 * from resetting its scroll place. Init must run first, since it sets the controllers and the
 * timer that the rest relies on.
 */
#include "meta/bank/bank_controller.h"

#include "configs/conditions.h"
#include "configs/economy_configs.h"
#include "configs/progression_configs.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "meta/bank/bank_conditions.h"
#include "meta/bank/bank_rewards_calculator.h"
#include "meta/economy/currency_conversion_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/social/social_services_controller.h"
#include "meta/timers/timer_manager.h"
#include "profile/profile_facade.h"
#include "schema/reward_amounts.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_configs.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/bank/bank_window.h"
#include "view/catalogues/asset_configs.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory::Meta::Bank {
namespace {

using Timers::TimerType;

// Either kind of booster is enough. UpdateShopData sorts the items by this test and MakeLotCell
// sets their visibility by it, so a change here moves both.
bool HasBoosters(const SvConfigGame::Reward& reward) {
    return reward.activeboosters_size() > 0 || reward.passiveboosters_size() > 0;
}

// Null both for a missing entity and for an entity without a config. The pointer is borrowed from
// the entity's config, and so are the shop items that FindLot takes from it.
const SvConfigGame::ConfigShop* ShopOf(const auto* entity) { return entity ? entity->Config().get() : nullptr; }

}  // namespace

void BankController::Init(RewardsController& rewards, Timers::TimerManager& timers,
                          SocialServicesController* socialServices,
                          CurrencyConversion::CurrencyConversionController* conversion) {
    rewardsController = &rewards;
    timerManager = &timers;
    socialServicesController = socialServices;
    currencyConversion = conversion;
    // Cleared first, so that a balance without a reward group for this network does not leave the
    // group of an earlier Init in place.
    socialNetworkReward.reset();
    if (const auto* settings = MetaServices::Config<Configs::GameSettingConfigEntity>())
        if (const auto group = settings->GetSocialReward(SocialType)) socialNetworkReward = *group;

    auto& profile = MetaServices::Profile();
    // The timer comes before the content, because UpdateDailyBonusData copies the timer's pointer
    // into the daily cell's data.
    UpdateDailyBonusTimer(profile.RewardsCollection().GetValue().get());
    UpdateContentData();
    // Removing before adding keeps a repeated Init from subscribing twice and handling each change
    // two times.
    profile.RewardsCollection().ValueChangedEvent.Remove(*this, &BankController::OnRewardsCollectionChanged);
    profile.RewardsCollection().ValueChangedEvent.Add(*this, &BankController::OnRewardsCollectionChanged);
    // The handler is a lambda, which cannot be named again for removal, so everything that this
    // object subscribed here is dropped by its owner.
    profile.SharedSettings().ValueChangedEvent.RemoveAll(*this);
    profile.SharedSettings().ValueChangedEvent.Add(*this,
                                                   [this](const auto&, const auto&) { OnSharedSettingsChanged(); });
}

void BankController::Release() {
    auto& profile = MetaServices::Profile();
    profile.RewardsCollection().ValueChangedEvent.Remove(*this, &BankController::OnRewardsCollectionChanged);
    profile.SharedSettings().ValueChangedEvent.RemoveAll(*this);
    if (dailyBonusTimer) dailyBonusTimer->EndTimeEvent.Remove(*this, &BankController::DailyBonusEndTimeHandler);
    // The window outlives a reload of the meta game, whose timers go with it: its cell lets go
    // of this one's timer now, and takes the next meta game's when the bank is shown again.
    if (BankWindow* window = Window()) window->DailyBonusCell().Release();
}

BankWindow* BankController::Window() const {
    return Game::uiManager ? Game::uiManager->GetWindow<BankWindow>() : nullptr;
}

bool BankController::IsSeasonActive() const { return Game::meta && Game::meta->SeasonModel().Active(); }

// ---- The daily bonus ----------------------------------------------------------------------------

// A profile without the periodic record reads as 0: the bonus is due.
void BankController::UpdateDailyBonusTimer(const pdata::RewardsCollection* rewardsCollection) {
    const std::int64_t next =
        rewardsCollection ? rewardsCollection->periodicrewardsinfo().nextfreebonusavailableatms() : 0;
    // With next at 5000, a call at 4000 goes on to start the timer, while a call at 5000 returns
    // here because the bonus is already due. A timer from an earlier call is then left as it is,
    // and IsDailyBonusAvailable goes on reading its state.
    if (MetaServices::Now() >= next || !timerManager) return;
    dailyBonusTimer = &timerManager->Init(TimerType::BankDailyBonusUpdate, 0, next);
    // If the manager hands back a timer that already carries this handler, removing it first keeps
    // the end of the wait to a single notification.
    dailyBonusTimer->EndTimeEvent.Remove(*this, &BankController::DailyBonusEndTimeHandler);
    dailyBonusTimer->EndTimeEvent.Add(*this, &BankController::DailyBonusEndTimeHandler);
}

void BankController::DailyBonusEndTimeHandler() { NotificationUpdatedEvent.Raise(); }

// No timer means that no wait was ever started, so the bonus counts as due; otherwise the timer's
// own state decides, and no times are compared here.
bool BankController::IsDailyBonusAvailable() const { return !dailyBonusTimer || !dailyBonusTimer->IsActive; }

bool BankController::IsSocialNetworkBonusAvailable() const {
    if (!socialNetworkReward) return false;
    // A claim is recognised by reward id, group and source together. Whether the account is linked
    // plays no part here: TakeSocialNetworkReward asks for that separately.
    return !MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(
        socialNetworkReward->reward().id(), socialNetworkReward->groupid(),
        SvConfigCommon::RewardSourceSocialNetworkLink);
}

void BankController::TakeDailyReward() {
    if (!rewardsController) return;
    const auto& collection = MetaServices::Profile().RewardsCollection().GetValue();
    // The moment at which the bonus falls due doubles as the group of the claim, so claims for
    // different due moments carry different groups. A profile without the collection gives 0.
    const std::int64_t group = collection ? collection->periodicrewardsinfo().nextfreebonusavailableatms() : 0;
    CurrencySourceAnalyticInfo info;
    info.IsItDailyBonus = true;
    // The reward's id comes from the content record, not from the balance directly, so
    // UpdateDailyBonusData must have run before; Init sees to that.
    rewardsController->TakeReward(contentData.DailyBonus.Bonus.reward().id(), RewardSource::PeriodicFreeBonus, group,
                                  false, RewardBoxType::Blue, info);
}

void BankController::ConnectSocialNetwork() {
    if (socialServicesController) socialServicesController->Link(SocialType);
}

void BankController::TakeSocialNetworkReward() {
    const auto& bonus = contentData.SocialNetworkBonus;
    // Both flags are those of the last refresh, the same ones the cell was given, and are not
    // worked out anew at the tap.
    if (!rewardsController || !socialNetworkReward || !bonus.IsAvailable || !bonus.IsConnected) return;
    rewardsController->TakeReward(socialNetworkReward->reward().id(), RewardSource::SocialNetworkLink,
                                  socialNetworkReward->groupid(), false, RewardBoxType::Blue, {});
}

// ---- The content --------------------------------------------------------------------------------

void BankController::FocusBankWindow() {
    if (BankWindow* window = Window()) window->SetupWindow(true);
    // Unforced, so the content is rebuilt only if the window reports focus by now; the viewed
    // event below goes out either way.
    UpdateWindow(false);
    NotificationViewedEvent.Raise();
}

void BankController::UpdateWindow(bool forceUpdate) {
    BankWindow* window = Window();
    // A forced call without a window still rebuilds the content record, which Content() hands out;
    // SetupWindowContent then returns early.
    if (!forceUpdate && !(window && window->IsFocused())) return;
    UpdateContentData();
    // A refresh in the middle of a purchase leaves the scroll view alone, so the place saved by
    // PurchaseLot is not lost.
    SetupWindowContent(!purchaseInProcess);
}

void BankController::SetupWindowContent(bool allowScrollReset) {
    BankWindow* window = Window();
    if (!window) return;
    if (contentData.SeasonPass) window->SetupSeasonPass(*contentData.SeasonPass);
    window->SetupDailyBonus(contentData.DailyBonus);
    window->SetupSocialNetworkBonus(contentData.SocialNetworkBonus);
    window->SetupBundles(contentData.Bundles);
    window->SetupSimpleShopItems(contentData.SimpleShopItems, IsSeasonActive());
    // Comes last, when the cells above have their new content.
    if (allowScrollReset) window->UpdateScrollView();
}

void BankController::UpdateContentData() {
    // Read before the rebuild, which overwrites the record in place. Going from false to true or
    // back raises the event once; a change in the daily bonus or in the shop items alone does not
    // raise it.
    const bool socialBefore = contentData.SocialNetworkBonus.IsAvailable;
    UpdateDailyBonusData();
    UpdateSocialNetworkBonusData();
    UpdateShopData();
    if (socialBefore != contentData.SocialNetworkBonus.IsAvailable) ContentChangedEvent.Raise();
}

void BankController::UpdateDailyBonusData() {
    const auto* settings = MetaServices::Config<Configs::GameSettingConfigEntity>();
    // The conditional makes a temporary smart pointer, and binding it to this reference keeps it
    // alive until the method returns.
    const auto& config = settings ? settings->Config() : nullptr;
    contentData.DailyBonus.Bonus = config ? config->periodicfreebonus() : SvConfigGame::PeriodicFreeBonus{};
    // A copy of the pointer, null while no timer was ever started. After UpdateDailyBonusTimer
    // takes a new timer, this method has to run again or the cell keeps the former one.
    contentData.DailyBonus.Timer = dailyBonusTimer;
    contentData.DailyBonus.Controller = this;
}

void BankController::UpdateSocialNetworkBonusData() {
    auto& bonus = contentData.SocialNetworkBonus;
    bonus.IsConnected = socialServicesController && socialServicesController->IsAccountLinkedWithSocial(SocialType);
    bonus.IsAvailable = IsSocialNetworkBonusAvailable();
    // Filled whenever the balance has a reward group, even after the reward was claimed;
    // IsAvailable tells the two cases apart.
    bonus.Reward = socialNetworkReward ? std::optional(socialNetworkReward->reward()) : std::nullopt;
    bonus.Controller = this;
}

// The bank's shop items are the shop's external ones, in the balance's order: a season-pass item
// grants the pass, a bundle grants boosters (with gold), every other one is a gem pack.
void BankController::UpdateShopData() {
    // Read once, so that all cells of one refresh agree on the season.
    const bool isSeason = IsSeasonActive();
    // The lists are emptied before the config is looked up, so a missing shop config leaves an
    // empty shop and not the items of the last refresh.
    contentData.SeasonPass.reset();
    contentData.Bundles.clear();
    contentData.SimpleShopItems.clear();
    const auto* shop = ShopOf(MetaServices::Config<Configs::ShopConfigEntity>());
    if (!shop) return;
    BankConditions conditions;
    // Without a meta game the season flags stay out of the map and read as 0, just as when no
    // season runs.
    if (Game::meta) conditions.Init(Game::meta->SeasonModel());
    for (const auto& lot : shop->externallottypes()) {
        // The conditions take whole seconds: the division drops the rest, so 12999 becomes 12.
        conditions.Update(lot.lottypeid(), Metagame::Time() / 1000);
        LotCellData cell = MakeLotCell(lot, isSeason, conditions);
        if (lot.reward().has_seasonpass()) {
            // The first season-pass item wins and later ones are dropped. As this test comes
            // first, an item that grants both the pass and boosters is never listed as a bundle.
            if (!contentData.SeasonPass) contentData.SeasonPass = std::move(cell);
        } else if (HasBoosters(lot.reward())) {
            // During a season a bundle is listed even when its condition fails, and the cell then
            // carries IsAvailable as false. Outside a season it needs a met condition to be
            // listed, and its IsVisible is false even so.
            if (cell.IsAvailable || isSeason) contentData.Bundles.push_back(std::move(cell));
        } else {
            // Gem packs are listed whatever their condition says; a failed one is marked by
            // IsVisible in MakeLotCell.
            contentData.SimpleShopItems.push_back(std::move(cell));
        }
    }
}

LotCellData BankController::MakeLotCell(const SvConfigGame::LotType& lot, bool isSeason,
                                        const BankConditions& conditions) {
    LotCellData cell;
    cell.LotTypeId = lot.lottypeid();
    const std::string& titleKey = lot.content().title();
    // An item without a title of its own gets the bundle header, whichever kind of item it is.
    cell.Title = MetaServices::Text(titleKey.empty() ? std::string(BundleTitleKey) : titleKey);
    cell.Price = PriceText(lot.price());
    cell.Reward = lot.reward();
    cell.Controller = this;
    // An unset condition is passed as null and not as an empty record, so the check can tell the
    // two apart.
    cell.IsAvailable =
        Configs::ConditionsService::CheckCondition(lot.has_condition() ? &lot.condition() : nullptr, conditions);
    // Must stay the same split as in UpdateShopData, or an item would land in one list with the
    // visibility rule of another.
    const bool isGemPack = !lot.reward().has_seasonpass() && !HasBoosters(lot.reward());
    cell.IsVisible = isGemPack ? cell.IsAvailable : isSeason;
    return cell;
}

std::string BankController::PriceText(const SvConfigGame::Price& price) {
    std::string text;
    for (const auto& token : price.tokens()) {
        // Two spaces go between tokens only, as the text is still empty at the first one.
        if (!text.empty()) text += "  ";
        if (token.tokentypeid() == GemsTokenId)
            text += "💎 ";
        else if (token.tokentypeid() == GoldTokenId)
            text += "🪙 ";
        else
            text += token.tokentypeid() + " ";
        // A token of any other kind shows its raw id in place of an icon. A count of 0 is still
        // written out as an amount.
        text += LocalizationManager::FormatNumericValue(token.count());
    }
    // Free means a price with no tokens at all, not one whose counts are 0.
    return text.empty() ? MetaServices::Text("bank_free") : text;
}

// ---- Purchases ----------------------------------------------------------------------------------

const SvConfigGame::LotType* BankController::FindLot(const std::string& lotTypeId) const {
    for (const SvConfigGame::ConfigShop* shop : {ShopOf(MetaServices::Config<Configs::ShopConfigEntity>()),
                                                 ShopOf(MetaServices::Config<Configs::ShopRelationsConfigEntity>())}) {
        if (!shop) continue;
        for (const auto& lot : shop->externallottypes())
            if (lot.lottypeid() == lotTypeId) return &lot;
    }
    // The shop is searched before the offers, so an id found in both resolves to the shop's item.
    // The result points into the config and is not the caller's to keep; PurchaseLot copies it for
    // that reason.
    return nullptr;
}

// The price in tokens goes through the usual road: gems make up missing gold first; a second tap
// while the purchase is on its way buys nothing more.
void BankController::PurchaseLot(const std::string& lotTypeId) {
    if (purchaseInProcess || !rewardsController) return;
    const SvConfigGame::LotType* lot = FindLot(lotTypeId);
    if (!lot) {
        log.WithField("lotTypeId", lotTypeId).Warn("the bank has no such shop item");
        return;
    }
    // Saved before anything can cover or rebuild the bank, so there is a place to come back to.
    if (BankWindow* window = Window()) window->SaveContentPosition();
    // The conversion may call back later, so the callback holds a tracked reference that it tests
    // first, and its own copy of the item in place of a pointer into the config.
    Ref<BankController> self(*this);
    SvConfigGame::LotType copy = *lot;
    auto buy = [self, copy] {
        if (self) self->Buy(copy);
    };
    // Without a conversion controller the purchase goes straight to the rewards controller, with
    // the price unchecked on this side.
    if (currencyConversion)
        currencyConversion->TryConvertIfNotEnough(copy.price(), buy);
    else
        buy();
}

void BankController::Buy(const SvConfigGame::LotType& lot) {
    // Tested again because PurchaseLot does not raise the flag: two taps could both pass there
    // while a conversion is pending, and the second callback stops here.
    if (purchaseInProcess) return;
    // Raised before the request, since the callback may run at once. Raised afterwards, it would
    // overwrite the reset in OnPurchaseEnded and block all further purchases.
    purchaseInProcess = true;
    Ref<BankController> self(*this);
    rewardsController->GetInternalReward(lot, PurchaseAnalyticsCategory, true,
                                         [self](int code) {
                                             if (self) self->OnPurchaseEnded(code);
                                         },
                                         false, RewardBoxType::Blue, {});
}

// While the reveal of what was bought covers the bank, the bank keeps its saved place: the focus
// that it gets back afterwards rebuilds it there.
void BankController::OnPurchaseEnded(int) {
    // The result code is not read: a failed purchase frees the bank and refreshes it just as a
    // successful one does.
    purchaseInProcess = false;
    UpdateContentData();
    SetupWindowContent(!rewardsController->IsRevealShown());
}

// ---- Pictures and the tooltip -------------------------------------------------------------------

void BankController::ShowTooltip(const std::string& lotTypeId, RectTransform& anchor) {
    const SvConfigGame::LotType* lot = FindLot(lotTypeId);
    // Only the first chest of the reward is described; an item without chests shows no tooltip.
    if (lot && lot->reward().chests_size() > 0) ShowChestTooltip(lot->reward().chests(0).chesttype(), anchor);
}

void BankController::ShowChestTooltip(SvConfigCommon::ChestType chestType, RectTransform& anchor) {
    const auto data = BankRewardsCalculator::SetupLootBoxTooltipData(chestType, TooltipHeaderKey);
    TooltipManager* tooltips = TooltipManager::Instance();
    // A chest type unknown to the balance, or one whose record has no contents, ends here without
    // a tooltip.
    if (!data || !tooltips) return;
    if (auto* tooltip = tooltips->Show<LootboxTooltip>(anchor, nullptr, TooltipManager::AnchorType::BottomMiddle))
        tooltip->Set(*data);
}

// Nothing opens the season-pass popup yet.
void BankController::OpenSeasonPassPopup() {}

std::shared_ptr<const Sprite> BankController::GetChestSprite(SvConfigCommon::ChestType chestType, bool isBundle) {
    const auto* sprites = MetaServices::RewardVisuals();
    if (!sprites) return nullptr;
    return isBundle ? sprites->GetChestBundleSprite(int(chestType)) : sprites->GetChestSprite(int(chestType));
}

std::shared_ptr<const Sprite> BankController::GetAvatarSprite(std::uint32_t avatarId) {
    return MetaServices::AvatarSprite(avatarId);
}

std::shared_ptr<const Sprite> BankController::GetEmojiSprite(std::uint32_t emojiId) {
    return MetaServices::EmojiSprite(emojiId);
}

std::shared_ptr<const Sprite> BankController::GetSkinSprite(SvConfigCommon::SkinID skinId) {
    return MetaServices::SkinSprite(skinId);
}

std::shared_ptr<const Sprite> BankController::GetCharacterSprite(SvConfigCommon::SkinID skinId) {
    const auto* skins = MetaServices::SkinVisuals();
    return skins ? skins->GetCharacterSprite(skinId) : nullptr;
}

// The big icon of the token that the shop item grants most of.
std::shared_ptr<const Sprite> BankController::GetLotSprite(const std::string& lotTypeId) {
    const SvConfigGame::LotType* lot = FindLot(lotTypeId);
    if (!lot) return nullptr;
    // Plain counts are compared, not worth: 80 gems with 500 gold shows gold. A tie shows gems,
    // and so does an item that grants neither, as 0 >= 0 holds.
    const bool gems = GemsAmount(lot->reward()) >= GoldAmount(lot->reward());
    Scene* scene = Scene::Active();
    // The token pictures come from the active scene's resources, so without a scene there is no
    // icon.
    const auto tokens = scene ? UiConfigs::RewardSprites(scene->GetResources()) : nullptr;
    const auto* visual = tokens ? tokens->GetTokenVisual(std::string(gems ? GemsTokenId : GoldTokenId)) : nullptr;
    return visual ? visual->iconBig : nullptr;
}

std::shared_ptr<const Sprite> BankController::GetBoosterSprite(std::uint32_t boosterId, bool isActive) {
    const auto* visuals = MetaServices::BoosterVisuals();
    const auto* visual = visuals
                             ? visuals->GetVisual(boosterId, isActive ? Configs::BoostersConfig::BoosterType::Active
                                                                      : Configs::BoostersConfig::BoosterType::Passive)
                             : nullptr;
    return visual ? visual->BoosterIcon : nullptr;
}

std::string BankController::GetRewardBonus() {
    const auto* seasons = MetaServices::Config<Configs::SeasonsConfigEntity>();
    const auto& config = seasons ? seasons->Config() : nullptr;
    // An extra reward of 25 reads "+25%"; without a seasons config the text is "+0%", never empty.
    return "+" + std::to_string(config ? config->extrarewardpercentage() : 0) + "%";
}

// ---- Profile changes ----------------------------------------------------------------------------

// Every entry of the collection is walked, so each matching one repeats its branch.
void BankController::OnRewardsCollectionChanged(const std::shared_ptr<const pdata::RewardsCollection>& now,
                                                const std::shared_ptr<const pdata::RewardsCollection>&) {
    if (!now) return;
    for (const auto& reward : now->rewards()) {
        if (reward.source() == SvConfigCommon::RewardSourcePeriodicFreeBonus) {
            // The order matters: the timer is renewed, the cell's data takes its pointer, and only
            // then does the window get the data. With two entries of this source all of it runs
            // twice, and the event goes out twice.
            UpdateDailyBonusTimer(now.get());
            UpdateDailyBonusData();
            SetupDailyBonusCell();
            NotificationUpdatedEvent.Raise();
        } else if (reward.source() == SvConfigCommon::RewardSourceSocialNetworkLink) {
            UpdateSocialNetworkBonusData();
            SetupSocialNetworkBonusCell();
        }
    }
}

void BankController::OnSharedSettingsChanged() {
    // The link state is asked for anew here, so the cell follows when the account is linked or
    // unlinked through the shared settings.
    UpdateSocialNetworkBonusData();
    SetupSocialNetworkBonusCell();
}

void BankController::SetupDailyBonusCell() {
    // Sends the record as it stands, so the data must be updated first. Unlike UpdateWindow it
    // does not ask for focus, and the other cells and the scroll place stay untouched.
    if (BankWindow* window = Window()) window->SetupDailyBonus(contentData.DailyBonus);
}

void BankController::SetupSocialNetworkBonusCell() {
    if (BankWindow* window = Window()) window->SetupSocialNetworkBonus(contentData.SocialNetworkBonus);
}

}  // namespace Zestory::Meta::Bank
