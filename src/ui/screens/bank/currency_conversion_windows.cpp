/*
 * Both windows pass a click on to the actions object given to Init, and until then the click does
 * nothing; neither of these handlers closes its window.
 */
#include "ui/screens/bank/currency_conversion_windows.h"

namespace Zestory {

ZESTORY_COMPONENT(CurrencyConversionWindow);
ZESTORY_COMPONENT(NotEnoughGemsWindow);

void CurrencyConversionWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("pricePanel", pricePanel);
    fields.Operation("ConfirmConversionClick", &CurrencyConversionWindow::ConfirmConversionClick);
    fields.Operation("Close", &CurrencyConversionWindow::CloseClick);
}

// The panel is initialised for TokenPriceItem on each call, before it gets the price, so the
// caller need not prepare it.
void CurrencyConversionWindow::SetData(SvConfigGame::Price price) {
    pricePanel->Init<TokenPriceItem>();
    pricePanel->SetPrice(price);
}

void CurrencyConversionWindow::ConfirmConversionClick() {
    if (currencyConversionActions) currencyConversionActions->ConfirmConversion();
}

void NotEnoughGemsWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Operation("OpenBankClick", &NotEnoughGemsWindow::OpenBankClick);
    fields.Operation("Close", &NotEnoughGemsWindow::CloseClick);
}

void NotEnoughGemsWindow::OpenBankClick() {
    if (currencyConversionActions) currencyConversionActions->OpenBankWindow();
}

}  // namespace Zestory
