/*
 * Registers the two configuration assets, maps their fields to the keys of the content files, and
 * loads them by path. Each derived Describe passes the fields of its base first, so a TokenVisual
 * entry takes the keys of Visual beside its own. The quoted keys are the file format and differ
 * from some member names, as Sprite does from sprite: a member can be renamed alone, a key only
 * together with the content.
 */
#include "ui/core/ui_configs.h"

#include "base/log.h"

namespace Zestory {

ZESTORY_DATA_ASSET(WindowsConfig);
ZESTORY_DATA_ASSET(RewardSpritesConfig);

void WindowsConfig::PopupWindowAnimator::Describe(Fields& fields) {
    fields.Value("OpenOvershoot", OpenOvershoot);
    fields.Value("OpenDuration", OpenDuration);
}

void WindowsConfig::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("PopupAnimator", PopupAnimator);
}

void RewardSpritesConfig::Visual::Describe(Fields& fields) {
    fields.Optional("Sprite", sprite);
    fields.Value("DescriptionKey", descriptionKey);
}

void RewardSpritesConfig::TokenVisual::Describe(Fields& fields) {
    Visual::Describe(fields);
    fields.Optional("IconSmall", iconSmall);
    fields.Optional("BackgroundIconSmall", backgroundIconSmall);
    fields.Optional("IconBig", iconBig);
    fields.Value("TokenTypeID", tokenTypeId);
    fields.Optional("HeaderIcon", headerIcon);
}

void RewardSpritesConfig::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("tokenVisuals", tokenVisuals);
    fields.Value("ProgressPointVisual", ProgressPointVisual);
}

// The pointer leads into tokenVisuals, so the caller must keep the shared config alive while using
// it.
const RewardSpritesConfig::TokenVisual* RewardSpritesConfig::GetTokenVisual(const std::string& tokenTypeId) const {
    for (const auto& visual : tokenVisuals)
        if (visual.tokenTypeId == tokenTypeId) return &visual;
    static const Logger log("RewardSpritesConfig");
    log.WithField("tokenTypeId", tokenTypeId).Error("visual for token not found");
    return nullptr;
}

namespace UiConfigs {

std::shared_ptr<const WindowsConfig> Windows(Resources& resources) {
    return resources.Load<WindowsConfig>(WindowsConfigPath);
}

std::shared_ptr<const RewardSpritesConfig> RewardSprites(Resources& resources) {
    return resources.Load<RewardSpritesConfig>(RewardSpritesPath);
}

}  // namespace UiConfigs
}  // namespace Zestory
