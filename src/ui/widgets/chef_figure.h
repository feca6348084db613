#pragma once
// A chef's figure as the interface's screens see it: which skin it wears and its tint. The figure
// itself, a 3D preview, belongs to the views, which implement this; a screen finds it on the
// object that it made from a character template.

#include <memory>
#include <string>

#include "common/game_config/config_enums.pb.h"
#include "engine/scene/math.h"
#include "engine/tween/ease.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class Resources;
class SceneObject;
class Template;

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

// A skin's name as its figures and cooks are named: the enumerator without "SkinID"; empty for a
// skin this build does not know.
std::string SkinFigureName(SvConfigCommon::SkinID skin);
// The figures of menus and result screens, which their callers instantiate: the skin's own from
// "Restaurant/Meta/Characters/", its silhouette from ".../Shadow/", the mentor chef's. A skin or
// path without a figure shows the dummy chef; null only when that is missing too.
std::shared_ptr<Template> CharacterPreviewTemplate(Resources& resources, SvConfigCommon::SkinID skin);
std::shared_ptr<Template> CharacterPreviewTemplate(Resources& resources, const std::string& path);
std::shared_ptr<Template> CharacterShadowTemplate(Resources& resources, SvConfigCommon::SkinID skin);
std::shared_ptr<Template> ChiefPreviewTemplate(Resources& resources);

}  // namespace Zestory
