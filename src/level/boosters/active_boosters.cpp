/*
 * Runs the cooks' active boosters and keeps their power, uses and effects in agreement with the
 * server. A local firing enters at ActivateBooster, which applies the effects at once and starts
 * the cook's timers. Server messages enter at ApplyActivatedBooster, for the instant effect of
 * other cooks, and at UpdateStatus, which corrects the rest. Power and its two timers are kept per
 * cook, uses and the IsActive flag per booster. A releasing effect lasts until
 * StopReleasingActiveBoosters ends it. Init must come first, because it supplies the configuration
 * and the power entries that status messages are checked against.
 */
#include "level/boosters/active_boosters.h"

#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "configs/booster_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

namespace Boosters {

ActiveBooster::ActiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                             std::uint32_t characterId, std::uint32_t remainingUsageCount, std::int64_t releaseDuration)
    : BoosterId(boosterId),
      CharacterId(characterId),
      GradeRank(gradeRank),
      RemainingUsageCount(remainingUsageCount),
      ReleaseDuration(releaseDuration),
      gameLevel(level) {}

void ActiveBooster::Activate() {
    if (RemainingUsageCount == 0) return;
    // Spent before the effects run, so code they reach already sees the new count. With one use
    // left the count becomes 0, the effects still apply, and the next call stops at the check
    // above.
    --RemainingUsageCount;
    ApplyInstantEffect();
    if (ReleaseDuration > 0) ApplyReleasingEffect();
}

void ActiveBooster::UpdateState(BoosterPowerState state) {
    State = state == SvMessages::BoosterPowerStateReady ? VisualState::Ready : VisualState::Cooldown;
}

bool ActiveBooster::IsAffectsCell(const Cell& cell) const {
    // Answered before the character controller is asked, so a co-operative level needs none;
    // elsewhere its absence means that no cell is reached.
    if (gameLevel.IsCoop()) return true;
    const ICharacterController* characters = gameLevel.GetCharacterController();
    return characters && characters->IsCellAvailable(CharacterId, cell);
}

std::vector<CustomerSeatDevice*> MoneyMultiplierActiveBooster::Seats() const {
    std::vector<CustomerSeatDevice*> seats;
    const IDeviceController* devices = gameLevel.GetDeviceController();
    if (!devices) return seats;
    for (BaseDevice* device : devices->Devices()) {
        if (device->Type() != SvConfigCommon::CustomerSeat && device->Type() != SvConfigCommon::CustomerSeatLockable)
            continue;
        auto* seat = dynamic_cast<CustomerSeatDevice*>(device);
        if (seat && seat->GetCell() && IsAffectsCell(*seat->GetCell())) seats.push_back(seat);
    }
    return seats;
}

// Takes any seat, null included, and tests the cell itself instead of relying on Seats.
bool MoneyMultiplierActiveBooster::IsAffectsSeat(const CustomerSeatDevice* seat) const {
    if (!seat || !seat->GetCell() || !IsAffectsCell(*seat->GetCell())) return false;
    const Customer* customer = seat->GetCustomer();
    return customer && !customer->IsLoyal;
}

// Only advice for the caller: neither Activate nor ActivateBooster asks it, so whoever wants to
// hold back a useless firing has to ask first.
bool MoneyMultiplierActiveBooster::IsEffectiveActivation() const {
    for (const CustomerSeatDevice* seat : Seats())
        if (IsAffectsSeat(seat)) return true;
    return false;
}

void MoneyMultiplierActiveBooster::ApplyInstantEffect() {
    for (CustomerSeatDevice* seat : Seats())
        if (Customer* customer = seat->GetCustomer(); customer && !customer->IsLoyal) customer->SetLoyal(true);
}

void MoneyMultiplierActiveBooster::ApplyReleasingEffect() {
    // This override replaces the base method, so it has to set the flag itself; without it
    // GetCurrentReleasingBooster would not find the booster and StopReleasingActiveBoosters would
    // pass it over, leaving the seats switched on.
    IsActive = true;
    for (CustomerSeatDevice* seat : Seats()) seat->MakeIncomingCustomersLoyal(true);
}

void MoneyMultiplierActiveBooster::RemoveReleasingEffect() {
    IsActive = false;
    // Ends the effect for newcomers; customers who became loyal in the meantime are not touched
    // here.
    for (CustomerSeatDevice* seat : Seats()) seat->MakeIncomingCustomersLoyal(false);
}

