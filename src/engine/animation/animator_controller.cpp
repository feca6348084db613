/*
 * Reads an animator graph from a parsed document and answers lookups in it by name or hash. Load
 * takes the parameters first, because states and conditions turn parameter names into indexes as
 * they are read. Within a layer the states come before the transitions, which point at states by
 * position. Once loaded, the animator works with these indexes instead of names. The readers count
 * on Fail not to return, since the lines after a check use the value that was checked.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/scene/fields.h"

namespace Zestory {

ZESTORY_DATA_ASSET(AnimatorController);

namespace {

constexpr EnumName ParameterTypeNames[] = {
    {"Float", int(ParameterType::Float)},
    {"Int", int(ParameterType::Int)},
    {"Bool", int(ParameterType::Bool)},
    {"Trigger", int(ParameterType::Trigger)},
};

// Cuts spaces only, not tabs. The result views the caller's characters, so it must not outlive
// them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

int AnimatorHash(std::string_view name) {
    // This is 32-bit FNV-1a, in unsigned arithmetic so that overflow wraps. The names Walk and
    // walk give different numbers.
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // Without this cast, a byte above 127 would spread its sign into the upper bits where char
        // is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// The index is what conditions, speeds and parameter tracks store, so the order of the parameters
// must not change after loading.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return int(i);
    return -1;
}

int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    const auto& states = layers[std::size_t(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return int(i);
    return -1;
}

// The first match in layer order wins. The graph's states keep the clip alive, so the pointer must
// not outlast them.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const AnimatorLayer& layer : layers)
        for (const AnimatorState& state : layer.states)
            if (state.clip && state.clip->Name() == name) return state.clip.get();
    return nullptr;
}

void AnimatorController::Load(const DataNode& document, FieldReader& reader) {
    document.CheckKeys({"parameters", "layers"}, "an animator graph");
    if (const DataNode* p = document.Find("parameters")) ReadParameters(*p);
    const DataNode* list = document.Find("layers");
    if (!list || !list->IsSequence() || list->Items().empty())
        document.Fail("an animator graph needs a list of layers");
    for (const DataNode& layer : list->Items()) layers.push_back(ReadLayer(layer, reader));
}

void AnimatorController::ReadParameters(const DataNode& node) {
    if (!node.IsMap()) node.Fail("expected parameters by name: {Walk: Trigger, Speed: {type: Float, default: 1}}");
    for (const auto& [name, value] : node.Entries()) {
        AnimatorParameter parameter;
        parameter.name = name;
        parameter.hash = AnimatorHash(name);
        // The short form, Walk: Trigger, is itself the type; the long form is a map that names it
        // under type.
        const DataNode* type = &value;
        if (value.IsMap()) {
            value.CheckKeys({"type", "default"}, "a parameter");
            type = value.Find("type");
            if (!type) value.Fail("a parameter needs a 'type'");
        }
        parameter.type = ParameterType(detail::ReadEnum(*type, ParameterTypeNames));
        if (const DataNode* d = value.Find("default")) {
            // Each type is kept as a float, so a Bool default of true becomes 1.
            switch (parameter.type) {
                case ParameterType::Float: parameter.defaultValue = float(d->AsDouble()); break;
                case ParameterType::Int: parameter.defaultValue = float(d->AsInt()); break;
                case ParameterType::Bool: parameter.defaultValue = d->AsBool() ? 1.0f : 0.0f; break;
                case ParameterType::Trigger: d->Fail("a trigger has no default");
            }
        }
        parameters.push_back(std::move(parameter));
    }
}

AnimatorLayer AnimatorController::ReadLayer(const DataNode& node, FieldReader& reader) {
    if (!node.IsMap()) node.Fail("expected a layer: {name, states}");
    node.CheckKeys({"name", "weight", "default", "states", "anyState"}, "a layer");
    AnimatorLayer layer;
    if (const DataNode* n = node.Find("name")) layer.name = n->Text();
    if (const DataNode* w = node.Find("weight")) layer.weight = float(w->AsDouble());
    const DataNode* states = node.Find("states");
    if (!states || !states->IsMap() || states->Entries().empty())
        node.Fail("a layer needs its states by name: {Idle: {clip: ...}}");
    // Transitions may name states further down.
    std::vector<std::string> names;
    // The loops walk the same entries, so a position here is also the state's index in
    // layer.states; transition targets and the default state rely on it.
    for (const auto& [name, value] : states->Entries()) names.push_back(name);
    for (const auto& [name, value] : states->Entries()) {
        layer.states.push_back(ReadState(name, value, reader));
        // Set here because ReadState returns early for a state without a body, which needs its
        // hash too.
        layer.states.back().hash = AnimatorHash(name);
    }
    for (const auto& [name, value] : states->Entries()) {
        if (!value.IsMap()) continue;
        const DataNode* transitions = value.Find("transitions");
        if (!transitions) continue;
        if (!transitions->IsSequence()) transitions->Fail("expected a list of transitions");
        const std::size_t index = std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
        for (const DataNode& t : transitions->Items())
            layer.states[index].transitions.push_back(ReadTransition(t, names));
    }
    if (const DataNode* any = node.Find("anyState")) {
        if (!any->IsSequence()) any->Fail("expected a list of transitions");
        for (const DataNode& t : any->Items()) layer.anyState.push_back(ReadTransition(t, names));
    }
    if (const DataNode* d = node.Find("default")) {
        auto found = std::find(names.begin(), names.end(), d->Text());
        if (found == names.end()) d->Fail("the layer has no state '" + d->Text() + "'");
        layer.defaultState = int(found - names.begin());
    }
    return layer;
}

AnimatorState AnimatorController::ReadState(const std::string& name, const DataNode& node, FieldReader& reader) {
    AnimatorState state;
    state.name = name;
    if (node.IsNull()) return state;
    if (!node.IsMap()) node.Fail("expected a state: {clip, speed, transitions}");
    node.CheckKeys({"clip", "speed", "speedParameter", "writeDefaults", "behaviours", "transitions"}, "a state");
    if (const DataNode* c = node.Find("clip")) FieldCodec<std::shared_ptr<AnimationClip>>::Read(*c, state.clip, reader);
    if (const DataNode* s = node.Find("speed")) state.speed = float(s->AsDouble());
    if (const DataNode* p = node.Find("speedParameter")) {
        // Resolved at once, which is why parameters are read before layers. Only a Float will do,
        // as the animator multiplies the speed by the raw value.
        state.speedParameter = FindParameter(AnimatorHash(p->Text()));
        if (state.speedParameter < 0 || parameters[std::size_t(state.speedParameter)].type != ParameterType::Float)
            p->Fail("no Float parameter '" + p->Text() + "'");
    }
    if (const DataNode* w = node.Find("writeDefaults")) state.writeDefaults = w->AsBool();
    if (const DataNode* b = node.Find("behaviours")) state.behaviours = ReadBehaviours(*b, reader);
    return state;
}

AnimatorTransition AnimatorController::ReadTransition(const DataNode& node,
                                                      const std::vector<std::string>& stateNames) {
    if (!node.IsMap()) node.Fail("expected a transition: {to, when, exitTime, duration}");
    node.CheckKeys({"to", "when", "exitTime", "duration", "offset", "toSelf"}, "a transition");
    AnimatorTransition transition;
    const DataNode* to = node.Find("to");
    if (!to) node.Fail("a transition needs 'to'");
    auto found = std::find(stateNames.begin(), stateNames.end(), to->Text());
    if (found == stateNames.end()) to->Fail("the layer has no state '" + to->Text() + "'");
    transition.target = int(found - stateNames.begin());
    if (const DataNode* when = node.Find("when")) {
        if (!when->IsSequence()) when->Fail("expected a list of conditions: [Walk, \"Speed > 0.1\"]");
        for (const DataNode& c : when->Items()) transition.conditions.push_back(ReadCondition(c));
    }
    if (const DataNode* e = node.Find("exitTime")) {
        // Counted in passes of the state, not seconds: 0.9 is near the end of the first pass.
        transition.exitTime = float(e->AsDouble());
        if (*transition.exitTime < 0) e->Fail("an exit time cannot be negative");
    }
    if (const DataNode* d = node.Find("duration")) {
        // In seconds; 0 makes the animator cut to the target without a cross-fade.
        transition.duration = float(d->AsDouble());
        if (transition.duration < 0) d->Fail("a duration cannot be negative");
    }
    if (const DataNode* o = node.Find("offset")) transition.offset = float(o->AsDouble());
    // The animator asks for this only on any-state transitions; a state's own transition may lead
    // back to itself without it.
    if (const DataNode* s = node.Find("toSelf")) transition.toSelf = s->AsBool();
    // With neither, the transition would hold on each step and the state would be left on the
    // first one.
    if (transition.conditions.empty() && !transition.exitTime)
        node.Fail("a transition needs a condition or an exit time");
    return transition;
}

AnimatorCondition AnimatorController::ReadCondition(const DataNode& node) const {
    const std::string_view text = Trim(node.Text());
    // Tried in this order, and the first operator found splits the text. There is no >= or <=:
    // Speed >= 1 splits at > and leaves "= 1", which then fails as a number.
    static constexpr std::pair<std::string_view, AnimatorCondition::Test> operators[] = {
        {"==", AnimatorCondition::Test::Equals},
        {"!=", AnimatorCondition::Test::NotEqual},
        {">", AnimatorCondition::Test::Greater},
        {"<", AnimatorCondition::Test::Less},
    };
    AnimatorCondition condition;
    std::string_view name = text;
    std::string_view number;
    for (const auto& [op, test] : operators) {
        const std::size_t at = text.find(op);
        if (at == std::string_view::npos) continue;
        // Speed > 0.1 gives the name Speed and the number 0.1; a text without an operator stays
        // whole as the name, with an empty number.
        name = Trim(text.substr(0, at));
        number = Trim(text.substr(at + op.size()));
        condition.test = test;
        break;
    }
    // !Open has no operator, so its number is empty and the leading mark makes it a test for
    // false.
    const bool negated = number.empty() && !name.empty() && name.front() == '!';
    if (negated) {
        name = Trim(name.substr(1));
        condition.test = AnimatorCondition::Test::False;
    }
    condition.parameter = FindParameter(AnimatorHash(name));
    if (condition.parameter < 0) node.Fail("no parameter '" + std::string(name) + "'");
    const ParameterType type = parameters[std::size_t(condition.parameter)].type;
    if (number.empty()) {
        // A Bool may stand bare or negated and a Trigger only bare, while Float and Int need a
        // number to compare with.
        if (type != ParameterType::Bool && (type != ParameterType::Trigger || negated))
            node.Fail("'" + std::string(name) + "' needs a comparison, such as " + std::string(name) + " > 0");
        return condition;
    }
    if (type == ParameterType::Bool || type == ParameterType::Trigger)
        node.Fail("'" + std::string(name) + "' is a switch: write " + std::string(name) + " or !" + std::string(name));
    const bool equality =
        condition.test == AnimatorCondition::Test::Equals || condition.test == AnimatorCondition::Test::NotEqual;
    // The animator compares these as whole numbers, so Floats are refused: 0.2 and 0.9 would both
    // count as 0.
    if (equality && type != ParameterType::Int) node.Fail("only whole numbers compare with == and !=");
    double value = 0;
    const char* end = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // The number must use up the text: 3x reads as 3 but stops at x and fails. A leading plus sign
    // fails too.
    if (ec != std::errc() || ptr != end)
        node.Fail("expected a number after the comparison, not '" + std::string(number) + "'");
    condition.threshold = float(value);
    return condition;
}

std::vector<std::shared_ptr<StateBehaviour>> AnimatorController::ReadBehaviours(const DataNode& node,
                                                                                FieldReader& reader) {
    if (!node.IsSequence()) node.Fail("expected a list of state hooks: [Name, {Name: {field: value}}]");
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;
    for (const DataNode& item : node.Items()) {
        const DataNode* nameNode = &item;
        const DataNode* fieldsNode = nullptr;
        // Two forms: a bare name, or a map of one entry whose key is the name and whose value
        // holds the fields.
        if (item.IsMap()) {
            if (item.Entries().size() != 1) item.Fail("expected one state hook: {Name: {field: value}}");
            fieldsNode = &item.Entries().front().second;
        }
        const std::string name = item.IsMap() ? item.Entries().front().first : nameNode->Text();
        StateBehaviourRegistry::Factory make = StateBehaviourRegistry::Find(name);
        if (!make) item.Fail("unknown state hook '" + name + "'");
        // This one is a pattern kept by the graph. Each animator makes its own copy when it binds,
        // so what a hook stores in itself is not shared between animators.
        std::shared_ptr<StateBehaviour> behaviour = make();
        if (fieldsNode)
            reader.ReadFields(
                *fieldsNode, [&behaviour](Fields& f) { behaviour->Describe(f); }, name);
        behaviours.push_back(std::move(behaviour));
    }
    return behaviours;
}

}  // namespace Zestory
