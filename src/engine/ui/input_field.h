#pragma once
// A text box: tap to type into it, Return submits (a new line when multi-line), Escape
// cancels. Typed text is shown literally, never as markup, with a caret while focused.
//
// Keys reach the focused field of a scene through `ListenTo(window)`; tests and scripts can
// call `Type`, `PressKey` directly.
//
//     InputField: {textComponent: Text, placeholder: Placeholder, characterLimit: 16}

#include <functional>
#include <string>

#include "base/event.h"
#include "engine/ui/selectable.h"
#include "engine/window/window.h"

namespace Zestory {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password };

    const std::string& GetText() const { return text; }
    // Raises ValueChanged when the text changes.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    // 0: no limit; counts characters, not bytes.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool multiLine = false;
    // A per-character filter: the character to insert (the same, or another), or 0 to drop it.
    std::function<char32_t(const std::string& text, int position, char32_t added)> onValidateInput;

    Event<const std::string&> ValueChanged;
    // Return on a single-line field.
    Event<const std::string&> Submitted;
    // Focus left the field: by Return, Escape, or a tap elsewhere.
    Event<const std::string&> EndEdit;
    // The last edit ended with Escape.
    bool WasCanceled() const { return wasCanceled; }

    // The label that shows the text, and the one shown while the text is empty.
    void SetTextComponent(Text* label);
    void SetPlaceholder(Text* label);

    bool IsFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // The next typed text replaces the whole text.
    void SelectAll() { allSelected = true; }

    // Typed text (UTF-8) and keys, to this field when it is focused.
    void Type(std::string_view utf8);
    void PressKey(const KeyPress& key);

    // Sends the window's typing to the focused field of `scene`.
    static void ListenTo(Window& window, Scene& scene);
    static InputField* Focused(const Scene& scene);

    void OnPointerClick(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;

private:
    void Set(std::string_view value, bool notify);
    void Show();
    void Insert(char32_t c);
    void EndEditing(bool canceled);
    void PointerReleased(const PointerEventData& event);

    std::string text;
    std::uint64_t focusedFrame = 0;
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    bool focused = false;
    bool allSelected = false;
    bool wasCanceled = false;
    bool caretShown = false;
    double caretTime = 0;
};

}  // namespace Zestory
