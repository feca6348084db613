/*
 * Drives small visual effects from single numbers and switches components in groups. The blender,
 * the animator and the fader compare their value with the one last applied, so that frames without
 * a change do no work. MaterialColorsAnimator hands its value to many blenders, the same for all
 * or as a window moving round a ring, and each blender turns it into one colour on its own
 * renderer. The enable helper reaches nothing until its Init has collected the enablers.
 */
#include "view/animators/material_animators.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"

namespace Zestory {

namespace Helpers::Art {

void MaterialColorBlender::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("colors", colors);
}

MeshRenderer* MaterialColorBlender::GetRenderer() {
    if (!renderer)
        if (auto* found = GetComponent<MeshRenderer>()) renderer = Ref<MeshRenderer>(*found);
    return renderer.Get();
}

void MaterialColorBlender::SetTransition(float value) {
    transition = std::clamp(value, 0.0f, 1.0f);
    OnUpdate();
}

void MaterialColorBlender::OnUpdate() {
    if (Approximately(transition, prevTransition)) return;
    prevTransition = transition;
    const std::size_t n = colors.size();
    if (n == 0) return;
    Color color = colors.back();
    // Colours are spread evenly over 0..1: with three of them, 0.75 gives s = 1.5, so colours 1
    // and 2 mix half and half. At 1 this branch is skipped, because colors[i + 1] would lie past
    // the end.
    if (n >= 2 && transition < 1) {
        const float s = transition * float(n - 1);
        const auto i = std::size_t(s);
        color = Lerp(colors[i], colors[i + 1], s - float(i));
    }
    materialPropertyBlock.SetColor(PropertyId("_Color"), color);
    if (MeshRenderer* r = GetRenderer()) r->SetPropertyBlock(materialPropertyBlock);
}

void MaterialColorsAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("materialColors", materialColors);
    fields.Value("Transition", Transition);
    fields.Value("smoothOutSpeed", smoothOutSpeed);
    fields.Value("smoothOutTime", smoothOutTime);
    fields.Value("ringWinSize", ringWinSize);
    fields.Value("ring", ring);
}

void MaterialColorsAnimator::SetTransition(float t) {
    for (auto& blender : materialColors)
        if (blender) blender->SetTransition(t);
}

void MaterialColorsAnimator::Update() {
    if (Approximately(Transition, prevTransition)) return;
    const float dt = GetLoop().Time().deltaTime;
    float t = Transition;
    if (smoothTimer > 0) {
        smoothTimer -= dt;
        // Moves at most dt * smoothOutSpeed from the value last applied: at speed 10 and a 0.02 s
        // frame, 0.2 at a time. Once the timer has run out, changes jump straight to Transition.
        t = MoveTowards(prevTransition, Transition, dt * smoothOutSpeed);
    }
    prevTransition = t;
    if (ring)
        SetRingTransition();
    else
        SetTransition(t);
}

float MaterialColorsAnimator::GetRingValue(float p) {
    p = std::clamp(p, -1.0f, 1.0f);
    return p < 0 ? p + 1 : p;
}

// The second modulo brings negative indices into range: for n = 5, -1 gives 4.
int MaterialColorsAnimator::GetRingIndex(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

// Counts steps forward round the ring: from 8 to 1 in a ring of 10 is 3.
int MaterialColorsAnimator::GetDistance(int start, int end, int n) {
    return end < start ? end - start + n : end - start;
}

void MaterialColorsAnimator::SetRingTransition() {
    const int n = int(materialColors.size());
    if (n < 1) return;
    const int head = GetRingIndex(int(std::floor(Transition * float(n))), n);
    const int start = GetRingIndex(int(std::floor(GetRingValue(Transition - ringWinSize) * float(n))), n);
    const int length = GetDistance(start, head, n);
    // Clearing comes before the window is written, since a wrapped window also covers indices
    // below start.
    for (int i = 0; i < n; ++i)
        if ((i < start || length < 1) && materialColors[std::size_t(i)])
            materialColors[std::size_t(i)]->SetTransition(0);
    for (int w = 1; w < length; ++w) SetRingWindow(start, w, n, length);
}

void MaterialColorsAnimator::SetRingWindow(int start, int index, int n, int length) {
    auto& blender = materialColors[std::size_t(GetRingIndex(start + index, n))];
    if (blender) blender->SetTransition(float(index) / float(length));
}

}  // namespace Helpers::Art

namespace Helpers {

void Fader::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("value", value);
}

