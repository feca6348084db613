/*
 * Builds the UI root inside a scene, registers the widget templates named in a JSON list and
 * initialises the manager, returning null when the root or its UIManager is absent.
 */
#include "view/kitchen_world.h"

#include <nlohmann/json.hpp>

#include "core/localization_manager.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory::Bench {

UIManager* OpenInterface(Scene& scene, Resources& resources) {
    LocalizationManager::Instance();
    SceneObject* root = scene.Instantiate("ui/UIRoot");
    UIManager* ui = root ? root->GetComponent<UIManager>() : nullptr;
    if (!ui) return nullptr;
    ui->PreLoad();
    const auto list = nlohmann::json::parse(resources.LoadText("UIResourcesConfig")->text);
    for (const auto& path : list["Elements"]) ui->AddResource(resources.LoadTemplate(path.get<std::string>()));
    // The pool is filled only after every listed template has been added.
    ui->UIPool()->InstantiateElements();
    ui->Init();
    return ui;
}

}  // namespace Zestory::Bench
