// The profile service: the shared profile document, other players' public settings, the
// client's own settings and the player's name.

#include <algorithm>
#include <cctype>

#include "configs/progression_configs.h"
#include "server/accounts/new_account.h"
#include "server/balance.h"
#include "server/calls/public_details.h"
#include "server/calls/router.h"
#include "server/economy/wallet.h"
#include "srv/profiles/profiles.pb.h"

namespace Zestory::Server {
namespace {

// The protocol's limits on a full name: longer than 3 and shorter than 65 characters.
constexpr std::size_t MinName = 4;
constexpr std::size_t MaxName = 64;
constexpr std::size_t SuffixLength = 4;
// Fresh suffixes tried before a taken name counts as reserved.
constexpr int UniqueNameAttempts = 100;
// The protocol's limits on client settings, and how many one player may keep.
constexpr int MaxSettingsPerCall = 100;
constexpr std::size_t MaxSettingName = 100;
constexpr std::size_t MaxSettingValue = 2048;
constexpr int MaxSettingsKept = 500;

int GetProfile(CallContext& context, const profiles::GetProfileRequest&, profiles::GetProfileResponse& response) {
    // Indexing the map creates the entry. The document kind is both its key and the profile id
    // inside it, so the two must come from the same constant.
    auto& entry = (*response.mutable_profiles())[std::uint32_t(DocumentKind::Shared)];
    entry.set_profileid(std::uint32_t(DocumentKind::Shared));
    entry.set_version(context.Docs().Version(DocumentKind::Shared));
    entry.set_payload(SerializeDeterministic(context.Docs().Shared()));
    return Status::Ok;
}

// The values that other players' screens show of a player; its gold and gems only to itself
// (the screen that compares two accounts of one player shows them).
std::string ExtendedInfoOf(const pdata::PDataGameBase& game, const Balance& balance, bool withWallet) {
    // Named strings: g++ 12 warns falsely when a map key is made from a literal here.
    static const std::string AccountLevel = "AccountLevel", Gold = "gold", Gems = "gems", Avatar = "Avatar",
                             IgnoreGameAvatar = "IgnoreGameAvatar";
    profiles::ExtendedInfo info;
    auto& values = *info.mutable_intvalues();
    // The level is not stored in the profile: it is worked out here from the Exp token count.
    // Without an ExpRoad config the AccountLevel key is absent, not 0.
    const std::uint32_t exp = TokenCount(game.tokens(), TokenIds::Exp);
    if (const auto* road = balance.Configs().GetConfig<Configs::ExpRoadConfigEntity>())
        values[AccountLevel] = road->GetAccountLevel(exp);
    if (withWallet) {
        values[Gold] = TokenCount(game.tokens(), TokenIds::Gold);
        values[Gems] = TokenCount(game.tokens(), TokenIds::Gems);
    }
    values[Avatar] = game.avatars().selected();
    values[IgnoreGameAvatar] = game.avatars().ignore() ? 1 : 0;
    return SerializeDeterministic(info);
}

int GetUsersSettings(CallContext& context, const profiles::GetUsersSettingsRequest& request,
                     profiles::GetUsersSettingsResponse& response) {
    if (request.users_size() == 0) return Status::BadRequest;
    for (const auto& user : request.users()) {
        // The last argument turns the wallet on only when the caller asks about its own id, so
        // gold and gems never go out for another player's id. Own details are also read from the
        // store here, not from context.Docs().
        const auto details = LoadPublicDetails(context.services, user.userid(), user.userid() == context.userId);
        if (!details) continue;  // unknown users are left out
        auto* entry = response.add_usersettings();
        entry->set_userid(user.userid());
        entry->set_name(details->name);
        entry->set_lang(details->lang);
        entry->set_region(details->region);
        entry->set_avatarurl(details->avatarUrl);
        entry->set_extendedinfo(details->extendedInfo);
    }
    return Status::Ok;
}

int UpdateClientSettings(CallContext& context, const profiles::UpdateClientSettingsRequest& request,
                         profiles::UpdateClientSettingsResponse&) {
    if (request.params_size() > MaxSettingsPerCall) return Status::BadRequest;
    auto& entries = *context.Docs().Shared().mutable_clientsettings()->mutable_entries();
    for (const auto& param : request.params()) {
        if (param.name().size() > MaxSettingName || param.value().size() > MaxSettingValue) return Status::BadRequest;
        pdata::ClientSettingsEntry* entry = nullptr;
        // The first entry with the name is the one updated. The search runs afresh for each param,
        // so a name sent twice in one call finds the entry its first param added, and the later
        // value stays.
        for (auto& held : entries)
            if (held.name() == param.name() && !entry) entry = &held;
        if (!entry) {
            // Only a new name counts against the limit: a player who already keeps 500 settings
            // can still change their values.
            if (entries.size() >= MaxSettingsKept) return Status::BadRequest;
            entry = entries.Add();
            entry->set_name(param.name());
        }
        entry->set_value(param.value());
    }
    return Status::Ok;
}

int DeleteClientSettings(CallContext& context, const profiles::DeleteClientSettingsRequest& request,
                         profiles::DeleteClientSettingsResponse&) {
    if (request.names_size() > MaxSettingsPerCall) return Status::BadRequest;
    auto& entries = *context.Docs().Shared().mutable_clientsettings()->mutable_entries();
    for (const auto& name : request.names()) {
        // Runs from the back because a deletion shifts the later entries down; going forward would
        // skip the one that moves into the gap. It does not stop at the first match, so every
        // entry with the name goes. An unknown name deletes nothing and is no error.
        for (int i = entries.size() - 1; i >= 0; --i)
            if (entries[i].name() == name) entries.DeleteSubrange(i, 1);
    }
    return Status::Ok;
}

// A name the client could have typed: letters, digits and single inner spaces.
bool IsDisplayName(std::string_view name) {
    // Refusing a leading space here also keeps the loop below in bounds: it reads name[i - 1] at a
    // space, which therefore never stands at index 0.
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 127.
        const auto c = static_cast<unsigned char>(name[i]);
        // In "A  B" the second space finds a space before it and the name is refused; "A B"
        // passes.
        if (c == ' ' ? name[i - 1] == ' ' : !std::isalnum(c)) return false;
    }
    return true;
}

int ChangeName(CallContext& context, const profiles::ChangeNameRequest& request, profiles::ChangeNameResponse&) {
    const std::string& full = request.name();
    // The length is that of the whole name in bytes, bar and suffix included. With five bytes
    // taken by "|" and four digits, the display part can have at most 59.
    if (full.size() < MinName || full.size() > MaxName) return Status::BadRequest;
    // Splits at the last bar: "Anna|0042" gives "Anna" and "0042". In "A|B|0042" the display part
    // is "A|B", which IsDisplayName refuses for its bar, so an accepted name holds exactly one.
    const auto bar = full.rfind('|');
    if (bar == std::string::npos) return Status::NameMangled;
    const std::string display = full.substr(0, bar);
    // The view is cut from a view of the request's own string; full.substr would make a temporary
    // and leave the suffix pointing at freed memory.
    const std::string_view suffix = std::string_view(full).substr(bar + 1);
    const bool digits = suffix.size() == SuffixLength &&
                        std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || !IsDisplayName(display)) return Status::NameMangled;

