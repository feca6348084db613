/*
 * Fills an offers carousel from pooled pages, dots and content blocks, and scrolls between them.
 * Filling returns the previous pages and dots to the pool, sorts the new offers by descending sort
 * order, then builds one page each; every page in turn borrows the block named by its template and
 * passes it the rewards. Paging goes through one scroll method, which finishes any running scroll,
 * sets the arrows, moves the strip and records the index. Taps and close presses travel back from
 * the pages as events. The window must be initialised before it is filled, since the page size is
 * measured then.
 */
#include "ui/screens/offers/offers_window.h"

#include <fmt/format.h>

#include <regex>

#include "base/collection_util.h"
#include "base/format.h"
#include "base/rounding.h"
#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/tween/tweens.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(OfferItemDataBoosters);
ZESTORY_COMPONENT(OfferItemDataCharacter);
ZESTORY_COMPONENT(OfferItemDataDevice);
ZESTORY_COMPONENT(OfferItemDataTokens);
ZESTORY_COMPONENT(OfferItem);
ZESTORY_COMPONENT(OfferDot);
ZESTORY_COMPONENT(OffersWindow);

namespace {

// Null while there is no UI manager; the callers check for it and then skip fetching or releasing.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// Device type 1 keeps its plain name whatever its grade; see DeviceName.
constexpr std::uint32_t EmptyTableDevice = 1;
// The one grade whose name DeviceName wraps in the "extra" wording.
constexpr std::uint32_t AmountGrade = 2;

// The rewards panel reads the interface's own form of a reward line.
std::vector<RewardVisualData> PanelLines(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    std::vector<RewardVisualData> lines;
    for (const auto& reward : rewards) {
        RewardVisualData line;
        // Converted by number, so the two enums must keep the same values for the same kinds.
        line.Type = RewardVisualType(int(reward.Type));
        line.DefaultData = {reward.DefaultData.BackgroundIconSmall, reward.DefaultData.IconSmall,
                            reward.DefaultData.IconBig, reward.DefaultData.Count};
        // Beyond the common data only the token id is carried over; booster and device details do
        // not reach the panel.
        line.TokenData.TokenTypeId = reward.TokenData.TokenTypeId;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

// ---- Content blocks -----------------------------------------------------------------------------

void OfferItemData::RewardVisual::Describe(Fields& fields) {
    fields.Required("container", container);
    fields.Required("image", image);
    fields.Required("count", count);
}

// Leaves visibility alone: callers that hide unused slots switch the container on themselves.
void OfferItemData::RewardVisual::Init(const Configs::SpriteAtlases::RewardVisualData& reward, bool withMultiplier) {
    image->SetSprite(reward.DefaultData.IconBig);
    const std::string amount = LocalizationManager::FormatNumericValue(reward.DefaultData.Count);
    count->SetText(withMultiplier ? "x" + amount : amount);
}

void OfferItemData::Describe(Fields& fields) { fields.Required("title", title); }

void OfferItemDataBoosters::Describe(Fields& fields) {
    OfferItemData::Describe(fields);
    // Init never adds slots, so the length of each list is the most boosters its shelf can show.
    fields.Value("passiveBoosters", passiveBoosters);
    fields.Value("activeBoosters", activeBoosters);
    fields.Required("rewardPanel", rewardPanel);
}

void OfferItemDataBoosters::Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    // A block is filled again on reuse, so every slot is hidden first and only those given a
    // booster come back.
    for (auto* list : {&passiveBoosters, &activeBoosters})
        for (auto& visual : *list) visual.SetActive(false);
    std::size_t passiveUsed = 0, activeUsed = 0;
    for (const auto& reward : rewards) {
        if (reward.Type != Configs::SpriteAtlases::RewardVisualType::Booster) continue;
        const bool passive = reward.BoosterData.BoosterType == Configs::BoostersConfig::BoosterType::Passive;
        auto& list = passive ? passiveBoosters : activeBoosters;
        std::size_t& used = passive ? passiveUsed : activeUsed;
        // A full shelf skips further boosters. With two passive slots and three passive boosters,
        // the third is missing from the shelf but still goes to the panel below, which gets the
        // whole list.
        if (used >= list.size()) continue;
        list[used].Init(reward, true);
        list[used].SetActive(true);
        ++used;
    }
    rewardPanel->Init<TokenRewardItem>();
    const auto lines = PanelLines(rewards);
    rewardPanel->SetReward(lines);
}

void OfferItemDataCharacter::Describe(Fields& fields) {
    OfferItemData::Describe(fields);
    fields.Value("firstReward", firstReward);
    fields.Value("secondReward", secondReward);
}

// A slot's active state doubles as its "taken" mark. Both are hidden first, so the first token
// finds the first slot free, the second token the second, and a third finds none and is skipped.
void OfferItemDataCharacter::FillTokens(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    firstReward.SetActive(false);
    secondReward.SetActive(false);
    for (const auto& reward : rewards) {
        if (reward.Type != Configs::SpriteAtlases::RewardVisualType::Token) continue;
        RewardVisual* slot = !firstReward.ActiveSelf()    ? &firstReward
                             : !secondReward.ActiveSelf() ? &secondReward
                                                          : nullptr;
        if (!slot) continue;
        slot->Init(reward, false);
        // Needed for more than display: without it the next token would pick this same slot and
        // overwrite it.
        slot->SetActive(true);
    }
}

// Only token lines are read here; lines of other kinds change nothing on this block.
void OfferItemDataCharacter::Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    FillTokens(rewards);
}

void OfferItemDataDevice::Describe(Fields& fields) {
    OfferItemDataCharacter::Describe(fields);
    fields.Required("deviceImage", deviceImage);
    fields.Required("deviceText", deviceText);
}

void OfferItemDataDevice::Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    FillTokens(rewards);
    // Of several device lines the last one is shown, as each overwrites the picture and the name.
    for (const auto& reward : rewards) {
        if (reward.Type != Configs::SpriteAtlases::RewardVisualType::Device) continue;
        deviceImage->SetSprite(reward.DefaultData.IconBig);
        deviceText->SetText(DeviceName(reward));
    }
}

