#pragma once
// What a player sees of a scene: the windows and panels shown, the texts on screen and the
// controls that can be tapped, with where they are in screen pixels (from the bottom left).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace Zestory {

class Scene;
class SceneObject;
class Component;
class EventSystem;
class Graphic;
class Selectable;
class Text;
class Binding;

namespace Drive {

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 Centre() const { return (min + max) * 0.5f; }
};

struct ShownText {
    Text* label = nullptr;
    std::string text;  // as shown, without markup
    ScreenRect rect;
};

struct ShownControl {
    Selectable* control = nullptr;
    std::string path;                      // of its object, from the top of the scene
    std::vector<const Binding*> bindings;  // its declared bindings, set or not
    bool interactable = false;
    ScreenRect rect;
};

class ScreenView {
public:
    ScreenView(Scene& scene, Vec2 screenSize) : scene(scene), screenSize(screenSize) {}

    // Active and enabled components of that registered class (or of a class derived from it):
    // windows and panels are shown exactly when their objects are active.
    std::vector<Component*> Shown(std::string_view className) const;
    // The classes of the windows and panels shown, in hierarchy order.
    std::vector<std::string> Windows() const;
    std::vector<ShownText> Texts() const;
    std::vector<ShownControl> Controls() const;
    // The part of a graphic's rect that is on the screen, if it is shown at all.
    std::optional<ScreenRect> Where(Graphic& graphic) const;
    // The object that a tap at that point would reach first, or null.
    SceneObject* TopHit(EventSystem& events, Vec2 point) const;

    // One JSON line: {"windows": [...], "texts": [...], "controls": [...]}.
    std::string Dump() const;

private:
    Scene& scene;
    Vec2 screenSize;
};

// Every `Binding` field that a component declares.
std::vector<const Binding*> BindingsOf(Component& component);
// "LobbyWindow.PlayButtonClick", "Settings.SetQuality(2)", as a template writes it.
std::string BindingText(const Binding& binding);

}  // namespace Drive
}  // namespace Zestory
