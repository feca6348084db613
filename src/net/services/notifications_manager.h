#pragma once
// Delivers every pushed user notification to the game, then to the handlers registered for its
// code (in registration order); confirms notifications, and can hold the fetched lists. A push's
// global list is not delivered.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "srv/notifications/notifications.pb.h"

namespace Zestory {

class INotificationsService;

class INotificationsManager {
public:
    virtual ~INotificationsManager() = default;

    Event<> OnNotificationListUpdated;
    Event<int, const std::string&> OnNotificationManagerError;  // code, text
    Event<> OnGlobalNotificationListUpdated;
    Event<const ::notifications::Notification&> OnNewNotification;
    Event<> OnNotificationsConfirmed;
    Event<> OnNotificationsSended;  // nothing sends notifications from the client

    virtual std::vector<::notifications::Notification> GlobalNotifications() const = 0;
    virtual std::vector<::notifications::Notification> Notifications() const = 0;
    virtual void ConfirmNotification(const std::string& notificationId, bool isGlobal) = 0;
    // The handlers of one code: the same handler added twice is called twice; removing takes out
    // its last registration.
    virtual Event<const ::notifications::Notification&>& NotificationListeners(std::int32_t code) = 0;
    virtual void Init() = 0;
    virtual void Dispose() = 0;
};

class NotificationsManager final : public INotificationsManager, public Trackable {
public:
    explicit NotificationsManager(INotificationsService& service);

    std::vector<::notifications::Notification> GlobalNotifications() const override { return globalNotifications; }
    std::vector<::notifications::Notification> Notifications() const override { return notifications; }
    void ConfirmNotification(const std::string& notificationId, bool isGlobal) override;
    Event<const ::notifications::Notification&>& NotificationListeners(std::int32_t code) override {
        return notificationListeners[code];
    }
    template <class Owner, class Method>
    void RegisterNotificationListener(std::int32_t code, Owner& owner, Method method) {
        notificationListeners[code].Add(owner, method);
    }
    template <class Owner, class Method>
    void UnregisterNotificationListener(std::int32_t code, const Owner& owner, Method method) {
        auto found = notificationListeners.find(code);
        if (found != notificationListeners.end()) found->second.Remove(owner, method);
    }
    void Init() override;
    void Dispose() override {}
    // Fills both lists; the game does not call it.
    void GetNotifications();

private:
    void OnNewNotifications(const ::notifications::NotificationsResponse& push);
    void ReportError(int code, const std::string& text);

    Logger log{"Vexo.NotificationsManager"};
    INotificationsService* notificationsService;
    std::map<std::int32_t, Event<const ::notifications::Notification&>> notificationListeners;
    std::vector<::notifications::Notification> globalNotifications;
    std::vector<::notifications::Notification> notifications;
};

}  // namespace Zestory
