#pragma once
// Offers one passive booster for its price in game currency: its name, picture, how many the
// purchase gives, what it does, and the buy button.

#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "meta/economy/booster_buy_actions.h"
#include "ui/core/base_window.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

class BoosterBuyWindow : public BaseWindow {
public:
    static constexpr const char* PriceItemPoolName = "BoosterBuyPriceItem";

    void Init(IBoosterBuyActions& actions);
    void UpdateData(const BoosterBuyData& data);
    void BuyClick();
    void CloseClick() { Close(true); }
    void OnClose() override { pricePanel->Release(); }
    const Text& Title() const { return *title; }
    const UI::Image& BoosterImage() const { return *boosterImage; }
    const Text& Count() const { return *count; }
    const Text& Description() const { return *description; }
    const PricePanel& Price() const { return *pricePanel; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> title;
    Ref<UI::Image> boosterImage;
    Ref<Text> count;
    Ref<Text> description;
    Ref<PricePanel> pricePanel;
    IBoosterBuyActions* boosterActions = nullptr;
};

}  // namespace Zestory
