/*
 * Files registered fields in lists by field number and runs a sync as two passes over one work
 * list, first the reads and then the announcements. The entries are weak references, so they do
 * not keep a field alive.
 */
#include "base/synched_field.h"

namespace Zestory {

void SynchedFieldsDispatcher::AddSyncedField(ISynchedField& field) { fields[field.FieldNumber()].emplace_back(field); }

void SynchedFieldsDispatcher::RemoveSyncedField(ISynchedField& field) {
    field.Release();
    if (auto* list = fields.Find(field.FieldNumber())) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->Is(&field)) {
                list->erase(it);
                return;
            }
        }
    }
}

void SynchedFieldsDispatcher::SyncValues(std::optional<std::span<const std::uint32_t>> changedFields) {
    // Copying the references lets a listener add or remove fields without breaking the walk. A
    // field removed in mid-pass still gets its Notify call, but its listeners are already gone.
    std::vector<Ref<ISynchedField>> work;
    if (changedFields) {
        for (std::uint32_t number : *changedFields)
            if (auto* list = fields.Find(number)) work.insert(work.end(), list->begin(), list->end());
    } else {
        for (auto& [number, list] : fields) work.insert(work.end(), list.begin(), list.end());
    }
    // A field destroyed by an earlier listener is skipped.
    for (auto& field : work)
        if (field) field->SyncValue();
    for (auto& field : work)
        if (field) field->Notify();
}

void SynchedFieldsDispatcher::Release() {
    for (auto& [number, list] : fields)
        for (auto& field : list)
            if (field) field->Release();
    fields.Clear();
}

}  // namespace Zestory
