/*
 * Fills upgrade views from kitchen records and runs the animations of stars and rows. A SetData
 * call first derives IsLocked from the record's requirements, then passes price, stars, reward and
 * visuals to the Update steps, which read that flag to decide what to show. Stars are borrowed
 * from the UI pool and go back through ClearStars, so Release has to run when a view is done with
 * its data. Both animated classes keep a reference to their running sequence and kill it before
 * they set a new state. KitchenItemData picks the record that matches its kind and answers for it.
 */
#include "ui/screens/kitchen/kitchen_items.h"

#include "base/collection_util.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "schema/reward_amounts.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(KitchenUpgradeStarElement);
ZESTORY_COMPONENT(KitchenInfoItem);
ZESTORY_COMPONENT(KitchenShortInfoItem);

namespace {

using Meta::Kitchen::KitchenAdditionalDeviceData;
using Meta::Kitchen::KitchenProductData;
using Meta::Kitchen::KitchenUpgradeDeviceData;

// The logger is built on the first call, so it does not depend on the order in which static
// objects of other files are initialised.
const Logger& ItemLog() {
    static const Logger log("KitchenItemData");
    return log;
}

// Null while there is no UI manager; ClearStars and UpdateStars test for that before they use the
// pool.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

}  // namespace

// ---- KitchenItemData ----------------------------------------------------------------------------

std::optional<SvConfigGame::Price> KitchenItemData::GetPrice() const {
    // There is no default case: a DataType outside the three, such as the -1 of a
    // default-constructed item, leaves the switch and reaches the error below.
    switch (DataType) {
        case ItemType::UpgradeDevice: return UpgradeDeviceData.Price;
        case ItemType::AdditionalDevice: return AdditionalDeviceData.Price;
        case ItemType::UpgradeProduct: return ProductData.Price;
    }
    ItemLog().WithField("DataType", std::int64_t(DataType)).Error("type is not supported");
    return std::nullopt;
}

std::uint32_t KitchenItemData::GetSortOrder() const {
    switch (DataType) {
        case ItemType::UpgradeDevice: return UpgradeDeviceData.SortOrder;
        case ItemType::AdditionalDevice: return AdditionalDeviceData.SortOrder;
        case ItemType::UpgradeProduct: return ProductData.SortOrder;
    }
    // Unlike GetPrice, an unknown kind is answered here without a log entry, and the two
    // recommendation queries below do the same with false.
    return 0;
}

bool KitchenItemData::IsValidRecommendation(Meta::Kitchen::RecommendationPriority priority) const {
    switch (DataType) {
        case ItemType::UpgradeDevice: return UpgradeDeviceData.IsValidRecommendation(priority);
        case ItemType::AdditionalDevice: return AdditionalDeviceData.IsValidRecommendation(priority);
        case ItemType::UpgradeProduct: return ProductData.IsValidRecommendation(priority);
    }
    return false;
}

bool KitchenItemData::IsOptionalRecommendation() const {
    switch (DataType) {
        case ItemType::UpgradeDevice: return UpgradeDeviceData.IsOptionalRecommendation();
        case ItemType::AdditionalDevice: return AdditionalDeviceData.IsOptionalRecommendation();
        case ItemType::UpgradeProduct: return ProductData.IsOptionalRecommendation();
    }
    return false;
}

// ---- Stars --------------------------------------------------------------------------------------

void KitchenUpgradeStarElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("starObject", starObject);
    // May be left unbound, which is why the particles are tested before use while starObject is
    // not.
    fields.Optional("fillingParticles", fillingParticles);
}

void KitchenUpgradeStarElement::KillFillSequence() {
    // Safe to repeat: once the reference is cleared a second call does nothing.
    if (fillSequence) fillSequence->Kill();
    fillSequence = {};
}

