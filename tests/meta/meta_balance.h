/*
 * Keeps the meta tests' balance as protobuf text, one string for each kind of configuration, in
 * the form that PutConfig parses into a message and stores in the container. The strings are
 * joined only by the numbers and token names they repeat: activity, level and event ids and simple
 * token keys have to agree between them, and no code here checks that. MetaLadderEvents uses event
 * ids 1 and 3 and activity ids 11 and 31 again with other contents, so it takes the place of
 * MetaEvents and is not an addition to it.
 */
#pragma once
// A small balance for the meta game's tests. The stepped clock starts at 2026-01-01 00:00 UTC.
//   event 1, a kitchen of stages: activity 11 (levels 101-103 in order, a gold cap of 100 an hour,
//            manual rewards at 10..50), then activity 12;
//   event 2, the beginners' phases: activity 21, run 5 from 00:00 to 12:00 on 1 January;
//   event 3, the default phases behind the token "event_online_open": activity 31, run 7 all January.

#include <string>

namespace Zestory::Testing {

// Gives only the braced body of a reward message, so the caller's text has to end with the field
// name. After "Manual ", Reward(1003, 30) yields { ID: 1003 Tokens { TokenTypeID: 'gold' Count: 30
// } }, and the caller still closes the enclosing Rewards block.
inline std::string Reward(int id, int gold) {
    return "{ ID: " + std::to_string(id) + " Tokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) + " } }";
}

