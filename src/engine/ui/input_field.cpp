/*
 * Keeps the text of a box, edits it from typed characters and keys, and mirrors it into a label.
 * Typing passes through Insert, which filters one character at a time, then Set, which stores the
 * result, redraws and raises ValueChanged. Editing always happens at the end of the text, as there
 * is no caret position. Focus is shared state: one list holds the focused fields of all scenes,
 * and ActivateInputField and EndEditing keep it in step with each field's own flag.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/scene.h"
#include "engine/text/rich_text.h"
#include "engine/text/text.h"

namespace Zestory {

ZESTORY_COMPONENT(InputField);

namespace {

// The numbers must follow the order of the ContentType enumerators, as Describe maps names to
// values through them.
constexpr EnumName ContentTypeNames[] = {{"Standard", 0},     {"IntegerNumber", 1}, {"DecimalNumber", 2},
                                         {"Alphanumeric", 3}, {"Name", 4},          {"EmailAddress", 5},
                                         {"Password", 6}};
constexpr double CaretBlinkSeconds = 0.5;

// Entries can outlive their fields, so readers must check each Ref before use. Dead ones are swept
// out when a field gains or loses focus.
std::vector<Ref<InputField>>& FocusedFields() {
    static std::vector<Ref<InputField>> fields;
    return fields;
}

bool IsAsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `c` may be inserted at `position` of `text`, for a kind of content.
bool Allowed(InputField::ContentType type, const std::u32string& text, std::size_t position, char32_t c) {
    // Insert passes the text length as the position, so a minus is accepted only into empty text:
    // typing '-' after "5" is refused. A decimal takes a single separator of either kind, so "1.5"
    // refuses both '.' and ','.
    switch (type) {
        case InputField::ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && position == 0 && text.find(U'-') == std::u32string::npos);
        case InputField::ContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && position == 0 && text.find(U'-') == std::u32string::npos) ||
                   ((c == '.' || c == ',') && text.find_first_of(U".,") == std::u32string::npos);
        case InputField::ContentType::Alphanumeric: return IsAsciiAlnum(c);
        case InputField::ContentType::Name: return IsLetter(c) || c == ' ' || c == '\'' || c == '-';
        case InputField::ContentType::EmailAddress:
            return IsAsciiAlnum(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
        case InputField::ContentType::Standard:
        case InputField::ContentType::Password: return c >= 0x20 || c == '\n';
    }
    return true;
}

std::string Encode(const std::u32string& chars) {
    std::string out;
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

}  // namespace

void InputField::SetTextComponent(Text* label) {
    textComponent = Ref<Text>(label);
    if (label) label->richText = false;
    Show();
}

void InputField::SetPlaceholder(Text* label) {
    placeholder = Ref<Text>(label);
    Show();
}

void InputField::SetText(std::string_view value) { Set(value, true); }
void InputField::SetTextWithoutNotify(std::string_view value) { Set(value, false); }

// Content rules are not applied here; they belong to Insert. The limit counts code points, which
// is why the text is decoded before it is cut.
void InputField::Set(std::string_view value, bool notify) {
    std::u32string chars = DecodeUtf8(value);
    if (!multiLine) std::erase(chars, U'\n');
    if (characterLimit > 0 && int(chars.size()) > characterLimit) chars.resize(std::size_t(characterLimit));
    const std::string next = Encode(chars);
    // Compared after stripping and cutting, so a value that ends up the same raises nothing. With
    // a limit of 3, setting "abcd" over "abc" is no change.
    if (next == text) return;
    text = next;
    // The label is refreshed before listeners run, so a handler sees both the new text and its
    // display.
    Show();
    if (notify) ValueChanged.Raise(text);
}

void InputField::Show() {
    if (Text* label = textComponent.Get()) {
        std::string shown;
        // One star per code point, not per byte, so a two-byte letter does not show as two.
        if (contentType == ContentType::Password)
            shown.assign(DecodeUtf8(text).size(), '*');
        else
            shown = text;
        // The caret goes into the label's string and never into `text`.
        if (focused && caretShown) shown += "|";
        label->SetText(shown);
    }
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text.empty() && !focused);
}

void InputField::Insert(char32_t c) {
    std::u32string chars = DecodeUtf8(text);
    // The selection is dropped before the limit is checked, so a full field with everything
    // selected still accepts a character.
    if (allSelected) {
        chars.clear();
        allSelected = false;
    }
    if (c == '\n' && !multiLine) return;
    if (characterLimit > 0 && int(chars.size()) >= characterLimit) return;
    if (!Allowed(contentType, chars, chars.size(), c)) return;
    // The filter sees the text without the new character and may swap it. Its answer is not put
    // through Allowed again.
    if (onValidateInput) {
        c = onValidateInput(Encode(chars), int(chars.size()), c);
        if (c == 0) return;
    }
    chars.push_back(c);
    Set(Encode(chars), true);
}

void InputField::Type(std::string_view utf8) {
    if (!focused || !IsInteractable()) return;
    const std::u32string typed = DecodeUtf8(utf8);
    // Each accepted character goes through Set by itself, so "ab" typed over a selected "old"
    // gives "a", then "ab", with ValueChanged raised for both.
    for (char32_t c : typed) Insert(c);
    // Replacing a selection with nothing typed still clears it.
    if (allSelected && typed.empty()) allSelected = false;
}

void InputField::PressKey(const KeyPress& key) {
    if (!focused) return;
    switch (key.key) {
        case Key::Backspace: {
            std::u32string chars = DecodeUtf8(text);
            if (allSelected)
                chars.clear();
            else if (!chars.empty())
                chars.pop_back();
            allSelected = false;
            Set(Encode(chars), true);
            break;
        }
        case Key::Return:
            // Ctrl+Return submits even when the field is multi-line.
            if (multiLine && !key.ctrl) {
                Insert('\n');
            } else {
                // Submitted comes before EndEdit, while the field still has focus. If a handler
                // ends the editing itself, the call below returns at once.
                Submitted.Raise(text);
                EndEditing(false);
            }
            break;
        case Key::Escape: EndEditing(true); break;
        case Key::A:
            if (key.ctrl) SelectAll();
            break;
        default: break;
    }
}

void InputField::ActivateInputField() {
    if (focused || !IsActiveAndEnabled() || !IsInteractable()) return;
    // The loop walks a copy because DeactivateInputField erases from the shared list, which would
    // invalidate the iterators.
    auto& all = FocusedFields();
    // One focused field a scene.
    for (const auto& f : std::vector<Ref<InputField>>(all))
        if (InputField* other = f.Get(); other && other != this && other->Object().GetScene() == Object().GetScene())
            other->DeactivateInputField();
    std::erase_if(all, [](const Ref<InputField>& f) { return !f; });
    all.emplace_back(*this);
    focused = true;
    focusedFrame = GetLoop().Frame();
    wasCanceled = false;
    caretShown = true;
    caretTime = GetLoop().Time().realTime;
    if (EventSystem* events = EventSystem::Of(GetScene()))
        events->PointerReleased.Add(*this, &InputField::PointerReleased);
    Show();
}

void InputField::DeactivateInputField() { EndEditing(false); }

// Every way of losing focus ends here. `canceled` only sets the flag; the text stays as it stands
// and goes to EndEdit either way.
void InputField::EndEditing(bool canceled) {
    if (!focused) return;
    // Cleared first so that a nested call does nothing, and so that Show drops the caret and may
    // bring back the placeholder.
    focused = false;
    wasCanceled = canceled;
    allSelected = false;
    std::erase_if(FocusedFields(), [this](const Ref<InputField>& f) { return !f || f.Is(this); });
    if (Object().GetScene())
        if (EventSystem* events = EventSystem::Of(GetScene()))
            events->PointerReleased.Remove(*this, &InputField::PointerReleased);
    Show();
    // Raised last, when the field has fully let go, so a handler may read WasCanceled or give
    // focus again.
    EndEdit.Raise(text);
}

void InputField::PointerReleased(const PointerEventData& event) {
    // The release whose click gave the focus (a tap on a button that opens a window with this
    // field) is not a tap elsewhere.
    if (GetLoop().Frame() == focusedFrame) return;
    // A tap elsewhere ends editing.
    SceneObject* pressed = event.pressRaycast.object.Get();
    if (!pressed || !pressed->IsChildOf(Object())) DeactivateInputField();
}

InputField* InputField::Focused(const Scene& scene) {
    for (const auto& f : FocusedFields())
        if (InputField* field = f.Get(); field && field->Object().GetScene() == &scene) return field;
    return nullptr;
}

// The focused field is looked up at each event, so one call per window and scene is enough however
// focus moves. The handlers hold `scene` by reference and must not run after it is gone.
void InputField::ListenTo(Window& window, Scene& scene) {
    window.TextEntered.Add(scene, [&scene](const std::string& typed) {
        if (InputField* field = Focused(scene)) field->Type(typed);
    });
    window.KeyPressed.Add(scene, [&scene](const KeyPress& key) {
        if (InputField* field = Focused(scene)) field->PressKey(key);
    });
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
    Selectable::Update();
    if (!focused) return;
    const double now = GetLoop().Time().realTime;
    // Restarting from `now` gives one flip at most per update, even after a long frame. Focus
    // gained at 10.0 s hides the caret at about 10.5 and shows it again at about 11.0.
    if (now - caretTime >= CaretBlinkSeconds) {
        caretTime = now;
        caretShown = !caretShown;
        Show();
    }
}

void InputField::Enabled() {
    Selectable::Enabled();
    // A label filled in through Describe has not passed through SetTextComponent, so markup is
    // turned off here too.
    if (Text* label = textComponent.Get()) label->richText = false;
    Show();
}

void InputField::Disabled() {
    // Editing ends before the base class shuts down, so a disabled field does not stay in the
    // focus list.
    EndEditing(false);
    Selectable::Disabled();
}

void InputField::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Value("text", text);
    fields.Value("characterLimit", characterLimit);
    fields.Enum("contentType", contentType, ContentTypeNames);
    fields.Value("multiLine", multiLine);
    fields.Required("textComponent", textComponent);
    fields.Optional("placeholder", placeholder);
}

}  // namespace Zestory
