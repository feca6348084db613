/*
 * Hangs pooled HUD elements over things in the kitchen: order bubbles, name plates, progress bars,
 * locks, prices and check marks. The Add methods take an element from the pool and record it
 * beside a Ref to its scene object and usually a Ref to the view it follows. LateUpdate first
 * finds out whether the camera moved, then projects the views' world positions into the panel and
 * gives back elements that have gone inactive. Release returns what the lists still hold and
 * empties them for the next match. Flying texts stay outside the lists and return through their
 * own animation callback.
 */
#include "arena/hud/arena_panel.h"

#include <algorithm>
#include <limits>

#include "actors/customers/customer.h"
#include "arena/hud/arena_character_info.h"
#include "base/small_utils.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/grid/cell.h"
#include "level/timers/timers_bucket.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/screen_utils.h"
#include "view/devices/device_view.h"

namespace Zestory {

ZESTORY_COMPONENT(ArenaPanel);

namespace {
constexpr Vec3 Up{0, 1, 0};
constexpr Vec3 Left{-1, 0, 0};
constexpr Vec3 Right{1, 0, 0};
constexpr Vec3 Back{0, 0, -1};
// These heights are used both when an element is first placed and again in LateUpdate, so that it
// does not jump on its first frame.
constexpr float NameHeight = 3.4f;
// The lock lies on its device's top: higher, the camera's tilt puts it over the device behind.
constexpr float LockHeight = 0.75f;
constexpr float SmileHeight = 3;

template <class V, class K>
auto FindByView(V& list, const K& key) {
    // Compares addresses, so an entry is found only through the very Transform it was added with.
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.view.Get() == &key; });
}
}  // namespace

const Logger& ArenaPanel::Log() {
    static const Logger log("ArenaPanel");
    return log;
}

void ArenaPanel::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("orderContainer", orderContainer);
    fields.Required("queueProgressContainer", queueProgressContainer);
    fields.Required("timerProgressContainer", timerProgressContainer);
    fields.Required("numericProgressContainer", numericProgressContainer);
    fields.Required("deviceGradeContainer", deviceGradeContainer);
    fields.Required("productPriceContainer", productPriceContainer);
    fields.Required("customerContainer", customerContainer);
    fields.Optional("smilesContainer", smilesContainer);
    fields.Required("namesContainer", namesContainer);
    fields.Required("deviceLockContainer", deviceLockContainer);
    fields.Required("flyingTextContainer", flyingTextContainer);
    fields.Required("handTapContainer", handTapContainer);
    fields.Required("anchor", anchor);
    fields.Value("playerNameColor", playerNameColor);
    fields.Value("partnerNameColor", partnerNameColor);
    fields.Value("customerStatusYOffset", customerStatusYOffset);
    fields.Value("customerStatusZOffset", customerStatusZOffset);
    fields.Value("customerStatusStagger", customerStatusStagger);
}