// Availability, the timer cut and the speed boost all filter through IsAffected, so a device type
// added here gains all three at once.
const std::set<SvConfigCommon::DeviceTypeID> FastCookingActiveBooster::deviceTypes = {
    SvConfigCommon::Cooker,
    SvConfigCommon::TutorialCooker,
    SvConfigCommon::Grill,
    SvConfigCommon::ColaMachine,
    SvConfigCommon::CreamsodaMachine,
    SvConfigCommon::DishWasher,
    SvConfigCommon::JuiceMachine,
    SvConfigCommon::KetchupDispenser,
    SvConfigCommon::MustardDispenser,
    SvConfigCommon::CaramelToppingDispenser,
    SvConfigCommon::ChocoToppingDispenser,
    SvConfigCommon::MilkIceCreamBlender,
    SvConfigCommon::Oven,
};

// Two durations meet here: releaseDuration is how long the boost acts, while cookingDurationMs is
// the time a cut timer is left with and also the value handed to each device for its speed boost.
FastCookingActiveBooster::FastCookingActiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                                                   std::uint32_t characterId, std::uint32_t remainingUsageCount,
                                                   std::int64_t releaseDuration, std::int64_t cookingDurationMs)
    : ActiveBooster(level, boosterId, gradeRank, characterId, remainingUsageCount, releaseDuration),
      cookingDurationMs(cookingDurationMs) {}

bool FastCookingActiveBooster::IsAffected(const BaseDevice& device) const {
    return deviceTypes.contains(device.Type()) && device.GetCell() && IsAffectsCell(*device.GetCell());
}

bool FastCookingActiveBooster::IsAvailable() const {
    const IDeviceController* devices = gameLevel.GetDeviceController();
    if (!devices) return false;
    for (const BaseDevice* device : devices->Devices())
        if (IsAffected(*device)) return true;
    return false;
}

std::optional<Timers::Timer> FastCookingActiveBooster::TimerWorthCutting(const BaseDevice& device,
                                                                         std::int64_t now) const {
    const Timers::TimersBucket& timers = gameLevel.GetTimersBucket();
    const BaseProduct* inWare = device.Ware() ? device.Ware()->Product() : nullptr;
    // In order of preference: the product in the ware, the product directly on the device, then
    // the device's own adding and washing timers. Only the first one that qualifies is cut, so the
    // order decides when several run.
    const std::pair<std::int64_t, TimerType> candidates[] = {
        {inWare ? inWare->Uid() : INetEntity::NoUid, TimerType::ProductProgressNormal},
        {device.Product() ? device.Product()->Uid() : INetEntity::NoUid, TimerType::ProductProgressNormal},
        {device.Uid(), TimerType::DeviceProductProgressAdding},
        {device.Uid(), TimerType::ProductDirtyBowlWashing},
    };
    for (const auto& [entity, type] : candidates) {
        Timers::Timer timer;
        if (entity == INetEntity::NoUid || !timers.TryGetTimerByEntityID(entity, type, timer)) continue;
        // A timer that is too short does not end the search. With now at 10000 and
        // cookingDurationMs at 3000, a product timer ending at 12000 is passed over and a washing
        // timer ending at 20000 is returned; one ending exactly at 13000 is not, as the cut would
        // gain nothing.
        if (timer.endTime > now + cookingDurationMs) return timer;
    }
    return std::nullopt;
}

void FastCookingActiveBooster::ApplyInstantEffect() {
    const IDeviceController* devices = gameLevel.GetDeviceController();
    if (!devices) return;
    // Read once, so every timer cut by this firing ends at the same moment.
    const std::int64_t now = gameLevel.Time();
    // Only the cook's own cooking devices: the opponent's timers are not ours to cut.
    for (const BaseDevice* device : devices->Devices()) {
        if (!IsAffected(*device)) continue;
        std::optional<Timers::Timer> timer = TimerWorthCutting(*device, now);
        if (!timer) continue;
        // This is a copy, so the cut takes hold only through Set. With the numbers in
        // TimerWorthCutting the end moves from 20000 to 13000; only later ends are returned from
        // there, so a timer is never lengthened.
        timer->endTime = now + cookingDurationMs;
        gameLevel.GetTimersBucket().Set(*timer);
    }
}

void FastCookingActiveBooster::ApplyReleasingEffect() {
    // Set even when there are no devices, so the controller still sees the booster as releasing
    // and can stop it.
    IsActive = true;
    if (const IDeviceController* devices = gameLevel.GetDeviceController())
        for (BaseDevice* device : devices->Devices())
            if (IsAffected(*device)) device->EnableSpeedBoost(CharacterId, cookingDurationMs);
}

