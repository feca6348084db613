#pragma once
// Billboard particles: an emitter of sprites that fly, fall, turn, grow and fade, simulated in
// the animate phase whether or not anything is drawn. A ParticleRenderer on the same object
// draws what it holds.
//
//     ParticleSystem:
//       duration: 1
//       looping: false
//       startLifetime: [0.4, 0.8]          # a number, or a range to draw from
//       startSpeed: 2
//       startSize: [0.1, 0.2]
//       startColor: ['#FFFFFF', '#FFE08A']  # a colour, or two to blend between at random
//       gravity: 0.5                        # times 9.81 units per second squared, downwards
//       rate: 0                             # particles a second
//       bursts: [{time: 0, count: 12}]
//       shape: {kind: Cone, radius: 0.1, angle: 30}
//       sizeOverLifetime: [[0, 0.5], [0.2, 1], [1, 0]]
//       colorOverLifetime: ['#FFFFFFFF', '#FFFFFF00']
//       sheet: {tiles: [4, 1], cycles: 1}   # a flip-book of texture tiles over each life
//     ParticleRenderer: {texture: Textures/Effects/Spark}
//
// Shapes emit along the object's up axis: Cone (from a disc, spread by `angle` degrees), Sphere
// and Hemisphere (outwards), Box (from anywhere in `size`), Circle (outwards in the ground
// plane) and Point (every way). In `Local` space particles move with the object; in `World`
// space they stay where they were let go. Chance comes from the scene's seeded streams, so a
// seeded run shows the same particles.
//
// Play, Stop, Clear, Simulate and IsAlive act on the systems of the descendants too, unless told
// otherwise.

#include <span>
#include <vector>

#include "base/random.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class ParticleRenderer;

// A number, or a range drawn from uniformly.
struct FloatRange {
    float min = 0;
    float max = 0;
    float Draw(Random& random) const { return min == max ? min : random.Range(min, max); }
};
template <>
struct FieldCodec<FloatRange> {
    static void Read(const DataNode& node, FloatRange& value, FieldReader& reader);
};

// A colour, or two blended at random.
struct ColorRange {
    Color min;
    Color max;
    Color Draw(Random& random) const;
};
template <>
struct FieldCodec<ColorRange> {
    static void Read(const DataNode& node, ColorRange& value, FieldReader& reader);
};

enum class EmitterKind { Point, Cone, Sphere, Hemisphere, Box, Circle };

struct EmitterShape {
    EmitterKind kind = EmitterKind::Cone;
    float radius = 0.5f;
    float angle = 25;  // degrees
    Vec3 size{1, 1, 1};
    void Describe(Fields& fields);
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
    void Describe(Fields& fields);
};

struct ParticleSheet {
    Vec2 tiles{1, 1};
    float cycles = 1;
    void Describe(Fields& fields);
};

class ParticleSystem : public Component, public Animated {
public:
    enum class Space { Local, World };

    struct Particle {
        Vec3 position{0};  // in the simulation space
        Vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        float rotation = 0;       // degrees
        float rotationSpeed = 0;  // degrees a second
        Color startColor;
        float seed = 0;  // 0..1, this particle's own
    };

    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{5, 5};
    FloatRange startSize{1, 1};
    FloatRange startRotation{0, 0};
    FloatRange rotationSpeed{0, 0};
    ColorRange startColor;
    float gravity = 0;
    float drag = 0;  // of the speed, per second
    int maxParticles = 1000;
    Space simulationSpace = Space::Local;
    float rate = 10;
    std::vector<ParticleBurst> bursts;
    EmitterShape shape;
    Curve sizeOverLifetime;                // times the start size; none: 1
    std::vector<Color> colorOverLifetime;  // evenly spread over a life, times the start colour
    ParticleSheet sheet;
    bool useUnscaledTime = false;

    void Describe(Fields& fields) override;

    // Starts emitting; a stopped system starts its duration again, a paused one goes on.
    void Play(bool withChildren = true);
    // Stops emitting; the particles in flight live out their lives, unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Runs `seconds` at once (from the start, when `restart`) and pauses there; Play goes on.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // From the start, and play.
    void Restart(bool withChildren = true);

    // Emitting, or has particles in flight.
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }
    std::size_t ParticleCount() const { return particles.size(); }
    std::span<const Particle> Particles() const { return particles; }

    void Advance(const FrameTime& frame) override;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& fn);
    void Step(float seconds);
    void EmitOver(float from, float to);
    void EmitOne();
    void Move(float seconds);
    void ShowInRenderer();
    Color ColorAt(const Particle& p) const;
    Vec4 SheetTile(const Particle& p) const;

    std::vector<Particle> particles;
    Random random;
    float time = 0;
    float owed = 0;  // particles of the rate not yet let go
    bool playing = false;
    bool paused = false;
    bool emitting = false;
    Ref<ParticleRenderer> renderer;
};

}  // namespace Zestory
