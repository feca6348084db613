#pragma once
// Prices and rewards as rows of small items, each an icon and a number ("1 500"). The panels
// fill themselves with pooled items of a pool name they are told, so each screen can use its
// own item look; items go back to the pool on `Release` and before every new price.
//
//     pricePanel.Init<TokenPriceItem>();
//     pricePanel.SetPrice(lot.price());

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/game_config/config_reward.pb.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "schema/config_namespaces.h"
#include "ui/core/ui_configs.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/reward_visual_data.h"

namespace Zestory {

class PriceItem : public Component, public IPoolableUIElement {
public:
    using TokenVisual = RewardSpritesConfig::TokenVisual;

    virtual void SetPrice(const TokenVisual& tokenVisual, std::uint32_t count);
    // The count with its digits grouped by three.
    void SetPrice(std::shared_ptr<const Sprite> sprite, std::uint32_t count);

    int PreLoadSize() const override { return 2; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    // Shows no sprite and no text until set again.
    void OnReturnToPull() override;

    const Text& PriceText() const { return *priceText; }
    const UI::Image& PriceImage() const { return *priceImage; }
    void Describe(Fields& fields) override;

protected:
    Ref<UI::Image> priceImage;
    Ref<Text> priceText;
};

// On a gold or a gem background by the token's type.
class TokenPriceItem : public PriceItem {
public:
    void SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) override;
    using PriceItem::SetPrice;
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> backgroundGoldImage;
    Ref<SceneObject> backgroundGemImage;
};

// With the token's header icon.
class TokenRewardItem : public PriceItem {
public:
    void SetPrice(const TokenVisual& tokenVisual, std::uint32_t count) override;
    using PriceItem::SetPrice;
};

// The items of both panels, in the order of their tokens, after any children the panel had.
class PriceItemsPanel : public Component {
public:
    void Init(const std::string& poolName) { priceItemTemplateName = poolName; }
    template <class T>
    void Init() {
        if (UiPoolManager* pool = Pool()) priceItemTemplateName = pool->GetCachedPoolElementName<T>();
    }
    void Release();
    void SetActive(bool value) { Object().SetActive(value); }
    const std::vector<Ref<PriceItem>>& Items() const { return priceItems; }
    void Describe(Fields& fields) override;

protected:
    // A token without a visual shows nothing (its look-up says so).
    void AddItem(const std::string& tokenTypeId, std::uint32_t count);
    UiPoolManager* Pool() const;

private:
    std::string priceItemTemplateName = "PriceItem";
    std::vector<Ref<PriceItem>> priceItems;
};

class PricePanel : public PriceItemsPanel {
public:
    void SetPrice(const SvConfigGame::Price& price);
    void SetPrice(const google::protobuf::RepeatedPtrField<SvConfigGame::Token>& tokens);
};

// Only the token lines of a reward.
class RewardPanel : public PriceItemsPanel {
public:
    void SetReward(std::span<const RewardVisualData> rewards);
};

// A price in plain digits, without grouping.
class PriceIcon : public Component {
public:
    std::string TypeId;
    void Init(bool isActive, std::uint32_t value);
    void Describe(Fields& fields) override;

private:
    Ref<Text> price;
};

class ShopPriceStorage : public Component {
public:
    Ref<UI::Image> PriceImage;
    Ref<Text> PriceText;
    void Describe(Fields& fields) override;
};

}  // namespace Zestory
