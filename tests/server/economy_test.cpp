// The economy by the balance's own rules and the player's real wallet.

#include <gmock/gmock.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "config/game_config/config_reward.pb.h"
#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "server/balance.h"
#include "server/economy/wallet.h"
#include "server/store/account_store.h"
#include "server_fixture.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/ratings/ratings.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Testing {
namespace {

using ::testing::ElementsAre;

class Economy : public ServerTest {
protected:
    // A registered device with its socket open, on a fresh or a regular account.
    void SignIn(const std::string& account = "fresh", bool cheats = false) {
        StartBackEnd([&](Server::BackEndOptions& options) {
            options.newAccount = account;
            options.allowCheats = cheats;
        });
        device = Client().Register();
        ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    }

    // Time has passed and the session has lapsed: the game signs in again, as it would on the 403.
    // The socket of the lapsed session is closed with it.
    void SignInAgain() {
        ASSERT_EQ(Client().Authenticate(device), 200);
        Client().WaitClosed();
        ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    }

    events::Event Buy(const std::string& lot, const std::string& requestId = "") {
        tavo::MakeInGamePurchaseRequest request;
        request.set_lottypeid(lot);
        return Client().Call("/tavo/MakeInGamePurchase", request, requestId);
    }

    events::Event Take(std::int64_t rewardId, std::uint32_t source, std::int64_t groupId = 0) {
        tavo::TakeRewardRequest request;
        request.set_rewardid(rewardId);
        request.set_source(source);
        request.set_groupid(groupId);
        return Client().Call("/tavo/TakeReward", request);
    }

    std::uint64_t GameVersion() {
        std::uint64_t version = 0;
        GameProfile(Client(), &version);
        return version;
    }

    Device device;
};

// The diff of a game-logic answer: its one entry, of the game profile.
DiffEntry GameDiff(const events::Event& answer, int diffField) {
    std::string bytes;
    if (diffField == 1) {
        tavo::CompleteTutorialResponse response;
        EXPECT_TRUE(response.ParseFromString(answer.payload()));
        bytes = response.pdatadiff();
    } else {
        tavo::TakeRewardResponse response;  // Rewards 1, PDataDiff 2, like the purchases
        EXPECT_TRUE(response.ParseFromString(answer.payload()));
        bytes = response.pdatadiff();
    }
    const auto entries = DiffEntries(bytes);
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? DiffEntry{} : entries.front();
}

config_game::RewardList RewardsOf(const events::Event& answer) {
    tavo::TakeRewardResponse response;
    EXPECT_TRUE(response.ParseFromString(answer.payload()));
    config_game::RewardList list;
    EXPECT_TRUE(list.ParseFromString(response.rewards()));
    return list;
}

// A price is paid when the wallet holds at least its total of each token, the entries of one token
// added up: the exact amount pays and leaves nothing, one less pays nothing.
TEST(Wallet, APriceIsPaidFromExactlyItsTotalAndNotFromOneLess) {
    const auto price = [](std::initializer_list<std::pair<const char*, std::uint32_t>> tokens) {
        config_game::Price made;
        for (const auto& [id, count] : tokens) {
            auto* token = made.add_tokens();
            token->set_tokentypeid(id);
            token->set_count(count);
        }
        return made;
    };
    const struct {
        const char* what;
        std::uint32_t gold, gems;
        config_game::Price price;
        bool pays;
        std::uint32_t goldLeft, gemsLeft;
    } cases[] = {
        {"exactly the price", 80, 0, price({{"gold", 80}}), true, 0, 0},
        {"one less", 79, 5, price({{"gold", 80}}), false, 79, 5},
        {"more", 300, 0, price({{"gold", 80}}), true, 220, 0},
        {"two entries of one token, exactly", 80, 0, price({{"gold", 50}, {"gold", 30}}), true, 0, 0},
        {"two entries of one token, one less", 79, 0, price({{"gold", 50}, {"gold", 30}}), false, 79, 0},
        {"two tokens, both exact", 10, 3, price({{"gold", 10}, {"gems", 3}}), true, 0, 0},
        {"two tokens, one short", 10, 2, price({{"gold", 10}, {"gems", 3}}), false, 10, 2},
        {"a token the wallet lacks", 10, 0, price({{"gems", 1}}), false, 10, 0},
    };
    for (const auto& c : cases) {
        pdata::Tokens tokens;
        Server::AddTokens(tokens, "gold", c.gold);
        Server::AddTokens(tokens, "gems", c.gems);
        EXPECT_EQ(Server::CanPay(tokens, c.price), c.pays) << c.what;
        EXPECT_EQ(Server::Pay(tokens, c.price), c.pays) << c.what;
        EXPECT_EQ(Server::TokenCount(tokens, "gold"), c.goldLeft) << c.what;
        EXPECT_EQ(Server::TokenCount(tokens, "gems"), c.gemsLeft) << c.what;
    }
}

// A grade reward raises the one entry its device has, never a second, and only upwards; what the
// profile has no place for is left out with a warning, and only what the reward holds.
TEST(Wallet, AGradeRewardRaisesTheDevicesOneEntryAndLeavesOutOnlyWhatTheRewardHolds) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    pdata::PDataGameBase game;
    config_game::Reward reward;
    auto& grade = *reward.add_kitchendevicegrades();
    grade.set_kitchenid(1);
    grade.set_devicetypeid(config_common::DeviceTypeID(3));
    grade.set_gradetype(config_common::GradeType(1));
    for (const std::uint32_t level : {2u, 1u, 3u}) {
        grade.set_gradelevel(level);
        Server::ApplyReward(game, reward, balance.Configs());
    }
    ASSERT_EQ(game.kitchens().kitchens_size(), 1);
    EXPECT_EQ(game.kitchens().kitchens(0).devices_size(), 1);
    EXPECT_EQ(Server::DeviceGradeLevel(game, 1, config_common::DeviceTypeID(3), config_common::GradeType(1)), 3u);
    EXPECT_EQ(Server::TokenCount(game.tokens(), "upgrade_icecream"), 3u) << "one step a level gained";
    EXPECT_FALSE(LogContains("left out"));
    // A kitchen that the balance lacks gains its grade and no progress.
    grade.set_kitchenid(99);
    Server::ApplyReward(game, reward, balance.Configs());
    EXPECT_EQ(Server::DeviceGradeLevel(game, 99, config_common::DeviceTypeID(3), config_common::GradeType(1)), 3u);
    EXPECT_EQ(game.tokens().actualtokens_size(), 1);
    grade.set_kitchenid(1);

    reward.add_chests();
    Server::ApplyReward(game, reward, balance.Configs());
    EXPECT_TRUE(LogContains("left out"));
}

