#pragma once
// The properties of components that clips and animators write: "position" of a transform,
// "CanvasGroup.alpha", "MeshRenderer._Color".
//
// A component class makes a property animatable in its own source file, through its getter and
// setter, so that it notices the change:
//
//     ZESTORY_ANIMATED_PROPERTY(CanvasGroup, alpha, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
//
// A class whose property names are only known at run time (a material's shader properties)
// registers a resolver instead. A declared field (engine/scene/fields.h) of a numeric kind that
// has no registered property is written directly: that suits values that their component polls
// each frame. Other declared fields (sprites, enums, texts) take discrete keys, read as content.
// Transforms have `position`, `rotation` (Euler degrees) and `scale`, all local, and rect
// transforms also `anchoredPosition`, `sizeDelta`, `anchorMin`, `anchorMax` and `pivot`.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "base/lifetime.h"
#include "engine/assets/data_node.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"

namespace Zestory {

class Component;
class SceneObject;
class Resources;

// What an animated value is. Every kind travels as up to four floats; `Euler` is a rotation
// carried as Euler degrees, so that keys may turn past 360.
enum class ValueKind : std::uint8_t { Float, Int, Bool, Vec2, Vec3, Vec4, Color, Euler };
int ChannelCount(ValueKind kind);
// The channel named by a suffix: "x", "y", "z", "w" or "r", "g", "b", "a"; -1 for another.
int ChannelIndex(ValueKind kind, std::string_view suffix);

// How animation reads and writes one property of any component of its class: numbers through
// `get` and `set`, a discrete value by copying it from another component of the class.
struct PropertyAccess {
    ValueKind kind = ValueKind::Float;
    bool discrete = false;
    std::function<Vec4(Component&)> get;
    std::function<void(Component&, const Vec4&)> set;
    std::function<void(Component& to, Component& from)> copy;
};

// How a value type travels as four floats.
template <class V>
struct ValueTraits;
template <>
struct ValueTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const Vec4& v) { return v.x; }
};
template <>
struct ValueTraits<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static Vec4 Pack(int v) { return {float(v), 0, 0, 0}; }
    // Keys blend as numbers; the nearest whole number is the value.
    static int Unpack(const Vec4& v) { return int(std::lround(v.x)); }
};
template <>
struct ValueTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static Vec4 Pack(bool v) { return {v ? 1.0f : 0.0f, 0, 0, 0}; }
    static bool Unpack(const Vec4& v) { return v.x >= 0.5f; }
};
template <>
struct ValueTraits<Vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
    static Vec4 Pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
    static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <>
struct ValueTraits<Vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static Vec4 Pack(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
    static Vec3 Unpack(const Vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct ValueTraits<Vec4> {
    static constexpr ValueKind kind = ValueKind::Vec4;
    static Vec4 Pack(const Vec4& v) { return v; }
    static Vec4 Unpack(const Vec4& v) { return v; }
};
template <>
struct ValueTraits<Color> {
    static constexpr ValueKind kind = ValueKind::Color;
    static Vec4 Pack(const Color& v) { return {v.r, v.g, v.b, v.a}; }
    static Color Unpack(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct ValueTraits<Quat> {
    static constexpr ValueKind kind = ValueKind::Euler;
    static Vec4 Pack(const Quat& v) { return Vec4(EulerAngles(v), 0); }
    static Quat Unpack(const Vec4& v) { return Euler(Vec3(v)); }
};

// A detached component of a registered class holding one value of a discrete field, read as
// content: the key of a discrete track.
struct DiscreteValue {
    std::shared_ptr<Component> holder;
    FieldSlot slot;
};

// One property of one live component.
class PropertyTarget {
public:
    PropertyTarget() = default;

    ValueKind Kind() const { return kind; }
    // A discrete target takes whole values (a sprite, an enum), not numbers to blend.
    bool IsDiscrete() const { return slot.type != nullptr || (access && access->discrete); }
    bool Alive() const { return bool(component); }
    Component* GetComponent() const { return component.Get(); }
    // Same component and property.
    bool SameAs(const PropertyTarget& other) const;

    // Numeric targets. Nothing happens once the component is gone.
    Vec4 Get() const;
    void Set(const Vec4& value) const;
    // Discrete targets: takes the value that a key holds, or keeps its own as one.
    void CopyFrom(const DiscreteValue& key) const;
    DiscreteValue Snapshot() const;

private:
    friend class AnimatedProperties;

    Ref<Component> component;
    ValueKind kind = ValueKind::Float;
    const PropertyAccess* access = nullptr;  // a registered property
    void* field = nullptr;                   // else a declared field, written directly
    FieldSlot slot;                          // a discrete field
};

// What a property name means for a component class, found without a live component.
struct PropertyShape {
    ValueKind kind = ValueKind::Float;
    bool discrete = false;
};

class AnimatedProperties {
public:
    using Resolver = std::function<std::optional<PropertyAccess>(std::string_view name)>;

    // A numeric property, or (for a value type that animation cannot blend, such as a sprite) a
    // discrete one; a discrete property must also be a declared field of the same name, from
    // which its keys are read.
    template <class C, class V, class S>
    static bool Register(std::string_view name, V (C::*getter)() const, void (C::*setter)(S)) {
        using Plain = std::remove_cvref_t<V>;
        PropertyAccess access;
        if constexpr (requires { ValueTraits<Plain>::kind; }) {
            access.kind = ValueTraits<Plain>::kind;
            access.get = [getter](Component& c) { return ValueTraits<Plain>::Pack((static_cast<C&>(c).*getter)()); };
            access.set = [setter](Component& c, const Vec4& v) {
                (static_cast<C&>(c).*setter)(ValueTraits<Plain>::Unpack(v));
            };
        } else {
            access.discrete = true;
            access.copy = [getter, setter](Component& to, Component& from) {
                (static_cast<C&>(to).*setter)((static_cast<C&>(from).*getter)());
            };
        }
        return Add(typeid(C), IsA<C>, std::string(name), std::move(access));
    }
    template <class C>
    static bool RegisterResolver(Resolver resolver) {
        return AddResolver(typeid(C), IsA<C>, std::move(resolver));
    }

    // The property `name` of the component named `componentName` on `object` (empty: its
    // transform). None when the object has no such component or the component no such property.
    static std::optional<PropertyTarget> Bind(SceneObject& object, std::string_view componentName,
                                              std::string_view name);
    static std::optional<PropertyTarget> Bind(Component& component, std::string_view name);

    // For content checks: what the property is for a class known by its registered name (empty:
    // a transform, which may be a rect transform). None when the class or the property is unknown.
    static std::optional<PropertyShape> Shape(std::string_view componentName, std::string_view name);
    // Reads `value` as the discrete field `name` of that class would be read in a template.
    // Throws ContentError at `value` when it does not fit.
    static DiscreteValue ReadDiscrete(std::string_view componentName, std::string_view name, const DataNode& value,
                                      FieldReader& reader);

private:
    template <class C>
    static bool IsA(const Component& c) {
        return dynamic_cast<const C*>(&c) != nullptr;
    }
    static bool Add(std::type_index type, bool (*isA)(const Component&), std::string name, PropertyAccess access);
    static bool AddResolver(std::type_index type, bool (*isA)(const Component&), Resolver resolver);
    static const PropertyAccess* FindRegistered(const Component& component, std::string_view name);
};

#define ZESTORY_ANIMATED_PROPERTY(Type, name, getter, setter)            \
    [[maybe_unused]] static const bool zestoryAnimated_##Type##_##name = \
        ::Zestory::AnimatedProperties::Register<Type>(#name, getter, setter)

}  // namespace Zestory
