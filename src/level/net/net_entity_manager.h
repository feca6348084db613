#pragma once
// The registry of a level's networked entities by uid.
//
// Every subsystem that receives a uid (a timer's entity id, a match message, an input) finds the
// entity through it. A uid asked for with -1 is higher than every uid registered or handed out
// before, so removed uids are not reused; an online match sets the last uid from the server's
// game start, so that later local uids follow the server's. The entities' views are looked up by
// the same uids in the presentation.

#include <cstdint>
#include <unordered_map>

#include "base/lifetime.h"
#include "base/log.h"
#include "level/net/net_entity.h"

namespace Zestory {

class NetEntityManager {
public:
    // Registers under `uid`, or under a new uid for -1. A uid already taken keeps its first
    // entity; the refused one keeps the uid it was given.
    void AddEntity(INetEntity& entity, std::int32_t uid);
    // Removes the entry under the entity's uid and unregisters the entity.
    void RemoveEntity(INetEntity& entity);
    void SetLastEntityId(std::uint32_t value) { lastEntityId = std::int32_t(value); }
    std::int32_t LastEntityId() const { return lastEntityId; }
    // The highest uid of the entities registered now; 0 when none.
    std::int32_t HighestRegisteredUid() const;

    // The entity under `uid` when it is an M; null for -1, an unknown uid or another kind.
    template <class M>
    M* GetEntity(std::int32_t uid) const {
        if (uid == INetEntity::NoUid) return nullptr;
        const auto found = entities.find(uid);
        if (found == entities.end()) return nullptr;
        return dynamic_cast<M*>(found->second.Get());
    }
    // The same with a timer's entity id, narrowed to its low 32 bits.
    template <class M>
    M* GetEntity(std::int64_t uid) const {
        return GetEntity<M>(std::int32_t(std::uint32_t(std::uint64_t(uid))));
    }

    void Release() { entities.clear(); }

private:
    Logger log{"NetEntityManager"};
    std::unordered_map<std::int32_t, Ref<INetEntity>> entities;
    std::int32_t lastEntityId = 0;
};

}  // namespace Zestory
