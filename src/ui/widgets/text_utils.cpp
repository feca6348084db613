/*
 * Turns text keys and configuration tokens into text for the player. `TextLocalizator` fills the
 * label beside it, while the token functions find the token's visual, choose its long or short key
 * and put a level or activity name into the text. The shorter overload only fetches the current
 * configuration entities and text table, then hands over to the full one.
 */
#include "ui/widgets/text_utils.h"

#include "base/format.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"

namespace Zestory {

ZESTORY_COMPONENT(TextLocalizator);
ZESTORY_COMPONENT(SimplePointerClickHandler);

void TextLocalizator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("key", key);
}

void TextLocalizator::Created() {
    // Without a label or a localization manager nothing is written, and the label keeps the text
    // it was made with.
    if (auto* label = Object().GetComponent<Text>())
        if (auto* loc = LocalizationManager::Instance()) label->SetText(loc->Get(key));
}

std::string SimpleTokenUtil::GetActivityName(const Configs::EventsConfigEntity& events, const LocalizationManager& loc,
                                             std::uint32_t activityId) {
    return loc.Get(events.GetActivityName(activityId));
}

std::string SimpleTokenUtil::GetSimpleTokenDescription(const Configs::SimpleTokenTypesConfigEntity& tokens,
                                                       const Configs::EventsConfigEntity& events,
                                                       const LocalizationManager& loc, std::string_view token,
                                                       std::string_view paramFormat, bool isShort) {
    const auto type = tokens.GetSimpleTokenType(token);
    if (!type || !type->has_visual()) return loc.Get("", {""});
    const auto& visual = type->visual();
    // `key` is a reference into the visual reached through `type`, so `type` has to stay in scope
    // until the final lookup.
    const std::string& key = isShort ? visual.shortlockey() : visual.lockey();
    std::string parameter;
    // The account is tested first and at most one source is used. With neither, the parameter
    // stays empty.
    if (visual.has_account())
        parameter = std::to_string(visual.account().level());
    else if (visual.has_activity())
        parameter = GetActivityName(events, loc, visual.activity().activityid());
    // Tests the format, not the parameter, so the wrapping is applied even around an empty
    // parameter.
    if (!paramFormat.empty()) parameter = Logger::SafeFormat(paramFormat, parameter);
    return loc.Get(key, {parameter});
}

std::string SimpleTokenUtil::GetSimpleTokenDescription(std::string_view token, std::string_view paramFormat,
                                                       bool isShort) {
    // Looked up each time: a game made again in the same process has a configuration manager of
    // its own, and the entities of the first are gone with it.
    const LocalizationManager* loc = Game::Loc();
    // Without a text table there is nothing to look the fallback up in, so it is written out here;
    // when only the entities are missing, the table supplies it.
    if (!Game::configs || !loc) return "#no_key";
    const auto* tokens = Game::configs->Get<Configs::SimpleTokenTypesConfigEntity>();
    const auto* events = Game::configs->Get<Configs::EventsConfigEntity>();
    if (!tokens || !events) return loc->Get("", {""});
    return GetSimpleTokenDescription(*tokens, *events, *loc, token, paramFormat, isShort);
}

}  // namespace Zestory
