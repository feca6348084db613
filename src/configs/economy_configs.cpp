/*
 * Answers the game's economy questions (rates, shop lots, offer templates, chests) from the
 * balance message each entity currently holds. Most look-ups scan that message in its own order
 * and stop at the first match. The shop entity also keeps three hash indices over its lots,
 * rebuilt in UpdateConfig right after the base class stores the message. The indices hold raw
 * pointers into that message, so they are valid only together with it. Lots and chests are handed
 * out as shared handles that keep the whole message alive, so a reader may hold one across a later
 * update.
 */
#include "configs/economy_configs.h"

namespace Zestory::Configs {
namespace {

// True when the list holds exactly one grade and that grade matches all four values. A lot with
// levels 2 and 3 of the same device is therefore no match for level 2, even though its first entry
// fits. Device and product grades are different message types with differently named type fields,
// so typeOf reads the field as an int and one comparison serves both.
template <class Grade>
bool IsOnlyGrade(const google::protobuf::RepeatedPtrField<Grade>& grades, uint32_t kitchenId, int itemType,
                 SvConfigCommon::GradeType gradeType, uint32_t gradeLevel, int (*typeOf)(const Grade&)) {
    if (grades.size() != 1) return false;
    const Grade& grade = grades[0];
    return grade.kitchenid() == kitchenId && typeOf(grade) == itemType && grade.gradetype() == gradeType &&
           grade.gradelevel() == gradeLevel;
}

}  // namespace

ExchangeRatesConfigEntity::ExchangeRatesConfigEntity()
    : SelfContainedConfig("ExchangeRatesConfigEntity", "Message is not ExchangeRateConfig!") {}

// Before the first message the list is empty, so the call ends in the same error and -1 as an
// unknown type. Callers must test for the negative value before multiplying by the rate.
double ExchangeRatesConfigEntity::GetRateValue(SvConfigCommon::ExchangeType exchangeType) const {
    for (const auto& rate : Msg().exchangerates()) {
        if (rate.exchangetype() == exchangeType) return rate.value();
    }
    log.WithField("exchangeType", SvConfigCommon::ExchangeType_Name(exchangeType)).Error("Can't find exhange type");
    return -1.0;
}

ShopConfigEntity::ShopConfigEntity() : AbstractConfig("ShopConfigEntity") {}

void ShopConfigEntity::UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) {
    // Must come first, because the loop below indexes what Msg() returns after the store. If the
    // message has another type, the base leaves no message, the loop sees an empty list, and all
    // three indices stay empty.
    AbstractConfig::UpdateConfig(std::move(configMessage));
    // The old pointers lead into the previous message, which is freed once the last handle to it
    // goes, so none may survive this point.
    skinLots.clear();
    activeBoosters.clear();
    passiveBoosters.clear();
    for (const auto& lot : Msg().internallottypes()) {
        const auto& reward = lot.reward();
        // The guard is needed because skins(0) may not be read from an empty list. Only the first
        // skin becomes a key: a lot with skins 5 and 9 is found by 5 and not, through this lot, by
        // 9.
        if (!reward.skins().empty()) {
            if (reward.skins_size() > 1) {
                log.WithField("LotTypeID", lot.lottypeid()).Warn("Lot contains more than one skin");
            }
            // try_emplace leaves an existing key alone, while the operator[] assignments for
            // boosters overwrite it; this is what makes the first skin lot and the last booster
            // lot win.
            skinLots.try_emplace(reward.skins(0).skinid(), &lot);
        }
        for (const auto& booster : reward.activeboosters()) activeBoosters[booster.boosterid()] = &lot;
        for (const auto& booster : reward.passiveboosters()) passiveBoosters[booster.boosterid()] = &lot;
    }
}

// The handle points at the lot but shares ownership of the whole message. The owner must be the
// message the index was built from, otherwise the handle would keep the wrong one alive.
ConfigPtr<SvConfigGame::LotType> ShopConfigEntity::Find(const LotIndex& index, uint32_t key,
                                                        const std::shared_ptr<const SvConfigGame::ConfigShop>& owner) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : ConfigPtr<SvConfigGame::LotType>(owner, found->second);
}

