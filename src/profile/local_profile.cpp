/*
 * Holds the player's device-side state in memory and turns it into JSON and back. Setters change a
 * field and then raise the save event with the whole object, so whatever was changed earlier
 * without a save goes out along with it. Single-time marks are grouped by type, and their
 * overloads all end in one text id plus a sub id; counters are keyed by type and id. `ToJson` and
 * `FromJson` must agree on key names, because a key that is not found is silently skipped on
 * reading.
 */
#include "profile/local_profile.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Zestory::Profile {
namespace {

// Reads `key` into `value` when present; a present value of the wrong type throws.
template <class T>
void ReadKey(const nlohmann::json& object, const char* key, T& value) {
    // A key that holds null counts as present, so it throws for the field types used here instead
    // of keeping the default.
    const auto it = object.find(key);
    if (it != object.end()) it->get_to(value);
}

// Reads the enum through its 32-bit number. The number is not checked against the enumerators, so
// an unknown type is kept as it is and written back unchanged by `ToJson`.
template <class Enum>
void ReadEnum(const nlohmann::json& object, const char* key, Enum& value) {
    std::int32_t raw = static_cast<std::int32_t>(value);
    ReadKey(object, key, raw);
    value = static_cast<Enum>(raw);
}

// Needed before any `find`: on a value that is not an object `find` reports the key as missing, so
// a damaged file would pass for one full of defaults. Throws the same exception family as a failed
// `get_to`, so callers have one kind to catch.
void RequireObject(const nlohmann::json& value, const char* what) {
    if (!value.is_object())
        throw nlohmann::json::type_error::create(302, fmt::format("{} is not an object", what), &value);
}

// Without this check a range-for would still run over an object's values, or once over a plain
// number, and take them for list elements.
void RequireArray(const nlohmann::json& value, const char* what) {
    if (!value.is_array())
        throw nlohmann::json::type_error::create(302, fmt::format("{} is not an array", what), &value);
}

}  // namespace

std::string MatchState::ToString() const {
    return fmt::format(
        "MatchState (MatchId: {}, IsGameFinished: {}, PrevBestResult: {}, IsNotPassedLevel: {}, "
        "IsGameStarted {})",
        MatchId, IsGameFinished, PrevBestResult, IsNotPassedLevel, IsGameStarted);
}

// The field is set before `Save` because listeners receive this object and read the new value from
// it. Setting an unchanged value still raises the event.
void LocalProfile::SetUseKitchenNotify(bool value) {
    useKitchenNotify = value;
    Save();
}

void LocalProfile::SetSurveyButtonState(std::int32_t value) {
    surveyButtonState = value;
    Save();
}

void LocalProfile::SetLastSelectedLevelIndex(std::int32_t value) {
    lastSelectedLevelIndex = value;
    Save();
}

// The three ids change together before the single save, so a listener cannot see a new event
// paired with the old activity.
void LocalProfile::SetCurrentActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId) {
    currentEventId = eventId;
    currentActivityId = activityId;
    currentSubActivityId = subActivityId;
    Save();
}

void LocalProfile::SetLastAvailableBeginnerSubActivityId(std::int64_t id) {
    lastAvailableBeginnerSubActivityId = id;
    Save();
}

// With `save` false the time stays in memory until any later save, and is lost if none follows.
void LocalProfile::SetSeasonFinishTimeMs(std::int64_t timeMs, bool save) {
    seasonFinishTimeMs = timeMs;
    if (save) Save();
}

bool LocalProfile::IsSurveyRequestShownForLevel(std::uint32_t levelId) const {
    return std::ranges::find(surveyRequestShownLevels, levelId) != surveyRequestShownLevels.end();
}

// The check keeps each level in the list once, however often it is reported.
void LocalProfile::SetSurveyRequestShownForLevel(std::uint32_t levelId) {
    if (!IsSurveyRequestShownForLevel(levelId)) surveyRequestShownLevels.push_back(levelId);
}