void FastCookingActiveBooster::RemoveReleasingEffect() {
    IsActive = false;
    if (const IDeviceController* devices = gameLevel.GetDeviceController())
        for (BaseDevice* device : devices->Devices())
            if (IsAffected(*device)) device->DisableSpeedBoost(CharacterId);
}

}  // namespace Boosters

using Boosters::ActiveBooster;

namespace {
// The analytics name of an active booster.
const char* AnalyticsName(std::uint32_t boosterId) {
    return boosterId == Boosters::MoneyMultiplierBoosterId ? "chefs_complement" : "speed_cooking";
}
}  // namespace

ActiveBoostersController::ActiveBoostersController(GameLevel& level) : gameLevel(level) {}

ActiveBoostersController::~ActiveBoostersController() = default;

void ActiveBoostersController::Init(const Configs::BoostersConfigEntity& config,
                                    std::span<const SvMessages::GamePlayer> players) {
    // Create reads the configuration through this pointer, so it is set before the loop. Only the
    // address is kept: the configuration must outlive the controller's use of it.
    boostersConfigEntity = &config;
    for (const SvMessages::GamePlayer& player : players) {
        for (const SvMessages::ActiveBoosterInfo& info : player.boosters().active())
            if (auto booster = Create(info, player.characterid())) activeBoosters.push_back(std::move(booster));
        // After this player's boosters are in the list, because the call passes the state on to
        // them. It also makes the entry for a player without boosters; SyncStatus turns away a
        // character that has no entry.
        UpdateActiveBoostersState(player.characterid(), SvMessages::BoosterPowerStateReady);
    }
}

std::unique_ptr<ActiveBooster> ActiveBoostersController::Create(const SvMessages::ActiveBoosterInfo& info,
                                                                std::uint32_t characterId) const {
    const auto grade = boostersConfigEntity->GetActiveBooster(info.id(), info.graderank());
    if (!grade) {
        // A pair the balance does not hold makes no booster.
        log.WithField("id", std::int64_t(info.id()))
            .WithField("gradeRank", std::int64_t(info.graderank()))
            .Warn("booster id not processed");
        return nullptr;
    }
    // The grade's configuration picks the class, not the booster id, so a new id with a known
    // configuration needs no change here.
    switch (grade->Configuration_case()) {
        case SvConfigGame::ActiveBoosters::Grade::kCookingTimerOverride:
            return std::make_unique<Boosters::FastCookingActiveBooster>(
                gameLevel, info.id(), info.graderank(), characterId, info.count(), grade->actiondurationms(),
                grade->cookingtimeroverride().durationms());
        case SvConfigGame::ActiveBoosters::Grade::kServedCustomerBonus:
            return std::make_unique<Boosters::MoneyMultiplierActiveBooster>(
                gameLevel, info.id(), info.graderank(), characterId, info.count(), grade->actiondurationms());
        default:
            log.WithField("id", std::int64_t(info.id())).Warn("booster id not processed");
            // An unknown configuration still gets a booster: it holds its uses, can be fired and
            // takes part in the shared power, though firing it changes nothing in the kitchen.
            return std::make_unique<Boosters::UnknownActiveBooster>(gameLevel, info.id(), info.graderank(), characterId,
                                                                    info.count(), grade->actiondurationms());
    }
}

ActiveBooster* ActiveBoostersController::Find(std::uint32_t boosterId, std::uint32_t characterId) const {
    for (const auto& booster : activeBoosters)
        if (booster->BoosterId == boosterId && booster->CharacterId == characterId) return booster.get();
    return nullptr;
}

void ActiveBoostersController::ActivateBooster(std::uint32_t boosterId, std::uint32_t characterId) {
    ActiveBooster* booster = Find(boosterId, characterId);
    if (!booster) {
        log.WithField("characterId", std::int64_t(characterId))
            .WithField("boosterId", std::int64_t(boosterId))
            .Warn("booster not found for Activate");
        return;
    }
    booster->Activate();
    // The timers run even without a use left: a bot may fire an empty booster and only refill.
    if (booster->ReleaseDuration > 0) SchedulePowerReleaseTimer(characterId, booster->ReleaseDuration);
    // Both timers start in the same call, so the refill runs alongside the effect and not after
    // it: with 5000 ms of effect and a cooldown of 30000 ms, the power is due 30000 ms after the
    // firing, not 35000.
    SchedulePowerIncreaseTimer(characterId);
}

