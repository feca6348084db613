/*
 * Offers two separate checks on configuration messages. The first walks a protobuf message by
 * reflection, compares its fields with the validator rules attached to them as options, and
 * gathers a line of text for each breach instead of stopping at the first. The second unfolds a
 * mix graph depth first from the entry points that the product entries name for it, and gathers
 * the sets of vertex ids it reaches. Each public function builds its own helper object, so nothing
 * is shared between calls.
 */
#include "balance_rules.h"

#include <algorithm>
#include <map>
#include <regex>

#include "validator.pb.h"

namespace Zestory::Testing {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// The list is only ever added to, so a fresh Checker is needed for each separate result. Check
// walks the messages and hands single values to CheckValue, which picks the comparison by type.
struct Checker {
    std::vector<std::string> breaches;

    void Breach(const std::string& path, const std::string& rule) { breaches.push_back(path + ": " + rule); }

    // Both bounds are exclusive: with int_gt 0 a value of 0 is a breach and 1 is not.
    void CheckInteger(const std::string& path, int64_t value, const validator::FieldValidator& rule) {
        if (rule.has_int_gt() && !(value > rule.int_gt())) Breach(path, "int_gt " + std::to_string(rule.int_gt()));
        if (rule.has_int_lt() && !(value < rule.int_lt())) Breach(path, "int_lt " + std::to_string(rule.int_lt()));
    }

    // The bounds are signed, and casting a negative one would wrap it: -1 would become the largest
    // uint64_t and int_gt -1 would reject every value. So a negative lower bound counts as met,
    // and an upper bound of 0 or less is a breach for any value, since nothing unsigned lies below
    // it.
    void CheckUnsigned(const std::string& path, uint64_t value, const validator::FieldValidator& rule) {
        if (rule.has_int_gt() && rule.int_gt() >= 0 && !(value > uint64_t(rule.int_gt()))) {
            Breach(path, "int_gt " + std::to_string(rule.int_gt()));
        }
        if (rule.has_int_lt() && (rule.int_lt() <= 0 || !(value < uint64_t(rule.int_lt())))) {
            Breach(path, "int_lt " + std::to_string(rule.int_lt()));
        }
    }

    // The comparisons are negated rather than reversed so that NaN, for which each of them is
    // false, breaches every bound that is set.
    void CheckFloat(const std::string& path, double value, const validator::FieldValidator& rule) {
        if (rule.has_float_gt() && !(value > rule.float_gt())) Breach(path, "float_gt");
        if (rule.has_float_lt() && !(value < rule.float_lt())) Breach(path, "float_lt");
        if (rule.has_float_gte() && !(value >= rule.float_gte())) Breach(path, "float_gte");
        if (rule.has_float_lte() && !(value <= rule.float_lte())) Breach(path, "float_lte");
    }

    // Length is counted in bytes, so a two-byte UTF-8 letter counts as 2. The pattern has to match
    // the whole value: `a+` accepts "aa" but not "aab". A pattern that std::regex cannot parse
    // throws out of the check instead of being listed as a breach.
    void CheckString(const std::string& path, const std::string& value, const validator::FieldValidator& rule) {
        const auto length = int64_t(value.size());
        if (rule.has_string_not_empty() && rule.string_not_empty() && value.empty()) Breach(path, "string_not_empty");
        if (rule.has_length_gt() && !(length > rule.length_gt())) Breach(path, "length_gt");
        if (rule.has_length_lt() && !(length < rule.length_lt())) Breach(path, "length_lt");
        if (rule.has_length_eq() && length != rule.length_eq()) Breach(path, "length_eq");
        if (rule.has_regex() && !std::regex_match(value, std::regex(rule.regex()))) Breach(path, "regex");
    }

