#pragma once
// A drop-down: a button that shows its chosen option and, when tapped, a list of all options
// over everything else. Tapping an option chooses it; tapping anywhere else closes the list.
//
// The list is a copy of `listTemplate` (kept inactive in the template), whose child `Item`
// holds a Toggle and, on it or below, a Text; it is copied once per option.
//
//     Dropdown: {captionText: Label, listTemplate: List, options: [{text: Low}, {text: High}]}

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/selectable.h"

namespace Zestory {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
        void Describe(Fields& fields);
    };

    std::vector<OptionData> options;
    // Added above everything else on the canvas while the list is open.
    static constexpr int ListSortingOrder = 30000;

    int Value() const { return value; }
    // Raises ValueChanged when the value changes, also when set from code.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsShown() const { return bool(list); }
    SceneObject* List() const { return list.Get(); }

    Event<int> ValueChanged;
    Binding onValueChanged;

    void OnPointerClick(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    void Set(int value, bool notify);
    void Choose(int index);

    int value = 0;
    Ref<Text> captionText;
    Ref<SceneObject> listTemplate;
    Ref<SceneObject> list;
    Ref<SceneObject> blocker;
};

}  // namespace Zestory
