/*
 * Loads a player's documents on first use, lets callers edit them in place, and on saving writes
 * back those that changed. Beside the edited copy stands the one last loaded or saved; comparing
 * the two yields a partial document for the diff, while the store gets the whole one. An edit
 * through Game or Shared reaches the store only once Save is called.
 */
#include "server/store/player_documents.h"

#include <google/protobuf/util/message_differencer.h>

#include "server/balance.h"

namespace Zestory::Server {
namespace {

using google::protobuf::FieldDescriptor;

// The sections a diff never carries: its own list of changed fields and the content version.
bool IsBookkeeping(const FieldDescriptor* field) { return field->number() == 1 || field->number() == 2; }

// The top-level fields of `now` that differ from `before`, with a partial document that holds
// them and lists their numbers in field 1.
template <class Doc>
std::optional<Doc> ChangedSections(const Doc& before, const Doc& now) {
    Doc partial;
    const auto* descriptor = Doc::descriptor();
    const auto* reflection = Doc::GetReflection();
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        // Only single message fields are compared; a difference in a top-level scalar, repeated or
        // map field does not count as a change.
        if (IsBookkeeping(field) || field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || field->is_repeated())
            continue;
        const auto& a = reflection->GetMessage(before, field);
        const auto& b = reflection->GetMessage(now, field);
        // An unset section reads as its default, so presence is compared too. A section cleared
        // since loading is listed and carried empty.
        if (google::protobuf::util::MessageDifferencer::Equals(a, b) &&
            reflection->HasField(before, field) == reflection->HasField(now, field))
            continue;
        numbers.push_back(std::uint32_t(field->number()));
        reflection->MutableMessage(&partial, field)->CopyFrom(b);
    }
    if (numbers.empty()) return std::nullopt;
    for (std::uint32_t number : numbers) partial.mutable_changedfields()->add_changedfields(number);
    return partial;
}

}  // namespace

PlayerDocuments::PlayerDocuments(AccountStore& s, std::string user) : store(s), userId(std::move(user)) {}

template <class Doc>
PlayerDocuments::Held<Doc>& PlayerDocuments::Load(Held<Doc>& held, DocumentKind kind) {
    if (held.current) return held;
    held.current.emplace();
    // A player without a stored document starts from an empty one at version 0, so the first save
    // writes version 1.
    if (const auto stored = store.LoadDocument(userId, kind)) {
        if (!held.current->ParseFromString(stored->payload))
            throw DatabaseError("a stored document of " + userId + " does not parse");
        held.version = stored->version;
    }
    held.original = *held.current;
    return held;
}

pdata::PDataGameBase& PlayerDocuments::Game() { return *Load(game, DocumentKind::Game).current; }

pdata::PDataShared& PlayerDocuments::Shared() { return *Load(shared, DocumentKind::Shared).current; }

std::uint64_t PlayerDocuments::Version(DocumentKind kind) {
    return kind == DocumentKind::Game ? Load(game, kind).version : Load(shared, kind).version;
}

template <class Doc>
void PlayerDocuments::SaveOne(Held<Doc>& held, DocumentKind kind, std::vector<DocumentDiff>& out) {
    if (!held.current) return;
    auto partial = ChangedSections(held.original, *held.current);
    if (!partial) return;
    const std::uint64_t next = held.version + 1;
    store.SaveDocument(userId, kind, {next, SerializeDeterministic(*held.current)});
    DocumentDiff change{kind, {}};
    change.diff.set_profileid(std::uint32_t(kind));
    change.diff.set_version(next);
    change.diff.set_payload(SerializeDeterministic(*partial));
    out.push_back(std::move(change));
    // The saved state becomes the new baseline: after a save from version 4 to 5, a second one
    // without edits writes nothing and adds no diff.
    held.version = next;
    held.original = *held.current;
}

// No transaction is opened here, so it takes the caller's to make both writes land together.
std::vector<DocumentDiff> PlayerDocuments::Save() {
    std::vector<DocumentDiff> changes;
    SaveOne(shared, DocumentKind::Shared, changes);
    SaveOne(game, DocumentKind::Game, changes);
    return changes;
}

// The map key is the kind's number, the same one SaveOne sets as the profile id: a Game change
// goes under 3.
events::PDataDiff MakePDataDiff(const DocumentDiff& change) {
    events::PDataDiff diff;
    (*diff.mutable_diffs())[std::uint32_t(change.kind)] = change.diff;
    return diff;
}

}  // namespace Zestory::Server
