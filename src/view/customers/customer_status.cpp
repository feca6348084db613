/*
 * Fills pooled interface elements from a customer and keeps them in step with it. `Init` ties a
 * bubble to its customer and takes one icon from the pool for each dish; from then on `Update`
 * polls the patience every frame, while served dishes and loyalty change only when their own
 * update methods are called. Because the elements are reused, what one customer changes has to be
 * undone in `OnReturnToPull`, or the next customer would inherit it. The customer is held through
 * a `Ref` and checked for null before use.
 */
#include "view/customers/customer_status.h"

#include <algorithm>

#include "core/game.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/resources.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/grid/cell.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/small_animators.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory {

ZESTORY_COMPONENT(CustomerOrder);
ZESTORY_COMPONENT(CustomerStatus);
ZESTORY_COMPONENT(CustomerSmile);

namespace {
constexpr const char* RecipesPath = "Restaurant/Configs/RecipeConfigDB";
const EnumName WaitStatusNames[] = {{"Green", 0}, {"Yellow", 1}, {"Red", 2}};
// Indexed by the value of `StateType`, so the order must match that enum. The strings must also
// equal the names of the scene objects, which `SetState` compares with them.
const char* const StateNames[] = {"Thinking", "Waiting"};

// Null while there is no interface manager. A bubble then gets no icons but otherwise works.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

void SetAlpha(UI::Image& image, float alpha) {
    Color c = image.GetColor();
    c.a = alpha;
    image.SetColor(c);
}
}  // namespace

// ---- CustomerOrder

void CustomerOrder::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("animator", animator);
    fields.Required("statusDone", statusDone);
    fields.Required("order", order);
    fields.Value("doneAlpha", doneAlpha);
}

void CustomerOrder::Init(RecipeTypeID recipeType) {
    recipe = recipeType;
    const auto recipes = GetScene().GetResources().Load<Configs::RecipeConfigDB>(RecipesPath);
    order->SetSprite(recipes ? recipes->GetSprite(recipeType) : nullptr);
}

void CustomerOrder::SetDone(bool done) {
    statusDone->Object().SetActive(done);
    SetOrderAlpha(done ? doneAlpha : 1);
    // Runs for either value, so the icon also animates when `Init` first sets it to not done.
    if (animator) animator->Run();
}

bool CustomerOrder::IsDone() const { return statusDone->Object().ActiveSelf(); }

void CustomerOrder::SetOrderAlpha(float alpha) { SetAlpha(*order, alpha); }

void CustomerOrder::OnGetFromPool() { statusDone->Object().SetActive(false); }

void CustomerOrder::OnReturnToPull() {
    // Undoes the fading of a served dish, since `OnGetFromPool` hides only the tick and leaves the
    // picture's alpha alone.
    SetOrderAlpha(1);
    if (animator) animator->Stop();
}

// ---- CustomerStatus

void CustomerStatus::ColorStatus::Describe(Fields& fields) {
    fields.Enum("WaitStatus", Status, WaitStatusNames);
    fields.Value("Color", Tint);
}

const Logger& CustomerStatus::Log() {
    static const Logger log("CustomerStatus");
    return log;
}

void CustomerStatus::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("states", states);
    fields.Optional("scaleAnimator", scaleAnimator);
    fields.Optional("clickAnimation", clickAnimation);
    fields.Required("doubleMoneyContainer", doubleMoneyContainer);
    fields.Optional("ordersSeparator", ordersSeparator);
    fields.Required("progressRect", progressRect);
    fields.Required("progressImage", progressImage);
    fields.Value("colorStatuses", colorStatuses);
    fields.Required("customerOrderContainer", customerOrderContainer);
    fields.Operation("OnClick", &CustomerStatus::OnClick);
}

void CustomerStatus::Init(const Customer& customer) {
    // Taken as the full height of the bar, so the bar must be at full size here. `OnReturnToPull`
    // restores it for that reason: otherwise a bar left at half height would become the next
    // customer's maximum.
    initialHeight = progressRect->Size().y;
    owner = Ref<const Customer>(customer);
    UiPoolManager* pool = Pool();
    for (const SvMessages::Recipe& recipe : customer.RecipeStates()) {
        // A recipe of type None gets no icon. `UpdateGotRecipe` has to skip the same entries, or
        // its ticks would land on the wrong dishes.
        if (recipe.typeid_() == SvConfigCommon::RecipeNone) {
            Log().Error("You are trying to set NONE recipe. This is not allowed");
            continue;
        }
        auto* icon = pool ? pool->GetElement<CustomerOrder>(customerOrderContainer.Get(), false, true) : nullptr;
        if (!icon) continue;
        icon->Init(recipe.typeid_());
        icon->SetDone(recipe.isdone());
        orders.emplace_back(*icon);
    }
    if (ordersSeparator) ordersSeparator->SetActive(false);
    // Has to be set before the calls below, because `UpdateLoyalState` returns at once while it is
    // false.
    isInitialized = true;
    Refresh();
    UpdateLoyalState();
}

void CustomerStatus::Update() {
    if (isInitialized) Refresh();
}

void CustomerStatus::Refresh() {
    const Customer* customer = owner.Get();
    if (!customer) return;
    // With a full height of 200, a progress of 0.5 gives a bar of 100, and 0.01 is raised to 0.05,
    // which gives 10.
    const float progress = std::clamp(customer->OrderWaitingProgress(), MinOrderProgress, 1.0f);
    progressRect->SetSizeDelta({progressRect->Size().x, progress * initialHeight});
    const WaitStatus status = customer->GetWaitStatus();
    // The height changes every frame, but the colour and the pulse only when the zone does, so a
    // running pulse is not started again on each update.
    if (status == prevStatus) return;
    progressImage->SetColor(GetColorByWaitStatus(status));
    if (scaleAnimator) {
        if (status == WaitStatus::Red)
            scaleAnimator->Run();
        else
            scaleAnimator->Stop();
    }
    prevStatus = status;
}

