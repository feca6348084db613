#pragma once
// The player's device-side memory, kept in "PlayersProfile.json": one-time marks (a hint was
// shown, a skin was looked at), counters, the match in progress, the event and activity last
// chosen on the map, survey and ladder marks, the season's end and the game-profile version the
// file belongs to.
//
// Every setter stores and then saves: it raises `SaveRequestEvent`, upon which the profile
// manager rewrites the whole file. Operations taking `save` save only when it is true.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/event.h"

namespace Zestory::Profile {

enum class SingleTimeType : std::int32_t {
    CollectSaladBurger = 6,
    SetBurgerSaladRecipe = 7,
    CollectLastRecipeSaladTutorialLevel = 8,
    EventsButtonJitter = 9,
    ShowInteriorsItems = 10,
    StudioLevelPassed = 12,
    SurveyRequestLevel = 13,
    EventChoose = 14,
    SurveyRequestRequested = 15,
    SkinLookedUp = 16,
    AvatarLookedUp = 17,
    BankItemLookedUp = 18,
    OfferLookedUp = 19,
    PhaseRewardReceiveTracked = 20,
    DefaultEventMatchCompletedTracked = 21,
    ChefLadderRewardPassed = 22,
};

enum class CounterType : std::int32_t {
    EventPlayedLevels = 1,
    TriesToShowHintAfterLose = 2,
    TrashBoxHelperShow = 3,
};

struct SingletimeIdentifier {
    std::string Id;
    std::int64_t SubId = 0;
};

// The marks of one type; the profile holds at most one per type.
struct Singletime {
    SingleTimeType Type{};
    std::vector<SingletimeIdentifier> Identifiers;
};

struct Counter {
    CounterType Type{};
    std::int32_t Id = 0;
    std::int32_t Value = 0;
};

// The state of the match in progress; a record belongs to one match.
struct MatchState {
    MatchState() = default;
    explicit MatchState(std::string matchId) : MatchId(std::move(matchId)) {}

    std::string MatchId;
    bool IsGameStarted = false;
    bool IsGameFinished = false;
    std::int64_t PrevBestResult = 0;
    bool IsNotPassedLevel = false;
    std::string AnalyticContext;

    // For logs.
    std::string ToString() const;
};

class LocalProfile {
public:
    static constexpr int PlayerNameLength = 15;

    // Not written to the file.
    Event<LocalProfile&> SaveRequestEvent;

    void Save() { SaveRequestEvent.Raise(*this); }

    bool UseKitchenNotify() const { return useKitchenNotify; }
    void SetUseKitchenNotify(bool value);
    std::int32_t SurveyButtonState() const { return surveyButtonState; }
    void SetSurveyButtonState(std::int32_t value);
    std::int32_t LastSelectedLevelIndex() const { return lastSelectedLevelIndex; }
    void SetLastSelectedLevelIndex(std::int32_t value);

    std::uint32_t CurrentEventId() const { return currentEventId; }
    std::uint32_t CurrentActivityId() const { return currentActivityId; }
    std::int64_t CurrentSubActivityId() const { return currentSubActivityId; }
    std::int64_t LastAvailableBeginnerSubActivityId() const { return lastAvailableBeginnerSubActivityId; }
    void SetCurrentActivity(std::uint32_t eventId, std::uint32_t activityId, std::int64_t subActivityId);
    void SetLastAvailableBeginnerSubActivityId(std::int64_t id);

    std::int64_t GetSeasonFinishTimeMs() const { return seasonFinishTimeMs; }
    void SetSeasonFinishTimeMs(std::int64_t timeMs, bool save);

    bool IsSurveyRequestShownForLevel(std::uint32_t levelId) const;
    // Not saved by itself: the list goes out with the next save.
    void SetSurveyRequestShownForLevel(std::uint32_t levelId);

    bool IsLadderCompleted(std::string_view boardId) const;
    // Appends even when the board is already listed.
    void MarkLadderCompleted(std::string_view boardId);

    // A mark with id "0" and sub id 0.
    void AddSingletime(SingleTimeType type, bool save);
    void AddSingletime(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId, bool save);
    void AddSingletime(SingleTimeType type, std::string_view id, std::int64_t subId, bool save);
    bool IsSingletimeHappened(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId) const;
    bool IsSingletimeHappened(SingleTimeType type, std::string_view id, std::int64_t subId) const;
    // Removes the last identifier with that id and sub id; saves when `save`, removed or not.
    void RemoveSingletime(SingleTimeType type, std::uint32_t instanceId, std::int64_t subId, bool save);
    void RemoveSingletime(SingleTimeType type, std::string_view id, std::int64_t subId, bool save);
    void RemoveSingletime(SingleTimeType type, const std::function<bool(std::string_view, std::int64_t)>& predicate,
                          bool save);
    // Empties the type's list; the type's element stays.
    void RemoveSingletime(SingleTimeType type, bool save);

    // Grows the first counter of (type, id) by `value` (wrapping as 32-bit), or appends one.
    void AddCounter(CounterType type, std::int32_t id, std::int32_t value, bool save);
    // The first counter of (type, id); false and 0 when there is none.
    bool TryGetCounterValue(CounterType type, std::int32_t id, std::int32_t& value) const;

    // A copy of the stored record. For another match the stored record first starts over for
    // `matchId`, in memory only.
    MatchState GetMatchState(std::string_view matchId);
    void SetMatchState(const MatchState& state);

    std::uint32_t TavoProfileVersion() const { return tavoProfileVersion; }
    void SetTavoProfileVersion(std::uint32_t version);

    // The file's object, keys in the file's order.
    nlohmann::ordered_json ToJson() const;
    // Keys that are missing keep their defaults, unknown keys are ignored. Throws
    // nlohmann::json::exception when the text is not JSON or a value has the wrong type.
    static void FromJson(const nlohmann::json& object, LocalProfile& profile);

private:
    Singletime* FindSingletime(SingleTimeType type);
    const Singletime* FindSingletime(SingleTimeType type) const;

    // Declaration order is the file's key order.
    bool useKitchenNotify = true;
    std::int32_t surveyButtonState = 0;
    std::int32_t lastSelectedLevelIndex = 0;
    std::int64_t seasonFinishTimeMs = 0;
    std::vector<std::uint32_t> surveyRequestShownLevels;
    std::vector<std::string> completedLadders;
    std::vector<Singletime> singleTimes;
    std::vector<Counter> counters;
    MatchState matchState;
    std::uint32_t currentEventId = 0;
    std::uint32_t currentActivityId = 0;
    std::int64_t currentSubActivityId = 0;
    std::int64_t lastAvailableBeginnerSubActivityId = 0;
    std::uint32_t tavoProfileVersion = 0;
};

}  // namespace Zestory::Profile
