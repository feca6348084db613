#pragma once
// The time-limited offers, one page each in a horizontal carousel: price, discount, the price
// before it, a countdown and a block that lays the offer's contents out (boosters, a character,
// a device or tokens), with arrows and one dot per offer. The offers controller fills it and
// hears which offer is shown; a tap on a page asks the controller to buy that offer.
//
//     window.Init(offersController);
//     ui.ShowWindow<OffersWindow>(offers);
//     window.ScrollToOffer("offer_starter_pack");

#include <cstdint>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/text/text.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "meta/offers/offer_data.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_states.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

using Meta::Offers::OfferData;

// A block of an offer's page that lays its rewards out; one class per kind of offer.
class OfferItemData : public Component, public IPoolableUIElement {
public:
    // One reward's picture and count.
    struct RewardVisual {
        Ref<SceneObject> container;
        Ref<UI::Image> image;
        Ref<Text> count;
        bool ActiveSelf() const { return container->ActiveSelf(); }
        void SetActive(bool active) { container->SetActive(active); }
        // "x5" with the multiplier, else "5".
        void Init(const Configs::SpriteAtlases::RewardVisualData& reward, bool withMultiplier);
        void Describe(Fields& fields);
    };

    virtual void Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) = 0;
    void SetTitle(const std::string& text) { title->SetText(text); }
    const Text& Title() const { return *title; }

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    Ref<Text> title;
};

// Boosters on two shelves, passive and active, and the whole list below.
class OfferItemDataBoosters : public OfferItemData {
public:
    void Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) override;
    const std::vector<RewardVisual>& Passive() const { return passiveBoosters; }
    const std::vector<RewardVisual>& Active() const { return activeBoosters; }
    void Describe(Fields& fields) override;

private:
    std::vector<RewardVisual> passiveBoosters;
    std::vector<RewardVisual> activeBoosters;
    Ref<RewardPanel> rewardPanel;
};

// A chef and up to two token rewards.
class OfferItemDataCharacter : public OfferItemData {
public:
    void Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) override;
    const RewardVisual& First() const { return firstReward; }
    const RewardVisual& Second() const { return secondReward; }
    void Describe(Fields& fields) override;

protected:
    void FillTokens(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards);

    RewardVisual firstReward;
    RewardVisual secondReward;
};

// A device, with its name's last word in gold, and up to two token rewards.
class OfferItemDataDevice : public OfferItemDataCharacter {
public:
    static constexpr const char* ColorString = "<#ffd648>{0}</color>";
    static constexpr const char* ExtraKey = "offer_window_extra";

    void Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) override;
    const Text& DeviceText() const { return *deviceText; }
    // The device's name as shown: an extra copy says so, and the last word is coloured.
    static std::string DeviceName(const Configs::SpriteAtlases::RewardVisualData& reward);
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> deviceImage;
    Ref<Text> deviceText;
};

// Gems on one side, any other token on the other.
class OfferItemDataTokens : public OfferItemData {
public:
    void Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) override;
    void Describe(Fields& fields) override;

private:
    RewardVisual gemReward;
    RewardVisual tokenReward;
};

// One page of the carousel.
class OfferItem : public UiClickableDataElement<OfferData>, public IPoolableUIElement {
public:
    // Whole amounts with cents: "4.99", "1,234.50".
    static constexpr const char* PriceRegex = R"(\d{1,3}(?:[.,]\d{3})*(?:[.,]\d{2}))";

    Event<bool> OnClosePress;

    void Init(OfferData data) override;
    void SetSize(float width, float height);
    void UpdateTimer(std::int64_t nowMs);
    void Close() { OnClosePress.Raise(true); }
    // The price before the discount, in the price text's own form; none without a money price.
    static std::optional<std::string> OldPrice(const OfferData& data);

    OfferItemData* Block() const { return itemData.Get(); }
    const Text& PriceText() const { return *priceText; }
    const Text& DiscountText() const { return *discountText; }
    const Text& OldPriceText() const { return *oldPrice; }
    const Text& TimerText() const { return *timerText; }
    bool IsTimerShown() const { return timerContainer->ActiveSelf(); }

    int PreLoadSize() const override { return 5; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    Ref<RectTransform> rectTransform;
    Ref<SceneObject> timerContainer;
    Ref<Text> timerText;
    Ref<Text> priceText;
    Ref<Text> discountText;
    Ref<Text> oldPrice;
    Ref<OfferItemData> itemData;
};

class OfferDot : public Component, public IPoolableUIElement {
public:
    bool IsActive = false;
    void SetState(bool active);

    int PreLoadSize() const override { return 3; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    // Hides the mark; IsActive stays until the next SetState.
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> activeState;
};

class OffersWindow : public BaseDataWindow<std::vector<OfferData>> {
public:
    static constexpr float ScrollTime = 0.4f;

    // The shop item of the offer that the arrows moved to.
    Event<const std::string&> ShowOfferEvent;

    void Init(Meta::Offers::IOffersActions& actions);
    using BaseWindow::Init;
    void SetData(std::vector<OfferData> offers) override;
    // Jumps to the last page of that shop item, without raising ShowOfferEvent.
    void ScrollToOffer(const std::string& lotTypeId);
    void ScrollToOffer(int index, bool withAnimation, bool invokeEvent);
    void LeftArrowClick();
    void RightArrowClick();
    void KillScrollSequence();
    void CloseClick() { Close(true); }
    void OnClose() override;

    const std::vector<Ref<OfferItem>>& Items() const { return offerItems; }
    const std::vector<Ref<OfferDot>>& Dots() const { return offerDots; }
    int OfferIndex() const { return offerIndex; }
    bool IsLeftArrowShown() const { return leftArrow->ActiveSelf(); }
    bool IsRightArrowShown() const { return rightArrow->ActiveSelf(); }
    bool IsScrolling() const { return scrollToOfferSequence && scrollToOfferSequence->IsActive(); }
    RectTransform& Strip() const { return *itemContainer; }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void ReleaseItems();
    void SetActiveDot(int index);
    void OfferClickHandler(UiClickableElement& item);
    void OfferCloseHandler(bool withAnimation);

    Ref<RectTransform> itemViewport;
    Ref<RectTransform> itemContainer;
    Ref<SceneObject> leftArrow, rightArrow;
    // Says so when there is no offer to show.
    Ref<SceneObject> emptyText;
    Ref<RectTransform> dotsContainer;
    Ref<HorizontalLayoutGroup> horizontalLayoutGroup;
    Ref<Sequence> scrollToOfferSequence;
    Meta::Offers::IOffersActions* offersActions = nullptr;
    Vec2 itemViewportSize{0, 0};
    std::vector<Ref<OfferItem>> offerItems;
    std::vector<Ref<OfferDot>> offerDots;
    int offerIndex = 0;
};

}  // namespace Zestory
