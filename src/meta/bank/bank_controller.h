#pragma once
// The bank: the lobby's shop screen. It keeps the state of the two free bonuses (the daily bonus,
// which the server makes due again at a moment it sets, and the one-time reward for linking the
// social network "facebook"), lists the shop's gem packs and bundles, takes the bonuses and buys
// the shop items through the rewards controller, and tells the notification badges when the bank
// has something new.
//
//     bank.Init(rewards, timers, socialServices);   // in the meta game's fixed order
//     bank.FocusBankWindow();                       // the lobby shell shows the bank
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_shop.pb.h"
#include "meta/bank/bank_actions.h"
#include "pdata/tavo/pdata_game_base.pb.h"

namespace Zestory {

class RewardsController;
class SocialServicesController;
namespace Meta::Timers {
class TimerManager;
}
namespace Meta::CurrencyConversion {
class CurrencyConversionController;
}
class BankWindow;

namespace Meta::Bank {

class BankConditions;

class BankController : public IBankControllerActions, public Trackable {
public:
    static constexpr const char* SocialType = "facebook";
    static constexpr const char* PurchaseAnalyticsCategory = "bank";
    static constexpr const char* BundleTitleKey = "bank_window_special_bundle_header";
    static constexpr const char* TooltipHeaderKey = "tooltip_at_least";

    // The bonus part and the shop part of the window's content, rebuilt on every refresh.
    struct ContentData {
        DailyBonusLotCellData DailyBonus;
        SocialNetworkBonusLotCellData SocialNetworkBonus;
        std::optional<LotCellData> SeasonPass;
        std::vector<LotCellData> Bundles;
        std::vector<LotCellData> SimpleShopItems;
    };

    // The content's summary changed (the link bonus came or went).
    Event<> ContentChangedEvent;
    // The bank screen came into view.
    Event<> NotificationViewedEvent;
    // The daily bonus became due, or waits again.
    Event<> NotificationUpdatedEvent;

    void Init(RewardsController& rewardsController, Meta::Timers::TimerManager& timerManager,
              SocialServicesController* socialServicesController,
              Meta::CurrencyConversion::CurrencyConversionController* currencyConversion);
    void Release();

    void FocusBankWindow();
    // Nothing while the window is hidden, unless forced.
    void UpdateWindow(bool forceUpdate);
    bool IsSocialNetworkBonusAvailable() const;
    bool IsPurchaseInProcess() const { return purchaseInProcess; }
    const ContentData& Content() const { return contentData; }
    // A shop item of the bank or of the offers, by id; null when there is none.
    const SvConfigGame::LotType* FindLot(const std::string& lotTypeId) const;

    // IBankControllerActions
    bool IsDailyBonusAvailable() const override;
    void PurchaseLot(const std::string& lotTypeId) override;
    void ShowTooltip(const std::string& lotTypeId, RectTransform& anchor) override;
    std::shared_ptr<const Sprite> GetChestSprite(SvConfigCommon::ChestType chestType, bool isBundle) override;
    std::shared_ptr<const Sprite> GetAvatarSprite(std::uint32_t avatarId) override;
    std::shared_ptr<const Sprite> GetEmojiSprite(std::uint32_t emojiId) override;
    std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID skinId) override;
    std::shared_ptr<const Sprite> GetCharacterSprite(SvConfigCommon::SkinID skinId) override;
    std::shared_ptr<const Sprite> GetLotSprite(const std::string& lotTypeId) override;
    std::shared_ptr<const Sprite> GetBoosterSprite(std::uint32_t boosterId, bool isActive) override;
    std::string GetRewardBonus() override;
    void TakeDailyReward() override;
    void ConnectSocialNetwork() override;
    void TakeSocialNetworkReward() override;

    // The lootbox tooltip of a chest kind ("tooltip_at_least"), under the anchor.
    static void ShowChestTooltip(SvConfigCommon::ChestType chestType, RectTransform& anchor);
    // The season pass's own popup: nothing opens it yet.
    void OpenSeasonPassPopup();

    // The price as the cells show it: each token's icon and its amount ("💎 40  🪙 1 500").
    static std::string PriceText(const SvConfigGame::Price& price);

private:
    void UpdateDailyBonusTimer(const pdata::RewardsCollection* rewardsCollection);
    void DailyBonusEndTimeHandler();
    void UpdateContentData();
    void UpdateDailyBonusData();
    void UpdateSocialNetworkBonusData();
    void UpdateShopData();
    LotCellData MakeLotCell(const SvConfigGame::LotType& lot, bool isSeason, const BankConditions& conditions);
    void SetupWindowContent(bool allowScrollReset);
    void SetupDailyBonusCell();
    void SetupSocialNetworkBonusCell();
    void OnRewardsCollectionChanged(const std::shared_ptr<const pdata::RewardsCollection>& now,
                                    const std::shared_ptr<const pdata::RewardsCollection>& before);
    void OnSharedSettingsChanged();
    void Buy(const SvConfigGame::LotType& lot);
    void OnPurchaseEnded(int code);
    BankWindow* Window() const;
    bool IsSeasonActive() const;

    Logger log{"BankController"};
    RewardsController* rewardsController = nullptr;
    Meta::Timers::TimerManager* timerManager = nullptr;
    SocialServicesController* socialServicesController = nullptr;
    Meta::CurrencyConversion::CurrencyConversionController* currencyConversion = nullptr;
    std::optional<SvConfigGame::SocialNetworkLinkRewardGroup> socialNetworkReward;
    Meta::Timers::Timer* dailyBonusTimer = nullptr;
    ContentData contentData;
    bool purchaseInProcess = false;
};

}  // namespace Meta::Bank
}  // namespace Zestory
