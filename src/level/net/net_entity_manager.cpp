/*
 * Hands out uids and maps them to lifetime-aware references, so an entry whose entity has died
 * reads as empty.
 */
#include "level/net/net_entity_manager.h"

namespace Zestory {

void NetEntityManager::AddEntity(INetEntity& entity, std::int32_t uid) {
    // With 7 as the last id, the new uid is 8.
    if (uid == INetEntity::NoUid) uid = ++lastEntityId;
    entity.SetUid(uid);
    // An explicit uid moves the counter too: after 20, the next new uid is 21.
    if (entity.Uid() > lastEntityId) lastEntityId = entity.Uid();
    const auto [found, added] = entities.try_emplace(uid, Ref<INetEntity>(entity));
    if (added) return;
    if (!found->second) {
        // The entity registered here died without leaving: the uid is free again.
        found->second = Ref<INetEntity>(entity);
        return;
    }
    log.WithField("newEntity", entity.ToString())
        .WithField("uid", std::int64_t(uid))
        .WithField("entity", found->second->ToString())
        .Error("entity is already exist");
}

std::int32_t NetEntityManager::HighestRegisteredUid() const {
    std::int32_t highest = 0;
    // Entries of dead entities do not count.
    for (const auto& [uid, entity] : entities)
        if (entity && uid > highest) highest = uid;
    return highest;
}

void NetEntityManager::RemoveEntity(INetEntity& entity) {
    // Erased first, because the uid is the key.
    entities.erase(entity.Uid());
    entity.SetUid(INetEntity::NoUid);
}

}  // namespace Zestory
