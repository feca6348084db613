#pragma once
// Light support inside ordinary levels, outside the scripted steps. The coins helper points a
// hand at money left on one of the player's seats during the first event levels of the beginner
// kitchen. The trash-box watcher waits until the player holds something of no use (a burnt
// product, or a dish nobody wants with no free table) and then raises `TrashBoxAction`, to which
// the settings bind the trash-box step.

#include <cstdint>
#include <map>
#include <memory>

#include "base/lifetime.h"

namespace Zestory {
class IGameLevel;
class BaseCharacter;
class ArenaPanel;
class Customer;
class CustomerSeatDevice;
}  // namespace Zestory

namespace Zestory::Tutorial {

class TutorialManager;

enum class TutorialHelperType : std::int32_t { Coins = 1 };

class ITutorialHelperCondition {
public:
    virtual ~ITutorialHelperCondition() = default;
    virtual bool CanExecute() const = 0;
};

class BaseTutorialHelper : public Trackable {
public:
    ~BaseTutorialHelper() override = default;
    virtual void Start(TutorialManager& manager, IGameLevel& level);
    virtual void Dispose() { IsActive = false; }
    bool IsActive = false;

protected:
    TutorialManager* tutorialManager = nullptr;
    IGameLevel* level = nullptr;
};

// Up to ten finished event levels, in the beginner kitchen's beginner event (or activity 21),
// and never where the mentor chef stands.
class TutorialCoinsHelperCondition final : public ITutorialHelperCondition {
public:
    explicit TutorialCoinsHelperCondition(const TutorialManager& manager) : manager(manager) {}
    bool CanExecute() const override;

    static constexpr float LevelsPlayedCount = 10;
    static constexpr std::int32_t CounterId = 1;
    static constexpr std::uint32_t KitchenId = 2;
    static constexpr std::uint32_t ActivityId = 21;

private:
    const TutorialManager& manager;
};

class TutorialCoinsTutorialHelper final : public BaseTutorialHelper {
public:
    static constexpr float ShowHandTimer = 3;
    void Start(TutorialManager& manager, IGameLevel& level) override;
    void Dispose() override;
    // The seat that has the hand, -1 for none.
    std::int32_t CurrentDeviceId() const { return currentDeviceId; }

private:
    void OnSetMoneyToSeat(std::int32_t deviceId, std::int32_t wareId);

    std::map<std::int32_t, Ref<CustomerSeatDevice>> playerSeats;
    std::int32_t currentDeviceId = -1;
};

class TutorialHelperController {
public:
    explicit TutorialHelperController(TutorialManager& manager);
    void StartTutorialHelpers(IGameLevel& level);
    void OnGameLevelEnded() { DisposeHelpers(); }
    void OnGameLevelExit() { DisposeHelpers(); }
    void DisposeHelpers();
    BaseTutorialHelper* Helper(TutorialHelperType type) const;

private:
    struct TutorialHelperData {
        std::unique_ptr<ITutorialHelperCondition> Condition;
        std::unique_ptr<BaseTutorialHelper> Helper;
    };
    TutorialManager& tutorialManager;
    std::map<TutorialHelperType, TutorialHelperData> helpers;
};

class TrashBoxTutorialController : public Trackable {
public:
    static constexpr std::int32_t ShowCount = 5;
    static constexpr std::int32_t CounterId = 1;

    void Init(IGameLevel& gameLevel, TutorialManager& manager);
    void ReInit();
    void Release();
    bool CanExecuteTutorialStep();

private:
    void Subscribe();
    void Unsubscribe();
    void StartTrashBoxStep();
    void OnCustomerMakeOrder(Customer& customer);
    bool IsHaveEmptyTable() const;

    Ref<BaseCharacter> character;
    TutorialManager* tutorialManager = nullptr;
    IGameLevel* gameLevel = nullptr;
    // Replaced by Unsubscribe: every listener of one subscription goes at once.
    std::unique_ptr<Trackable> scope = std::make_unique<Trackable>();
};

}  // namespace Zestory::Tutorial