ConfigPtr<SvConfigGame::LotType> ShopConfigEntity::GetSkinLotType(SvConfigCommon::SkinID skinId) const {
    return Find(skinLots, static_cast<uint32_t>(skinId), config);
}

ConfigPtr<SvConfigGame::LotType> ShopConfigEntity::GetBoosterLot(uint32_t boosterId, bool isActive) const {
    return Find(isActive ? activeBoosters : passiveBoosters, boosterId, config);
}

uint32_t ShopConfigEntity::GetBoosterCount(uint32_t boosterId, bool isActive) const {
    const auto lot = GetBoosterLot(boosterId, isActive);
    if (!lot) return 0;
    // The reference stays valid because the local handle lot holds the message until the function
    // returns.
    const auto& reward = lot->reward();
    if (isActive) return reward.activeboosters().empty() ? 0 : reward.activeboosters(0).count();
    return reward.passiveboosters().empty() ? 0 : reward.passiveboosters(0).count();
}

ConfigPtr<SvConfigGame::LotType> ShopConfigEntity::GetDeviceGradeLotType(uint32_t kitchenId,
                                                                         SvConfigCommon::DeviceTypeID deviceTypeId,
                                                                         SvConfigCommon::GradeType gradeType,
                                                                         uint32_t gradeLevel) const {
    for (const auto& lot : Msg().internallottypes()) {
        // The template argument is spelled out because a lambda converts to the typeOf function
        // pointer only when Grade does not have to be deduced from it. Just the grade list is
        // compared, so a lot that also rewards other things can still match.
        if (IsOnlyGrade<SvConfigGame::KitchenDeviceGrade>(
                lot.reward().kitchendevicegrades(), kitchenId, deviceTypeId, gradeType, gradeLevel,
                [](const SvConfigGame::KitchenDeviceGrade& grade) { return int{grade.devicetypeid()}; })) {
            return Share(lot);
        }
    }
    return nullptr;
}

ConfigPtr<SvConfigGame::LotType> ShopConfigEntity::GetProductGradeLotType(uint32_t kitchenId,
                                                                          SvConfigCommon::ProductTypeID productTypeId,
                                                                          SvConfigCommon::GradeType gradeType,
                                                                          uint32_t gradeLevel) const {
    for (const auto& lot : Msg().internallottypes()) {
        if (IsOnlyGrade<SvConfigGame::KitchenProductGrade>(
                lot.reward().kitchenproductgrades(), kitchenId, productTypeId, gradeType, gradeLevel,
                [](const SvConfigGame::KitchenProductGrade& grade) { return int{grade.producttypeid()}; })) {
            return Share(lot);
        }
    }
    return nullptr;
}

ShopRelationsConfigEntity::ShopRelationsConfigEntity() : AbstractConfig("ShopRelationsConfigEntity") {}

OffersVisualConfigEntity::OffersVisualConfigEntity() : AbstractConfig("OffersVisualConfigEntity") {}

std::string OffersVisualConfigEntity::GetTemplateName(std::string_view offerTitle) const {
    for (const auto& visual : Msg().offersvisual()) {
        // The generated accessor ends in an underscore because template is a C++ keyword. A visual
        // that matches but has no template name gives an empty string too, the same as no match.
        if (visual.offertitle() == offerTitle) return visual.template_();
    }
    return {};
}

ChestConfigEntity::ChestConfigEntity() : SelfContainedConfig("ChestConfigEntity", "Message is not ConfigChestTypes!") {}

// Null when no entry has this type, which includes the time before the first message; callers must
// check the handle before using it.
ConfigPtr<SvConfigGame::ChestTypeCfg> ChestConfigEntity::FindChest(SvConfigCommon::ChestType chestType) const {
    for (const auto& chest : Msg().chesttypes()) {
        if (chest.chesttype() == chestType) return Share(chest);
    }
    return nullptr;
}

std::string ChestConfigEntity::GetNameKey(uint32_t chestId) { return "chest_" + std::to_string(chestId); }

ChestVariationsConfigEntity::ChestVariationsConfigEntity()
    : SelfContainedConfig("ChestVariationsConfigEntity", "Message is not ConfigChestVariations!") {}

InitialConfigEntity::InitialConfigEntity()
    : SelfContainedConfig("InitialConfigEntity", "Message is not ConfigInitialParams!") {}

}  // namespace Zestory::Configs
