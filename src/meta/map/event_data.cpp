/*
 * Checks the simple tokens an event or activity requires against the profile, and looks up an
 * activity's display texts. Nothing is cached, so each call reflects the tokens held at that
 * moment, even on an old copy of a record.
 */
#include "meta/map/event_data.h"

#include "meta/meta_services.h"
#include "profile/profile_facade.h"

namespace Zestory {

namespace {

// Config order decides the answer: if the first and third tokens are both missing, the first is
// returned.
std::string FirstMissing(const std::vector<std::string>& tokens) {
    const auto& held = MetaServices::Profile().SimpleTokens();
    for (const auto& token : tokens) {
        if (!held.Contains(token)) return token;
    }
    return {};
}

// An empty list passes, so an event without requirements is available to everyone.
bool HoldsAll(const std::vector<std::string>& tokens) {
    const auto& held = MetaServices::Profile().SimpleTokens();
    for (const auto& token : tokens) {
        if (!held.Contains(token)) return false;
    }
    return true;
}

}  // namespace

bool ActivityData::IsAvailable() const { return HoldsAll(ActivityRequiredSimpleTokens); }
std::string ActivityData::GetFirstRequirementSimpleToken() const { return FirstMissing(ActivityRequiredSimpleTokens); }
std::string ActivityData::GetName() const { return MetaServices::Text(Visual.VisualInfo.name()); }
std::string ActivityData::GetSubName() const { return MetaServices::Text(Visual.VisualInfo.subname()); }
std::string ActivityData::GetDifficultyName() const { return MetaServices::Text(Visual.VisualInfo.difficultyname()); }

bool EventData::IsAvailable() const { return HoldsAll(EventRequiredSimpleTokens); }
std::string EventData::GetFirstRequirementSimpleToken() const { return FirstMissing(EventRequiredSimpleTokens); }

}  // namespace Zestory
