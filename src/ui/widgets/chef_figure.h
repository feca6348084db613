#pragma once
// A chef's figure as the interface's screens see it: which skin it wears and its tint. The figure
// itself, a 3D preview, belongs to the views, which implement this; a screen finds it on the
// object that it made from a character template.

#include <string>

#include "common/game_config/config_enums.pb.h"
#include "engine/scene/math.h"
#include "engine/tween/ease.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class SceneObject;

class IChefFigure {
public:
    virtual ~IChefFigure() = default;
    virtual SvConfigCommon::SkinID CharacterSkinID() const = 0;
    // Each part's own colour times `color`.
    virtual void SetColor(const Color& color) = 0;
    virtual void PlayColorAnimation(const Color& target, Ease ease, float time) = 0;
    virtual void StopColorAnimation() = 0;
    virtual void PlayWinAnimation() = 0;
};

// Shows a figure only to the stage cameras that draw figures into an interface picture.
void StageFigure(SceneObject& figure);
// The template of a skin's figure: "Restaurant/Meta/Characters/" and the skin's name without "SkinID".
std::string CharacterPreviewTemplate(SvConfigCommon::SkinID skinId);

}  // namespace Zestory
