#pragma once
// What a component (or a data asset, or a record inside either) lets content set, and the
// operations that content may bind by name.
//
//     void Describe(Fields& fields) override {
//         BaseWindow::Describe(fields);
//         fields.Required("message", message);        // Ref<Text>: a path from the file's root
//         fields.Optional("icon", icon);              // std::shared_ptr<const Sprite>: a resource path
//         fields.Value("delay", delay);               // float; absent keeps the default
//         fields.Enum("mode", mode, ModeNames);
//         fields.Value("onClick", onClick);           // Binding: "LeaveMatchPopup.Confirm"
//         fields.Operation("Confirm", &LeaveMatchPopup::Confirm);
//     }
//
// References (to objects, components, templates and assets) are required unless declared
// optional. A value type `T` is readable when `FieldCodec<T>` is specialised; the built-in ones
// are numbers, bool, strings, vectors, quaternions (as Euler degrees), colours ("#RRGGBB",
// "#RRGGBBAA" or [r, g, b, a]), lists of any readable type, records (types with their own
// `void Describe(Fields&)`), `Ref<T>`, asset pointers and `Binding`.
//
// `Describe` is also how copies are made: copying a component copies every declared field,
// remapping references into the copied subtree.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/lifetime.h"
#include "engine/assets/data_node.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Asset;
class Component;
class SceneObject;
class Template;
class Fields;

// Specialise to make a type readable from content:
//     template <> struct FieldCodec<Curve> {
//         static void Read(const DataNode& node, Curve& value, FieldReader& reader);
//         // optional: static void Copy(Curve& to, const Curve& from, const CloneMap& map);
//         // optional: static bool IsSet(const Curve& value);   (for required fields)
//     };
template <class T, class Enable = void>
struct FieldCodec;

// Originals to copies, while a subtree is copied.
class CloneMap {
public:
    void Add(const Trackable& original, Trackable& copy) { map[&original] = &copy; }
    Trackable* Find(const Trackable* original) const {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
    // A reference into the copied subtree points at the copy; any other stays as it was.
    template <class T>
    Ref<T> Remap(const Ref<T>& original) const {
        T* target = original.Get();
        if (!target) return original;
        if (auto* copy = Find(static_cast<const Trackable*>(target))) return Ref<T>(dynamic_cast<T*>(copy));
        return original;
    }

private:
    std::unordered_map<const Trackable*, Trackable*> map;
};

// A call that content binds by name: "Class.Operation", "Class.Operation(2)" or
// "Class.Operation("text")". The target is the nearest component of that class on the
// holder's object or its ancestors, found when the template is built.
class Binding {
public:
    using Argument = std::variant<std::monostate, int, std::string>;
    using Invoker = std::function<void(Component&, const Argument&)>;

    Binding() = default;
    // Binds in code, to a component's declared operation; false when it has none of that name.
    bool Bind(Component& target, std::string_view operation, Argument argument = {});

    bool IsBound() const { return bool(target) && bool(call); }
    // Calls the operation with the written argument; does nothing when unbound.
    void Invoke() const;

    const std::string& ComponentName() const { return componentName; }
    const std::string& OperationName() const { return operationName; }
    const Argument& GetArgument() const { return argument; }
    Component* Target() const { return target.Get(); }

    // "Class.Operation(arg)" into its parts; false when the text has another shape.
    static bool ParseText(std::string_view text, std::string& component, std::string& operation, Argument& argument);

private:
    template <class, class>
    friend struct FieldCodec;

    std::string componentName;
    std::string operationName;
    Argument argument;
    Ref<Component> target;
    Invoker call;
};

// The name and number of one enum value, for `Fields::Enum`.
struct EnumName {
    std::string_view name;
    int value;
};

// The context of reading content into fields: reference resolution, assets, errors.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    // Runs `resolve` once every object of the file exists (references are paths to them).
    virtual void Defer(std::function<void()> resolve) = 0;
    // The object at `path` from the root of the file being read (".": the root itself). Only
    // from inside a deferred resolution. Throws ContentError at `at` when there is none.
    virtual SceneObject& FindObject(const DataNode& at) = 0;
    // The object whose component is being read, null for data assets and records in them.
    virtual SceneObject* Holder() = 0;
    // An asset of that C++ type at a resource path. Throws ContentError for an unknown asset
    // or a path that leaves the content folder.
    virtual std::shared_ptr<Asset> LoadAsset(std::type_index type, const DataNode& at) = 0;
    // A template by path, parsed only when first used, so templates may name each other.
    virtual std::shared_ptr<Template> TemplateHandle(const DataNode& at) = 0;

    // Reads a map of field values into whatever `describe` declares; an unknown key throws.
    void ReadFields(const DataNode& map, const std::function<void(Fields&)>& describe, std::string_view owner);
};

enum class FieldNeed { Value, Required, Optional };