// Wraps the name first and colours afterwards, so the gold word is the last word of the finished,
// localised phrase. "Golden Oven" becomes "Golden <#ffd648>Oven</color>".
std::string OfferItemDataDevice::DeviceName(const Configs::SpriteAtlases::RewardVisualData& reward) {
    std::string text = LocalizedText(reward.DeviceData.NameLocKey);
    if (std::uint32_t(reward.DeviceData.DeviceTypeId) != EmptyTableDevice &&
        std::uint32_t(reward.DeviceData.GradeType) == AmountGrade) {
        const LocalizationManager* loc = Game::Loc();
        // The name is passed as the phrase's argument; without a localization manager it stays as
        // it is.
        text = loc ? loc->Get(ExtraKey, {text}) : text;
    }
    // A name without spaces counts as one word and is coloured whole.
    const std::size_t space = text.rfind(' ');
    const std::string word = space == std::string::npos ? text : text.substr(space + 1);
    // An empty last word would colour the gaps between every letter.
    if (word.empty()) return text;
    const std::string coloured = Format(ColorString, word);
    std::string result;
    // Colours every occurrence of the word, not just the last, even inside a longer word. The
    // search resumes after each match in the source text, so inserted tags are never searched, and
    // a non-empty word makes each pass move forward.
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(word, at);
        if (found == std::string::npos) {
            result += text.substr(at);
            break;
        }
        result += text.substr(at, found - at) + coloured;
        at = found + word.size();
    }
    return result;
}

void OfferItemDataTokens::Describe(Fields& fields) {
    OfferItemData::Describe(fields);
    fields.Value("gemReward", gemReward);
    fields.Value("tokenReward", tokenReward);
}

// Tokens are sorted by id: "gems" goes to one side, any other id to the other. If two lines fall
// on the same side, the later one stays.
void OfferItemDataTokens::Init(const std::vector<Configs::SpriteAtlases::RewardVisualData>& rewards) {
    for (const auto& reward : rewards) {
        if (reward.Type != Configs::SpriteAtlases::RewardVisualType::Token) continue;
        (reward.TokenData.TokenTypeId == "gems" ? gemReward : tokenReward).Init(reward, false);
    }
}

