/*
 * Keeps a registry of enabled lights and lit objects and turns the lights nearest to an object
 * into shader values. Components enter and leave the registry as they are enabled and disabled,
 * and each `Refresh` compares the current values with the stored ones to raise `isDirty`. For one
 * object the path runs from `FindLights` through `PrepareColors` to `SetMaterialProps`, while
 * `SetLights` stores the chosen lights on the object. `lightsToObjects` holds the reverse link, so
 * a light that goes away can be taken out of the objects listed under it.
 */
#include "view/render/custom_lights.h"

#include <algorithm>

#include "base/collection_util.h"
#include "base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {

namespace {

// Null while no manager exists. Components enabled before the manager then skip registration and
// are picked up by `LightManager::Enabled`; those disabled after it is gone have nothing to leave.
LightManager* Manager() { return LightManager::HasInstance() ? LightManager::Instance() : nullptr; }

// Entry i becomes column i of the matrix, so light i sits in the same column of both the position
// and the colour matrix.
Mat4 Columns(const std::array<Vec4, 4>& columns) {
    Mat4 m(0);
    for (int i = 0; i < 4; ++i) m[i] = columns[std::size_t(i)];
    return m;
}

// Also drops references that have become empty, so the lists shed destroyed components whenever
// something is removed.
template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}

}  // namespace

void ZsLight::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("color", color);
    fields.Value("range", range);
    fields.Value("intensity", intensity);
}

void ZsLight::Enabled() {
    if (LightManager* manager = Manager()) {
        manager->AddLight(*this);
        isDirty = true;
    }
}

void ZsLight::Disabled() {
    if (LightManager* manager = Manager()) manager->RemoveLight(*this);
}

// The stored values move only when a change is noticed. Drift too small for `Approximately` is
// therefore measured against the last recorded value and adds up until it counts, instead of being
// absorbed call by call. Position and colour are compared exactly.
void ZsLight::Refresh() {
    const Vec3 position = GetTransform().Position();
    if (position != prevPosition || !(color == prevColor) || !Approximately(range, prevRange) ||
        !Approximately(intensity, prevIntensity)) {
        prevPosition = position;
        prevColor = color;
        prevRange = range;
        prevIntensity = intensity;
        isDirty = true;
    }
}

void LitObject::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("animatedMaterial", animatedMaterial);
    fields.Value("range", range);
    fields.Value("normalIgnoreCoeff", normalIgnoreCoeff);
}

void LitObject::Enabled() {
    if (LightManager* manager = Manager()) {
        isDirty = true;
        manager->AddObject(*this);
    }
}

void LitObject::Disabled() {
    if (LightManager* manager = Manager()) manager->RemoveObject(*this);
}

void LitObject::Refresh() {
    const Vec3 position = GetTransform().Position();
    if (position != prevPosition || !Approximately(range, prevRange) ||
        !Approximately(normalIgnoreCoeff, prevNormalIgnoreCoeff)) {
        prevPosition = position;
        prevRange = range;
        prevNormalIgnoreCoeff = normalIgnoreCoeff;
        isDirty = true;
    }
}

// Keeps the order of `found`, so the deepest overlap stays first. Null entries take no slot, and
// anything past `MaxLights` is ignored.
void LitObject::SetLights(const std::vector<ZsLight*>& found) {
    lights.clear();
    for (ZsLight* light : found)
        if (light && lights.size() < MaxLights) lights.emplace_back(*light);
}

void LitObject::RemoveLight(ZsLight& light) { EraseRef(lights, light); }

// Searches the subtree once and keeps the result. Renderers added later are not noticed, but an
// empty result is not remembered, so the next call searches again.
const std::vector<Ref<MeshRenderer>>& LitObject::Renderers() {
    if (renderers.empty())
        for (MeshRenderer* r : Object().GetComponentsInChildren<MeshRenderer>(true)) renderers.emplace_back(*r);
    return renderers;
}

void LitObject::SetMaterialProps(const std::array<Vec4, 4>& positions, const std::array<Vec4, 4>& colors, int) {
    static const int positionsId = PropertyId("lPositions");
    static const int colorsId = PropertyId("lColors");
    static const int ignoreId = PropertyId("_NormalIgnoreCoeff");
    static const Logger log("LitObject");
    const Mat4 p = Columns(positions), c = Columns(colors);
    // The block is filled once before the loop and handed to each renderer; with
    // `animatedMaterial` the values go directly into each renderer's material instead.
    if (!animatedMaterial) {
        block.SetMatrix(positionsId, p);
        block.SetMatrix(colorsId, c);
        block.SetFloat(ignoreId, normalIgnoreCoeff);
    }
    for (const auto& renderer : Renderers()) {
        // The cached list can hold renderers destroyed since it was built; such an entry is logged
        // and the others still get their values.
        if (!renderer) {
            log.Error("renderer == null in " + Object().Name());
            continue;
        }
        if (animatedMaterial) {
            Material& m = renderer->GetMaterial();
            m.SetMatrix(positionsId, p);
            m.SetMatrix(colorsId, c);
            m.SetFloat(ignoreId, normalIgnoreCoeff);
        } else {
            renderer->SetPropertyBlock(block);
        }
    }
}

