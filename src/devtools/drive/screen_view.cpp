/*
 * Turns the live scene into what a player could see and tap, as screen rects in pixels. Nothing is
 * cached: each call walks the active objects again, and the results hold raw pointers into the
 * scene, so they are good only while those objects stand. Texts and controls both pass through
 * `Where`, which decides whether a graphic is visible and clips it to the screen. `Dump` joins the
 * window, text and control lists into one line of JSON. `TopHit` goes another way and asks the
 * event system, so it reflects what a tap would reach and not what is drawn.
 */
#include "devtools/drive/screen_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/pointer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/core/base_window.h"

namespace Zestory::Drive {
namespace {

// Visits every object active in the hierarchy, depth first in hierarchy order.
template <class Visit>
void ForActive(const Scene& scene, const Visit& visit) {
    // The lambda takes itself as `self` because a lambda cannot name itself. An object that is
    // destroyed or inactive ends the descent there, so its children are not visited either.
    const auto walk = [&](auto& self, SceneObject& object) -> void {
        if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
        visit(object);
        for (std::size_t i = 0; i < object.ChildCount(); ++i) self(self, object.GetChild(i));
    };
    for (std::size_t i = 0; i < scene.RootCount(); ++i) walk(walk, scene.GetRoot(i));
}

// The alpha that the canvas groups above an object (and on it) give it.
float GroupAlpha(const SceneObject& object) {
    // The product runs upward from the object itself. A group with `ignoreParentGroups` still
    // counts its own alpha before the walk stops: 0.5 on such a group under a parent at 0 gives
    // 0.5, not 0.
    float alpha = 1;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->IsActiveAndEnabled()) continue;
        alpha *= group->Alpha();
        if (group->ignoreParentGroups) break;
    }
    return alpha;
}

// A canvas switched off hides what is under it, even below a canvas that is on.
bool UnderSwitchedOffCanvas(const SceneObject& object) {
    // The whole chain of parents has to be searched, since the nearest canvas may be on while one
    // further up is off.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const Canvas* canvas = o->GetComponent<Canvas>(); canvas && !canvas->IsEnabled()) return true;
    return false;
}

// Field types are told apart by the address of their type record. Describing a throwaway `Binding`
// once yields that address; only the type pointer is kept, as the probe is gone when the lambda
// returns.
const FieldSlot::Type* BindingSlotType() {
    static const FieldSlot::Type* type = [] {
        Binding probe;
        return CollectFields([&probe](Fields& f) { f.Value("probe", probe); }).at(0).type;
    }();
    return type;
}

// Halves round away from zero: 12.5 becomes 13.
int Rounded(float value) { return int(std::lround(value)); }

}  // namespace

// The type comparison is what makes the cast valid. The pointers lead into the component itself
// and must not outlive it.
std::vector<const Binding*> BindingsOf(Component& component) {
    std::vector<const Binding*> found;
    for (const FieldSlot& slot : CollectFields([&component](Fields& f) { component.Describe(f); }))
        if (slot.type == BindingSlotType()) found.push_back(static_cast<const Binding*>(slot.field));
    return found;
}

// The argument is a variant: an int prints bare, a string prints in quotes, and anything else
// leaves just the two names.
std::string BindingText(const Binding& binding) {
    std::string text = binding.ComponentName() + "." + binding.OperationName();
    if (const int* number = std::get_if<int>(&binding.GetArgument())) text += "(" + std::to_string(*number) + ")";
    if (const std::string* word = std::get_if<std::string>(&binding.GetArgument())) text += "(\"" + *word + "\")";
    return text;
}

// A name that is not registered gives an empty list, the same answer as a registered class with
// nothing on screen.
std::vector<Component*> ScreenView::Shown(std::string_view className) const {
    std::vector<Component*> shown;
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(className);
    if (!entry) return shown;
    ForActive(scene, [&](SceneObject& object) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.GetComponentAt(i);
            if (!c.IsDestroyed() && c.IsActiveAndEnabled() && entry->isA(c)) shown.push_back(&c);
        }
    });
    return shown;
}

// Two open windows of one class give two entries.
std::vector<std::string> ScreenView::Windows() const {
    std::vector<std::string> names;
    ForActive(scene, [&](SceneObject& object) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.GetComponentAt(i);
            if (c.IsDestroyed() || !c.IsActiveAndEnabled()) continue;
            if (dynamic_cast<BaseWindow*>(&c) || dynamic_cast<BasePanel*>(&c)) names.emplace_back(c.TypeName());
        }
    });
    return names;
}

