#pragma once
// The scripted steps played inside a lesson level: the chef's talking head, the first burger
// (meat, cooker, bread, customer, money, then the partner jumps in), the drinks of the second
// burger level, the salad burger, the coins booster, the trash-box hint, and the ice-cream lessons.
// Each waits for the level event of its current piece and then arms the next one; the hand of
// every piece shows after the line has been read and pauses the level until the player acts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tutorial/steps/step_bases.h"

namespace Zestory {
class Customer;
class CustomerSeatDevice;
class TableDevice;
}  // namespace Zestory

namespace Zestory::Tutorial {

// The messages of its ExecuteStep action on the tutorial panel, the level paused meanwhile.
class ChefHeadStep final : public BaseArenaTutorialStep {
public:
    void Execute(Callback<> finish) override;

private:
    void OnEnd();
};

// The first burger. The two tutorials differ only in the partner's greeting.
class BurgerLevel1Step : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    static constexpr float OpponentAppearAnimationDelay = 5.2f;
    static constexpr float OpponentChiefBubbleDelay = 1.3f;

    explicit BurgerLevel1Step(std::string opponentBubbleKey) : opponentBubbleKey(std::move(opponentBubbleKey)) {}
    void Execute(Callback<> finish) override;

private:
    void Prepare();
    void Say(const std::string& key, std::function<void()> then = {});
    void HandOn(DeviceType type);
    void StartSubstep1();
    void StartSubstep2();
    void StartSubstep3();
    void StartSubstep4();
    void OnCreateBurger();
    void StartSubstep5();
    void StartSubstep6();
    void StartShowOpponent();
    void OnCharacterAppearFinish();
    void StartFinishStep();
    void StopListeningCookers();
    void StopListeningSeats();

    std::string opponentBubbleKey;
    float handDelayTime = MessageTime + 1;
    std::vector<BaseDevice*> cookerDevices;
    std::vector<BaseDevice*> customerSeats;
    Ref<BaseCharacter> playerCharacter;
    Ref<BaseCharacter> opponentCharacter;
};

class BurgerLevel1CoopStep final : public BurgerLevel1Step {
public:
    BurgerLevel1CoopStep() : BurgerLevel1Step("tutorial_burger_5.1_coop") {}
};

class BurgerLevel1PVPStep final : public BurgerLevel1Step {
public:
    BurgerLevel1PVPStep() : BurgerLevel1Step("tutorial_burger_5.1") {}
};

// Prepares the locks of the drinks lesson and completes at once.
class BurgerLevel2BeginningCoopStep final : public BaseArenaTutorialStep {
public:
    void Execute(Callback<> finish) override;
};

// Cola to the centre table, the partner's juice from it to the customer who ordered it.
class BurgerLevel2CoopStep final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;
    // The first seat on the player's side whose customer ordered a recipe of that type.
    CustomerSeatDevice* FindSeatWithDrink(config_common::RecipeTypeID recipe) const;

private:
    void Prepare();
    void FillDrinkMachines();
    void Say(const std::string& key, std::function<void()> then = {});
    void StartTakeColaStep();
    void StartPlaceColaToTableStep();
    void StartPlaceJuiceToTableStep();
    void StartTakeJuiceFromTableStep();
    void StartGiveJuiceToCustomerStep();
    void StartFinishStep();
    bool IsEmptyTableUse(std::int32_t uid, bool success) const;
    void PauseBot(bool pause);

    float handDelayTime = MessageTime + 1;
    std::vector<BaseDevice*> colaDevices;
    std::vector<BaseDevice*> juiceDevices;
    Ref<TableDevice> colaTable;
    Ref<TableDevice> juiceTable;
    Ref<CustomerSeatDevice> seatWithJuiceOrder;
    Ref<BaseCharacter> playerCharacter;
};

// Salad from its box, onto the slicing table, sliced, into a salad burger.
class MixSaladLevelStep final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;

private:
    void StartSubstep1();
    void StartSubstep2();
    void StartSubstep3();
    void StartSubstep4();
    void OnBurgerInHands(BaseProduct* product);

    float handDelayTime = MessageTime + 1;
    std::vector<BaseDevice*> slicingTables;
    std::vector<Ref<BaseProduct>> slicedProducts;
    Ref<BaseCharacter> playerCharacter;
};

// The booster buttons go off; complete one frame later.
class BoosterCoinsPreIntroStep final : public BaseArenaTutorialStep {
public:
    void Execute(Callback<> finish) override;
};