bool LocalProfile::IsLadderCompleted(std::string_view boardId) const {
    return std::ranges::find(completedLadders, boardId) != completedLadders.end();
}

void LocalProfile::MarkLadderCompleted(std::string_view boardId) {
    completedLadders.emplace_back(boardId);
    Save();
}

// The pointer leads into `singleTimes`, so it must not be kept across an addition to that vector,
// which may move the elements. Null when the type has no element yet.
Singletime* LocalProfile::FindSingletime(SingleTimeType type) {
    const auto it = std::ranges::find(singleTimes, type, &Singletime::Type);
    return it == singleTimes.end() ? nullptr : &*it;
}

const Singletime* LocalProfile::FindSingletime(SingleTimeType type) const {
    const auto it = std::ranges::find(singleTimes, type, &Singletime::Type);
    return it == singleTimes.end() ? nullptr : &*it;
}

// The id "0" is also the text of instance id 0, so this mark is found by the numeric overload with
// instance id 0 and sub id 0.
void LocalProfile::AddSingletime(SingleTimeType type, bool save) { AddSingletime(type, "0", 0, save); }

// Instance ids are stored as decimal text: 42 becomes "42", and the numeric and text overloads
// therefore share the same marks.
void LocalProfile::AddSingletime(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId, bool save) {
    AddSingletime(type, std::to_string(instanceId), subId, save);
}

void LocalProfile::AddSingletime(SingleTimeType type, std::string_view id, std::int64_t subId, bool save) {
    // An existing element is extended, and only by an identifier it lacks; this keeps one element
    // per type and no duplicates among added marks.
    if (Singletime* element = FindSingletime(type)) {
        if (!IsSingletimeHappened(type, id, subId)) element->Identifiers.push_back({std::string(id), subId});
    } else {
        singleTimes.push_back({type, {{std::string(id), subId}}});
    }
    // The save follows even when the mark was already there and nothing changed.
    if (save) Save();
}

bool LocalProfile::IsSingletimeHappened(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId) const {
    return IsSingletimeHappened(type, std::to_string(instanceId), subId);
}

// Id and sub id must both match. A type whose list was emptied answers false, just like a type
// never marked.
bool LocalProfile::IsSingletimeHappened(SingleTimeType type, std::string_view id, std::int64_t subId) const {
    const Singletime* element = FindSingletime(type);
    if (!element) return false;
    return std::ranges::any_of(element->Identifiers,
                               [&](const SingletimeIdentifier& i) { return i.Id == id && i.SubId == subId; });
}

void LocalProfile::RemoveSingletime(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId, bool save) {
    RemoveSingletime(type, std::to_string(instanceId), subId, save);
}

void LocalProfile::RemoveSingletime(SingleTimeType type, std::string_view id, std::int64_t subId, bool save) {
    if (Singletime* element = FindSingletime(type)) {
        auto& ids = element->Identifiers;
        const auto last = std::find_if(ids.rbegin(), ids.rend(),
                                       [&](const SingletimeIdentifier& i) { return i.Id == id && i.SubId == subId; });
        // A reverse iterator's `base()` points one past its element, hence the `next`. With three
        // identifiers and the match at index 1, `last.base()` is index 2 and `next(last).base()`
        // is index 1, the one to erase.
        if (last != ids.rend()) ids.erase(std::next(last).base());
    }
    if (save) Save();
}

void LocalProfile::RemoveSingletime(SingleTimeType type,
                                    const std::function<bool(std::string_view, std::int64_t)>& predicate, bool save) {
    if (Singletime* element = FindSingletime(type)) {
        auto& ids = element->Identifiers;
        // Runs backwards so that erasing shifts only elements already tested: after erasing index
        // 1 of three, the old index 2 moves to 1 and the loop goes on with 0. An empty list never
        // enters the loop. The predicate gets a view of the stored id, valid only during the call,
        // and must not change this list itself.
        for (std::size_t i = ids.size(); i-- > 0;)
            if (predicate(ids[i].Id, ids[i].SubId)) ids.erase(ids.begin() + std::ptrdiff_t(i));
    }
    if (save) Save();
}