// ---- One page -----------------------------------------------------------------------------------

void OfferItem::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Required("rectTransform", rectTransform);
    fields.Required("timerContainer", timerContainer);
    fields.Required("timerText", timerText);
    fields.Required("priceText", priceText);
    fields.Required("discountText", discountText);
    fields.Required("oldPrice", oldPrice);
    fields.Operation("Close", &OfferItem::Close);
}

namespace {

// The largest price value whose old price is worked out; a store's prices are far below it.
constexpr double MaxPriceValue = 1e12;

// The old price in tenths: value × 100 / (100 − discount) + 0.1, rounded half to even in decimal
// arithmetic, since a price is a decimal: worked in binary, $9.99 at 80 % off would give 50.05 a
// hair above the half and round it up to 50.1. The value is taken to the micro-unit, as prices
// have fewer places than that.
std::int64_t OldPriceTenths(double value, std::uint32_t discount) {
    // At the price limit of 1e12 this is 1e18, which still fits the 64-bit result of llround; the
    // wider type is for the multiplication by 1000 below.
    const __int128 micros = std::llround(value * 1'000'000.0);
    // Carries the same factor of a million as the value, so the scale cancels in the division. The
    // discount must be below 100, which OldPrice checks first.
    const __int128 denominator = __int128(1'000'000) * (100 - discount);
    // In tenths: value × 1000 / (100 − discount), and the added tenth, before the rounding.
    const __int128 numerator = micros * 100 * 10 + denominator;
    // For 4.99 at 50 % the numerator is 5,040,000,000 and the denominator 50,000,000: 100 tenths
    // with 40,000,000 left over. Twice that exceeds the denominator, so the result is 101, or
    // 10.10.
    __int128 tenths = numerator / denominator;
    // Doubling the remainder compares it with one half without leaving whole numbers. For 9.99 at
    // 80 % the quotient is 500 with exactly half left, and 500 is even, so it stays 50.00.
    const __int128 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && tenths % 2 != 0)) ++tenths;
    return std::int64_t(tenths);
}

}  // namespace

std::optional<std::string> OfferItem::OldPrice(const OfferData& data) {
    // A discount of 100 or more has no old price: the divisor would be zero or wrap around, being
    // unsigned.
    if (!data.PriceValue || data.DiscountPercent >= 100) return std::nullopt;
    // Written as a negated range so that NaN, which fails both comparisons, is turned away as
    // well.
    if (!(*data.PriceValue >= 0 && *data.PriceValue <= MaxPriceValue)) return std::nullopt;
    const std::int64_t tenths = OldPriceTenths(*data.PriceValue, data.DiscountPercent);
    // The last digit is always 0 because the amount is kept in tenths: 101 gives "10.10".
    const std::string text = fmt::format("{}.{}0", tenths / 10, tenths % 10);
    static const std::regex price(PriceRegex);
    // Only the amount is swapped, so the currency sign and its place survive: "$4.99" at 50 %
    // becomes "$10.10". A price text without a matching amount comes back unchanged.
    return std::regex_replace(data.Price, price, text);
}

void OfferItem::Init(OfferData data) {
    // Must come first: it takes over the argument, and everything below reads the stored Data
    // instead.
    UiClickableDataElement::Init(std::move(data));
    priceText->SetText(Data.Price);
    discountText->SetText(Format("-{0}%", Data.DiscountPercent));
    // A page from the pool may still hold another offer's old price.
    oldPrice->SetText(OldPrice(Data).value_or(std::string()));
    // A finish time of zero or less means an offer without a countdown.
    timerContainer->SetActive(Data.FinishTime > 0);
    UiPoolManager* pool = Pool();
    // A reused page keeps its block when the template is the same and only refills it. Another
    // template, or an empty one, sends the old block back to the pool.
    if (itemData && itemData->Key() != Data.TemplateName) {
        if (pool) pool->ReleaseElement(*itemData);
        itemData = {};
    }
    // The block fills the page: it takes the page's frame, not the place it had in the pool.
    if (!itemData && pool && !Data.TemplateName.empty())
        itemData = Ref<OfferItemData>(pool->GetElement<OfferItemData>(Data.TemplateName, &Object(), false, false));
    // Without a block the page still shows its prices and timer.
    if (!itemData) return;
    itemData->Init(Data.Rewards);
    itemData->SetTitle(LocalizedText(Data.TitleKey));
    // Puts the block second among the page's children, wherever attaching it had placed it.
    itemData->Object().SetSiblingIndex(1);
}

