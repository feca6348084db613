/*
 * Holds the data records behind the client's catalogues and the look-ups over them. KitchenConfig
 * is the centre: each KitchenVisual groups a kitchen's device and product visuals, environments,
 * device folder and overrides, and the config answers by kitchen id, directly or through
 * ITemplateCatalogue. It takes ware paths from an optional WareViewsConfig, while previews and
 * boosters are separate assets. Raw pointers returned by look-ups belong to the config, so they
 * must not outlive it; sprites and textures are shared.
 */
#pragma once
// How the server's kitchens, devices, products, wares and boosters look on this client: the
// kitchens' environments and template folders, their icons and matcap textures, the product
// view templates the pools index, the lobby's preview layouts and the booster visuals. Look-ups
// scan their lists in order and answer the first match; a miss answers null or an empty path.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "view/base/enum_names.h"
#include "view/devices/device_view.h"
#include "view/pools/gameplay_templates.h"

namespace Zestory::Configs {

// A product view template and the compositions it shows, as content writes it.
struct ProductPathEntry {
    std::string Path;
    std::vector<ProductEntry> Products;
    // May be empty; the last part of Path then serves as the name.
    std::string templateName;
    void Describe(Fields& fields);
    ProductPath ToProductPath() const;
};

// An asset and a catalogue at once: most overrides of ITemplateCatalogue forward to the getters
// declared before them, so a change to such a getter reaches the level's template list as well.
class KitchenConfig : public DataAsset, public ITemplateCatalogue {
public:
    struct KitchenEnvironment {
        std::string Path;
        std::string templateName;
        void Describe(Fields& fields);
        std::string GetTemplateName() const;
    };
    struct GradeVisual {
        // Matched exactly by GetGradeSprite; 0 is an ordinary value there, so an entry left at the
        // default answers for grade 0.
        std::uint32_t GradeId = 0;
        std::shared_ptr<const Sprite> Icon;
        void Describe(Fields& fields);
    };
    struct DeviceVisual {
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
        std::vector<GradeVisual> GradeVisuals;
        std::string NameLocKey;
        void Describe(Fields& fields);
        std::shared_ptr<const Sprite> GetGradeSprite(std::uint32_t gradeLevel) const;
    };
    struct ProductVisual {
        SvConfigCommon::ProductTypeID ProductTypeId = SvConfigCommon::ProductNone;
        std::vector<GradeVisual> GradeVisuals;
        std::string NameLocKey;
        void Describe(Fields& fields);
        std::shared_ptr<const Sprite> GetGradeSprite(std::uint32_t gradeId) const;
    };
    struct KitchenDeviceTemplateData {
        // Empty when the kitchen has no device folder of its own; GetPath then passes this entry
        // over.
        std::string Path;
        // Names of the device types as text, compared with DeviceTypeID_Name. A type missing here
        // is taken from CommonDeviceDirectory, even if the folder holds a template for it.
        std::vector<std::string> DeviceTypeIds;
        void Describe(Fields& fields);
    };
    struct KitchenVisual {
        std::string KitchenName;
        std::uint32_t KitchenId = 0;
        std::shared_ptr<const Sprite> Icon, LobbyIcon, MapFooterIcon;
        std::vector<DeviceVisual> Devices;
        std::vector<ProductVisual> Products;
        KitchenEnvironment KitchenArenaEnvironment, KitchenMetaEnvironment;
        KitchenDeviceTemplateData DeviceTemplates;
        // Replacement templates for this kitchen, found by template name plus product type.
        std::vector<ProductPathEntry> OverridenProducts;
        std::string PackedBoxTemplate;
        bool IsComingSoon = false;
        std::shared_ptr<const Texture> CharactersMatCapTexture, LobbyDeviceMatCapTexture, ArenaDeviceMatCapTexture,
            ArenaProductMatCapTexture, ArenaHighlightMatcapTexture;
        void Describe(Fields& fields);
        const DeviceVisual* GetDeviceVisual(SvConfigCommon::DeviceTypeID type) const;
        const ProductVisual* GetProductVisual(SvConfigCommon::ProductTypeID type) const;
    };

    // No slash at the end: GetPath puts one between the directory and the template name.
    std::string CommonDeviceDirectory = "Restaurant/Arena/Devices";
    std::string ProductDirectory = "Restaurant/Arena/Products/Products";
    DeviceSelectionSettings deviceSelectionSettings;
    std::vector<KitchenVisual> Kitchens;
    std::vector<ProductPathEntry> Products;

    void Describe(Fields& fields) override;

    // (path, template name) of the last entry with that id; both empty when none.
    std::pair<std::string, std::string> GetKitchenArenaEnvironment(std::uint32_t kitchenId) const;
    std::pair<std::string, std::string> GetKitchenMetaEnvironment(std::uint32_t kitchenId) const;
    std::string GetPath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId, std::uint32_t gradeId) const;
    const KitchenVisual* GetKitchenVisual(std::uint32_t kitchenId) const;
    std::shared_ptr<const Sprite> GetKitchenIcon(std::uint32_t kitchenId) const;
    std::shared_ptr<const Sprite> GetKitchenLobbyIcon(std::uint32_t kitchenId) const;
    std::shared_ptr<const Sprite> GetKitchenMapFooterIcon(std::uint32_t kitchenId) const;
    // An unknown id answers false, the same as a kitchen without the flag.
    bool IsKitchenComingSoon(std::uint32_t kitchenId) const;
    std::shared_ptr<const Texture> GetKitchenCharactersMatCapTexture(std::uint32_t kitchenId) const;
    std::shared_ptr<const Texture> GetArenaDeviceMatCapTexture(std::uint32_t kitchenId) const;
    std::shared_ptr<const Texture> GetArenaHighlightMatCapTexture(std::uint32_t kitchenId) const;
    std::shared_ptr<const Texture> GetProductArenaMatCapTexture(std::uint32_t kitchenId) const;
    std::string GetPackedBoxPath(std::uint32_t kitchenId) const;
    std::string GetProductOverride(const std::string& templateName, SvConfigCommon::ProductTypeID type,
                                   std::uint32_t kitchenId) const;
    // Null when no entry has exactly this path; template names are not considered.
    const ProductPathEntry* GetProductPath(const std::string& path) const;

