#pragma once
// Developer windows stay out of the game's resource list, so that a player's start-up loads none
// of them: each is added to the window manager, with the pooled rows it uses, when first wanted.
//
//     if (auto* cheats = DeveloperWindows::Get<CheatsWindow>(ui, {"ui/Windows/CheatsWindow"})) ...

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory::DeveloperWindows {

template <class T>
T* Get(UIManager& ui, std::initializer_list<std::string_view> templates) {
    if (T* window = ui.GetWindow<T>()) return window;
    for (const std::string_view path : templates) {
        auto loaded = ui.GetScene().GetResources().LoadTemplate(std::string(path));
        if (loaded && loaded->GetComponent<IPoolableUIElement>() && ui.UIPool())
            ui.UIPool()->AddElementNow(std::move(loaded));
        else
            ui.AddResource(loaded);
    }
    ui.Init();
    return ui.GetWindow<T>();
}

}  // namespace Zestory::DeveloperWindows