void LocalProfile::RemoveSingletime(SingleTimeType type, bool save) {
    if (Singletime* element = FindSingletime(type)) element->Identifiers.clear();
    if (save) Save();
}

// The sum is made in unsigned arithmetic because signed overflow is undefined: 2147483647 plus 1
// gives -2147483648. A new counter starts at `value`, and a negative `value` counts down.
void LocalProfile::AddCounter(CounterType type, std::int32_t id, std::int32_t value, bool save) {
    const auto it = std::ranges::find_if(counters, [&](const Counter& c) { return c.Type == type && c.Id == id; });
    if (it != counters.end())
        it->Value = std::int32_t(std::uint32_t(it->Value) + std::uint32_t(value));
    else
        counters.push_back({type, id, value});
    if (save) Save();
}

bool LocalProfile::TryGetCounterValue(CounterType type, std::int32_t id, std::int32_t& value) const {
    const auto it = std::ranges::find_if(counters, [&](const Counter& c) { return c.Type == type && c.Id == id; });
    // The output is overwritten in both cases, so a default put there by the caller does not
    // survive a miss.
    value = it != counters.end() ? it->Value : 0;
    return it != counters.end();
}

// Only one record is held. Asking for "m1", then "m2", then "m1" again returns a blank record for
// "m1". Changes to the returned copy count only once they are passed to `SetMatchState`.
MatchState LocalProfile::GetMatchState(std::string_view matchId) {
    if (matchState.MatchId != matchId) matchState = MatchState(std::string(matchId));
    return matchState;
}

// Replaces the whole record, its match id included, whichever match was stored before.
void LocalProfile::SetMatchState(const MatchState& state) {
    matchState = state;
    Save();
}

void LocalProfile::SetTavoProfileVersion(std::uint32_t version) {
    tavoProfileVersion = version;
    Save();
}

nlohmann::ordered_json LocalProfile::ToJson() const {
    // Lists start as explicit arrays so that an empty one is written as [] and not null, which
    // `FromJson` would reject.
    nlohmann::ordered_json singles = nlohmann::ordered_json::array();
    for (const Singletime& s : singleTimes) {
        nlohmann::ordered_json ids = nlohmann::ordered_json::array();
        for (const SingletimeIdentifier& i : s.Identifiers) ids.push_back({{"Id", i.Id}, {"SubId", i.SubId}});
        // Types are written as numbers, so the enumerators' values are part of the file format:
        // renumbering one would give stored marks another meaning.
        singles.push_back({{"Type", std::int32_t(s.Type)}, {"Identifiers", std::move(ids)}});
    }
    nlohmann::ordered_json counterList = nlohmann::ordered_json::array();
    for (const Counter& c : counters)
        counterList.push_back({{"Type", std::int32_t(c.Type)}, {"Id", c.Id}, {"Value", c.Value}});
    nlohmann::ordered_json match = {
        {"MatchId", matchState.MatchId},
        {"IsGameStarted", matchState.IsGameStarted},
        {"IsGameFinished", matchState.IsGameFinished},
        {"PrevBestResult", matchState.PrevBestResult},
        {"IsNotPassedLevel", matchState.IsNotPassedLevel},
        {"AnalyticContext", matchState.AnalyticContext},
    };
    // The ordered object keeps insertion order, so the order of these assignments is the order of
    // keys in the file.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["useKitchenNotify"] = useKitchenNotify;
    object["surveyButtonState"] = surveyButtonState;
    object["lastSelectedLevelIndex"] = lastSelectedLevelIndex;
    object["seasonFinishTimeMs"] = seasonFinishTimeMs;
    object["surveyRequestShownLevels"] = surveyRequestShownLevels;
    object["completedLadders"] = completedLadders;
    object["singleTimes"] = std::move(singles);
    object["counters"] = std::move(counterList);
    object["matchState"] = std::move(match);
    object["currentEventId"] = currentEventId;
    object["currentActivityId"] = currentActivityId;
    object["currentSubActivityId"] = currentSubActivityId;
    object["lastAvailableBeginnerSubActivityId"] = lastAvailableBeginnerSubActivityId;
    object["tavoProfileVersion"] = tavoProfileVersion;
    return object;
}

