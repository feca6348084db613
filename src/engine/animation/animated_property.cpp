/*
 * Turns a property name on a component into a PropertyTarget that reads and writes it. The name is
 * looked up among registered properties first, then asked of resolvers, then sought among the
 * component's declared fields. Registered numbers go through getter and setter, declared numeric
 * fields through a raw pointer, and other values are copied whole between components of a class.
 * Targets point into a registry that is only ever added to, so those pointers stay good while it
 * lives.
 */
#include "engine/animation/animated_property.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

struct RegisteredProperty {
    std::type_index type;
    bool (*isA)(const Component&);
    std::string name;
    std::unique_ptr<PropertyAccess> access;  // stable: targets keep a pointer
};

struct RegisteredResolver {
    std::type_index type;
    bool (*isA)(const Component&);
    AnimatedProperties::Resolver resolve;
    // What it answered, by name, kept so that targets can point at it.
    std::map<std::string, std::unique_ptr<PropertyAccess>, std::less<>> answers;
};

struct Registry {
    std::vector<RegisteredProperty> properties;
    std::vector<std::unique_ptr<RegisteredResolver>> resolvers;
};

// A local static is built on first call, so registrations made by static initialisers in other
// source files work whatever order those files are initialised in.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The type table that Fields uses for fields of type T, to tell numeric fields apart.
template <class T>
const FieldSlot::Type* TypeTableOf() {
    // Declares one dummy T to itself and keeps the type pointer that Value hands to Declare. The
    // address of that table then serves as the identity of T.
    struct Probe : Fields {
        const FieldSlot::Type* type = nullptr;
        void Declare(const FieldSlot& slot) override { type = slot.type; }
    };
    static const FieldSlot::Type* table = [] {
        Probe probe;
        T dummy{};
        probe.Value("probe", dummy);
        return probe.type;
    }();
    return table;
}

// Fields with enum names are refused before any table is compared, so an enum takes discrete keys
// whatever its table is. A Quat reports Euler, since its keys are degrees.
std::optional<ValueKind> NumericKindOf(const FieldSlot& slot) {
    if (!slot.enumNames.empty()) return std::nullopt;
    if (slot.type == TypeTableOf<float>()) return ValueKind::Float;
    if (slot.type == TypeTableOf<int>()) return ValueKind::Int;
    if (slot.type == TypeTableOf<bool>()) return ValueKind::Bool;
    if (slot.type == TypeTableOf<Vec2>()) return ValueKind::Vec2;
    if (slot.type == TypeTableOf<Vec3>()) return ValueKind::Vec3;
    if (slot.type == TypeTableOf<Vec4>()) return ValueKind::Vec4;
    if (slot.type == TypeTableOf<Color>()) return ValueKind::Color;
    if (slot.type == TypeTableOf<Quat>()) return ValueKind::Euler;
    return std::nullopt;
}

// Describes the component anew on each call. The slot returned points into this component's own
// storage, so it must not outlive the component.
std::optional<FieldSlot> FindField(Component& component, std::string_view name) {
    for (const FieldSlot& slot : CollectFields([&component](Fields& f) { component.Describe(f); }))
        if (slot.name == name) return slot;
    return std::nullopt;
}

// A component of the registered class, not attached to any object, to ask what it declares.
std::unique_ptr<Component> Probe(std::string_view componentName) {
    // An empty name stands for the object's transform. Probing a RectTransform lets names such as
    // `anchoredPosition` be found as well, although a plain transform may later fail to bind them.
    const ComponentRegistry::Entry* entry =
        ComponentRegistry::Find(componentName.empty() ? "RectTransform" : componentName);
    return entry ? entry->make() : nullptr;
}

// The cast is unchecked: `field` must point to a real T. Bind ensures this by taking the kind from
// the field's own type table.
template <class T>
Vec4 Pack(const void* field) {
    return ValueTraits<T>::Pack(*static_cast<const T*>(field));
}
template <class T>
void Unpack(void* field, const Vec4& value) {
    *static_cast<T*>(field) = ValueTraits<T>::Unpack(value);
}

// The transform's own properties, local like the fields of its templates.
ZESTORY_ANIMATED_PROPERTY(Transform, position, &Transform::LocalPosition, &Transform::SetLocalPosition);
ZESTORY_ANIMATED_PROPERTY(Transform, rotation, &Transform::LocalRotation, &Transform::SetLocalRotation);
ZESTORY_ANIMATED_PROPERTY(Transform, scale, &Transform::LocalScale, &Transform::SetLocalScale);
ZESTORY_ANIMATED_PROPERTY(RectTransform, anchoredPosition, &RectTransform::AnchoredPosition,
                          &RectTransform::SetAnchoredPosition);