UiPoolManager* ArenaPanel::Pool() const { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

Camera* ArenaPanel::WorldCamera() const { return Camera::Main(GetScene()); }

// Gives null when there is no UI manager or pool, which is why callers test the result before
// recording anything.
template <class T>
T* ArenaPanel::Take(const std::string& name, SceneObject* container, bool first) {
    UiPoolManager* pool = Pool();
    return pool ? pool->GetElement<T>(name, container, first, false) : nullptr;
}

// The lists hold a raw element pointer next to a Ref to its scene object. The Ref tells whether
// the pointer may still be used: once it is empty the element is gone and must not be touched, so
// the call does nothing. Code that casts a stored element checks the Ref first for the same
// reason.
void ArenaPanel::ReleaseElement(IPoolableUIElement* element, const Ref<SceneObject>& object) {
    if (!element || !object) return;
    if (UiPoolManager* pool = Pool()) pool->ReleaseElement(*element);
}

// Goes from world to screen and from there into this panel's own rectangle. A depth of zero or
// less means the point lies at or behind the camera, where the projection has no usable place on
// the screen, so the result is false.
bool ArenaPanel::GetUIPosition(const Vec3& worldPosition, Vec2& localPoint) const {
    Camera* camera = WorldCamera();
    RectTransform* rect = Object().GetRectTransform();
    if (!camera || !rect) return false;
    const Vec3 s = camera->WorldToScreenPoint(worldPosition);
    if (s.z <= 0) return false;
    return ScreenPointToLocalPointInRectangle(*rect, Vec2{s.x, s.y}, CanvasOf(Object()), localPoint);
}

// When the point cannot be projected the element keeps its last position instead of jumping.
void ArenaPanel::Place(RectTransform& rect, const Vec3& world) const {
    Vec2 at;
    if (GetUIPosition(world, at)) rect.SetAnchoredPosition(at);
}

// Only the containers are switched. Bars can still be taken and updated beneath them, and numeric
// progress, which has a container of its own, is not affected.
void ArenaPanel::Init(bool hideProgress) {
    timerProgressContainer->SetActive(!hideProgress);
    queueProgressContainer->SetActive(!hideProgress);
}

// ---- customers

CustomerStatus* ArenaPanel::AddCustomerOrder(const Customer& customer, const Transform* seatView) {
    // A customer who already has a bubble gets the same one back, so callers may ask repeatedly.
    // SetCustomerOrderState relies on this to create the bubble or just change its state.
    if (CustomerStatus* present = GetCustomerOrder(customer.Uid())) return present;
    if (!seatView) {
        // A snapshot can unseat a customer: there is nothing to hang the bubble on.
        Log().ErrorFormat("no seat view for the order of customer {0}", customer.Uid());
        return nullptr;
    }
    auto* bubble = Take<CustomerStatus>("CustomerStatus", orderContainer.Get());
    if (!bubble) return nullptr;
    bubble->Init(customer);
    bubble->CustomerInputEvent.Add(*this, &ArenaPanel::OnBubbleInput);
    bubble->isPointerDown = IsPointerDown;
    const CustomerSeatDevice* seat = customer.Seat();
    const Cell* seatCell = seat ? seat->GetCell() : nullptr;
    // Without a seat or a cell the bubble is still shown, but it takes no part in the staggering
    // of neighbouring bubbles.
    const std::optional<Coord> cell = seatCell ? std::optional<Coord>(seatCell->coord) : std::nullopt;
    const Vec3 offset = OrderOffset(false);
    Place(*bubble->Object().GetRectTransform(), seatView->Position() + offset);
    orders.push_back({customer.Uid(), Ref<Transform>(const_cast<Transform*>(seatView)),
                      Ref<SceneObject>(&bubble->Object()), bubble, offset, cell, false});
    // Runs after the push because the neighbour search reads the list. The newcomer starts in the
    // upper row, and its arrival can lower either itself or a bubble beside it.
    ArrangeOrderRows();
    return bubble;
}

// Without a seat view, and with no bubble present yet, there is nothing to set and the state is
// dropped.
void ArenaPanel::SetCustomerOrderState(const Customer& customer, const Transform* seatView,
                                       CustomerStatus::StateType state) {
    if (CustomerStatus* bubble = AddCustomerOrder(customer, seatView)) bubble->SetState(state);
}

// The offset is in world space: up by the Y setting and back along negative z. With settings of 2,
// 1 and a stagger of 0.5, the upper row gets (0, 2, -1) and the lower one (0, 2, -1.5).
Vec3 ArenaPanel::OrderOffset(bool lower) const {
    return Up * customerStatusYOffset + Back * (customerStatusZOffset + (lower ? customerStatusStagger : 0.0f));
}

// Neighbours share the cell's y and differ by exactly one in x. For cell (3, 5) these are (2, 5)
// and (4, 5), but not (3, 6). The cell's own bubble has a difference of zero and so does not
// count.
bool ArenaPanel::HasNeighbourBubble(Coord cell) const {
    for (const auto& order : orders)
        if (order.object && order.cell && order.cell->y == cell.y && std::abs(order.cell->x - cell.x) == 1) return true;
    return false;
}

void ArenaPanel::ArrangeOrderRows() {
    for (auto& order : orders) {
        if (!order.object || !order.cell) continue;
        // Only odd columns with a neighbour are lowered, so two bubbles side by side never share a
        // row. With bubbles at x 2, 3 and 4 the middle one goes down; once 2 and 4 have left, it
        // goes up again. Comparing with zero also handles negative odd columns, whose remainder is
        // -1.
        const bool lower = order.cell->x % 2 != 0 && HasNeighbourBubble(*order.cell);
        if (lower == order.lower) continue;
        order.lower = lower;
        order.offset = OrderOffset(lower);
        // The new offset is applied at once, since LateUpdate moves bubbles only when the camera
        // has moved.
        if (order.view) Place(*order.object->GetRectTransform(), order.view->Position() + order.offset);
    }
}

CustomerStatus* ArenaPanel::GetCustomerOrder(std::int32_t customerUid) const {
    for (const auto& order : orders)
        if (order.uid == customerUid && order.object) return static_cast<CustomerStatus*>(order.element);
    return nullptr;
}

void ArenaPanel::UpdateRecipe(const Customer& customer) {
    if (CustomerStatus* bubble = GetCustomerOrder(customer.Uid())) bubble->UpdateGotRecipe();
}

void ArenaPanel::RemoveCustomerOrder(std::int32_t customerUid) {
    auto it = std::find_if(orders.begin(), orders.end(), [&](const auto& o) { return o.uid == customerUid; });
    if (it == orders.end()) return;
    // The bubble goes back to the pool and may serve another customer later. A handler left on it
    // would still report that customer's input here, besides the one added with the new order.
    if (it->object) static_cast<CustomerStatus*>(it->element)->CustomerInputEvent.RemoveAll(*this);
    ReleaseElement(it->element, it->object);
    orders.erase(it);
    // The bubble just removed may have been the reason its neighbour sat in the lower row.
    ArrangeOrderRows();
}

void ArenaPanel::OnBubbleInput(std::int32_t seatUid, Coord coord) {
    if (OnCustomerInput) OnCustomerInput(seatUid, coord);
}

void ArenaPanel::RemoveCustomerSmile(std::int32_t customerUid) {
    auto it = std::find_if(smiles.begin(), smiles.end(), [&](const auto& o) { return o.uid == customerUid; });
    if (it == smiles.end()) return;
    ReleaseElement(it->element, it->object);
    smiles.erase(it);
}

void ArenaPanel::UpdateCustomerSmilesView() {
    for (auto& smile : smiles)
        if (smile.object) static_cast<CustomerSmile*>(smile.element)->UpdateSmile();
}

// A customer who is already labelled keeps the first text, even if other numbers are passed now.
void ArenaPanel::AddCustomerId(std::int32_t customerUid, const Transform& customerView, std::uint32_t indexNumber,
                               std::uint32_t levelCustomerId) {
    for (const auto& e : customerIds)
        if (e.uid == customerUid) return;
    auto* label = Take<ArenaInfoElement>("CustomerInfoElement", customerContainer.Get());
    if (!label) return;
    // LateUpdate repeats this same offset; change both together or the label shifts after its
    // first frame.
    Place(*label->Object().GetRectTransform(), customerView.Position() + Left * 0.5f + Up * 0.5f);
    label->Init("number: " + std::to_string(indexNumber) + "\nId: " + std::to_string(levelCustomerId));
    customerIds.push_back({customerUid, Ref<Transform>(const_cast<Transform*>(&customerView)),
                           Ref<SceneObject>(&label->Object()), label});
}

void ArenaPanel::RemoveCustomerId(std::int32_t customerUid) {
    auto it = std::find_if(customerIds.begin(), customerIds.end(), [&](const auto& o) { return o.uid == customerUid; });
    if (it == customerIds.end()) return;
    ReleaseElement(it->element, it->object);
    customerIds.erase(it);
}

// ---- cooks

void ArenaPanel::AddCharacterName(const Transform& characterView, const std::string& name, bool isPlayer,
                                  bool showArrow) {
    // A plate already over this view is reused and initialised again below, so a second call
    // changes the name, colour and arrow without taking another plate.
    PlayerName* plate = GetCharacterName(characterView);
    if (!plate) {
        plate = Take<PlayerName>("PlayerName", namesContainer.Get());
        if (!plate) return;
        names.push_back(
            {Ref<Transform>(const_cast<Transform*>(&characterView)), plate, Ref<SceneObject>(&plate->Object())});
    }
    // The arrow needs both flags: a partner never gets one, whatever showArrow says.
    plate->Init(Profile::ProfileFacade::GetCleanName(name), isPlayer && showArrow,
                isPlayer ? playerNameColor : partnerNameColor);
    Place(plate->Rect(), characterView.Position() + Up * NameHeight);
}

PlayerName* ArenaPanel::GetCharacterName(const Transform& characterView) const {
    for (const auto& n : names)
        if (n.view.Get() == &characterView && n.object) return static_cast<PlayerName*>(n.element);
    return nullptr;
}

void ArenaPanel::RemoveCharacterName(const Transform& characterView) {
    auto it = FindByView(names, characterView);
    if (it == names.end()) return;
    ReleaseElement(it->element, it->object);
    names.erase(it);
}

// ---- products

IProcessProgress* ArenaPanel::TakeBar(ProgressType type, ProductPack& pack) {
    IProcessProgress* bar = nullptr;
    SceneObject* object = nullptr;
    switch (type) {
        case ProgressType::Timer:
            if (auto* t = Take<TimerProgress>("TimerProgress", timerProgressContainer.Get()))
                bar = t, object = &t->Object();
            break;
        case ProgressType::TimerOver:
            if (auto* t = Take<TimerOverProgress>("TimerOverProgress", timerProgressContainer.Get()))
                bar = t, object = &t->Object();
            break;
        case ProgressType::Numeric: {
            // A numeric bar parked by RemoveProductProgress is taken back if it belongs to the
            // same product. When product 12 loses its view and is added again under another one,
            // it goes on with the bar it had, provided LateUpdate has not returned that bar to the
            // pool in between.
            auto kept = std::find_if(removedNumericProgress.begin(), removedNumericProgress.end(),
                                     [&](const auto& r) { return r.first && r.second->Uid() == pack.uid; });
            if (kept != removedNumericProgress.end()) {
                bar = kept->second, object = kept->first.Get();
                removedNumericProgress.erase(kept);
            } else if (auto* d = Take<DiscreteProgress>("DiscreteProgress", numericProgressContainer.Get())) {
                bar = d, object = &d->Object();
            }
            // The uid is what the search above compares, so a bar fresh from the pool must get it
            // now to be recognised after a later removal.
            if (bar) bar->SetUid(pack.uid);
            break;
        }
        // An unhandled type costs only its own bar; AddProductProgress goes on with the remaining
        // types.
        default: Log().ErrorFormat("Don't find progress type! Type: {0}", int(type)); return nullptr;
    }
    if (bar) {
        // Both lists grow together, so index i names a bar and its own scene object. Removal,
        // placement and Release depend on that pairing.
        pack.bars.push_back(bar);
        pack.objects.emplace_back(object);
    }
    return bar;
}

std::array<IProcessProgress*, 4> ArenaPanel::AddProductProgress(const Transform& productView, std::int32_t uid,
                                                                std::span<const ProgressType> progressTypes) {
    // Indexed by the value of the progress type, not by the order of the request. Slots of types
    // that were not asked for, or for which no bar was available, stay null.
    std::array<IProcessProgress*, 4> result{};
    // This comes before any bar is taken. It keeps one pack per view, and it parks the view's
    // numeric bar where TakeBar can find it again by uid.
    RemoveProductProgress(productView);
    ProductPack pack{Ref<Transform>(const_cast<Transform*>(&productView)), uid, {}, {}};
    for (ProgressType type : progressTypes) {
        IProcessProgress* bar = TakeBar(type, pack);
        if (bar) result[std::size_t(type)] = bar;
    }
    products.push_back(std::move(pack));
    return result;
}

void ArenaPanel::RemoveProductProgress(const Transform& productView) {
    auto it = FindByView(products, productView);
    if (it == products.end()) return;
    for (std::size_t i = 0; i < it->bars.size(); ++i) {
        if (!it->objects[i]) continue;
        // Numeric bars are set aside instead of returned, so that TakeBar can reuse them.
        // LateUpdate gives them back once they are inactive; the other bars go to the pool right
        // away.
        if (auto* numeric = dynamic_cast<DiscreteProgress*>(it->bars[i]))
            removedNumericProgress.emplace_back(it->objects[i], numeric);
        else
            ReleaseElement(dynamic_cast<IPoolableUIElement*>(it->bars[i]), it->objects[i]);
    }
    products.erase(it);
}

void ArenaPanel::AddCheckMark(const Transform& productView) {
    // One mark per view. A new one gets no position here; LateUpdate places it.
    if (FindByView(checkMarks, productView) != checkMarks.end()) return;
    auto* mark = Take<CheckMark>("CheckMark", timerProgressContainer.Get());
    if (!mark) return;
    checkMarks.push_back(
        {Ref<Transform>(const_cast<Transform*>(&productView)), mark, Ref<SceneObject>(&mark->Object())});
}

// Moves an existing mark to another view, for instance when a product gets a new one, without
// taking a second mark from the pool. Without a mark on the old view nothing changes, and a mark
// on the new view stays.
void ArenaPanel::UpdateCheckMark(const Transform& productView, const Transform& newProductView) {
    auto it = FindByView(checkMarks, productView);
    if (it == checkMarks.end()) return;
    // The new view may carry a mark of its own, which has to go first to keep one mark per view.
    RemoveCheckMark(newProductView);
    // The removal may have erased an entry from the same list, which makes the earlier iterator
    // unusable.
    it = FindByView(checkMarks, productView);
    it->view = Ref<Transform>(const_cast<Transform*>(&newProductView));
}

void ArenaPanel::RemoveCheckMark(const Transform& productView) {
    auto it = FindByView(checkMarks, productView);
    if (it == checkMarks.end()) return;
    ReleaseElement(it->element, it->object);
    checkMarks.erase(it);
}

void ArenaPanel::AddProductPrice(const Transform& productView, std::uint32_t oneCost) {
    // A price already shown is left as it is; a changed cost goes through UpdateProductPrice.
    if (FindByView(productPrices, productView) != productPrices.end()) return;
    auto* label = Take<ArenaInfoElement>("ArenaInfoElement", productPriceContainer.Get());
    if (!label) return;
    Place(*label->Object().GetRectTransform(), productView.Position() + Left * 0.5f + Up * 0.5f);
    label->Init(oneCost);
    productPrices.push_back(
        {Ref<Transform>(const_cast<Transform*>(&productView)), label, Ref<SceneObject>(&label->Object())});
}

void ArenaPanel::UpdateProductPrice(const Transform& productView, std::uint32_t oneCost) {
    auto it = FindByView(productPrices, productView);
    if (it != productPrices.end() && it->object) static_cast<ArenaInfoElement*>(it->element)->Init(oneCost);
}

void ArenaPanel::RemoveProductPrice(const Transform& productView) {
    auto it = FindByView(productPrices, productView);
    if (it == productPrices.end()) return;
    ReleaseElement(it->element, it->object);
    productPrices.erase(it);
}

// ---- devices

void ArenaPanel::AddDeviceProgress(std::int32_t entityId, const Transform& anchorView, ProgressType progressType,
                                   Timers::TimerType timerType, bool addCheckmark,
                                   std::function<bool()> shouldBeVisible) {
    if (progressType != ProgressType::Timer) {
        Log().WithField("progressType", std::int64_t(progressType)).Error("progress type isn't supported");
        return;
    }
    auto* bar = Take<TimerProgress>("TimerProgress", timerProgressContainer.Get());
    if (!bar) return;
    // Hidden until RefreshDeviceBars has looked up the timer, so that no bar shows at a position
    // nobody has set.
    bar->SetIsVisible(false);
    deviceProgresses.push_back({entityId, timerType, Ref<Transform>(const_cast<Transform*>(&anchorView)), bar,
                                Ref<SceneObject>(&bar->Object()), addCheckmark, std::move(shouldBeVisible)});
}

void ArenaPanel::AddDeviceGrade(const Transform& deviceView, std::uint32_t gradeLevel) {
    if (FindByView(deviceGrades, deviceView) != deviceGrades.end()) return;
    auto* label = Take<ArenaInfoElement>("DeviceGradeElement", deviceGradeContainer.Get());
    if (!label) return;
    Place(*label->Object().GetRectTransform(), deviceView.Position() + Right * 0.5f + Up * 0.5f);
    label->Init(gradeLevel);
    deviceGrades.push_back(
        {Ref<Transform>(const_cast<Transform*>(&deviceView)), label, Ref<SceneObject>(&label->Object())});
}

void ArenaPanel::LockDeviceVisual(std::int32_t deviceUid, std::int32_t deviceTypeId, const Transform& cellView) {
    if (std::find(lockedDevices.begin(), lockedDevices.end(), deviceUid) != lockedDevices.end()) return;
    // Noted before the icon is taken. While the uid is in this list the device gets no further
    // icon, even if the pool had none to give or the icon has since been unlocked.
    lockedDevices.push_back(deviceUid);
    auto* lock = Take<UiLockElement>("LockElement", deviceLockContainer.Get());
    if (!lock) return;
    Ref<Transform> cell(const_cast<Transform*>(&cellView));
    lock->Initialize(deviceTypeId, cell, deviceUid);
    // The cell is kept with the lock so that LateUpdate can go on placing the icon over it.
    locks.emplace_back(Ref<UiLockElement>(lock), cell);
    lock->Show();
    Place(lock->Rect(), cellView.Position() + Up * LockHeight);
}

void ArenaPanel::ReleaseLocks(const std::vector<Ref<UiLockElement>>& unlocked, bool showEndAnimation) {
    // The callers have already taken these icons out of the lock list, so LateUpdate no longer
    // moves them. With the animation an icon goes back to the pool only when its hiding has ended;
    // without it, at once.
    for (const auto& lock : unlocked) {
        if (showEndAnimation)
            lock->Hide(
                Callback<>(*lock, [this, lock] { ReleaseElement(lock.Get(), Ref<SceneObject>(&lock->Object())); }));
        else
            ReleaseElement(lock.Get(), Ref<SceneObject>(&lock->Object()));
    }
}

void ArenaPanel::UnlockDeviceVisual(std::int32_t deviceTypeId, bool showEndAnimation) {
    std::vector<Ref<UiLockElement>> unlocked;
    // The predicate collects the matching icons while it removes their entries. They are released
    // only after the loop, so nothing that happens on release can disturb the list while it is
    // being walked.
    std::erase_if(locks, [&](auto& entry) {
        if (!entry.first || entry.first->DeviceTypeId != deviceTypeId) return false;
        unlocked.push_back(entry.first);
        return true;
    });
    ReleaseLocks(unlocked, showEndAnimation);
}

void ArenaPanel::UnlockDeviceVisualByUid(std::int32_t deviceUid, bool showEndAnimation) {
    // With the end animation only the first icon of the device goes; without it, every one (a
    // cleared history can have given a device a second icon).
    std::vector<Ref<UiLockElement>> unlocked;
    std::erase_if(locks, [&](auto& entry) {
        if (!entry.first || entry.first->DeviceUid != deviceUid) return false;
        // For two icons of device 7, an animated call collects the first and keeps the second
        // entry in the list.
        if (showEndAnimation && !unlocked.empty()) return false;
        unlocked.push_back(entry.first);
        return true;
    });
    ReleaseLocks(unlocked, showEndAnimation);
}

// ---- others

void ArenaPanel::ShowFlyingText(const Vec3& worldObjectPosition, int itemsCount) {
    // This element joins no list: the animation's callback returns it, and LateUpdate does not
    // make it follow anything.
    auto* text = Take<RewardUiText>("RewardUiTextArena", flyingTextContainer.Get());
    if (!text) return;
    Vec2 at;
    GetUIPosition(worldObjectPosition + Up, at);
    text->Object().GetRectTransform()->SetAnchoredPosition(at);
    // Reads the world position that results from the anchored position just set, so the two steps
    // must stay in this order.
    text->Initialize(itemsCount, text->GetTransform().Position());
    text->StartAnimation(Callback<RewardUiText&>(
        *this, [this](RewardUiText& done) { ReleaseElement(&done, Ref<SceneObject>(&done.Object())); }));
}

void ArenaPanel::ShowHandTap(float delay, DeviceViewAbstract& device) {
    // A holder anchor is pointed at exactly. Without one the device's own position is used, which
    // the other overload raises by half a unit.
    if (Transform* place = device.GetHolderAnchor(nullptr)) {
        ShowHandAt(delay, place->Position());
        return;
    }
    ShowHandTap(delay, device.GetTransform().Position());
}

void ArenaPanel::ShowHandTap(float delay, const Vec3& deviceWorldPosition) {
    ShowHandAt(delay, deviceWorldPosition + Vec3{0, 0.5f, 0});
}

void ArenaPanel::ShowHandAt(float delay, const Vec3& worldPoint) {
    // One hand is taken on first use and then kept for later taps, so a new tap replaces the one
    // before it.
    if (!handTapEffect) {
        auto* hand = Take<HandTapEffect>("SingleHandTap", &handTapContainer->Object());
        if (!hand) return;
        handTapEffect = Ref<HandTapEffect>(hand);
    }
    // Ends an earlier showing before the new delay and position are given.
    handTapEffect->Hide();
    Vec2 at;
    GetUIPosition(worldPoint, at);
    HandTapData data;
    data.ShowDelay = delay;
    data.Position = at;
    data.RectWidth = Object().GetRectTransform() ? Object().GetRectTransform()->Size().x : 0;
    data.Container = handTapContainer;
    handTapEffect->Init(data);
}

void ArenaPanel::HideHandTap() {
    if (HandTapEffect* hand = handTapEffect.Get()) hand->Hide();
}

// Picks the text by goal first and by result second. For goal 5, a player who has not lost gets
// the achieved text. A player who has lost gets the not-achieved text if the opponent lost as
// well, and otherwise the one about a faster opponent. Goal 1 looks only at the recipes, and goal
// 4 gives the same text for every result.
std::string ArenaPanel::FinishMessageKey(const FinishMessageData& d) {
    switch (d.goalType) {
        case 1:  // ServeCustomers
            return d.isAllRecipesDone ? "arena_all_customers_served" : "arena_last_customer_unserved";
        case 3:  // EarnMoney
            return d.playerState == LevelResultState::Win ? "arena_goal_achieved" : "arena_times_up";
        case 4:  // EarnMaxMoney
            return "arena_times_up";
        case 5:  // ServeCustomersFirst
            if (d.playerState != LevelResultState::Lose) return "arena_goal_achieved";
            return d.opponentState == LevelResultState::Lose ? "arena_goal_not_achieved" : "arena_opponent_faster";
        default: return "";
    }
}

void ArenaPanel::ShowFinishMessage(const FinishMessageData& messageData) {
    ShowFinishMessage(LocalizedText(FinishMessageKey(messageData)));
}

void ArenaPanel::ShowFinishMessage(const std::string& message) {
    // The first message wins until Release clears the flag. While messages are disabled the flag
    // is not set, so one can still appear after they are enabled.
    if (isFinishMessageShown || !IsFinishMessageEnabled) return;
    isFinishMessageShown = true;
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(message, "FlyingTextFadeInOut", anchor.Get());
}

// ---- the frame

void ArenaPanel::RefreshDeviceBars() {
    // A bar has three cases: hidden by its own condition, following a timer that was found, or
    // just past its end. The bar's visibility doubles as the memory that a timer was running,
    // which lets the last case happen once per run and not on every frame.
    for (EntityProgress& entry : deviceProgresses) {
        if (!entry.object) continue;
        TimerProgress& bar = *entry.progress;
        // The condition comes before the timer. A bar hidden this way gets no check mark if its
        // timer ends meanwhile, because the ending is noticed only on a visible bar.
        if (entry.shouldBeVisible && !entry.shouldBeVisible()) {
            bar.SetIsVisible(false);
            continue;
        }
        Timers::Timer timer;
        if (timersBucket && timersBucket->TryGetTimerByEntityID(entry.entityId, entry.timerType, timer)) {
            // The value is set before the visibility is asked for, so the placing below depends on
            // the bar's state after this frame's update.
            bar.SetValue(timer.GetNormValue(timersBucket->CurrentTime));
            if (bar.IsVisible() && entry.anchor) {
                const Vec3 p = entry.anchor->Position();
                // Over a device that stays put the bar is placed once.
                if (!entry.placed || cameraMoved || !Vector3Util::IsApproximatelySame(entry.placedAt, p)) {
                    Camera* camera = WorldCamera();
                    RectTransform* self = Object().GetRectTransform();
                    if (camera && self) ScreenUtils::SetPosition(*camera, p + EntityOffset, *self, *bar.Rect());
                    entry.placedAt = p;
                    entry.placed = true;
                }
            }
        } else if (bar.IsVisible()) {
            // Hiding the bar is what keeps the next frame from entering this branch again and
            // adding another mark.
            bar.SetIsVisible(false);
            if (entry.addCheckMark && entry.anchor) {
                if (auto* mark = Take<CheckMark>("CheckMark", timerProgressContainer.Get())) {
                    Camera* camera = WorldCamera();
                    RectTransform* self = Object().GetRectTransform();
                    if (camera && self)
                        ScreenUtils::SetPosition(*camera, entry.anchor->Position() + EntityOffset, *self,
                                                 *mark->Object().GetRectTransform());
                    // Kept apart from the products' check marks: these are placed once here and
                    // are not moved afterwards, only collected when they go inactive.
                    entityCheckMarks.push_back({entry.anchor, mark, Ref<SceneObject>(&mark->Object())});
                }
            }
        }
    }
}

bool ArenaPanel::CameraMoved() {
    Camera* camera = WorldCamera();
    // Without a camera nothing can be compared, so the answer is that everything has to be placed
    // again.
    if (!camera) return true;
    const Vec3 position = camera->GetTransform().Position();
    const Quat rotation = camera->GetTransform().Rotation();
    // A screen of another shape, or a view fitted to it, projects the kitchen elsewhere too; the
    // panel takes the screen's new size a frame later, and is placed in again then.
    const Vec2 target = camera->TargetSize();
    const RectTransform* rect = Object().GetRectTransform();
    const Vec2 size = rect ? rect->Size() : Vec2(0);
    const bool moved = !Vector3Util::IsApproximatelySame(position, cameraPosition) || rotation != cameraRotation ||
                       camera->fieldOfView != cameraFov || target != cameraTarget || size != panelSize;
    // The values are stored on each call, so the answer is about the time since the previous call.
    // Asking a second time within a frame would give false and hide the movement; LateUpdate
    // therefore asks once and keeps the result in cameraMoved.
    cameraPosition = position;
    cameraRotation = rotation;
    cameraFov = camera->fieldOfView;
    cameraTarget = target;
    panelSize = size;
    return moved;
}

void ArenaPanel::LateUpdate() {
    // Must come first: product bars, device bars and order bubbles below all skip their placing on
    // the strength of this flag.
    cameraMoved = CameraMoved();
    for (auto& smile : smiles)
        if (smile.object && smile.view)
            Place(*smile.object->GetRectTransform(), smile.view->Position() + Up * SmileHeight);
    for (ProductPack& pack : products) {
        if (!pack.view) continue;
        const Vec3 at = pack.view->Position();
        // The count makes sure that bars not yet placed are not skipped. A pack with two bars and
        // a count of zero is placed even if its view stands still; after that two equals two, and
        // it rests until the view or the camera moves.
        if (!cameraMoved && pack.placedBars == pack.bars.size() && Vector3Util::IsApproximatelySame(at, pack.placedAt))
            continue;
        for (std::size_t i = 0; i < pack.bars.size(); ++i)
            if (pack.objects[i])
                if (RectTransform* rect = pack.bars[i]->Rect()) Place(*rect, at);
        pack.placedAt = at;
        pack.placedBars = pack.bars.size();
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].object || !names[i].object->ActiveSelf()) {
            // A plate hides itself when it has been read; it goes back now, one a frame.
            ReleaseElement(names[i].element, names[i].object);
            // Erasing shifts the later entries, so the loop ends here. The plates behind this one
            // keep their position for one frame.
            names.erase(names.begin() + std::ptrdiff_t(i));
            break;
        }
        if (names[i].view)
            Place(static_cast<PlayerName*>(names[i].element)->Rect(), names[i].view->Position() + Up * NameHeight);
    }
    for (auto& mark : checkMarks)
        if (mark.object && mark.view) Place(*mark.object->GetRectTransform(), mark.view->Position());
    for (auto& price : productPrices)
        if (price.object && price.view)
            Place(*price.object->GetRectTransform(), price.view->Position() + Left * 0.5f + Up * 0.5f);
    for (auto& id : customerIds)
        if (id.object && id.view) Place(*id.object->GetRectTransform(), id.view->Position() + Left * 0.5f + Up * 0.5f);
    RefreshDeviceBars();
    // The predicate also does the returning: an entry it drops has just been given back to the
    // pool. A mark whose scene object is gone is simply dropped, since ReleaseElement ignores it.
    std::erase_if(entityCheckMarks, [this](Anchored& mark) {
        if (mark.object && mark.object->ActiveSelf()) return false;
        ReleaseElement(mark.element, mark.object);
        return true;
    });
    for (auto& order : orders) {
        if (!order.object) continue;
        auto* bubble = static_cast<CustomerStatus*>(order.element);
        // Runs on every frame, unlike the placing below.
        bubble->UpdateLoyalState();
        // A seat stays put; its bubble moves only with the camera (the window was resized).
        if (cameraMoved && order.view) Place(*order.object->GetRectTransform(), order.view->Position() + order.offset);
    }
    for (auto& [lock, cell] : locks)
        if (lock && cell) Place(lock->Rect(), cell->Position() + Up * LockHeight);
    // Numeric bars parked by RemoveProductProgress stay here while they are active, and until then
    // a product with the same uid can claim them again.
    std::erase_if(removedNumericProgress, [this](auto& kept) {
        if (kept.first && kept.first->ActiveSelf()) return false;
        ReleaseElement(kept.second, kept.first);
        return true;
    });
    // Comes after the placing above, so a mark that has gone inactive is returned in this same
    // frame and its view can be given a new one.
    std::erase_if(checkMarks, [this](Anchored& mark) {
        if (mark.object && mark.object->ActiveSelf()) return false;
        ReleaseElement(mark.element, mark.object);
        return true;
    });
}