TEST_F(Economy, APurchasePaysItsPriceAndRaisesTheKitchen) {
    SignIn();
    const auto answer = Buy("kitchen1_EmptyTable_amount_1");
    ASSERT_EQ(answer.statuscode(), 200u);
    const DiffEntry diff = GameDiff(answer, 2);
    EXPECT_EQ(diff.kind, 3u);
    EXPECT_EQ(diff.version, 2u);
    EXPECT_THAT(diff.changed, ElementsAre(4, 10));  // tokens and kitchens, whole
    ASSERT_EQ(RewardsOf(answer).rewards_size(), 1);
    EXPECT_EQ(RewardsOf(answer).rewards(0).kitchendevicegrades_size(), 1);

    const auto game = GameProfile(Client());
    EXPECT_EQ(TokenCount(game, "gold"), 300u - 80u);
    EXPECT_EQ(TokenCount(game, "upgrade_icecream"), 1u);
    // The diff carries the two sections as they now stand, so that a client needs no reload.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(diff.game.tokens(), game.tokens()));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(diff.game.kitchens(), game.kitchens()));
    ASSERT_EQ(game.kitchens().kitchens_size(), 1);
    EXPECT_EQ(game.kitchens().kitchens(0).devices(0).grades(0).gradelevel(), 1u);
}

TEST_F(Economy, RefusedPurchasesChangeNothing) {
    SignIn();
    ASSERT_EQ(Buy("kitchen1_EmptyTable_amount_1").statuscode(), 200u);
    const auto before = GameProfile(Client());
    for (const std::string lot : {"kitchen1_EmptyTable_amount_1",                // owned already
                                  "kitchen1_CaramelToppingDispenser_quality_2",  // skips a level
                                  "kitchen1_EmptyTable_amount_2",                // 400 gold: more than the wallet holds
                                  "no_such_lot", ""}) {
        EXPECT_EQ(Buy(lot).statuscode(), 400u) << lot;
    }
    std::uint64_t version = 0;
    EXPECT_EQ(GameProfile(Client(), &version).SerializeAsString(), before.SerializeAsString());
    EXPECT_EQ(version, 2u);
}

// With gold enough for all, a lot sells only the next level of a device's or a product's grade,
// and only an outfit not yet worn.
TEST_F(Economy, ALotSellsOnlyTheNextGradeAndAnOutfitNotYetHeld) {
    SignIn("fresh", true);
    config_game::Reward gold;
    auto* coins = gold.add_tokens();
    coins->set_tokentypeid("gold");
    coins->set_count(5000);
    tavo::ApplyRewardRequest cheat;
    cheat.set_payload(gold.SerializeAsString());
    ASSERT_EQ(Client().Call("/tavo/ApplyReward", cheat).statuscode(), 200u);
    struct Case {
        const char* lot;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"kitchen1_CaramelToppingDispenser_quality_2", 400},  // skips a level
        {"kitchen1_CaramelToppingDispenser_quality_1", 200},
        {"kitchen1_CaramelToppingDispenser_quality_1", 400},  // held
        {"kitchen1_CaramelToppingDispenser_quality_2", 200},
        {"kitchen1_VanillaIceCream_quality_2", 400},  // skips a level
        {"kitchen1_VanillaIceCream_quality_1", 200},
        {"kitchen1_VanillaIceCream_quality_1", 400},  // held
        {"kitchen1_VanillaIceCream_quality_2", 200},
        {"skin_boy_hipster", 200},
        {"skin_boy_hipster", 400},  // worn already
        {"skin_girl_rebel", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(Buy(c.lot).statuscode(), c.status) << c.lot;
    // Only the sales paid: 200 and 600 for the dispenser, 150 and 500 for the ice cream, 400 each outfit.
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 300u + 5000u - 2250u);
}

TEST_F(Economy, ARepeatedRequestGetsItsFirstAnswerAndPaysOnce) {
    SignIn();
    const auto first = Buy("kitchen1_EmptyTable_amount_1", "purchase-1");
    const auto again = Buy("kitchen1_EmptyTable_amount_1", "purchase-1");
    EXPECT_EQ(again.statuscode(), 200u);
    EXPECT_EQ(again.payload(), first.payload());
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 220u);
    EXPECT_EQ(GameVersion(), 2u);
    // A refusal is kept as well: the same id stays refused although the wallet has changed.
    const auto refused = Buy("kitchen1_EmptyTable_amount_2", "purchase-2");
    EXPECT_EQ(refused.statuscode(), 400u);
    tavo::MakeExchangeRequest exchange;
    exchange.set_exchangetype(1);
    config_game::Price gems;
    auto* gem = gems.add_tokens();
    gem->set_tokentypeid("gems");
    gem->set_count(8);
    config_game::Reward gold;
    auto* coin = gold.add_tokens();
    coin->set_tokentypeid("gold");
    coin->set_count(200);
    exchange.set_expectedprice(gems.SerializeAsString());
    exchange.set_expectedreward(gold.SerializeAsString());
    ASSERT_EQ(Client().Call("/tavo/MakeExchange", exchange).statuscode(), 200u);
    EXPECT_EQ(Buy("kitchen1_EmptyTable_amount_2", "purchase-2").statuscode(), 400u);
    // The same id on another call is a malformed repeat.
    EXPECT_EQ(Client().Call("/tavo/SelectSkin", tavo::SelectSkinRequest(), "purchase-1").statuscode(), 400u);
}

TEST_F(Economy, ExternalLotsSellForTheirPriceInTokens) {
    SignIn("regular");
    const auto before = GameProfile(Client());
    const std::uint32_t gold = TokenCount(before, "gold"), gems = TokenCount(before, "gems");
    ASSERT_GE(gold, 600u);
    ASSERT_EQ(Buy("gems_small").statuscode(), 200u);          // 20 gems for 600 gold
    ASSERT_EQ(Buy("offer_starter_pack").statuscode(), 200u);  // 1000 gold, 20 gems and boosters for 60 gems
    EXPECT_EQ(Buy("offer_gem_pouch").statuscode(), 400u);     // 6000 gold: more than is left
    EXPECT_EQ(Buy("offer_starter_pack").statuscode(), 400u);  // sold once
    const auto after = GameProfile(Client());
    EXPECT_EQ(TokenCount(after, "gold"), gold - 600u + 1000u);
    EXPECT_EQ(TokenCount(after, "gems"), gems + 20u - 60u + 20u);
}

