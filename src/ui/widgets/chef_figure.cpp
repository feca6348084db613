#include "ui/widgets/chef_figure.h"

#include "engine/render/layers.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

void StageFigure(SceneObject& figure) { figure.SetLayerRecursively(Layers::Preview); }

std::string CharacterPreviewTemplate(SvConfigCommon::SkinID skinId) {
    std::string name = SvConfigCommon::SkinID_Name(skinId);
    constexpr std::string_view prefix = "SkinID";
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return "Restaurant/Meta/Characters/" + name;
}

}  // namespace Zestory
