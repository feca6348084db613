/*
 * Builds kitchens, devices and products in memory and checks how the lookups search their repeated
 * lists. AddGrades fills a grade list in the order given, Device wraps such a list for one device
 * type, and the tests then ask for levels or entries. In the cases here the first match wins, an
 * absent level reads as 0 and an absent entry gives a null pointer.
 */
#include "schema/player_kitchens.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Zestory {
namespace {

using config_common::DeviceTypeID;
using config_common::GradeType;
using config_common::GradeTypeAmount;
using config_common::GradeTypeQuality;
using config_common::GradeTypeUnknown;
using config_common::ProductTypeID;

// Appends without clearing, so a repeated type stays in the list as a second entry, which the
// first-match checks depend on.
void AddGrades(google::protobuf::RepeatedPtrField<SvPData::KitchenGrade>& grades,
               const std::vector<std::pair<GradeType, uint32_t>>& entries) {
    for (auto [type, level] : entries) {
        auto& grade = *grades.Add();
        grade.set_gradetype(type);
        grade.set_gradelevel(level);
    }
}

// Takes a plain number and casts it, so a test can use a type such as 999 without naming an
// enumerator.
SvPData::KitchenDevice Device(int type, const std::vector<std::pair<GradeType, uint32_t>>& grades) {
    SvPData::KitchenDevice device;
    device.set_typeid_(static_cast<DeviceTypeID>(type));
    AddGrades(*device.mutable_grades(), grades);
    return device;
}

TEST(PlayerKitchens, DeviceLevelsComeFromTheFirstGradeOfEachType) {
    struct Case {
        std::vector<std::pair<GradeType, uint32_t>> grades;
        uint32_t quality;
        uint32_t amount;
    };
    // In the last case the unknown grade 7 is passed over, amount 1 comes before amount 9, and
    // quality 4 is found between them, giving 4 and 1.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{{GradeTypeAmount, 2}}, 0, 2},
        {{{GradeTypeQuality, 3}, {GradeTypeQuality, 5}}, 3, 0},
        {{{GradeTypeUnknown, 7}, {GradeTypeAmount, 1}, {GradeTypeQuality, 4}, {GradeTypeAmount, 9}}, 4, 1},
    };
    for (const auto& c : cases) {
        auto device = Device(2, c.grades);
        EXPECT_EQ(QualityLevel(device), c.quality) << device.ShortDebugString();
        EXPECT_EQ(AmountLevel(device), c.amount) << device.ShortDebugString();
    }
}

TEST(PlayerKitchens, GetGradeReturnsTheEntryItselfOrNothing) {
    auto device = Device(2, {{GradeTypeQuality, 3}, {GradeTypeQuality, 5}});
    // Compares addresses, not contents: the result has to point into the device's own list, at the
    // entry with level 3.
    EXPECT_EQ(GetGrade(device, GradeTypeQuality), &device.grades(0));
    EXPECT_EQ(GetGrade(device, GradeTypeAmount), nullptr);
    EXPECT_EQ(GetGrade(device, static_cast<GradeType>(42)), nullptr);
}

TEST(PlayerKitchens, KitchenFindsTheFirstDeviceAndProductOfAType) {
    SvPData::KitchenInfo kitchen;
    *kitchen.add_devices() = Device(2, {{GradeTypeQuality, 1}});
    *kitchen.add_devices() = Device(2, {{GradeTypeQuality, 6}});
    *kitchen.add_devices() = Device(999, {{GradeTypeQuality, 8}});
    auto& product = *kitchen.add_products();
    product.set_typeid_(static_cast<ProductTypeID>(1));

    EXPECT_EQ(GetDevice(kitchen, static_cast<DeviceTypeID>(2)), &kitchen.devices(0));
    EXPECT_EQ(GetDevice(kitchen, static_cast<DeviceTypeID>(999)), &kitchen.devices(2));
    EXPECT_EQ(GetDevice(kitchen, static_cast<DeviceTypeID>(3)), nullptr);
    EXPECT_EQ(GetProduct(kitchen, static_cast<ProductTypeID>(1)), &kitchen.products(0));
    EXPECT_EQ(GetProduct(kitchen, static_cast<ProductTypeID>(2)), nullptr);
    // The temporary kitchen is gone after this statement, so a pointer into it could not be kept
    // for later checks.
    EXPECT_EQ(GetDevice(SvPData::KitchenInfo{}, static_cast<DeviceTypeID>(0)), nullptr);
}

TEST(PlayerKitchens, ProductLevelsByGradeType) {
    SvPData::KitchenProduct product;
    EXPECT_EQ(QualityLevel(product), 0u);
    EXPECT_EQ(GetGradeLevel(product, GradeTypeAmount), 0u);

    AddGrades(*product.mutable_grades(), {{GradeTypeUnknown, 4}, {GradeTypeQuality, 2}, {GradeTypeQuality, 9}});
    EXPECT_EQ(QualityLevel(product), 2u);
    EXPECT_EQ(GetGradeLevel(product, GradeTypeUnknown), 4u);
    EXPECT_EQ(GetGradeLevel(product, GradeTypeAmount), 0u);
}

}  // namespace
}  // namespace Zestory