void ArenaPanel::ShowCharacterTransformNotification(std::uint32_t characterId, const std::string& notificationKey) {
    // Only a change of key is shown. If cook 3 is sent the keys a, a, b, a, the first, third and
    // fourth appear and the second is swallowed. Each cook is remembered separately.
    const auto last = characterTransformNotifications.find(characterId);
    if (last == characterTransformNotifications.end() || last->second != notificationKey) {
        if (MessageManager* messages = MessageManager::Instance())
            messages->ShowMessageUnique(LocalizedText(notificationKey), MessageManager::DefaultPreset);
    }
    characterTransformNotifications[characterId] = notificationKey;
}

// Returns the listed elements whether or not they are still visible, and empties each list
// afterwards so that no later frame touches an element the pool may have given to someone else.
void ArenaPanel::Release() {
    // A later match's first notice about a cook must show: the memory is the level's.
    characterTransformNotifications.clear();
    for (auto& o : orders) {
        // As in RemoveCustomerOrder, the handler must be off before the bubble can be handed out
        // again.
        if (o.object) static_cast<CustomerStatus*>(o.element)->CustomerInputEvent.RemoveAll(*this);
        ReleaseElement(o.element, o.object);
    }
    orders.clear();
    for (auto& o : smiles) ReleaseElement(o.element, o.object);
    smiles.clear();
    for (auto& n : names) ReleaseElement(n.element, n.object);
    names.clear();
    // Numeric bars are returned directly here and not parked, because no product of this match
    // will ask for them again.
    for (auto& pack : products)
        for (std::size_t i = 0; i < pack.bars.size(); ++i)
            ReleaseElement(dynamic_cast<IPoolableUIElement*>(pack.bars[i]), pack.objects[i]);
    products.clear();
    // Bars still waiting for reuse are in no pack any more, so they need a pass of their own.
    for (auto& kept : removedNumericProgress) ReleaseElement(kept.second, kept.first);
    removedNumericProgress.clear();
    for (auto* list : {&checkMarks, &deviceGrades, &productPrices})
        for (auto& e : *list) ReleaseElement(e.element, e.object);
    checkMarks.clear();
    deviceGrades.clear();
    productPrices.clear();
    for (auto& e : customerIds) ReleaseElement(e.element, e.object);
    customerIds.clear();
    for (auto& e : deviceProgresses) ReleaseElement(e.progress, e.object);
    deviceProgresses.clear();
    for (auto& [lock, cell] : locks)
        if (lock) ReleaseElement(lock.Get(), Ref<SceneObject>(&lock->Object()));
    locks.clear();
    // With the uids forgotten, the same devices can be given lock icons in the next match.
    lockedDevices.clear();
    for (auto& e : entityCheckMarks) ReleaseElement(e.element, e.object);
    entityCheckMarks.clear();
    // Lets the next match show its own finish message.
    isFinishMessageShown = false;
}

}  // namespace Zestory
