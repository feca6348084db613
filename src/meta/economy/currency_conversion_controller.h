#pragma once
// The check before every purchase with game currency. When gems and gold suffice the purchase goes
// on at once; when only gold is short the player is offered the missing gold for gems at the
// balance's rate, and the purchase goes on after the exchange; when gems are short the
// not-enough-gems window leads to the bank instead.
//
//     conversion.TryConvertIfNotEnough(lot.price(), [this] { Buy(lot); });

#include <cstdint>
#include <functional>

#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_reward.pb.h"
#include "meta/economy/currency_conversion_actions.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class LobbyController;

namespace Meta::CurrencyConversion {

class CurrencyConversionController : public ICurrencyConversionActions, public Trackable {
public:
    void Init(LobbyController& lobbyController);
    void Release();

    void TryConvertIfNotEnough(const SvConfigGame::Price& price, std::function<void()> onCurrencyIsEnoughCallback);

    // ICurrencyConversionActions
    void ConfirmConversion() override;
    void OpenBankWindow() override;

    // The offer now kept: the gems it costs, the gold it gives, what will have been paid in the end.
    const SvConfigGame::Price& SpendingGems() const { return currentConversionSpendingGems; }
    const SvConfigGame::Reward& ReceivingGold() const { return currentConversionReceivingGold; }
    const SvConfigGame::Price& FinalPrice() const { return currentConversionFinalPrice; }
    bool IsConversionInProcess() const { return conversionInProcess; }

private:
    void ClearLastConversion();
    void OpenNotEnoughGemsWindow();
    void OpenCurrencyConversionWindow();
    void OnConversionWindowClosed();
    void OnNotEnoughGemsWindowClosed();

    Logger log{"CurrencyConversionController"};
    double gemToGoldConversionRate = 0;
    LobbyController* lobbyController = nullptr;
    bool currencyConversionWindowShown = false;
    bool notEnoughGemsWindowShown = false;
    SvConfigGame::Price currentConversionSpendingGems;
    SvConfigGame::Reward currentConversionReceivingGold;
    SvConfigGame::Price currentConversionFinalPrice;
    std::function<void()> currentConversionCallback;
    bool conversionInProcess = false;
    // Counts the checks, so that an exchange's answer knows whether a newer offer replaced its own.
    std::uint64_t conversionSerial = 0;
};

}  // namespace Meta::CurrencyConversion
}  // namespace Zestory
