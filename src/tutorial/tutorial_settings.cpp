/*
 * Binds the keys of the tutorial settings asset to the members of its structs and answers look-ups
 * over the loaded tables. TutorialSettingsConfig::Describe is the root: it names the top-level
 * lists, and the Describe of each element type names the keys one level down. The look-ups are
 * const linear scans that keep no index or cache, so they reflect whatever the lists hold at the
 * time of the call. Where entries overlap, the earliest one in the asset wins, which makes the
 * order of the data significant.
 */
#include "tutorial/tutorial_settings.h"

#include <algorithm>

#include "base/log.h"
#include "kitchen/mix/mix_controller.h"

namespace Zestory {

ZESTORY_DATA_ASSET(TutorialSettingsConfig);

namespace Tutorial {

// In this and the other Describe methods the string is the key in the data file and the second
// argument is the member it fills. A member can be renamed freely, but changing a string also
// means changing the assets that use it.
void TutorialSteps::Describe(Fields& fields) {
    fields.Value("Comparator", Comparator);
    fields.Value("Ids", Ids);
}

void TutorialStepSimpleTokens::Describe(Fields& fields) {
    fields.Value("CompareType", CompareType);
    fields.Value("SimpleTokens", SimpleTokens);
}

void LoadRoomActionContainer::Describe(Fields& fields) {
    fields.Value("LoadLevelID", LoadLevelID);
    fields.Value("ActivityID", ActivityID);
    fields.Value("IsExitEnabled", IsExitEnabled);
    fields.Value("IsBotHidden", IsBotHidden);
}

void LockDeviceActionContainer::Describe(Fields& fields) {
    fields.Value("DeviceActionType", DeviceActionType);
    fields.Value("Devices", Devices);
}

// Key and member differ here: the data says CharacterType, which in C++ is already the name of the
// enumeration.
void CreateCharacterActionContainer::Describe(Fields& fields) { fields.Value("CharacterType", Character); }

void ExecuteStepActionContainer::Describe(Fields& fields) { fields.Value("ExecuteStep", ExecuteStep); }

void TutorialLevelAction::Describe(Fields& fields) {
    fields.Value("FieldName", FieldName);
    fields.Value("TutorialTriggerType", TriggerType);
    fields.Value("TutorialActionType", ActionType);
    // This key starts with a lower-case letter, unlike its neighbours, and has to match the
    // spelling in the data.
    fields.Value("loadRoomAction", loadRoomAction);
    fields.Value("LockDeviceAction", LockDeviceAction);
    fields.Value("ExecuteStepAction", ExecuteStepAction);
    fields.Value("CreateCharacterAction", CreateCharacterAction);
    fields.Value("ChefHeadData", ChefHead);
    fields.Value("StepComparators", StepComparators);
    fields.Value("StepSimpleTokensData", StepSimpleTokensData);
}

void TutorialLockSeatData::Describe(Fields& fields) {
    fields.Value("IsLockSeats", IsLockSeats);
    fields.Value("NonBlockingSeatsIndexes", NonBlockingSeatsIndexes);
}

void TutorialBoosterData::Describe(Fields& fields) { fields.Value("IsBoosterInfinite", IsBoosterInfinite); }

void TutorialHeader::Describe(Fields& fields) {
    fields.Value("TutorialActions", TutorialActions);
    fields.Value("LockSeatsData", LockSeatsData);
    fields.Value("BoosterData", BoosterData);
    fields.Value("RequiredLevelIds", RequiredLevelIds);
    fields.Value("DisableArenaExitButton", DisableArenaExitButton);
    fields.Value("IsNeededToShowGoals", IsNeededToShowGoals);
    fields.Value("IsHelper", IsHelper);
}

void TutorialClientRecoveryData::Describe(Fields& fields) {
    fields.Value("ServerId", ServerId);
    fields.Value("ClientIds", ClientIds);
}

// Separate from the recovery table: GetServerId and GetTutorialIdTypes read only
// TutorialStepsRecoveryData, so an entry added here doesn't change their results.
void TutorialServerSyncData::Describe(Fields& fields) {
    fields.Value("ClientId", ClientId);
    fields.Value("ServerId", ServerId);
}

void HintShowLevel::Describe(Fields& fields) {
    fields.Value("HintShowType", ShowType);
    fields.Value("BgFlipX", BgFlipX);
    fields.Value("LevelId", LevelId);
    fields.Value("TooltipOrientation", Orientation);
}

void ProductPart::Describe(Fields& fields) {
    fields.Value("ProductTypeId", ProductTypeId);
    fields.Value("StageTypeId", StageTypeId);
}

void TutorialTriggerDefaultStateContainer::Timed::Describe(Fields& fields) {
    fields.Value("ExecuteTriggerTime", ExecuteTriggerTime);
    fields.Value("Recipes", Recipes);
}
void TutorialTriggerDefaultStateContainer::Groups::Describe(Fields& fields) { fields.Value("GroupIds", GroupIds); }
void TutorialTriggerDefaultStateContainer::Delay::Describe(Fields& fields) {
    fields.Value("ExecuteTriggerTime", ExecuteTriggerTime);
}
void TutorialTriggerDefaultStateContainer::Parts::Describe(Fields& fields) {
    fields.Value("ProductParts", ProductParts);
}

// The eight payload keys share four shapes, so changing the keys of Parts, for example, alters the
// data format of StartSliceProductProcess, PutProductToDrippingPan and NoInTheZone together.
void TutorialTriggerDefaultStateContainer::Describe(Fields& fields) {
    fields.Value("TriggerType", TriggerType);
    fields.Value("ActiveOrders", ActiveOrders);
    fields.Value("ServedCustomerGroup", ServedCustomerGroup);
    fields.Value("RecipeOnTableOrCharacter", RecipeOnTableOrCharacter);
    fields.Value("EnterNewCustomerGroup", EnterNewCustomerGroup);
    fields.Value("MoneyOnStand", MoneyOnStand);
    fields.Value("StartSliceProductProcess", StartSliceProductProcess);
    fields.Value("PutProductToDrippingPan", PutProductToDrippingPan);
    fields.Value("NoInTheZone", NoInTheZone);
}

void TutorialDefaultHint::Describe(Fields& fields) {
    fields.Value("FieldName", FieldName);
    fields.Value("TutorialHintPriority", Priority);
    fields.Value("Weight", Weight);
    fields.Value("LocalizationKeys", LocalizationKeys);
    fields.Value("Cooldown", Cooldown);
    fields.Value("ShowHintTime", ShowHintTime);
    fields.Value("TutorialMessageShowOrderType", ShowOrder);
    fields.Value("ExecuteLevelIds", ExecuteLevelIds);
    fields.Value("Triggers", Triggers);
}

void TutorialDefaultTriggerOverrideCooldown::Describe(Fields& fields) {
    fields.Value("FieldName", FieldName);
    fields.Value("Hints", Hints);
    fields.Value("UseOverrideCooldown", UseOverrideCooldown);
    fields.Value("OverrideCooldown", OverrideCooldown);
}

}  // namespace Tutorial

void TutorialSettingsConfig::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("IsCoop", IsCoop);
    fields.Value("TutorialHeaders", TutorialHeaders);
    fields.Value("HintsAggregateTime", HintsAggregateTime);
    fields.Value("AggregateHintCooldowns", AggregateHintCooldowns);
    fields.Value("DefaultStateHints", DefaultStateHints);
    fields.Value("HintShowLevels", HintShowLevels);
    fields.Value("TutorialStepsRecoveryData", TutorialStepsRecoveryData);
    fields.Value("ServerSyncData", ServerSyncData);
    fields.Value("noSkipLevels", noSkipLevels);
}

