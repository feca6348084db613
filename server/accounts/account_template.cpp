#include "server/accounts/account_template.h"

#include <cctype>
#include <stdexcept>

#include "configs/balance_folder.h"

namespace Zestory::Server {
namespace {

template <class Message>
void Read(const std::filesystem::path& file, Message& into) {
    into.CopyFrom(*Configs::ParseBalanceFile(file, Message::default_instance()));
}

}  // namespace

bool IsTemplateName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

AccountTemplate LoadAccountTemplate(const std::filesystem::path& accountsFolder, const std::string& name) {
    if (!IsTemplateName(name)) throw std::invalid_argument("not a new-account name: " + name);
    const auto folder = accountsFolder / name;
    if (!std::filesystem::is_directory(folder))
        throw std::invalid_argument("no new account named " + name + " in " + accountsFolder.string());
    AccountTemplate account;
    account.name = name;
    Read(folder / "game.txtpb", account.game);
    Read(folder / "shared.txtpb", account.shared);
    Read(folder / "reward.txtpb", account.reward);
    return account;
}

}  // namespace Zestory::Server
