/*
 * Reads, copies and checks the fields that a type's Describe declares, and finds the operations it
 * offers by name. CollectFields runs Describe against a collector, and the other field functions
 * walk the resulting slots, calling each slot's type table. FindOperation runs the same Describe
 * with a visitor that ignores fields. References and bindings name objects that may not exist yet,
 * so their codecs only queue a step with FieldReader::Defer, and the field stays unset until that
 * step has run.
 */
#include "engine/scene/fields.h"

#include <cctype>
#include <limits>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

// Leaves WantsOperations false, so a Describe run for fields builds no invokers. Each slot points
// into the described object, which must stay in place while the slots are used.
class SlotCollector : public Fields {
public:
    std::vector<FieldSlot> slots;

protected:
    void Declare(const FieldSlot& slot) override { slots.push_back(slot); }
};

class OperationFinder : public Fields {
public:
    explicit OperationFinder(std::string_view wanted) : wanted(wanted) {}
    std::optional<OperationInfo> found;

protected:
    void Declare(const FieldSlot&) override {}
    bool WantsOperations() const override { return true; }
    void DeclareOperation(std::string_view name, OperationArg arg, Binding::Invoker call) override {
        // The last declaration wins, so a derived class's operation replaces its base's.
        if (name == wanted) found = OperationInfo{arg, std::move(call)};
    }

private:
    std::string_view wanted;
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

template <int N>
glm::vec<N, float> ReadVector(const DataNode& node) {
    if (!node.IsSequence() || node.Items().size() != std::size_t(N))
        node.Fail("expected a list of " + std::to_string(N) + " numbers");
    glm::vec<N, float> value;
    for (int i = 0; i < N; ++i) value[i] = float(node.Items()[i].AsDouble());
    return value;
}

std::string ArgumentKindName(Fields::OperationArg arg) {
    switch (arg) {
        case Fields::OperationArg::None: return "no argument";
        case Fields::OperationArg::Int: return "a whole number";
        case Fields::OperationArg::Text: return "a text";
    }
    return "";
}

// The kinds must match exactly, with no conversion: an operation taking an int refuses both a
// missing argument and the text "2".
bool ArgumentFits(Fields::OperationArg arg, const Binding::Argument& argument) {
    switch (arg) {
        case Fields::OperationArg::None: return std::holds_alternative<std::monostate>(argument);
        case Fields::OperationArg::Int: return std::holds_alternative<int>(argument);
        case Fields::OperationArg::Text: return std::holds_alternative<std::string>(argument);
    }
    return false;
}

}  // namespace

std::vector<FieldSlot> CollectFields(const std::function<void(Fields&)>& describe) {
    SlotCollector collector;
    describe(collector);
    return std::move(collector.slots);
}

// Pairs fields by position, not by name, so both Describe calls must declare the same fields in
// the same order. TypeOf and EnumType give one table per C++ type, so equal table pointers mean
// that both void pointers can be cast alike; a pair that differs is skipped. With lists of 5 and 3
// slots, only the first 3 are looked at.
void CopyFields(const std::function<void(Fields&)>& describeTo, const std::function<void(Fields&)>& describeFrom,
                const CloneMap& map) {
    const std::vector<FieldSlot> to = CollectFields(describeTo);
    const std::vector<FieldSlot> from = CollectFields(describeFrom);
    const std::size_t count = std::min(to.size(), from.size());
    for (std::size_t i = 0; i < count; ++i)
        if (to[i].type == from[i].type) to[i].type->copy(to[i], from[i], map);
}

// A reference is set only once its deferred step has run, so checking earlier would report it as
// missing. Types whose codec has no IsSet count as set.
void CheckRequired(const std::function<void(Fields&)>& describe, const SourcePlace& place, std::string_view owner) {
    for (const FieldSlot& slot : CollectFields(describe))
        if (slot.need == FieldNeed::Required && !slot.type->isSet(slot))
            throw ContentError(place, std::string(owner) + " needs '" + std::string(slot.name) + "'");
}

std::optional<OperationInfo> FindOperation(Component& component, std::string_view name) {
    OperationFinder finder(name);
    component.Describe(finder);
    return std::move(finder.found);
}

void FieldReader::ReadFields(const DataNode& map, const std::function<void(Fields&)>& describe,
                             std::string_view owner) {
    if (map.IsNull()) return;
    if (!map.IsMap()) map.Fail("expected the fields of " + std::string(owner));
    const std::vector<FieldSlot> slots = CollectFields(describe);
    for (const auto& [key, value] : map.Entries()) {
        const FieldSlot* slot = nullptr;
        // The search does not stop at a match: when a derived class declares a name again after
        // its base, the later slot is the one read.
        for (const auto& s : slots)
            if (s.name == key) slot = &s;
        if (!slot) value.Fail(std::string(owner) + " has no field '" + key + "'");
        slot->type->read(*slot, value, *this);
    }
}

// ---- Binding ----

