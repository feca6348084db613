#pragma once
// The graphics tier: `Low` (the engine's level 0) or `High` (1). On the first launch the start-up
// measures the device: heavy test geometry drawn into an off-screen target for a second; an
// average frame slower than 0.02 s gets `Low`. Machines with less than 1000 MB of memory also
// draw their textures at half resolution, whatever the tier.

#include <cstdint>
#include <memory>

#include "base/event.h"
#include "core/singleton.h"

namespace Zestory {

class Camera;
class Material;
class RenderTexture;
class Texture;

class QualityChooser : public SceneSingleton<QualityChooser> {
public:
    enum class LevelType : std::int32_t { Low = 0, High = 1 };

    static constexpr float TestSeconds = 1;
    static constexpr float SlowFrameSeconds = 0.02f;
    static constexpr std::int64_t SmallMemoryMb = 1000;

    void Describe(Fields& fields) override;

    static void SetQualityIndex(std::int32_t index) { SetQualityLevel(LevelType(index)); }
    static void SetQualityLevel(LevelType level);
    // The memory rule with a given memory size, for tests.
    static void SetQualityLevel(LevelType level, std::int64_t systemMemoryMb);
    void SetQualityLevel(LevelType level, Callback<LevelType> done);
    // Measures, applies the tier, then reports it.
    void SetAutoQualityLevel(Callback<LevelType> done);
    // Measures and reports the tier, applying nothing.
    void RunTest(Callback<LevelType> done);
    static LevelType TierOf(float averageFrameSeconds) {
        return averageFrameSeconds > SlowFrameSeconds ? LevelType::Low : LevelType::High;
    }

    std::shared_ptr<const Material> material;
    Ref<Camera> camera;
    Ref<Transform> container;

private:
    Routine CameraStressRoutine(float duration, Callback<float> done);
    SceneObject& MakeGeometry(std::shared_ptr<const Texture> texture);
};

}  // namespace Zestory
