/*
 * Looks for one specially titled invoice at start-up and holds the start-up chain until the player
 * has taken it. Run asks for the invoices, OnInvoices shows the window, its button leads to
 * TakeCompensation, and OnConfirmed ends the step. A branch that cannot go further runs
 * finishAction instead, because start-up would otherwise wait here.
 */
#include "app/loading/wipe_compensation_step.h"

#include "base/global_constants.h"
#include "core/game.h"
#include "net/services/utility_services.h"
#include "net/vexo.h"
#include "schema/reward_amounts.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/widgets/system_popups.h"

namespace Zestory::Core::Loading {
namespace {

// The loop does not stop at a match, so the last one wins. The result points into the list and is
// valid only as long as the response is.
const ::invoices::Invoice* LastTitled(const google::protobuf::RepeatedPtrField<::invoices::Invoice>& list) {
    const ::invoices::Invoice* found = nullptr;
    for (const auto& invoice : list)
        if (invoice.has_content() && invoice.content().title() == GlobalConstants::WipeCompensationInvoiceTitle)
            found = &invoice;
    return found;
}

}  // namespace

const ::invoices::Invoice* CheckWipeCompensationLoadingStep::FindCompensation(
    const ::invoices::GetInvoicesResponse& response) {
    if (const auto* global = LastTitled(response.globalinvoices())) return global;
    return LastTitled(response.invoices());
}

void CheckWipeCompensationLoadingStep::Run(Callback<> finish) {
    finishAction = std::move(finish);
    IVexo* vexo = Game::Vexo();
    if (!vexo) {
        RunOnce(finishAction);
        return;
    }
    // The life token covers an answer that arrives after the step is gone.
    vexo->InvoicesService().GetInvoices(
        [this, alive = LifeToken(*this)](int code, const ::invoices::GetInvoicesResponse* response) {
            if (alive.Alive()) OnInvoices(code, response);
        });
}

void CheckWipeCompensationLoadingStep::OnInvoices(int code, const ::invoices::GetInvoicesResponse* response) {
    // A bad code is only logged; it is a null response that ends the step here.
    if (code != 200) log.WithField("code", code).Error("Bad GetInvoices response");
    if (!response) {
        RunOnce(finishAction);
        return;
    }
    const ::invoices::Invoice* invoice = FindCompensation(*response);
    if (!invoice) {
        RunOnce(finishAction);
        return;
    }
    SvConfigGame::Reward reward;
    if (!reward.ParseFromString(invoice->reward())) {
        // Nothing can be shown for it: the invoice stays unconfirmed and start-up goes on.
        log.WithField("invoice", invoice->invoiceid()).Error("The compensation's reward does not parse");
        RunOnce(finishAction);
        return;
    }
    const std::uint32_t gems = GemsAmount(reward);
    // The id and the global flag are copied into fields because the confirmation is sent after the
    // player's tap, when the invoice pointer may no longer be valid.
    invoiceId = invoice->invoiceid();
    isGlobal = invoice->isglobal();
    WipeCompensationData data;
    auto* token = data.Price.add_tokens();
    token->set_tokentypeid("gems");
    token->set_count(gems);
    data.TakeCompensationAction = Callback<>(*this, [this] { TakeCompensation(); });
    // The comparison is strict: 200 gems do not make a payer, 201 do.
    data.IsPayer = gems > PayerGemsThreshold;
    // A window manager without the window has logged it; start-up goes on without the window.
    if (!Game::uiManager || !Game::uiManager->ShowWindow<WipeCompensationWindow>(std::move(data)))
        RunOnce(finishAction);
}

void CheckWipeCompensationLoadingStep::TakeCompensation() {
    IVexo* vexo = Game::Vexo();
    if (!vexo) {
        RunOnce(finishAction);
        return;
    }
    vexo->InvoicesService().ConfirmInvoice(
        invoiceId, isGlobal, [this, alive = LifeToken(*this)](int code, const ::invoices::ConfirmInvoiceResponse*) {
            if (alive.Alive()) OnConfirmed(code);
        });
}

void CheckWipeCompensationLoadingStep::OnConfirmed(int code) {
    if (code == 200) {
        // The compensation shows in the wallets at once, not as a flight.
        if (auto* panel = Game::uiManager ? Game::uiManager->GetPanel<ResourcePanel>() : nullptr)
            panel->IgnoreNextReceivedResourcesAnimation = true;
    } else {
        log.WithField("code", code).Error("Bad ConfirmInvoice response");
    }
    // Start-up goes on after a failed confirmation too; only the skipped animation depends on code
    // 200.
    RunOnce(finishAction);
}

}  // namespace Zestory::Core::Loading
