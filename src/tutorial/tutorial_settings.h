#pragma once
// The scripted tutorial as data: which level actions run on which trigger and under which
// conditions, the chef's messages, seat locks and booster flags of each lesson, the tables
// between client and server step ids, and the chef's hints. One YAML data asset,
// "tutorial/TutorialSettings", of several headers, each the script of one stage.
//
//     asset: TutorialSettingsConfig
//     IsCoop: true
//     TutorialHeaders:
//       - RequiredLevelIds: [10301]
//         TutorialActions:
//           - {TutorialTriggerType: 21, TutorialActionType: 7, ExecuteStepAction: {ExecuteStep: 1499}}
//     TutorialStepsRecoveryData: [{ServerId: 1699, ClientIds: [1499, 1599, 1699]}]
//     ServerSyncData: [{ClientId: 1699, ServerId: 1699}]
//
// Enumerations are written as their numbers, which never change.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "engine/assets/data_node.h"
#include "engine/assets/resources.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"
#include "tutorial/tutorial_types.h"
#include "ui/screens/tutorial/chef_message.h"

namespace Zestory {

// The tutorial's and the configuration's enumerations in a data file: their numbers.
#define ZESTORY_ENUM_AS_NUMBER(Type)                                                                                   \
    template <>                                                                                                        \
    struct FieldCodec<Type> {                                                                                          \
        using Enum = Type;                                                                                             \
        static void Read(const DataNode& node, Enum& value, FieldReader&) { value = static_cast<Enum>(node.AsInt()); } \
    };
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialIDType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialTriggerType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialActionType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialIDCompare)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialSimpleTokenCompareType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::LockDeviceActionType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::CharacterType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::HintShowType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TooltipOrientation)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialHintPriority)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialMessageShowOrderType)
ZESTORY_ENUM_AS_NUMBER(Tutorial::TutorialTriggerDefaultStateType)
ZESTORY_ENUM_AS_NUMBER(config_common::DeviceTypeID)
ZESTORY_ENUM_AS_NUMBER(config_common::RecipeTypeID)
ZESTORY_ENUM_AS_NUMBER(config_common::ProductTypeID)
ZESTORY_ENUM_AS_NUMBER(config_common::StageTypeID)
#undef ZESTORY_ENUM_AS_NUMBER

class MixController;