    // ITemplateCatalogue, for the level's template list.
    std::string ArenaEnvironmentPath(std::uint32_t kitchenId) const override;
    std::string DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId,
                           std::uint32_t grade) const override;
    std::string ProductOverride(const std::string& templateName, SvConfigCommon::ProductTypeID type,
                                std::uint32_t kitchenId) const override;
    std::vector<ProductPath> ProductPaths() const override;
    std::vector<ProductPath> WareProductPaths() const override;
    std::shared_ptr<const Texture> DeviceMatCap(std::uint32_t kitchenId) const override;
    std::shared_ptr<const Texture> ProductsMatCap(std::uint32_t kitchenId) const override;
    std::shared_ptr<const Texture> CharactersMatCap(std::uint32_t kitchenId) const override;
    std::shared_ptr<const Texture> HighlightMatCap(std::uint32_t kitchenId) const override {
        return GetArenaHighlightMatCapTexture(kitchenId);
    }
    // Points at a member, so it is never null and lives as long as the config.
    const DeviceSelectionSettings* SelectionSettings() const override { return &deviceSelectionSettings; }

    // The ware views' product paths, when the game has its ware configuration.
    std::shared_ptr<const class WareViewsConfig> wareViews;
};

// First named inside the wareViews member of KitchenConfig, which needs no more than the name for
// its shared pointer; the full type is needed where productPaths is read.
class WareViewsConfig : public DataAsset {
public:
    std::string templatesDirectory = "Restaurant/Arena/Pans";
    std::vector<ProductPathEntry> productPaths;
    void Describe(Fields& fields) override;
};

class KitchenPreviewConfig : public DataAsset {
public:
    // The values are repeated with their names in PlacingNames, so a new enumerator needs an entry
    // there as well.
    enum class DevicePreviewPlacingType : std::int32_t {
        ByDefault = 0,
        ByUpgradeAcquired = 1,
        ByUpgradeRestriction = 2
    };
    // One device's place in a preview. The list may hold several entries of the same type;
    // GetDevicePreviewPlacingInfo answers the first of them, and the rest are reached through the
    // list itself.
    struct DevicePreviewPlacingInfo {
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
        DevicePreviewPlacingType DevicePlacingType = DevicePreviewPlacingType::ByDefault;
        std::uint32_t MinExtraDevicesCount = 0;
        Vec2 Coord{0, 0};
        int Rotation = 0;
        bool IsMirror = false;
        void Describe(Fields& fields);
    };
    // The default -1 belongs to no kitchen: GetKitchenPreviewConfig skips negative ids.
    int kitchenId = -1;
    int rows = 0;
    int columns = 0;
    std::vector<DevicePreviewPlacingInfo> devicesPreviewsPlacingInfo;
    void Describe(Fields& fields) override;
    const DevicePreviewPlacingInfo* GetDevicePreviewPlacingInfo(SvConfigCommon::DeviceTypeID type) const;
};

class KitchenPreviewsConfig : public DataAsset {
public:
    // Entries may be null; the look-up skips them.
    std::vector<std::shared_ptr<const KitchenPreviewConfig>> kitchenPreviews;
    void Describe(Fields& fields) override;
    const KitchenPreviewConfig* GetKitchenPreviewConfig(std::uint32_t kitchenId) const;
};

class BoostersConfig : public DataAsset {
public:
    // Active and passive boosters are numbered separately: 1 and 2 occur in both groups, so an id
    // means nothing without its BoosterType.
    static constexpr std::uint32_t ChefsComplementActiveBoosterId = 1;
    static constexpr std::uint32_t SpeedCookingActiveBoosterId = 2;
    static constexpr std::uint32_t ExtraMoneyPassiveBoosterId = 1;
    static constexpr std::uint32_t PatientCustomersPassiveBoosterId = 2;
    static constexpr std::uint32_t NonstickSurfacePassiveBoosterId = 3;
    enum class BoosterType : std::int32_t { Active = 0, Passive = 1 };
    struct Visual {
        std::uint32_t BoosterId = 0;
        std::shared_ptr<const Sprite> BoosterBg, BoosterCooldown, BoosterIcon, BoosterIconDisabled;
        std::string NameKey, DescriptionKey;
        // Defaults to Active, so a passive booster has to state its type, or GetVisual finds it
        // among the active ones.
        BoosterType Type = BoosterType::Active;
        std::string BoosterButtonTemplatePoolName;
        void Describe(Fields& fields);
    };
    std::vector<Visual> visuals;
    void Describe(Fields& fields) override;
    const Visual* GetVisual(std::uint32_t boosterId, BoosterType type) const;
};

}  // namespace Zestory::Configs
