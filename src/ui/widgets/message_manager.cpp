/*
 * Borrows a flying text from the interface pool, starts its flight, and gives it back when the
 * flight reports its end, when HideMessage is called or when the next message comes. flyingText
 * and currentObject describe the same toast, so ReleaseCurrent clears them together.
 */
#include "ui/widgets/message_manager.h"

#include "core/game.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(MessageManager);

void MessageManager::ShowMessageUnique(const std::string& message, const std::string& preset, RectTransform* anchor) {
    // Comes before the pool lookup, so the old toast goes even when the new one cannot be shown.
    ReleaseCurrent();
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    if (!pool) return;
    SceneObject& container = anchor ? anchor->Object() : Object();
    auto* text = pool->GetElement<IFlyingText>(preset, &container, false, true);
    if (!text) return;
    auto* element = dynamic_cast<IPoolableUIElement*>(text);
    flyingText = text;
    currentObject = Ref<SceneObject>(element->GetSceneObject());
    text->Fly(container.GetTransform().Position(), message, Callback<>(*this, [this] { ReleaseCurrent(); }));
}

void MessageManager::ReleaseCurrent() {
    if (!currentObject) {
        flyingText = nullptr;
        return;
    }
    IFlyingText* text = flyingText;
    // Both fields are emptied before StopFly, so a nested ReleaseCurrent would find nothing and
    // the element is released once.
    flyingText = nullptr;
    currentObject.Reset();
    text->StopFly();
    if (auto* element = dynamic_cast<IPoolableUIElement*>(text))
        if (Game::uiManager && Game::uiManager->UIPool()) Game::uiManager->UIPool()->ReleaseElement(*element);
}

}  // namespace Zestory