// A lot with a time window sells from its start's second on and no longer from its end's; one that
// requires tokens sells only to a player who holds them all.
TEST_F(Economy, ALotSellsOnlyWithinItsTimeWindowAndToAHolderOfTheTokensItRequires) {
    TempFolder content;
    std::filesystem::copy(SourceTree() / "content" / "balance", content.path / "balance",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(SourceTree() / "content" / "accounts", content.path / "accounts",
                          std::filesystem::copy_options::recursive);
    const std::int64_t now = clock.WallMillis() / 1000;
    {
        std::ofstream shop(content.path / "balance" / "Shop.txtpb", std::ios::app);
        const auto lot = [&shop](const char* id, std::int64_t startedAt, std::int64_t finishedAt) {
            shop << "\nExternalLotTypes { LotTypeID: \"" << id << "\" StartedAt: " << startedAt
                 << " FinishedAt: " << finishedAt
                 << " Price { Tokens { TokenTypeID: \"gold\" Count: 1 } }"
                    " Reward { Tokens { TokenTypeID: \"gems\" Count: 1 } } }\n";
        };
        lot("window_later", now + 10, 0);
        lot("window_ending", 0, now + 10);
        lot("window_both", now - 5, now + 20);
        // The regular account has done the lessons and opened the burger kitchen, not the hot dog one.
        const auto needing = [&shop](const char* id, std::initializer_list<const char*> tokens) {
            shop << "\nExternalLotTypes { LotTypeID: \"" << id << "\"";
            for (const char* token : tokens) shop << " RequiredSimpleTokens: \"" << token << "\"";
            shop << " Price { Tokens { TokenTypeID: \"gold\" Count: 1 } }"
                    " Reward { Tokens { TokenTypeID: \"gems\" Count: 1 } } }\n";
        };
        needing("needs_held", {"tutorial_done", "kitchen_burger_open"});
        needing("needs_one_lacking", {"tutorial_done", "kitchen_hotdog_open"});
    }
    StartBackEnd([&](Server::BackEndOptions& options) {
        options.contentDir = content.path;
        options.newAccount = "regular";
    });
    device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    struct Case {
        std::int64_t atMs;  // after the start
        unsigned later, ending, both;
    };
    for (const Case& c : {Case{0, 400, 200, 200}, Case{9'999, 400, 200, 200}, Case{10'000, 200, 400, 200},
                          Case{19'999, 200, 400, 200}, Case{20'000, 200, 400, 400}}) {
        clock.AdvanceMillis(c.atMs - (clock.WallMillis() - now * 1000));
        EXPECT_EQ(Buy("window_later").statuscode(), c.later) << c.atMs;
        EXPECT_EQ(Buy("window_ending").statuscode(), c.ending) << c.atMs;
        EXPECT_EQ(Buy("window_both").statuscode(), c.both) << c.atMs;
    }
    EXPECT_EQ(Buy("needs_held").statuscode(), 200u);
    EXPECT_EQ(Buy("needs_one_lacking").statuscode(), 400u);
    StopBackEnd();
}

TEST_F(Economy, GemsBuyGoldAtTheBalancesRate) {
    SignIn();
    struct Case {
        const char* priceToken;
        std::uint32_t gems;
        const char* rewardToken;
        std::uint32_t gold;
        std::uint32_t status;
        bool withChest = false;  // the reward asks for a chest beside its gold
    };
    // 25 gold a gem; the player holds 20 gems.
    const Case cases[] = {
        {"gems", 3, "gold", 76, 400},        // more gold than 3 gems buy
        {"gems", 21, "gold", 500, 400},      // more gems than the player has
        {"gold", 3, "gold", 75, 400},        // the price must be in gems
        {"gems", 3, "gems", 75, 400},        // the reward must be gold
        {"gems", 0, "gold", 0, 400},         // nothing for nothing
        {"gems", 2, "gold", 0, 400},         // gems for nothing
        {"gems", 3, "gold", 75, 400, true},  // gold and nothing else
        {"gems", 3, "gold", 75, 200},        // what 3 gems buy
        {"gems", 1, "gold", 25, 200},        // a single gem buys its gold too
    };
    for (const Case& c : cases) {
        tavo::MakeExchangeRequest request;
        request.set_exchangetype(1);
        config_game::Price price;
        price.add_tokens()->set_tokentypeid(c.priceToken);
        price.mutable_tokens(0)->set_count(c.gems);
        config_game::Reward reward;
        reward.add_tokens()->set_tokentypeid(c.rewardToken);
        reward.mutable_tokens(0)->set_count(c.gold);
        if (c.withChest) reward.add_chests()->set_count(1);
        request.set_expectedprice(price.SerializeAsString());
        request.set_expectedreward(reward.SerializeAsString());
        EXPECT_EQ(Client().Call("/tavo/MakeExchange", request).statuscode(), c.status) << c.gems << " " << c.gold;
    }
    // A price or reward that does not parse, or another kind of exchange, is refused too.
    tavo::MakeExchangeRequest broken;
    broken.set_exchangetype(1);
    broken.set_expectedprice("\xff\xff\xff");
    EXPECT_EQ(Client().Call("/tavo/MakeExchange", broken).statuscode(), 400u);
    broken.set_expectedprice("");
    broken.set_expectedreward("\xff\xff\xff");
    EXPECT_EQ(Client().Call("/tavo/MakeExchange", broken).statuscode(), 400u);
    broken.set_exchangetype(2);
    broken.set_expectedreward("");
    EXPECT_EQ(Client().Call("/tavo/MakeExchange", broken).statuscode(), 400u);
    const auto game = GameProfile(Client());
    EXPECT_EQ(TokenCount(game, "gems"), 16u);
    EXPECT_EQ(TokenCount(game, "gold"), 400u);
}

TEST_F(Economy, RewardsAreTakenOnceAndOnlyWhenDue) {
    SignIn("regular");  // 220 experience, both lesson activities done, the road's boxes 2 and 3 taken
    EXPECT_EQ(Take(2, 1).statuscode(), 400u);     // the road's second entry, at 100 experience: taken
    EXPECT_EQ(Take(4, 1).statuscode(), 400u);     // 350 experience needed
    EXPECT_EQ(Take(2, 1, 7).statuscode(), 400u);  // the road has no groups
    const auto lesson = Take(761, 2);             // the ice-cream lessons' progress rewards
    ASSERT_EQ(lesson.statuscode(), 200u);
    EXPECT_EQ(RewardsOf(lesson).rewards(0).id(), 761);
    EXPECT_EQ(Take(761, 2).statuscode(), 400u);  // taken
    EXPECT_EQ(Take(762, 3).statuscode(), 400u);  // a kitchen event's rewards come from source 2
    EXPECT_EQ(Take(762, 2).statuscode(), 200u);
    EXPECT_EQ(Take(9999, 1).statuscode(), 400u);  // no such reward
    EXPECT_EQ(Take(1001, 7).statuscode(), 400u);  // the kitchen is not upgraded fully

    const auto game = GameProfile(Client());
    ASSERT_EQ(game.rewardscollection().rewards_size(), 4);
    EXPECT_EQ(game.rewardscollection().rewards(0).rewardid(), 2);
    EXPECT_EQ(game.rewardscollection().rewards(0).source(), config_common::RewardSourceExpRoad);
    EXPECT_EQ(game.rewardscollection().rewards(2).rewardid(), 761);
    EXPECT_EQ(TokenCount(game, "gold"), 1800u + 50u);
}

TEST_F(Economy, ALiveLaddersRewardIsDueForThePlaceHeldOnceItsRunHasEnded) {
    SignIn("regular");
    // The beginners' co-op event: its run 1 is under way on the first day; places 2 to 10 earn reward 732.
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto* schedule = balance.Configs().GetConfig<Configs::EventsActivitiesScheduleConfigEntity>();
    constexpr std::uint32_t Activity = 21;
    const std::string board = schedule->GetBoardId(Activity, 1).value_or("");
    const auto run = schedule->TryGetActivityTimeRangeById(Activity, 1);
    ASSERT_FALSE(board.empty());
    ASSERT_TRUE(run);
    const Device ahead = Client().Register("test-device-0002");
    const Device level = Client().Register("test-device-0003");
    {
        Server::AccountStore store(Options().dataDir / "back_end.sqlite");
        store.SaveBoardResult(ahead.userId, {board, run->FinishTime, false, 500, 0});
        store.SaveBoardResult(device.userId, {board, run->FinishTime, false, 300, 0});
        store.SaveBoardResult(level.userId, {board, run->FinishTime, false, 300, 0});
    }
    EXPECT_EQ(Take(732, 5, 1).statuscode(), 400u) << "the run is under way";
    clock.AdvanceMillis(run->FinishTime - clock.WallMillis() + 1);
    SignInAgain();
    EXPECT_EQ(Take(731, 5, 1).statuscode(), 400u) << "the first place's reward";
    EXPECT_EQ(Take(732, 5, 2).statuscode(), 400u) << "another run";
    const auto taken = Take(732, 5, 1);
    ASSERT_EQ(taken.statuscode(), 200u);
    EXPECT_EQ(RewardsOf(taken).rewards(0).id(), 732);
    EXPECT_EQ(Take(732, 5, 1).statuscode(), 400u) << "taken";

    // The finished board says so, with every place: the same rating ranks by who came first.
    ratings::GetUserLastBoardsRequest last;
    last.set_limit(2);
    const auto mine = Client().CallOk<ratings::GetUserLastBoardsResponse>("/ratings/GetUserLastBoards", last);
    ASSERT_EQ(mine.boards_size(), 1);
    EXPECT_TRUE(mine.boards(0).iscalculated());
    EXPECT_EQ(mine.boards(0).place(), 2u);
}

// A board is final once its end has passed, not at its very millisecond.
TEST_F(Economy, ABoardIsFinalOnlyOnceItsEndHasPassed) {
    SignIn();
    {
        Server::AccountStore store(Options().dataDir / "back_end.sqlite");
        store.SaveBoardResult(device.userId,
                              {"00000015-0000-4000-8000-000000000001", clock.WallMillis(), false, 10, 0});
    }
    ratings::GetUserLastBoardsRequest last;
    last.set_limit(2);
    const auto atItsEnd = Client().CallOk<ratings::GetUserLastBoardsResponse>("/ratings/GetUserLastBoards", last);
    ASSERT_EQ(atItsEnd.boards_size(), 1);
    EXPECT_FALSE(atItsEnd.boards(0).iscalculated());
    clock.AdvanceMillis(1);
    const auto after = Client().CallOk<ratings::GetUserLastBoardsResponse>("/ratings/GetUserLastBoards", last);
    ASSERT_EQ(after.boards_size(), 1);
    EXPECT_TRUE(after.boards(0).iscalculated());
}

TEST_F(Economy, TheDailyBonusComesBackAfterItsPeriod) {
    SignIn();
    constexpr std::int64_t PeriodMs = 14'400'000;
    ASSERT_EQ(Take(301, 6, 0).statuscode(), 200u);
    const std::int64_t next =
        GameProfile(Client()).rewardscollection().periodicrewardsinfo().nextfreebonusavailableatms();
    EXPECT_EQ(next, clock.WallMillis() + PeriodMs);
    EXPECT_EQ(Take(301, 6, 0).statuscode(), 400u);
    EXPECT_EQ(Take(301, 6, next).statuscode(), 400u);  // not yet
    clock.AdvanceMillis(PeriodMs);
    SignInAgain();
    EXPECT_EQ(Take(301, 6, next).statuscode(), 200u);
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 400u);
}