void OfferItem::SetSize(float width, float height) { rectTransform->SetSizeDelta({width, height}); }

void OfferItem::UpdateTimer(std::int64_t nowMs) {
    // Once the time has passed the last text stays, which also covers offers without a finish
    // time. At the exact finish time a countdown of zero is still written.
    if (nowMs > Data.FinishTime) return;
    const LocalizationManager* loc = Game::Loc();
    timerText->SetText(loc ? loc->GetCommonCountdown(Data.FinishTime - nowMs) : std::string());
}

void OfferDot::Describe(Fields& fields) { fields.Required("activeState", activeState); }

void OfferDot::SetState(bool active) {
    activeState->SetActive(active);
    IsActive = active;
}

void OfferDot::OnReturnToPull() { activeState->SetActive(false); }

// ---- The carousel -------------------------------------------------------------------------------

void OffersWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("itemViewport", itemViewport);
    fields.Required("itemContainer", itemContainer);
    fields.Required("leftArrow", leftArrow);
    fields.Required("rightArrow", rightArrow);
    fields.Required("dotsContainer", dotsContainer);
    fields.Required("horizontalLayoutGroup", horizontalLayoutGroup);
    fields.Required("emptyText", emptyText);
    fields.Operation("LeftArrowClick", &OffersWindow::LeftArrowClick);
    fields.Operation("RightArrowClick", &OffersWindow::RightArrowClick);
    fields.Operation("Close", &OffersWindow::CloseClick);
}

// Call before SetData, or the pages get a size of zero. The actions object is kept by pointer and
// must outlive its use here. Listeners of ShowOfferEvent have to subscribe after this call, since
// it drops the earlier ones.
void OffersWindow::Init(Meta::Offers::IOffersActions& actions) {
    offersActions = &actions;
    itemViewportSize = itemViewport->Size();
    ShowOfferEvent.Clear();
}

void OffersWindow::ReleaseItems() {
    UiPoolManager* pool = Pool();
    for (auto& item : offerItems) {
        if (!item) continue;
        // Handlers come off before the page goes back: SetData adds them again on reuse, and a
        // leftover one would make a single tap ask for the purchase twice.
        item->ClickedEvent.Remove(*this, &OffersWindow::OfferClickHandler);
        item->OnClosePress.Remove(*this, &OffersWindow::OfferCloseHandler);
        if (pool) pool->ReleaseElement(*item);
    }
    offerItems.clear();
    for (auto& dot : offerDots)
        if (dot && pool) pool->ReleaseElement(*dot);
    offerDots.clear();
}

void OffersWindow::SetData(std::vector<OfferData> offers) {
    ReleaseItems();
    // Larger SortOrder values come first.
    CollectionUtil::QuickSort(offers, [](const OfferData& a, const OfferData& b) {
        return b.SortOrder < a.SortOrder ? -1 : b.SortOrder > a.SortOrder ? 1 : 0;
    });
    UiPoolManager* pool = Pool();
    if (pool) {
        for (auto& offer : offers) {
            auto* item = pool->GetElement<OfferItem>(&itemContainer->Object(), false, true);
            if (!item) continue;
            // Consumes the offer; from here on its data lives in the page.
            item->Init(std::move(offer));
            item->SetSize(itemViewportSize.x, itemViewportSize.y);
            item->ClickedEvent.Add(*this, &OffersWindow::OfferClickHandler);
            item->OnClosePress.Add(*this, &OffersWindow::OfferCloseHandler);
            offerItems.emplace_back(*item);
            if (auto* dot = pool->GetElement<OfferDot>(&dotsContainer->Object(), false, true))
                offerDots.emplace_back(*dot);
        }
    }
    // Also shown when no page could be had from the pool, not only for an empty list.
    emptyText->SetActive(offerItems.empty());
    // Works for an empty list too: both arrows are hidden, the strip returns to zero and no dot is
    // lit.
    ScrollToOffer(0, false, false);
}

