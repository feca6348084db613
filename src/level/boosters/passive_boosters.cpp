/*
 * Builds passive boosters from the players' match data, lets each act on the level, and reports
 * the local player's as spent. `Init` walks the players, looks up each booster's grade in the
 * config and applies the object made for it. The waiting-time booster then works through customer
 * events until it is released, while the heater booster does its whole work in one pass over the
 * heaters that exist at that moment, so devices and characters must be in place before `Init`. The
 * controller owns the boosters and hands out raw pointers, which end with its `Release`.
 */
#include "level/boosters/passive_boosters.h"

#include <algorithm>
#include <string>

#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "configs/booster_configs.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/heater_device.h"
#include "level/game_level.h"
#include "level/level_presenter.h"

namespace Zestory {

namespace Boosters {

CustomersWaitingTimePassiveBooster::~CustomersWaitingTimePassiveBooster() = default;

void CustomersWaitingTimePassiveBooster::Apply() {
    // Dropping earlier subscriptions first keeps a repeated `Apply` from subscribing twice, which
    // would track and handle one customer two times.
    Release();
    ICustomerController* controller = gameLevel.GetCustomerController();
    if (!controller) return;
    controller->CustomerCreated.Add(*this, &CustomersWaitingTimePassiveBooster::OnCustomerCreated);
    controller->CustomerRemoved.Add(*this, &CustomersWaitingTimePassiveBooster::OnCustomerRemoved);
}

void CustomersWaitingTimePassiveBooster::Release() {
    if (ICustomerController* controller = gameLevel.GetCustomerController()) {
        controller->CustomerCreated.RemoveAll(*this);
        controller->CustomerRemoved.RemoveAll(*this);
    }
    // Customers still listed here have not yet had a change with a seat, so their own event still
    // refers to this booster and has to be cleared one by one.
    for (const Ref<Customer>& customer : customers)
        if (customer) customer->StateChangedEvent.RemoveAll(*this);
    customers.clear();
}

void CustomersWaitingTimePassiveBooster::OnCustomerCreated(Customer& customer) {
    customers.emplace_back(customer);
    customer.StateChangedEvent.Add(*this, &CustomersWaitingTimePassiveBooster::OnCustomerStateChanged);
}

// Ends the tracking on both sides, the customer's event and the list, matching by address. It also
// runs from within `OnCustomerStateChanged`, so the unsubscription happens while that same event
// is being raised.
void CustomersWaitingTimePassiveBooster::Forget(Customer& customer) {
    customer.StateChangedEvent.RemoveAll(*this);
    std::erase_if(customers, [&customer](const Ref<Customer>& tracked) { return tracked.Get() == &customer; });
}

void CustomersWaitingTimePassiveBooster::OnCustomerRemoved(Customer& customer) { Forget(customer); }

void CustomersWaitingTimePassiveBooster::OnCustomerStateChanged(Customer& customer) {
    const CustomerSeatDevice* seat = customer.Seat();
    // A change before the customer has a seat is ignored and the customer stays tracked, so the
    // next change is looked at again.
    if (!seat) return;
    const ICharacterController* characters = gameLevel.GetCharacterController();
    // A seat outside this cook's reach earns nothing, yet the customer is still forgotten below,
    // so no later change can bring the bonus.
    if (characters && seat->GetCell() && characters->IsCellAvailable(CharacterId, *seat->GetCell()))
        customer.AddAdditionalWaitingTimeInGreenZone(additionalTime);
    // Each customer is considered once, at its first change with a seat.
    Forget(customer);
}

void HeaterTimerOverOverridePassiveBooster::Apply() {
    const IDeviceController* devices = gameLevel.GetDeviceController();
    const ICharacterController* characters = gameLevel.GetCharacterController();
    if (!devices || !characters) return;
    for (HeaterDevice* heater : devices->Heaters()) {
        // A heater without a cell, or on a cell this cook can't use, keeps its own times.
        if (!heater->GetCell() || !characters->IsCellAvailable(CharacterId, *heater->GetCell())) continue;
        for (auto& [id, containers] : heater->ProcessContainers())
            for (DeviceProcessContainer& container : containers) {
                const std::int64_t current = container.timerOver.Value();
                // Only lowers: a container whose products never burn stays so.
                if (current != 0 && current > timerOver) container.timerOver.SetOverride(timerOver);
            }
    }
}

}  // namespace Boosters

namespace {
// Ids outside the named ones still get a distinct name: 7 becomes "passive_booster_7".
std::string AnalyticsName(std::uint32_t boosterId) {
    switch (boosterId) {
        case 1: return "extra_money";
        case 2: return "patient_customers";
        case 3: return "nonstick_surface";
        default: return "passive_booster_" + std::to_string(boosterId);
    }
}
}  // namespace

PassiveBoostersController::PassiveBoostersController(GameLevel& level) : gameLevel(level) {}

PassiveBoostersController::~PassiveBoostersController() = default;

void PassiveBoostersController::Init(const Configs::BoostersConfigEntity& config,
                                     std::span<const SvMessages::GamePlayer> players) {
    // Only the address is kept and `CreatePassiveBooster` reads through it, so the config must
    // outlive every later call of that method.
    boostersConfigEntity = &config;
    // Boosters are made for all players, not just the local one, and each carries its owner's
    // character id.
    for (const SvMessages::GamePlayer& player : players)
        for (const SvMessages::PassiveBoosterInfo& info : player.boosters().passive()) {
            if (info.count() == 0) continue;
            if (Boosters::AbstractPassiveBooster* booster = CreatePassiveBooster(info, player.characterid()))
                booster->Apply();
        }
}

Boosters::AbstractPassiveBooster* PassiveBoostersController::CreatePassiveBooster(
    const SvMessages::PassiveBoosterInfo& info, std::uint32_t characterId) {
    // Before `Init` there is no config, so any pair ends in the warning and a null result.
    const auto grade =
        boostersConfigEntity ? boostersConfigEntity->GetPassiveBooster(info.id(), info.graderank()) : nullptr;
    if (!grade) {
        log.WithField("id", std::int64_t(info.id()))
            .WithField("gradeRank", std::int64_t(info.graderank()))
            .Warn("passive booster id not processed");
        return nullptr;
    }
    using Grade = SvConfigGame::PassiveBoosters::Grade;
    std::unique_ptr<Boosters::AbstractPassiveBooster> booster;
    switch (grade->Configuration_case()) {
        case Grade::kCoinsBonus:
            booster = std::make_unique<Boosters::CoinsBonusPassiveBooster>(gameLevel, info.id(), info.graderank(),
                                                                           characterId, grade->coinsbonus().percent());
            break;
        case Grade::kCustomerGreenZoneTimeIncrease:
            booster = std::make_unique<Boosters::CustomersWaitingTimePassiveBooster>(
                gameLevel, info.id(), info.graderank(), characterId,
                grade->customergreenzonetimeincrease().durationms());
            break;
        case Grade::kHeaterTimerOverOverride:
            booster = std::make_unique<Boosters::HeaterTimerOverOverridePassiveBooster>(
                gameLevel, info.id(), info.graderank(), characterId, grade->heatertimeroveroverride().durationms());
            break;
        default:
            log.WithField("id", std::int64_t(info.id())).Warn("passive booster id not processed");
            // A grade with an unhandled kind still gets an object that does nothing, so the
            // booster is listed by `GetPassiveBoosters` and reported as spent like the others.
            booster =
                std::make_unique<Boosters::UnknownPassiveBooster>(gameLevel, info.id(), info.graderank(), characterId);
            break;
    }
    // The vector holds pointers to the boosters, so the returned address stays good when the
    // vector grows; it ends when `Release` clears the list.
    return passiveBoosters.emplace_back(std::move(booster)).get();
}

std::vector<const Boosters::AbstractPassiveBooster*> PassiveBoostersController::GetPassiveBoosters(
    std::uint32_t characterId) const {
    std::vector<const Boosters::AbstractPassiveBooster*> list;
    for (const auto& booster : passiveBoosters)
        if (booster->CharacterId == characterId) list.push_back(booster.get());
    return list;
}

void PassiveBoostersController::SendGameStartAnalytic(
    const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& storedCount) const {
    for (const Boosters::AbstractPassiveBooster* booster : GetPassiveBoosters(gameLevel.PlayerCharacterId)) {
        CurrencyReport report;
        report.currency = AnalyticsName(booster->BoosterId);
        report.category = "level";
        report.amount = 1;
        // The balance is the stored count after one is spent: 5 stored reports 4. Widening to a
        // signed type before subtracting makes a count of 0 report -1 instead of wrapping to a
        // huge number.
        report.balance = std::int64_t(storedCount(booster->BoosterId, booster->GradeRank)) - 1;
        report.eventId = gameLevel.EventId();
        report.activityId = gameLevel.ActivityId();
        report.levelId = gameLevel.LevelId();
        gameLevel.Context().presenter.ReportSpentCurrency(report);
    }
}

void PassiveBoostersController::Release() {
    // Each booster is released before it is destroyed, so that it can take its handlers off the
    // customer events first.
    for (const auto& booster : passiveBoosters) booster->Release();
    passiveBoosters.clear();
}

}  // namespace Zestory
