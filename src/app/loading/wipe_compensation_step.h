#pragma once
// The last step before the player enters the game: when the back end holds a wipe-compensation
// invoice for this player, shows its gems, confirms the invoice after the player's tap, and only
// then goes on. Nothing is granted here: the server pays when it is confirmed.

#include <string>

#include "app/loading/loading_step.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "srv/invoices/invoices.pb.h"

namespace Zestory::Core::Loading {

class CheckWipeCompensationLoadingStep : public IGameLoadingStep, public Trackable {
public:
    // More gems than this make a payer.
    static constexpr std::uint32_t PayerGemsThreshold = 200;

    void Run(Callback<> finishAction) override;

    // The compensation invoice of a list: the last global one titled so, else the last own one.
    static const ::invoices::Invoice* FindCompensation(const ::invoices::GetInvoicesResponse& response);

private:
    void OnInvoices(int code, const ::invoices::GetInvoicesResponse* response);
    void TakeCompensation();
    void OnConfirmed(int code);

    Logger log{"Zestory.Core.Loading.CheckWipeCompensationLoadingStep"};
    Callback<> finishAction;
    std::string invoiceId;
    bool isGlobal = false;
};

}  // namespace Zestory::Core::Loading