// Searches from the end, so the last match wins. An unknown shop item leaves the carousel where it
// is.
void OffersWindow::ScrollToOffer(const std::string& lotTypeId) {
    for (int i = int(offerItems.size()) - 1; i >= 0; --i) {
        if (offerItems[std::size_t(i)]->Data.LotTypeId != lotTypeId) continue;
        ScrollToOffer(i, false, false);
        return;
    }
}

void OffersWindow::ScrollToOffer(int index, bool withAnimation, bool invokeEvent) {
    // Comes first so that an earlier scroll cannot keep moving the strip or light its own dot
    // after this one.
    KillScrollSequence();
    const int count = int(offerItems.size());
    leftArrow->SetActive(index > 0);
    rightArrow->SetActive(index < count - 1);
    // Each page takes its width plus one spacing, and the strip moves left. With a width of 1000
    // and a spacing of 20, page 2 lies at -2040.
    const float target = -(horizontalLayoutGroup->spacing * float(index)) - itemViewportSize.x * float(index);
    if (withAnimation) {
        Sequence& sequence = Tweens::MakeSequence(*this);
        sequence.Append(Tweens::AnchorPos(*itemContainer, {target, itemContainer->AnchoredPosition().y}, ScrollTime)
                            .SetEase(Ease::OutQuart));
        // During an animated scroll the old dot stays lit until the strip arrives.
        sequence.OnComplete(Callback<>(*this, [this, index] { SetActiveDot(index); }));
        scrollToOfferSequence = Ref<Sequence>(&sequence);
    } else {
        itemContainer->SetAnchoredPosition({target, 0});
        SetActiveDot(index);
    }
    // Set at once, not on arrival, so a second arrow tap during the scroll counts from the target:
    // two quick taps on page 0 lead to page 2.
    offerIndex = index;
    if (invokeEvent && index >= 0 && index < count)
        ShowOfferEvent.Raise(offerItems[std::size_t(index)]->Data.LotTypeId);
}

// Dots can come from the pool with IsActive still set, so all lit ones are cleared, not just the
// previous one. The range check covers an empty list and an index left from a scroll over a longer
// one.
void OffersWindow::SetActiveDot(int index) {
    for (auto& dot : offerDots)
        if (dot && dot->IsActive) dot->SetState(false);
    if (index >= 0 && std::size_t(index) < offerDots.size()) offerDots[std::size_t(index)]->SetState(true);
}

void OffersWindow::LeftArrowClick() {
    if (offerIndex > 0) ScrollToOffer(offerIndex - 1, true, true);
}

void OffersWindow::RightArrowClick() {
    // The cast matters: for an empty list an unsigned size minus one would wrap to a huge number.
    if (offerIndex < int(offerItems.size()) - 1) ScrollToOffer(offerIndex + 1, true, true);
}

void OffersWindow::KillScrollSequence() {
    // Completed rather than just stopped, so the strip ends on its target instead of between two
    // pages.
    if (Sequence* running = scrollToOfferSequence.Get(); running && running->IsActive()) running->Complete();
    // The reference is read again because the sequence may be gone after completing; only one
    // still active is killed.
    if (Sequence* running = scrollToOfferSequence.Get(); running && running->IsActive()) running->Kill();
    scrollToOfferSequence = {};
}

void OffersWindow::OfferClickHandler(UiClickableElement& item) {
    auto* offer = dynamic_cast<OfferItem*>(&item);
    // Before Init there are no actions and a tap does nothing.
    if (offer && offersActions) offersActions->MakePurchase(offer->Data.LotTypeId);
}

void OffersWindow::OfferCloseHandler(bool withAnimation) { Close(withAnimation); }

void OffersWindow::Update() {
    // Read once per frame so that all the pages count down from the same moment.
    const std::int64_t now = TimeData::ServerUnixTimeNowMs();
    for (auto& item : offerItems)
        if (item) item->UpdateTimer(now);
}

// Also when another window hides this one for a while: the pages stay until the next fill.
void OffersWindow::OnClose() { KillScrollSequence(); }

}  // namespace Zestory
