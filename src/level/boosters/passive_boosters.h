#pragma once
// Passive boosters: bonuses that a player picks before a level and that work by themselves for
// all of it, each only on its cook's side of the kitchen. Extra money changes nothing inside the
// level (the server pays it with the rewards); patient customers wait longer in their green
// zone; a non-stick surface lets the cook's heaters burn later, or never.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class BoostersConfigEntity;
}

namespace Zestory {

class Customer;
class GameLevel;

namespace Boosters {

class AbstractPassiveBooster {
public:
    AbstractPassiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                           std::uint32_t characterId)
        : CharacterId(characterId), BoosterId(boosterId), GradeRank(gradeRank), gameLevel(level) {}
    virtual ~AbstractPassiveBooster() = default;
    AbstractPassiveBooster(const AbstractPassiveBooster&) = delete;

    virtual void Apply() = 0;
    virtual void Release() {}

    const std::uint32_t CharacterId;
    const std::uint32_t BoosterId;
    const std::uint32_t GradeRank;

protected:
    GameLevel& gameLevel;
};

// Paid by the server with the level's rewards.
class CoinsBonusPassiveBooster final : public AbstractPassiveBooster {
public:
    CoinsBonusPassiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                             std::uint32_t characterId, std::uint32_t bonusPercent)
        : AbstractPassiveBooster(level, boosterId, gradeRank, characterId), bonusPercent(bonusPercent) {}
    void Apply() override {}

    const std::uint32_t bonusPercent;
};

// Each customer who arrives after the level was built and sits down on the cook's side waits
// `additionalTime` longer in its green zone, once.
class CustomersWaitingTimePassiveBooster final : public AbstractPassiveBooster, public Trackable {
public:
    CustomersWaitingTimePassiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                                       std::uint32_t characterId, std::int64_t additionalTime)
        : AbstractPassiveBooster(level, boosterId, gradeRank, characterId), additionalTime(additionalTime) {}
    ~CustomersWaitingTimePassiveBooster() override;

    void Apply() override;
    void Release() override;

    const std::int64_t additionalTime;

private:
    void OnCustomerCreated(Customer& customer);
    void OnCustomerRemoved(Customer& customer);
    void OnCustomerStateChanged(Customer& customer);
    void Forget(Customer& customer);

    std::vector<Ref<Customer>> customers;
};

// Over-times of the cook's heaters longer than `timerOver` become `timerOver`; 0 never burns.
class HeaterTimerOverOverridePassiveBooster final : public AbstractPassiveBooster {
public:
    HeaterTimerOverOverridePassiveBooster(GameLevel& level, std::uint32_t boosterId, std::uint32_t gradeRank,
                                          std::uint32_t characterId, std::int64_t timerOver)
        : AbstractPassiveBooster(level, boosterId, gradeRank, characterId), timerOver(timerOver) {}
    void Apply() override;

    const std::int64_t timerOver;
};

class UnknownPassiveBooster final : public AbstractPassiveBooster {
public:
    using AbstractPassiveBooster::AbstractPassiveBooster;
    void Apply() override {}
};

}  // namespace Boosters

class PassiveBoostersController {
public:
    explicit PassiveBoostersController(GameLevel& level);
    ~PassiveBoostersController();
    PassiveBoostersController(const PassiveBoostersController&) = delete;

    // At the end of building: every entry with a count makes its booster, applied at once.
    void Init(const Configs::BoostersConfigEntity& config, std::span<const SvMessages::GamePlayer> players);
    // Null, after the warning "passive booster id not processed", for a pair the balance lacks.
    Boosters::AbstractPassiveBooster* CreatePassiveBooster(const SvMessages::PassiveBoosterInfo& info,
                                                           std::uint32_t characterId);
    std::vector<const Boosters::AbstractPassiveBooster*> GetPassiveBoosters(std::uint32_t characterId) const;
    // At the match's start: one spent-booster report per passive booster of the local player.
    // `storedCount` gives the profile's count of a (booster id, grade rank).
    void SendGameStartAnalytic(const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& storedCount) const;
    void Release();

private:
    Logger log{"PassiveBoostersController"};
    GameLevel& gameLevel;
    const Configs::BoostersConfigEntity* boostersConfigEntity = nullptr;
    std::vector<std::unique_ptr<Boosters::AbstractPassiveBooster>> passiveBoosters;
};

}  // namespace Zestory
