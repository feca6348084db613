#include <gtest/gtest.h>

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
    EXPECT_TRUE(storage.Contains(SvConfigCommon::KitchenNone, "daily"));
    EXPECT_FALSE(storage.Contains(SvConfigCommon::HotdogKitchen, "daily"));

    storage.AddValue(SvConfigCommon::HotdogKitchen, "daily");
    storage.ClearValue("daily", std::nullopt);
    EXPECT_FALSE(storage.Contains(SvConfigCommon::KitchenNone, "daily"));
    storage.ClearValues(SvConfigCommon::HotdogKitchen);
    EXPECT_EQ(storage.GetValuesCount(std::nullopt), 0);
    EXPECT_EQ(storage.storage.size(), 2u);  // the containers stay
}

TEST(LocalNotificationsManager, StaysOffButRemembersThatItWasAsked) {
    EXPECT_FALSE(LocalNotificationsManager::Initialize());
    EXPECT_FALSE(LocalNotificationsManager::IsInitialized());
    EXPECT_TRUE(LocalNotificationsManager::CanInitializeLocalNotification());
}

}  // namespace
}  // namespace Zestory