namespace Tutorial {

// One step condition: `Passes` every listed step is completed, `NonPasses` none, and so on.
struct TutorialSteps {
    TutorialIDCompare Comparator = TutorialIDCompare::Passes;
    std::vector<TutorialIDType> Ids;
    void Describe(Fields& fields);
};

// The player owns every listed token (`Exist`) or none of them (`NotExist`).
struct TutorialStepSimpleTokens {
    TutorialSimpleTokenCompareType CompareType = TutorialSimpleTokenCompareType::Exist;
    std::vector<std::string> SimpleTokens;
    void Describe(Fields& fields);
};

struct LoadRoomActionContainer {
    std::uint32_t LoadLevelID = 0;
    std::uint32_t ActivityID = 0;
    bool IsExitEnabled = true;
    bool IsBotHidden = false;
    void Describe(Fields& fields);
};

struct LockDeviceActionContainer {
    LockDeviceActionType DeviceActionType = LockDeviceActionType::Lock;
    std::vector<config_common::DeviceTypeID> Devices;
    void Describe(Fields& fields);
};

struct CreateCharacterActionContainer {
    CharacterType Character = CharacterType::Bot;
    void Describe(Fields& fields);
};

struct ExecuteStepActionContainer {
    TutorialIDType ExecuteStep = TutorialIDType::None;
    void Describe(Fields& fields);
};

// One level action, bound to a trigger. Every container is present; only its type's is used.
struct TutorialLevelAction {
    std::string FieldName;
    TutorialTriggerType TriggerType = TutorialTriggerType::StartStep;
    TutorialActionType ActionType = TutorialActionType::ExecuteStep;
    LoadRoomActionContainer loadRoomAction;
    LockDeviceActionContainer LockDeviceAction;
    ExecuteStepActionContainer ExecuteStepAction;
    CreateCharacterActionContainer CreateCharacterAction;
    ChefHeadData ChefHead;
    std::vector<TutorialSteps> StepComparators;
    std::vector<TutorialStepSimpleTokens> StepSimpleTokensData;
    void Describe(Fields& fields);
};

struct TutorialLockSeatData {
    bool IsLockSeats = false;
    // Positions in the level's seat list that stay free.
    std::vector<std::int32_t> NonBlockingSeatsIndexes;
    void Describe(Fields& fields);
};

struct TutorialBoosterData {
    bool IsBoosterInfinite = false;
    void Describe(Fields& fields);
};

// The script of one tutorial stage.
struct TutorialHeader {
    std::vector<TutorialLevelAction> TutorialActions;
    TutorialLockSeatData LockSeatsData;
    TutorialBoosterData BoosterData;
    std::vector<std::uint32_t> RequiredLevelIds;
    bool DisableArenaExitButton = false;
    bool IsNeededToShowGoals = true;
    // Carries actions only: the look-up of a level's header skips it.
    bool IsHelper = false;
    void Describe(Fields& fields);
};

struct TutorialClientRecoveryData {
    std::uint32_t ServerId = 0;
    std::vector<TutorialIDType> ClientIds;
    void Describe(Fields& fields);
};

struct TutorialServerSyncData {
    TutorialIDType ClientId = TutorialIDType::None;
    std::uint32_t ServerId = 0;
    void Describe(Fields& fields);
};

struct HintShowLevel {
    HintShowType ShowType = HintShowType::Bot;
    bool BgFlipX = false;
    std::uint32_t LevelId = 0;
    TooltipOrientation Orientation = TooltipOrientation::Above;
    void Describe(Fields& fields);
};

// The chef's hints.
struct ProductPart {
    config_common::ProductTypeID ProductTypeId = config_common::ProductTypeID(0);
    config_common::StageTypeID StageTypeId = config_common::StageTypeID(0);
    void Describe(Fields& fields);
};

struct TutorialTriggerDefaultStateContainer {
    struct Timed {
        float ExecuteTriggerTime = 0;
        std::vector<config_common::RecipeTypeID> Recipes;
        void Describe(Fields& fields);
    };
    struct Groups {
        std::vector<std::uint32_t> GroupIds;
        void Describe(Fields& fields);
    };
    struct Delay {
        float ExecuteTriggerTime = 0;
        void Describe(Fields& fields);
    };
    struct Parts {
        std::vector<ProductPart> ProductParts;
        void Describe(Fields& fields);
    };
    TutorialTriggerDefaultStateType TriggerType = TutorialTriggerDefaultStateType::ActiveOrders;
    Timed ActiveOrders;
    Groups ServedCustomerGroup;
    Timed RecipeOnTableOrCharacter;
    Groups EnterNewCustomerGroup;
    Delay MoneyOnStand;
    Parts StartSliceProductProcess;
    Parts PutProductToDrippingPan;
    Parts NoInTheZone;
    void Describe(Fields& fields);
};

struct TutorialDefaultHint {
    std::string FieldName;
    TutorialHintPriority Priority = TutorialHintPriority::Low;
    std::int32_t Weight = 0;
    std::vector<std::string> LocalizationKeys;
    float Cooldown = 0;
    float ShowHintTime = 0;
    TutorialMessageShowOrderType ShowOrder = TutorialMessageShowOrderType::Random;
    // Empty: every level.
    std::vector<std::uint32_t> ExecuteLevelIds;
    std::vector<TutorialTriggerDefaultStateContainer> Triggers;
    void Describe(Fields& fields);
};

struct TutorialDefaultTriggerOverrideCooldown {
    std::string FieldName;
    std::vector<std::string> Hints;
    bool UseOverrideCooldown = false;
    float OverrideCooldown = 0;
    void Describe(Fields& fields);
};

}  // namespace Tutorial

class TutorialSettingsConfig : public DataAsset {
public:
    static constexpr const char* Path = "tutorial/TutorialSettings";

    bool IsCoop = true;
    std::vector<Tutorial::TutorialHeader> TutorialHeaders;
    float HintsAggregateTime = 0;
    std::vector<Tutorial::TutorialDefaultTriggerOverrideCooldown> AggregateHintCooldowns;
    std::vector<Tutorial::TutorialDefaultHint> DefaultStateHints;
    std::vector<Tutorial::HintShowLevel> HintShowLevels;
    std::vector<Tutorial::TutorialClientRecoveryData> TutorialStepsRecoveryData;
    std::vector<Tutorial::TutorialServerSyncData> ServerSyncData;
    std::vector<std::uint32_t> noSkipLevels;

    void Describe(Fields& fields) override;

    // The server id of the first recovery entry that lists the client step; 0 when none.
    std::uint32_t GetServerId(Tutorial::TutorialIDType id) const;
    // The client steps of the first recovery entry of that server id; none when absent.
    const std::vector<Tutorial::TutorialIDType>* GetTutorialIdTypes(std::uint32_t serverId) const;
    // Logs "Not fount hint level id: {0}" when the level has no entry.
    const Tutorial::HintShowLevel* GetHintShowType(std::uint32_t levelId) const;
    bool CanSkip(std::uint32_t levelId) const;
    // Per mix graph, in the graphs' order, the nonzero masks of the parts in that graph.
    static std::vector<std::vector<std::uint64_t>> GetProductMasks(const MixController& mix,
                                                                   const std::vector<Tutorial::ProductPart>& parts);
};

}  // namespace Zestory