bool Binding::ParseText(std::string_view text, std::string& component, std::string& operation, Argument& argument) {
    // For LeaveMatchPopup.Confirm(2) the dot is at 15, cls is the 15 characters before it, op is
    // Confirm, tail is (2) and inner is 2, which gives the int 2. Spaces around the whole text,
    // the brackets and the argument are dropped.
    text = Trim(text);
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view cls = text.substr(0, dot);
    std::string_view rest = text.substr(dot + 1);
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && IsNameChar(rest[nameEnd])) ++nameEnd;
    if (nameEnd == 0) return false;
    for (char c : cls)
        if (!IsNameChar(c)) return false;
    const std::string_view op = rest.substr(0, nameEnd);
    std::string_view tail = Trim(rest.substr(nameEnd));
    Argument parsed;
    if (!tail.empty()) {
        if (tail.front() != '(' || tail.back() != ')') return false;
        const std::string_view inner = Trim(tail.substr(1, tail.size() - 2));
        // The size test keeps a lone quote mark from matching itself. What lies between the quotes
        // is taken as it is, with no escapes.
        if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') && inner.back() == inner.front()) {
            parsed = std::string(inner.substr(1, inner.size() - 2));
        } else {
            long long value = 0;
            std::size_t i = 0;
            const bool negative = !inner.empty() && inner[0] == '-';
            if (negative) i = 1;
            // Refuses empty brackets and a lone minus; an operation without an argument is written
            // without brackets.
            if (i >= inner.size()) return false;
            for (; i < inner.size(); ++i) {
                if (!std::isdigit(static_cast<unsigned char>(inner[i]))) return false;
                value = value * 10 + (inner[i] - '0');
                // Testing after each digit keeps value far below the limit of long long, however
                // many digits follow. The sign is applied later, so the limit is the same on both
                // sides of zero.
                if (value > std::numeric_limits<int>::max()) return false;
            }
            parsed = int(negative ? -value : value);
        }
    }
    // The outputs are written only now, so a refused text leaves them as they were.
    component = std::string(cls);
    operation = std::string(op);
    argument = std::move(parsed);
    return true;
}

bool Binding::Bind(Component& to, std::string_view operation, Argument arg) {
    auto op = FindOperation(to, operation);
    // Nothing has been changed yet, so a failed Bind keeps the earlier binding.
    if (!op || !ArgumentFits(op->arg, arg)) return false;
    componentName = std::string(to.TypeName());
    operationName = std::string(operation);
    argument = std::move(arg);
    target = Ref<Component>(to);
    call = std::move(op->call);
    return true;
}

void Binding::Invoke() const {
    if (Component* c = target.Get(); c && call) call(*c, argument);
}

void FieldCodec<Binding>::Read(const DataNode& node, Binding& value, FieldReader& reader) {
    // Cleared first, so that null, empty or refused text leaves the field unbound and not tied to
    // an earlier target.
    value = Binding();
    if (node.IsNull() || (node.IsScalar() && node.Text().empty())) return;
    std::string component;
    std::string operation;
    Binding::Argument argument;
    if (!Binding::ParseText(node.Text(), component, operation, argument))
        node.Fail("expected Class.Operation, Class.Operation(number) or Class.Operation(\"text\")");
    SceneObject* holder = reader.Holder();
    if (!holder) node.Fail("operations can only be bound inside templates");
    if (!ComponentRegistry::Find(component)) node.Fail("unknown component '" + component + "'");
    value.componentName = component;
    value.operationName = operation;
    value.argument = argument;
    // The field's address is kept until the deferred step, so the field must not move before then.
    // The list codec resizes before it reads its elements, which keeps their addresses steady.
    Binding* field = &value;
    reader.Defer([field, at = node, holder] {
        Component* target = nullptr;
        // The nearest component wins: for a button inside a popup, the button's own object is
        // searched first, then each parent until one has the class.
        for (SceneObject* o = holder; o && !target; o = o->Parent()) target = o->GetComponent(field->componentName);
        if (!target) at.Fail("no " + field->componentName + " on this object or above it");
        auto op = FindOperation(*target, field->operationName);
        if (!op) at.Fail(field->componentName + " has no operation '" + field->operationName + "'");
        if (!ArgumentFits(op->arg, field->argument))
            at.Fail(field->componentName + "." + field->operationName + " takes " + ArgumentKindName(op->arg));
        field->target = Ref<Component>(*target);
        field->call = std::move(op->call);
    });
}

void FieldCodec<Binding>::Copy(Binding& to, const Binding& from, const CloneMap& map) {
    // The invoker receives its component as a parameter, so it is copied as it is and only the
    // target has to change. A target outside the copied subtree is kept.
    to = from;
    to.target = map.Remap(from.target);
}

// ---- values ----