// One declared field, type-erased.
struct FieldSlot {
    struct Type {
        void (*read)(const FieldSlot& slot, const DataNode& node, FieldReader& reader);
        void (*copy)(const FieldSlot& to, const FieldSlot& from, const CloneMap& map);
        bool (*isSet)(const FieldSlot& slot);
    };

    std::string_view name;
    void* field = nullptr;
    const Type* type = nullptr;
    FieldNeed need = FieldNeed::Value;
    std::span<const EnumName> enumNames;
};

class Fields {
public:
    virtual ~Fields() = default;

    template <class T>
    void Value(std::string_view name, T& field) {
        Declare(FieldSlot{name, &field, &TypeOf<T>(), FieldNeed::Value, {}});
    }
    template <class T>
    void Required(std::string_view name, T& reference) {
        Declare(FieldSlot{name, &reference, &TypeOf<T>(), FieldNeed::Required, {}});
    }
    template <class T>
    void Optional(std::string_view name, T& reference) {
        Declare(FieldSlot{name, &reference, &TypeOf<T>(), FieldNeed::Optional, {}});
    }
    template <class E, std::size_t N>
    requires std::is_enum_v<E>
    void Enum(std::string_view name, E& field, const EnumName (&names)[N]) {
        Declare(FieldSlot{name, &field, &EnumType<E>(), FieldNeed::Value, std::span<const EnumName>(names, N)});
    }

    template <class C>
    void Operation(std::string_view name, void (C::*method)()) {
        if (WantsOperations())
            DeclareOperation(name, OperationArg::None, [method](Component& c, const Binding::Argument&) {
                if (auto* target = dynamic_cast<C*>(&c)) (target->*method)();
            });
    }
    template <class C>
    void Operation(std::string_view name, void (C::*method)(int)) {
        if (WantsOperations())
            DeclareOperation(name, OperationArg::Int, [method](Component& c, const Binding::Argument& a) {
                auto* target = dynamic_cast<C*>(&c);
                const int* value = std::get_if<int>(&a);
                if (target && value) (target->*method)(*value);
            });
    }
    template <class C>
    void Operation(std::string_view name, void (C::*method)(const std::string&)) {
        if (WantsOperations())
            DeclareOperation(name, OperationArg::Text, [method](Component& c, const Binding::Argument& a) {
                auto* target = dynamic_cast<C*>(&c);
                const std::string* value = std::get_if<std::string>(&a);
                if (target && value) (target->*method)(*value);
            });
    }

    enum class OperationArg { None, Int, Text };

protected:
    virtual void Declare(const FieldSlot& slot) = 0;
    virtual bool WantsOperations() const { return false; }
    virtual void DeclareOperation(std::string_view /*name*/, OperationArg /*arg*/, Binding::Invoker /*call*/) {}

private:
    template <class T>
    static const FieldSlot::Type& TypeOf();
    template <class E>
    static const FieldSlot::Type& EnumType();
};

// Declared operations of a component, looked up by name.
struct OperationInfo {
    Fields::OperationArg arg = Fields::OperationArg::None;
    Binding::Invoker call;
};
std::optional<OperationInfo> FindOperation(Component& component, std::string_view name);

// Every declared field of a component (or record), in declaration order.
std::vector<FieldSlot> CollectFields(const std::function<void(Fields&)>& describe);
// Copies every declared field from one to the other of the same type.
void CopyFields(const std::function<void(Fields&)>& describeTo, const std::function<void(Fields&)>& describeFrom,
                const CloneMap& map);

// Throws ContentError at `place` for the first required reference that is not set.
void CheckRequired(const std::function<void(Fields&)>& describe, const SourcePlace& place, std::string_view owner);

// ---- built-in codecs ----

template <class T>
concept Record = requires(T& t, Fields& f) {
    t.Describe(f);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
requires(std::is_arithmetic_v<T>) struct FieldCodec<T> {
    static void Read(const DataNode& node, T& value, FieldReader& reader);
};
template <>
struct FieldCodec<std::string> {
    static void Read(const DataNode& node, std::string& value, FieldReader& reader);
};
template <>
struct FieldCodec<Vec2> {
    static void Read(const DataNode& node, Vec2& value, FieldReader& reader);
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const DataNode& node, Vec3& value, FieldReader& reader);
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const DataNode& node, Vec4& value, FieldReader& reader);
};
template <>
struct FieldCodec<Quat> {
    static void Read(const DataNode& node, Quat& value, FieldReader& reader);
};
template <>
struct FieldCodec<Color> {
    static void Read(const DataNode& node, Color& value, FieldReader& reader);
};
template <>
struct FieldCodec<Binding> {
    static void Read(const DataNode& node, Binding& value, FieldReader& reader);
    static void Copy(Binding& to, const Binding& from, const CloneMap& map);
    static bool IsSet(const Binding& value) { return value.IsBound(); }
};

