/*
 * Gives the tutorial its shared vocabulary as scoped enums with a fixed underlying type. Each
 * entry spells out its number, so adding or moving a line leaves the others as they were. The
 * enums are separate number spaces: the same number, and at times the same name, stands for
 * different things in two of them, so a raw number means something only together with its enum.
 */
#pragma once
// The numbers of the tutorial: client steps, the moments other features announce, the level
// actions, and the conditions of an action. They are stored in the settings asset: none may change.

#include <cstdint>

namespace Zestory::Tutorial {

// The ids rise down the list but with wide gaps, such as 2, 99, 299, 350, so they can serve
// neither as array indexes nor as a range to count through.
enum class TutorialIDType : std::uint32_t {
    // What a BaseTutorialStep holds until Initialize gives it its id.
    None = 0,
    Intro = 1,
    CharacterSelection = 2,
    IceCreamLevel1Intro = 99,
    IceCreamLevel1 = 299,
    IceCreamLevel1Topping = 350,
    IceCreamLevel1Outro = 399,
    IceCreamLevel2 = 409,
    IceCreamLevel2Outro = 419,
    IceCreamLevel3 = 425,
    IceCreamLevel3Outro = 427,
    IceCreamLevel4 = 429,
    IceCreamLevel4Outro = 439,
    CollectProgressReward = 1099,
    UpgradeDevice = 1199,
    LobbyPlay = 1299,
    MapEventTransition = 1350,
    NoviceEventLeaderboard = 1370,
    BuyIceCreamTable = 1399,
    BurgerLevel1BeginningIntro = 1499,
    BurgerLevel1BeginningOutro = 1599,
    BurgerLevel1CookBurger = 1699,
    BurgerLevel1Outro = 1805,
    BurgerLevel2CoopBeginning = 1806,
    BurgerLevel2CoopIntro = 1807,
    BurgerLevel2 = 1809,
    BurgerLevel3 = 1819,
    BurgerLevel4BeginningIntro = 1899,
    BurgerLevel4BeginningOutro = 1999,
    BurgerLevel4MixSalad = 2099,
    BurgerLevel4Outro = 2199,
    CoinsBoosterPreIntro = 2250,
    CoinsBoosterUsage = 2399,
    CoinsBoosterOutro = 2550,
    InstantFryBoosterBeginningIntro = 2599,
    InstantFryBoosterUsage = 2699,
    InstantFryBoosterPreOutro = 2799,
    InstantFryBoosterOutro = 2899,
    TrashBox = 2999,
    BasePVPEventStep = 3099,
};

// Value 8 is not used.
enum class TutorialTriggerType : std::int32_t {
    // Zero is a real trigger here, unlike in TutorialIDType, so a zeroed value can't stand for "no
    // trigger".
    StartStep = 0,
    FinishStep = 1,
    FirstBurgerSaladCustomerOrder = 2,
    LevelStarted = 3,
    StartGame = 4,
    StartLoadArenaWithoutPlayer = 5,
    StartLoadArena = 6,
    PressFinishLevel = 7,
    StartLoadArenaWithoutBot = 9,
    CreateBotAction = 10,
    LoadArena = 11,
    ShowLobbyWindow = 12,
    OnChestClose = 13,
    UnlockShowStudioStarted = 14,
    UnlockChefDuelStarted = 15,
    UnlockRandomMatchStarted = 16,
    CustomerMakeOrder = 17,
    WinLevel = 18,
    LoseLevel = 19,
    ExitLevel = 20,
    PreLevelStart = 21,
    TrashBoxAction = 22,
    BaseEventCreate = 23,
};

// Some names also occur in TutorialTriggerType under other numbers: StartLoadArena is 1 here and 6
// there, LoadArena 4 here and 10 there. Convert a raw number to the enum it was written for.
enum class TutorialActionType : std::int32_t {
    StartLoadArenaWithoutBot = 0,
    StartLoadArena = 1,
    FinishLoadArena = 2,
    CreateCharacterAction = 3,
    LoadArena = 4,
    LockSalad = 5,
    UnlockSalad = 6,
    ExecuteStep = 7,
    ExitRoom = 8,
    LoadRoom = 9,
    LockDevice = 10,
    AutoLockDevice = 11,
};

enum class TutorialIDCompare : std::int32_t { Passes = 0, NonPasses = 1, OneMorePasses = 2, OneMoreNonPasses = 3 };
enum class TutorialSimpleTokenCompareType : std::int32_t { Exist = 0, NotExist = 1 };
enum class LockDeviceActionType : std::int32_t { Lock = 0, Unlock = 1 };
enum class CharacterType : std::int32_t { Bot = 0, Player = 1 };
// Shares Bot = 0 with CharacterType, but 1 is Player there and CustomerChief here.
enum class HintShowType : std::int32_t { Bot = 0, CustomerChief = 1 };
enum class TooltipOrientation : std::int32_t { Above = 0, Below = 1 };
enum class TutorialHintPriority : std::int32_t { Low = 0, High = 1 };
enum class TutorialMessageShowOrderType : std::int32_t { Random = 0, Linear = 1 };
enum class TutorialTriggerDefaultStateType : std::int32_t {
    ActiveOrders = 0,
    ServedCustomerGroup = 1,
    RecipeOnTableOrCharacter = 2,
    EnterNewCustomerGroup = 3,
    MoneyOnStand = 4,
    StartSliceProductProcess = 5,
    PutProductToDrippingPan = 6,
    ServedLastCustomer = 7,
    PlayerGiveWrongOrder = 8,
    NoInTheZone = 9,
};

}  // namespace Zestory::Tutorial