TEST_F(Economy, TheFirstChefIsChosenOnce) {
    SignIn();
    ASSERT_EQ(Take(312, 8, 1).statuscode(), 200u);  // the boy helper
    EXPECT_EQ(Take(311, 8, 1).statuscode(), 400u);  // one choice per group
    tavo::SelectSkinRequest skin;
    skin.set_skinid(config_common::SkinIDGirlGinger);
    EXPECT_EQ(Client().Call("/tavo/SelectSkin", skin).statuscode(), 400u);
    skin.set_skinid(config_common::SkinIDBoyHelper);
    ASSERT_EQ(Client().Call("/tavo/SelectSkin", skin).statuscode(), 200u);
    const auto game = GameProfile(Client());
    EXPECT_EQ(game.skins().selected(), config_common::SkinIDBoyHelper);
    ASSERT_EQ(game.skins().collection_size(), 1);
    EXPECT_TRUE(game.skins().collection(0).available());
}

// The profile keeps no chests: a chest of a reward (a lesson's box) is opened as it is given, and
// what its slots hold reaches the wallet, once for each chest.
TEST(Wallet, AChestOfARewardIsOpenedAndItsSlotsAreGiven) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    // A count of none is one chest; more than a hundred of one entry are a balance fault and open a hundred.
    for (const auto& [chests, opened] : {std::pair{1u, 1u}, {2u, 2u}, {0u, 1u}, {100u, 100u}, {150u, 100u}}) {
        pdata::PDataGameBase game;
        config_game::Reward reward;
        auto& gold = *reward.add_tokens();
        gold.set_tokentypeid("gold");
        gold.set_count(80);
        auto& chest = *reward.add_chests();
        chest.set_chesttype(config_common::ChestTypeTutorial);
        chest.set_count(chests);
        chest.set_chestsourceid(config_common::ChestSourceIDTutorial);
        Server::ApplyReward(game, reward, balance.Configs());
        // The tutorial chest's one variation: 100 gold, and skin cards drawn by rarity.
        EXPECT_EQ(Server::TokenCount(game.tokens(), "gold"), 80u + 100u * opened) << chests;
    }
}

// What a reward gives is what its answer lists: a chest is listed as what it held, after the
// reward's own entries, and skin cards by rarity as the skins they went to. So the gold that the
// lesson's finish screen counts from the list is the gold that the wallet gains. Each card goes to
// a skin of the rarity (of the worn skin's gender when the chest asks so) that lacks cards, then to
// the one held least.
TEST(Wallet, AChestIsListedAsWhatItGaveAndItsSkinCardsGoToSkinsOfTheirRarity) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto* tutorial = balance.Configs().GetConfig<Configs::TutorialConfigEntity>();
    const auto lesson = tutorial->GetTutorialConfigForLevel(1, 10105);  // the fourth ice-cream lesson
    ASSERT_TRUE(lesson);
    ASSERT_EQ(lesson->reward().chests_size(), 1);
    const struct {
        config_common::SkinID worn;
        std::vector<std::pair<config_common::SkinID, std::uint32_t>> drawn;
    } cases[] = {
        {config_common::SkinIDGirlGinger,
         {{config_common::SkinIDGirlConfident, 1}, {config_common::SkinIDGirlGinger, 1}}},
        {config_common::SkinIDBoyHelper, {{config_common::SkinIDBoyPretty, 1}, {config_common::SkinIDBoyHelper, 1}}},
    };
    for (const auto& c : cases) {
        pdata::PDataGameBase game;
        game.mutable_skins()->set_selected(c.worn);
        auto& worn = *game.mutable_skins()->add_collection();
        worn.set_skinid(c.worn);
        worn.set_cards(1);
        worn.set_available(true);
        const auto given = Server::ApplyReward(game, lesson->reward(), balance.Configs());

        std::uint32_t listedGold = 0;
        std::vector<std::pair<config_common::SkinID, std::uint32_t>> listedSkins;
        for (const auto& reward : given.rewards()) {
            EXPECT_EQ(reward.chests_size(), 0) << c.worn;
            EXPECT_FALSE(reward.has_skinrarityreward()) << c.worn;
            for (const auto& token : reward.tokens())
                if (token.tokentypeid() == "gold") listedGold += token.count();
            for (const auto& skin : reward.skins()) listedSkins.emplace_back(skin.skinid(), skin.cards());
        }
        ASSERT_GE(given.rewards_size(), 2) << c.worn;
        EXPECT_EQ(given.rewards(0).tokens(0).count(), 80u) << "the lesson's own gold comes first";
        EXPECT_EQ(listedGold, Server::TokenCount(game.tokens(), "gold")) << c.worn;
        EXPECT_EQ(listedGold, 180u) << c.worn;
        EXPECT_EQ(listedSkins, c.drawn) << c.worn;
        std::vector<std::pair<config_common::SkinID, std::uint32_t>> held;
        for (const auto& skin : game.skins().collection()) {
            held.emplace_back(skin.skinid(), skin.cards());
            EXPECT_TRUE(skin.available()) << skin.skinid();
        }
        EXPECT_THAT(held, ::testing::UnorderedElementsAre(std::pair{c.worn, 2u}, c.drawn.front())) << c.worn;
    }
    EXPECT_FALSE(LogContains("reward entry has no place in the game profile; left out"));
}

