#pragma once
// What other players may see of a player: the users' settings and the friends list's details
// both show it.

#include <optional>
#include <string>

#include "server/calls/router.h"

namespace Zestory::Server {

struct PublicDetails {
    std::string name;  // the full name, "name|1234"
    std::string lang;
    std::string region;
    std::string avatarUrl;
    std::string extendedInfo;  // a serialised profiles.ExtendedInfo
};

// None for a user without both documents. Gold and gems are in the extended info only
// `withWallet`: for the player itself.
std::optional<PublicDetails> LoadPublicDetails(Services& services, const std::string& userId, bool withWallet);

}  // namespace Zestory::Server