bool ActiveBoostersController::IsEffectiveBoosterActivation(std::uint32_t boosterId, std::uint32_t characterId) const {
    const ActiveBooster* booster = Find(boosterId, characterId);
    return booster && booster->IsEffectiveActivation();
}

std::vector<const ActiveBooster*> ActiveBoostersController::GetActiveBoosters(std::uint32_t characterId) const {
    std::vector<const ActiveBooster*> list;
    for (const auto& booster : activeBoosters)
        if (booster->CharacterId == characterId) list.push_back(booster.get());
    return list;
}

BoosterPowerState ActiveBoostersController::GetActiveBoostersState(std::uint32_t characterId) const {
    const BoosterPowerState* state = activeBoostersState.Find(characterId);
    return state ? *state : SvMessages::BoosterPowerStateFilling;
}

const ActiveBooster* ActiveBoostersController::GetCurrentReleasingBooster(std::uint32_t characterId) const {
    for (const auto& booster : activeBoosters)
        if (booster->CharacterId == characterId && booster->IsActive) return booster.get();
    return nullptr;
}

Timers::Timer ActiveBoostersController::GetIncreaseTimer(std::uint32_t characterId) const {
    Timers::Timer timer;
    // The result is not needed: a failed lookup leaves the timer as constructed. The key is the
    // cook's id, not a booster's, which is what makes the power shared.
    gameLevel.GetTimersBucket().TryGetTimerByEntityID(characterId, TimerType::BoosterPowerIncrease, timer);
    return timer;
}

Timers::Timer ActiveBoostersController::GetReleaseTimer(std::uint32_t characterId) const {
    Timers::Timer timer;
    gameLevel.GetTimersBucket().TryGetTimerByEntityID(characterId, TimerType::BoosterRelease, timer);
    return timer;
}

std::int64_t ActiveBoostersController::IncreaseDuration() const {
    return boostersConfigEntity ? boostersConfigEntity->GetCooldownDurationMs() : 0;
}

// The one place where the cook's power and the boosters' visual state change, which keeps the two
// in step.
void ActiveBoostersController::UpdateActiveBoostersState(std::uint32_t characterId, BoosterPowerState state) {
    activeBoostersState.Set(characterId, state);
    for (const auto& booster : activeBoosters)
        if (booster->CharacterId == characterId) booster->UpdateState(state);
}

void ActiveBoostersController::StopReleasingActiveBoosters(std::uint32_t characterId) {
    // By index: an effect may reach code that fires another booster.
    for (std::size_t i = 0; i < activeBoosters.size(); ++i) {
        ActiveBooster& booster = *activeBoosters[i];
        if (booster.CharacterId == characterId && booster.IsActive) booster.RemoveReleasingEffect();
    }
}

// Starts only the lasting part: no use is spent and no instant effect applied. A booster that is
// already releasing is skipped, so the server's confirmation does not enable it twice.
void ActiveBoostersController::StartReleasingActiveBooster(std::uint32_t characterId, std::uint32_t boosterId) {
    for (std::size_t i = 0; i < activeBoosters.size(); ++i) {
        ActiveBooster& booster = *activeBoosters[i];
        if (booster.CharacterId == characterId && booster.BoosterId == boosterId && !booster.IsActive)
            booster.ApplyReleasingEffect();
    }
}

void ActiveBoostersController::SchedulePowerIncreaseTimer(std::uint32_t characterId) {
    gameLevel.GetTimersBucket().Add(characterId, TimerType::BoosterPowerIncrease, IncreaseDuration());
    UpdateActiveBoostersState(characterId, SvMessages::BoosterPowerStateFilling);
}

void ActiveBoostersController::SchedulePowerReleaseTimer(std::uint32_t characterId, std::int64_t releaseDuration) {
    gameLevel.GetTimersBucket().Add(characterId, TimerType::BoosterRelease, releaseDuration);
}

void ActiveBoostersController::ApplyActivatedBooster(const SvMessages::ActivatedBooster& message) {
    const bool local = message.characterid() == gameLevel.PlayerCharacterId;
    if (local) {
        // The local firing applied its instant effect already; only the analytics wait.
        waitingToSendAnalyticsBooster = message;
    } else if (ActiveBooster* booster = Find(message.boosterid(), message.characterid())) {
        // Not Activate: the uses, the lasting effect and the timers of another cook come with the
        // status messages through SyncStatus.
        booster->ApplyInstantEffect();
    }
    if (gameLevel.stats)
        gameLevel.stats->AddWalletValue(message.characterid(),
                                        message.boosterid() == Boosters::MoneyMultiplierBoosterId
                                            ? CharacterWalletField::ChefsComplementBooster
                                            : CharacterWalletField::SpeedCookingBooster,
                                        1);
}

