/*
 * Forwards pushed notifications to listeners, confirms notifications and fetches the stored lists.
 * Pushes are passed on as events and do not change those lists, which are filled by
 * GetNotifications alone. Failed requests go through ReportError.
 */
#include "net/services/notifications_manager.h"

#include "net/services/social_services.h"

namespace Zestory {

NotificationsManager::NotificationsManager(INotificationsService& service) : notificationsService(&service) {}

// Call once: a second subscription would deliver each push twice.
void NotificationsManager::Init() {
    notificationsService->OnNewNotifications.Add(*this, &NotificationsManager::OnNewNotifications);
}

void NotificationsManager::OnNewNotifications(const ::notifications::NotificationsResponse& push) {
    for (const auto& notification : push.notifications()) {
        OnNewNotification.Raise(notification);
        // Looked up after the general event, so a handler that registers a listener for this code
        // during that event still gets this notification. find keeps codes without listeners from
        // adding empty entries to the map.
        auto handlers = notificationListeners.find(notification.code());
        if (handlers != notificationListeners.end()) handlers->second.Raise(notification);
    }
}

void NotificationsManager::ConfirmNotification(const std::string& notificationId, bool isGlobal) {
    Ref<NotificationsManager> self(*this);
    notificationsService->ConfirmNotification(
        notificationId, isGlobal, [self](int code, const ::notifications::ConfirmNotificationResponse* response) {
            NotificationsManager* manager = self.Get();
            if (!manager) return;
            // Success raises only the event; the confirmed notification stays in the held lists.
            if (response) return manager->OnNotificationsConfirmed.Raise();
            manager->ReportError(code, "failed to confirm notification. code " + std::to_string(code));
        });
}

void NotificationsManager::GetNotifications() {
    Ref<NotificationsManager> self(*this);
    notificationsService->GetNotifications([self](int code, const ::notifications::NotificationsResponse* response) {
        NotificationsManager* manager = self.Get();
        if (!manager) return;
        if (!response)
            return manager->ReportError(code, "erorr while getting notifications. code " + std::to_string(code));
        // Both lists are replaced before either event is raised, so a handler of the first event
        // already sees the new contents of both.
        manager->globalNotifications.assign(response->globalnotifications().begin(),
                                            response->globalnotifications().end());
        manager->notifications.assign(response->notifications().begin(), response->notifications().end());
        manager->OnGlobalNotificationListUpdated.Raise();
        manager->OnNotificationListUpdated.Raise();
    });
}

void NotificationsManager::ReportError(int code, const std::string& text) {
    OnNotificationManagerError.Raise(code, text);
    log.Error(text);
}

}  // namespace Zestory
