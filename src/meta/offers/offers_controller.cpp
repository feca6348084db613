/*
 * Keeps the list of external shop lots that can be bought now and reports each rebuild of it to
 * the offers window and other listeners. UpdateOffers makes the whole list anew; Init, a change of
 * the player's simple tokens, an offer running out and a finished shop fetch all lead there. Two
 * id sets decide what is new: knownOffers only grows, while newOffers loses an id once its page is
 * shown or its offer leaves the list. Init comes first, since it takes the bank and makes the
 * first list the baseline.
 */
#include "meta/offers/offers_controller.h"

#include "configs/conditions.h"
#include "configs/economy_configs.h"
#include "core/config_manager.h"
#include "meta/bank/bank_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/offers/offers_window.h"

namespace Zestory::Meta::Offers {
namespace {

UIManager* Ui() { return Game::uiManager; }

// Whole seconds on the wire; ends at that very millisecond.
std::int64_t EndOf(const SvConfigGame::LotType& lot) { return std::int64_t(lot.finishedat()) * 1000; }

// The schema marks the whole-percent discount deprecated, but it is the one the offers show.
std::uint32_t DiscountPercent(const SvConfigGame::Content& content) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return content.discountpercent();
#pragma GCC diagnostic pop
}

// A zero end means no end. The last millisecond still counts: a lot with finishedat 100 sells at
// 100000 ms and is gone at 100001. Update tests the strict opposite, so at 100000 it asks for no
// rebuild that would keep the offer.
bool IsOnSale(const SvConfigGame::LotType& lot, std::int64_t nowMs) {
    return lot.finishedat() == 0 || EndOf(lot) >= nowMs;
}

// An offer sold once names the token that its purchase grants: it leaves the list once the
// player holds that token.
bool ConditionHolds(const SvConfigGame::LotType& lot) {
    if (!lot.has_condition()) return true;
    auto& tokens = MetaServices::Profile().SimpleTokens();
    const Configs::SimpleTokenValues values([&tokens](std::string_view id) { return tokens.Contains(id); });
    return Configs::ConditionsService::CheckCondition(&lot.condition(), values);
}

}  // namespace

OffersWindow* OffersController::Window() const { return Ui() ? Ui()->GetWindow<OffersWindow>() : nullptr; }

// Listeners are removed before they are added, so a second Init does not leave them called twice.
void OffersController::Init(Bank::BankController& bank) {
    bankController = &bank;
    if (OffersWindow* window = Window()) {
        window->Init(*this);
        window->ShowOfferEvent.Remove(*this, &OffersController::OnShowOffer);
        window->ShowOfferEvent.Add(*this, &OffersController::OnShowOffer);
    }
    if (UIManager* ui = Ui()) {
        ui->RemoveCloseListener<OffersWindow>(*this, &OffersController::OnWindowClosed);
        ui->AddCloseListener<OffersWindow>(*this, &OffersController::OnWindowClosed);
    }
    // Lot conditions read these tokens, so a change of them can add or drop an offer.
    auto& tokens = MetaServices::Profile().SimpleTokens();
    tokens.ValueChangedEvent.RemoveAll(*this);
    tokens.ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateOffers(); });
    // What is on sale when the game starts is the baseline: only offers that come later are new.
    UpdateOffers();
    // knownOffers keeps the ids, so the offers of this first list do not turn new at a later
    // rebuild.
    newOffers.clear();
}

void OffersController::Release() {
    MetaServices::Profile().SimpleTokens().ValueChangedEvent.RemoveAll(*this);
    if (OffersWindow* window = Window()) window->ShowOfferEvent.Remove(*this, &OffersController::OnShowOffer);
    if (UIManager* ui = Ui()) ui->RemoveCloseListener<OffersWindow>(*this, &OffersController::OnWindowClosed);
}

