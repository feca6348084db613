/*
 * Reads the player's own kitchen records, the counterpart of the config look-ups in
 * kitchen_grades. One template finds an entry by key, and the level functions chain it with a
 * null-to-zero step. Results point into the record passed in, so they must not outlive it or a
 * change to its lists.
 */
#include "schema/player_kitchens.h"

#include <algorithm>

namespace Zestory {
namespace {

// The first entry whose key equals `key`, or null. Compares enum numbers, declared or not.
template <typename Entry, typename Key, typename KeyOf>
const Entry* First(const google::protobuf::RepeatedPtrField<Entry>& list, Key key, KeyOf keyOf) {
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return keyOf(entry) == key; });
    // The end iterator has no element behind it, so it must become null before anything is
    // dereferenced.
    return found == list.end() ? nullptr : &*found;
}

// Turns a missing grade into level 0, which lets the level functions pass on a look-up's result
// unchecked.
uint32_t LevelOf(const SvPData::KitchenGrade* grade) { return grade ? grade->gradelevel() : 0; }

}  // namespace

const SvPData::KitchenDevice* GetDevice(const SvPData::KitchenInfo& kitchen, config_common::DeviceTypeID type) {
    return First(kitchen.devices(), type, [](const SvPData::KitchenDevice& d) { return d.typeid_(); });
}

const SvPData::KitchenProduct* GetProduct(const SvPData::KitchenInfo& kitchen, config_common::ProductTypeID type) {
    return First(kitchen.products(), type, [](const SvPData::KitchenProduct& p) { return p.typeid_(); });
}

const SvPData::KitchenGrade* GetGrade(const SvPData::KitchenDevice& device, config_common::GradeType type) {
    return First(device.grades(), type, [](const SvPData::KitchenGrade& g) { return g.gradetype(); });
}

uint32_t QualityLevel(const SvPData::KitchenDevice& device) {
    return LevelOf(GetGrade(device, config_common::GradeTypeQuality));
}

uint32_t AmountLevel(const SvPData::KitchenDevice& device) {
    return LevelOf(GetGrade(device, config_common::GradeTypeAmount));
}

// Products have no public grade look-up here, so this searches the list itself; QualityLevel goes
// through it.
uint32_t GetGradeLevel(const SvPData::KitchenProduct& product, config_common::GradeType type) {
    return LevelOf(First(product.grades(), type, [](const SvPData::KitchenGrade& g) { return g.gradetype(); }));
}

uint32_t QualityLevel(const SvPData::KitchenProduct& product) {
    return GetGradeLevel(product, config_common::GradeTypeQuality);
}

}  // namespace Zestory