    // One value of a field: the element `index` of a repeated field, or the singular value (-1).
    void CheckValue(const Message& message, const FieldDescriptor& field, int index, const std::string& path,
                    const validator::FieldValidator& rule) {
        const Reflection& reflection = *message.GetReflection();
        // Reflection has separate getters for singular and repeated fields and treats the wrong
        // kind as a fatal error, so each case below has to choose by this flag.
        const bool repeated = index >= 0;
        switch (field.cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT32:
                CheckInteger(path,
                             repeated ? reflection.GetRepeatedInt32(message, &field, index)
                                      : reflection.GetInt32(message, &field),
                             rule);
                break;
            case FieldDescriptor::CPPTYPE_INT64:
                CheckInteger(path,
                             repeated ? reflection.GetRepeatedInt64(message, &field, index)
                                      : reflection.GetInt64(message, &field),
                             rule);
                break;
            // Read as a number, not as a descriptor, so the integer bounds apply to it directly.
            case FieldDescriptor::CPPTYPE_ENUM:
                CheckInteger(path,
                             repeated ? reflection.GetRepeatedEnumValue(message, &field, index)
                                      : reflection.GetEnumValue(message, &field),
                             rule);
                break;
            case FieldDescriptor::CPPTYPE_UINT32:
                CheckUnsigned(path,
                              repeated ? reflection.GetRepeatedUInt32(message, &field, index)
                                       : reflection.GetUInt32(message, &field),
                              rule);
                break;
            case FieldDescriptor::CPPTYPE_UINT64:
                CheckUnsigned(path,
                              repeated ? reflection.GetRepeatedUInt64(message, &field, index)
                                       : reflection.GetUInt64(message, &field),
                              rule);
                break;
            case FieldDescriptor::CPPTYPE_FLOAT:
                CheckFloat(path,
                           repeated ? reflection.GetRepeatedFloat(message, &field, index)
                                    : reflection.GetFloat(message, &field),
                           rule);
                break;
            case FieldDescriptor::CPPTYPE_DOUBLE:
                CheckFloat(path,
                           repeated ? reflection.GetRepeatedDouble(message, &field, index)
                                    : reflection.GetDouble(message, &field),
                           rule);
                break;
            // Covers bytes fields as well, which share this C++ type.
            case FieldDescriptor::CPPTYPE_STRING:
                CheckString(path,
                            repeated ? reflection.GetRepeatedString(message, &field, index)
                                     : reflection.GetString(message, &field),
                            rule);
                break;
            // Bool values have no rule here, and messages never get this far because Check
            // descends into them itself.
            default: break;
        }
    }

    // Visits the fields in declaration order, set or not, and calls itself for nested messages.
    // The path grows on the way down, so a breach reads like `root.items[2].id: int_gt 0`.
    void Check(const Message& message, const std::string& path) {
        const Reflection& reflection = *message.GetReflection();
        const auto& descriptor = *message.GetDescriptor();
        for (int i = 0; i < descriptor.field_count(); ++i) {
            const FieldDescriptor& field = *descriptor.field(i);
            const std::string fieldPath = path + "." + field.name();
            const bool hasRule = field.options().HasExtension(validator::field);
            // Without the option this is an empty rule whose has_ calls are all false, so the
            // count and presence checks below need no test of hasRule.
            const validator::FieldValidator rule =
                hasRule ? field.options().GetExtension(validator::field) : validator::FieldValidator();
            const bool isMessage = field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE;
            if (field.is_repeated()) {
                const int count = reflection.FieldSize(message, &field);
                // The count rules concern the list itself and hold for messages and plain values
                // alike; an empty list breaches a minimum of 1.
                if (rule.has_repeated_count_min() && count < rule.repeated_count_min()) {
                    Breach(fieldPath, "repeated_count_min " + std::to_string(rule.repeated_count_min()));
                }
                if (rule.has_repeated_count_max() && count > rule.repeated_count_max()) {
                    Breach(fieldPath, "repeated_count_max " + std::to_string(rule.repeated_count_max()));
                }
                for (int index = 0; index < count; ++index) {
                    const std::string elementPath = fieldPath + "[" + std::to_string(index) + "]";
                    if (isMessage) {
                        // Descends even when the list has no rule of its own, because the fields
                        // inside the element may have some.
                        Check(reflection.GetRepeatedMessage(message, &field, index), elementPath);
                    } else if (hasRule) {
                        CheckValue(message, field, index, elementPath, rule);
                    }
                }
                continue;
            }
            if (isMessage) {
                const bool present = reflection.HasField(message, &field);
                // A message in a oneof may rightly be absent, as another member can be the one
                // that is set, so it is not reported.
                if (rule.msg_exists() && !present && !field.containing_oneof()) Breach(fieldPath, "msg_exists");
                // An absent message is not entered: its fields would read as defaults and breach
                // rules such as int_gt 0 for data nobody supplied. This also ends the recursion
                // for message types that contain themselves.
                if (present) Check(reflection.GetMessage(message, &field), fieldPath);
                continue;
            }
            // Runs for unset fields too, with their default value, so a number left out under
            // int_gt 0 is reported.
            if (hasRule) CheckValue(message, field, -1, fieldPath, rule);
        }
    }
};

// Unfolds a graph by the reading rules of the mix graphs: steps out of a vertex, in order, are its
// AbsoluteMVT and then the targets of every transition whose conditions hold on the path; a step
// adds the target and those of its dependent vertices that are not on the path.
class Unfolder {
public:
    // Keeps pointers into the graph, which must therefore outlive this object. If an id occurs
    // twice, emplace keeps the first vertex.
    explicit Unfolder(const config_game::MixGraph& graph) {
        for (const auto& vertex : graph.mixvertices()) vertices.emplace(vertex.mixvertexid(), &vertex);
    }

