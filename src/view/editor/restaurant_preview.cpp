/*
 * Holds the board on which a restaurant's devices are laid out, picked up and moved. Cells keep
 * references to the devices standing on them, and each device keeps its cell, so SetCell, Detach
 * and Attach have to change the cell's list along with the device. The grid answers where a device
 * may stand, searching outwards from a preferred cell. Devices report clicks and moves through
 * events, and the restaurant view keeps one device selected, with its marker and the kitchen's
 * grid drawing following it.
 */
#include "view/editor/restaurant_preview.h"

#include <algorithm>
#include <limits>

#include "base/format.h"
#include "base/lerp_function.h"
#include "engine/render/layers.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/widgets/decorative_animators.h"
#include "view/level/kitchen_view.h"

namespace Zestory {

ZESTORY_COMPONENT(CellPreview);
ZESTORY_COMPONENT(GridPreview);
ZESTORY_COMPONENT(DevicePreviewSelection);
ZESTORY_COMPONENT(DevicePreview);
ZESTORY_COMPONENT(RestaurantView);

namespace {
constexpr float CellSizeX = 1.0f;
constexpr float CellSizeY = 1.0f;
constexpr float QuarterTurn = 90;
constexpr float SelectionHeight = 0.03f;
}  // namespace

// ---- cells ----

void CellPreview::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("x", coord.x);
    fields.Value("y", coord.y);
}

// Adds without looking for a duplicate; Attach therefore asks ContainsDevice first, and SetCell
// removes the device before adding it.
void CellPreview::AddDevice(DevicePreview& device) { devices.push_back(Ref<DevicePreview>(device)); }

void CellPreview::RemoveDevice(DevicePreview& device) {
    // References to devices that no longer exist are dropped in the same pass.
    std::erase_if(devices, [&](const Ref<DevicePreview>& d) { return !d || d.Get() == &device; });
}

bool CellPreview::ContainsDevice(const DevicePreview& device) const {
    return std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d.Get() == &device; });
}

DevicePreview* CellPreview::GetDevice(SvConfigCommon::DeviceTypeID type) const {
    for (const auto& device : devices)
        if (device && device->DeviceType() == type) return device.Get();
    return nullptr;
}

// Only live devices count, so a cell left with nothing but dead references is free.
bool CellPreview::HasDevice() const {
    return std::any_of(devices.begin(), devices.end(), [](const auto& d) { return bool(d); });
}

void CellPreview::OnPointerClick(PointerEventData&) { ClickEvent.Raise(*this); }

std::string CellPreview::ToString() const {
    std::string list;
    for (const auto& device : devices)
        if (device) list += device->ToString() + "->";
    return Format("CellPreview_{0}_{1}_{2}_{3}", list, IsMarked ? "True" : "False", coord.ToString(),
                  HasDevice() ? "True" : "False");
}

// ---- the board ----

void GridPreview::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("width", width);
    fields.Value("height", height);
}

void GridPreview::AddCell(CellPreview& cell) {
    // Cells lie row by row: with a width of 5, the cell at (2, 1) has index 2 + 5 * 1 = 7. The
    // list must already have its size when cells are added, because an index beyond it is ignored.
    const int index = cell.coord.x + width * cell.coord.y;
    if (index < 0 || index >= int(cells.size())) return;
    cells[std::size_t(index)] = Ref<CellPreview>(cell);
}

// Row 0 is kept for customer seats: a seat fits only there, and other devices fit only in the
// other rows.
bool GridPreview::IsFit(const CellPreview& cell, SvConfigCommon::DeviceTypeID type) {
    if (cell.HasDevice()) return false;
    const bool seat = type == SvConfigCommon::CustomerSeat || type == SvConfigCommon::CustomerSeatLockable;
    return seat ? cell.coord.y == 0 : cell.coord.y != 0;
}

// For a device covering several cells, each offset from the given cell must lead to an existing,
// empty cell outside row 0. From (2, 1), an offset of (0, -1) lands in row 0 and fails. An empty
// list of offsets fits anywhere.
bool GridPreview::IsFit(const CellPreview& cell, std::span<const Coord> positions) const {
    for (const Coord offset : positions) {
        const CellPreview* at = GetCell(cell.coord + offset);
        if (!at || at->HasDevice() || at->coord.y == 0) return false;
    }
    return true;
}

void GridPreview::ResetWaves() {
    for (const auto& cell : cells)
        if (cell) cell->IsMarked = false;
}

// Offsets for which GetCell finds nothing are left out, so a cell at the edge gives fewer
// neighbours. Their order follows ScopeOffsets, which settles ties in Search.
std::vector<CellPreview*> GridPreview::GetScope(const CellPreview& cell) const {
    std::vector<CellPreview*> scope;
    for (const Coord offset : ScopeOffsets)
        if (CellPreview* at = GetCell(cell.coord + offset)) scope.push_back(at);
    return scope;
}