void ActiveBoostersController::UpdateStatus(
    const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses) {
    for (const SvMessages::CharacterStatus& status : characterStatuses)
        if (status.has_activeboosters()) SyncStatus(status);
    // After all statuses, because the reported balance is the use count that SyncStatus has just
    // corrected.
    SendWaitingAnalytics();
}

void ActiveBoostersController::SyncStatus(const SvMessages::CharacterStatus& status) {
    const std::uint32_t id = status.characterid();
    const BoosterPowerState* stored = activeBoostersState.Find(id);
    if (!stored) {
        log.WithField("characterId", std::int64_t(id)).Error("booster status of a character without boosters");
        return;
    }
    const SvMessages::CharacterStatus::ActiveBoostersInfo& info = status.activeboosters();
    const bool activated = info.has_activated();
    // Compared before UpdateActiveBoostersState overwrites the stored state. Only a change of
    // power stops the timers and switches effects; a snapshot with the same state leaves a running
    // effect alone.
    if (*stored != info.powerstate()) {
        Timers::TimersBucket& timers = gameLevel.GetTimersBucket();
        timers.Stop(id, TimerType::BoosterPowerIncrease);
        timers.Stop(id, TimerType::BoosterRelease);
        const ActiveBooster* releasing = GetCurrentReleasingBooster(id);
        // If booster 2 is releasing and the server also names 2, it keeps running and the start
        // below skips it. If the server names 1, booster 2 is stopped and 1 started; if it names
        // none, whatever is releasing stops.
        if (!(activated && releasing && releasing->BoosterId == info.activated().id())) StopReleasingActiveBoosters(id);
        if (activated) StartReleasingActiveBooster(id, info.activated().id());
    }
    UpdateActiveBoostersState(id, info.powerstate());
    // Uses are taken over on every snapshot, whether or not the power changed; a booster the
    // snapshot does not list keeps its count.
    for (const auto& booster : activeBoosters) {
        if (booster->CharacterId != id) continue;
        for (const SvMessages::ActiveBoosterInfo& entry : info.boosters())
            if (entry.id() == booster->BoosterId) booster->UpdateRemainingUsageCount(entry.count());
    }
    Timers::TimersBucket& timers = gameLevel.GetTimersBucket();
    // Set after the stops above, which would otherwise remove the server's timers. This happens
    // even when the state is unchanged, so end times set locally give way to the server's.
    if (info.has_cooldowntimer()) timers.Set(info.cooldowntimer(), TimerType(info.cooldowntimer().type()));
    if (activated && info.activated().has_timer())
        timers.Set(info.activated().timer(), TimerType(info.activated().timer().type()));
}

void ActiveBoostersController::SendWaitingAnalytics() {
    if (!waitingToSendAnalyticsBooster) return;
    const SvMessages::ActivatedBooster message = *waitingToSendAnalyticsBooster;
    // Emptied before the lookup and the report, so a confirmed firing is reported once at most,
    // even if its booster is not found.
    waitingToSendAnalyticsBooster.reset();
    const ActiveBooster* booster = Find(message.boosterid(), message.characterid());
    if (!booster) return;
    CurrencyReport report;
    report.currency = AnalyticsName(booster->BoosterId);
    report.category = "level";
    report.amount = 1;
    report.balance = booster->RemainingUsageCount;
    report.eventId = gameLevel.EventId();
    report.activityId = gameLevel.ActivityId();
    report.levelId = gameLevel.LevelId();
    gameLevel.Context().presenter.ReportSpentCurrency(report);
}

void ActiveBoostersController::Update(std::int64_t currentTime) {
    for (std::size_t i = 0; i < activeBoosters.size(); ++i) activeBoosters[i]->Update(currentTime);
}

void ActiveBoostersController::UpdateVisual() {
    for (std::size_t i = 0; i < activeBoosters.size(); ++i) activeBoosters[i]->UpdateVisual();
}

void ActiveBoostersController::Release() {
    for (const auto& booster : activeBoosters) booster->Release();
    // Pointers handed out by GetActiveBoosters and GetCurrentReleasingBooster end here, since the
    // controller owns the boosters.
    activeBoosters.clear();
}

}  // namespace Zestory
