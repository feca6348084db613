#pragma once
// The client's mirrors of the server's player documents, kept current by versioned diffs.
//
// The server sends a whole document with its version, or a diff that moves it from one
// version to the next. A diff lists the numbers of the sections it replaces (`ChangedFields`);
// each listed section is replaced whole, nothing inside it is merged. A diff that does not follow
// the held version, or that cannot be applied as it stands (no section list, a number the
// document does not declare, a payload that does not parse, no document held yet), changes
// nothing and asks for a full reload instead. Documents are shared as `shared_ptr<const T>`:
// every change makes a new one, so a reader may keep the one it has.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "events/core/base_events.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace google::protobuf {
class Message;
}

namespace Zestory {

template <class T>
struct PDataWrapper {
    std::shared_ptr<const T> PData;  // none until loaded
    std::uint64_t Version = 0;
};

// Replaces the listed sections of `held` by those of `partial` (absent stays absent). Checks
// every number first: false, with nothing written, when one is not a field of the document.
bool CopyChangedFields(google::protobuf::Message& held, const google::protobuf::Message& partial,
                       std::span<const std::uint32_t> numbers);

// The one mirror of the game profile document (profile type 3), shared by the game-logic and
// matchmaking clients.
class PDataGameBaseHolder : public Trackable {
public:
    static constexpr std::uint32_t GameBaseType = 3;  // tavo.ProfileTypeGameBase

    Event<const ::pdata::PDataGameBase&, const ::pdata::PDataGameBase*> OnPDataGameBaseChanged;
    Event<const std::vector<::tavo::ProfileType>&> UpdateProfilesRequiredEvent;

    const std::shared_ptr<const ::pdata::PDataGameBase>& PDataGameBase() const { return document.PData; }
    std::uint64_t Version() const { return document.Version; }

    // A full load: the entry of type 3 replaces the document and its version, even a lower one.
    // False when the map has no such entry or its payload does not parse (the document stays).
    bool SetupProfiles(const google::protobuf::Map<std::uint32_t, ::tavo::GetProfileResponse::Entry>& profiles);
    void ApplyPDataDiff(const ::events::PDataDiff* diff);

private:
    Logger log{"Vexo.PDataGameBaseHolder"};
    PDataWrapper<::pdata::PDataGameBase> document;
};

}  // namespace Zestory
