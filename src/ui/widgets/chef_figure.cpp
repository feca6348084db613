#include "ui/widgets/chef_figure.h"

#include "engine/render/layers.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

void StageFigure(SceneObject& figure) { figure.SetLayerRecursively(Layers::Preview); }

}  // namespace Zestory