// Two lines, then the booster button with the level paused until it is tapped, then a last line.
class BoosterCoinsUsageStep final : public BaseArenaTutorialStep {
public:
    static constexpr float DelayTime = 4;
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;

private:
    void ShowBoosterButton();
    void OnBoosterClick(std::uint32_t boosterId);
    // Every seat opens; after a booster's tap the chef's last line comes first.
    void OpenSeatsAndEnd(bool boosterUsed);
};

// The instant-fry booster's lesson: a sausage on the grill, then the chef's line. No step table
// names it.
class BoosterInstantFryBeginningState final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;
};

// The instant-fry booster's closing line, 3 s into the level's run. No step table names it.
class BoosterInstantFryOutroState final : public BaseArenaTutorialStep {
public:
    static constexpr float DelayTime = 3;
    static constexpr float MessageTime = 4;
    void Execute(Callback<> finish) override;
};

// A hand on the trash box while the player holds something of no use. The player's next action
// interrupts it; the fifth showing completes it.
class TrashBoxStep final : public BaseArenaTutorialStep {
public:
    static constexpr std::int32_t ShowCount = 5;
    static constexpr std::int32_t CounterId = 1;
    void Execute(Callback<> finish) override;
    void DropLevel() override;

private:
    void Subscribe();
    void Unsubscribe();
    void ListenCustomer(Customer& customer);
    void OnCustomerMakeOrder(Customer& customer);
    void Interrupt(bool hideHand);

    Ref<BaseCharacter> playerCharacter;
    Ref<BaseCharacter> opponentCharacter;
    std::vector<BaseDevice*> trashBoxDevices;
    bool running = false;
};

// The ice-cream lessons.
class IceCreamLevel1Step final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;

private:
    void Say(const std::string& key, std::function<void()> then = {});
    void StartStep4Cone();
    void StartStep4IceCreamReady();
    void StartStep4IceCreamPass();
    void StartTakeMoneyStep();

    float handDelayTime = MessageTime + 1;
    std::vector<BaseDevice*> waferCones;
    std::vector<BaseDevice*> customerSeats;
    Ref<BaseCharacter> playerCharacter;
};

class IceCreamLevel1ToppingStep final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;
    bool CanExecuteToppingStep() const;

private:
    void Say(const std::string& key, std::function<void()> then = {});
    void StartToppingStep();
    void OnCustomerMakeOrder(Customer& customer);
    void StartCharacterToppingStep();
    void StartIceCreamReadyStep();
    void StartCaramelUseStep();
    void FinishToppingStep();
    bool HandsEmpty() const;
    bool SeatWantsTopping(const CustomerSeatDevice& seat) const;

    float handDelayTime = MessageTime + 1;
    std::vector<CustomerSeatDevice*> customerSeats;
    std::vector<BaseDevice*> waferCones;
    std::vector<BaseDevice*> toppingDispensers;
    Ref<BaseCharacter> playerCharacter;
    bool started = false;
};

class IceCreamLevel2Step final : public BaseArenaTutorialStep {
public:
    static constexpr float MessageTime = 3;
    void Execute(Callback<> finish) override;

private:
    void Say(const std::string& key, std::function<void()> then = {});
    void HandOnFirst(const std::vector<BaseDevice*>& devices);
    void StartTakeBowlStep();
    void StartTakePistachioStep();
    void StartTakeVanillaStep();
    void StartGivePlateToCustomerStep();
    void StartDirtyPlateWaiting();
    void StartDirtyBowlPickUpStep();
    void StartPutDirtyBowlInDishwasherStep();
    void EndStep();

    float handDelayTime = MessageTime + 1;
    std::vector<BaseDevice*> bowlDevices, pistachioBoxes, vanillaBoxes, customerSeats, dirtyBowlTables,
        dishwasherDevices;
    Ref<BaseCharacter> playerCharacter;
};

// The milk cocktail, as five sub-steps.
class IceCreamLevel4Step final : public BaseArenaTutorialStep {
public:
    void Execute(Callback<> finish) override;
    void InvokeNextSubStep() override;
    void DropLevel() override;

private:
    void GenerateSubsteps();

    std::size_t subStepIndex = 0;
    std::vector<std::unique_ptr<BaseTutorialSubStep>> substeps;
};

}  // namespace Zestory::Tutorial
