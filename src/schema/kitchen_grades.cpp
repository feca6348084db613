/*
 * Answers questions about a kitchen's upgrade grades by walking the config's lists afresh on each
 * call, with nothing cached. Two templates do the walking for devices and products alike, one for
 * an exact level and one for the highest, and the public functions pick the list and the axis. The
 * pointers returned lead into the config message, so they hold only while that message lives
 * unchanged.
 */
#include "schema/kitchen_grades.h"

namespace Zestory {
namespace {

// Level and axis must both match, since Quality 2 and Amount 2 are separate entries of one list.
// Callers name Grade themselves because it appears only in the return type and cannot be deduced.
template <typename Grade, typename Grades>
const Grade* FindGrade(const Grades& grades, uint32_t level, SvConfigCommon::GradeType gradeType) {
    for (const Grade& grade : grades) {
        if (grade.gradelevel() == level && grade.gradetype() == gradeType) return &grade;
    }
    return nullptr;
}

template <typename Grade, typename Grades>
const Grade* HighestGrade(const Grades& grades, SvConfigCommon::GradeType gradeType) {
    const Grade* best = nullptr;
    for (const Grade& grade : grades) {
        if (grade.gradetype() != gradeType) continue;
        // The strict comparison, starting from 0, settles ties and level 0: for levels 1, 3, 3 the
        // first 3 stays, and a lone level 0 leaves the result null.
        if (grade.gradelevel() > (best ? best->gradelevel() : 0u)) best = &grade;
    }
    return best;
}

template <typename Grade>
uint32_t LevelOf(const Grade* grade) {
    return grade ? grade->gradelevel() : 0u;
}

}  // namespace

// Adds highest levels, not numbers of entries: a device with Amount 2 and Quality 3 plus a product
// with Quality 3 gives 2 + 3 + 3 = 8.
uint32_t GetMaxGradeLevel(const KitchenConfig& kitchen) {
    uint32_t total = 0;
    for (const KitchenDevice& device : kitchen.grades().devices()) {
        total += MaxAmountLevel(device);
        total += MaxQualityLevel(device);
    }
    for (const KitchenProduct& product : kitchen.grades().products()) total += MaxQualityLevel(product);
    return total;
}

const KitchenDevice* GetDevice(const KitchenGrades& grades, SvConfigCommon::DeviceTypeID deviceTypeId) {
    for (const KitchenDevice& device : grades.devices()) {
        if (device.devicetypeid() == deviceTypeId) return &device;
    }
    return nullptr;
}

const KitchenProduct* GetProduct(const KitchenGrades& grades, SvConfigCommon::ProductTypeID productTypeId) {
    for (const KitchenProduct& product : grades.products()) {
        if (product.producttypeid() == productTypeId) return &product;
    }
    return nullptr;
}

const KitchenDeviceGradeConfig* GetGrade(const KitchenDevice& device, uint32_t level,
                                         SvConfigCommon::GradeType gradeType) {
    return FindGrade<KitchenDeviceGradeConfig>(device.grades(), level, gradeType);
}

const KitchenProductGradeConfig* GetGrade(const KitchenProduct& product, uint32_t level,
                                          SvConfigCommon::GradeType gradeType) {
    return FindGrade<KitchenProductGradeConfig>(product.grades(), level, gradeType);
}

const KitchenDeviceGradeConfig* GetMaxGradeLevel(const KitchenDevice& device, SvConfigCommon::GradeType gradeType) {
    return HighestGrade<KitchenDeviceGradeConfig>(device.grades(), gradeType);
}

const KitchenProductGradeConfig* GetMaxGradeLevel(const KitchenProduct& product, SvConfigCommon::GradeType gradeType) {
    return HighestGrade<KitchenProductGradeConfig>(product.grades(), gradeType);
}

const KitchenDeviceGradeConfig* MaxQualityGrade(const KitchenDevice& device) {
    return GetMaxGradeLevel(device, SvConfigCommon::GradeTypeQuality);
}

const KitchenProductGradeConfig* MaxQualityGrade(const KitchenProduct& product) {
    return GetMaxGradeLevel(product, SvConfigCommon::GradeTypeQuality);
}

uint32_t MaxQualityLevel(const KitchenDevice& device) { return LevelOf(MaxQualityGrade(device)); }
uint32_t MaxQualityLevel(const KitchenProduct& product) { return LevelOf(MaxQualityGrade(product)); }
uint32_t MaxAmountLevel(const KitchenDevice& device) {
    return LevelOf(GetMaxGradeLevel(device, SvConfigCommon::GradeTypeAmount));
}

}  // namespace Zestory
