/*
 * Drives what one product shows: its model, plates and shadow, and the progress widgets lent by
 * the HUD. The template's raw entries are parsed once, on creation or on the first question about
 * them. Taking the view from its pool fetches the widgets, progress events then reach them by
 * type, and returning it gives them up. Visibility and the holder's wishes are stored apart and
 * combined whenever either changes. The derived views add a drink's level, the ice cream's two
 * states and the count of dirty bowls.
 */
#include "view/products/product_view.h"

#include <cmath>

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "view/base/enum_names.h"

namespace Zestory {

namespace {

// An absolute tolerance, so that a progress of 0.9999999 left by float arithmetic still counts as
// complete.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-6f; }

// The numbers are cast straight to `ProgressType` and also index the widget slots, so they must
// follow the enum. "Count" is 4, one past the last of the four slots, so `GetProgress` answers
// null for it.
const EnumName ProgressTypeNames[] = {{"None", 0}, {"Timer", 1}, {"TimerOver", 2}, {"Numeric", 3}, {"Count", 4}};

}  // namespace

void ProductViewAbstract::Describe(Fields& fields) {
    View::Describe(fields);
    fields.Optional("productModelView", productModelView);
    fields.Value("plates", plates);
    fields.Optional("shadow", shadow);
    fields.Value("Products", productEntries);
    fields.Value("ProgressTypes", progressNames);
}

void ProductViewAbstract::Created() { Parse(); }

// The pools and the catalogue ask this of a template before any instance is made, so it cannot
// count on `Created` having run.
const std::vector<ProductTypeContainer>& ProductViewAbstract::Products() const {
    Parse();
    return products;
}

const std::vector<ProgressType>& ProductViewAbstract::ProgressTypes() const {
    Parse();
    return progressTypes;
}

// Const because the getters are; it fills only the mutable caches. Entries changed after the first
// call have no effect.
void ProductViewAbstract::Parse() const {
    if (parsed) return;
    parsed = true;
    products = ToContainers(productEntries);
    progressTypes.clear();
    for (const std::string& name : progressNames) {
        ProgressType t = ProgressType::None;
        for (const EnumName& n : ProgressTypeNames)
            if (n.name == name) t = ProgressType(n.value);
        // None is both a valid name and the mark of a failed search, so the name itself decides:
        // "None" passes, while a misspelt "Timr" throws.
        if (t == ProgressType::None && name != "None") throw std::runtime_error("unknown progress type '" + name + "'");
        progressTypes.push_back(t);
    }
}

void ProductViewAbstract::OnGetFromPool() {
    // Cleared first, so that without a HUD no widget of an earlier use remains.
    progresses = {};
    if (progressHud) progresses = progressHud->AddProductProgress(*this, ProgressTypes());
}

void ProductViewAbstract::OnReturnToPull() {
    if (progressHud) progressHud->RemoveProductProgress(*this);
    // The pointers belong to the HUD. Once they are null, a late progress event finds no widget
    // and changes none.
    progresses = {};
    View::OnReturnToPull();
}

void ProductViewAbstract::Init(const BaseProduct& product) { OnVisibleChanged(product.IsVisible()); }

// A hidden product (the one waiting in a box, or one in a pan) draws nothing: its plates and
// shadow go with its model, and come back as its holder last asked once it shows again.
void ProductViewAbstract::OnVisibleChanged(bool visible) {
    // Must be stored before the two calls below, which read it.
    modelVisible = visible;
    if (productModelView) productModelView->SetActive(visible);
    ApplyPlates();
    ApplyShadow();
}

IProductProgress* ProductViewAbstract::GetProgress(ProgressType type) const {
    int i = int(type);
    return i >= 0 && i < int(progresses.size()) ? progresses[std::size_t(i)] : nullptr;
}

// What happens depends on type and value. At 0 the widget hides. In between, it takes the value,
// and only the tap counter is also made visible here; the bars are left to
// `OnProgressTypeChanged`. At 1 a Timer gets a check mark and hides, TimerOver hides without a
// mark, and Numeric gets its mark but stays visible showing 1.
void ProductViewAbstract::OnProgressChanged(ProgressType type, float progress) {
    if (type == ProgressType::None) return;
    // Comes before the widget lookup, so a product that has no widget for this type still gets its
    // mark.
    if ((type == ProgressType::Numeric || type == ProgressType::Timer) && Near(progress, 1) && progressHud)
        progressHud->AddCheckMark(*this);
    IProductProgress* widget = GetProgress(type);
    if (!widget) return;
    if (!Near(progress, 0)) {
        if (type == ProgressType::Numeric) {
            widget->SetVisible(true);
            widget->SetValue(progress);
            return;
        }
        if (!Near(progress, 1)) {
            widget->SetValue(progress);
            return;
        }
    }
    widget->SetVisible(false);
}

// Leaves at most the bar of the new type showing, and that only when its value lies strictly
// between 0 and 1: a timer at 0.4 appears, one at 0 or 1 does not. A visible tap counter is left
// as it is when its own type is chosen. With None all three hide.
void ProductViewAbstract::OnProgressTypeChanged(ProgressType type) {
    for (ProgressType i : {ProgressType::Timer, ProgressType::TimerOver, ProgressType::Numeric}) {
        IProductProgress* w = GetProgress(i);
        if (!w) continue;
        if (i != type)
            w->SetVisible(false);
        else if (i != ProgressType::Numeric)
            w->SetVisible(!Near(w->Value(), 0) && !Near(w->Value(), 1));
    }
}

void ProductViewAbstract::OnProgressScaleChanged(ProgressType type, float scale) {
    if (IProductProgress* w = GetProgress(type)) w->SetScale(scale);
}

void ProductViewAbstract::ShowOverProgress(bool show) {
    IProductProgress* w = GetProgress(ProgressType::TimerOver);
    if (w && w->IsOverProgress()) w->Show(show);
}

void ProductViewAbstract::ShowPlate(bool show) {
    // Remembered even while the product is hidden, so the wish takes effect when the product shows
    // again.
    plateAsked = show;
    ApplyPlates();
}

void ProductViewAbstract::SetActiveShadow(bool active) {
    shadowAsked = active;
    ApplyShadow();
}

void ProductViewAbstract::ApplyPlates() {
    for (auto& plate : plates)
        if (plate) plate->SetActive(plateAsked && modelVisible);
}

void ProductViewAbstract::ApplyShadow() {
    if (shadow) shadow->SetActive(shadowAsked && modelVisible);
}

void SlicingProductViewAbstract::OnSlicingProcessCharacterChanged(bool isPlayerCharacter) {
    IProductProgress* w = GetProgress(ProgressType::Numeric);
    // The Numeric slot may hold a widget that is no tap counter; that one is left alone.
    if (w && w->IsStepCounter()) w->SetUrgent(isPlayerCharacter);
}

void DrinkView::Describe(Fields& fields) {
    ProductViewAbstract::Describe(fields);
    fields.Value("fromY", fromY);
    fields.Value("toY", toY);
    fields.Value("fromScale", fromScale);
    fields.Value("toScale", toScale);
    fields.Required("progressObject", progressObject);
}

void DrinkView::Init(const BaseProduct& product) {
    ProductViewAbstract::Init(product);
    // Sets the level at once from the product's current progress, so a half-filled drink does not
    // appear empty until the next event.
    SetProgress(product.Progress());
}

void DrinkView::OnProgressChanged(ProgressType type, float progress) {
    ProductViewAbstract::OnProgressChanged(type, progress);
    // Only the filling timer moves the level; over-cooking progress leaves it where it is.
    if (type == ProgressType::Timer) SetProgress(progress);
}

// Interpolates height and width linearly. With `fromY` 0, `toY` 0.2, `fromScale` 1 and `toScale`
// 1.5, an alpha of 0.5 gives y 0.1 and scale 1.25. The y scale is kept, and alpha is not clamped,
// so values outside 0 to 1 overshoot the ends.
void DrinkView::SetProgress(float alpha) {
    if (!progressObject) return;
    Vec3 p = progressObject->LocalPosition();
    p.y = fromY + (toY - fromY) * alpha;
    progressObject->SetLocalPosition(p);
    Vec3 s = progressObject->LocalScale();
    s.x = s.z = fromScale + (toScale - fromScale) * alpha;
    progressObject->SetLocalScale(s);
}

void WaferConeView::Describe(Fields& fields) {
    ProductViewAbstract::Describe(fields);
    fields.Value("useHolderRotation", useHolderRotation);
}

void IceCreamView::Describe(Fields& fields) {
    ProductViewAbstract::Describe(fields);
    fields.Optional("withScoopState", withScoopState);
    fields.Optional("withoutScoopState", withoutScoopState);
}

void IceCreamView::Init(const BaseProduct& product) {
    ProductViewAbstract::Init(product);
    ShowPlate(true);
}

// Replaces the base behaviour: it swaps the two states and does not record the wish, so any
// `plates` of this view follow the product's visibility alone.
void IceCreamView::ShowPlate(bool show) {
    if (withScoopState) withScoopState->SetActive(show);
    if (withoutScoopState) withoutScoopState->SetActive(!show);
}

void IceCreamDirtyBowlView::Describe(Fields& fields) {
    ProductViewAbstract::Describe(fields);
    fields.Value("bowls", bowls);
}

// Shows the first `count` bowls: 2 lights bowls 0 and 1, 0 hides them all, and a count above the
// list's size shows every bowl.
void IceCreamDirtyBowlView::OnProductCountChanged(std::uint32_t count) {
    for (std::size_t i = 0; i < bowls.size(); ++i)
        if (bowls[i]) bowls[i]->SetActive(i < count);
}

// `SlicingProductViewAbstract` and the `HeldProductView` template are not listed; the classes
// derived from them are.
ZESTORY_COMPONENT(ProductViewAbstract);
ZESTORY_COMPONENT(BreadView);
ZESTORY_COMPONENT(BreadHotdogView);
ZESTORY_COMPONENT(SausageView);
ZESTORY_COMPONENT(MeatView);
ZESTORY_COMPONENT(KetchupView);
ZESTORY_COMPONENT(MustardView);
ZESTORY_COMPONENT(CheeseView);
ZESTORY_COMPONENT(TomatoView);
ZESTORY_COMPONENT(SaladView);
ZESTORY_COMPONENT(DrinkView);
ZESTORY_COMPONENT(MilkView);
ZESTORY_COMPONENT(MilkShakeView);
ZESTORY_COMPONENT(WaferConeView);
ZESTORY_COMPONENT(LollypopView);
ZESTORY_COMPONENT(ChipsView);
ZESTORY_COMPONENT(ChocolateView);
ZESTORY_COMPONENT(IceCreamView);
ZESTORY_COMPONENT(IceCreamBowlView);
ZESTORY_COMPONENT(IceCreamDirtyBowlView);

}  // namespace Zestory
