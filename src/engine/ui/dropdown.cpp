/*
 * Shows the chosen option's text as a caption and, on a click, opens a list built from a template
 * in the scene. Opening clones the template, fills one row per option, and puts an invisible
 * full-canvas blocker one sorting step beneath it. A row's toggle or a click on the blocker leads
 * back to hiding, which destroys both objects. The chosen index changes through one setter that
 * clamps it, refreshes the caption and then notifies.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "base/log.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace Zestory {

ZESTORY_COMPONENT(Dropdown);

namespace {

// Closes the list when anything outside it is tapped.
class DropdownBlocker : public Component, public IPointerClickHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner.Get()) d->Hide();
    }
};

void Stretch(RectTransform& rect) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

}  // namespace

void Dropdown::OptionData::Describe(Fields& fields) {
    fields.Value("text", text);
    fields.Optional("image", image);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound, here -1, not to lie below 0.
    v = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
    // An unchanged index ends here, so the caption is not refreshed either; after editing the text
    // of the current option, call RefreshShownValue.
    if (v == value) return;
    value = v;
    RefreshShownValue();
    // Value and caption are already new when listeners run.
    if (notify) {
        ValueChanged.Raise(value);
        onValueChanged.Invoke();
    }
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    // An index past the end, such as 0 with no options, gives an empty caption.
    caption->SetText(value < int(options.size()) ? options[std::size_t(value)].text : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) Show();
}

void Dropdown::Show() {
    SceneObject* prototype = listTemplate.Get();
    if (IsShown() || !prototype || !IsActiveAndEnabled()) return;
    // Checked before anything is created, so a bad template leaves no blocker or half-built list
    // behind.
    SceneObject* item = prototype->Find("Item");
    if (!item) {
        Logger("Dropdown").WithField("object", Object().Path()).Error("the list template has no child 'Item'");
        return;
    }
    Scene& scene = GetScene();
    // The blocker covers the whole root canvas, just under the list.
    SceneObject* rootCanvas = nullptr;
    // There is no break: the last match, the outermost active canvas, wins.
    for (SceneObject* o = &Object(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) rootCanvas = o;
    if (rootCanvas) {
        SceneObject& b = scene.CreateObject("Blocker", rootCanvas, true);
        Stretch(*b.GetRectTransform());
        auto& canvas = b.AddComponent<Canvas>();
        canvas.overrideSorting = true;
        canvas.sortingOrder = ListSortingOrder - 1;
        b.AddComponent<UI::Image>().SetColor({0, 0, 0, 0});
        b.AddComponent<DropdownBlocker>().owner = Ref<Dropdown>(*this);
        blocker = Ref<SceneObject>(b);
    }
    SceneObject& shown = scene.Clone(*prototype, prototype->Parent());
    shown.SetName("Dropdown List");
    auto& listCanvas = shown.AddComponent<Canvas>();
    listCanvas.overrideSorting = true;
    listCanvas.sortingOrder = ListSortingOrder;
    list = Ref<SceneObject>(shown);
    SceneObject* itemPrototype = shown.Find("Item");
    SceneObject* itemParent = itemPrototype->Parent();
    // The clone's own item serves only as the pattern for rows and stays hidden.
    itemPrototype->SetActive(false);
    for (std::size_t i = 0; i < options.size(); ++i) {
        SceneObject& row = scene.Clone(*itemPrototype, itemParent);
        row.SetName("Item " + std::to_string(i));
        if (auto* text = row.GetComponentInChildren<Text>(true)) text->SetText(options[i].text);
        if (auto* toggle = row.GetComponent<Toggle>()) {
            // Set silently, and before the listener is added, so that building the list does not
            // choose an option.
            toggle->SetIsOnWithoutNotify(int(i) == value);
            const int index = int(i);
            // The new toggle state is ignored: tapping the selected row switches it off, yet still
            // chooses it and closes the list.
            toggle->ValueChanged.Add(*this, [this, index](bool) { Choose(index); });
        }
        row.SetActive(true);
    }
    shown.SetActive(true);
}

void Dropdown::Choose(int index) {
    Set(index, true);
    Hide();
}

// Does nothing when no list is open, so repeated calls are harmless.
void Dropdown::Hide() {
    if (SceneObject* l = list.Get()) l->Destroy();
    if (SceneObject* b = blocker.Get()) b->Destroy();
    list.Reset();
    blocker.Reset();
}

void Dropdown::Enabled() {
    Selectable::Enabled();
    // Clones of the inactive template start inactive too, which lets Show fill the rows before it
    // activates the list.
    if (SceneObject* prototype = listTemplate.Get()) prototype->SetActive(false);
    RefreshShownValue();
}

void Dropdown::Disabled() {
    // The list and blocker are not children of the dropdown, so they would outlast it on screen.
    Hide();
    Selectable::Disabled();
}

void Dropdown::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Value("options", options);
    fields.Value("value", value);
    fields.Optional("captionText", captionText);
    fields.Optional("listTemplate", listTemplate);
    fields.Value("onValueChanged", onValueChanged);
}

}  // namespace Zestory