ZESTORY_ANIMATED_PROPERTY(RectTransform, sizeDelta, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
ZESTORY_ANIMATED_PROPERTY(RectTransform, anchorMin, &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
ZESTORY_ANIMATED_PROPERTY(RectTransform, anchorMax, &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
ZESTORY_ANIMATED_PROPERTY(RectTransform, pivot, &RectTransform::Pivot, &RectTransform::SetPivot);

}  // namespace

int ChannelCount(ValueKind kind) {
    switch (kind) {
        case ValueKind::Float:
        case ValueKind::Int:
        case ValueKind::Bool: return 1;
        case ValueKind::Vec2: return 2;
        case ValueKind::Vec3:
        case ValueKind::Euler: return 3;
        case ValueKind::Vec4:
        case ValueKind::Color: return 4;
    }
    return 1;
}

// The channel count limits the search, so "z" is 2 for a Vec3 but -1 for a Vec2. Colors answer
// only to their own letters: "a" is 3 and "x" is -1.
int ChannelIndex(ValueKind kind, std::string_view suffix) {
    static constexpr std::string_view xyzw[] = {"x", "y", "z", "w"};
    static constexpr std::string_view rgba[] = {"r", "g", "b", "a"};
    const auto& names = kind == ValueKind::Color ? rgba : xyzw;
    for (int i = 0; i < ChannelCount(kind); ++i)
        if (names[i] == suffix) return i;
    return -1;
}

// A target fills in `access`, `field` or `slot`, depending on how it was bound, and the rest stay
// null. Two discrete fields of one component differ only in `slot.field`, hence the last
// comparison.
bool PropertyTarget::SameAs(const PropertyTarget& other) const {
    return component == other.component && access == other.access && field == other.field &&
           slot.field == other.slot.field;
}

// For numeric targets only: a discrete property made by Register has no `get`, and a discrete
// declared field leaves `field` null. Check IsDiscrete first.
Vec4 PropertyTarget::Get() const {
    Component* c = component.Get();
    if (!c) return Vec4(0);
    if (access) return access->get(*c);
    switch (kind) {
        case ValueKind::Float: return Pack<float>(field);
        case ValueKind::Int: return Pack<int>(field);
        case ValueKind::Bool: return Pack<bool>(field);
        case ValueKind::Vec2: return Pack<Vec2>(field);
        case ValueKind::Vec3: return Pack<Vec3>(field);
        case ValueKind::Vec4: return Pack<Vec4>(field);
        case ValueKind::Color: return Pack<Color>(field);
        case ValueKind::Euler: return Pack<Quat>(field);
    }
    return Vec4(0);
}

void PropertyTarget::Set(const Vec4& value) const {
    Component* c = component.Get();
    // This check also guards `field`, which points into the component and dangles once that is
    // gone.
    if (!c) return;
    if (access) {
        access->set(*c, value);
        return;
    }
    // Blended numbers are fitted to the type here: 2.6 stores 3 in an int, and 0.5 stores true in
    // a bool.
    switch (kind) {
        case ValueKind::Float: Unpack<float>(field, value); break;
        case ValueKind::Int: Unpack<int>(field, value); break;
        case ValueKind::Bool: Unpack<bool>(field, value); break;
        case ValueKind::Vec2: Unpack<Vec2>(field, value); break;
        case ValueKind::Vec3: Unpack<Vec3>(field, value); break;
        case ValueKind::Vec4: Unpack<Vec4>(field, value); break;
        case ValueKind::Color: Unpack<Color>(field, value); break;
        case ValueKind::Euler: Unpack<Quat>(field, value); break;
    }
}

void PropertyTarget::CopyFrom(const DiscreteValue& key) const {
    Component* c = component.Get();
    // An empty key, such as a failed Snapshot returns, leaves the property as it is.
    if (!c || !key.holder) return;
    // Goes through the setter, so the component notices the change. The key's holder must be of
    // the property's class, because the copy made by Register casts it unchecked.
    if (access && access->copy) {
        access->copy(*c, *key.holder);
        return;
    }
    // Each type's copy expects slots of its own type, so a key read for another type is ignored.
    if (slot.type && key.slot.type == slot.type) slot.type->copy(slot, key.slot, CloneMap());
}

DiscreteValue PropertyTarget::Snapshot() const {
    Component* c = component.Get();
    // typeid of the object gives its most derived class, so the holder declares the same fields as
    // the live component.
    const ComponentRegistry::Entry* entry = c ? ComponentRegistry::Find(typeid(*c)) : nullptr;
    if (!entry || !slot.type) return {};
    std::shared_ptr<Component> holder = entry->make();
    std::optional<FieldSlot> held = FindField(*holder, slot.name);
    if (!held || held->type != slot.type) return {};
    // Copies from the live field into the holder. The holder travels with the slot because the
    // slot points into it; moving the shared pointer does not move the component.
    held->type->copy(*held, slot, CloneMap());
    return DiscreteValue{std::move(holder), *held};
}

// The access gets its own allocation, so growing the vector does not move it from under existing
// targets. The result is always true and only gives the macro's static something to be initialised
// with.
bool AnimatedProperties::Add(std::type_index type, bool (*isA)(const Component&), std::string name,
                             PropertyAccess access) {
    TheRegistry().properties.push_back(
        RegisteredProperty{type, isA, std::move(name), std::make_unique<PropertyAccess>(std::move(access))});
    return true;
}

bool AnimatedProperties::AddResolver(std::type_index type, bool (*isA)(const Component&), Resolver resolver) {
    auto entry = std::make_unique<RegisteredResolver>(RegisteredResolver{type, isA, std::move(resolver), {}});
    TheRegistry().resolvers.push_back(std::move(entry));
    return true;
}

const PropertyAccess* AnimatedProperties::FindRegistered(const Component& component, std::string_view name) {
    Registry& registry = TheRegistry();
    // Later registrations are of derived classes as often as not: the most derived match wins.
    const PropertyAccess* found = nullptr;
    for (const auto& p : registry.properties)
        if (p.name == name && p.isA(component)) found = p.access.get();
    if (found) return found;
    // Resolvers are asked only for names without a registered property. Answers are cached by name
    // alone, so an answer must suit every component of the resolver's class. A refusal is not
    // cached, and the resolver is asked again next time.
    for (auto& r : registry.resolvers) {
        if (!r->isA(component)) continue;
        if (auto it = r->answers.find(name); it != r->answers.end()) return it->second.get();
        std::optional<PropertyAccess> answer = r->resolve(name);
        if (!answer) continue;
        auto stored = std::make_unique<PropertyAccess>(std::move(*answer));
        const PropertyAccess* result = stored.get();
        r->answers.emplace(std::string(name), std::move(stored));
        return result;
    }
    return nullptr;
}

std::optional<PropertyTarget> AnimatedProperties::Bind(Component& component, std::string_view name) {
    PropertyTarget target;
    target.component = Ref<Component>(component);
    if (const PropertyAccess* access = FindRegistered(component, name)) {
        target.kind = access->kind;
        target.access = access;
        // A discrete property is also a field, through which its set-up value is kept.
        if (access->discrete)
            if (std::optional<FieldSlot> slot = FindField(component, name)) target.slot = *slot;
        return target;
    }
    std::optional<FieldSlot> slot = FindField(component, name);
    if (!slot) return std::nullopt;
    // Numeric fields set only `field`. Leaving `slot.type` null is what makes IsDiscrete say no;
    // the other branch sets it.
    if (std::optional<ValueKind> kind = NumericKindOf(*slot)) {
        target.kind = *kind;
        target.field = slot->field;
    } else {
        target.slot = *slot;
    }
    return target;
}

std::optional<PropertyTarget> AnimatedProperties::Bind(SceneObject& object, std::string_view componentName,
                                                       std::string_view name) {
    Component* component = componentName.empty() ? &object.GetTransform() : object.GetComponent(componentName);
    if (!component) return std::nullopt;
    return Bind(*component, name);
}

// Follows the same order as Bind, but on a temporary component that dies on return, so only the
// kind and the flag leave here.
std::optional<PropertyShape> AnimatedProperties::Shape(std::string_view componentName, std::string_view name) {
    std::unique_ptr<Component> probe = Probe(componentName);
    if (!probe) return std::nullopt;
    if (const PropertyAccess* access = FindRegistered(*probe, name)) {
        // A discrete property reads its keys as its field.
        if (access->discrete && !FindField(*probe, name)) return std::nullopt;
        return PropertyShape{access->kind, access->discrete};
    }
    std::optional<FieldSlot> slot = FindField(*probe, name);
    if (!slot) return std::nullopt;
    if (std::optional<ValueKind> kind = NumericKindOf(*slot)) return PropertyShape{*kind, false};
    // The kind is a mere filler for a discrete field; `discrete` is what counts.
    return PropertyShape{ValueKind::Float, true};
}

DiscreteValue AnimatedProperties::ReadDiscrete(std::string_view componentName, std::string_view name,
                                               const DataNode& value, FieldReader& reader) {
    std::shared_ptr<Component> holder = Probe(componentName);
    // Fail throws, so past these two checks both the holder and the slot are set.
    if (!holder) value.Fail("unknown component '" + std::string(componentName) + "'");
    std::optional<FieldSlot> slot = FindField(*holder, name);
    if (!slot) value.Fail(std::string(componentName) + " has no field '" + std::string(name) + "'");
    // Reads straight into the detached holder's field; no live component changes until CopyFrom
    // takes the value over.
    slot->type->read(*slot, value, reader);
    return DiscreteValue{std::move(holder), *slot};
}

}  // namespace Zestory
