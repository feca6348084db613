// The store keeps each change whole: killed in the middle of a stream of purchases, the back end
// restarts with a wallet that agrees with the goods.

#include "config/game_config/config_shop.pb.h"
#include "configs/economy_configs.h"
#include "server/balance.h"
#include "server/economy/wallet.h"
#include "server/match/match_payment.h"
#include "server/store/database.h"
#include "server_fixture.h"
#include "srv/friends/friends.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Testing {
namespace {

constexpr std::uint32_t StartingGold = 1800;  // the regular account

struct Lot {
    std::string id;
    std::uint32_t gold = 0;
    config_game::Reward grade;
};

bool Owns(const pdata::PDataGameBase& game, const config_game::Reward& grade) {
    if (grade.kitchendevicegrades_size() > 0) {
        const auto& g = grade.kitchendevicegrades(0);
        return Server::DeviceGradeLevel(game, g.kitchenid(), g.devicetypeid(), g.gradetype()) >= g.gradelevel();
    }
    const auto& g = grade.kitchenproductgrades(0);
    return Server::ProductGradeLevel(game, g.kitchenid(), g.producttypeid(), g.gradetype()) >= g.gradelevel();
}

// Every first grade of the first two kitchens that costs gold alone.
std::vector<Lot> FirstGradeLots(const Server::Balance& balance) {
    std::vector<Lot> lots;
    const auto* shop = balance.Configs().GetConfig<Configs::ShopConfigEntity>();
    for (const auto& lot : shop->Config()->internallottypes()) {
        const auto& reward = lot.reward();
        const bool firstGrade =
            (reward.kitchendevicegrades_size() == 1 && reward.kitchendevicegrades(0).gradelevel() == 1 &&
             reward.kitchendevicegrades(0).kitchenid() <= 2) ||
            (reward.kitchenproductgrades_size() == 1 && reward.kitchenproductgrades(0).gradelevel() == 1 &&
             reward.kitchenproductgrades(0).kitchenid() <= 2);
        if (!firstGrade || lot.price().tokens_size() != 1 || lot.price().tokens(0).tokentypeid() != "gold") continue;
        lots.push_back({lot.lottypeid(), lot.price().tokens(0).count(), reward});
    }
    return lots;
}

TEST(Durability, AKillMidStreamLeavesWalletAndGoodsInAgreement) {
    TempFolder data;
    const Server::Balance balance(SourceTree() / "content" / "balance");
    const auto lots = FirstGradeLots(balance);
    ASSERT_GE(lots.size(), 10u);

    Device device;
    {
        ServerProcess server(data.path, "regular");
        TestClient client(server.Port());
        device = client.Register();
        ASSERT_EQ(client.OpenSocket(device.sessionToken), 101);
        // Every purchase is sent at once; the kill comes after the first few answers.
        int n = 0;
        for (const Lot& lot : lots) {
            tavo::MakeInGamePurchaseRequest request;
            request.set_lottypeid(lot.id);
            events::Event envelope;
            envelope.set_type(events::ETRequest);
            envelope.set_path("tavo/MakeInGamePurchase");
            envelope.set_payload(request.SerializeAsString());
            envelope.set_requestid("purchase-" + std::to_string(n++));
            client.SendRaw(envelope.SerializeAsString());
        }
        client.WaitAnswers(3);
        server.Kill();
    }

    ServerProcess restarted(data.path, "regular");
    TestClient client(restarted.Port());
    ASSERT_EQ(client.Authenticate(device), 200);
    ASSERT_EQ(client.OpenSocket(device.sessionToken), 101);
    std::uint64_t version = 0;
    const auto game = GameProfile(client, &version);

    // Each bought grade was paid in full, counted once in its kitchen's progress, and made one version.
    std::uint32_t owned = 0;
    std::uint32_t paid = 0;
    for (const auto& kitchen : game.kitchens().kitchens()) {
        for (const auto& device : kitchen.devices())
            for (const auto& grade : device.grades()) owned += grade.gradelevel();
        for (const auto& product : kitchen.products())
            for (const auto& grade : product.grades()) owned += grade.gradelevel();
    }
    for (const Lot& lot : lots)
        if (Owns(game, lot.grade)) paid += lot.gold;
    EXPECT_GE(owned, 3u);
    EXPECT_EQ(TokenCount(game, "gold"), StartingGold - paid);
    EXPECT_EQ(TokenCount(game, "upgrade_icecream") + TokenCount(game, "upgrade_burger"), owned);
    EXPECT_EQ(version, 1u + owned);
}

using StoreFaults = ServerTest;

// The value of a field of the records of `message`, in the order logged.
std::vector<std::string> FieldsOf(const std::string& message, const std::string& name) {
    std::vector<std::string> values;
    for (const LogRecord& record : CapturedLogs())
        if (record.message == message)
            for (const LogField& field : record.fields)
                if (field.name == name) values.push_back(LogValueText(field.value));
    return values;
}

// A store that fails behind a presence change, a match payment, a call or the withdrawal of match
// invitations is logged with whom or what it was about, and the back end goes on answering.
TEST_F(StoreFaults, APresenceChangeAPaymentOrACallThatTheStoreFailsIsLoggedAndTheBackEndGoesOn) {
    // Told at the socket's opening, and again at its closing when the test ends.
    ExpectLogError presence("a presence change could not be told");
    const Device device = Client().Register();
    {
        Server::Database store(Options().dataDir / "back_end.sqlite");
        store.Execute("DROP TABLE friends; DROP TABLE board_results;");
    }
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    EXPECT_EQ(FieldsOf("a presence change could not be told", "user"), std::vector<std::string>{device.userId});
    {
        ExpectLogError expected("a match payment failed");
        Server::MatchPayment payment;
        payment.userId = device.userId;
        payment.matchId = "match-of-a-broken-store";
        payment.activityId = 21;
        payment.gold = 40;
        backEnd->Pay(payment);
        EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 300u) << "nothing of the payment is kept";
    }
    EXPECT_EQ(FieldsOf("a match payment failed", "match"), std::vector<std::string>{"match-of-a-broken-store"});
    {
        // A call that the store fails is answered as the server's own error, logged with its path.
        ExpectLogError expected("a call failed");
        EXPECT_EQ(Client().Call("/friends/FriendsList", friends::FriendsListRequest{}).statuscode(), 500u);
        EXPECT_EQ(FieldsOf("a call failed", "path"), std::vector<std::string>{"/friends/FriendsList"});
    }
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 300u) << "the back end goes on answering";
    {
        // The end of a player's matchmaking withdraws its match invitations; a store that fails there
        // is logged with the player.
        ExpectLogError expected("the match invitations could not be withdrawn");
        {
            Server::Database store(Options().dataDir / "back_end.sqlite");
            store.Execute("DROP TABLE notifications;");
        }
        events::Event over;
        over.set_type(events::ETMatchmakeLeaveConfirmation);
        backEnd->Push(device.userId, over);
        EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), 300u) << "the back end goes on answering";
        EXPECT_EQ(FieldsOf("the match invitations could not be withdrawn", "user"),
                  std::vector<std::string>{device.userId});
    }
    StopBackEnd();
}

}  // namespace
}  // namespace Zestory::Testing