void CustomerStatus::UpdateLoyalState() {
    if (!isInitialized) return;
    const Customer* customer = owner.Get();
    doubleMoneyContainer->SetActive(customer && customer->IsLoyal);
}

void CustomerStatus::UpdateGotRecipe() {
    const Customer* customer = owner.Get();
    if (!customer) return;
    // Icons follow the order's recipes, less those of type None: match them in order.
    std::size_t icon = 0;
    for (const SvMessages::Recipe& recipe : customer->RecipeStates()) {
        if (recipe.typeid_() == SvConfigCommon::RecipeNone) continue;
        if (icon >= orders.size()) break;
        if (CustomerOrder* order = orders[icon++].Get()) order->SetDone(recipe.isdone());
    }
}

void CustomerStatus::SetState(StateType state) {
    shownState = state;
    const std::string_view name = StateNames[int(state)];
    // Shows the objects that bear the state's name and hides the others, so an object with an
    // unknown name stays hidden in both states.
    for (const auto& object : states)
        if (object) object->SetActive(object->Name() == name);
}

void CustomerStatus::OnClick() {
    // The click is shown first, so the player sees a response even when the customer has no seat
    // and no event follows.
    ShowClick();
    const Customer* customer = owner.Get();
    const CustomerSeatDevice* seat = customer ? customer->Seat() : nullptr;
    if (!seat || !seat->GetCell()) return;
    CustomerInputEvent.Raise(seat->Uid(), seat->GetCell()->coord);
}

void CustomerStatus::ShowClick() {
    if (!clickAnimation) return;
    // Stopped before playing so that a quick second tap starts the clip afresh.
    clickAnimation->Stop();
    clickAnimation->Play();
}

void CustomerStatus::OnPointerEnter(PointerEventData&) {
    // The callback may be unset, as it is after a return to the pool; entering the bubble then
    // does nothing.
    if (isPointerDown && isPointerDown()) OnClick();
}

Color CustomerStatus::GetColorByWaitStatus(WaitStatus status) const {
    // The first entry for the status wins, and a status without an entry gets plain white.
    for (const auto& entry : colorStatuses)
        if (entry.Status == status) return entry.Tint;
    return Color{1, 1, 1, 1};
}

float CustomerStatus::BarHeight() const { return progressRect->SizeDelta().y; }
Color CustomerStatus::BarColor() const { return progressImage->GetColor(); }
bool CustomerStatus::IsPulsing() const { return scaleAnimator && scaleAnimator->IsRunning(); }
bool CustomerStatus::IsDoubleMoneyShown() const { return doubleMoneyContainer->ActiveSelf(); }

void CustomerStatus::OnGetFromPool() { SetState(StateType::Thinking); }

void CustomerStatus::OnReturnToPull() {
    // Drops the subscribers along with the element, so a tap for the next customer does not reach
    // the listeners of the last one.
    CustomerInputEvent.Clear();
    isPointerDown = nullptr;
    if (UiPoolManager* pool = Pool())
        for (auto& order : orders)
            if (order) pool->ReleaseElement(*order);
    // Emptied once the icons are back in the pool, since `Init` appends to this list and
    // `UpdateGotRecipe` counts from its start.
    orders.clear();
    isInitialized = false;
    owner.Reset();
    if (scaleAnimator) scaleAnimator->Stop();
    // `Refresh` skips a status equal to this one, so a new customer who starts in green would not
    // get the bar repainted. The colour is therefore set to green here by hand.
    prevStatus = WaitStatus::Green;
    progressImage->SetColor(GetColorByWaitStatus(WaitStatus::Green));
    // The height is still 0 if `Init` never ran, and restoring it would flatten the bar.
    if (initialHeight > 0) progressRect->SetSizeDelta({progressRect->Size().x, initialHeight});
}

// ---- CustomerSmile

void CustomerSmile::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("smileImage", smileImage);
    fields.Value("smileSprites", smileSprites);
}

void CustomerSmile::Created() { smileImage->Object().SetActive(false); }

RectTransform& CustomerSmile::Rect() const { return *Object().GetRectTransform(); }

bool CustomerSmile::IsShown() const { return smileImage->Object().ActiveSelf(); }

void CustomerSmile::Init(const Customer& value) {
    customer = Ref<const Customer>(value);
    UpdateSmile();
}

void CustomerSmile::UpdateSmile() {
    const Customer* c = customer.Get();
    const auto smile = c ? std::size_t(c->Smile) : 0;
    // The smile's value is the index into the sprites. With four sprites, a value of 4 or more has
    // no picture and hides the image instead of reading past the end.
    const bool shown = smile != std::size_t(SmileType::None) && smile < smileSprites.size();
    smileImage->Object().SetActive(shown);
    if (!shown) return;
    smileImage->SetSprite(smileSprites[smile]);
    smileImage->SetNativeSize();
}

void CustomerSmile::OnGetFromPool() {
    customer.Reset();
    // Switches the image on before any customer is set; the `UpdateSmile` call in `Init` then
    // decides whether it stays visible.
    smileImage->Object().SetActive(true);
}

void CustomerSmile::OnReturnToPull() {
    customer.Reset();
    smileImage->Object().SetActive(false);
}

}  // namespace Zestory
