#pragma once
// Look-ups over a kitchen's upgrade grades. A grade is one step of a device or product type on
// one axis: Quality levels are upgrades, Amount levels (devices only) are extra devices. Level 0
// is the state before any grade and has no entry. Every look-up returns the message's own
// sub-message, or null, and takes the first match in list order.

#include <cstdint>

#include "config/game_config/config_kitchens.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

using KitchenConfig = SvConfigGame::Kitchens::Config;
using KitchenGrades = SvConfigGame::Kitchens::Grades;
using KitchenDevice = SvConfigGame::Kitchens::Device;
using KitchenProduct = SvConfigGame::Kitchens::Product;
using KitchenDeviceGradeConfig = SvConfigGame::Kitchens::DeviceGrade;
using KitchenProductGradeConfig = SvConfigGame::Kitchens::ProductGrade;

// The kitchen's total number of upgrade steps: each device's highest Amount and Quality levels
// plus each product's highest Quality level, summed as uint32. A kitchen upgrade progress equal
// to it is a fully upgraded kitchen.
uint32_t GetMaxGradeLevel(const KitchenConfig& kitchen);
inline uint32_t MaxGradeLevel(const KitchenConfig& kitchen) { return GetMaxGradeLevel(kitchen); }

const KitchenDevice* GetDevice(const KitchenGrades& grades, SvConfigCommon::DeviceTypeID deviceTypeId);
const KitchenProduct* GetProduct(const KitchenGrades& grades, SvConfigCommon::ProductTypeID productTypeId);

// The grade of exactly that level and axis.
const KitchenDeviceGradeConfig* GetGrade(const KitchenDevice& device, uint32_t level,
                                         SvConfigCommon::GradeType gradeType);
const KitchenProductGradeConfig* GetGrade(const KitchenProduct& product, uint32_t level,
                                          SvConfigCommon::GradeType gradeType);

// The grade of the highest level on the axis (a grade, not a level): the first of the highest
// level wins, and a grade of level 0 is never returned.
const KitchenDeviceGradeConfig* GetMaxGradeLevel(const KitchenDevice& device, SvConfigCommon::GradeType gradeType);
const KitchenProductGradeConfig* GetMaxGradeLevel(const KitchenProduct& product, SvConfigCommon::GradeType gradeType);

const KitchenDeviceGradeConfig* MaxQualityGrade(const KitchenDevice& device);
const KitchenProductGradeConfig* MaxQualityGrade(const KitchenProduct& product);

// The level of the highest grade on the axis, 0 when the axis has none.
uint32_t MaxQualityLevel(const KitchenDevice& device);
uint32_t MaxQualityLevel(const KitchenProduct& product);
uint32_t MaxAmountLevel(const KitchenDevice& device);

}  // namespace Zestory