// A chest opens to the slots of its own type's variation: for every chest type of the balance the
// gold and gems it gives are those its variation's slots name.
TEST(Wallet, AChestOpensToItsOwnTypesVariation) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto* types = balance.Configs().GetConfig<Configs::ChestConfigEntity>();
    const auto* variations = balance.Configs().GetConfig<Configs::ChestVariationsConfigEntity>();
    ASSERT_TRUE(types && variations);
    int notTheFirst = 0;
    for (const auto& type : types->Config()->chesttypes()) {
        const config_game::ChestVariationCfg* own = nullptr;
        for (const auto& candidate : variations->Config()->chestvariations())
            if (candidate.chestvariationid() == type.chestvariations(0)) own = &candidate;
        ASSERT_NE(own, nullptr) << type.chesttype();
        if (own != &variations->Config()->chestvariations(0)) ++notTheFirst;
        std::map<std::string, std::uint32_t> expected;
        for (const auto& slot : own->slots())
            for (const auto& token : slot.reward().tokens()) expected[token.tokentypeid()] += token.count();
        pdata::PDataGameBase game;
        config_game::Reward reward;
        reward.add_chests()->set_chesttype(type.chesttype());
        Server::ApplyReward(game, reward, balance.Configs());
        for (const char* token : {"gold", "gems"})
            EXPECT_EQ(Server::TokenCount(game.tokens(), token), expected[token]) << type.chesttype() << " " << token;
    }
    EXPECT_GT(notTheFirst, 0) << "some type's variation is not the balance's first";
}

// A chest whose slots hold chests again is opened to a depth of four; deeper, the balance is taken
// to loop and the chest is left out with a warning.
TEST(Wallet, ChestsInsideChestsAreOpenedFourDeep) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto* types = balance.Configs().GetConfig<Configs::ChestConfigEntity>();
    const std::uint32_t variationId = types->FindChest(config_common::ChestTypeTutorial)->chestvariations(0);
    config_game::Chest tutorial;
    tutorial.set_chesttype(config_common::ChestTypeTutorial);
    tutorial.set_chestsourceid(config_common::ChestSourceIDTutorial);
    // The tutorial chest's variation holds a tutorial chest too.
    Configs::ProtobuffConfigContainer looping;
    for (const auto& [kind, blob] : balance.Blobs()) {
        if (!dynamic_cast<const Configs::ChestVariationsConfigEntity*>(balance.Configs().Entity(kind))) {
            looping.UpdateConfig(kind, blob.bytes);
            continue;
        }
        config_game::ConfigChestVariations variations;
        ASSERT_TRUE(variations.ParseFromString(blob.bytes));
        for (auto& variation : *variations.mutable_chestvariations())
            if (variation.chestvariationid() == variationId)
                *variation.add_slots()->mutable_reward()->add_chests() = tutorial;
        looping.UpdateConfig(kind, variations.SerializeAsString());
    }
    pdata::PDataGameBase game;
    config_game::Reward reward;
    *reward.add_chests() = tutorial;
    Server::ApplyReward(game, reward, looping);
    EXPECT_EQ(Server::TokenCount(game.tokens(), "gold"), 400u) << "100 gold a chest";
    EXPECT_TRUE(LogContains("reward names a chest that the balance cannot open; left out"));
}

// A card of a rarity goes to the skin of it that lacks the most cards; once every one is whole, to
// the one held least, whichever the balance lists first. Several cards go one by one, each to the
// skin that then lacks the most.
TEST(Wallet, ARarityCardGoesToTheSkinLackingMostElseTheOneHeldLeast) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const struct {
        std::uint32_t hipster, rebel;  // cards held of the two rare skins, 10 to be whole
        std::uint32_t cards;           // of the rarity in the reward
        std::uint32_t hipsterGains, rebelGains;
    } cases[] = {
        {3, 5, 1, 1, 0}, {5, 3, 1, 0, 1}, {12, 10, 1, 0, 1}, {10, 12, 1, 1, 0}, {2, 8, 5, 5, 0},
    };
    for (const auto& c : cases) {
        pdata::PDataGameBase game;
        for (const auto& [skin, cards] : {std::pair{config_common::SkinIDBoyHipster, c.hipster},
                                          std::pair{config_common::SkinIDGirlRebel, c.rebel}}) {
            auto& held = *game.mutable_skins()->add_collection();
            held.set_skinid(skin);
            held.set_cards(cards);
        }
        config_game::Reward reward;
        auto& rarity = *reward.mutable_skinrarityreward()->add_skinrarities();
        rarity.set_raritytypeid(config_common::Rare);
        rarity.set_cards(c.cards);
        Server::ApplyReward(game, reward, balance.Configs());
        for (const auto& held : game.skins().collection()) {
            const bool hipster = held.skinid() == config_common::SkinIDBoyHipster;
            EXPECT_EQ(held.cards(), hipster ? c.hipster + c.hipsterGains : c.rebel + c.rebelGains)
                << c.hipster << "/" << c.rebel << " and " << c.cards << ", skin " << held.skinid();
        }
    }
}

// What a reward holds that the profile has no place for, or that the balance does not know, is
// left out with a warning; a skin reward of no cards is one card.
TEST(Wallet, WhatARewardCannotGiveIsLeftOutWithAWarning) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const struct {
        const char* what;
        std::function<void(config_game::Reward&)> make;
        const char* warning;
    } cases[] = {
        {"an unknown simple token", [](config_game::Reward& r) { r.add_simpletokens()->set_simpletokentypeid("nope"); },
         "reward names an unknown simple token; left out"},
        {"skin cards of a rarity that no skin has",
         [](config_game::Reward& r) {
             auto& rarity = *r.mutable_skinrarityreward()->add_skinrarities();
             rarity.set_raritytypeid(config_common::Mystic);
             rarity.set_cards(2);
         },
         "no skin of the rarity to draw; left out"},
        {"season progress", [](config_game::Reward& r) { r.mutable_seasonprogress(); },
         "reward entry has no place in the game profile; left out"},
    };
    const auto warnings = [](const std::string& text) {
        const auto logs = CapturedLogs();
        return std::count_if(logs.begin(), logs.end(),
                             [&](const LogRecord& r) { return r.level == LogLevel::Warn && r.message == text; });
    };
    for (const auto& c : cases) {
        pdata::PDataGameBase game;
        config_game::Reward reward;
        c.make(reward);
        const auto before = warnings(c.warning);
        Server::ApplyReward(game, reward, balance.Configs());
        EXPECT_EQ(warnings(c.warning), before + 1) << c.what;
        EXPECT_TRUE(game.simpletokens().bitarraysimpletokens().empty()) << c.what;
        EXPECT_TRUE(game.skins().collection().empty()) << c.what;
    }

    pdata::PDataGameBase game;
    config_game::Reward reward;
    reward.add_skins()->set_skinid(config_common::SkinIDBoyHipster);
    Server::ApplyReward(game, reward, balance.Configs());
    ASSERT_EQ(game.skins().collection_size(), 1);
    EXPECT_EQ(game.skins().collection(0).cards(), 1u);
}

