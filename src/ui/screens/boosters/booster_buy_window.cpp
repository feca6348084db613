/*
 * Shows one booster offer and passes the buy click to the actions object. Init comes before
 * UpdateData, because it gives the price panel the pool name for its items; closing releases that
 * panel.
 */
#include "ui/screens/boosters/booster_buy_window.h"

namespace Zestory {

ZESTORY_COMPONENT(BoosterBuyWindow);

void BoosterBuyWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("title", title);
    fields.Required("boosterImage", boosterImage);
    fields.Required("count", count);
    fields.Required("description", description);
    fields.Required("pricePanel", pricePanel);
    fields.Operation("BuyClick", &BoosterBuyWindow::BuyClick);
    fields.Operation("Close", &BoosterBuyWindow::CloseClick);
}

void BoosterBuyWindow::Init(IBoosterBuyActions& actions) {
    boosterActions = &actions;
    pricePanel->Init(PriceItemPoolName);
}

void BoosterBuyWindow::UpdateData(const BoosterBuyData& data) {
    title->SetText(data.Title);
    boosterImage->SetSprite(data.BoosterSprite);
    // A purchase that gives 3 pieces reads "x3"; the same Price record also holds the cost shown
    // below.
    count->SetText("x" + std::to_string(data.Price.Count));
    description->SetText(data.Description);
    pricePanel->SetPrice(data.Price.Price);
}

// Does nothing until Init has supplied the actions.
void BoosterBuyWindow::BuyClick() {
    if (boosterActions) boosterActions->BuyClickHandler();
}

}  // namespace Zestory
