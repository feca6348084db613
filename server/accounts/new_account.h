#pragma once
// The documents a new account starts with: the template's documents, the balance's initial
// reward and the template's reward, the user id and region, and a name with its random suffix.

#include <string>

#include "base/random.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/accounts/account_template.h"
#include "server/balance.h"

namespace Zestory::Server {

struct NewAccountDocuments {
    pdata::PDataGameBase game;
    pdata::PDataShared shared;
};

NewAccountDocuments MakeNewAccount(const AccountTemplate& from, const Balance& balance, const std::string& userId,
                                   const std::string& region, std::int64_t nowMs, Random& random);

// `name` followed by "|" and four digits, each from 0 to 8, as the client suffixes a chosen name.
std::string NameWithRandomSuffix(const std::string& name, Random& random);

}  // namespace Zestory::Server
