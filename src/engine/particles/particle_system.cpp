/*
 * Simulates particles on the CPU and copies them to the object's ParticleRenderer as billboards.
 * Advance runs one Step per frame; Step moves the living particles, then lets EmitOver turn the
 * elapsed time into EmitOne calls for the rate and the bursts. The flags playing, emitting and
 * paused steer this: emitting ends first, and playing lasts until the last particle has died.
 * Simulate drives the same Step in short pieces, and the control methods can act on the particle
 * systems of child objects too. Random values come from a generator of the system's own, seeded
 * from a stream the scene's systems share.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/particle_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory {

ZESTORY_COMPONENT(ParticleSystem);

namespace {

constexpr float Gravity = 9.81f;
constexpr float TwoPi = 6.2831853f;
// Simulate runs in steps no longer than this, as frames would.
constexpr float LongestStep = 1.0f / 30;

constexpr EnumName SpaceNames[] = {
    {"Local", int(ParticleSystem::Space::Local)},
    {"World", int(ParticleSystem::Space::World)},
};
constexpr EnumName EmitterKindNames[] = {
    {"Point", int(EmitterKind::Point)},   {"Cone", int(EmitterKind::Cone)},
    {"Sphere", int(EmitterKind::Sphere)}, {"Hemisphere", int(EmitterKind::Hemisphere)},
    {"Box", int(EmitterKind::Box)},       {"Circle", int(EmitterKind::Circle)},
};

// Where a scene's particle systems take their seeds from, in the order they are made.
struct ParticleSeeds : SceneExtension {
    explicit ParticleSeeds(Scene& scene) : stream(scene.GetLoop().Stream("particles")) {}
    // Each system takes a single value from this as its seed, so how many particles one emits does
    // not disturb the numbers another draws.
    Random stream;
};

Vec3 RandomDirection(Random& random) {
    // Equal slices of height cover equal areas of a sphere, so an even draw of y gives even
    // directions. A y of 0.6 leaves a ring of radius 0.8; the max keeps rounding from putting a
    // negative number under the root.
    const float y = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, TwoPi);
    const float r = std::sqrt(std::max(0.0f, 1 - y * y));
    return {r * std::cos(a), y, r * std::sin(a)};
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// ---- value codecs ----

void FieldCodec<FloatRange>::Read(const DataNode& node, FloatRange& value, FieldReader&) {
    if (node.IsSequence()) {
        if (node.Items().size() != 2) node.Fail("expected a number or a range: [min, max]");
        value = FloatRange{float(node.Items()[0].AsDouble()), float(node.Items()[1].AsDouble())};
        if (value.max < value.min) node.Fail("a range runs from its smaller number to its larger");
        return;
    }
    // A plain number is a range of no width: 3 becomes 3 to 3.
    const float v = float(node.AsDouble());
    value = FloatRange{v, v};
}

Color ColorRange::Draw(Random& random) const {
    // A single colour uses up no random number. Otherwise one fraction serves all channels, so the
    // result lies on the straight blend between the two colours.
    if (min == max) return min;
    const float f = random.Range(0.0f, 1.0f);
    return Lerp(min, max, f);
}

void FieldCodec<ColorRange>::Read(const DataNode& node, ColorRange& value, FieldReader& reader) {
    // Two colours, as lists or as '#RRGGBB'; a list of numbers is one colour.
    const bool pair = node.IsSequence() && node.Items().size() == 2 &&
                      (node.Items()[0].IsSequence() || (node.Items()[0].IsScalar() && !node.Items()[0].Text().empty() &&
                                                        node.Items()[0].Text()[0] == '#'));
    // ['#FF0000', '#0000FF'] is a pair, while two plain numbers such as [0.5, 1] fall through and
    // are read as one colour.
    if (pair) {
        FieldCodec<Color>::Read(node.Items()[0], value.min, reader);
        FieldCodec<Color>::Read(node.Items()[1], value.max, reader);
        return;
    }
    FieldCodec<Color>::Read(node, value.min, reader);
    value.max = value.min;
}

void EmitterShape::Describe(Fields& fields) {
    fields.Enum("kind", kind, EmitterKindNames);
    fields.Value("radius", radius);
    fields.Value("angle", angle);
    fields.Value("size", size);
}

void ParticleBurst::Describe(Fields& fields) {
    fields.Value("time", time);
    fields.Value("count", count);
}

void ParticleSheet::Describe(Fields& fields) {
    fields.Value("tiles", tiles);
    fields.Value("cycles", cycles);
}

void ParticleSystem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("duration", duration);
    fields.Value("looping", looping);
    fields.Value("playOnAwake", playOnAwake);
    fields.Value("startDelay", startDelay);
    fields.Value("startLifetime", startLifetime);
    fields.Value("startSpeed", startSpeed);
    fields.Value("startSize", startSize);
    fields.Value("startRotation", startRotation);
    fields.Value("rotationSpeed", rotationSpeed);
    fields.Value("startColor", startColor);
    fields.Value("gravity", gravity);
    fields.Value("drag", drag);
    fields.Value("maxParticles", maxParticles);
    fields.Enum("simulationSpace", simulationSpace, SpaceNames);
    fields.Value("rate", rate);
    fields.Value("bursts", bursts);
    fields.Value("shape", shape);
    fields.Value("sizeOverLifetime", sizeOverLifetime);
    fields.Value("colorOverLifetime", colorOverLifetime);
    fields.Value("sheet", sheet);
    fields.Value("useUnscaledTime", useUnscaledTime);
}

// ---- control ----

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
    fn(*this);
    if (!withChildren) return;
    // The search may return this system as well; skipping it keeps fn from running on it twice.
    for (ParticleSystem* child : Object().GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) fn(*child);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // A paused system only resumes, with its time and particles kept, and one still emitting
        // is left alone. In other cases the clock starts at 0, while particles left from before
        // live on. Each return ends the work for one system only, so children are still reached.
        if (s.paused) {
            s.paused = false;
            return;
        }
        if (s.playing && s.emitting) return;
        s.time = 0;
        s.owed = 0;
        s.playing = true;
        s.emitting = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& s) {
        s.emitting = false;
        s.paused = false;
        if (clear) s.particles.clear();
        // While particles remain, playing stays true so that Step goes on ageing them; Step clears
        // it when the last one is gone.
        if (s.particles.empty()) s.playing = false;
        s.ShowInRenderer();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // Emission is not touched, so a playing system goes on to fill up again.
        s.particles.clear();
        s.ShowInRenderer();
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [seconds, restart](ParticleSystem& s) {
        if (restart) {
            s.particles.clear();
            s.time = 0;
            s.owed = 0;
            s.playing = true;
            s.emitting = true;
        }
        // Step emits nothing while paused, so the flag has to be off during the loop.
        s.paused = false;
        // 0.05 seconds run as one step of 1/30 and one of 1/60. Short steps spread births over the
        // time, since particles made in a step all start at age 0.
        for (float left = std::max(0.0f, seconds); left > 0; left -= LongestStep) s.Step(std::min(left, LongestStep));
        // Holds the simulated moment until Play resumes it. A system that ran out along the way is
        // left unpaused, so Play starts it afresh.
        s.paused = s.playing;
        s.ShowInRenderer();
    });
}

void ParticleSystem::Restart(bool withChildren) {
    // Zero seconds run no step but reset the state and leave the system paused, which Play then
    // lifts. Play alone would return early on a system that is still emitting.
    Simulate(0, withChildren, true);
    Play(withChildren);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    // The cast is needed because the walk is not const; the function passed in only reads. A
    // system waiting out its start delay counts as alive, as it is already emitting.
    const_cast<ParticleSystem*>(this)->ForSelfAndChildren(withChildren, [&alive](ParticleSystem& s) {
        alive = alive || !s.particles.empty() || (s.playing && s.emitting);
    });
    return alive;
}

// ---- simulation ----

void ParticleSystem::Advance(const FrameTime& frame) {
    if (!playing && particles.empty()) return;
    if (!paused) Step(useUnscaledTime ? frame.unscaledDeltaTime : frame.deltaTime);
    // Done while paused too, so that local particles follow a moving transform.
    ShowInRenderer();
}

void ParticleSystem::Step(float seconds) {
    // Moves before emitting, so a new particle is first shown where it was born.
    Move(seconds);
    if (!playing || paused) return;
    const float from = time;
    time += seconds;
    // Emission time is negative during the delay. With a delay of 1, a step from 0.98 to 1.01
    // passes about -0.02 to 0.01, and EmitOver cuts off the part before 0.
    if (emitting) EmitOver(from - startDelay, time - startDelay);
    if (!emitting && particles.empty()) playing = false;
}

void ParticleSystem::EmitOver(float from, float to) {
    if (to < 0) return;
    // A looping system without a positive duration is treated as playing once, which also keeps
    // the divisions below from dividing by zero.
    const bool loops = looping && duration > 0;
    const bool first = from <= 0;
    from = std::max(from, 0.0f);
    if (!loops) to = std::min(to, std::max(duration, 0.0f));
    // The fraction is carried over: a rate of 10 with steps of 0.25 seconds owes 2.5, emits 2, and
    // emits 3 in the next step.
    owed += rate * (to - from);
    const int count = int(owed);
    owed -= float(count);
    for (int i = 0; i < count; ++i) EmitOne();
    // A burst goes off when the system's time passes it, once in every loop; those at 0 with
    // the first step.
    for (const ParticleBurst& burst : bursts) {
        // A step can cross the end of a loop, so each loop it touches is tried. With a duration of
        // 2 and a burst at 0.5, a step from 3.9 to 4.6 tries 2.5 and 4.5, and only the second goes
        // off. The cap of 1000 bounds the work when the duration is tiny compared with the step.
        const long firstLoop = loops ? long(std::floor(from / duration)) : 0;
        const long lastLoop = loops ? long(std::floor(to / duration)) : 0;
        for (long loop = firstLoop; loop <= lastLoop && loop - firstLoop < 1000; ++loop) {
            const float at = float(loop) * (loops ? duration : 0) + burst.time;
            // The start is excluded and the end included, so a burst on the border of two steps
            // belongs to the earlier one. The first step also accepts its own start, or bursts at
            // 0 would be missed.
            if ((at > from || (first && at == from)) && at <= to)
                for (int i = 0; i < burst.count; ++i) EmitOne();
        }
    }
    if (!loops && to >= duration) emitting = false;
}

void ParticleSystem::EmitOne() {
    // A particle refused here is dropped, not postponed: the caller has already taken it off what
    // is owed.
    if (int(particles.size()) >= maxParticles) return;
    Vec3 position{0};
    Vec3 direction = Axis::Up;
    switch (shape.kind) {
        case EmitterKind::Point: direction = RandomDirection(random); break;
        case EmitterKind::Cone: {
            const float a = random.Range(0.0f, TwoPi);
            // The root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
            // and the disc within that holds a quarter of the area.
            const float r = shape.radius * std::sqrt(random.Range(0.0f, 1.0f));
            position = {r * std::cos(a), 0, r * std::sin(a)};
            const float spread = glm::radians(random.Range(0.0f, std::max(0.0f, shape.angle)));
            // Uses the angle of the position again, so particles lean away from the axis. An angle
            // of 0 sends them straight up.
            direction = {std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a)};
            break;
        }
        case EmitterKind::Sphere:
        case EmitterKind::Hemisphere: {
            direction = RandomDirection(random);
            if (shape.kind == EmitterKind::Hemisphere) direction.y = std::abs(direction.y);
            // The cube root does the same for a volume: a draw of 0.125 gives half the radius,
            // which encloses an eighth of the ball.
            position = direction * shape.radius * std::cbrt(random.Range(0.0f, 1.0f));
            break;
        }
        case EmitterKind::Box:
            // The size is the full edge length, so 4 spans -2 to 2. The direction stays up.
            position = {random.Range(-0.5f, 0.5f) * shape.size.x, random.Range(-0.5f, 0.5f) * shape.size.y,
                        random.Range(-0.5f, 0.5f) * shape.size.z};
            break;
        case EmitterKind::Circle: {
            const float a = random.Range(0.0f, TwoPi);
            direction = {std::cos(a), 0, std::sin(a)};
            position = direction * shape.radius * std::sqrt(random.Range(0.0f, 1.0f));
            break;
        }
    }
    Particle p;
    // The order of the draws matters: moving or adding one gives different particles for the same
    // seed.
    const float speed = startSpeed.Draw(random);
    // World particles take the transform once, at birth, and stay behind when the emitter moves.
    // Local ones are stored untransformed and placed by ShowInRenderer.
    if (simulationSpace == Space::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // The lower limit keeps age / lifetime from dividing by zero wherever a particle's life is
    // worked out.
    p.lifetime = std::max(0.001f, startLifetime.Draw(random));
    p.startSize = startSize.Draw(random);
    p.rotation = startRotation.Draw(random);
    p.rotationSpeed = rotationSpeed.Draw(random);
    p.startColor = startColor.Draw(random);
    p.seed = random.Range(0.0f, 1.0f);
    particles.push_back(p);
}

void ParticleSystem::Move(float seconds) {
    if (particles.empty()) return;
    // Stops at 0 so that strong drag halts a particle instead of reversing it: a drag of 40 over
    // 1/30 second would otherwise give about -0.33.
    const float keep = std::max(0.0f, 1 - drag * seconds);
    for (Particle& p : particles) {
        p.age += seconds;
        p.velocity.y -= gravity * Gravity * seconds;
        p.velocity *= keep;
        p.position += p.velocity * seconds;
        p.rotation += p.rotationSpeed * seconds;
    }
    // Survivors are younger than their lifetime, so their share of life stays below 1.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const std::size_t n = colorOverLifetime.size();
    if (n == 0) return p.startColor;
    if (n == 1) return Times(colorOverLifetime[0], p.startColor);
    // The colours are spaced evenly over the life. With three of them, a life of 0.75 gives s =
    // 1.5, halfway between the second and third. The limit of n - 2 on the index keeps i + 1
    // inside the list at the very end.
    const float s = std::clamp(p.age / p.lifetime, 0.0f, 1.0f) * float(n - 1);
    const std::size_t i = std::min(std::size_t(s), n - 2);
    return Times(Lerp(colorOverLifetime[i], colorOverLifetime[i + 1], s - float(i)), p.startColor);
}

Vec4 ParticleSystem::SheetTile(const Particle& p) const {
    const int columns = std::max(1, int(sheet.tiles.x));
    const int rows = std::max(1, int(sheet.tiles.y));
    const int count = columns * rows;
    if (count == 1) return {0, 0, 1, 1};
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With 4 by 2 tiles, one cycle and a life of 0.6, this is int(4.8) = 4: column 0 of the second
    // row, giving u from 0 to 0.25 and v from 0 to 0.5. The remainder starts the sheet again for
    // further cycles.
    const int frame = int(life * sheet.cycles * float(count)) % count;
    const int column = frame % columns;
    const int row = frame / columns;  // from the top
    return {float(column) / float(columns), 1 - float(row + 1) / float(rows), float(column + 1) / float(columns),
            1 - float(row) / float(rows)};
}

void ParticleSystem::ShowInRenderer() {
    // Looked up again on each call until one is found; without a renderer the simulation still
    // runs, unseen.
    if (!renderer) renderer = Ref<ParticleRenderer>(GetComponent<ParticleRenderer>());
    ParticleRenderer* r = renderer.Get();
    if (!r) return;
    // Both lists share their indexes and every entry is rewritten below, so an emptied system also
    // empties the renderer.
    r->particles.resize(particles.size());
    const Transform& t = GetTransform();
    const bool local = simulationSpace == Space::Local;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        Billboard& b = r->particles[i];
        const float life = p.age / p.lifetime;
        const float size = p.startSize * (sizeOverLifetime.Empty() ? 1 : sizeOverLifetime.Evaluate(life));
        b.position = local ? t.TransformPoint(p.position) : p.position;
        b.size = {size, size};
        b.rotation = p.rotation;
        b.color = ColorAt(p);
        b.uvRect = SheetTile(p);
    }
}

// ---- life ----

void ParticleSystem::Created() { random = Random(GetScene().Extension<ParticleSeeds>().stream.Next()); }

void ParticleSystem::Enabled() {
    AnimationSystem::Of(GetScene()).Add(*this, Animated::Group::Particles);
    // Children are left out because each decides by its own playOnAwake.
    if (playOnAwake) Play(false);
}

// The clock, flags and particles are kept, so enabling again carries on from them.
void ParticleSystem::Disabled() { AnimationSystem::Of(GetScene()).Remove(*this); }

}  // namespace Zestory