void OffersController::UpdateOffers() {
    const auto* relations = MetaServices::Config<Configs::ShopRelationsConfigEntity>();
    const auto* visuals = MetaServices::Config<Configs::OffersVisualConfigEntity>();
    const auto* sprites = MetaServices::RewardVisuals();
    const auto shop = relations ? relations->Config() : nullptr;
    const std::int64_t now = MetaServices::Now();
    std::vector<OfferData> list;
    std::set<std::string> listed;
    // Without a shop config the list comes out empty, and newOffers is emptied with it.
    if (shop) {
        for (const auto& lot : shop->externallottypes()) {
            if (!IsOnSale(lot, now) || !ConditionHolds(lot)) continue;
            OfferData offer;
            offer.LotTypeId = lot.lottypeid();
            offer.Price = Bank::BankController::PriceText(lot.price());
            offer.FinishTime = lot.finishedat() == 0 ? 0 : EndOf(lot);
            offer.TitleKey = lot.content().title();
            offer.DiscountPercent = DiscountPercent(lot.content());
            offer.SortOrder = lot.showweight();
            if (sprites) sprites->FillRewardsVisualData(lot.reward(), offer.Rewards);
            offer.TemplateName = visuals && visuals->Config() ? visuals->GetTemplateName(offer.TitleKey) : "";
            // The insert succeeds only the first time an id is met, so an offer that leaves the
            // list and returns is not new again. The ids must be taken before the offer is moved
            // into the list.
            if (knownOffers.insert(offer.LotTypeId).second) newOffers.insert(offer.LotTypeId);
            listed.insert(offer.LotTypeId);
            list.push_back(std::move(offer));
        }
    }
    // Otherwise an offer that ended unseen would keep HasNewOffers true and let the window open
    // for it.
    std::erase_if(newOffers, [&listed](const std::string& id) { return !listed.contains(id); });
    offers = std::move(list);
    // A closed window needs no push: OpenOffersWindow hands it the list of that moment.
    if (windowShown)
        if (OffersWindow* window = Window()) window->SetData(offers);
    OffersChangedEvent.Raise();
}

void OffersController::Update(std::int64_t nowMs) {
    for (const auto& offer : offers) {
        if (offer.FinishTime > 0 && offer.FinishTime < nowMs) {
            // UpdateOffers replaces the vector that this loop walks, so the loop must end right
            // after it.
            UpdateOffers();
            return;
        }
    }
}

void OffersController::OpenOffersWindow() {
    UIManager* ui = Ui();
    if (!ui || offers.empty()) return;
    OffersWindow* window = ui->ShowWindow<OffersWindow>(offers);
    if (!window) return;
    windowShown = true;
    for (const auto& offer : offers) {
        if (!IsNewOffer(offer.LotTypeId)) continue;
        window->ScrollToOffer(offer.LotTypeId);
        break;
    }
    // The page in view has been seen.
    const auto& items = window->Items();
    // If ShowOfferEvent has already reported this page, the second erase finds nothing and changes
    // nothing.
    if (window->OfferIndex() >= 0 && std::size_t(window->OfferIndex()) < items.size())
        OnShowOffer(items[std::size_t(window->OfferIndex())]->Data.LotTypeId);
}

void OffersController::ActualizeOffers() {
    if (needActualize) {
        // Cleared before the fetch: the callback calls ActualizeOffers again, and with the mark
        // gone that call goes on to the auto-open part below instead of fetching once more.
        needActualize = false;
        IVexo* vexo = Game::Vexo();
        if (Game::configs && vexo)
            Game::configs->ActualizeShopRelations(vexo->ConfigService(), Callback<>(*this, [this] {
                                                      UpdateOffers();
                                                      ActualizeOffers();
                                                  }));
        return;
    }
    UIManager* ui = Ui();
    if (!ui || !HasNewOffers() || autoOpenRegistered) return;
    // Nothing here resets this, so the window becomes a candidate at most once per controller.
    autoOpenRegistered = true;
    // Held back while a lesson runs, and only while something new waits.
    ui->AddAutoOpeningWindowCandidate<OffersWindow>(
        [this] {
            const bool lesson = Game::meta && Game::meta->GetTutorialManager().CurrentTutorialStep();
            return !lesson && HasNewOffers() && !windowShown;
        },
        Callback<>(*this, [this] { OpenOffersWindow(); }));
}

void OffersController::MakePurchase(const std::string& lotTypeId) {
    if (bankController) bankController->PurchaseLot(lotTypeId);
}

void OffersController::OnShowOffer(const std::string& lotTypeId) { newOffers.erase(lotTypeId); }

void OffersController::OnWindowClosed() { windowShown = false; }

}  // namespace Zestory::Meta::Offers
