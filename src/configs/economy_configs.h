#pragma once
// The economy's balance: exchange rates, the shop's items paid with game currency and the
// indices over them, the shop of current offers, the offers' visual templates, chest types,
// chest variations and what a new player starts with.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/event.h"
#include "config/game_config/config_chest_types.pb.h"
#include "config/game_config/config_chest_variations.pb.h"
#include "config/game_config/config_exchange_rates.pb.h"
#include "config/game_config/config_initial_params.pb.h"
#include "config/game_config/config_offers_visual.pb.h"
#include "config/game_config/config_shop.pb.h"
#include "configs/config_entity.h"
#include "schema/config_namespaces.h"

namespace Zestory::Configs {

class ExchangeRatesConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigExchangeRates> {
public:
    ExchangeRatesConfigEntity();
    // The first rate of that type (for gems to gold: gold per gem); -1 and the error "Can't find
    // exhange type" (field "exchangeType") when there is none.
    double GetRateValue(SvConfigCommon::ExchangeType exchangeType) const;
};

// The shop items paid with game currency. Skins are indexed by the item's first skin, and of two
// items with the same first skin the first wins; for boosters the later item wins.
class ShopConfigEntity : public AbstractConfig<SvConfigGame::ConfigShop> {
public:
    ShopConfigEntity();
    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override;

    ConfigPtr<SvConfigGame::LotType> GetSkinLotType(SvConfigCommon::SkinID skinId) const;
    ConfigPtr<SvConfigGame::LotType> GetBoosterLot(uint32_t boosterId, bool isActive) const;
    // The Count of the first booster entry of the item that sells the booster; 0 when there is none.
    uint32_t GetBoosterCount(uint32_t boosterId, bool isActive) const;
    // The first item whose reward holds exactly one grade entry, and that entry is this grade.
    ConfigPtr<SvConfigGame::LotType> GetDeviceGradeLotType(uint32_t kitchenId,
                                                           SvConfigCommon::DeviceTypeID deviceTypeId,
                                                           SvConfigCommon::GradeType gradeType,
                                                           uint32_t gradeLevel) const;
    ConfigPtr<SvConfigGame::LotType> GetProductGradeLotType(uint32_t kitchenId,
                                                            SvConfigCommon::ProductTypeID productTypeId,
                                                            SvConfigCommon::GradeType gradeType,
                                                            uint32_t gradeLevel) const;

private:
    using LotIndex = std::unordered_map<uint32_t, const SvConfigGame::LotType*>;
    static ConfigPtr<SvConfigGame::LotType> Find(const LotIndex& index, uint32_t key,
                                                 const std::shared_ptr<const SvConfigGame::ConfigShop>& owner);

    LotIndex skinLots;
    LotIndex activeBoosters;
    LotIndex passiveBoosters;
};

// The shop of current offers, fetched apart from the rest of the balance.
class ShopRelationsConfigEntity : public AbstractConfig<SvConfigGame::ConfigShop> {
public:
    ShopRelationsConfigEntity();
    // Raised after every update of the offers shop; entities are handed out read-only, listeners
    // subscribe through them.
    mutable Event<> UpdateEvent;

    void UpdateConfig(std::shared_ptr<ConfigMessage> configMessage) override {
        AbstractConfig::UpdateConfig(std::move(configMessage));
        UpdateEvent.Raise();
    }
};

class OffersVisualConfigEntity : public AbstractConfig<SvConfigGame::ConfigOffersVisual> {
public:
    OffersVisualConfigEntity();
    // The template of the first visual whose title is exactly `offerTitle`; empty when none.
    std::string GetTemplateName(std::string_view offerTitle) const;
};

class ChestConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigChestTypes> {
public:
    ChestConfigEntity();
    ConfigPtr<SvConfigGame::ChestTypeCfg> FindChest(SvConfigCommon::ChestType chestType) const;
    // The localisation key of a chest's name: "chest_7".
    static std::string GetNameKey(uint32_t chestId);
};

class ChestVariationsConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigChestVariations> {
public:
    ChestVariationsConfigEntity();
};

class InitialConfigEntity : public SelfContainedConfig<SvConfigGame::ConfigInitialParams> {
public:
    InitialConfigEntity();
};

}  // namespace Zestory::Configs
