/*
 * Turns prices and rewards into rows of icon-and-number items. A panel's setter first releases the
 * items it holds, then calls `AddItem` for each token, which finds the token's visual, takes an
 * item from the pool and lets the item's virtual `SetPrice` choose its look. `priceItems` holds
 * what is on loan from the pool until the next `Release`. `Init` must come before the first price
 * when the default pool name does not suit.
 */
#include "ui/widgets/price_views.h"

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene.h"
#include "schema/reward_amounts.h"
#include "ui/core/ui_manager.h"

namespace Zestory {
ZESTORY_COMPONENT(PriceItem);
ZESTORY_COMPONENT(TokenPriceItem);
ZESTORY_COMPONENT(TokenRewardItem);
ZESTORY_COMPONENT(PricePanel);
ZESTORY_COMPONENT(RewardPanel);
ZESTORY_COMPONENT(PriceIcon);
ZESTORY_COMPONENT(ShopPriceStorage);

void PriceItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("priceImage", priceImage);
    fields.Required("priceText", priceText);
}

void PriceItem::SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) { SetPrice(tokenVisual.sprite, count); }

void PriceItem::SetPrice(std::shared_ptr<const Sprite> sprite, std::uint32_t count) {
    priceImage->SetSprite(std::move(sprite));
    priceText->SetText(LocalizationManager::FormatNumericValue(count));
}

void PriceItem::OnReturnToPull() {
    priceImage->SetSprite(nullptr);
    priceText->SetText("");
}

void TokenPriceItem::Describe(Fields& fields) {
    PriceItem::Describe(fields);
    fields.Required("backgroundGoldImage", backgroundGoldImage);
    fields.Required("backgroundGemImage", backgroundGemImage);
}

// Both backgrounds are set on each call because a pooled item may have shown another token before.
// A token that is neither gems nor gold gets no background.
void TokenPriceItem::SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) {
    PriceItem::SetPrice(tokenVisual.sprite, count);
    backgroundGemImage->SetActive(tokenVisual.tokenTypeId == GemsTokenId);
    backgroundGoldImage->SetActive(tokenVisual.tokenTypeId == GoldTokenId);
}

void TokenRewardItem::SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) {
    PriceItem::SetPrice(tokenVisual.headerIcon, count);
}

void PriceItemsPanel::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("priceItemTemplateName", priceItemTemplateName);
}

UiPoolManager* PriceItemsPanel::Pool() const { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// Leaves the panel empty and may be called repeatedly. An item that is already gone tests as null
// and is skipped.
void PriceItemsPanel::Release() {
    // Moved out first: releasing runs the items' hooks.
    std::vector<Ref<PriceItem>> items = std::move(priceItems);
    priceItems.clear();
    if (UiPoolManager* pool = Pool())
        for (auto& item : items)
            if (item) pool->ReleaseElement(*item);
}

// All look-ups come before `GetElement`, so a token without a visual takes nothing from the pool
// that would then have to be returned.
void PriceItemsPanel::AddItem(const std::string& tokenTypeId, std::uint32_t count) {
    UiPoolManager* pool = Pool();
    const auto visuals = UiConfigs::RewardSprites(GetScene().GetResources());
    if (!pool || !visuals) return;
    const auto* visual = visuals->GetTokenVisual(tokenTypeId);
    if (!visual) return;
    PriceItem* item = pool->GetElement<PriceItem>(priceItemTemplateName, &Object(), false, true);
    if (!item) return;
    item->SetPrice(*visual, count);
    priceItems.emplace_back(item);
}

void PricePanel::SetPrice(const SvConfigGame::Price& price) { SetPrice(price.tokens()); }

// Replaces the whole row: an empty list leaves it empty, and a token listed twice gets two items,
// since counts are not summed.
void PricePanel::SetPrice(const google::protobuf::RepeatedPtrField<SvConfigGame::Token>& tokens) {
    Release();
    for (const auto& token : tokens) AddItem(token.tokentypeid(), token.count());
}

void RewardPanel::SetReward(std::span<const RewardVisualData> rewards) {
    Release();
    for (const auto& reward : rewards)
        if (reward.Type == RewardVisualType::Token) AddItem(reward.TokenData.TokenTypeId, reward.DefaultData.Count);
}

void PriceIcon::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("TypeId", TypeId);
    fields.Required("price", price);
}

// The text is written even when the icon is being hidden, so a later activation shows the current
// number; 1500 reads "1500".
void PriceIcon::Init(bool isActive, std::uint32_t value) {
    Object().SetActive(isActive);
    price->SetText(std::to_string(value));
}

void ShopPriceStorage::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("PriceImage", PriceImage);
    fields.Required("PriceText", PriceText);
}

}  // namespace Zestory
