/*
 * An INotificationsManager whose two lists stay empty, so code under test learns of a notification
 * through the event for its code, which Push raises.
 */
#pragma once
// Notifications held in memory: a test pushes one to the listeners of its code; confirmations are
// remembered.

#include <map>
#include <string>
#include <vector>

#include "net/services/notifications_manager.h"

namespace Zestory::Testing {

struct FakeInbox : INotificationsManager {
    std::vector<std::string> confirmed;
    std::map<std::int32_t, Event<const ::notifications::Notification&>> listeners;

    std::vector<::notifications::Notification> GlobalNotifications() const override { return {}; }
    std::vector<::notifications::Notification> Notifications() const override { return {}; }
    void ConfirmNotification(const std::string& id, bool) override { confirmed.push_back(id); }
    // operator[] makes an empty event on the first request, so listening before any push works,
    // and std::map keeps the returned reference valid as other codes are added.
    Event<const ::notifications::Notification&>& NotificationListeners(std::int32_t code) override {
        return listeners[code];
    }
    void Init() override {}
    void Dispose() override {}

    void Push(std::int32_t code, const ::notifications::Notification& notification) {
        listeners[code].Raise(notification);
    }
};

}  // namespace Zestory::Testing
