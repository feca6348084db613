/*
 * Answers questions about the player's progress from the experience road, seasons, quests,
 * achievements, tokens and tutorials. Most look-ups return the first match in configuration order
 * and null on a miss. The account level is not looked up but counted along the road, and the
 * tutorial's yes-or-no questions all rest on GetTutorialConfigForLevel, each with its own answer
 * for a level without a tutorial.
 */
#include "configs/progression_configs.h"

#include <algorithm>
#include <string>

namespace Zestory::Configs {

ExpRoadConfigEntity::ExpRoadConfigEntity() : AbstractConfig("ExpRoadConfigEntity") {}

// The level is the number of level entries reached; the value stored in newaccountlevel is not
// read. With level entries at 100 and 250, experience 99 gives 0, 100 gives 1 and 250 gives 2.
uint32_t ExpRoadConfigEntity::GetAccountLevel(uint32_t experience) const {
    uint32_t level = 0;
    for (const auto& entry : Msg().exproad()) {
        // Stopping at the first threshold out of reach relies on the road being sorted by rising
        // threshold. A threshold equal to the experience counts as reached.
        if (entry.threshold() > experience) break;
        if (entry.has_newaccountlevel()) ++level;
    }
    return level;
}

// Uses the same has_newaccountlevel test as GetAccountLevel, so on a sorted road the element at
// index i is the experience at which level i + 1 begins. The two must change together.
std::vector<uint32_t> ExpRoadConfigEntity::GetLevelUpExpThresholds() const {
    std::vector<uint32_t> thresholds;
    for (const auto& entry : Msg().exproad()) {
        if (entry.has_newaccountlevel()) thresholds.push_back(entry.threshold());
    }
    return thresholds;
}

SeasonsConfigEntity::SeasonsConfigEntity() : AbstractConfig("SeasonsConfigEntity") {}

uint32_t SeasonsConfigEntity::GetSeasonId(SvConfigCommon::SkinID skinId) const {
    for (const auto& season : Msg().seasons()) {
        for (const auto& tier : season.tiers()) {
            const auto& skins = tier.rewards().extra().skins();
            // Only the extra rewards of a tier are searched. A skin offered in two seasons belongs
            // to the one configured first, and 0 stands for a skin found in none.
            if (std::any_of(skins.begin(), skins.end(), [&](const auto& skin) { return skin.skinid() == skinId; })) {
                return season.seasonid();
            }
        }
    }
    return 0;
}

GameSettingConfigEntity::GameSettingConfigEntity()
    : SelfContainedConfig("GameSettingConfigEntity", "Message is not ConfigGameSettings!") {}

ConfigPtr<SvConfigGame::SocialNetworkLinkRewardGroup> GameSettingConfigEntity::GetSocialReward(
    std::string_view socialType) const {
    // The comparison is exact, including upper and lower case, and any other network is turned
    // away before the configuration is read.
    if (socialType != RewardedSocialType) return nullptr;
    for (const auto& group : Msg().socialnetworklinkrewardgroups()) {
        if (group.groupid() == SocialRewardGroupId) return Share(group);
    }
    return nullptr;
}

GlobalConfigEntity::GlobalConfigEntity() : SelfContainedConfig("GlobalConfigEntity", "Message is not ConfigGlobal!") {}

QuestConfigEntity::QuestConfigEntity() : SelfContainedConfig("QuestConfigEntity", "Message is not ConfigQuestTypes!") {}

ConfigPtr<SvConfigGame::QuestConfig> QuestConfigEntity::FindQuest(uint32_t questId) const {
    for (const auto& quest : Msg().questtypes()) {
        if (quest.questid() == questId) return Share(quest);
    }
    return nullptr;
}

QuestSlotTypeConfigEntity::QuestSlotTypeConfigEntity()
    : SelfContainedConfig("QuestSlotTypeConfigEntity", "Message is not ConfigSlotType!") {}

ConfigPtr<SvConfigGame::SlotConfig> QuestSlotTypeConfigEntity::FindSlot(uint32_t slotNumber) const {
    for (const auto& slot : Msg().slottypes()) {
        if (slot.slotnumber() == slotNumber) return Share(slot);
    }
    return nullptr;
}

AchievementTypeConfigEntity::AchievementTypeConfigEntity()
    : SelfContainedConfig("AchievementTypeConfigEntity", "Message is not ConfigAchievementTypes!") {}

ConfigPtr<SvConfigGame::AchievementType> AchievementTypeConfigEntity::GetAchievementTypeConfig(int32_t id) const {
    // Must precede the cast below: -1 would turn into 4294967295 and be compared as a real id.
    if (id < 0) return nullptr;
    for (const auto& achievement : Msg().achievementtypes()) {
        if (achievement.baseachievementid() == uint32_t(id)) return Share(achievement);
    }
    return nullptr;
}

RatingBoardsConfigEntity::RatingBoardsConfigEntity() : AbstractConfig("RatingBoardsConfigEntity") {}

int64_t RatingBoardsConfigEntity::LadderBoardCalculationTime() const {
    // A duration, not a point in time: the two waits added together.
    return Msg().waitingratingstobecollectedms() + Msg().waitingresultscalculationms();
}

SimpleTokenTypesConfigEntity::SimpleTokenTypesConfigEntity()
    : SelfContainedConfig("SimpleTokenTypesConfigEntity", "Message is not ConfigSimpleTokenTypes!") {}

ConfigPtr<SvConfigGame::SimpleTokenType> SimpleTokenTypesConfigEntity::GetSimpleTokenType(
    std::string_view tokenTypeId) const {
    const auto& tokens = Msg().simpletokentypes();
    // The view is copied into a string to serve as the key. A map holds one entry per key, so no
    // first-match rule applies here.
    const auto found = tokens.find(std::string(tokenTypeId));
    return found == tokens.end() ? nullptr : Share(found->second);
}

TutorialConfigEntity::TutorialConfigEntity() : AbstractConfig("TutorialConfigEntity") {}

ConfigPtr<SvConfigGame::Tutorial::Item> TutorialConfigEntity::GetTutorialConfigForLevel(uint32_t activityId,
                                                                                        uint32_t levelId) const {
    for (const auto& item : Msg().items()) {
        // Without has_level an item that has no level part would be read through protobuf's
        // default values and could match a call with zero ids.
        if (item.has_level() && item.level().activityid() == activityId && item.level().levelid() == levelId) {
            return Share(item);
        }
    }
    return nullptr;
}

bool TutorialConfigEntity::IsTutorialLevel(uint32_t activityId, uint32_t levelId) const {
    return GetTutorialConfigForLevel(activityId, levelId) != nullptr;
}

bool TutorialConfigEntity::IsLockVisible(uint32_t activityId, uint32_t levelId) const {
    const auto item = GetTutorialConfigForLevel(activityId, levelId);
    // Without a tutorial item the lock shows; only an item for this very activity and level can
    // hide it.
    return item ? item->level().islockvisible() : true;
}

bool TutorialConfigEntity::IsChefExistOnLevel(uint32_t activityId, uint32_t levelId) const {
    const auto item = GetTutorialConfigForLevel(activityId, levelId);
    // The default is the reverse of IsLockVisible: without an item, or with an item that sets no
    // position, there is no chef.
    return item && item->level().has_chefposition();
}

}  // namespace Zestory::Configs