    // The entry with its dependents is a combination already, before any step: entry 1 with
    // dependent 5 gives {1, 5}. An entry id that the graph lacks adds nothing.
    void FromEntry(uint32_t entry) {
        const auto* vertex = Find(entry);
        if (!vertex) return;
        std::vector<uint32_t> path{entry};
        Combination root = WithDependents(*vertex, path);
        combinations.insert(root);
        Recurse(*vertex, root, path);
    }

    // Collects over all calls of FromEntry; a combination reached by several paths is kept once.
    std::set<Combination> combinations;

private:
    const config_game::MixVertex* Find(uint32_t id) const {
        const auto found = vertices.find(id);
        return found == vertices.end() ? nullptr : found->second;
    }

    // The path holds only the entry and the vertices stepped to. Dependents join the combination
    // but not the path, so they neither satisfy nor block a transition's conditions.
    static bool OnPath(const std::vector<uint32_t>& path, uint32_t id) {
        return std::find(path.begin(), path.end(), id) != path.end();
    }

    Combination WithDependents(const config_game::MixVertex& vertex, const std::vector<uint32_t>& path) const {
        Combination result;
        for (uint32_t dependent : vertex.dependentvertices()) {
            if (!OnPath(path, dependent)) result.insert(dependent);
        }
        result.insert(vertex.mixvertexid());
        return result;
    }

    // Refusing a target already on the path is what ends the walk on a cyclic graph, since no path
    // can then be longer than the number of vertices.
    void Step(const Combination& from, uint32_t target, const std::vector<uint32_t>& path) {
        const auto* vertex = Find(target);
        if (!vertex || OnPath(path, target)) return;
        Combination next = WithDependents(*vertex, path);
        // A combination only grows along a path. From {1, 5} on path [1], a step to 2 with
        // dependents 1 and 6 skips 1, gives {2, 6} and merges to {1, 2, 5, 6}.
        next.insert(from.begin(), from.end());
        combinations.insert(next);
        // A copy, because the caller goes on to try sibling targets with the path as it was.
        auto longer = path;
        longer.push_back(target);
        // Goes on even if the combination was known already: the same set can be reached by
        // another path, on which other transitions hold.
        Recurse(*vertex, next, longer);
    }

    void Recurse(const config_game::MixVertex& vertex, const Combination& at, const std::vector<uint32_t>& path) {
        for (uint32_t target : vertex.absolutemvt()) Step(at, target, path);
        for (const auto& transition : vertex.mixvertextransitions()) {
            // An empty list of required vertices counts as met, and so does an empty list of
            // excluded ones, so a transition without conditions is always taken. On path [1, 2],
            // one that requires 1 and excludes 3 holds; once 3 is on the path it no longer does.
            const bool contains =
                std::all_of(transition.containsvertices().begin(), transition.containsvertices().end(),
                            [&](uint32_t id) { return OnPath(path, id); });
            const bool excludes =
                std::none_of(transition.doesnotcontainsvertices().begin(), transition.doesnotcontainsvertices().end(),
                             [&](uint32_t id) { return OnPath(path, id); });
            if (!contains || !excludes) continue;
            for (uint32_t target : transition.transitionvertices()) Step(at, target, path);
        }
    }

    std::map<uint32_t, const config_game::MixVertex*> vertices;
};

}  // namespace

// `path` is the prefix of each reported line, usually a name for the message. An empty result
// means that no rule was breached.
std::vector<std::string> FieldRuleBreaches(const Message& message, const std::string& path) {
    Checker checker;
    checker.Check(message, path);
    return checker.breaches;
}

std::set<Combination> Combinations(const config_game::MixGraph& graph,
                                   const config_game::ConfigProductsGraphEntry& entries) {
    Unfolder unfolder(graph);
    for (const auto& product : entries.products()) {
        for (const auto& container : product.containers()) {
            // Entry points are ids within one graph, so those of containers that refer to another
            // graph must not be looked up in this one.
            if (container.graphid() != graph.mixgraphid()) continue;
            for (uint32_t entry : container.graphentrypointids()) unfolder.FromEntry(entry);
        }
    }
    // The result holds plain ids and no pointers, so it stays valid after the graph is gone.
    return unfolder.combinations;
}

}  // namespace Zestory::Testing
