/*
 * Plays an animator graph on one object. Bind turns the graph into run data for each layer,
 * parameter values and a pose; Update then steps the layers in order, blends and writes the pose,
 * and delivers the gathered clip events last. Setters only change values or leave a pending Play,
 * which later steps read. Layers, states, parameters and slots are plain indexes shared by the
 * graph and the run data, so the two must match: EnsureBound rebuilds the whole set when the graph
 * was swapped.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(Animator);

namespace {

const Logger& AnimatorLog() {
    static const Logger log("Animator");
    return log;
}

enum Hook { EnterHook, UpdateHook, ExitHook };

// The change from `a` to `b` of one channel; rotations take the short way round.
float Change(ValueKind kind, float a, float b) { return kind == ValueKind::Euler ? DeltaAngle(a, b) : b - a; }

// A copy of a hook as the graph describes it, for one animator.
std::unique_ptr<StateBehaviour> CopyBehaviour(StateBehaviour& prototype) {
    StateBehaviourRegistry::Factory make = StateBehaviourRegistry::Find(typeid(prototype));
    if (!make) return nullptr;
    std::unique_ptr<StateBehaviour> copy = make();
    StateBehaviour* target = copy.get();
    CopyFields([target](Fields& f) { target->Describe(f); }, [&prototype](Fields& f) { prototype.Describe(f); },
               CloneMap());
    return copy;
}

}  // namespace

void Animator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Optional("controller", controller);
    fields.Value("keepStateOnDisable", keepStateOnDisable);
    fields.Value("speed", speed);
}

// ---- binding ----

bool Animator::EnsureBound() {
    // Graphs are compared by pointer, so assigning another one takes effect here at the next call.
    // A null graph still gets a pose, but returns false.
    if (controller != bound || !pose) Bind();
    return controller != nullptr;
}

void Animator::Bind() {
    bound = controller;
    layers.clear();
    values.clear();
    pose = std::make_unique<Pose>(Object());
    if (!controller) return;
    for (const AnimatorParameter& p : controller->Parameters()) values.push_back(p.defaultValue);
    for (const AnimatorLayer& layer : controller->Layers()) {
        LayerRun& run = layers.emplace_back();
        run.weight = layer.weight;
        for (const AnimatorState& state : layer.states) {
            auto& hooks = run.behaviours.emplace_back();
            for (const auto& prototype : state.behaviours)
                if (auto copy = CopyBehaviour(*prototype)) hooks.push_back(std::move(copy));
            // One entry per state, null without a clip, so that state numbers index it directly.
            // The address is kept while further clips are bound, so the pose must not move its
            // bound clips.
            run.clips.push_back(state.clip ? &pose->Bind(state.clip) : nullptr);
            auto& parameterTracks = run.parameterTracks.emplace_back();
            if (!state.clip) continue;
            for (const AnimationClip::ParameterTrack& track : state.clip->ParameterTracks()) {
                const int p = controller->FindParameter(AnimatorHash(track.parameter));
                if (p < 0 || controller->Parameters()[std::size_t(p)].type != ParameterType::Float)
                    AnimatorLog()
                        .WithField("clip", state.clip->ResourcePath())
                        .WithField("object", Object().Path())
                        .Warn("the graph has no Float parameter '" + track.parameter + "'; the track is left out");
                // A -1 holds the place of an unusable track, since BlendLayer pairs this list with
                // the clip's tracks by position.
                parameterTracks.push_back(
                    p >= 0 && controller->Parameters()[std::size_t(p)].type == ParameterType::Float ? p : -1);
            }
        }
    }
    // Filled after the clips are bound, so that each slot has an entry. As it starts from the rest
    // values, EvaluatePose writes a slot only once its blended value differs from them.
    out.clear();
    for (const Pose::Slot& slot : pose->Slots()) out.push_back(slot.rest);
}

// Rewinds the play but keeps the binding and the hook objects. With the current state back at -1,
// the next step enters the default state; no exit hook runs for the states dropped here.
void Animator::ResetStates() {
    if (!controller || !bound) return;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        LayerRun& run = layers[i];
        run.weight = controller->Layers()[i].weight;
        run.current = run.next = StatePlay();
        run.inTransition = false;
        run.pending.reset();
    }
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = controller->Parameters()[i].defaultValue;
}

void Animator::Rebind() {
    const std::vector<float> kept = values;
    bound = nullptr;
    Bind();
    if (kept.size() == values.size()) values = kept;
}

void Animator::WriteDefaultValues() {
    if (!pose) return;
    pose->WriteRest();
    // This copy must match what was just written, or EvaluatePose would take an old value for the
    // one on show and skip a needed write.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = pose->Slots()[i].rest;
}

// ---- parameters ----

int Animator::Parameter(int hash, const char* action) {
    EnsureBound();
    const int p = controller ? controller->FindParameter(hash) : -1;
    if (p < 0 || std::size_t(p) >= values.size()) {
        AnimatorLog()
            .WithField("object", Object().Path())
            .Warn(std::string(action) + ": the graph has no such parameter");
        return -1;
    }
    return p;
}

void Animator::SetTrigger(int hash) {
    EnsureBound();
    // A trigger is a value of 1 that stays until a transition testing it is taken, or until it is
    // reset; setting it twice counts once.
    if (int p = Parameter(hash, "SetTrigger"); p >= 0) values[std::size_t(p)] = 1;
}
void Animator::ResetTrigger(int hash) {
    EnsureBound();
    if (int p = Parameter(hash, "ResetTrigger"); p >= 0) values[std::size_t(p)] = 0;
}
void Animator::SetBool(int hash, bool value) {
    EnsureBound();
    if (int p = Parameter(hash, "SetBool"); p >= 0) values[std::size_t(p)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int hash) {
    const int p = Parameter(hash, "GetBool");
    return p >= 0 && values[std::size_t(p)] != 0;
}
void Animator::SetInteger(int hash, int value) {
    EnsureBound();
    if (int p = Parameter(hash, "SetInteger"); p >= 0) values[std::size_t(p)] = float(value);
}
int Animator::GetInteger(int hash) {
    const int p = Parameter(hash, "GetInteger");
    return p >= 0 ? int(values[std::size_t(p)]) : 0;
}
void Animator::SetFloat(int hash, float value) {
    EnsureBound();
    if (int p = Parameter(hash, "SetFloat"); p >= 0) values[std::size_t(p)] = value;
}
float Animator::GetFloat(int hash) {
    const int p = Parameter(hash, "GetFloat");
    return p >= 0 ? values[std::size_t(p)] : 0;
}

// ---- layers and states ----

int Animator::LayerCount() {
    EnsureBound();
    return controller ? int(controller->Layers().size()) : 0;
}

float Animator::GetLayerWeight(int layer) {
    EnsureBound();
    if (layer < 0 || layer >= int(layers.size())) return 0;
    return layer == 0 ? 1 : layers[std::size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureBound();
    if (layer > 0 && layer < int(layers.size())) layers[std::size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!EnsureBound()) return;
    for (int l = layer < 0 ? 0 : layer; l < LayerCount(); ++l) {
        const int state = controller->FindState(l, stateHash);
        if (state >= 0) {
            // Only noted here for StepLayer. A second Play on this layer before its next step
            // replaces the first.
            layers[std::size_t(l)].pending = StatePlay{state, normalizedTime, true};
            return;
        }
        if (layer >= 0) break;
    }
    AnimatorLog().WithField("object", Object().Path()).Warn("Play: the graph has no such state");
}

// Neither number is checked, so callers rule out a state of -1 before they come here.
const AnimatorState& Animator::StateOf(int layer, int state) const {
    return controller->Layers()[std::size_t(layer)].states[std::size_t(state)];
}

float Animator::ClipSeconds(int layer, int state) const {
    const AnimatorState& s = StateOf(layer, state);
    // A state without a clip, or with an empty one, counts as one second long, so normalized time
    // still moves and nothing divides by zero.
    return s.clip && s.clip->Length() > 0 ? s.clip->Length() : 1.0f;
}

float Animator::EffectiveSpeed(int layer, int state) const {
    const AnimatorState& s = StateOf(layer, state);
    const float multiplier = s.speedParameter >= 0 ? values[std::size_t(s.speedParameter)] : 1.0f;
    return speed * s.speed * multiplier;
}

AnimatorStateInfo Animator::Info(int layer, const StatePlay& play) const {
    AnimatorStateInfo info;
    if (play.state < 0) return info;
    const AnimatorState& s = StateOf(layer, play.state);
    info.nameHash = s.hash;
    info.name = s.name;
    info.normalizedTime = play.normalized;
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? values[std::size_t(s.speedParameter)] : 1.0f;
    // Seconds for one pass at the state's own speed, leaving out the animator's speed and the
    // multiplier: a 3-second clip at speed -2 gives 1.5, and at speed 0 gives 3.
    info.length = ClipSeconds(layer, play.state) / (s.speed != 0 ? std::abs(s.speed) : 1.0f);
    info.loop = s.clip && s.clip->Loops();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= int(layers.size())) return {};
    const LayerRun& run = layers[std::size_t(layer)];
    if (run.current.state < 0) return Info(layer, StatePlay{controller->Layers()[std::size_t(layer)].defaultState});
    return Info(layer, run.current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) {
    // The next state keeps its old content after a cross-fade ends, so this test is what makes the
    // answer empty. It covers the range of the layer too.
    if (!IsInTransition(layer)) return {};
    return Info(layer, layers[std::size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) {
    EnsureBound();
    return controller && controller == bound && layer >= 0 && layer < int(layers.size()) &&
           layers[std::size_t(layer)].inTransition;
}

float Animator::ClipLength(std::string_view clipName) const {
    const AnimationClip* clip = controller ? controller->FindClip(clipName) : nullptr;
    return clip ? clip->Length() : 0;
}

// ---- the state machine ----

void Animator::Advance(const FrameTime& time) { Update(time.deltaTime); }

void Animator::Update(float deltaTime) {
    if (!EnsureBound()) return;
    // A hook run by StepLayer may destroy this animator; self then tests false and the members are
    // no longer touched.
    Ref<Animator> self(*this);
    for (int layer = 0; layer < int(layers.size()); ++layer) {
        StepLayer(layer, deltaTime);
        if (!self) return;
    }
    EvaluatePose();
    // Called last, so handlers find this update's pose in place, and a handler that changes states
    // does not disturb layers still being stepped.
    events.CallOn(Object());
}

// After a pending Play is handled, time moves; then either a running cross-fade is checked for its
// end or a transition is looked for, not both. So no transition interrupts a fade or starts on the
// step that ends one.
void Animator::StepLayer(int layer, float deltaTime) {
    LayerRun& run = layers[std::size_t(layer)];
    if (run.pending) {
        const StatePlay asked = *run.pending;
        // Cleared before the hooks run, so a Play made inside one of them is kept for the next
        // step.
        run.pending.reset();
        if (run.inTransition) Exit(layer, run.next);
        if (run.current.state >= 0) Exit(layer, run.current);
        run.inTransition = false;
        run.current = asked;
        Enter(layer, run.current);
    } else if (run.current.state < 0) {
        run.current = StatePlay{controller->Layers()[std::size_t(layer)].defaultState, 0, true};
        Enter(layer, run.current);
    }
    const float from = run.current.normalized;
    Advance(layer, run.current, deltaTime);
    if (run.inTransition) {
        Advance(layer, run.next, deltaTime);
        // Counts plain seconds, untouched by any speed: with a duration of 0.25 and steps of 0.1
        // the fade ends on the third.
        run.transitionTime += deltaTime;
        if (run.transitionTime >= run.transitionDuration) {
            const StatePlay leaving = run.current;
            // Moved before Exit runs, so a hook that asks for the current state already gets the
            // new one.
            run.current = run.next;
            run.inTransition = false;
            Exit(layer, leaving);
        }
    } else if (const AnimatorTransition* transition = FindTransition(layer, from, run.current.normalized)) {
        Take(layer, *transition);
    }
    RunHooks(layer, run.current, UpdateHook);
    if (run.inTransition) RunHooks(layer, run.next, UpdateHook);
}

void Animator::Advance(int layer, StatePlay& play, float deltaTime) {
    const float seconds = ClipSeconds(layer, play.state);
    const float from = play.normalized;
    // Whole passes add up and are not wrapped: half a second of a 2-second clip at speed 1 adds
    // 0.25, and 3.25 lies a quarter into the fourth pass.
    play.normalized += deltaTime * EffectiveSpeed(layer, play.state) / seconds;
    const AnimatorState& state = StateOf(layer, play.state);
    if (state.clip) {
        const WrapMode wrap = state.clip->Loops() ? state.clip->Wrap() : WrapMode::Once;
        ForEventsPassed(*state.clip, wrap, from * seconds, play.normalized * seconds, play.fresh,
                        [&](const ClipEvent& e, float) { events.Add(state.clip, e); });
    }
    play.fresh = false;
}

const AnimatorTransition* Animator::FindTransition(int layer, float from, float to) const {
    const LayerRun& run = layers[std::size_t(layer)];
    // Without the self check, an any-state condition that stays true would enter its target again
    // and again.
    for (const AnimatorTransition& t : controller->Layers()[std::size_t(layer)].anyState)
        if ((t.toSelf || t.target != run.current.state) && Holds(layer, t, run.current, from, to)) return &t;
    for (const AnimatorTransition& t : StateOf(layer, run.current.state).transitions)
        if (Holds(layer, t, run.current, from, to)) return &t;
    return nullptr;
}

bool Animator::Holds(int layer, const AnimatorTransition& transition, const StatePlay& play, float from,
                     float to) const {
    if (transition.exitTime) {
        const float exit = *transition.exitTime;
        const AnimatorState& state = StateOf(layer, play.state);
        // A looping state below 1 passes its exit time once in every pass.
        const bool eachPass = state.clip && state.clip->Loops() && exit < 1;
        // With an exit time of 0.75, going from 1.7 to 1.8 passes it, as the floors of 0.95 and
        // 1.05 differ; going from 1.8 to 1.9 does not. Playing backwards never passes it.
        if (eachPass && !(to > from && std::floor(from - exit) < std::floor(to - exit))) return false;
        // Otherwise the time is a threshold that stays met, so conditions may come true later. On
        // a looping state, 2 waits for two full passes.
        if (!eachPass && to < exit) return false;
    }
    for (const AnimatorCondition& c : transition.conditions) {
        const float v = values[std::size_t(c.parameter)];
        bool holds = false;
        switch (c.test) {
            case AnimatorCondition::Test::True: holds = v != 0; break;
            case AnimatorCondition::Test::False: holds = v == 0; break;
            case AnimatorCondition::Test::Greater: holds = v > c.threshold; break;
            case AnimatorCondition::Test::Less: holds = v < c.threshold; break;
            case AnimatorCondition::Test::Equals: holds = int(v) == int(c.threshold); break;
            case AnimatorCondition::Test::NotEqual: holds = int(v) != int(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::Take(int layer, const AnimatorTransition& transition) {
    // Only triggers that this transition tests are used up. They are cleared before the hooks run,
    // so one set again by a hook survives; layers stepped later in this update find them cleared.
    for (const AnimatorCondition& c : transition.conditions)
        if (controller->Parameters()[std::size_t(c.parameter)].type == ParameterType::Trigger)
            values[std::size_t(c.parameter)] = 0;
    LayerRun& run = layers[std::size_t(layer)];
    const StatePlay target{transition.target, transition.offset, true};
    // A cut leaves the old state, then enters the new one. In a cross-fade the new one is entered
    // now and StepLayer leaves the old one at the end.
    if (transition.duration <= 0) {
        const StatePlay leaving = run.current;
        run.current = target;
        Exit(layer, leaving);
        Enter(layer, run.current);
        return;
    }
    run.next = target;
    run.inTransition = true;
    run.transitionTime = 0;
    run.transitionDuration = transition.duration;
    Enter(layer, run.next);
}

void Animator::Enter(int layer, const StatePlay& play) { RunHooks(layer, play, EnterHook); }
void Animator::Exit(int layer, const StatePlay& play) { RunHooks(layer, play, ExitHook); }

void Animator::RunHooks(int layer, const StatePlay& play, int hook) {
    if (play.state < 0) return;
    auto& hooks = layers[std::size_t(layer)].behaviours[std::size_t(play.state)];
    if (hooks.empty()) return;
    const AnimatorStateInfo info = Info(layer, play);
    for (auto& h : hooks) {
        try {
            switch (hook) {
                case EnterHook: h->OnStateEnter(*this, info, layer); break;
                case UpdateHook: h->OnStateUpdate(*this, info, layer); break;
                default: h->OnStateExit(*this, info, layer); break;
            }
        } catch (const std::exception& e) {
            AnimatorLog()
                .WithField("object", Object().Path())
                .WithField("hook", std::string(h->TypeName()))
                .Error(std::string("a state hook failed: ") + e.what());
        }
    }
}

// ---- the pose ----

int Animator::BlendsOf(int layer, Blend (&blends)[2]) const {
    const LayerRun& run = layers[std::size_t(layer)];
    if (run.current.state < 0) return 0;
    if (!run.inTransition) {
        blends[0] = Blend{&run.current, 1};
        return 1;
    }
    // The two weights add up to 1: 0.1 seconds into a 0.4-second fade gives 0.75 and 0.25.
    const float f =
        run.transitionDuration > 0 ? std::clamp(run.transitionTime / run.transitionDuration, 0.0f, 1.0f) : 1;
    blends[0] = Blend{&run.current, 1 - f};
    blends[1] = Blend{&run.next, f};
    return 2;
}

void Animator::EvaluatePose() {
    auto& slots = pose->Slots();
    const std::size_t n = slots.size();
    acc.assign(n, Vec4(0));
    mask.assign(n, 0);
    for (int layer = 0; layer < int(layers.size()); ++layer) {
        Blend blends[2];
        const int count = BlendsOf(layer, blends);
        BlendLayer(layer, blends, count);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!mask[i]) continue;
        const PropertyTarget& target = slots[i].target;
        const std::uint8_t all = Pose::AllChannels(target.Kind());
        Vec4 value = acc[i];
        if ((mask[i] & all) != all) {
            // Channels that no state claimed are read back, so a clip that moves only x leaves y
            // and z to others.
            const Vec4 current = target.Get();
            for (int c = 0; c < 4; ++c)
                if (!(mask[i] & (1u << c))) value[c] = current[c];
        }
        // Compared with the last write, not the property itself: a value set by other code stays
        // until the blended one changes.
        if (value == out[i]) continue;
        target.Set(value);
        out[i] = value;
    }
}

void Animator::BlendLayer(int layer, const Blend* blends, int count) {
    LayerRun& run = layers[std::size_t(layer)];
    const float layerWeight = layer == 0 ? 1 : run.weight;
    if (count == 0 || layerWeight <= 0) return;
    auto& slots = pose->Slots();
    const std::size_t n = slots.size();
    // The first layer starts from each state's fallback (rest values, or as things are); a
    // later one from the pose below it, and changes only what its states animate.
    if (layer == 0) {
        for (int b = 0; b < count; ++b) {
            const bool defaults = StateOf(layer, blends[b].play->state).writeDefaults;
            for (std::size_t i = 0; i < n; ++i) {
                // The weights add up to 1, so this is a mean: a rest value of 10 at 0.75 and a
                // last written value of 20 at 0.25 give 12.5.
                acc[i] += blends[b].weight * (defaults ? slots[i].rest : out[i]);
                // Claiming every channel makes EvaluatePose restore even properties the clip does
                // not animate.
                if (defaults) mask[i] = Pose::AllChannels(slots[i].target.Kind());
            }
        }
    }
    // The accumulated pose stays untouched as the base while the states add to this copy, so a
    // second state does not build on the first.
    scratch = acc;
    layerMask.assign(n, 0);
    for (int b = 0; b < count; ++b) {
        const StatePlay& play = *blends[b].play;
        Pose::BoundClip* clip = run.clips[std::size_t(play.state)];
        if (!clip) continue;
        const AnimatorState& state = StateOf(layer, play.state);
        const bool defaults = layer == 0 && state.writeDefaults;
        const float localTime = clip->clip->LocalTime(play.normalized * ClipSeconds(layer, play.state),
                                                      clip->clip->Loops() ? clip->clip->Wrap() : WrapMode::Once);
        for (Pose::BoundTrack& t : clip->tracks) {
            if (t.track->IsDiscrete()) {
                // Discrete values cannot be mixed, so the blend weights play no part; in a
                // cross-fade the next state is shown after the current one.
                pose->ShowDiscrete(t, localTime);
                continue;
            }
            const std::size_t i = std::size_t(t.slot);
            const ValueKind kind = slots[i].target.Kind();
            Vec4 v(0);
            Pose::Evaluate(*t.track, localTime, v);
            for (int c = 0; c < 4; ++c) {
                if (!(t.track->channels & (1u << c))) continue;
                const float from = layer == 0 ? (defaults ? slots[i].rest[c] : out[i][c]) : acc[i][c];
                // Adds each state's weighted distance from the start: from 0, states showing 10
                // and 20 at half each give 15. Working with distances also lets angles cross their
                // wrap.
                scratch[i][c] += blends[b].weight * Change(kind, from, v[c]);
            }
            layerMask[i] |= t.track->channels;
        }
        // Float parameters that the clip drives.
        const auto& parameterTracks = run.parameterTracks[std::size_t(play.state)];
        for (std::size_t k = 0; k < parameterTracks.size(); ++k) {
            const int p = parameterTracks[k];
            if (p < 0) continue;
            float& value = values[std::size_t(p)];
            const float driven = clip->clip->ParameterTracks()[k].curve.Evaluate(localTime);
            // Moves part of the way: 2 driven to 6 at weight 0.25 becomes 3. Transitions test it
            // in the next update, since the layers were stepped before.
            value += layerWeight * blends[b].weight * (driven - value);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!layerMask[i]) continue;
        const ValueKind kind = slots[i].target.Kind();
        // A later layer at weight 0.5 goes halfway from the pose below to its own: 4 and 10 give
        // 7.
        for (int c = 0; c < 4; ++c)
            if (layerMask[i] & (1u << c)) acc[i][c] += layerWeight * Change(kind, acc[i][c], scratch[i][c]);
        mask[i] |= layerMask[i];
    }
}

// ---- life ----

void Animator::Created() { EnsureBound(); }

void Animator::Enabled() { AnimationSystem::Of(GetScene()).Add(*this, Animated::Group::Clips); }

void Animator::Disabled() {
    AnimationSystem::Of(GetScene()).Remove(*this);
    // Reset here, so queries on a disabled animator report the defaults. Properties keep what was
    // last written; nothing here returns them to rest.
    if (!keepStateOnDisable) ResetStates();
}

}  // namespace Zestory
