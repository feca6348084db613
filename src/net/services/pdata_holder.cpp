/*
 * Keeps one held game profile in step with the server, through full loads or diffs that move it
 * one version on. A diff is worked into a copy, which replaces the held document only after its
 * whole section list is accepted; listeners are told once document and version are both set. Diffs
 * of the right type that cannot be applied end in a single reload request, raised after the loop.
 */
#include "net/services/pdata_holder.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace Zestory {

// Both messages must be of one type, since fields looked up through `held` are also used to read
// `partial`. An empty list succeeds and changes nothing; a number listed twice copies the same
// section twice.
bool CopyChangedFields(google::protobuf::Message& held, const google::protobuf::Message& partial,
                       std::span<const std::uint32_t> numbers) {
    const google::protobuf::Descriptor* descriptor = held.GetDescriptor();
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    for (std::uint32_t number : numbers) {
        // Numbers above INT32_MAX are refused before the cast, which would turn them negative.
        // Scalar and repeated fields fail too, as only single message fields count as sections.
        const auto* field = number <= std::uint32_t(INT32_MAX) ? descriptor->FindFieldByNumber(int(number)) : nullptr;
        if (!field || field->is_repeated() || field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE)
            return false;
        fields.push_back(field);
    }
    const google::protobuf::Reflection* to = held.GetReflection();
    const google::protobuf::Reflection* from = partial.GetReflection();
    for (const auto* field : fields) {
        to->ClearField(&held, field);
        if (from->HasField(partial, field))
            to->MutableMessage(&held, field)->CopyFrom(from->GetMessage(partial, field));
    }
    return true;
}

bool PDataGameBaseHolder::SetupProfiles(
    const google::protobuf::Map<std::uint32_t, ::tavo::GetProfileResponse::Entry>& profiles) {
    auto entry = profiles.find(GameBaseType);
    if (entry == profiles.end()) return false;
    auto loaded = std::make_shared<::pdata::PDataGameBase>();
    if (!loaded->ParseFromString(entry->second.payload())) {
        log.WithField("entry.Version", std::int64_t(entry->second.version())).Error("game profile does not parse");
        return false;
    }
    document.PData = loaded;
    document.Version = entry->second.version();
    // Null as the second argument marks a full load. A diff passes its partial message instead, a
    // local that is gone after the call.
    OnPDataGameBaseChanged.Raise(*loaded, nullptr);
    return true;
}

void PDataGameBaseHolder::ApplyPDataDiff(const ::events::PDataDiff* diff) {
    if (!diff) return;
    std::vector<::tavo::ProfileType> reload;
    for (const auto& [type, entry] : diff->diffs()) {
        if (type != GameBaseType) {
            log.WithField("entry.Key", std::int64_t(type)).Warn("unsupported pdata type");
            continue;
        }
        ::pdata::PDataGameBase partial;
        // With version 7 held, 8 is tried, while 7 or 9 goes straight to the reload without a
        // warning.
        const bool next = document.PData && entry.version() == document.Version + 1;
        bool applied = false;
        if (next && partial.ParseFromString(entry.payload()) && partial.has_changedfields()) {
            auto updated = std::make_shared<::pdata::PDataGameBase>(*document.PData);
            const auto& numbers = partial.changedfields().changedfields();
            if (CopyChangedFields(*updated, partial, std::span(numbers.data(), std::size_t(numbers.size())))) {
                document.PData = updated;
                document.Version = entry.version();
                applied = true;
                OnPDataGameBaseChanged.Raise(*updated, &partial);
            }
        }
        if (!applied) {
            if (next)
                log.WithField("entry.Version", std::int64_t(entry.version()))
                    .Warn("game profile diff cannot be applied");
            if (reload.empty()) reload.push_back(::tavo::ProfileTypeGameBase);
        }
    }
    if (!reload.empty()) UpdateProfilesRequiredEvent.Raise(reload);
}

}  // namespace Zestory