void KitchenUpgradeStarElement::MarkFilled(bool isFilled, bool withAnimation) {
    // Comes first, because a sequence still running from an earlier fill would go on changing the
    // scale under the new state.
    KillFillSequence();
    if (isFilled && withAnimation) {
        // The pop starts from nothing: the scale goes from 0 to 1.5 in 0.3 seconds and back to 1.0
        // in another 0.3, so 0.6 seconds in total.
        starObject->GetTransform().SetLocalScale({0, 0, 0});
        if (fillingParticles) fillingParticles->Play();
        auto& sequence = Tweens::MakeSequence(*this);
        sequence.Append(Tweens::Scale(starObject->GetTransform(), 1.5f, 0.3f));
        sequence.Append(Tweens::Scale(starObject->GetTransform(), 1.0f, 0.3f));
        fillSequence = Ref<Sequence>(sequence);
    }
    // Runs for the animated case too, after the scale was set to 0, so the star does not flash at
    // full size before it grows.
    starObject->SetActive(isFilled);
}

void KitchenUpgradeStarElement::OnGetFromPool() {
    starObject->SetActive(false);
    // The previous use may have ended in the middle of a pop, with the scale anywhere from 0 to
    // 1.5.
    starObject->GetTransform().SetLocalScale({1, 1, 1});
}

void KitchenUpgradeStarElement::OnReturnToPull() {
    // A star waiting in the pool must not keep a sequence that still scales it.
    KillFillSequence();
    if (fillingParticles) fillingParticles->Stop();
}

// ---- KitchenInfoItem ----------------------------------------------------------------------------

int TokenComparer::operator()(const SvConfigGame::Token& x, const SvConfigGame::Token& y) const {
    // A three-way comparison: a negative result puts x first. For the ids "b" and "a" compare is
    // positive, the result is -1, and "b" comes first.
    const bool xGems = x.tokentypeid() == GemsTokenId;
    const bool yGems = y.tokentypeid() == GemsTokenId;
    // Two gem tokens must count as equal. Without this test each would claim to come before the
    // other, and the sort would have no consistent order.
    if (xGems && yGems) return 0;
    if (xGems) return -1;
    if (yGems) return 1;
    const int order = x.tokentypeid().compare(y.tokentypeid());
    return order > 0 ? -1 : (order < 0 ? 1 : 0);
}

void KitchenInfoItem::Describe(Fields& fields) {
    UiClickableElement::Describe(fields);
    fields.Required("xpText", xpText);
    fields.Required("itemName", itemName);
    fields.Required("itemImage", itemImage);
    fields.Required("lockObject", lockObject);
    fields.Required("recommendedObject", recommendedObject);
    fields.Required("starContainer", starContainer);
    fields.Required("pricePanel", pricePanel);
    fields.Optional("starsLayoutAdjuster", starsLayoutAdjuster);
}

void KitchenInfoItem::Init() { pricePanel->Init("KitchenPriceItem"); }

void KitchenInfoItem::SetData(const KitchenUpgradeDeviceData& data, bool withAnimation) {
    FillGradeRecord(data, withAnimation);
}

void KitchenInfoItem::SetData(const KitchenAdditionalDeviceData& data, bool withAnimation) {
    // Must be set before the Update calls, since price, stars, reward and visual all depend on it.
    IsLocked = !data.UpgradeRequirements.IsAllRequirementsMet();
    UpdatePrice(data.Price);
    // Stars count the extra units here, not grades: with 1 unit of at most 3, one star is filled
    // and two are empty.
    UpdateStars(data.AdditionalCount, data.MaxAdditionalCount, withAnimation);
    UpdateReward(data.Reward);
    std::shared_ptr<const Sprite> sprite = Meta::Kitchen::GradeSprite(data.Visual, data.Grade);
    const std::string name = data.Visual ? data.Visual->NameLocKey : std::string();
    // A record for the empty table shows its own name. Other devices have their name translated
    // first and then inserted as the argument of the ExtraLocKey text.
    if (data.DeviceTypeId == SvConfigCommon::EmptyTable) {
        UpdateVisual(sprite, name, {});
    } else {
        UpdateVisual(sprite, ExtraLocKey, {LocalizedText(name)});
    }
}

void KitchenInfoItem::SetData(const KitchenProductData& data, bool withAnimation) {
    FillGradeRecord(data, withAnimation);
}

void KitchenInfoItem::Release() {
    ClearStars();
    pricePanel->Release();
}

// UpdateReward calls this through the virtual, so a subclass can change the wording: 25 gives "+25
// xp" here and "+25" in the list row.
std::string KitchenInfoItem::FormatXp(std::uint32_t xp) const { return "+" + std::to_string(xp) + " xp"; }

