#pragma once
// A starting profile for new accounts, from a folder of content/accounts: the game and shared
// documents as text, and a reward given on top of the balance's own initial reward.
//
//     game.txtpb     pdata.PDataGameBase    progress the account starts with (tutorial steps, skins)
//     shared.txtpb   pdata.PDataShared      settings; a name without "|" gets a random suffix
//     reward.txtpb   config_game.Reward     goods on top of the balance's InitialReward

#include <filesystem>
#include <string>
#include <string_view>

#include "config/game_config/config_reward.pb.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"

namespace Zestory::Server {

struct AccountTemplate {
    std::string name;
    pdata::PDataGameBase game;
    pdata::PDataShared shared;
    config_game::Reward reward;
};

// Whether `name` may name a template: letters, digits, "-" and "_" only, so that it stays a
// folder of content/accounts.
bool IsTemplateName(std::string_view name);
// Throws std::invalid_argument for a bad name and Configs::BalanceError (file and line) for a
// missing or broken file.
AccountTemplate LoadAccountTemplate(const std::filesystem::path& accountsFolder, const std::string& name);

}  // namespace Zestory::Server