    auto& store = context.services.store;
    std::string name = full;
    // The name asked for is tried first, as it stands. If it is taken, makeunique allows up to 100
    // replacements, each keeping the display part; without makeunique the first clash ends the
    // call.
    for (int attempt = 0; store.NameTaken(name, context.userId); ++attempt) {
        if (!request.makeunique() || attempt == UniqueNameAttempts) return Status::NameReserved;
        name = NameWithRandomSuffix(display, context.services.random);
    }
    auto& data = *context.Docs().Shared().mutable_settings()->mutable_namedata();
    data.set_name(name);
    // NowMs counts milliseconds while this field holds whole seconds: 5999 becomes 5.
    data.set_lastchangetime(std::uint64_t(context.NowMs() / 1000));
    // The name lives in two places, the Shared document and the store's own record that NameTaken
    // is asked about, so both must be set to the same final name.
    store.SetName(context.userId, name);
    return Status::Ok;
}

}  // namespace

// Reads both stored documents of any user, not just the caller's. A user lacking either one gives
// nullopt, which GetUsersSettings skips; a document that is there but does not parse throws
// instead, so damaged data is not mistaken for an unknown user.
std::optional<PublicDetails> LoadPublicDetails(Services& services, const std::string& userId, bool withWallet) {
    const auto shared = services.store.LoadDocument(userId, DocumentKind::Shared);
    const auto game = services.store.LoadDocument(userId, DocumentKind::Game);
    if (!shared || !game) return std::nullopt;
    pdata::PDataShared sharedDoc;
    pdata::PDataGameBase gameDoc;
    if (!sharedDoc.ParseFromString(shared->payload) || !gameDoc.ParseFromString(game->payload))
        throw DatabaseError("a stored document of " + userId + " does not parse");
    const auto& settings = sharedDoc.settings();
    return PublicDetails{settings.namedata().name(), settings.languagedata().lang(), settings.regiondata().region(),
                         settings.commoninfo().avatarurl(), ExtendedInfoOf(gameDoc, services.balance, withWallet)};
}

// The calls that write to the Shared document are registered with Access::Change, the two that
// only read with Access::Read; a handler that starts writing needs its access changed here too.
void AddProfileCalls(Router& router) {
    router.Add("/profiles/GetProfile", Access::Read, &GetProfile);
    router.Add("/profiles/GetUsersSettings", Access::Read, &GetUsersSettings);
    router.Add("/profiles/UpdateClientSettings", Access::Change, &UpdateClientSettings);
    router.Add("/profiles/DeleteClientSettings", Access::Change, &DeleteClientSettings);
    router.Add("/profiles/ChangeName", Access::Change, &ChangeName);
}

}  // namespace Zestory::Server
