#pragma once
// Active boosters: abilities that a player brings into a level with a number of uses and fires
// from the HUD (a bot from its task). Firing spends a use, applies an instant effect and, when
// the grade acts for a while, a releasing effect until that time is over. All boosters of one
// cook share one power, which refills for a configured cooldown after any firing.
//
// The money multiplier makes the customers on the cook's seats loyal (a loyal customer pays as
// much again); fast cooking cuts the running timers of the cook's cooking devices and speeds
// their processes up for a while. In a match the server decides: the client fires at once and
// the server's activations and status snapshots correct power, timers, uses and effects.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "base/log.h"
#include "base/ordered_map.h"
#include "level/controller.h"
#include "level/timers/timer.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}

namespace Zestory::Configs {
class BoostersConfigEntity;
}

namespace Zestory {

struct Cell;
class BaseDevice;
class CustomerSeatDevice;
class GameLevel;

using BoosterPowerState = SvMessages::BoosterPowerState;

namespace Boosters {

// The boosters whose ids the wallets and analytics know.
inline constexpr std::uint32_t MoneyMultiplierBoosterId = 1;
inline constexpr std::uint32_t FastCookingBoosterId = 2;

class ActiveBooster {
public:
    enum class VisualState : std::int32_t { Ready = 0, Cooldown = 1 };

    ActiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank, std::uint32_t characterId,
                  std::uint32_t remainingUsageCount, std::int64_t releaseDuration);
    virtual ~ActiveBooster() = default;
    ActiveBooster(const ActiveBooster&) = delete;

    virtual void Update(std::int64_t) {}
    virtual bool IsAvailable() const { return true; }
    virtual bool IsEffectiveActivation() const { return true; }
    virtual void ApplyReleasingEffect() { IsActive = true; }
    virtual void RemoveReleasingEffect() { IsActive = false; }
    virtual void ApplyInstantEffect() {}
    virtual void UpdateVisual() {}
    virtual void Release() {}

    // Spends a use: the instant effect, and the releasing one when the grade acts for a while.
    // Nothing without a use left.
    void Activate();
    void UpdateState(BoosterPowerState state);
    void UpdateRemainingUsageCount(std::uint32_t count) { RemainingUsageCount = count; }
    // Every cell in a co-operative level; otherwise the cook's side of the kitchen.
    bool IsAffectsCell(const Cell& cell) const;

    const std::uint32_t BoosterId;
    const std::uint32_t CharacterId;
    const std::uint32_t GradeRank;
    VisualState State = VisualState::Ready;
    std::uint32_t RemainingUsageCount = 0;
    // ms; above 0 the booster has a releasing effect.
    const std::int64_t ReleaseDuration;
    bool IsActive = false;

protected:
    GameLevel& gameLevel;
};

// Its effects are none.
class UnknownActiveBooster final : public ActiveBooster {
public:
    using ActiveBooster::ActiveBooster;
};

class MoneyMultiplierActiveBooster final : public ActiveBooster {
public:
    using ActiveBooster::ActiveBooster;

    bool IsEffectiveActivation() const override;
    void ApplyInstantEffect() override;
    // Every seat the booster reaches makes the customers who sit down loyal while it acts.
    void ApplyReleasingEffect() override;
    void RemoveReleasingEffect() override;
    // A reached seat with a customer who is not loyal.
    bool IsAffectsSeat(const CustomerSeatDevice* seat) const;

private:
    // The seats of the level on cells the booster reaches.
    std::vector<CustomerSeatDevice*> Seats() const;
};

class FastCookingActiveBooster final : public ActiveBooster {
public:
    // The cooking devices it works on.
    static const std::set<SvConfigCommon::DeviceTypeID> deviceTypes;

    FastCookingActiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                             std::uint32_t characterId, std::uint32_t remainingUsageCount, std::int64_t releaseDuration,
                             std::int64_t cookingDurationMs);

    bool IsAvailable() const override;
    // One timer per affected device is cut to end `cookingDurationMs` from now.
    void ApplyInstantEffect() override;
    void ApplyReleasingEffect() override;
    void RemoveReleasingEffect() override;
    bool IsAffected(const BaseDevice& device) const;

    const std::int64_t cookingDurationMs;

private:
    // The timer of the device to cut, if any has more than `cookingDurationMs` left.
    std::optional<Timers::Timer> TimerWorthCutting(const BaseDevice& device, std::int64_t now) const;
};

}  // namespace Boosters

// Every cook's active boosters in one level, their shared power, and the agreement with the
// match server.
class ActiveBoostersController final : public IController {
public:
    explicit ActiveBoostersController(GameLevel& level);
    ~ActiveBoostersController() override;
    ActiveBoostersController(const ActiveBoostersController&) = delete;

    // At the end of building, with the match's players; each one's power starts ready.
    void Init(const Configs::BoostersConfigEntity& config, std::span<const SvMessages::GamePlayer> players);
    void ActivateBooster(std::uint32_t boosterId, std::uint32_t characterId);
    bool IsEffectiveBoosterActivation(std::uint32_t boosterId, std::uint32_t characterId) const;
    std::vector<const Boosters::ActiveBooster*> GetActiveBoosters(std::uint32_t characterId) const;
    // Filling for a cook that was not given to `Init`.
    BoosterPowerState GetActiveBoostersState(std::uint32_t characterId) const;
    const Boosters::ActiveBooster* GetCurrentReleasingBooster(std::uint32_t characterId) const;
    // The all-zero timer when there is none.
    Timers::Timer GetIncreaseTimer(std::uint32_t characterId) const;
    Timers::Timer GetReleaseTimer(std::uint32_t characterId) const;
    // The power refill, ms.
    std::int64_t IncreaseDuration() const;

    void UpdateActiveBoostersState(std::uint32_t characterId, BoosterPowerState state);
    void StopReleasingActiveBoosters(std::uint32_t characterId);
    void StartReleasingActiveBooster(std::uint32_t characterId, std::uint32_t boosterId);
    void SchedulePowerIncreaseTimer(std::uint32_t characterId);
    void SchedulePowerReleaseTimer(std::uint32_t characterId, std::int64_t releaseDuration);

    // The match's reports.
    void ApplyActivatedBooster(const SvMessages::ActivatedBooster& activatedBooster);
    void UpdateStatus(const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses);

    void Update(std::int64_t currentTime) override;
    void UpdateVisual();
    void Release() override;

private:
    std::unique_ptr<Boosters::ActiveBooster> Create(const SvMessages::ActiveBoosterInfo& info,
                                                    std::uint32_t characterId) const;
    Boosters::ActiveBooster* Find(std::uint32_t boosterId, std::uint32_t characterId) const;
    void SyncStatus(const SvMessages::CharacterStatus& status);
    void SendWaitingAnalytics();

    Logger log{"ActiveBoostersController"};
    GameLevel& gameLevel;
    const Configs::BoostersConfigEntity* boostersConfigEntity = nullptr;
    std::vector<std::unique_ptr<Boosters::ActiveBooster>> activeBoosters;
    OrderedMap<std::uint32_t, BoosterPowerState> activeBoostersState;
    std::optional<SvMessages::ActivatedBooster> waitingToSendAnalyticsBooster;
};

}  // namespace Zestory