template <class Fits>
std::optional<Coord> GridPreview::Search(Coord& preferred, Fits&& fits) {
    // The marks live on the cells and outlast a search, so those of the last one must go first or
    // its cells would be skipped.
    ResetWaves();
    // Has to come before the clamps, whose upper limit would otherwise fall below the lower one.
    if (width <= 0 || height <= 0) return std::nullopt;
    // Written back to the caller: on a board 6 wide, a preferred x of 9 becomes 5, even if no free
    // cell is found afterwards.
    preferred.x = std::clamp(preferred.x, 0, width - 1);
    preferred.y = std::clamp(preferred.y, 0, height - 1);
    CellPreview* start = GetCell(preferred);
    if (!start) return std::nullopt;
    if (fits(*start)) return start->coord;
    start->IsMarked = true;
    // Breadth first over the eight neighbours: the nearest ring wins, then the earlier cell.
    std::vector<CellPreview*> front{start};
    // Each pass handles one ring. On a full-sized empty board, a seat wanted at (3, 2) finds
    // nothing in the first ring, which covers rows 1 to 3, and gets a cell of row 0 from the
    // second.
    while (!front.empty()) {
        std::vector<CellPreview*> next;
        for (CellPreview* cell : front)
            for (CellPreview* neighbour : GetScope(*cell)) {
                if (neighbour->IsMarked) continue;
                // Marked when first met and not when expanded, so a cell shared by several
                // neighbours is tested and queued once. This is also what makes the search end.
                neighbour->IsMarked = true;
                if (fits(*neighbour)) return neighbour->coord;
                next.push_back(neighbour);
            }
        front = std::move(next);
    }
    return std::nullopt;
}

std::optional<Coord> GridPreview::GetFreeCell(SvConfigCommon::DeviceTypeID type, Coord& preferred) {
    return Search(preferred, [type](const CellPreview& cell) { return IsFit(cell, type); });
}

std::optional<Coord> GridPreview::GetFreeCell(Coord& preferred, std::span<const Coord> positions) {
    return Search(preferred, [this, positions](const CellPreview& cell) { return IsFit(cell, positions); });
}

// Goes by distance and row alone, without asking whether the cell is occupied. Seats consider row
// 0 and other devices rows from 2 up. On equal distances the earlier cell stays, and null comes
// back when no cell is in a suitable row.
CellPreview* GridPreview::GetNearestCell(const Vec3& position, SvConfigCommon::DeviceTypeID type) const {
    const bool seat = type == SvConfigCommon::CustomerSeat || type == SvConfigCommon::CustomerSeatLockable;
    CellPreview* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& cell : cells) {
        if (!cell) continue;
        if (seat ? cell->coord.y != 0 : cell->coord.y < 2) continue;
        const float distance = glm::length(cell->GetTransform().Position() - position);
        if (distance < best) {
            best = distance;
            nearest = cell.Get();
        }
    }
    return nearest;
}

// A cell adds at most one device, the first live one of the type it holds.
std::vector<DevicePreview*> GridPreview::GetDevices(SvConfigCommon::DeviceTypeID type) const {
    std::vector<DevicePreview*> found;
    for (const auto& cell : cells)
        if (cell)
            if (DevicePreview* device = cell->GetDevice(type)) found.push_back(device);
    return found;
}

// ---- the selection frame ----

void DevicePreviewSelection::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("enabled", enabled);
    fields.Value("disabled", disabled);
    fields.Optional("left", left);
    fields.Optional("right", right);
    fields.Optional("top", top);
    fields.Optional("bottom", bottom);
    fields.Optional("cell", cell);
}

// The two lists are opposites: objects in one are shown exactly when those in the other are
// hidden.
void DevicePreviewSelection::SetEnabled(bool value) {
    for (const auto& object : enabled)
        if (object) object->SetActive(value);
    for (const auto& object : disabled)
        if (object) object->SetActive(!value);
}

