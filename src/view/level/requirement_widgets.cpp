/*
 * Shows extra defeat conditions as a row of pooled icons and marks the failed ones.
 * SpecialRequirements takes icons from the interface pool, sets each up through Init and returns
 * them in Clear; a returned icon stops its animation so that nothing carries over to its next use.
 * RecipeNewItem only declares its fields.
 */
#include "view/level/requirement_widgets.h"

#include "base/loop.h"
#include "core/game.h"
#include "engine/scene/fields.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/small_animators.h"

namespace Zestory {

void Requirement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("requirementImage", requirementImage);
    fields.Optional("failedImage", failedImage);
    fields.Optional("failedImageScalerAnimator", failedImageScalerAnimator);
    fields.Optional("scalerAnimator", scalerAnimator);
    fields.Value("nativeSize", nativeSize);
}

void Requirement::ShowFailed(bool shown) {
    if (failedImage) failedImage->Object().SetActive(shown);
}

void Requirement::Init(std::int32_t type) {
    RequirementTypeId = type;
    if (requirementImage) {
        if (nativeSize)
            requirementImage->SetNativeSize();
        else
            requirementImage->preserveAspect = true;
    }
    ShowFailed(false);
}

// Clearing the mark, or failing an icon without a pulse animator, takes effect at once. Otherwise
// the pulse starts now and the mark follows after the animator's LerpTime.
void Requirement::SetFailed(bool failed) {
    if (!failed || !scalerAnimator) {
        ShowFailed(failed);
        return;
    }
    scalerAnimator->Run();
    Loop& loop = Game::routines ? *Game::routines : GetLoop();
    // A waiting routine from an earlier call is stopped first, so two failures in quick succession
    // pop the mark once.
    failedRoutine.Stop();
    failedRoutine = loop.Start(*this, ShowFailedAfter(scalerAnimator->LerpTime));
}

Routine Requirement::ShowFailedAfter(float delay) {
    if (!failedImageScalerAnimator) co_return;
    // Hidden during the wait, so a mark that was already showing visibly pops in again.
    failedImageScalerAnimator->Object().SetActive(false);
    co_await WaitSeconds(delay);
    failedImageScalerAnimator->Object().SetActive(true);
    failedImageScalerAnimator->Run();
}

void Requirement::OnReturnToPull() {
    failedRoutine.Stop();
    if (scalerAnimator) scalerAnimator->Stop();
    ShowFailed(false);
}

// Appends to the row without emptying it; call Clear first when the conditions are to be replaced.
void SpecialRequirements::Initialize(const std::vector<std::int32_t>& conditions) {
    for (std::int32_t condition : conditions) Add(condition);
}

void SpecialRequirements::Add(std::int32_t condition) {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    auto* icon = pool ? pool->GetElement<Requirement>("Requirement", &Object(), true, true) : nullptr;
    // With no interface pool or no element the condition is skipped, so Count can be lower than
    // the number of conditions given.
    if (!icon) return;
    icon->Init(condition);
    items.emplace_back(*icon);
}

// Returns the first match, so of two icons with the same type only the earlier one is found.
Requirement* SpecialRequirements::Get(std::int32_t type) const {
    for (const auto& item : items)
        if (item && item->RequirementTypeId == type) return item.Get();
    return nullptr;
}

// Icons go back to the pool before the list is emptied, as the list is what names them. Without a
// pool the references are just dropped.
void SpecialRequirements::Clear() {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (auto& item : items)
        if (item && pool) pool->ReleaseElement(*item);
    items.clear();
}

void RecipeNewItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("countText", countText);
    fields.Optional("image", image);
}

ZESTORY_COMPONENT(Requirement);
ZESTORY_COMPONENT(SpecialRequirements);
ZESTORY_COMPONENT(RecipeNewItem);

}  // namespace Zestory