template <class T>
requires(std::is_arithmetic_v<T>) void FieldCodec<T>::Read(const DataNode& node, T& value, FieldReader&) {
    if constexpr (std::is_same_v<T, bool>) {
        value = node.AsBool();
    } else if constexpr (std::is_integral_v<T>) {
        const long long read = node.AsInt();
        // For an unsigned T the minimum is 0, so -1 fails the first test. The maximum is compared
        // as unsigned long long because the largest such value does not fit long long. Testing
        // read > 0 keeps negatives out of that cast, where -5 would become 18446744073709551611
        // and be refused for an int. For unsigned char, 300 exceeds 255 and fails.
        if (read < (long long)std::numeric_limits<T>::min() ||
            (read > 0 && (unsigned long long)read > (unsigned long long)std::numeric_limits<T>::max()))
            node.Fail("the number " + node.Text() + " is out of range");
        value = T(read);
    } else {
        value = T(node.AsDouble());
    }
}

// The header only declares Read for numbers, so a number type used by a field needs its
// instantiation here, or linking fails.
template struct FieldCodec<bool>;
template struct FieldCodec<int>;
template struct FieldCodec<unsigned>;
template struct FieldCodec<long>;
template struct FieldCodec<unsigned long>;
template struct FieldCodec<long long>;
template struct FieldCodec<unsigned long long>;
template struct FieldCodec<short>;
template struct FieldCodec<unsigned short>;
template struct FieldCodec<signed char>;
template struct FieldCodec<unsigned char>;
template struct FieldCodec<char>;
template struct FieldCodec<float>;
template struct FieldCodec<double>;

void FieldCodec<std::string>::Read(const DataNode& node, std::string& value, FieldReader&) {
    value = node.IsNull() ? std::string() : node.Text();
}

void FieldCodec<Vec2>::Read(const DataNode& node, Vec2& value, FieldReader&) { value = ReadVector<2>(node); }
void FieldCodec<Vec3>::Read(const DataNode& node, Vec3& value, FieldReader&) { value = ReadVector<3>(node); }
void FieldCodec<Vec4>::Read(const DataNode& node, Vec4& value, FieldReader&) { value = ReadVector<4>(node); }

void FieldCodec<Quat>::Read(const DataNode& node, Quat& value, FieldReader&) {
    if (!node.IsSequence() || node.Items().size() != 3) node.Fail("expected Euler angles in degrees: [x, y, z]");
    value = Euler(ReadVector<3>(node));
}

void FieldCodec<Color>::Read(const DataNode& node, Color& value, FieldReader&) {
    if (node.IsScalar()) {
        const std::string& t = node.Text();
        const bool shortForm = t.size() == 7;
        if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) node.Fail("expected #RRGGBB or #RRGGBBAA");
        unsigned rgba = 0;
        for (std::size_t i = 1; i < t.size(); ++i) {
            const char c = char(std::tolower(static_cast<unsigned char>(t[i])));
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (digit < 0) node.Fail("expected #RRGGBB or #RRGGBBAA");
            rgba = rgba * 16 + unsigned(digit);
        }
        // Six digits carry no alpha: #FF8000 adds up to 0xFF8000, then moves up one byte and gets
        // 0xFF as alpha, giving 0xFF8000FF. Eight digits fill the 32 bits and are passed on
        // unchanged.
        value = Color::FromHex(shortForm ? (rgba << 8) | 0xFFu : rgba);
        return;
    }
    if (!node.IsSequence() || (node.Items().size() != 3 && node.Items().size() != 4))
        node.Fail("expected #RRGGBB, #RRGGBBAA or [r, g, b, a] from 0 to 1");
    const auto& items = node.Items();
    value = Color{float(items[0].AsDouble()), float(items[1].AsDouble()), float(items[2].AsDouble()),
                  items.size() == 4 ? float(items[3].AsDouble()) : 1.0f};
}

namespace detail {

void ReadReference(const DataNode& node, FieldReader& reader, std::function<void(SceneObject&)> bind) {
    if (!node.IsScalar()) node.Fail("expected the path of an object, such as Body/Message");
    // The reader is held by pointer, so it must outlive the steps it defers. The node is copied,
    // because its path is looked up only then.
    FieldReader* context = &reader;
    reader.Defer([context, at = node, bind = std::move(bind)] { bind(context->FindObject(at)); });
}

void MissingComponent(const DataNode& node, const SceneObject& object, std::type_index type) {
    std::string_view name = ComponentRegistry::NameOf(type);
    node.Fail("'" + object.Name() + "' has no " + (name.empty() ? std::string(type.name()) : std::string(name)));
}

int ReadEnum(const DataNode& node, std::span<const EnumName> names) {
    const std::string& text = node.Text();
    std::string known;
    for (const EnumName& n : names) {
        // Case matters, and the first of two equal names wins. With the names Slow and Fast, the
        // text fast fails with "'fast' is not one of: Slow, Fast".
        if (n.name == text) return n.value;
        known += (known.empty() ? "" : ", ") + std::string(n.name);
    }
    node.Fail("'" + text + "' is not one of: " + known);
}

}  // namespace detail
}  // namespace Zestory