void DevicePreviewSelection::Init(Coord size, Coord offset) {
    // The starting places and scale are read once. Later calls work from them, so resizing the
    // frame again and again does not add up the shifts.
    if (!isInitialized) {
        isInitialized = true;
        if (left) leftStart = left->LocalPosition();
        if (right) rightStart = right->LocalPosition();
        if (top) topStart = top->LocalPosition();
        if (bottom) bottomStart = bottom->LocalPosition();
        if (cell) {
            cellStart = cell->LocalPosition();
            cellScale = cell->LocalScale();
        }
    }
    const float sx = float(size.x), sy = float(size.y), ox = float(offset.x), oy = float(offset.y);
    // The middle of the covered area, counted in cells from the device's own cell. A size of (2,
    // 1) with no offset gives 0.5 and 0: the right edge moves by 1, the left stays, and top and
    // bottom shift by 0.5. With an offset of (1, 0) the middle is -0.5, so the left edge moves by
    // -1 and the right stays.
    const float middleX = (sx - 1) / 2 - ox;
    const float middleY = (sy - 1) / 2 - oy;
    if (right) right->SetLocalPosition(rightStart + Vec3{CellSizeX * (sx - 1 - ox), 0, -CellSizeY * middleY});
    if (left) left->SetLocalPosition(leftStart - Vec3{CellSizeX * ox, 0, CellSizeY * middleY});
    if (top) top->SetLocalPosition(topStart + Vec3{CellSizeX * middleX, 0, CellSizeY * oy});
    // Grid y grows towards negative z, so a taller device pushes the bottom edge down the z axis.
    if (bottom) bottom->SetLocalPosition(bottomStart + Vec3{CellSizeX * middleX, 0, -CellSizeY * (sy - 1 - oy)});
    if (cell) {
        cell->SetLocalScale({cellScale.x * sx, cellScale.y * sy, 1});
        cell->SetLocalPosition(cellStart + Vec3{CellSizeX * middleX, 0, -CellSizeY * middleY});
    }
}

// ---- devices ----

void DevicePreview::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("mesh", mesh);
    fields.Required("view", view);
}

void DevicePreview::Created() {
    // The mesh's resting place, to which SetFly returns it; it has to be read before the mesh is
    // first lifted.
    initialPosition = mesh->LocalPosition();
    // Two separate movers: the one on the device slides it between cells, the one on the mesh
    // lifts it. Either may be missing, and the position is then set at once.
    if (auto* own = Object().GetComponent<SmoothMover>()) positionMover = Ref<SmoothMover>(*own);
    if (auto* lift = mesh->Object().GetComponent<SmoothMover>()) flyMover = Ref<SmoothMover>(*lift);
}

bool DevicePreview::IsSeat(SvConfigCommon::DeviceTypeID type) {
    return type == SvConfigCommon::CustomerSeat || type == SvConfigCommon::CustomerSeatLockable;
}

// Puts a new device on its first cell without raising the cell change event. The device is
// registered with the cell here, so the caller does not add it again.
void DevicePreview::Init(SvConfigCommon::KitchenTypeID kitchenTypeId, SvConfigCommon::DeviceTypeID type,
                         CellPreview& cell, std::uint64_t inventoryId, bool isFake) {
    deviceType = type;
    deviceCell = Ref<CellPreview>(cell);
    InventoryId = inventoryId;
    KitchenTypeId = kitchenTypeId;
    cell.AddDevice(*this);
    Object().SetParent(&cell.Object(), false);
    GetTransform().SetLocalPosition({0, HeightOverCell, 0});
    IsFakePreview = isFake;
    Scene& scene = GetScene();
    // Without the selection template the device still works, but arrows stays empty, so
    // SetSelected does nothing and Selection returns null.
    if (!scene.GetResources().LoadTemplate(SelectionTemplate)) return;
    if (SceneObject* marker = scene.Instantiate(SelectionTemplate, &Object())) {
        marker->GetTransform().SetLocalPosition({0, SelectionHeight, 0});
        marker->GetTransform().SetLocalRotation({1, 0, 0, 0});
        marker->GetTransform().SetLocalScale({1, 1, 1});
        marker->SetActive(false);
        arrows = Ref<SceneObject>(*marker);
    }
}

// Leaves the old cell, then joins the new one. A null cell takes the device off the board without
// raising an event or moving it.
void DevicePreview::SetCell(CellPreview* next, bool force) {
    if (deviceCell && deviceCell->ContainsDevice(*this)) deviceCell->RemoveDevice(*this);
    // Raised before deviceCell changes, so a listener gets the new cell as its argument while the
    // device still refers to the old one. Setting the same cell again raises nothing.
    if (next && next != deviceCell.Get()) DeviceCellChangedEvent.Raise(*next);
    deviceCell = next ? Ref<CellPreview>(*next) : Ref<CellPreview>();
    if (!next) return;
    next->AddDevice(*this);
    Object().SetParent(&next->Object(), true);
    const Vec3 target = next->GetTransform().Position() + Vec3{0, HeightOverCell, 0};
    // Force places the device at once, as does a missing mover; otherwise it slides from where it
    // stands now.
    if (force || !positionMover) {
        GetTransform().SetPosition(target);
    } else {
        positionMover->Move(GetTransform().Position(), target, MoveTime, FunctionType::easeInOutQuad, false);
    }
}

void DevicePreview::SetRotation(int value) {
    // Counted in quarter turns: 5 becomes 1, which is 90 degrees about the vertical axis.
    rotation = value % 4;
    view->SetLocalRotation(glm::angleAxis(glm::radians(QuarterTurn * float(rotation)), Vec3{0, 1, 0}));
}