namespace detail {
// Reads a reference path into `bind`, deferred until the file is built.
void ReadReference(const DataNode& node, FieldReader& reader, std::function<void(SceneObject&)> bind);
[[noreturn]] void MissingComponent(const DataNode& node, const SceneObject& object, std::type_index type);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const DataNode& node, Ref<T>& value, FieldReader& reader) {
        if (node.IsNull()) {
            value.Reset();
            return;
        }
        Ref<T>* field = &value;
        detail::ReadReference(node, reader, [field, at = node](SceneObject& object) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *field = Ref<T>(object);
            } else {
                T* found = object.template GetComponent<T>();
                if (!found) detail::MissingComponent(at, object, typeid(T));
                *field = Ref<T>(found);
            }
        });
    }
    static void Copy(Ref<T>& to, const Ref<T>& from, const CloneMap& map) { to = map.Remap(from); }
    static bool IsSet(const Ref<T>& value) { return bool(value); }
};

template <class A>
requires std::is_base_of_v<Asset, std::remove_const_t<A>>
struct FieldCodec<std::shared_ptr<A>> {
    static void Read(const DataNode& node, std::shared_ptr<A>& value, FieldReader& reader) {
        if (node.IsNull()) {
            value.reset();
            return;
        }
        using Plain = std::remove_const_t<A>;
        if constexpr (std::is_same_v<Plain, Template>) {
            value = reader.TemplateHandle(node);
        } else {
            value = std::dynamic_pointer_cast<Plain>(reader.LoadAsset(typeid(Plain), node));
            if (!value) node.Fail("'" + node.Text() + "' is another kind of asset");
        }
    }
    static bool IsSet(const std::shared_ptr<A>& value) { return value != nullptr; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const DataNode& node, std::vector<T>& value, FieldReader& reader);
    static void Copy(std::vector<T>& to, const std::vector<T>& from, const CloneMap& map);
};

template <Record T>
struct FieldCodec<T> {
    static void Read(const DataNode& node, T& value, FieldReader& reader) {
        reader.ReadFields(
            node, [&value](Fields& f) { value.Describe(f); }, "record");
    }
    static void Copy(T& to, const T& from, const CloneMap& map) {
        to = from;
        auto& source = const_cast<T&>(from);
        CopyFields([&to](Fields& f) { to.Describe(f); }, [&source](Fields& f) { source.Describe(f); }, map);
    }
};

// ---- type tables ----

template <class Codec, class T>
concept HasCopy = requires(T& a, const T& b, const CloneMap& m) {
    Codec::Copy(a, b, m);
};
template <class Codec, class T>
concept HasIsSet = requires(const T& a) {
    Codec::IsSet(a);
};

template <class T>
void CopyValue(T& to, const T& from, const CloneMap& map) {
    if constexpr (HasCopy<FieldCodec<T>, T>) {
        FieldCodec<T>::Copy(to, from, map);
    } else {
        to = from;
    }
}

template <class T>
void FieldCodec<std::vector<T>>::Read(const DataNode& node, std::vector<T>& value, FieldReader& reader) {
    value.clear();
    if (node.IsNull()) return;
    if (!node.IsSequence()) node.Fail("expected a list");
    value.resize(node.Items().size());
    for (std::size_t i = 0; i < value.size(); ++i) FieldCodec<T>::Read(node.Items()[i], value[i], reader);
}

template <class T>
void FieldCodec<std::vector<T>>::Copy(std::vector<T>& to, const std::vector<T>& from, const CloneMap& map) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i], map);
}

template <class T>
const FieldSlot::Type& Fields::TypeOf() {
    static const FieldSlot::Type type{[](const FieldSlot& slot, const DataNode& node, FieldReader& reader) {
                                          FieldCodec<T>::Read(node, *static_cast<T*>(slot.field), reader);
                                      },
                                      [](const FieldSlot& to, const FieldSlot& from, const CloneMap& map) {
                                          CopyValue(*static_cast<T*>(to.field), *static_cast<const T*>(from.field),
                                                    map);
                                      },
                                      [](const FieldSlot& slot) {
                                          if constexpr (HasIsSet<FieldCodec<T>, T>) {
                                              return FieldCodec<T>::IsSet(*static_cast<const T*>(slot.field));
                                          } else {
                                              return true;
                                          }
                                      }};
    return type;
}

namespace detail {
int ReadEnum(const DataNode& node, std::span<const EnumName> names);
}

template <class E>
const FieldSlot::Type& Fields::EnumType() {
    static const FieldSlot::Type type{[](const FieldSlot& slot, const DataNode& node, FieldReader&) {
                                          *static_cast<E*>(slot.field) =
                                              static_cast<E>(detail::ReadEnum(node, slot.enumNames));
                                      },
                                      [](const FieldSlot& to, const FieldSlot& from, const CloneMap&) {
                                          *static_cast<E*>(to.field) = *static_cast<const E*>(from.field);
                                      },
                                      [](const FieldSlot&) { return true; }};
    return type;
}

}  // namespace Zestory
