/*
 * Drives the generator's conveyor from changes of the product uid. A uid that differs from both
 * the current and the previous one starts the roll and puts the two product anchors one basket
 * further on. The roll's end, passed on by ConveyorAnimator, or the return of the previous uid
 * plays the default state and puts the anchors back. The holder lookups pick a transform by holder
 * type and log an error when none is found.
 */
#include "view/devices/generator_view.h"

#include "engine/animation/animator.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory {

void GeneratorView::Describe(Fields& fields) {
    DeviceViewAbstract::Describe(fields);
    fields.Optional("colliderTransform", colliderTransform);
    fields.Required("conveyorAnimator", conveyorAnimator);
    fields.Value("baskets", baskets);
    fields.Required("productAnchor", productAnchor);
    fields.Required("nextProductAnchor", nextProductAnchor);
    fields.Value("holderAnchors", holderAnchors);
    fields.Value("nextHolderAnchors", nextHolderAnchors);
    fields.Value("productReadyCoeff", productReadyCoeff);
}

void GeneratorView::InitGenerator(std::int64_t duration) {
    if (colliderTransform) colliderTransform->SetLocalRotation(view->LocalRotation());
    if (!conveyorAnimator) return;
    float length = conveyorAnimator->ClipLength("Conveyor_anim");
    if (length > 0 && duration > 0)
        conveyorAnimator->SetFloat("SpeedCoef", length / ((float(duration) / 1000.f) / productReadyCoeff));
}

void GeneratorView::OnSetProduct(std::int32_t deviceUid, std::int32_t productUid, View* productView) {
    DeviceViewAbstract::OnSetProduct(deviceUid, productUid, productView);
    if (productUid == -1) return;
    // With current 7 and previous 5, getting 5 again makes both uids 5 and stops the conveyor.
    // This test has to come first: 5 also differs from the current 7, so the branch below would
    // start a roll.
    if (productUid == prevProductUid) {
        currentProductUid = prevProductUid = productUid;
        StopConveyor();
    } else if (productUid != currentProductUid) {
        prevProductUid = currentProductUid;
        currentProductUid = productUid;
        RunConveyor();
    }
}

void GeneratorView::RunConveyor() {
    if (conveyorAnimator) conveyorAnimator->Play("Roll");
    // The next anchor goes to index 2, so three baskets are needed. With fewer, the roll still
    // plays but the anchors stay where they are.
    if (baskets.size() < 3) return;
    productAnchor->Object().SetParent(&baskets[1]->Object(), false);
    productAnchor->SetLocalPosition({0, 0, 0});
    nextProductAnchor->Object().SetParent(&baskets[2]->Object(), false);
    nextProductAnchor->SetLocalPosition({0, 0, 0});
}

void GeneratorView::StopConveyor() {
    if (conveyorAnimator) conveyorAnimator->Play("Default");
    if (baskets.size() < 2) return;
    productAnchor->Object().SetParent(&baskets[0]->Object(), false);
    productAnchor->SetLocalPosition({0, 0, 0});
    nextProductAnchor->Object().SetParent(&baskets[1]->Object(), false);
    nextProductAnchor->SetLocalPosition({0, 0, 0});
}

namespace {
Transform* AnchorFor(const std::vector<HolderAnchor>& list, const View* held) {
    // A null view looks for the entry listed under None, and the first matching entry wins.
    HolderTypeID type = held ? held->GetHolderTypeID() : HolderTypeID::None;
    for (const HolderAnchor& a : list)
        if (a.holderType == type) return a.anchor.Get();
    return nullptr;
}
}  // namespace

Transform* GeneratorView::GetHolderAnchor(const View* held) {
    static Logger log("GeneratorView");
    Transform* t = AnchorFor(holderAnchors, held);
    if (!t)
        log.WithField("deviceView", Object().Path())
            .WithField("holderTypeId", int(held ? held->GetHolderTypeID() : HolderTypeID::None))
            .Error("cannot find holder anchor");
    return t;
}

Transform* GeneratorView::GetNextHolderAnchor(const View* held) {
    static Logger log("GeneratorView");
    Transform* t = AnchorFor(nextHolderAnchors, held);
    if (!t)
        log.WithField("deviceView", Object().Path())
            .WithField("holderTypeId", int(held ? held->GetHolderTypeID() : HolderTypeID::None))
            .Error("cannot find next holder anchor");
    return t;
}

void GeneratorView::HoldNext(View& held) { View::Hold(held, GetNextHolderAnchor(&held), false); }

void ConveyorAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("generatorView", generatorView);
    fields.Operation("ConveyorDone", &ConveyorAnimator::Done);
}

void ConveyorAnimator::Done() {
    if (generatorView) generatorView->ConveyorDone();
}

ZESTORY_COMPONENT(GeneratorView);
ZESTORY_COMPONENT(ConveyorAnimator);

}  // namespace Zestory