// Every count of the profile adds up to the 32-bit maximum and stops there: tokens (held and
// earned), cards of skins, avatars and emoji, and a booster held already.
TEST(Wallet, CountsAddUpToTheirMaximumAndStopThere) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    constexpr std::uint32_t Max = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::uint32_t held, added, expected;
    };
    for (const auto& c : {Case{7, 5, 12}, Case{Max - 10, 3, Max - 7}, Case{Max - 2, 2, Max}, Case{Max - 2, 9, Max},
                          Case{Max, 1, Max}}) {
        const auto label = std::to_string(c.held) + "+" + std::to_string(c.added);
        pdata::PDataGameBase game;
        Server::AddTokens(*game.mutable_tokens(), "gold", c.held);
        auto* skin = game.mutable_skins()->add_collection();
        skin->set_skinid(config_common::SkinIDBoyHipster);
        skin->set_cards(c.held);
        auto* avatar = game.mutable_avatars()->add_collection();
        avatar->set_id(2);
        avatar->set_cards(c.held);
        auto* emoji = game.mutable_emoji()->add_collection();
        emoji->set_id(5);
        emoji->set_cards(c.held);
        auto* booster = game.mutable_boosters()->mutable_active()->add_boosters();
        booster->set_id(1);
        booster->set_graderank(1);
        booster->set_count(c.held);

        config_game::Reward reward;
        auto& gold = *reward.add_tokens();
        gold.set_tokentypeid("gold");
        gold.set_count(c.added);
        auto& skinReward = *reward.add_skins();
        skinReward.set_skinid(config_common::SkinIDBoyHipster);
        skinReward.set_cards(c.added);
        auto& avatarReward = *reward.add_avatars();
        avatarReward.set_id(2);
        avatarReward.set_cards(c.added);
        auto& emojiReward = *reward.add_emoji();
        emojiReward.set_id(5);
        emojiReward.set_cards(c.added);
        auto& boosterReward = *reward.add_activeboosters();
        boosterReward.set_boosterid(1);
        boosterReward.set_graderank(1);
        boosterReward.set_count(c.added);
        Server::ApplyReward(game, reward, balance.Configs());

        EXPECT_EQ(Server::TokenCount(game.tokens(), "gold"), c.expected) << label;
        ASSERT_EQ(game.tokens().historytokens_size(), 1) << label;
        EXPECT_EQ(game.tokens().historytokens(0).count(), c.expected) << label;
        EXPECT_EQ(game.skins().collection(0).cards(), c.expected) << label;
        EXPECT_EQ(game.avatars().collection(0).cards(), c.expected) << label;
        EXPECT_EQ(game.emoji().collection(0).cards(), c.expected) << label;
        ASSERT_EQ(game.boosters().active().boosters_size(), 1) << label;
        EXPECT_EQ(game.boosters().active().boosters(0).count(), c.expected) << label;
    }
}

// A price takes each of its tokens, however small, summed where it names one twice; a part of no
// tokens asks for nothing, even of a kind the player never held; a price the player cannot meet
// takes nothing at all.
TEST(Wallet, APriceTakesEveryTokenItNamesOrNothing) {
    pdata::PDataGameBase game;
    Server::AddTokens(*game.mutable_tokens(), "gems", 5);
    Server::AddTokens(*game.mutable_tokens(), "gold", 10);
    const auto priceOf = [](std::initializer_list<std::pair<const char*, std::uint32_t>> tokens) {
        config_game::Price price;
        for (const auto& [id, count] : tokens) {
            auto& token = *price.add_tokens();
            token.set_tokentypeid(id);
            token.set_count(count);
        }
        return price;
    };
    ASSERT_TRUE(Server::Pay(*game.mutable_tokens(), priceOf({{"gems", 1}, {"gold", 2}, {"gold", 3}, {"energy", 0}})));
    EXPECT_EQ(Server::TokenCount(game.tokens(), "gems"), 4u);
    EXPECT_EQ(Server::TokenCount(game.tokens(), "gold"), 5u);
    EXPECT_FALSE(Server::Pay(*game.mutable_tokens(), priceOf({{"gems", 1}, {"gold", 6}})));
    EXPECT_EQ(Server::TokenCount(game.tokens(), "gems"), 4u);
    EXPECT_EQ(Server::TokenCount(game.tokens(), "gold"), 5u);
}

// A booster of a grade the player does not hold yet is a new entry of its own grade, active or
// passive; the same grade again adds to its count.
TEST(Wallet, ABoosterRewardKeepsItsGrade) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    pdata::PDataGameBase game;
    auto* held = game.mutable_boosters()->mutable_active()->add_boosters();
    held->set_id(1);
    held->set_graderank(1);
    held->set_count(2);
    config_game::Reward reward;
    const auto fill = [](auto& booster) {
        booster.set_boosterid(1);
        booster.set_graderank(3);
        booster.set_count(4);
    };
    fill(*reward.add_activeboosters());
    fill(*reward.add_passiveboosters());
    Server::ApplyReward(game, reward, balance.Configs());
    Server::ApplyReward(game, reward, balance.Configs());
    const auto& active = game.boosters().active().boosters();
    ASSERT_EQ(active.size(), 2);
    EXPECT_EQ(active[0].count(), 2u) << "the grade held is left alone";
    EXPECT_EQ(active[1].id(), 1u);
    EXPECT_EQ(active[1].graderank(), 3u);
    EXPECT_EQ(active[1].count(), 8u);
    const auto& passive = game.boosters().passive().boosters();
    ASSERT_EQ(passive.size(), 1);
    EXPECT_EQ(passive[0].graderank(), 3u);
    EXPECT_EQ(passive[0].count(), 8u);
}

