#include "server/accounts/new_account.h"

#include "configs/economy_configs.h"
#include "server/economy/wallet.h"

namespace Zestory::Server {
namespace {

constexpr int SuffixDigits = 4;
constexpr int HighestSuffixDigit = 8;

}  // namespace

std::string NameWithRandomSuffix(const std::string& name, Random& random) {
    std::string out = name + "|";
    for (int i = 0; i < SuffixDigits; ++i) out += char('0' + random.Range(0, HighestSuffixDigit + 1));
    return out;
}

NewAccountDocuments MakeNewAccount(const AccountTemplate& from, const Balance& balance, const std::string& userId,
                                   const std::string& region, std::int64_t nowMs, Random& random) {
    NewAccountDocuments documents{from.game, from.shared};
    const auto& configs = balance.Configs();
    if (const auto* initial = configs.GetConfig<Configs::InitialConfigEntity>())
        if (initial->Config()) ApplyReward(documents.game, initial->Config()->initialreward(), configs);
    ApplyReward(documents.game, from.reward, configs);
    documents.game.mutable_stats()->set_accountcreationtime(std::uint32_t(nowMs / 1000));

    auto& settings = *documents.shared.mutable_settings();
    settings.mutable_commoninfo()->set_userid(userId);
    settings.mutable_regiondata()->set_region(region);
    auto& name = *settings.mutable_namedata();
    if (name.name().find('|') == std::string::npos) name.set_name(NameWithRandomSuffix(name.name(), random));
    return documents;
}

}  // namespace Zestory::Server
