#pragma once
// Texts of the interface: a label that shows a text key, the descriptions of simple tokens (the
// requirement tokens of the configuration), and a plain click relay.
//
//     Caption: {Text: {}, TextLocalizator: {key: ok}}

#include <string>
#include <string_view>

#include "base/event.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/localization_manager.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"

namespace Zestory {

// Shows the text of `key` in the label on its object, once, when created.
class TextLocalizator : public Component {
public:
    const std::string& Key() const { return key; }
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    std::string key;
};

class SimplePointerClickHandler : public Component, public IPointerClickHandler {
public:
    Event<> OnClick;
    void OnPointerClick(PointerEventData& /*event*/) override { OnClick.Raise(); }
};

namespace SimpleTokenUtil {
// The text of a token's description key (short or long) with its parameter in place of "{0}":
// the account level, or the activity's name; `paramFormat` (when not empty) wraps the parameter.
// A token missing from the configuration, or without a visual, reads as "#no_key".
std::string GetSimpleTokenDescription(const Configs::SimpleTokenTypesConfigEntity& tokens,
                                      const Configs::EventsConfigEntity& events, const LocalizationManager& loc,
                                      std::string_view token, std::string_view paramFormat, bool isShort);
// The same with the game's configuration and text table; "#no_key" before they exist.
std::string GetSimpleTokenDescription(std::string_view token, std::string_view paramFormat, bool isShort);
// The text of the activity's name key.
std::string GetActivityName(const Configs::EventsConfigEntity& events, const LocalizationManager& loc,
                            std::uint32_t activityId);
}  // namespace SimpleTokenUtil

}  // namespace Zestory
