/*
 * Checks per-kitchen bookkeeping of notification values and the manager's switched-off behaviour.
 * The storage test runs one instance through adds, lookups and clears, so each expectation depends
 * on the steps before it; the manager test reads its results from return values and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/log_guard.h"
#include "telemetry/notifications/local_notifications.h"

namespace Zestory {
namespace {

TEST(LocalNotifactionsStorage, KeepsOneCopyPerKitchenAndFindsAcrossKitchens) {
    LocalNotifactionsStorage storage;
    storage.AddValue(SvConfigCommon::BurgerKitchen, "daily");
    storage.AddValue(SvConfigCommon::BurgerKitchen, "daily");
    storage.AddValue(SvConfigCommon::HotdogKitchen, "chest");
    EXPECT_EQ(storage.GetValuesCount(SvConfigCommon::BurgerKitchen), 1);
    EXPECT_EQ(storage.GetValuesCount(std::nullopt), 2);
    // For a lookup KitchenNone matches a value held by another kitchen, here the burger one's; for
    // a count it is a kitchen like the others.
    EXPECT_TRUE(storage.Contains(SvConfigCommon::KitchenNone, "daily"));
    EXPECT_FALSE(storage.Contains(SvConfigCommon::HotdogKitchen, "daily"));

    EXPECT_TRUE(storage.Contains(SvConfigCommon::BurgerKitchen, "daily"));
    EXPECT_EQ(storage.GetValuesCount(SvConfigCommon::KitchenNone), 0) << "a kitchen without a container holds none";

    storage.AddValue(SvConfigCommon::HotdogKitchen, "daily");
    storage.ClearValue("daily", SvConfigCommon::BurgerKitchen);
    EXPECT_FALSE(storage.Contains(SvConfigCommon::BurgerKitchen, "daily"));
    EXPECT_TRUE(storage.Contains(SvConfigCommon::HotdogKitchen, "daily")) << "only the named kitchen's is cleared";
    // Puts "daily" back in both kitchens, so that the clear without a kitchen has two copies to
    // remove.
    storage.AddValue(SvConfigCommon::BurgerKitchen, "daily");
    storage.ClearValue("daily", std::nullopt);
    EXPECT_FALSE(storage.Contains(SvConfigCommon::KitchenNone, "daily"));
    // Only "chest" is left by now, so emptying this kitchen brings the total to 0.
    storage.ClearValues(SvConfigCommon::HotdogKitchen);
    EXPECT_EQ(storage.GetValuesCount(std::nullopt), 0);
    EXPECT_EQ(storage.storage.size(), 2u);  // the containers stay
}

TEST(LocalNotificationsManager, StaysOffButRemembersThatItWasAsked) {
    EXPECT_FALSE(LocalNotificationsManager::Initialize());
    EXPECT_FALSE(LocalNotificationsManager::IsInitialized());
    EXPECT_TRUE(LocalNotificationsManager::CanInitializeLocalNotification());
    LocalNotificationsManager::ScheduleNotification(0, 1, "title", "text", "");
    // Relies on both calls above having logged under their own names, as in "Initialize: local
    // notifications are switched off".
    for (const char* operation : {"Initialize", "ScheduleNotification"})
        EXPECT_TRUE(Testing::LogContains(std::string(operation) + ": local notifications are switched off"))
            << "the switched-off operations say so";
}

}  // namespace
}  // namespace Zestory