std::optional<ScreenRect> ScreenView::Where(Graphic& graphic) const {
    if (!graphic.IsActiveAndEnabled() || UnderSwitchedOffCanvas(graphic.Object())) return std::nullopt;
    Canvas* canvas = graphic.GetCanvas();
    if (!canvas || GroupAlpha(graphic.Object()) <= 0) return std::nullopt;
    // The box starts inside out, so the first corner sets both ends. It is upright, so a rotated
    // graphic gets a box larger than itself.
    ScreenRect rect{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const Vec3& corner : graphic.Rect().WorldCorners()) {
        const Vec2 point = WorldToScreenPoint(*canvas, corner);
        rect.min = glm::min(rect.min, point);
        rect.max = glm::max(rect.max, point);
    }
    // Clipping can leave the box inside out, which is how off-screen graphics are found. On a
    // screen 540 wide, x from 500 to 600 becomes 500 to 540, while 560 to 600 becomes 560 to 540
    // and is dropped. A rect without width or height is dropped too.
    rect.min = glm::max(rect.min, Vec2(0, 0));
    rect.max = glm::min(rect.max, screenSize);
    if (rect.min.x >= rect.max.x || rect.min.y >= rect.max.y) return std::nullopt;
    return rect;
}

std::vector<ShownText> ScreenView::Texts() const {
    std::vector<ShownText> texts;
    ForActive(scene, [&](SceneObject& object) {
        for (Text* label : object.GetComponents<Text>()) {
            // `Where` looks at the alpha of groups but not at the label's own, so that is tested
            // here; a zero in either the colour or the tint hides the label.
            if (label->GetColor().a * label->Tint().a <= 0 || label->maxVisibleCharacters == 0) continue;
            const auto rect = Where(*label);
            std::string shown = label->ParsedText();
            if (rect && !shown.empty()) texts.push_back({label, std::move(shown), *rect});
        }
    });
    return texts;
}

std::vector<ShownControl> ScreenView::Controls() const {
    std::vector<ShownControl> controls;
    ForActive(scene, [&](SceneObject& object) {
        for (Selectable* control : object.GetComponents<Selectable>()) {
            // This leaves out switched-off controls only. One that is on but refuses taps stays in
            // the list with `interactable` false, so that a caller can tell it from one that is
            // absent.
            if (!control->IsActiveAndEnabled()) continue;
            // A control is where its graphic is: with none, nothing can be tapped.
            Graphic* graphic = control->TargetGraphic();
            // The rect may come from a graphic on another object, while the path below is that of
            // the control's own object.
            if (!graphic) graphic = object.GetComponent<Graphic>();
            const auto rect = graphic ? Where(*graphic) : std::nullopt;
            if (!rect) continue;
            controls.push_back({control, object.Path(), BindingsOf(*control), control->IsInteractable(), *rect});
        }
    });
    return controls;
}

SceneObject* ScreenView::TopHit(EventSystem& events, Vec2 point) const {
    const auto hits = events.RaycastAll(point);
    return hits.empty() ? nullptr : hits.front().object.Get();
}

std::string ScreenView::Dump() const {
    using json = nlohmann::ordered_json;
    // An explicit array makes an empty list print as `[]`; a default json value would print as
    // `null`.
    json texts = json::array();
    for (const ShownText& t : Texts())
        texts.push_back({{"text", t.text}, {"x", Rounded(t.rect.Centre().x)}, {"y", Rounded(t.rect.Centre().y)}});
    json controls = json::array();
    for (const ShownControl& c : Controls()) {
        json bindings = json::array();
        for (const Binding* b : c.bindings)
            if (!b->ComponentName().empty()) bindings.push_back(BindingText(*b));
        controls.push_back({{"path", c.path},
                            {"class", std::string(c.control->TypeName())},
                            {"bindings", bindings},
                            {"interactable", c.interactable},
                            {"x", Rounded(c.rect.Centre().x)},
                            {"y", Rounded(c.rect.Centre().y)}});
    }
    const json dump{{"windows", Windows()}, {"texts", texts}, {"controls", controls}};
    // The indent of -1 keeps the output on one line, and `replace` puts a substitute character in
    // place of invalid UTF-8, where the default handler would throw.
    return dump.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Zestory::Drive
