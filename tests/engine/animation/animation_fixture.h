#pragma once
// A scene with a small rig and a component that clips write and whose operations clip events
// call, for the animation tests.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/engine_fixture.h"

namespace Zestory::Testing {

enum class GaugeFace { Plain, Happy, Sad };

// Numbers written directly (`level`, `tint`), one through a setter (`glow`), one discrete
// field (`face`), and operations that record their calls.
class Gauge : public Component {
public:
    float level = 0;
    Color tint;
    GaugeFace face = GaugeFace::Plain;
    std::vector<std::string> calls;
    std::function<void()> pinged;  // called after each Ping is recorded
    int glowWrites = 0;

    float Glow() const { return glow; }
    void SetGlow(float value) {
        glow = value;
        ++glowWrites;
    }

    void Describe(Fields& fields) override;

private:
    void Ping() {
        calls.push_back("Ping");
        if (pinged) pinged();
    }
    void Step(int n) { calls.push_back("Step" + std::to_string(n)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }

    float glow = 0;
};

struct AnimationFixture : SceneFixture {
    // "Rig" with a Gauge, and a child "Lid" with a Gauge of its own.
    SceneObject& MakeRig() {
        SceneObject& rig = scene.CreateObject("Rig");
        rig.AddComponent<Gauge>();
        SceneObject& lid = scene.CreateObject("Lid", &rig);
        lid.AddComponent<Gauge>();
        return rig;
    }
    // Writes content/<path>.yaml as a clip and loads it.
    std::shared_ptr<AnimationClip> WriteClip(const std::string& path, const std::string& body) {
        files.Write(path + ".yaml", "asset: AnimationClip\n" + body);
        return resources.Load<AnimationClip>(path);
    }
    // Frames of 1/8 s, exact in binary.
    static constexpr Millis FrameStep{125};
    void Tick(int frames = 1) { Frames(frames, FrameStep); }
    void Seconds(float seconds) { Tick(int(std::lround(seconds * 1000 / float(FrameStep.count())))); }
};

}  // namespace Zestory::Testing