void KitchenInfoItem::RefreshAdjusting() {
    if (starsLayoutAdjuster) starsLayoutAdjuster->Refresh();
}

void KitchenInfoItem::UpdatePrice(const std::optional<SvConfigGame::Price>& price) {
    // Without a price the panel is just hidden; its earlier content is not touched.
    if (!price) {
        pricePanel->SetActive(false);
        return;
    }
    // The price is const, so its tokens are copied, sorted and moved into a new message. That
    // leaves the caller's record in its own order.
    std::vector<SvConfigGame::Token> tokens(price->tokens().begin(), price->tokens().end());
    CollectionUtil::QuickSort(tokens, TokenComparer{});
    SvConfigGame::Price sorted;
    for (auto& token : tokens) *sorted.add_tokens() = std::move(token);
    pricePanel->SetPrice(sorted);
    // A locked upgrade still gets its price filled in, but the panel stays hidden.
    pricePanel->SetActive(!IsLocked);
    // Items handed out again by the pool do not tell the row's layout that they came back.
    if (RectTransform* rect = pricePanel->Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void KitchenInfoItem::ClearStars() {
    UiPoolManager* pool = Pool();
    // Without a pool the references are simply dropped. The list is emptied afterwards in either
    // case, so the same star is not handed back twice.
    for (auto& star : Stars)
        if (star && pool) pool->ReleaseElement(*star);
    Stars.clear();
}

void KitchenInfoItem::UpdateStars(std::uint32_t current, std::uint32_t max, bool withAnimation) {
    // A locked upgrade without progress shows no star row at all, whereas a locked one with at
    // least one star keeps it. The return comes before ClearStars, so stars taken earlier stay in
    // the hidden container until a later update or Release.
    if (current == 0 && IsLocked) {
        starContainer->SetActive(false);
        return;
    }
    starContainer->SetActive(true);
    ClearStars();
    if (UiPoolManager* pool = Pool()) {
        // Counting from 1 lets i be compared with current directly. With current 2 and max 4,
        // stars 1 and 2 are filled, 3 and 4 are empty, and only star 2, the newest, can animate.
        // If current exceeds max, max stars are filled and none animates.
        for (std::uint32_t i = 1; i <= max; ++i) {
            auto* star = pool->GetElement<KitchenUpgradeStarElement>(StarPoolName, starContainer.Get());
            // When the pool gives nothing the row ends early with the stars it has.
            if (!star) break;
            star->MarkFilled(i <= current, withAnimation && i == current);
            Stars.emplace_back(*star);
        }
    }
    // Has to follow the loop, because the number of stars in the container may have changed.
    RefreshAdjusting();
}

void KitchenInfoItem::UpdateVisual(std::shared_ptr<const Sprite> sprite, const std::string& nameLocKey,
                                   const std::vector<std::string>& nameLocArgs) {
    itemImage->SetSprite(std::move(sprite));
    // An empty key stands for a record without a visual and clears the text instead of being
    // looked up.
    itemName->SetText(nameLocKey.empty() ? std::string() : LocalizedText(nameLocKey, nameLocArgs));
    lockObject->SetActive(IsLocked);
}

void KitchenInfoItem::UpdateReward(const std::optional<SvConfigGame::Reward>& reward) {
    if (reward) {
        for (const auto& token : reward->tokens()) {
            // The first "exp" token decides: the method returns after it, and later ones are not
            // added up. A reward without such a token ends like a missing one, with the text
            // hidden.
            if (token.tokentypeid() != "exp") continue;
            xpText->SetText(FormatXp(token.count()));
            xpText->Object().SetActive(!IsLocked);
            return;
        }
    }
    xpText->Object().SetActive(false);
}

// ---- KitchenShortInfoItem -----------------------------------------------------------------------

void KitchenShortInfoItem::Visual::Describe(Fields& fields) {
    fields.Optional("BackgroundSprite", BackgroundSprite);
    fields.Optional("BackgroundLockedSprite", BackgroundLockedSprite);
    fields.Value("ItemNameColor", ItemNameColor);
    fields.Value("ItemNameLockedColor", ItemNameLockedColor);
}

void KitchenShortInfoItem::Describe(Fields& fields) {
    KitchenInfoItem::Describe(fields);
    fields.Required("contentRectTransform", contentRectTransform);
    fields.Required("selectedBackgroundRectTransform", selectedBackgroundRectTransform);
    fields.Required("backgroundImage", backgroundImage);
    fields.Value("visual", visual);
    fields.Value("backgroundUnselectedOffsetMin", backgroundUnselectedOffsetMin);
    fields.Value("backgroundSelectedOffsetMin", backgroundSelectedOffsetMin);
    fields.Value("contentUnselectedOffsetMin", contentUnselectedOffsetMin);
    fields.Value("contentSelectedOffsetMin", contentSelectedOffsetMin);
}

void KitchenShortInfoItem::SetData(const KitchenItemData& itemData, bool withAnimation) {
    // The item is copied before it is read, so the row keeps the data it shows even if the
    // caller's item goes away.
    ItemData = itemData;
    // The static type of the record selects one of the three overloads taken over from
    // KitchenInfoItem.
    switch (ItemData.DataType) {
        case KitchenItemData::ItemType::UpgradeDevice: SetData(ItemData.UpgradeDeviceData, withAnimation); break;
        case KitchenItemData::ItemType::AdditionalDevice: SetData(ItemData.AdditionalDeviceData, withAnimation); break;
        case KitchenItemData::ItemType::UpgradeProduct: SetData(ItemData.ProductData, withAnimation); break;
    }
    // Must follow the switch, since it is the chosen SetData that brings IsLocked up to date.
    backgroundImage->SetSprite(IsLocked ? visual.BackgroundLockedSprite : visual.BackgroundSprite);
    itemName->SetColor(IsLocked ? visual.ItemNameLockedColor : visual.ItemNameColor);
}

void KitchenShortInfoItem::KillSelectSequence() {
    if (selectSequence) selectSequence->Kill();
    selectSequence = {};
}

void KitchenShortInfoItem::MarkSelected(bool isSelected, bool withAnimation) {
    // A running slide would otherwise overwrite the offsets set below.
    KillSelectSequence();
    if (!isSelected) {
        selectedBackgroundRectTransform->SetOffsetMin(backgroundUnselectedOffsetMin);
        contentRectTransform->SetOffsetMin(contentUnselectedOffsetMin);
    } else if (withAnimation) {
        // Both rectangles go back to the unselected place first, so the slide covers its full
        // distance even if the row was already selected or halfway there.
        selectedBackgroundRectTransform->SetOffsetMin(backgroundUnselectedOffsetMin);
        contentRectTransform->SetOffsetMin(contentUnselectedOffsetMin);
        auto& sequence = Tweens::MakeSequence(*this);
        sequence.Append(
            Tweens::OffsetMin(*selectedBackgroundRectTransform, backgroundSelectedOffsetMin, SelectSequenceDuration));
        // Join starts this tween together with the appended one, so background and content move
        // side by side and the whole sequence lasts 0.5 seconds, not 1.
        sequence.Join(Tweens::OffsetMin(*contentRectTransform, contentSelectedOffsetMin, SelectSequenceDuration));
        selectSequence = Ref<Sequence>(sequence);
    } else {
        selectedBackgroundRectTransform->SetOffsetMin(backgroundSelectedOffsetMin);
        contentRectTransform->SetOffsetMin(contentSelectedOffsetMin);
    }
    // Set at once and not at the end of the slide, so IsSelected already reports the new state
    // while the row is moving.
    selectedBackgroundRectTransform->Object().SetActive(isSelected);
}

void KitchenShortInfoItem::Release() {
    KitchenInfoItem::Release();
    // The slide has to stop before the offsets are reset, or it would move them away again.
    KillSelectSequence();
    selectedBackgroundRectTransform->SetOffsetMin(backgroundUnselectedOffsetMin);
    contentRectTransform->SetOffsetMin(contentUnselectedOffsetMin);
}

std::string KitchenShortInfoItem::FormatXp(std::uint32_t xp) const { return "+" + std::to_string(xp); }

}  // namespace Zestory
