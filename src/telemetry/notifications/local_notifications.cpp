/*
 * Keeps sets of notification value ids grouped by kitchen type, and stands in for a notification
 * service that is switched off. The storage is a plain list of containers searched from the front,
 * with a container added at the first value of its kitchen. The manager's operations log a warning
 * and schedule nothing; what persists is one flag in AppStorage, which Initialize sets and
 * FirstUse reads.
 */
#include "telemetry/notifications/local_notifications.h"

#include <algorithm>

#include "base/log.h"
#include "net/app_storage.h"

namespace Zestory {

namespace {

const Logger& Log() {
    static const Logger log("Vexo.LocalNotificationsManager");
    return log;
}

void WarnOff(std::string_view operation) {
    Log().Warn(
        std::string(operation) +
        ": local notifications are switched off in this build; enable them with their build symbol to use them.");
}

}  // namespace

// The pointer leads into the `storage` vector, so it holds just until a container is added or
// removed. Null when the kitchen has no container.
NotificationContainer* LocalNotifactionsStorage::Find(SvConfigCommon::KitchenTypeID kitchenTypeId) {
    for (auto& container : storage)
        if (container.KitchenTypeId == kitchenTypeId) return &container;
    return nullptr;
}

const NotificationContainer* LocalNotifactionsStorage::Find(SvConfigCommon::KitchenTypeID kitchenTypeId) const {
    for (const auto& container : storage)
        if (container.KitchenTypeId == kitchenTypeId) return &container;
    return nullptr;
}

// Adding is idempotent: the same value twice for one kitchen is stored once. The values keep the
// order in which they were first added.
void LocalNotifactionsStorage::AddValue(SvConfigCommon::KitchenTypeID kitchenTypeId, std::string_view valueTypeId) {
    NotificationContainer* container = Find(kitchenTypeId);
    if (!container) container = &storage.emplace_back(NotificationContainer{kitchenTypeId, {}});
    auto& values = container->NotificationValues;
    if (std::find(values.begin(), values.end(), valueTypeId) == values.end()) values.emplace_back(valueTypeId);
}

// KitchenNone acts as a wildcard here, unlike in the other methods, where it is looked up as an
// ordinary kitchen type.
bool LocalNotifactionsStorage::Contains(SvConfigCommon::KitchenTypeID kitchenTypeId, std::string_view value) const {
    auto holds = [&](const NotificationContainer& c) {
        return std::find(c.NotificationValues.begin(), c.NotificationValues.end(), value) != c.NotificationValues.end();
    };
    if (kitchenTypeId == SvConfigCommon::KitchenNone) return std::any_of(storage.begin(), storage.end(), holds);
    const NotificationContainer* container = Find(kitchenTypeId);
    return container && holds(*container);
}

// An absent type asks for the total, in which a value held by two kitchens counts twice. A kitchen
// without a container gives 0.
std::int32_t LocalNotifactionsStorage::GetValuesCount(
    std::optional<SvConfigCommon::KitchenTypeID> kitchenTypeId) const {
    if (kitchenTypeId) {
        const NotificationContainer* container = Find(*kitchenTypeId);
        return container ? std::int32_t(container->NotificationValues.size()) : 0;
    }
    std::int32_t total = 0;
    for (const auto& container : storage) total += std::int32_t(container.NotificationValues.size());
    return total;
}

// Erasing the first match is enough, since AddValue lets no duplicate into a container. A value
// that is not there is no error.
void LocalNotifactionsStorage::ClearValue(std::string_view value,
                                          std::optional<SvConfigCommon::KitchenTypeID> kitchenTypeId) {
    auto clear = [&](NotificationContainer& c) {
        auto found = std::find(c.NotificationValues.begin(), c.NotificationValues.end(), value);
        if (found != c.NotificationValues.end()) c.NotificationValues.erase(found);
    };
    if (kitchenTypeId) {
        if (NotificationContainer* container = Find(*kitchenTypeId)) clear(*container);
        return;
    }
    for (auto& container : storage) clear(container);
}

// The emptied container stays in `storage`, so a later AddValue for this kitchen reuses it.
void LocalNotifactionsStorage::ClearValues(SvConfigCommon::KitchenTypeID kitchenTypeId) {
    if (NotificationContainer* container = Find(kitchenTypeId)) container->NotificationValues.clear();
}

// False until the flag has been stored for the first time.
bool LocalNotificationsManager::CanInitializeLocalNotification() {
    return AppStorage::Instance().Get(CanInitKey, false);
}

void LocalNotificationsManager::SetCanInitializeLocalNotification(bool value) {
    AppStorage::Instance().Add(CanInitKey, value);
}

// Returns false for "not initialized", yet stores the flag, so that FirstUse calls this again from
// then on.
bool LocalNotificationsManager::Initialize() {
    WarnOff("Initialize");
    SetCanInitializeLocalNotification(true);
    return false;
}

void LocalNotificationsManager::FirstUse() {
    if (CanInitializeLocalNotification()) Initialize();
}

// The arguments are ignored; the call leaves just the warning.
void LocalNotificationsManager::ScheduleNotification(std::int64_t, std::int32_t, std::string_view, std::string_view,
                                                     std::string_view) {
    WarnOff("ScheduleNotification");
}

void LocalNotificationsManager::CancelNotification(std::int32_t) { WarnOff("CancelNotification"); }
void LocalNotificationsManager::CancelAllNotifications() { WarnOff("CancelAllNotifications"); }

}  // namespace Zestory
