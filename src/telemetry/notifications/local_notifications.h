#pragma once
// Local notifications (reminders the device shows by itself) are switched off in this game: the
// manager only says so. The storage keeps notification value ids per kitchen type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct NotificationContainer {
    SvConfigCommon::KitchenTypeID KitchenTypeId = SvConfigCommon::KitchenNone;
    std::vector<std::string> NotificationValues;
};

class LocalNotifactionsStorage {
public:
    void AddValue(SvConfigCommon::KitchenTypeID kitchenTypeId, std::string_view valueTypeId);
    // For KitchenNone: whether any kitchen holds the value.
    bool Contains(SvConfigCommon::KitchenTypeID kitchenTypeId, std::string_view value) const;
    // With no kitchen type: the total over all kitchens.
    std::int32_t GetValuesCount(std::optional<SvConfigCommon::KitchenTypeID> kitchenTypeId) const;
    // With no kitchen type: from every kitchen.
    void ClearValue(std::string_view value, std::optional<SvConfigCommon::KitchenTypeID> kitchenTypeId);
    void ClearValues(SvConfigCommon::KitchenTypeID kitchenTypeId);

    std::vector<NotificationContainer> storage;

private:
    NotificationContainer* Find(SvConfigCommon::KitchenTypeID kitchenTypeId);
    const NotificationContainer* Find(SvConfigCommon::KitchenTypeID kitchenTypeId) const;
};

struct LocalNotificationsManager {
    static constexpr std::string_view CanInitKey = "LNotifCanInit";

    static bool IsInitialized() { return false; }
    static bool CanInitializeLocalNotification();
    static void SetCanInitializeLocalNotification(bool value);
    static bool Initialize();
    static void ScheduleNotification(std::int64_t delaySeconds, std::int32_t notificationId, std::string_view title,
                                     std::string_view body, std::string_view notificationProfile);
    static void CancelNotification(std::int32_t notificationId);
    static void CancelAllNotifications();
    // The first use: runs Initialize again when it ran in an earlier start.
    static void FirstUse();
};

}  // namespace Zestory
