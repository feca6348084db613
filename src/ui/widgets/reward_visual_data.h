/*
 * A tagged record: `Type` names the kind, and each kind's data has its own member, all present at
 * once, so a reader must check the tag before choosing the member.
 */
#pragma once
// One displayable line of a reward: what kind it is and what its view needs.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace Zestory {

enum class RewardVisualType { Default = 0, Token = 1, Skin = 2, Booster = 3, Device = 4 };

struct RewardVisualData {
    struct Default {
        // The sprites are null until set, and copies of the record share them instead of
        // duplicating them.
        std::shared_ptr<const Sprite> BackgroundIconSmall;
        std::shared_ptr<const Sprite> IconSmall;
        std::shared_ptr<const Sprite> IconBig;
        std::uint32_t Count = 0;
    };
    struct TokenInfo {
        std::string TokenTypeId;
    };
    struct SkinInfo {
        std::uint32_t SkinId = 0;
    };
    struct BoosterInfo {
        std::int32_t BoosterType = 0;
    };
    struct DeviceInfo {
        std::uint32_t DeviceTypeId = 0;
        std::uint32_t GradeType = 0;
        std::string NameLocKey;
    };

    RewardVisualType Type = RewardVisualType::Default;
    Default DefaultData;
    TokenInfo TokenData;
    SkinInfo SkinData;
    BoosterInfo BoosterData;
    DeviceInfo DeviceData;
};

}  // namespace Zestory