// Cards make a skin, avatar or emoji available once they reach the number its balance asks (a
// reward of no cards counts one); a new avatar becomes the picture only while none is chosen, and
// never takes the place of the one the player chose.
TEST(Wallet, CardsMakeAnItemAvailableAndANewAvatarNeverReplacesTheChosenOne) {
    const Server::Balance balance(SourceTree() / "content" / "balance");
    struct Case {
        const char* name;
        std::uint32_t chosen;     // the avatar selected before the rewards
        std::uint32_t heldCards;  // cards of avatar 2 (3 asked), emoji 5 (3 asked), the hipster skin (10 asked)
        std::uint32_t addedCards;
        bool available;
        std::uint32_t selectedAfter;
    };
    for (const auto& c :
         {Case{"too few cards", 0, 0, 2, false, 0}, Case{"a reward of no cards is one", 0, 1, 0, false, 0},
          Case{"the last card", 0, 2, 1, true, 2}, Case{"more than enough", 0, 0, 7, true, 2},
          Case{"another chosen", 9, 0, 3, true, 9}, Case{"chosen, too few", 9, 0, 1, false, 9}}) {
        pdata::PDataGameBase game;
        game.mutable_avatars()->set_selected(c.chosen);
        if (c.heldCards) {
            auto* avatar = game.mutable_avatars()->add_collection();
            avatar->set_id(2);
            avatar->set_cards(c.heldCards);
            auto* emoji = game.mutable_emoji()->add_collection();
            emoji->set_id(5);
            emoji->set_cards(c.heldCards);
            auto* skin = game.mutable_skins()->add_collection();
            skin->set_skinid(config_common::SkinIDBoyHipster);
            skin->set_cards(c.heldCards + 7);
        }
        config_game::Reward reward;
        auto& avatarReward = *reward.add_avatars();
        avatarReward.set_id(2);
        avatarReward.set_cards(c.addedCards);
        auto& emojiReward = *reward.add_emoji();
        emojiReward.set_id(5);
        emojiReward.set_cards(c.addedCards);
        auto& skinReward = *reward.add_skins();
        skinReward.set_skinid(config_common::SkinIDBoyHipster);
        skinReward.set_cards(c.addedCards);
        Server::ApplyReward(game, reward, balance.Configs());

        ASSERT_EQ(game.avatars().collection_size(), 1) << c.name;
        EXPECT_EQ(game.avatars().collection(0).available(), c.available) << c.name;
        EXPECT_EQ(game.emoji().collection(0).available(), c.available) << c.name;
        const auto& skin = game.skins().collection(0);
        EXPECT_EQ(skin.maxcards(), 10u) << c.name;
        EXPECT_EQ(skin.available(), skin.cards() >= 10) << c.name;
        EXPECT_EQ(game.avatars().selected(), c.selectedAfter) << c.name;

        // Once available, an item stays so; a second avatar made available leaves the first chosen.
        config_game::Reward other;
        auto& otherAvatar = *other.add_avatars();
        otherAvatar.set_id(10);
        Server::ApplyReward(game, other, balance.Configs());
        EXPECT_EQ(game.avatars().collection(0).available(), c.available) << c.name;
        EXPECT_EQ(game.avatars().selected(), c.selectedAfter ? c.selectedAfter : 10u) << c.name;
    }

    // An item once available stays so, also where the balance now asks more cards than it holds.
    pdata::PDataGameBase game;
    auto* avatar = game.mutable_avatars()->add_collection();
    avatar->set_id(2);
    avatar->set_cards(1);
    avatar->set_available(true);
    auto* emoji = game.mutable_emoji()->add_collection();
    emoji->set_id(5);
    emoji->set_cards(1);
    emoji->set_available(true);
    auto* skin = game.mutable_skins()->add_collection();
    skin->set_skinid(config_common::SkinIDBoyHipster);
    skin->set_cards(1);
    skin->set_available(true);
    config_game::Reward reward;
    reward.add_avatars()->set_id(2);
    reward.add_emoji()->set_id(5);
    reward.add_skins()->set_skinid(config_common::SkinIDBoyHipster);
    Server::ApplyReward(game, reward, balance.Configs());
    EXPECT_TRUE(game.avatars().collection(0).available());
    EXPECT_TRUE(game.emoji().collection(0).available());
    EXPECT_TRUE(game.skins().collection(0).available());

    // An avatar or emoji that the balance does not list is available with its first card.
    pdata::PDataGameBase fresh;
    config_game::Reward unlisted;
    unlisted.add_avatars()->set_id(9999);
    unlisted.add_emoji()->set_id(9999);
    Server::ApplyReward(fresh, unlisted, balance.Configs());
    ASSERT_EQ(fresh.avatars().collection_size(), 1);
    ASSERT_EQ(fresh.emoji().collection_size(), 1);
    EXPECT_TRUE(fresh.avatars().collection(0).available());
    EXPECT_TRUE(fresh.emoji().collection(0).available());
}

TEST_F(Economy, AWonTutorialLevelPaysOnce) {
    SignIn();
    tavo::CompleteTutorialRequest request;
    request.set_tutorialid(299);  // the first ice-cream lesson, level 10102
    const auto answer = Client().Call("/tavo/CompleteTutorial", request);
    ASSERT_EQ(answer.statuscode(), 200u);
    EXPECT_EQ(GameDiff(answer, 1).version, 2u);
    tavo::CompleteTutorialResponse response;
    ASSERT_TRUE(response.ParseFromString(answer.payload()));
    config_game::RewardList rewards;
    ASSERT_TRUE(rewards.ParseFromString(response.rewards()));
    ASSERT_GE(rewards.rewards_size(), 1);
    EXPECT_EQ(rewards.rewards(0).tokens(0).tokentypeid(), "gold");

    auto game = GameProfile(Client());
    EXPECT_EQ(TokenCount(game, "gold"), 350u);
    ASSERT_EQ(game.events().events_size(), 1);
    const auto& activity = game.events().events(0).activity();
    EXPECT_EQ(activity.id(), 1u);
    EXPECT_EQ(activity.progress().value(), 1u);
    ASSERT_EQ(activity.levels().levels_size(), 1);
    EXPECT_EQ(activity.levels().levels(0).levelid(), 10102u);
    EXPECT_TRUE(activity.levels().levels(0).iscompleted());

    // Won again, it pays nothing; a step id is only recorded.
    const auto repeat = Client().Call("/tavo/CompleteTutorial", request);
    ASSERT_EQ(repeat.statuscode(), 200u);
    ASSERT_TRUE(response.ParseFromString(repeat.payload()));
    EXPECT_TRUE(response.rewards().empty());
    request.set_tutorialid(17);
    ASSERT_EQ(Client().Call("/tavo/CompleteTutorial", request).statuscode(), 200u);
    game = GameProfile(Client());
    EXPECT_EQ(TokenCount(game, "gold"), 350u);
    EXPECT_THAT(game.tutorial().completedtutorials(), ElementsAre(299, 17));
    request.set_tutorialid(0);
    EXPECT_EQ(Client().Call("/tavo/CompleteTutorial", request).statuscode(), 400u);
}

