// zestory-soak-account: what a back end's store holds of its accounts, as the soak runs compare
// it with what the game shows. One JSON line: {"accounts": [{"userId", "name", "gold", "gems",
// "exp", "gameVersion", "gameDocument"}, ...]}, in the order the accounts were made; the game
// document in protobuf's text form, as `zestory-drive`'s dump-profile prints the game's copy.
//
// Usage: zestory-soak-account STORE_FILE

#include <iostream>
#include <string>

#include <google/protobuf/text_format.h>
#include <nlohmann/json.hpp>

#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/economy/wallet.h"
#include "server/store/account_store.h"

int main(int argc, char** argv) {
    using namespace Zestory::Server;
    if (argc != 2) {
        std::cerr << "usage: zestory-soak-account STORE_FILE\n";
        return 2;
    }
    try {
        AccountStore store(argv[1]);
        Statement users = store.Db().Prepare("SELECT user_id, name FROM accounts ORDER BY rowid");
        nlohmann::ordered_json accounts = nlohmann::ordered_json::array();
        while (users.Step()) {
            const std::string userId = users.Text(0);
            pdata::PDataGameBase game;
            std::uint64_t version = 0;
            if (const auto stored = store.LoadDocument(userId, DocumentKind::Game)) {
                if (!game.ParseFromString(stored->payload))
                    throw DatabaseError("the game document of " + userId + " does not parse");
                version = stored->version;
            }
            std::string text;
            google::protobuf::TextFormat::PrintToString(game, &text);
            accounts.push_back({{"userId", userId},
                                {"name", users.Text(1)},
                                {"gold", TokenCount(game.tokens(), TokenIds::Gold)},
                                {"gems", TokenCount(game.tokens(), TokenIds::Gems)},
                                {"exp", TokenCount(game.tokens(), TokenIds::Exp)},
                                {"gameVersion", version},
                                {"gameDocument", text}});
        }
        std::cout << nlohmann::ordered_json{{"accounts", accounts}}.dump() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zestory-soak-account: " << e.what() << "\n";
        return 1;
    }
}
