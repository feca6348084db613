#pragma once
// The bank, the first screen of the lobby shell: one vertical scroll with the season-pass cell,
// the daily bonus, the social-link bonus, the bundles (gold with boosters) and the gem packs. It
// shows what the bank controller gives it, and every button calls the controller back through
// IBankControllerActions; a cell passes only its shop item's id.
//
//     bank.SetupDailyBonus(content.DailyBonus);
//     bank.SetupSimpleShopItems(content.SimpleShopItems, isSeason);
//     bank.UpdateScrollView();

#include <optional>
#include <string>
#include <vector>

#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "meta/bank/bank_actions.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/screens/lobby/lobby_screen.h"
#include "ui/widgets/scroll_views.h"

namespace Zestory {

namespace Meta::Timers {
class Timer;
}

// A shop item's cell: a gem pack by default.
class BankCell : public Component {
public:
    using LotCellData = Meta::Bank::LotCellData;

    virtual void Setup(const LotCellData& data);
    // Hidden when `isFullDisable`, else shown as it was.
    virtual void Deactivate(bool isFullDisable);
    virtual void OnPurchaseButton();
    void OnTooltipButton();
    const std::string& LotTypeId() const { return lotTypeId; }
    const Text& PriceLabel() const { return *priceLabel; }
    void Describe(Fields& fields) override;

protected:
    Ref<Text> priceLabel;
    Ref<RectTransform> tooltipPoint;
    Ref<Text> resourceCount;
    Ref<UI::Image> resourceImage;
    Meta::Bank::IBankControllerActions* controller = nullptr;
    std::string lotTypeId;
};

// A booster of a bundle: its icon and "x2".
class BankBoosterBundleItem : public Component, public IPoolableUIElement {
public:
    void Init(std::shared_ptr<const Sprite> sprite, std::uint32_t count);
    int PreLoadSize() const override { return 25; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    const Text& Count() const { return *count; }
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> boosterImage;
    Ref<Text> count;
};

// Gold with boosters: the active ones first, then the passive ones.
class BankCellBundle : public BankCell {
public:
    void Setup(const LotCellData& data) override;
    // Whatever its argument: the boosters go back to the pool and the cell hides.
    void Deactivate(bool isFullDisable) override;
    const std::vector<Ref<BankBoosterBundleItem>>& Boosters() const { return boosters; }
    void Describe(Fields& fields) override;

private:
    void ReleaseBoosters();

    Ref<Transform> boostersHolder;
    Ref<Text> title;
    std::vector<Ref<BankBoosterBundleItem>> boosters;
};

class BankCellSeasonPass : public BankCell {
public:
    void Setup(const LotCellData& data) override;
    void OnPurchaseButton() override;
    // The popup's own cell only purchases.
    void ClearCallback() { onPurchaseCallback = nullptr; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> descriptionText;
    Ref<Text> bonusRewardValueText;
    Ref<SceneObject> buyButtonContainer;
    Ref<SceneObject> boughtContainer;
    std::function<void()> onPurchaseCallback;
};

class BankCellDailyBonus : public Component {
public:
    using DailyBonusLotCellData = Meta::Bank::DailyBonusLotCellData;

    void Setup(const DailyBonusLotCellData& data);
    void GetReward();
    // Unsubscribes from the kept timer and drops the data.
    void Release();
    bool IsAvailableShown() const { return availableState->ActiveSelf(); }
    const Button& RewardButton() const { return *getRewardButton; }
    const Text& TimerText() const { return *timerText; }
    const Text& CountText() const { return *count; }
    void Describe(Fields& fields) override;

private:
    void UpdateTimeHandler(std::int64_t remainingMs);
    void EndTimeHandler();
    void ShowState(bool available);

    Ref<Text> timerText;
    Ref<Button> getRewardButton;
    Ref<Text> count;
    Ref<SceneObject> availableState;
    Ref<SceneObject> unavailableState;
    std::optional<DailyBonusLotCellData> dailyBonusData;
    Meta::Timers::Timer* subscribedTimer = nullptr;
};

class BankCellSocialNetworkBonus : public Component {
public:
    using SocialNetworkBonusLotCellData = Meta::Bank::SocialNetworkBonusLotCellData;

    void Setup(const SocialNetworkBonusLotCellData& data);
    void GetReward();
    void Connect();
    bool IsTakeShown() const { return getRewardButton->Object().ActiveSelf(); }
    bool IsConnectShown() const { return connectButton->Object().ActiveSelf(); }
    void Describe(Fields& fields) override;

private:
    Ref<Button> getRewardButton;
    Ref<Button> connectButton;
    Ref<Text> count;
    std::optional<SocialNetworkBonusLotCellData> socialNetworkBonusData;
};

class BankWindow : public LobbyScreen {
public:
    using LotCellData = Meta::Bank::LotCellData;

    void SetupWindow(bool isActiveContent);
    void SetupSimpleShopItems(const std::vector<LotCellData>& data, bool isSeason);
    void SetupBundles(const std::vector<LotCellData>& data);
    void SetupSeasonPass(const LotCellData& data);
    void SetupDailyBonus(const Meta::Bank::DailyBonusLotCellData& data);
    void SetupSocialNetworkBonus(const Meta::Bank::SocialNetworkBonusLotCellData& data);
    void SaveContentPosition();
    // Back to the saved position once, else to the start.
    void UpdateScrollView();
    // "gold": the bundles; "gems": the gem packs; anything else leaves the scroll alone.
    void ScrollTo(const std::string& tokenTypeId);
    RectTransform* LoadingIndicatorPoint() const { return loadingIndicatorPoint.Get(); }
    void UpdateWindow() override {}
    void OnClose() override;

    const std::vector<Ref<BankCell>>& GemCells() const { return lootBoxCells; }
    const std::vector<Ref<BankCell>>& BundleCells() const { return dailyBoxCells; }
    BankCellDailyBonus& DailyBonusCell() const { return *dailyBonusCell; }
    BankCellSocialNetworkBonus& SocialNetworkBonusCell() const { return *socialNetworkBonusCell; }
    BankCell& SeasonPassCell() const { return *seasonPassCell; }
    RectTransform& Content() const { return *content; }
    ScrollRect& Scroll() const { return *scrollRect; }
    void Describe(Fields& fields) override;

private:
    void SetupCells(const std::vector<LotCellData>& data, std::vector<Ref<BankCell>>& cells, BankCell& baseCell);
    // A group of cells none of which is shown hides with its heading.
    static void ShowGroupIfAnyShown(RectTransform& group, const std::vector<Ref<BankCell>>& cells);

    Ref<RectTransform> baseBankCellsRect;
    Ref<RectTransform> bundleBankCellsRect;
    Ref<BankCell> baseBankCell;
    Ref<BankCell> bundleBankCell;
    Ref<BankCell> seasonPassCell;
    Ref<BankCellDailyBonus> dailyBonusCell;
    Ref<BankCellSocialNetworkBonus> socialNetworkBonusCell;
    Ref<SceneObject> disabledSeasonMessage;
    Ref<RubberScrollRect> scrollRect;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    float scrollStartPosition = 1;
    Ref<RectTransform> loadingIndicatorPoint;
    std::vector<Ref<BankCell>> lootBoxCells;
    std::vector<Ref<BankCell>> dailyBoxCells;
    std::optional<float> currentScrollPosition;
};

}  // namespace Zestory