// Each reward here pays as much gold as its threshold and has an id of its own, so either number
// tells a test which step was paid: threshold 40 in activity 11 is reward 1004 with 40 gold. Keep
// both unique within an activity when adding steps. Event 1 lists its activities under Stages, the
// other two under Phases.
inline const std::string MetaEvents = R"(
Events {
  ID: 1
  Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
  Stages {
    Activities {
      ID: 11 KitchenID: 1
      Levels { Levels: 101 Levels: 102 Levels: 103 LevelsChainOrder: LevelsChainOrderConsequent
               GoldCapSettings { Threshold: 100 DurationMs: 3600000 } }
      Progress {
        Rewards { Threshold: 10 Manual )" +
                                      Reward(1001, 10) + R"( }
        Rewards { Threshold: 20 Manual )" +
                                      Reward(1002, 20) + R"( }
        Rewards { Threshold: 30 Manual )" +
                                      Reward(1003, 30) + R"( }
        Rewards { Threshold: 40 Manual )" +
                                      Reward(1004, 40) + R"( }
        Rewards { Threshold: 50 Manual )" +
                                      Reward(1005, 50) + R"( }
      }
      Visual { Name: 'activity_burger' SubName: 'activity_burger_sub' }
    }
    Activities { ID: 12 KitchenID: 1 Levels { Levels: 111 } Progress { Rewards { Threshold: 5 Manual )" +
                                      Reward(1201, 5) + R"( } } }
  }
}
Events {
  ID: 2
  Visual { EventVisualType: EventVisualTypeBeginner }
  Phases { Activities { ID: 21 KitchenID: 1 Levels { Levels: 201 }
                        Progress { Rewards { Threshold: 10 Manual )" +
                                      Reward(2001, 10) + R"( } } } }
}
Events {
  ID: 3
  RequiredSimpleTokens: 'event_online_open'
  Visual { EventVisualType: EventVisualTypeDefault }
  Phases { Activities { ID: 31 KitchenID: 1 Levels { Levels: 301 }
                        Progress { Rewards { Threshold: 10 Manual )" +
                                      Reward(3001, 10) + R"( } } } }
}
)";

// The cron fields run second, minute, hour, day, month, year, so '0 0 12 1 1 2026' is noon on 1
// January and '0 0 0 1 2 2026' is midnight on 1 February. From the clock's start, run 5 reaches
// its finish after 43200000 ms, while run 7 still has most of its month left. Event 1 has no
// entry.
inline const std::string MetaSchedule = R"(
Events { ID: 2 Schedule { ActivityID: 21 SubActivityID: 5
                          CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 12 1 1 2026' } } }
Events { ID: 3 Schedule { ActivityID: 31 SubActivityID: 7
                          CronRangeSpec { Start: '0 0 0 1 1 2026' Finish: '0 0 0 1 2 2026' } } }
)";

// The key 'event_online_open' is spelled the same in event 3 and in the second passive booster, so
// a rename has to reach all three. The ids are 0 and 3, not consecutive, and 0 belongs to a real
// token.
inline const std::string MetaSimpleTokens = R"(
SimpleTokenTypes { key: 'tutorial_done' value { IntTokenTypeID: 0 } }
SimpleTokenTypes { key: 'event_online_open' value { IntTokenTypeID: 3 } }
)";

// Refers to the first level of activity 11's ordered chain.
inline const std::string MetaTutorial = R"(
Items { ID: 501 Level { ActivityID: 11 LevelID: 101 } }
)";

// The 90500 ms timer is 90.5 seconds, not a whole number of them. The two levels differ in shape
// too: 101 has two goal steps with the split on, 102 a single step with it off. Levels 103, 111,
// 201 and 301 from MetaEvents have no entry.
inline const std::string MetaLevels = R"(
Levels { LevelID: 101 TimerMs: 90500 GoalType: GoalTypeEarnMoney GoalsSteps: 40 GoalsSteps: 80 GoalSplit: true }
Levels { LevelID: 102 TimerMs: 120000 GoalType: GoalTypeEarnMoney GoalsSteps: 60 GoalSplit: false }
)";

// There are as many slots as boosters, and only the second booster names a required token, the one
// event 3 also requires.
inline const std::string MetaBoosters = R"(
Passive { Items { ID: 1 Name: 'extra_money' Grades { Rank: 0 } }
          Items { ID: 2 Name: 'patient_customers' RequiredSimpleTokens: 'event_online_open' Grades { Rank: 0 } }
          AvailableSlots: 2 }
)";

// A kitchen with an offline ladder (activity 11) and a default event with a live ladder whose two
// runs have boards (activities 31 and 32).
inline const std::string MetaLadderEvents = R"(
Events {
  ID: 1
  Visual { EventSortOrder: 1 EventVisualType: EventVisualTypeKitchen }
  Stages { Activities {
    ID: 11 KitchenID: 1 Levels { Levels: 101 }
    Progress { Rewards { Threshold: 1000 Manual { ID: 1001 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
    FakeLadder {
      Rewards { PlaceRange { From: 1 To: 1 } Reward { ID: 901 Tokens { TokenTypeID: 'gems' Count: 10 } } }
      Players { Name: 'Rosa' AvatarID: 1 Score: 300 }
      Players { Name: 'Mateo' AvatarID: 1 Score: 200 }
      Players { Name: 'Ingrid' AvatarID: 1 Score: 100 }
    }
    Visual { Name: 'activity_burger' SubName: 'activity_burger_sub' }
  } }
}
Events {
  ID: 3
  Visual { EventVisualType: EventVisualTypeDefault }
  Phases {
    Activities {
      ID: 31 KitchenID: 1 Levels { Levels: 301 }
      Progress { Rewards { Threshold: 10 Manual { ID: 3001 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
      Ladder {
        Rewards { PlaceRange { From: 1 To: 1 } Reward { ID: 951 Tokens { TokenTypeID: 'gems' Count: 50 } } }
        Rewards { PlaceRange { From: 2 To: -1 } Reward { ID: 952 Tokens { TokenTypeID: 'gold' Count: 20 } } }
      }
      Visual { Name: 'duel_first' SubName: 'duel_first_sub' }
    }
    Activities {
      ID: 32 KitchenID: 1 Levels { Levels: 302 }
      Progress { Rewards { Threshold: 10 Manual { ID: 3002 Tokens { TokenTypeID: 'gold' Count: 5 } } } }
      Ladder { Rewards { PlaceRange { From: 1 To: -1 } Reward { ID: 961 Tokens { TokenTypeID: 'gold' Count: 9 } } } }
      Visual { Name: 'duel_second' SubName: 'duel_second_sub' }
    }
  }
}
)";

}  // namespace Zestory::Testing
