/*
 * Shows a fraction as a row of whole segments. `SetValue` redraws at once, while `Update` catches
 * a `value` that arrived another way, such as through `Describe`, by comparing it with the last
 * one drawn; `prevValue` starts at -1, outside the range, so a described value is drawn on the
 * first update.
 */
#include "ui/widgets/progress.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

constexpr float SameValue = 1e-6f;

}  // namespace

ZESTORY_COMPONENT(DiscreteProgressbar);

void DiscreteProgressbar::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("fillerItems", fillerItems);
    fields.Value("value", value);
}

void DiscreteProgressbar::SetValue(float v) {
    value = v;
    Redraw();
}

// Rounds down: 10 segments at 0.35 show 3. Empty entries of `fillerItems` still count as segments.
int DiscreteProgressbar::ShownCount() const {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // A hair of tolerance so that 0.3 of 10 shows 3, not 2.
    return int(std::floor(float(fillerItems.size()) * clamped + 1e-4f));
}

void DiscreteProgressbar::Redraw() {
    prevValue = value;
    const int shown = ShownCount();
    for (std::size_t i = 0; i < fillerItems.size(); ++i)
        if (auto* item = fillerItems[i].Get()) item->SetActive(int(i) < shown);
}

void DiscreteProgressbar::Update() {
    if (std::abs(value - prevValue) > SameValue) Redraw();
}

void DiscreteProgressbar::OnReturnToPull() {
    SetValue(0);
    scale = 0;
}

}  // namespace Zestory
