#include "server/economy/player_progress.h"

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

namespace Zestory::Server {
namespace {

// Two runs of activity 22, the newer first, and one of activity 31.
pdata::PDataGameBase Played() {
    pdata::PDataGameBase game;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(
        R"(Events { Events { ID: 4 Activity { ID: 22 SubActivityID: 2 Progress { Value: 7 } } }
                    Events { ID: 4 Activity { ID: 22 SubActivityID: 1 Progress { Value: 30 } } }
                    Events { ID: 5 Activity { ID: 31 Progress { Value: 12 } } } })",
        &game));
    return game;
}

TEST(PlayerProgress, ProgressIsReadFromTheActivitysOwnEntries) {
    const pdata::PDataGameBase game = Played();
    EXPECT_EQ(ActivityProgress(game, 22, 1), 30u);
    EXPECT_EQ(ActivityProgress(game, 22, 2), 7u);
    EXPECT_EQ(ActivityProgress(game, 22, 3), 0u);
    EXPECT_EQ(ActivityProgress(game, 31, 0), 12u);
    // The first entry is the newest run's.
    EXPECT_EQ(BestActivityProgress(game, 22), 7u);
    EXPECT_EQ(BestActivityProgress(game, 31), 12u);
    EXPECT_EQ(BestActivityProgress(game, 40), 0u);
}

}  // namespace
}  // namespace Zestory::Server
