#include "schema/kitchen_grades.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

namespace Zestory {
namespace {

template <typename T>
T FromText(const std::string& text) {
    T message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message;
}

// Quality levels 3, 3 and 2 with distinct timers, so that the grade found can be told apart; one
// Amount grade of level 1.
const KitchenDevice cooker = FromText<KitchenDevice>(R"(
    DeviceTypeID: Cooker
    Grades { GradeType: GradeTypeQuality GradeLevel: 3 Params { Timer: 30 } }
    Grades { GradeType: GradeTypeQuality GradeLevel: 3 Params { Timer: 31 } }
    Grades { GradeType: GradeTypeQuality GradeLevel: 2 Params { Timer: 20 } }
    Grades { GradeType: GradeTypeAmount GradeLevel: 1 Params { Timer: 10 } }
)");

TEST(KitchenGrades, HighestGradeIsTheFirstOfTheHighestLevel) {
    const auto* best = GetMaxGradeLevel(cooker, SvConfigCommon::GradeTypeQuality);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best, &cooker.grades(0));
    EXPECT_EQ(MaxQualityGrade(cooker), best);
    EXPECT_EQ(MaxQualityLevel(cooker), 3u);
    EXPECT_EQ(MaxAmountLevel(cooker), 1u);
}

TEST(KitchenGrades, AnAxisWithoutGradesAboveZeroHasNoHighestGrade) {
    const auto zeroOnly = FromText<KitchenDevice>("Grades { GradeType: GradeTypeQuality GradeLevel: 0 }");
    EXPECT_EQ(GetMaxGradeLevel(zeroOnly, SvConfigCommon::GradeTypeQuality), nullptr);
    EXPECT_EQ(MaxQualityLevel(zeroOnly), 0u);
    EXPECT_EQ(MaxAmountLevel(zeroOnly), 0u);
    EXPECT_EQ(MaxQualityGrade(KitchenProduct{}), nullptr);
}

TEST(KitchenGrades, GradeLookUpMatchesLevelAndAxisFirstInListOrder) {
    EXPECT_EQ(GetGrade(cooker, 3, SvConfigCommon::GradeTypeQuality), &cooker.grades(0));
    EXPECT_EQ(GetGrade(cooker, 2, SvConfigCommon::GradeTypeQuality), &cooker.grades(2));
    EXPECT_EQ(GetGrade(cooker, 1, SvConfigCommon::GradeTypeAmount), &cooker.grades(3));
    EXPECT_EQ(GetGrade(cooker, 1, SvConfigCommon::GradeTypeQuality), nullptr);
    EXPECT_EQ(GetGrade(cooker, 0, SvConfigCommon::GradeTypeQuality), nullptr);
    EXPECT_EQ(GetGrade(cooker, 2, SvConfigCommon::GradeTypeAmount), nullptr);
    const auto meat = FromText<KitchenProduct>(R"(
        ProductTypeID: Meat
        Grades { GradeType: GradeTypeQuality GradeLevel: 1 }
        Grades { GradeType: GradeTypeQuality GradeLevel: 2 })");
    EXPECT_EQ(GetGrade(meat, 2, SvConfigCommon::GradeTypeQuality), &meat.grades(1));
    EXPECT_EQ(GetGrade(meat, 3, SvConfigCommon::GradeTypeQuality), nullptr);
}

TEST(KitchenGrades, DeviceAndProductLookUpsTakeTheFirstEntry) {
    const auto grades = FromText<KitchenGrades>(R"(
        Devices { DeviceTypeID: Grill Grades { GradeLevel: 1 } }
        Devices { DeviceTypeID: Grill Grades { GradeLevel: 2 } }
        Products { ProductTypeID: Meat }
        Products { ProductTypeID: Meat }
    )");
    EXPECT_EQ(GetDevice(grades, SvConfigCommon::Grill), &grades.devices(0));
    EXPECT_EQ(GetDevice(grades, SvConfigCommon::Oven), nullptr);
    EXPECT_EQ(GetProduct(grades, SvConfigCommon::Meat), &grades.products(0));
    EXPECT_EQ(GetProduct(grades, SvConfigCommon::Bread), nullptr);
}

TEST(KitchenGrades, TotalStepsCountDeviceAxesAndProductQualityOnly) {
    // Device: Amount up to 2 and Quality up to 3; a device without grades; a product with Quality
    // up to 4 and an Amount grade of level 5 that does not count.
    const auto kitchen = FromText<KitchenConfig>(R"(
        ID: 1
        Grades {
            Devices {
                DeviceTypeID: Cooker
                Grades { GradeType: GradeTypeAmount GradeLevel: 1 }
                Grades { GradeType: GradeTypeAmount GradeLevel: 2 }
                Grades { GradeType: GradeTypeQuality GradeLevel: 3 }
            }
            Devices { DeviceTypeID: Grill }
            Products {
                ProductTypeID: Meat
                Grades { GradeType: GradeTypeQuality GradeLevel: 4 }
                Grades { GradeType: GradeTypeAmount GradeLevel: 5 }
            }
        }
    )");
    EXPECT_EQ(GetMaxGradeLevel(kitchen), 9u);
    EXPECT_EQ(MaxGradeLevel(kitchen), 9u);
    EXPECT_EQ(GetMaxGradeLevel(FromText<KitchenConfig>("Grades {}")), 0u);
    EXPECT_EQ(GetMaxGradeLevel(KitchenConfig{}), 0u);
}

}  // namespace
}  // namespace Zestory