// Maps many client steps to one server id. With the entry {ServerId: 1699, ClientIds: [1499, 1599,
// 1699]}, asking for 1599 gives 1699.
std::uint32_t TutorialSettingsConfig::GetServerId(Tutorial::TutorialIDType id) const {
    for (const auto& entry : TutorialStepsRecoveryData) {
        if (std::ranges::find(entry.ClientIds, id) != entry.ClientIds.end()) return entry.ServerId;
    }
    // Zero means that no entry lists the step, so it can't serve as a real server id in the table.
    return 0;
}

// The reverse of GetServerId. The result points into this asset, so it must not outlive the asset
// or a change to the table. Null means an unknown server id, while an entry without client steps
// gives a valid pointer to an empty list.
const std::vector<Tutorial::TutorialIDType>* TutorialSettingsConfig::GetTutorialIdTypes(std::uint32_t serverId) const {
    for (const auto& entry : TutorialStepsRecoveryData) {
        if (entry.ServerId == serverId) return &entry.ClientIds;
    }
    return nullptr;
}

const Tutorial::HintShowLevel* TutorialSettingsConfig::GetHintShowType(std::uint32_t levelId) const {
    for (const auto& entry : HintShowLevels) {
        if (entry.LevelId == levelId) return &entry;
    }
    // Built once, on the first miss, and reused by later ones.
    static const Logger log("TutorialSettingsConfig");
    log.Error(Logger::SafeFormat("Not fount hint level id: {0}", levelId));
    return nullptr;
}

// The list names the exceptions: a level that isn't in it can be skipped, and an empty list makes
// every level skippable.
bool TutorialSettingsConfig::CanSkip(std::uint32_t levelId) const {
    return std::ranges::find(noSkipLevels, levelId) == noSkipLevels.end();
}

std::vector<std::vector<std::uint64_t>> TutorialSettingsConfig::GetProductMasks(
    const MixController& mix, const std::vector<Tutorial::ProductPart>& parts) {
    std::vector<std::vector<std::uint64_t>> masks;
    for (const auto& graph : mix.Graphs()) {
        // Added before the parts are checked, so a graph without a matching part still gets an
        // empty list and masks[i] stays aligned with the i-th graph. The reference is used only
        // within this iteration, because the next emplace_back may move the lists.
        auto& inGraph = masks.emplace_back();
        for (const auto& part : parts) {
            const std::uint64_t mask = mix.GetMask(part.ProductTypeId, part.StageTypeId, *graph);
            // Dropping zeros loses the link to positions in parts: if three parts give 4, 0 and 8,
            // the list is {4, 8}, and its second mask belongs to the third part.
            if (mask != 0) inGraph.push_back(mask);
        }
    }
    return masks;
}

}  // namespace Zestory
