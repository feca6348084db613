#pragma once
// Look-ups on the player's kitchen records: a kitchen's device and product entries, and their
// grade levels. Each walks one list from its start and takes the first entry whose enum number
// equals the one asked for, so numbers that the schema does not name match too. A missing entry
// reads as absent, or as level 0.

#include <cstdint>

#include "pdata/tavo/kitchen.pb.h"
#include "schema/pdata_namespaces.h"

namespace Zestory {

const SvPData::KitchenDevice* GetDevice(const SvPData::KitchenInfo& kitchen, config_common::DeviceTypeID type);
const SvPData::KitchenProduct* GetProduct(const SvPData::KitchenInfo& kitchen, config_common::ProductTypeID type);

const SvPData::KitchenGrade* GetGrade(const SvPData::KitchenDevice& device, config_common::GradeType type);
uint32_t QualityLevel(const SvPData::KitchenDevice& device);
// How many extra devices of this type the kitchen holds.
uint32_t AmountLevel(const SvPData::KitchenDevice& device);

uint32_t GetGradeLevel(const SvPData::KitchenProduct& product, config_common::GradeType type);
uint32_t QualityLevel(const SvPData::KitchenProduct& product);

}  // namespace Zestory
