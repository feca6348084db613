#include "configs/booster_configs.h"

namespace Zestory::Configs {
namespace {

template <class Grade, class Items>
const Grade* FindGrade(const Items& items, uint32_t boosterId, uint32_t gradeRank) {
    for (const auto& item : items) {
        if (item.id() != boosterId) continue;
        for (const auto& grade : item.grades()) {
            if (grade.rank() == gradeRank) return &grade;
        }
    }
    return nullptr;
}

constexpr int64_t MillisPerSecond = 1000;

}  // namespace

BoostersConfigEntity::BoostersConfigEntity() : AbstractConfig("BoostersConfigEntity") {}

ConfigPtr<SvConfigGame::ActiveBoosters::Grade> BoostersConfigEntity::GetActiveBooster(uint32_t boosterId,
                                                                                      uint32_t gradeRank) const {
    return Share(FindGrade<SvConfigGame::ActiveBoosters::Grade>(Msg().active().items(), boosterId, gradeRank));
}

ConfigPtr<SvConfigGame::PassiveBoosters::Grade> BoostersConfigEntity::GetPassiveBooster(uint32_t boosterId,
                                                                                        uint32_t gradeRank) const {
    return Share(FindGrade<SvConfigGame::PassiveBoosters::Grade>(Msg().passive().items(), boosterId, gradeRank));
}

std::string BoostersConfigEntity::GetPassiveBoosterDescriptionParam(uint32_t boosterId, uint32_t gradeRank) const {
    const auto grade = GetPassiveBooster(boosterId, gradeRank);
    if (!grade) return {};
    if (boosterId == GreenZoneBoosterId && grade->has_customergreenzonetimeincrease()) {
        return std::to_string(grade->customergreenzonetimeincrease().durationms() / MillisPerSecond);
    }
    if (boosterId == CoinsBonusBoosterId && grade->has_coinsbonus()) {
        return std::to_string(grade->coinsbonus().percent());
    }
    return {};
}

}  // namespace Zestory::Configs