// The two lists match by index, and colours are taken as they stand now. Reset makes the next
// SetValue collect again, so it belongs at a moment when the subtree is not darkened.
void Fader::Collect() {
    graphics.clear();
    originalColors.clear();
    for (Graphic* g : Object().GetComponentsInChildren<Graphic>(true)) {
        graphics.emplace_back(*g);
        originalColors.push_back(g->GetColor());
    }
    initialized = true;
}

void Fader::SetValue(float v) {
    if (!initialized) Collect();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        if (!graphics[i]) continue;
        const Color& c = originalColors[i];
        // Mixes from the stored colour, so repeated calls do not add up. Alpha rises to 1 as the
        // colour goes black: at v = 0.25 an alpha of 0.6 becomes 0.7.
        graphics[i]->SetColor({c.r * (1 - v), c.g * (1 - v), c.b * (1 - v), c.a * (1 - v) + v});
    }
}

void Fader::Update() {
    if (Approximately(value, prevValue)) return;
    prevValue = value;
    SetValue(value);
}

void FollowingShadow::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("target1", target1);
    fields.Optional("target2", target2);
    fields.Value("betweenTargetsLerp", betweenTargetsLerp);
    fields.Value("minScale", minScale);
    fields.Value("maxScale", maxScale);
    fields.Value("distanceFrameStart", distanceFrameStart);
    fields.Value("distanceFrameEnd", distanceFrameEnd);
    fields.Value("yPosition", yPosition);
}

void FollowingShadow::LateUpdate() {
    if (!target1) return;
    Vec3 p = target1->Position();
    if (target2) p = Lerp(p, target2->Position(), betweenTargetsLerp);
    const float range = distanceFrameEnd - distanceFrameStart;
    // 0 is near, 1 is far. With the default settings a target at height 0.5 gives k = 0.5 and
    // scale 0.9; an empty frame gives maxScale instead of a division by zero.
    const float k =
        range != 0 ? std::clamp((std::abs(yPosition - p.y) - distanceFrameStart) / range, 0.0f, 1.0f) : 0.0f;
    const float scale = minScale + (maxScale - minScale) * (1 - k);
    GetTransform().SetLocalScale(Vec3(scale));
    const SceneObject* parent = Object().Parent();
    const Vec3 local = parent ? parent->GetTransform().InverseTransformPoint(p) : p;
    GetTransform().SetLocalPosition({local.x, yPosition, local.z});
}

namespace Components {

void BehaviorComponentEnabler::Init() {
    for (std::size_t i = 0; i < Object().ComponentCount(); ++i) {
        Component& c = Object().GetComponentAt(i);
        // Without these exceptions the enabler could pick itself, the transform or another enabler
        // as its behaviour.
        if (&c == this || &c == &GetTransform() || dynamic_cast<ComponentEnabler*>(&c)) continue;
        behaviour = Ref<Component>(c);
        return;
    }
}

void BehaviorComponentEnabler::Enable(bool on) {
    if (behaviour) behaviour->SetEnabled(on);
}

void MeshRendererComponentEnabler::Init() {
    if (auto* r = GetComponent<MeshRenderer>()) meshRenderer = Ref<MeshRenderer>(*r);
}

void MeshRendererComponentEnabler::Enable(bool on) {
    if (meshRenderer) meshRenderer->SetEnabled(on);
}

void ComponentsEnableHelper::Init() {
    // A repeated Init starts afresh, so no enabler is listed twice.
    components.clear();
    for (ComponentEnabler* c : Object().GetComponentsInChildren<ComponentEnabler>(false)) {
        components.emplace_back(*c);
        c->Init();
    }
}

void ComponentsEnableHelper::Enable(bool on) {
    for (auto& c : components)
        if (c) c->Enable(on);
}

}  // namespace Components
}  // namespace Helpers

namespace Helpers::Art {
ZESTORY_COMPONENT(MaterialColorBlender);
ZESTORY_COMPONENT(MaterialColorsAnimator);
}  // namespace Helpers::Art
namespace Helpers {
ZESTORY_COMPONENT(Fader);
ZESTORY_COMPONENT(FollowingShadow);
namespace Components {
ZESTORY_COMPONENT(BehaviorComponentEnabler);
ZESTORY_COMPONENT(MeshRendererComponentEnabler);
ZESTORY_COMPONENT(ComponentsEnableHelper);
}  // namespace Components
}  // namespace Helpers

}  // namespace Zestory
