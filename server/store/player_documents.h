#pragma once
// One call's view of a player's two documents: read when first asked for, changed in place by
// the call, and saved at its end as the next version of each document that changed.
//
// The changed sections are found by comparing each top-level field with what was read, so a call
// cannot forget to announce one. A diff holds whole sections and lists their numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/core/base_events.pb.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/store/account_store.h"

namespace Zestory::Server {

struct DocumentDiff {
    DocumentKind kind;
    events::PDataDiff::ProfileDiff diff;  // the next version and the changed sections
};

class PlayerDocuments {
public:
    PlayerDocuments(AccountStore& store, std::string userId);

    const std::string& UserId() const { return userId; }

    pdata::PDataGameBase& Game();
    pdata::PDataShared& Shared();
    // The version held in the store (before this call's changes).
    std::uint64_t Version(DocumentKind kind);

    // Writes every document that changed as its next version, inside the caller's transaction,
    // and returns what changed.
    std::vector<DocumentDiff> Save();

private:
    template <class Doc>
    struct Held {
        std::optional<Doc> current;
        Doc original;
        std::uint64_t version = 0;
    };

    template <class Doc>
    Held<Doc>& Load(Held<Doc>& held, DocumentKind kind);
    template <class Doc>
    void SaveOne(Held<Doc>& held, DocumentKind kind, std::vector<DocumentDiff>& out);

    AccountStore& store;
    std::string userId;
    Held<pdata::PDataGameBase> game;
    Held<pdata::PDataShared> shared;
};

// Builds a diff message of one entry, as the client applies it.
events::PDataDiff MakePDataDiff(const DocumentDiff& change);

}  // namespace Zestory::Server
