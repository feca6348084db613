#pragma once
// What the gems-to-gold conversion windows ask of their controller.

namespace Zestory {

class ICurrencyConversionActions {
public:
    virtual ~ICurrencyConversionActions() = default;
    // The conversion window's confirm button.
    virtual void ConfirmConversion() = 0;
    // The not-enough-gems window's button.
    virtual void OpenBankWindow() = 0;
};

}  // namespace Zestory
