#pragma once
// The kitchen's own point lights for the matcap shading: a `ZsLight` has a colour, a range and an
// intensity; a `LitObject` takes up to four lights, the ones whose spheres overlap its own most
// deeply, packed into the shader's "lPositions" and "lColors" matrices. `LightManager` keeps the
// registry while they are enabled.

#include <array>
#include <map>
#include <vector>

#include "core/singleton.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class MeshRenderer;

class ZsLight : public Component {
public:
    void Describe(Fields& fields) override;
    // Marks the light dirty when it moved or changed since the last check.
    void Refresh();

    Color color{0, 0, 0, 1};
    float range = 0;
    float intensity = 0;
    bool isDirty = false;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    Color prevColor{0, 0, 0, 0};
    float prevRange = 0, prevIntensity = 0;
    Vec3 prevPosition{0, 0, 0};
};

class LitObject : public Component {
public:
    static constexpr int MaxLights = 4;

    void Describe(Fields& fields) override;
    void Refresh();
    void SetLights(const std::vector<ZsLight*>& found);
    void RemoveLight(ZsLight& light);
    // Writes the packed lights into the renderers' materials or one shared property block.
    void SetMaterialProps(const std::array<Vec4, 4>& positions, const std::array<Vec4, 4>& colors, int count);
    const std::vector<Ref<ZsLight>>& Lights() const { return lights; }
    int LightsCount() const { return int(lights.size()); }
    const std::vector<Ref<MeshRenderer>>& Renderers();

    bool isDirty = false;
    bool animatedMaterial = false;
    float range = 0;
    float normalIgnoreCoeff = 0;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    float prevRange = 0, prevNormalIgnoreCoeff = 0;
    Vec3 prevPosition{0, 0, 0};
    std::vector<Ref<ZsLight>> lights;
    std::vector<Ref<MeshRenderer>> renderers;
    PropertyBlock block;
};

class LightManager : public SceneSingleton<LightManager> {
public:
    struct LightDistance {
        ZsLight* light = nullptr;
        float distanceBetweenRanges = 0;
        bool isAffects = false;
    };

    void AddLight(ZsLight& light);
    void RemoveLight(ZsLight& light);
    void AddObject(LitObject& object);
    void RemoveObject(LitObject& object);
    // The lit objects whose sphere the light's overlaps.
    std::vector<LitObject*> FindObjects(const ZsLight& light) const;
    // At most four reaching lights, the deepest overlap first.
    std::vector<ZsLight*> FindLights(const LitObject& object) const;
    static void PrepareColors(const std::vector<ZsLight*>& found, std::array<Vec4, 4>& positions,
                              std::array<Vec4, 4>& colors);
    std::vector<Ref<LitObject>>& GetLitObjectsList(const ZsLight& light);
    static float GetDistanceBetweenRanges(const Vec3& lightPosition, const Vec3& objectPosition, float lightRange,
                                          float objectRange);
    std::size_t LightCount() const { return lights.size(); }
    std::size_t ObjectCount() const { return objects.size(); }

protected:
    void Enabled() override;

private:
    std::vector<Ref<LitObject>> objects;
    std::vector<Ref<ZsLight>> lights;
    std::map<const ZsLight*, std::vector<Ref<LitObject>>> lightsToObjects;
};

}  // namespace Zestory
