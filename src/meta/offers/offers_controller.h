#pragma once
// The time-limited offers: the external shop items of the shop of the moment (fetched apart from
// the rest of the balance) whose sale window is open. It fills the offers window, turns it to the
// first offer that the player has not seen yet, opens it by itself once when new offers come, and
// buys an offer through the bank.
//
//     offers.Init(bank);
//     offers.OpenOffersWindow();   // the lobby's offer button
//     offers.Update(now);          // each lobby frame: ended offers go

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "meta/offers/offer_data.h"

namespace Zestory {

class OffersWindow;
namespace Meta::Bank {
class BankController;
}

namespace Meta::Offers {

class OffersController : public IOffersActions, public Trackable {
public:
    // The list of offers changed.
    Event<> OffersChangedEvent;

    void Init(Bank::BankController& bankController);
    void Release();
    void Update(std::int64_t nowMs);

    const std::vector<OfferData>& Offers() const { return offers; }
    bool IsOffersAvailable() const { return !offers.empty(); }
    bool HasNewOffers() const { return !newOffers.empty(); }
    bool IsNewOffer(const std::string& lotTypeId) const { return newOffers.contains(lotTypeId); }
    void OpenOffersWindow();
    // Fetches the offers again when marked; else, with new offers, lets the window open by itself.
    void ActualizeOffers();
    void MarkForActualizeOffers() { needActualize = true; }
    bool IsMarkedForActualize() const { return needActualize; }
    // Rebuilds the list from the shop of the moment.
    void UpdateOffers();

    // IOffersActions
    void MakePurchase(const std::string& lotTypeId) override;

private:
    void OnShowOffer(const std::string& lotTypeId);
    void OnWindowClosed();
    OffersWindow* Window() const;

    Logger log{"OffersController"};
    Bank::BankController* bankController = nullptr;
    std::vector<OfferData> offers;
    // Offers that came since the game started and that the player has not been shown yet.
    std::set<std::string> newOffers;
    std::set<std::string> knownOffers;
    bool windowShown = false;
    bool needActualize = false;
    bool autoOpenRegistered = false;
};

}  // namespace Meta::Offers
}  // namespace Zestory
