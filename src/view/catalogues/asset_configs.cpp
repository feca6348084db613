/*
 * Describes the client's look of kitchens, devices, products and boosters to the field reader and
 * answers look-ups by id. The getters walk the loaded lists and change nothing, so they keep no
 * cache and need no order among themselves. The icon, texture and packed-box getters go through
 * GetKitchenVisual, while environments, the coming-soon flag, device paths and product overrides
 * run their own scans and treat repeated kitchen ids differently. The catalogue methods of
 * KitchenConfig forward to these getters or turn path entries into ProductPath values.
 */
#include "view/catalogues/asset_configs.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/scene/fields.h"

namespace Zestory::Configs {

namespace {
// The numbers repeat the values of DevicePreviewPlacingType, as those below repeat BoosterType,
// and must change with them: the tables hold plain integers, so nothing here ties a name to its
// enumerator.
const EnumName PlacingNames[] = {{"ByDefault", 0}, {"ByUpgradeAcquired", 1}, {"ByUpgradeRestriction", 2}};
const EnumName BoosterTypeNames[] = {{"Active", 0}, {"Passive", 1}};

// The part behind the last slash: "Restaurant/Pans/Pan1" gives "Pan1". A path without a slash
// comes back whole, and one that ends in a slash gives an empty string.
std::string AfterLastSlash(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HoldsProductType(const std::vector<ProductEntry>& products, SvConfigCommon::ProductTypeID type) {
    return std::any_of(products.begin(), products.end(), [&](const ProductEntry& p) { return p.product == type; });
}
}  // namespace

void ProductPathEntry::Describe(Fields& fields) {
    fields.Value("Path", Path);
    fields.Value("Products", Products);
    fields.Value("templateName", templateName);
}

// Content may leave templateName empty; the name is then the last part of Path, so "Dishes/Soup"
// is known as "Soup". Moving the template to a path with another last part thus renames it too,
// unless the name is written out.
ProductPath ProductPathEntry::ToProductPath() const {
    ProductPath p;
    p.Path = Path;
    p.Products = ToContainers(Products);
    p.templateName = templateName.empty() ? AfterLastSlash(Path) : templateName;
    return p;
}

void KitchenConfig::KitchenEnvironment::Describe(Fields& fields) {
    fields.Value("Path", Path);
    fields.Value("templateName", templateName);
}

std::string KitchenConfig::KitchenEnvironment::GetTemplateName() const {
    return templateName.empty() ? AfterLastSlash(Path) : templateName;
}

void KitchenConfig::GradeVisual::Describe(Fields& fields) {
    fields.Value("GradeId", GradeId);
    fields.Optional("Icon", Icon);
}

void KitchenConfig::DeviceVisual::Describe(Fields& fields) {
    fields.Enum("DeviceTypeId", DeviceTypeId, DeviceTypeNames());
    fields.Value("GradeVisuals", GradeVisuals);
    fields.Value("NameLocKey", NameLocKey);
}

// Null means either that no entry has this grade or that the entry's own Icon is empty; the two
// look the same to the caller. There is no fallback to a lower grade.
std::shared_ptr<const Sprite> KitchenConfig::DeviceVisual::GetGradeSprite(std::uint32_t gradeLevel) const {
    for (const auto& g : GradeVisuals)
        if (g.GradeId == gradeLevel) return g.Icon;
    return nullptr;
}

void KitchenConfig::ProductVisual::Describe(Fields& fields) {
    fields.Enum("ProductTypeId", ProductTypeId, ProductTypeNames());
    fields.Value("GradeVisuals", GradeVisuals);
    fields.Value("NameLocKey", NameLocKey);
}

std::shared_ptr<const Sprite> KitchenConfig::ProductVisual::GetGradeSprite(std::uint32_t gradeId) const {
    for (const auto& g : GradeVisuals)
        if (g.GradeId == gradeId) return g.Icon;
    return nullptr;
}

void KitchenConfig::KitchenDeviceTemplateData::Describe(Fields& fields) {
    fields.Value("Path", Path);
    fields.Value("DeviceTypeIds", DeviceTypeIds);
}

void KitchenConfig::KitchenVisual::Describe(Fields& fields) {
    fields.Value("KitchenName", KitchenName);
    fields.Value("KitchenId", KitchenId);
    fields.Optional("Icon", Icon);
    fields.Optional("LobbyIcon", LobbyIcon);
    fields.Optional("MapFooterIcon", MapFooterIcon);
    fields.Value("Devices", Devices);
    fields.Value("Products", Products);
    fields.Value("KitchenArenaEnvironment", KitchenArenaEnvironment);
    fields.Value("KitchenMetaEnvironment", KitchenMetaEnvironment);
    fields.Value("DeviceTemplates", DeviceTemplates);
    fields.Value("OverridenProducts", OverridenProducts);
    fields.Value("PackedBoxTemplate", PackedBoxTemplate);
    fields.Value("IsComingSoon", IsComingSoon);
    fields.Optional("CharactersMatCapTexture", CharactersMatCapTexture);
    fields.Optional("LobbyDeviceMatCapTexture", LobbyDeviceMatCapTexture);
    fields.Optional("ArenaDeviceMatCapTexture", ArenaDeviceMatCapTexture);
    fields.Optional("ArenaProductMatCapTexture", ArenaProductMatCapTexture);
    fields.Optional("ArenaHighlightMatcapTexture", ArenaHighlightMatcapTexture);
}

const KitchenConfig::DeviceVisual* KitchenConfig::KitchenVisual::GetDeviceVisual(SvConfigCommon::DeviceTypeID t) const {
    for (const auto& d : Devices)
        if (d.DeviceTypeId == t) return &d;
    return nullptr;
}

const KitchenConfig::ProductVisual* KitchenConfig::KitchenVisual::GetProductVisual(
    SvConfigCommon::ProductTypeID t) const {
    for (const auto& p : Products)
        if (p.ProductTypeId == t) return &p;
    return nullptr;
}

void KitchenConfig::Describe(Fields& fields) {
    fields.Value("CommonDeviceDirectory", CommonDeviceDirectory);
    fields.Value("ProductDirectory", ProductDirectory);
    fields.Value("DeviceSelectionSettings", deviceSelectionSettings);
    fields.Value("Kitchens", Kitchens);
    fields.Value("Products", Products);
    fields.Optional("WareViews", wareViews);
}

namespace {
// Unlike GetKitchenVisual, this keeps scanning after a match, so among entries with the same id
// the last one wins. With id 4 listed twice, first with "A/Hall" and then with "B/Yard", and no
// names written, the answer is {"B/Yard", "Yard"}. The pick function selects the arena or the meta
// environment and returns a reference, so the record itself is not copied.
template <class F>
std::pair<std::string, std::string> LastEnvironment(const std::vector<KitchenConfig::KitchenVisual>& kitchens,
                                                    std::uint32_t id, F pick) {
    std::pair<std::string, std::string> found;
    for (const auto& k : kitchens)
        if (k.KitchenId == id) found = {pick(k).Path, pick(k).GetTemplateName()};
    return found;
}
}  // namespace

std::pair<std::string, std::string> KitchenConfig::GetKitchenArenaEnvironment(std::uint32_t id) const {
    return LastEnvironment(
        Kitchens, id, [](const KitchenVisual& k) -> const KitchenEnvironment& { return k.KitchenArenaEnvironment; });
}

std::pair<std::string, std::string> KitchenConfig::GetKitchenMetaEnvironment(std::uint32_t id) const {
    return LastEnvironment(
        Kitchens, id, [](const KitchenVisual& k) -> const KitchenEnvironment& { return k.KitchenMetaEnvironment; });
}

// Builds the path of a device template without checking that it exists. A kitchen's own folder
// counts just for the device types it lists; other types come from CommonDeviceDirectory. With the
// folder "K2/Devices" and a template name "Oven_1", a listed type gives "K2/Devices/Oven_1" and an
// unlisted one "Restaurant/Arena/Devices/Oven_1" under the default directory.
std::string KitchenConfig::GetPath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId,
                                   std::uint32_t gradeId) const {
    const std::string name = DeviceViewAbstract::GetTemplateName(type, gradeId);
    // The folder's list holds type names as text, so the enum value is turned into its name for
    // the comparison; a spelling that differs in case does not match.
    const std::string typeName = SvConfigCommon::DeviceTypeID_Name(type);
    for (const auto& k : Kitchens) {
        // An entry with the right id but no folder is passed over, so a later entry with the same
        // id can still supply one.
        if (k.KitchenId != kitchenId || k.DeviceTemplates.Path.empty()) continue;
        const auto& ids = k.DeviceTemplates.DeviceTypeIds;
        if (std::find(ids.begin(), ids.end(), typeName) != ids.end()) return k.DeviceTemplates.Path + "/" + name;
        // The first entry that has a folder decides: if it does not list the type, later
        // duplicates are not asked.
        break;
    }
    return CommonDeviceDirectory + "/" + name;
}

// The pointer leads into Kitchens, where adding an entry can move the others, so it must not be
// kept across a change of that list.
const KitchenConfig::KitchenVisual* KitchenConfig::GetKitchenVisual(std::uint32_t id) const {
    for (const auto& k : Kitchens)
        if (k.KitchenId == id) return &k;
    return nullptr;
}

std::shared_ptr<const Sprite> KitchenConfig::GetKitchenIcon(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->Icon : nullptr;
}
std::shared_ptr<const Sprite> KitchenConfig::GetKitchenLobbyIcon(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->LobbyIcon : nullptr;
}
std::shared_ptr<const Sprite> KitchenConfig::GetKitchenMapFooterIcon(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->MapFooterIcon : nullptr;
}
// True if any entry with the id has the flag, not just the first one, which GetKitchenVisual would
// return.
bool KitchenConfig::IsKitchenComingSoon(std::uint32_t id) const {
    return std::any_of(Kitchens.begin(), Kitchens.end(),
                       [&](const KitchenVisual& k) { return k.KitchenId == id && k.IsComingSoon; });
}
std::shared_ptr<const Texture> KitchenConfig::GetKitchenCharactersMatCapTexture(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->CharactersMatCapTexture : nullptr;
}
std::shared_ptr<const Texture> KitchenConfig::GetArenaDeviceMatCapTexture(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->ArenaDeviceMatCapTexture : nullptr;
}
std::shared_ptr<const Texture> KitchenConfig::GetArenaHighlightMatCapTexture(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->ArenaHighlightMatcapTexture : nullptr;
}
std::shared_ptr<const Texture> KitchenConfig::GetProductArenaMatCapTexture(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->ArenaProductMatCapTexture : nullptr;
}
std::string KitchenConfig::GetPackedBoxPath(std::uint32_t id) const {
    const auto* k = GetKitchenVisual(id);
    return k ? k->PackedBoxTemplate : "";
}

// Finds a replacement by template name and product type together, not by path. If the kitchen
// lists "K2/Soup" with no name of its own, that path replaces the template "Soup" for the product
// types among its Products; another type gets an empty string, meaning no override.
std::string KitchenConfig::GetProductOverride(const std::string& templateName, SvConfigCommon::ProductTypeID type,
                                              std::uint32_t kitchenId) const {
    for (const auto& k : Kitchens) {
        // The scan does not stop at the first entry with the id: if that one has no fitting
        // override, further entries with the same id are searched.
        if (k.KitchenId != kitchenId) continue;
        for (const auto& p : k.OverridenProducts) {
            // The same default name as in ToProductPath; if the two rules drift apart, overrides
            // no longer find their templates.
            const std::string name = p.templateName.empty() ? AfterLastSlash(p.Path) : p.templateName;
            if (name == templateName && HoldsProductType(p.Products, type)) return p.Path;
        }
    }
    return "";
}

const ProductPathEntry* KitchenConfig::GetProductPath(const std::string& path) const {
    for (const auto& p : Products)
        if (p.Path == path) return &p;
    return nullptr;
}

std::string KitchenConfig::ArenaEnvironmentPath(std::uint32_t kitchenId) const {
    return GetKitchenArenaEnvironment(kitchenId).first;
}
std::string KitchenConfig::DevicePath(SvConfigCommon::DeviceTypeID type, std::uint32_t kitchenId,
                                      std::uint32_t grade) const {
    return GetPath(type, kitchenId, grade);
}
std::string KitchenConfig::ProductOverride(const std::string& templateName, SvConfigCommon::ProductTypeID type,
                                           std::uint32_t kitchenId) const {
    return GetProductOverride(templateName, type, kitchenId);
}
std::vector<ProductPath> KitchenConfig::ProductPaths() const {
    std::vector<ProductPath> out;
    for (const auto& p : Products) out.push_back(p.ToProductPath());
    return out;
}
std::vector<ProductPath> KitchenConfig::WareProductPaths() const {
    std::vector<ProductPath> out;
    // Without a ware configuration the list is simply empty.
    if (wareViews)
        for (const auto& p : wareViews->productPaths) out.push_back(p.ToProductPath());
    return out;
}
std::shared_ptr<const Texture> KitchenConfig::DeviceMatCap(std::uint32_t id) const {
    return GetArenaDeviceMatCapTexture(id);
}
std::shared_ptr<const Texture> KitchenConfig::ProductsMatCap(std::uint32_t id) const {
    return GetProductArenaMatCapTexture(id);
}
std::shared_ptr<const Texture> KitchenConfig::CharactersMatCap(std::uint32_t id) const {
    return GetKitchenCharactersMatCapTexture(id);
}

ZESTORY_DATA_ASSET(KitchenConfig);

void WareViewsConfig::Describe(Fields& fields) {
    fields.Value("templatesDirectory", templatesDirectory);
    fields.Value("productPaths", productPaths);
}
ZESTORY_DATA_ASSET(WareViewsConfig);

void KitchenPreviewConfig::DevicePreviewPlacingInfo::Describe(Fields& fields) {
    fields.Enum("DeviceTypeId", DeviceTypeId, DeviceTypeNames());
    fields.Enum("DevicePlacingType", DevicePlacingType, PlacingNames);
    fields.Value("MinExtraDevicesCount", MinExtraDevicesCount);
    fields.Value("Coord", Coord);
    fields.Value("Rotation", Rotation);
    fields.Value("IsMirror", IsMirror);
}

void KitchenPreviewConfig::Describe(Fields& fields) {
    fields.Value("kitchenId", kitchenId);
    fields.Value("rows", rows);
    fields.Value("columns", columns);
    fields.Value("devicesPreviewsPlacingInfo", devicesPreviewsPlacingInfo);
}

const KitchenPreviewConfig::DevicePreviewPlacingInfo* KitchenPreviewConfig::GetDevicePreviewPlacingInfo(
    SvConfigCommon::DeviceTypeID type) const {
    for (const auto& d : devicesPreviewsPlacingInfo)
        if (d.DeviceTypeId == type) return &d;
    return nullptr;
}
ZESTORY_DATA_ASSET(KitchenPreviewConfig);

void KitchenPreviewsConfig::Describe(Fields& fields) { fields.Value("kitchenPreviews", kitchenPreviews); }

// The sign is tested before the cast because kitchenId is signed and defaults to -1, which would
// become 4294967295 as a 32-bit unsigned number and match a request for that id. Null entries are
// passed over.
const KitchenPreviewConfig* KitchenPreviewsConfig::GetKitchenPreviewConfig(std::uint32_t kitchenId) const {
    for (const auto& p : kitchenPreviews)
        if (p && p->kitchenId >= 0 && std::uint32_t(p->kitchenId) == kitchenId) return p.get();
    return nullptr;
}
ZESTORY_DATA_ASSET(KitchenPreviewsConfig);

void BoostersConfig::Visual::Describe(Fields& fields) {
    fields.Value("BoosterId", BoosterId);
    fields.Optional("BoosterBg", BoosterBg);
    fields.Optional("BoosterCooldown", BoosterCooldown);
    fields.Optional("BoosterIcon", BoosterIcon);
    fields.Optional("BoosterIconDisabled", BoosterIconDisabled);
    fields.Value("NameKey", NameKey);
    fields.Value("DescriptionKey", DescriptionKey);
    fields.Enum("BoosterType", Type, BoosterTypeNames);
    fields.Value("BoosterButtonTemplatePoolName", BoosterButtonTemplatePoolName);
}

void BoostersConfig::Describe(Fields& fields) { fields.Value("visuals", visuals); }

// The id alone is ambiguous: id 1 is both an active and a passive booster, so both parts must
// match.
const BoostersConfig::Visual* BoostersConfig::GetVisual(std::uint32_t id, BoosterType type) const {
    for (const auto& v : visuals)
        if (v.BoosterId == id && v.Type == type) return &v;
    return nullptr;
}
ZESTORY_DATA_ASSET(BoostersConfig);

}  // namespace Zestory::Configs
