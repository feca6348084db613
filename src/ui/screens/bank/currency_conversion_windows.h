#pragma once
// The two windows of a purchase that the wallet cannot pay as it stands: one offers to make up
// the missing gold with gems and shows what the player will have paid in the end; the other says
// that the gems do not suffice and leads to the bank.

#include "config/game_config/config_reward.pb.h"
#include "meta/economy/currency_conversion_actions.h"
#include "ui/core/base_window.h"
#include "ui/widgets/price_views.h"

namespace Zestory {

class CurrencyConversionWindow : public BaseDataWindow<SvConfigGame::Price> {
public:
    void Init(ICurrencyConversionActions& actions) { currencyConversionActions = &actions; }
    // The final price: gems first, then the player's whole gold.
    void SetData(SvConfigGame::Price price) override;
    void ConfirmConversionClick();
    void CloseClick() { Close(true); }
    void OnClose() override {}
    const PricePanel& Price() const { return *pricePanel; }
    void Describe(Fields& fields) override;

private:
    ICurrencyConversionActions* currencyConversionActions = nullptr;
    Ref<PricePanel> pricePanel;
};

class NotEnoughGemsWindow : public BaseWindow {
public:
    void Init(ICurrencyConversionActions& actions) { currencyConversionActions = &actions; }
    void OpenBankClick();
    void CloseClick() { Close(true); }
    void OnClose() override {}
    void Describe(Fields& fields) override;

private:
    ICurrencyConversionActions* currencyConversionActions = nullptr;
};

}  // namespace Zestory
