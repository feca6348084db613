/*
 * Turns a skin or a path into a figure template. Both skin lookups build a path from a folder and
 * the skin's name, and all lookups end in the path overload, which holds the fallback.
 */
#include "ui/widgets/chef_figure.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/layers.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

namespace {

const std::string PreviewsFolder = "Restaurant/Meta/Characters/";
const std::string PreviewShadowsFolder = "Restaurant/Meta/Characters/Shadow/";
const std::string FallbackPreview = "Restaurant/Meta/Characters/TEMP_BoyDummy";

std::shared_ptr<Template> PreviewIn(Resources& resources, const std::string& folder, SvConfigCommon::SkinID skin) {
    const std::string name = SkinFigureName(skin);
    // An empty name would leave only the folder as the path, so the dummy is asked for directly.
    return CharacterPreviewTemplate(resources, name.empty() ? FallbackPreview : folder + name);
}

}  // namespace

void StageFigure(SceneObject& figure) { figure.SetLayerRecursively(Layers::Preview); }

std::string SkinFigureName(SvConfigCommon::SkinID skin) {
    std::string name = SvConfigCommon::SkinID_Name(skin);
    constexpr std::string_view prefix = "SkinID";
    // An enumerator SkinIDAbc gives "Abc"; a name without the prefix stays whole.
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

std::shared_ptr<Template> CharacterPreviewTemplate(Resources& resources, SvConfigCommon::SkinID skin) {
    return PreviewIn(resources, PreviewsFolder, skin);
}

std::shared_ptr<Template> CharacterPreviewTemplate(Resources& resources, const std::string& path) {
    if (auto found = resources.LoadTemplate(path)) return found;
    return resources.LoadTemplate(FallbackPreview);
}

// A skin with no silhouette gets the ordinary dummy figure, since the fallback is the same for
// both folders.
std::shared_ptr<Template> CharacterShadowTemplate(Resources& resources, SvConfigCommon::SkinID skin) {
    return PreviewIn(resources, PreviewShadowsFolder, skin);
}

std::shared_ptr<Template> ChiefPreviewTemplate(Resources& resources) {
    return CharacterPreviewTemplate(resources, PreviewsFolder + "Chef");
}

}  // namespace Zestory