// Fills `p` in place and raises no save event. A throw midway leaves the keys read so far applied:
// with a bad "counters" value, the single-time marks are already replaced.
void LocalProfile::FromJson(const nlohmann::json& object, LocalProfile& p) {
    RequireObject(object, "the local profile");
    ReadKey(object, "useKitchenNotify", p.useKitchenNotify);
    ReadKey(object, "surveyButtonState", p.surveyButtonState);
    ReadKey(object, "lastSelectedLevelIndex", p.lastSelectedLevelIndex);
    ReadKey(object, "seasonFinishTimeMs", p.seasonFinishTimeMs);
    ReadKey(object, "surveyRequestShownLevels", p.surveyRequestShownLevels);
    ReadKey(object, "completedLadders", p.completedLadders);
    if (const auto it = object.find("singleTimes"); it != object.end()) {
        RequireArray(*it, "singleTimes");
        // The stored list replaces the current one instead of adding to it. This happens only when
        // the key is present; otherwise the current marks stay.
        p.singleTimes.clear();
        for (const auto& element : *it) {
            RequireObject(element, "a single-time mark");
            Singletime s;
            ReadEnum(element, "Type", s.Type);
            // An element without identifiers is kept with an empty list, the same state that
            // clearing a type leaves behind.
            if (const auto ids = element.find("Identifiers"); ids != element.end()) {
                RequireArray(*ids, "Identifiers");
                for (const auto& id : *ids) {
                    RequireObject(id, "an identifier");
                    SingletimeIdentifier i;
                    ReadKey(id, "Id", i.Id);
                    ReadKey(id, "SubId", i.SubId);
                    s.Identifiers.push_back(std::move(i));
                }
            }
            p.singleTimes.push_back(std::move(s));
        }
    }
    if (const auto it = object.find("counters"); it != object.end()) {
        RequireArray(*it, "counters");
        p.counters.clear();
        for (const auto& element : *it) {
            RequireObject(element, "a counter");
            // A fresh counter per element, so a missing key reads as zero and not as the previous
            // element's value.
            Counter c;
            ReadEnum(element, "Type", c.Type);
            ReadKey(element, "Id", c.Id);
            ReadKey(element, "Value", c.Value);
            p.counters.push_back(c);
        }
    }
    // Unlike the lists, the match record is merged key by key: fields missing in the file keep
    // what `p` held.
    if (const auto it = object.find("matchState"); it != object.end()) {
        RequireObject(*it, "matchState");
        ReadKey(*it, "MatchId", p.matchState.MatchId);
        ReadKey(*it, "IsGameStarted", p.matchState.IsGameStarted);
        ReadKey(*it, "IsGameFinished", p.matchState.IsGameFinished);
        ReadKey(*it, "PrevBestResult", p.matchState.PrevBestResult);
        ReadKey(*it, "IsNotPassedLevel", p.matchState.IsNotPassedLevel);
        ReadKey(*it, "AnalyticContext", p.matchState.AnalyticContext);
    }
    ReadKey(object, "currentEventId", p.currentEventId);
    ReadKey(object, "currentActivityId", p.currentActivityId);
    ReadKey(object, "currentSubActivityId", p.currentSubActivityId);
    ReadKey(object, "lastAvailableBeginnerSubActivityId", p.lastAvailableBeginnerSubActivityId);
    ReadKey(object, "tavoProfileVersion", p.tavoProfileVersion);
}

}  // namespace Zestory::Profile
