#pragma once
// A label whose text is a translated term, set once when the component is created (not again on
// a change of language).

#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace Zestory {

// Anything that shows a text: the rich-text label implements it.
class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual void SetText(std::string_view text) = 0;
};

namespace VexoGame::UI {

class UI_LocalizedTextBase : public Component {
public:
    const std::string& TextId() const { return textId; }
    void SetTextId(std::string value) { textId = std::move(value); }

    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    std::string textId;
    Ref<SceneObject> textComp;  // the label's object; this object when not set
};

}  // namespace VexoGame::UI
}  // namespace Zestory