void DevicePreview::SetSelected(bool value) {
    // Seats do not show the marker, even when selected.
    if (arrows) arrows->SetActive(value && !IsSeat(deviceType));
}

void DevicePreview::SetFly(bool value) {
    isFlying = value;
    // Starts from the mesh's present place and not from either end, so a change halfway through a
    // lift continues without a jump.
    const Vec3 from = mesh->LocalPosition();
    const Vec3 to = value ? initialPosition + Vec3{0, FlyHeight, 0} : initialPosition;
    if (flyMover) {
        flyMover->Move(from, to, MoveTime, value ? FunctionType::easeOutQuad : FunctionType::easeInQuad, true);
    } else {
        mesh->SetLocalPosition(to);
    }
}

// Does nothing when the device is locked or nobody listens. Listeners hear of the press before the
// mesh starts to rise; MouseUp works the other way round and starts the descent before telling
// them.
void DevicePreview::Click() {
    if (IsLocked || DeviceClickEvent.Empty()) return;
    DeviceClickEvent.Raise(*this, true);
    SetFly(true);
}

void DevicePreview::MouseUp() {
    if (IsLocked || DeviceClickEvent.Empty()) return;
    SetFly(false);
    DeviceClickEvent.Raise(*this, false);
}

void DevicePreview::Move() {
    if (!IsLocked) DeviceMoveEvent.Raise(*this);
}

// Takes the device off its cell's list and hides the mesh but keeps deviceCell, which is how
// Attach finds the way back. Meanwhile the cell counts as free unless another device stands on it.
void DevicePreview::Detach() {
    if (deviceCell) deviceCell->RemoveDevice(*this);
    mesh->Object().SetActive(false);
}

void DevicePreview::Attach() {
    if (deviceCell && !deviceCell->ContainsDevice(*this)) deviceCell->AddDevice(*this);
    mesh->Object().SetActive(true);
}

void DevicePreview::SetActive(bool active) { mesh->Object().SetActive(active); }

DevicePreviewSelection* DevicePreview::Selection() const {
    return arrows ? arrows->GetComponent<DevicePreviewSelection>() : nullptr;
}

// Drops the listeners of both events, so neither calls them after this point.
void DevicePreview::OnDestoy() {
    DeviceMoveEvent.Clear();
    DeviceClickEvent.Clear();
}

std::string DevicePreview::ToString() const {
    const Coord at = deviceCell ? deviceCell->coord : Coord{};
    return Format("DevicePreiew_{0}_{1}", SvConfigCommon::DeviceTypeID_Name(deviceType), at.ToString());
}

// ---- the restaurant ----

void RestaurantView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("kitchens", kitchens);
    fields.Value("lockedFogColor", lockedFogColor);
    fields.Value("unlockedFogColor", unlockedFogColor);
}

void RestaurantView::Created() {
    gridLayer = Layers::NameToLayer("GridCell");
    // One bit for the grid layer: layer 9 gives 1 << 9 = 512. An unknown name, reported as a
    // negative layer, gives an empty mask.
    gridMask = gridLayer >= 0 ? 1u << (unsigned(gridLayer) % 32) : 0;
}

void RestaurantView::SetActive(bool value) {
    if (Object().ActiveSelf() != value) Object().SetActive(value);
}

KitchenView* RestaurantView::GetKitchenView(SvConfigCommon::KitchenTypeID kitchenTypeId) const {
    for (const auto& [id, kitchen] : kitchenLinks)
        if (id == kitchenTypeId) return kitchen.Get();
    return nullptr;
}

// Null when the device's kitchen is not linked, has no current form or has no drawer, so callers
// must check the result.
GridDrawer* RestaurantView::DrawerOf(const DevicePreview& device) const {
    KitchenView* kitchen = GetKitchenView(device.KitchenTypeId);
    KitchenFormView* form = kitchen ? kitchen->CurrentForm() : nullptr;
    return form ? form->GetGridDrawer() : nullptr;
}

void RestaurantView::SetSelectedDevice(DevicePreview* device) {
    // The old selection is cleared first, through the drawer of its own kitchen, which may differ
    // from the new device's. Passing null stops after this and leaves nothing selected.
    if (DevicePreview* previous = selectedDevicePreview.Get()) {
        previous->SetSelected(false);
        if (GridDrawer* drawer = DrawerOf(*previous)) drawer->HideSelection();
    }
    selectedDevicePreview = device ? Ref<DevicePreview>(*device) : Ref<DevicePreview>();
    if (!device) return;
    device->SetSelected(true);
    if (GridDrawer* drawer = DrawerOf(*device))
        if (device->Cell()) drawer->DrawSelection(device->Cell()->coord);
}

}  // namespace Zestory