// Rebuilds the registry from the scene, which brings in components that were enabled before the
// manager existed. Clearing first removes leftovers from an earlier enabling.
void LightManager::Enabled() {
    lights.clear();
    objects.clear();
    lightsToObjects.clear();
    for (ZsLight* light : GetScene().FindComponents<ZsLight>()) AddLight(*light);
    for (LitObject* object : GetScene().FindComponents<LitObject>()) AddObject(*object);
}

// Adding the same light again neither duplicates it nor empties its object list, since
// `try_emplace` leaves an existing entry alone. Objects already within reach are marked dirty
// because the new light may displace one of their four.
void LightManager::AddLight(ZsLight& light) {
    if (std::none_of(lights.begin(), lights.end(), [&](auto& l) { return l.Get() == &light; }))
        lights.emplace_back(light);
    lightsToObjects.try_emplace(&light);
    for (LitObject* object : FindObjects(light)) object->isDirty = true;
}

void LightManager::RemoveLight(ZsLight& light) {
    EraseRef(lights, light);
    if (auto it = lightsToObjects.find(&light); it != lightsToObjects.end()) {
        for (auto& object : it->second)
            if (object) {
                object->RemoveLight(light);
                object->isDirty = true;
            }
        // The key is a plain address, so the entry must go with the light; otherwise a later light
        // created at the same address would inherit this list.
        lightsToObjects.erase(it);
    }
}

void LightManager::AddObject(LitObject& object) {
    if (std::none_of(objects.begin(), objects.end(), [&](auto& o) { return o.Get() == &object; }))
        objects.emplace_back(object);
}

void LightManager::RemoveObject(LitObject& object) { EraseRef(objects, object); }

// Negative when the spheres overlap, and the more negative the deeper. Centres 5 apart with ranges
// 2 and 4 give 5 - 6 = -1; ranges 2 and 3 give 0, which is mere touching and does not count as
// reaching.
float LightManager::GetDistanceBetweenRanges(const Vec3& lp, const Vec3& op, float lr, float orr) {
    return glm::length(lp - op) - (lr + orr);
}

std::vector<LitObject*> LightManager::FindObjects(const ZsLight& light) const {
    std::vector<LitObject*> found;
    for (const auto& object : objects)
        if (object && GetDistanceBetweenRanges(light.GetTransform().Position(), object->GetTransform().Position(),
                                               light.range, object->range) < 0)
            found.push_back(object.Get());
    return found;
}

std::vector<ZsLight*> LightManager::FindLights(const LitObject& object) const {
    std::vector<LightDistance> distances;
    for (const auto& light : lights) {
        if (!light) continue;
        const float d = GetDistanceBetweenRanges(light->GetTransform().Position(), object.GetTransform().Position(),
                                                 light->range, object.range);
        distances.push_back({light.Get(), d, d < 0});
    }
    // Ascending order puts the deepest overlap first and the lights out of reach last, so the cut
    // below loses a reaching light only when four deeper ones precede it. Distances 1, -3 and -0.5
    // become -3, -0.5, 1, and the first two are returned.
    CollectionUtil::QuickSort(distances, [](const LightDistance& a, const LightDistance& b) {
        return a.distanceBetweenRanges < b.distanceBetweenRanges
                   ? -1
                   : (b.distanceBetweenRanges < a.distanceBetweenRanges ? 1 : 0);
    });
    std::vector<ZsLight*> found;
    for (std::size_t i = 0; i < distances.size() && i < LitObject::MaxLights; ++i)
        if (distances[i].isAffects) found.push_back(distances[i].light);
    return found;
}

// The fourth component carries the range in `positions` and the intensity in `colors`; the
// colour's own alpha is not passed on. Slots without a light are zeroed, so values from an earlier
// object cannot linger in reused arrays.
void LightManager::PrepareColors(const std::vector<ZsLight*>& found, std::array<Vec4, 4>& positions,
                                 std::array<Vec4, 4>& colors) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < found.size() && found[i]) {
            const Vec3 p = found[i]->GetTransform().Position();
            positions[i] = {p.x, p.y, p.z, found[i]->range};
            colors[i] = {found[i]->color.r, found[i]->color.g, found[i]->color.b, found[i]->intensity};
        } else {
            positions[i] = colors[i] = Vec4(0);
        }
    }
}

// Creates an empty list for a light that has none yet. The reference stays valid until
// `RemoveLight` erases the entry or the registry is cleared.
std::vector<Ref<LitObject>>& LightManager::GetLitObjectsList(const ZsLight& light) { return lightsToObjects[&light]; }

ZESTORY_COMPONENT(ZsLight);
ZESTORY_COMPONENT(LitObject);
ZESTORY_COMPONENT(LightManager);

}  // namespace Zestory
