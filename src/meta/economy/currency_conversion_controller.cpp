/*
 * Stands between a price and the purchase: TryConvertIfNotEnough either runs the caller's callback
 * at once, opens the not-enough-gems window, or stores an offer and opens the conversion window.
 * ConfirmConversion sends the stored offer to the server, and the answer runs the callback that
 * was stored with it. One offer is kept at a time, and conversionSerial tells a late answer
 * whether that offer is still its own. The two window flags follow what is on screen through the
 * close listeners that Init registers.
 */
#include "meta/economy/currency_conversion_controller.h"

#include <cmath>
#include <limits>

#include "configs/economy_configs.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/meta_services.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "schema/price_amounts.h"
#include "schema/reward_amounts.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/bank/currency_conversion_windows.h"

namespace Zestory::Meta::CurrencyConversion {
namespace {

// Leaves exactly one token in the list. Later code sets the amount through mutable_tokens(0),
// which needs that token to exist.
void SetSingleToken(google::protobuf::RepeatedPtrField<SvConfigGame::Token>& tokens, std::string_view type,
                    std::uint32_t count) {
    tokens.Clear();
    auto* token = tokens.Add();
    token->set_tokentypeid(std::string(type));
    token->set_count(count);
}

UIManager* Ui() { return Game::uiManager; }

}  // namespace

void CurrencyConversionController::Init(LobbyController& lobby) {
    const auto* rates = MetaServices::Config<Configs::ExchangeRatesConfigEntity>();
    // Without a config the rate is 0, and TryConvertIfNotEnough then refuses to make an offer.
    gemToGoldConversionRate =
        rates && rates->Config() ? rates->GetRateValue(SvConfigCommon::ExchangeTypeGemToGold) : 0.0;
    lobbyController = &lobby;
    SetSingleToken(*currentConversionSpendingGems.mutable_tokens(), GemsTokenId, 0);
    SetSingleToken(*currentConversionReceivingGold.mutable_tokens(), GoldTokenId, 0);
    if (UIManager* ui = Ui()) {
        if (auto* window = ui->GetWindow<CurrencyConversionWindow>()) window->Init(*this);
        if (auto* window = ui->GetWindow<NotEnoughGemsWindow>()) window->Init(*this);
        // Drops the listeners of an earlier Init before adding them again, so that a repeated Init
        // does not register them twice.
        Release();
        ui->AddCloseListener<CurrencyConversionWindow>(*this, &CurrencyConversionController::OnConversionWindowClosed);
        ui->AddCloseListener<NotEnoughGemsWindow>(*this, &CurrencyConversionController::OnNotEnoughGemsWindowClosed);
    }
}

void CurrencyConversionController::Release() {
    if (UIManager* ui = Ui()) {
        ui->RemoveCloseListener<CurrencyConversionWindow>(*this,
                                                          &CurrencyConversionController::OnConversionWindowClosed);
        ui->RemoveCloseListener<NotEnoughGemsWindow>(*this, &CurrencyConversionController::OnNotEnoughGemsWindowClosed);
    }
}

// Returns to the state of no offer: the gem and gold amounts keep their single token with count 0,
// which ConfirmConversion recognises, while the final price becomes an empty list that the next
// offer fills by adding tokens.
void CurrencyConversionController::ClearLastConversion() {
    currentConversionCallback = nullptr;
    SetSingleToken(*currentConversionSpendingGems.mutable_tokens(), GemsTokenId, 0);
    SetSingleToken(*currentConversionReceivingGold.mutable_tokens(), GoldTokenId, 0);
    currentConversionFinalPrice.clear_tokens();
}

// For example, a price of 500 gold and 10 gems, a player with 300 gold and 50 gems, and a rate of
// 30 gold per gem: 200 gold is missing, 200 / 30 rounds up to 7 gems, and the final price is 17
// gems and the 300 gold the player has. The callback is stored until the exchange is answered.
void CurrencyConversionController::TryConvertIfNotEnough(const SvConfigGame::Price& price,
                                                         std::function<void()> onCurrencyIsEnoughCallback) {
    // Raised by every check, even one that ends without an offer, so an exchange still on its way
    // no longer counts the kept offer as its own and leaves it alone.
    ++conversionSerial;
    ClearLastConversion();
    const std::uint32_t gold = Extensions::Gold(price);
    const std::uint32_t gems = Extensions::Gems(price);
    auto& profile = MetaServices::Profile();
    const std::uint32_t playerGems = profile.Gems().GetValue();
    const std::uint32_t playerGold = profile.Gold().GetValue();
    // Only the gems in the price itself are compared here. Whether the gems for the exchange are
    // there as well is checked when the player confirms.
    if (playerGems < gems) {
        OpenNotEnoughGemsWindow();
        return;
    }
    if (playerGold < gold) {
        // A missing or broken rate has no meaningful offer: better none than a wrong one.
        if (!(gemToGoldConversionRate > 0)) {
            log.WithField("rate", gemToGoldConversionRate).Error("no exchange rate for gems to gold");
            return;
        }
        // Cannot wrap below zero, since playerGold < gold holds here.
        const std::uint32_t missing = gold - playerGold;
        const double neededGems = std::ceil(double(missing) / gemToGoldConversionRate);
        // Converting a double beyond the uint32 range is undefined behaviour, so a tiny rate ends
        // at the largest count instead.
        const auto conversionGems = neededGems >= double(std::numeric_limits<std::uint32_t>::max())
                                        ? std::numeric_limits<std::uint32_t>::max()
                                        : std::uint32_t(neededGems);
        currentConversionSpendingGems.mutable_tokens(0)->set_count(conversionGems);
        currentConversionReceivingGold.mutable_tokens(0)->set_count(missing);
        auto* finalGems = currentConversionFinalPrice.add_tokens();
        finalGems->set_tokentypeid(std::string(GemsTokenId));
        finalGems->set_count(gems + conversionGems);
        auto* finalGold = currentConversionFinalPrice.add_tokens();
        finalGold->set_tokentypeid(std::string(GoldTokenId));
        finalGold->set_count(playerGold);
        currentConversionCallback = std::move(onCurrencyIsEnoughCallback);
        OpenCurrencyConversionWindow();
        return;
    }
    if (onCurrencyIsEnoughCallback) onCurrencyIsEnoughCallback();
}

void CurrencyConversionController::ConfirmConversion() {
    // Nothing is on offer: no exchange of nothing for nothing.
    if (conversionInProcess || GoldAmount(currentConversionReceivingGold) == 0) return;
    // Compares with the whole final price, not just the exchange: in the example of 10 gems in the
    // price and 7 for the gold, 17 are needed, or the purchase would fall short after the
    // exchange. Gems are read anew because they may have changed since the offer was made.
    if (MetaServices::Profile().Gems().GetValue() < Extensions::Gems(currentConversionFinalPrice)) {
        OpenNotEnoughGemsWindow();
        return;
    }
    ITavoService* tavo = MetaServices::Tavo();
    if (!tavo) return;
    // Set before the request goes out, so that a second press cannot send the same exchange again.
    conversionInProcess = true;
    // The answer finishes the purchase that this very offer was made for, even if a newer check
    // has replaced the offer meanwhile.
    auto callback = currentConversionCallback;
    const std::uint64_t serial = conversionSerial;
    tavo->MakeExchange(SvConfigCommon::ExchangeTypeGemToGold, currentConversionSpendingGems.SerializeAsString(),
                       currentConversionReceivingGold.SerializeAsString(),
                       [self = Ref<CurrencyConversionController>(*this), callback, serial](
                           int, const ::tavo::MakeExchangeResponse* response) {
                           if (!self) return;
                           self->conversionInProcess = false;
                           // Without a response the purchase does not go on. The offer and its
                           // callback stay, and with the flag cleared the player can confirm once
                           // more.
                           if (!response) return;
                           const bool offerStillOurs = serial == self->conversionSerial;
                           // A newer check may have opened the window for its own offer; then it
                           // must stay open.
                           if (offerStillOurs && self->currencyConversionWindowShown && Ui()) {
                               if (auto* window = Ui()->GetWindow<CurrencyConversionWindow>()) window->Close(false);
                           }
                           if (callback) callback();
                           if (offerStillOurs) self->ClearLastConversion();
                       });
}

void CurrencyConversionController::OpenBankWindow() {
    // The flag is cleared by the close listener, so a window that is already gone is not closed
    // again.
    if (notEnoughGemsWindowShown && Ui()) {
        if (auto* window = Ui()->GetWindow<NotEnoughGemsWindow>()) window->Close(false);
    }
    if (lobbyController) lobbyController->OpenBankWindow(std::string(GemsTokenId));
}

void CurrencyConversionController::OpenNotEnoughGemsWindow() {
    UIManager* ui = Ui();
    if (!ui) return;
    // ConfirmConversion can lead here with the conversion window still open, so that one is closed
    // before the other is shown.
    if (currencyConversionWindowShown) {
        if (auto* window = ui->GetWindow<CurrencyConversionWindow>()) window->Close(true);
    }
    notEnoughGemsWindowShown = ui->ShowWindow<NotEnoughGemsWindow>() != nullptr;
}

void CurrencyConversionController::OpenCurrencyConversionWindow() {
    UIManager* ui = Ui();
    if (!ui) return;
    // The flag is set only when the window was really shown; a null result counts as not shown.
    currencyConversionWindowShown = ui->ShowWindow<CurrencyConversionWindow>(currentConversionFinalPrice) != nullptr;
}

void CurrencyConversionController::OnConversionWindowClosed() { currencyConversionWindowShown = false; }
void CurrencyConversionController::OnNotEnoughGemsWindowClosed() { notEnoughGemsWindowShown = false; }

}  // namespace Zestory::Meta::CurrencyConversion
