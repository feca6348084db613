#pragma once
// The interface's own configuration assets: the popup animation settings and the visuals of
// tokens (gold, gems and the others of the server configuration).
//
//     # content/ui/Configs/RewardSprites.yaml
//     asset: RewardSpritesConfig
//     tokenVisuals:
//       - {TokenTypeID: gold, Sprite: ui/Icons/Coin, HeaderIcon: ui/Icons/Coin, ...}

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "engine/scene/fields.h"

namespace Zestory {

class WindowsConfig : public DataAsset {
public:
    struct PopupWindowAnimator {
        float OpenOvershoot = 1.2f;
        float OpenDuration = 0.3f;
        void Describe(Fields& fields);
    };
    PopupWindowAnimator PopupAnimator;

    void Describe(Fields& fields) override;
};

class RewardSpritesConfig : public DataAsset {
public:
    struct Visual {
        std::shared_ptr<const Sprite> sprite;
        std::string descriptionKey;
        void Describe(Fields& fields);
    };
    struct TokenVisual : Visual {
        std::shared_ptr<const Sprite> iconSmall;
        std::shared_ptr<const Sprite> backgroundIconSmall;
        std::shared_ptr<const Sprite> iconBig;
        std::string tokenTypeId;
        std::shared_ptr<const Sprite> headerIcon;
        void Describe(Fields& fields);
    };

    std::vector<TokenVisual> tokenVisuals;
    Visual ProgressPointVisual;

    // The first visual of that token type; null, with an error, when there is none.
    const TokenVisual* GetTokenVisual(const std::string& tokenTypeId) const;

    void Describe(Fields& fields) override;
};

// Where the interface finds them: the resources parse each once and keep it, as the configuration
// manager keeps the client's other assets.
namespace UiConfigs {
inline constexpr const char* WindowsConfigPath = "ui/Configs/WindowsConfig";
inline constexpr const char* RewardSpritesPath = "ui/Configs/RewardSprites";
std::shared_ptr<const WindowsConfig> Windows(Resources& resources);
std::shared_ptr<const RewardSpritesConfig> RewardSprites(Resources& resources);
}  // namespace UiConfigs

}  // namespace Zestory
