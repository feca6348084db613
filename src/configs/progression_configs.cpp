#include "configs/progression_configs.h"

#include <string>

namespace Zestory::Configs {

RatingBoardsConfigEntity::RatingBoardsConfigEntity() : AbstractConfig("RatingBoardsConfigEntity") {}

int64_t RatingBoardsConfigEntity::LadderBoardCalculationTime() const {
    return Msg().waitingratingstobecollectedms() + Msg().waitingresultscalculationms();
}

SimpleTokenTypesConfigEntity::SimpleTokenTypesConfigEntity()
    : SelfContainedConfig("SimpleTokenTypesConfigEntity", "Message is not ConfigSimpleTokenTypes!") {}

ConfigPtr<SvConfigGame::SimpleTokenType> SimpleTokenTypesConfigEntity::GetSimpleTokenType(
    std::string_view tokenTypeId) const {
    const auto& tokens = Msg().simpletokentypes();
    const auto found = tokens.find(std::string(tokenTypeId));
    return found == tokens.end() ? nullptr : Share(found->second);
}

TutorialConfigEntity::TutorialConfigEntity() : AbstractConfig("TutorialConfigEntity") {}

ConfigPtr<SvConfigGame::Tutorial::Item> TutorialConfigEntity::GetTutorialConfigForLevel(uint32_t activityId,
                                                                                        uint32_t levelId) const {
    for (const auto& item : Msg().items()) {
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
    return item ? item->level().islockvisible() : true;
}

bool TutorialConfigEntity::IsChefExistOnLevel(uint32_t activityId, uint32_t levelId) const {
    const auto item = GetTutorialConfigForLevel(activityId, levelId);
    return item && item->level().has_chefposition();
}

}  // namespace Zestory::Configs