TEST_F(Economy, SelectionsTakeOnlyWhatThePlayerHas) {
    SignIn("fresh", true);
    tavo::SelectAvatarRequest avatar;
    avatar.set_avatarid(2);  // not held
    EXPECT_EQ(Client().Call("/tavo/SelectAvatar", avatar).statuscode(), 400u);
    config_game::Reward cards;
    auto* second = cards.add_avatars();
    second->set_id(2);
    second->set_cards(100);
    tavo::ApplyRewardRequest grant;
    grant.set_payload(cards.SerializeAsString());
    ASSERT_EQ(Client().Call("/tavo/ApplyReward", grant).statuscode(), 200u);
    EXPECT_EQ(Client().Call("/tavo/SelectAvatar", avatar).statuscode(), 200u);
    EXPECT_EQ(GameProfile(Client()).avatars().selected(), 2u);
    // A built-in avatar chosen after the social picture takes its place again.
    tavo::SelectAvatarRequest picture;
    picture.set_ignoregameavatar(true);
    picture.set_avatarurl("https://pictures.example/chef.png");
    picture.set_avatarid(1);  // held: chosen beneath the picture
    ASSERT_EQ(Client().Call("/tavo/SelectAvatar", picture).statuscode(), 200u);
    EXPECT_TRUE(GameProfile(Client()).avatars().ignore());
    EXPECT_EQ(GameProfile(Client()).avatars().selected(), 1u);
    ASSERT_EQ(Client().Call("/tavo/SelectAvatar", avatar).statuscode(), 200u);
    EXPECT_EQ(GameProfile(Client()).avatars().selected(), 2u);
    EXPECT_FALSE(GameProfile(Client()).avatars().ignore());

    tavo::SelectPassiveBoostersRequest boosters;
    boosters.add_boosters()->set_id(1);
    boosters.add_boosters()->set_id(3);
    boosters.mutable_boosters(0)->set_graderank(2);
    ASSERT_EQ(Client().Call("/tavo/SelectPassiveBoosters", boosters).statuscode(), 200u);
    EXPECT_THAT(GameProfile(Client()).boosters().passive().selection(), ElementsAre(1, 3));
    // Each with the grade that it was chosen at.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> grades;
    const auto chosen = GameProfile(Client());
    for (const auto& grade : chosen.boosters().passive().selectionboostergrades())
        grades.emplace_back(grade.boosterid(), grade.graderank());
    EXPECT_THAT(grades, ElementsAre(std::pair(1u, 2u), std::pair(3u, 0u)));
    boosters.add_boosters()->set_id(1);
    EXPECT_EQ(Client().Call("/tavo/SelectPassiveBoosters", boosters).statuscode(), 400u);
    boosters.mutable_boosters()->RemoveLast();
    boosters.add_boosters()->set_id(77);
    EXPECT_EQ(Client().Call("/tavo/SelectPassiveBoosters", boosters).statuscode(), 400u);
    EXPECT_THAT(GameProfile(Client()).boosters().passive().selection(), ElementsAre(1, 3));
    // A new choice replaces the old one whole.
    tavo::SelectPassiveBoostersRequest another;
    another.add_boosters()->set_id(2);
    ASSERT_EQ(Client().Call("/tavo/SelectPassiveBoosters", another).statuscode(), 200u);
    const auto changed = GameProfile(Client());
    EXPECT_THAT(changed.boosters().passive().selection(), ElementsAre(2));
    ASSERT_EQ(changed.boosters().passive().selectionboostergrades_size(), 1);
    EXPECT_EQ(changed.boosters().passive().selectionboostergrades(0).boosterid(), 2u);
}

TEST_F(Economy, TheSocialPictureChangesBothDocuments) {
    SignIn();
    tavo::SelectAvatarRequest avatar;
    avatar.set_ignoregameavatar(true);
    avatar.set_avatarurl("https://pictures.example/chef.png");
    const auto answer = Client().Call("/tavo/SelectAvatar", avatar);
    ASSERT_EQ(answer.statuscode(), 200u);
    EXPECT_EQ(GameDiff(answer, 1).version, 2u);
    // The shared profile's change comes as a push, once.
    ASSERT_EQ(Client().pushes.size(), 1u);
    EXPECT_EQ(Client().pushes[0].type(), events::ETProfilesPDataDiff);
    const auto pushed = DiffEntries(Client().pushes[0].payload());
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].version, 2u);
    EXPECT_THAT(pushed[0].changed, ElementsAre(3));
    EXPECT_EQ(SharedProfile(Client()).settings().commoninfo().avatarurl(), "https://pictures.example/chef.png");
    // An address of the protocol's 254 characters is taken; one more is refused.
    const std::string prefix = "https://pictures.example/";
    avatar.set_avatarurl(prefix + std::string(254 - prefix.size(), 'a'));
    EXPECT_EQ(Client().Call("/tavo/SelectAvatar", avatar).statuscode(), 200u);
    EXPECT_EQ(SharedProfile(Client()).settings().commoninfo().avatarurl().size(), 254u);
    avatar.set_avatarurl(prefix + std::string(255 - prefix.size(), 'a'));
    EXPECT_EQ(Client().Call("/tavo/SelectAvatar", avatar).statuscode(), 400u);
}

TEST_F(Economy, CheatsAreServedOnlyWhenAllowed) {
    config_game::Reward reward;
    auto* gems = reward.add_tokens();
    gems->set_tokentypeid("gems");
    gems->set_count(500);
    tavo::ApplyRewardRequest request;
    request.set_payload(reward.SerializeAsString());

    SignIn();
    EXPECT_EQ(Client().Call("/tavo/ApplyReward", request).statuscode(), 404u);
    SignIn("fresh", true);
    ASSERT_EQ(Client().Call("/tavo/ApplyReward", request).statuscode(), 200u);
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gems"), 520u);
}

TEST_F(Economy, NamesAreCheckedAndMadeUnique) {
    SignIn();
    struct Case {
        const char* name;
        std::uint32_t status;
    };
    std::string tooLong(70, 'a');
    tooLong.append(1, '|').append(4, '1');
    // The full name's limits: 4 to 64 characters, the suffix's bar and digits included.
    std::string longest(59, 'a'), pastLongest(60, 'a');
    longest.append("|1234");
    pastLongest.append("|1234");
    const Case cases[] = {
        // The suffix's digits run from 0 to 9, and no character next to them counts as one.
        {"Chef|9090", 200},         {"Chef|12:4", 641},  {"Chef|12/4", 641},  {longest.c_str(), 200},
        {pastLongest.c_str(), 400}, {"a|12", 641},       {"|12", 400},        {"Chef Ana|1234", 200},
        {"Chef  Ana|1234", 641},    {"Ana", 400},        {"Chef|12a4", 641},  {"Chef-Ana|1234", 641},
        {tooLong.c_str(), 400},     {" Chef|1234", 641}, {"Chef |1234", 641},
    };
    for (const Case& c : cases) {
        profiles::ChangeNameRequest request;
        request.set_name(c.name);
        request.set_makeunique(true);
        EXPECT_EQ(Client().Call("/profiles/ChangeName", request).statuscode(), c.status) << c.name;
    }
    EXPECT_EQ(SharedProfile(Client()).settings().namedata().name(), "Chef Ana|1234");
    EXPECT_EQ(SharedProfile(Client()).settings().namedata().lastchangetime(), std::uint64_t(clock.WallMillis() / 1000));

    // Another player asks for the same full name.
    const Device other = Client().Register("test-device-0002");
    ASSERT_EQ(Client().OpenSocket(other.sessionToken), 101);
    profiles::ChangeNameRequest taken;
    taken.set_name("Chef Ana|1234");
    EXPECT_EQ(Client().Call("/profiles/ChangeName", taken).statuscode(), 642u);
    taken.set_makeunique(true);
    const auto answer = Client().Call("/profiles/ChangeName", taken);
    ASSERT_EQ(answer.statuscode(), 200u);
    profiles::ChangeNameResponse response;
    ASSERT_TRUE(response.ParseFromString(answer.payload()));
    const auto diff = DiffEntries(response.pdatadiff());
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0].kind, 1u);
    EXPECT_EQ(diff[0].version, 2u);
    const std::string name = SharedProfile(Client()).settings().namedata().name();
    EXPECT_THAT(name, ::testing::MatchesRegex("Chef Ana\\|[0-8]{4}"));
    EXPECT_NE(name, "Chef Ana|1234");
}

}  // namespace
}  // namespace Zestory::Testing
