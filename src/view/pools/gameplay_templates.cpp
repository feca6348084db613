/*
 * Works out which view templates a level needs and loads them a few at a time. `GetPoolElements`
 * gathers keyed entries: devices go first because their processes fill the list of required
 * products, the customers' recipes add to it, and `AppendTemplatesToPool` then turns that list
 * into product views. `GetPoolItems` hands the finished list to the `LoadTemplates` routine, which
 * pairs each loaded template with its count and set-up callback. That callback comes from `SetUp`
 * and travels with the entry, to be run later on the instances made from the template.
 */
#include "view/pools/gameplay_templates.h"

#include <algorithm>

#include "actors/customers/customer_controllers.h"
#include "configs/config_container.h"
#include "configs/kitchen_content_configs.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "level/grid/grid.h"
#include "ui/widgets/chef_figure.h"
#include "view/base/view.h"
#include "view/devices/device_view.h"

namespace Zestory {

namespace {

const Logger& TemplatesLog() {
    static const Logger log("GameplayTemplates");
    return log;
}

// Template loading a frame may spend before the loading waits for the next frame.
constexpr double LoadSliceMillis = 11;
const std::string CharactersFolder = "Restaurant/Arena/Characters/";
const std::string CustomersFolder = "Restaurant/Arena/Characters/Customers/";
const std::string PansFolder = "Restaurant/Arena/Pans/";
const std::string DevicesFolder = "Restaurant/Arena/Devices/";
const std::string ArenaFolder = "Restaurant/Arena/";

// The devices that every kitchen has, one per column of the board, whatever its list says.
constexpr SvConfigCommon::DeviceTypeID RowDevices[] = {SvConfigCommon::Stand, SvConfigCommon::CustomerSeat,
                                                       SvConfigCommon::CustomerSeatLockable};

bool IsRowDevice(SvConfigCommon::DeviceTypeID type) {
    return std::find(std::begin(RowDevices), std::end(RowDevices), type) != std::end(RowDevices);
}

std::string DeviceTemplateName(SvConfigCommon::DeviceTypeID type, std::uint32_t grade) {
    return SvConfigCommon::DeviceTypeID_Name(type) + "_" + std::to_string(grade);
}

// Keeps the products unique and in the order they were first asked for, so that many devices or
// recipes may name the same one.
void Require(std::vector<SvConfigCommon::ProductTypeID>& required, SvConfigCommon::ProductTypeID product) {
    if (std::find(required.begin(), required.end(), product) == required.end()) required.push_back(product);
}

}  // namespace

std::string ProductPath::GetTemplateName() const {
    if (!templateName.empty()) return templateName;
    // "Restaurant/Arena/Pans/Money" gives "Money"; a path without a slash is its own name.
    const auto slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The list by key, in insertion order; a repeated device or skin raises its count.
struct GameplayTemplates::Entries {
    OrderedMap<std::string, PoolItemPath> map;
    void Add(const std::string& key, PoolItemPath entry) {
        // The first entry under a key wins, and a later one is dropped together with its count.
        // Callers that want a higher count must raise it on the stored entry, as the devices and
        // skins do.
        if (!map.Contains(key)) map.Set(key, std::move(entry));
    }
};

// Builds the callback that dresses one new instance. It shares ownership of the textures but holds
// the selection settings by plain pointer, so the catalogue's settings must outlive every use of
// the callback.
ProcessPoolItem GameplayTemplates::SetUp(const std::shared_ptr<const Texture>& matCap, bool device,
                                         const std::shared_ptr<const Texture>& highlight) const {
    const DeviceSelectionSettings* settings = catalogue.SelectionSettings();
    return [matCap, device, highlight, settings](SceneObject& object) {
        auto* view = object.GetComponent<View>();
        // An instance without a `View` is left as its template made it.
        if (!view) return;
        view->InitRenderers();
        view->SetMatCapTexture(matCap);
        if (device) {
            auto* deviceView = dynamic_cast<DeviceViewAbstract*>(view);
            // The matcap is already set at this point, so a view of the wrong kind misses just the
            // highlight and the selection settings.
            if (!deviceView) {
                TemplatesLog().WithField("view", object.Name()).Error("view is not DeviceViewAbstract");
                return;
            }
            // Default settings for a catalogue that offers none; being static, they outlive this
            // call.
            static const DeviceSelectionSettings none;
            deviceView->SetHighlightSettings(highlight, settings ? *settings : none);
        }
    };
}

std::vector<PoolItemPath> GameplayTemplates::GetPoolElements(const AbstractKitchenData& data) const {
    Entries entries;
    std::vector<SvConfigCommon::ProductTypeID> required;
    const std::uint32_t kitchen = data.KitchenId;

    const std::string levelView = catalogue.ArenaEnvironmentPath(kitchen);
    entries.Add(levelView, PoolItemPath(levelView, 1));

    // Must run before the product templates are appended, since it also collects the products that
    // the device processes take in or add.
    SetDevicePoolElements(data, entries, required);

    const ProcessPoolItem character = SetUp(catalogue.CharactersMatCap(kitchen), false);
    for (std::uint32_t skin : data.characters) {
        // A new player has chosen no chef yet; that cook's view is the dummy chef below.
        if (skin == SvConfigCommon::SkinIDUnknown) continue;
        const std::string name = SkinFigureName(SvConfigCommon::SkinID(skin));
        // Two cooks with the same skin share one template: the first adds the entry with a count
        // of 1, the second raises it to 2.
        if (PoolItemPath* entry = entries.map.Find(name))
            ++entry->count;
        else
            entries.Add(name, PoolItemPath(CharactersFolder + name, character, 1));
    }
    for (const char* name : {"TEMP_BoyDummy", "Chef"})
        entries.Add(name, PoolItemPath(CharactersFolder + name, character, 1));
    for (std::string_view name : CustomerViews)
        entries.Add(std::string(name), PoolItemPath(CustomersFolder + std::string(name), character, 1));

    // The customers' recipes, each once, in order of first appearance.
    const auto* recipes = balance.GetConfig<Configs::RecipeConfigEntity>();
    std::vector<SvConfigCommon::RecipeTypeID> seen;
    for (const auto& customer : data.customers)
        for (int i = 0; i < customer.recipes_size(); ++i) {
            const auto type = customer.recipes(i);
            if (std::find(seen.begin(), seen.end(), type) != seen.end()) continue;
            // Marked as seen before the lookup, so an unknown recipe is logged once however many
            // customers order it.
            seen.push_back(type);
            const auto recipe = recipes ? recipes->GetRecipe(type) : nullptr;
            if (!recipe) {
                TemplatesLog().ErrorFormat("cannot find recipe '{0}'", SvConfigCommon::RecipeTypeID_Name(type));
                // The level still gets its list; just this recipe's products are not requested on
                // its account.
                continue;
            }
            for (const auto& component : recipe->components()) Require(required, component.producttypeid());
        }

    // Product paths go before ware paths: when both lead to the same template name, the product's
    // entry stays and the ware's is skipped.
    AppendTemplatesToPool(required, catalogue.ProductPaths(), entries, data);
    AppendTemplatesToPool(required, catalogue.WareProductPaths(), entries, data);

    const ProcessPoolItem ware = SetUp(catalogue.DeviceMatCap(kitchen), false);
    for (auto type : data.wares) {
        const std::string name = SvConfigCommon::WareTypeID_Name(type);
        // A ware listed twice still gets a count of 1, because `Add` ignores the repeat.
        entries.Add(name, PoolItemPath(PansFolder + name, ware, 1));
    }
    // These entries carry no set-up callback, so their instances keep the look of the template.
    entries.Add("Money", PoolItemPath(PansFolder + "Money", MoneyPoolSize));
    entries.Add(DonutTemplate, PoolItemPath(PansFolder + DonutTemplate, 1));
    for (const char* name : {"ExtraDevicePlaceholder", "ExtraDeviceUnpackEffects"})
        entries.Add(name, PoolItemPath(DevicesFolder + name, 1));

    std::vector<PoolItemPath> list;
    // Moving the entries out is fine here, as the map is local and is dropped on return. The keys
    // served to find repeats and do not leave with the list.
    for (auto& [key, entry] : entries.map) list.push_back(std::move(entry));
    return list;
}

void GameplayTemplates::SetDevicePoolElements(const AbstractKitchenData& data, Entries& entries,
                                              std::vector<SvConfigCommon::ProductTypeID>& required) const {
    const auto* devices = balance.GetConfig<Configs::DeviceConfigEntity>();
    const ProcessPoolItem device =
        SetUp(catalogue.DeviceMatCap(data.KitchenId), true, catalogue.HighlightMatCap(data.KitchenId));
    for (const auto& placed : data.deviceDatas) {
        // Row devices get their entries after this loop, with a count taken from the board's
        // width, so counting the placed ones too would make too many.
        if (IsRowDevice(placed.DeviceTypeId)) continue;
        const auto config = devices ? devices->FindDevice(placed.DeviceTypeId) : nullptr;
        if (!config) {
            TemplatesLog().ErrorFormat("cannot find device config '{0}'",
                                       SvConfigCommon::DeviceTypeID_Name(placed.DeviceTypeId));
            continue;
        }
        // Type and grade together form the key: two devices of the same type at different grades
        // need separate templates, while two of the same grade share one.
        const std::string key = DeviceTemplateName(placed.DeviceTypeId, placed.GradeId);
        // The entry starts at 0 because the line after it counts this device as well: three equal
        // devices end at 3.
        if (!entries.map.Contains(key))
            entries.Add(key, PoolItemPath(catalogue.DevicePath(placed.DeviceTypeId, data.KitchenId, placed.GradeId),
                                          device, 0));
        ++entries.map.Find(key)->count;
        // Runs for each placed device, repeats included; `Require` drops the products already
        // listed.
        for (const auto& container : config->processesaggregator())
            for (const auto& process : container.processes()) {
                for (const auto& input : process.inputproducts()) Require(required, input.productid());
                if (process.has_addedproduct()) Require(required, process.addedproduct().productid());
                if (process.has_overaddedproduct()) Require(required, process.overaddedproduct().productid());
            }
    }
    if (data.HasTeleport) entries.Add("TeleportSetup", PoolItemPath(ArenaFolder + "TeleportSetup", 1));
    // The x size of the grid is the number of columns. A board 6 wide gets 6 instances of each row
    // device, always of grade 0 and under a key without a grade.
    const int columns = GridSize(data.KitchenForm.kitchenformid()).x;
    for (auto type : RowDevices) {
        const std::string name = SvConfigCommon::DeviceTypeID_Name(type);
        entries.Add(name, PoolItemPath(catalogue.DevicePath(type, data.KitchenId, 0), device, columns));
    }
}

// Adds a view for each path that shows at least one required product. With products A and B on the
// path and just B required, B is the match, and the kitchen's override is looked up for B.
void GameplayTemplates::AppendTemplatesToPool(const std::vector<SvConfigCommon::ProductTypeID>& required,
                                              const std::vector<ProductPath>& paths, Entries& entries,
                                              const AbstractKitchenData& data) const {
    const ProcessPoolItem product = SetUp(catalogue.ProductsMatCap(data.KitchenId), false);
    for (const ProductPath& path : paths) {
        const auto first = std::find_if(path.Products.begin(), path.Products.end(), [&](const ProductTypeContainer& p) {
            return std::find(required.begin(), required.end(), p.productTypeId) != required.end();
        });
        if (first == path.Products.end()) continue;
        const std::string key = path.GetTemplateName();
        // Skips the override lookup for a name that is already listed, whose entry would win
        // anyway.
        if (entries.map.Contains(key)) continue;
        std::string resource = catalogue.ProductOverride(key, first->productTypeId, data.KitchenId);
        if (resource.empty()) resource = path.Path;
        entries.Add(key, PoolItemPath(resource, product, ProductsPoolSize));
    }
}

namespace {

// The list, the progress and the callback are taken by value because the routine outlives the call
// that starts it. `resources` and `loop` are references and must stay alive until it ends.
Routine LoadTemplates(Resources& resources, Loop& loop, std::vector<PoolItemPath> elements,
                      std::shared_ptr<AsyncInstantiate> progress, Callback<std::vector<PoolItem>> done) {
    const Clock& clock = loop.GetClock();
    std::int64_t sliceStart = clock.MonotonicNanos();
    int frames = 0;
    std::vector<PoolItem> items;
    for (auto& element : elements) {
        auto loaded = resources.LoadTemplate(element.path);
        // A template that fails to load is logged and left out, so `done` may receive fewer items
        // than were asked for.
        if (loaded && loaded->IsValid()) {
            PoolItem item;
            item.source = std::move(loaded);
            item.InitialCount = element.count;
            item.ProcessItemDelegate = std::move(element.ProcessItemDelegate);
            items.push_back(std::move(item));
            ++progress->loadedCount;
        } else {
            TemplatesLog().WithField("path", element.path).Error("cannot load the template");
        }
        // The time is checked after each template, so one slow load may overrun the slice. Three
        // loads of 4 ms make 12, and the routine waits after the third.
        if (double(clock.MonotonicNanos() - sliceStart) / 1e6 >= LoadSliceMillis) {
            ++frames;
            co_await NextFrame();
            // The slice restarts on waking, so the time spent waiting is not charged to it.
            sliceStart = clock.MonotonicNanos();
        }
    }
    TemplatesLog().InfoFormat("Loaded {0} templates in {1} frames", items.size(), frames);
    // Set before the callback runs, so `done` already sees the loading as finished.
    progress->isDone = true;
    // Drops the handle to this routine, whose own frame holds `progress`; otherwise the two would
    // keep referring to each other.
    progress->routine = {};
    if (done) done(std::move(items));
}

}  // namespace

std::shared_ptr<AsyncInstantiate> GameplayTemplates::GetPoolItems(Resources& resources, Loop& loop,
                                                                  const AbstractKitchenData& data,
                                                                  Callback<std::vector<PoolItem>> done) const {
    // The kitchen data is read in full here and is not passed to the routine, so it need not
    // outlive this call.
    std::vector<PoolItemPath> elements = GetPoolElements(data);
    auto progress = std::make_shared<AsyncInstantiate>();
    for (const auto& element : elements) progress->totalCount += element.count;
    progress->routine =
        loop.Start(loop, LoadTemplates(resources, loop, std::move(elements), progress, std::move(done)));
    return progress;
}

}  // namespace Zestory
