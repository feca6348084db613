/*
 * Turns a parsed template document into a prototype tree of scene objects the first time its root
 * is asked for, and keeps the tree or the error. One compiler serves one build: it makes the root,
 * applies each map to its object recursively, then resolves deferred references and finally checks
 * required fields. A `use` key copies another template's prototype, which is built first through
 * the same `Root`, so builds nest and share one stack of names. A mistake anywhere is thrown and
 * unwinds to the `Root` call of the template being built, which marks that template broken.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "engine/assets/parse_ahead.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

const Logger& ContentLog() {
    static const Logger log("Content");
    return log;
}

// Names of the templates being built, innermost last, for the message of a `use` cycle.
std::vector<std::string>& BuildStack() {
    static std::vector<std::string> stack;
    return stack;
}

// The first letter decides what a key means: lower case is a field, anything else a component or a
// child. The cast is needed because `std::islower` is undefined for a negative char, as a
// non-ASCII byte may be.
bool IsFieldKey(const std::string& key) { return !key.empty() && std::islower(static_cast<unsigned char>(key[0])); }
bool IsOwnKey(const std::string& key) { return key == "use" || key == "active" || key == "layer"; }

// "UI/Common/Popup" gives "Popup"; a path without a slash is returned whole.
std::string StemOf(const std::string& resourcePath) {
    const std::size_t slash = resourcePath.rfind('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

}  // namespace

// Builds one template file into a prototype tree.
class TemplateCompiler : public FieldReader {
public:
    TemplateCompiler(Resources& resources, Template& target) : resources(resources), target(target) {}

    std::unique_ptr<SceneObject> Build(const DataNode& document) {
        if (!document.IsMap()) document.Fail("a template is a map of components, fields and children");
        if (document.Find("asset")) document.Fail("this file is a data asset, not a template");
        std::unique_ptr<SceneObject> made = MakeObject(document, StemOf(target.ResourcePath()));
        // Set before `Apply`, which compares objects with the root when it words an error.
        root = made.get();
        Apply(document, *made);
        // Every object exists now: references can be resolved.
        for (std::size_t i = 0; i < deferred.size(); ++i) deferred[i]();
        CheckRequired();
        return made;
    }

    void Defer(std::function<void()> resolve) override { deferred.push_back(std::move(resolve)); }

    // An empty path or "." means the template's root; other paths are looked up from the root, not
    // from the object that holds the field.
    SceneObject& FindObject(const DataNode& at) override {
        const std::string& path = at.Text();
        SceneObject* found = (path.empty() || path == ".") ? root : root->Find(path);
        if (!found) at.Fail("no object '" + path + "' in this template");
        return *found;
    }

    // The object whose fields are being read. Null again by the time deferred references run.
    SceneObject* Holder() override { return holder; }

    std::shared_ptr<Asset> LoadAsset(std::type_index type, const DataNode& at) override {
        return resources.LoadForField(type, at);
    }

    std::shared_ptr<Template> TemplateHandle(const DataNode& at) override { return resources.TemplateForField(at); }

private:
    // Accepts a null value too, which gives an empty object. Whether the object gets a rect
    // transform is settled here, at construction, so `ApplyComponent` later finds the
    // `RectTransform` in place and only fills it in.
    std::unique_ptr<SceneObject> MakeObject(const DataNode& map, const std::string& name) {
        const DataNode* use = map.IsMap() ? map.Find("use") : nullptr;
        if (!use) {
            const bool rect = map.IsMap() && map.Find("RectTransform");
            std::unique_ptr<SceneObject> made(new SceneObject(nullptr, name, rect));
            bare.push_back(made.get());
            return made;
        }
        const SceneObject& base = Used(*use);
        CloneMap map2;
        std::unique_ptr<SceneObject> copy = SceneObject::CopyTree(base, nullptr, map2);
        // The copy carries the name of the used template's root; the key in this file replaces it.
        copy->SetName(name);
        return copy;
    }

    const SceneObject& Used(const DataNode& use) {
        std::shared_ptr<Template> used = resources.TemplateForField(use);
        // Must come before `Root()`, which returns null for a template still being built: the
        // cycle would then pass as a broken template, and a `ReportedError` is not logged. If A
        // uses B and B uses A, the message ends "A -> B -> A"; B fails with it, and A then fails
        // silently because B is broken.
        if (used->state == Template::State::Building) {
            std::string chain;
            for (const auto& name : BuildStack()) chain += name + " -> ";
            use.Fail("templates use each other in a cycle: " + chain + used->ResourcePath());
        }
        const SceneObject* prototype = used->Root();
        if (!prototype) throw ReportedError(use.Place(), "'" + use.Text() + "' is broken");
        return *prototype;
    }

    // Makes three passes over the same map: components, then fields, then children. `use` is
    // skipped here, as `MakeObject` has already dealt with it. A capitalised key that no
    // registered component has falls through to the last pass and is taken for a child.
    void Apply(const DataNode& map, SceneObject& object) {
        if (map.IsNull()) return;
        if (!map.IsMap()) map.Fail("expected a map of components, fields and children");
        // Components first, so that a field key may name a field of a component given after it.
        for (const auto& [key, value] : map.Entries()) {
            if (key == "active") {
                object.activeSelf = value.AsBool();
            } else if (key == "layer") {
                const long long layer = value.AsInt();
                if (layer < 0 || layer > 31) value.Fail("a layer is a number from 0 to 31");
                object.layer = int(layer);
            } else if (!IsOwnKey(key) && !IsFieldKey(key)) {
                if (const ComponentRegistry::Entry* entry = ComponentRegistry::Find(key))
                    ApplyComponent(*entry, value, object);
            }
        }
        for (const auto& [key, value] : map.Entries())
            if (IsFieldKey(key) && !IsOwnKey(key)) ApplyField(key, value, object);
        for (const auto& [key, value] : map.Entries()) {
            if (IsOwnKey(key) || IsFieldKey(key) || ComponentRegistry::Find(key)) continue;
            ApplyChild(key, value, object);
        }
    }

    void ApplyComponent(const ComponentRegistry::Entry& entry, const DataNode& value, SceneObject& object) {
        Component* component = nullptr;
        // Compares exact types, so a component that came with a used template is changed in place
        // and not added twice.
        for (std::size_t i = 0; i < object.ComponentCount() && !component; ++i)
            if (std::type_index(typeid(object.GetComponentAt(i))) == entry.type) component = &object.GetComponentAt(i);
        if (!component) {
            std::unique_ptr<Component> made = entry.make();
            if (auto* transform = dynamic_cast<Transform*>(made.get())) {
                // Reached with a plain `Transform` only when the object has a rect one, as a plain
                // one would have been found above.
                if (!transform->AsRect()) value.Fail("every object has a Transform already");
                // A rect transform over a used template's plain one keeps its pose.
                std::unique_ptr<Transform> replacement(dynamic_cast<Transform*>(made.release()));
                Transform& old = object.GetTransform();
                replacement->localPosition = old.localPosition;
                replacement->localRotation = old.localRotation;
                replacement->localScale = old.localScale;
                component = replacement.get();
                object.ReplaceTransform(std::move(replacement));
            } else {
                component = made.get();
                object.Attach(std::move(made));
            }
        }
        // Recorded even when the component was already there, so its required fields are checked
        // against this file.
        Written(*component, value.Place());
        Read(object, value, *component, entry.name);
    }

    void Read(SceneObject& object, const DataNode& value, Component& component, std::string_view name) {
        SceneObject* outer = holder;
        holder = &object;
        ReadFields(
            value, [&component](Fields& f) { component.Describe(f); }, name);
        holder = outer;
    }

    // Looks through the fields of all the object's components and does not stop at the first
    // match, so that a name two components share is refused instead of going to whichever comes
    // first.
    void ApplyField(const std::string& key, const DataNode& value, SceneObject& object) {
        Component* owner = nullptr;
        FieldSlot slot;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component& c = object.GetComponentAt(i);
            for (const FieldSlot& s : CollectFields([&c](Fields& f) { c.Describe(f); })) {
                if (s.name != key) continue;
                if (owner)
                    value.Fail("'" + key + "' is a field of both " + std::string(owner->TypeName()) + " and " +
                               std::string(c.TypeName()) + ": write it under one of them");
                owner = &c;
                slot = s;
            }
        }
        // For example, `Buton: { colour: red }` makes a child named "Buton" with only its
        // transform; `colour` then finds no owner, and the message names "Buton" as an unknown
        // component.
        if (!owner) {
            // A new child with nothing but a field: most likely a misspelt component.
            const bool misspelt = &object != root && object.ComponentCount() == 1 &&
                                  std::find(bare.begin(), bare.end(), &object) != bare.end();
            if (misspelt)
                value.Fail("unknown component '" + object.Name() + "' (as a child object, it has no field '" + key +
                           "')");
            value.Fail("no component of '" + object.Name() + "' has a field '" + key + "'");
        }
        Written(*owner, value.Place());
        SceneObject* outer = holder;
        holder = &object;
        slot.type->read(slot, value, *this);
        holder = outer;
    }

    // A key naming a child that came with the used template changes that child; any other key adds
    // a new one.
    void ApplyChild(const std::string& key, const DataNode& value, SceneObject& object) {
        SceneObject* existing = nullptr;
        for (std::size_t i = 0; i < object.ChildCount() && !existing; ++i)
            if (object.GetChild(i).Name() == key) existing = &object.GetChild(i);
        if (existing) {
            if (value.IsMap() && value.Find("use"))
                value.Fail("'" + key + "' comes from the used template and cannot use another");
            Apply(value, *existing);
            return;
        }
        if (!value.IsMap() && !value.IsNull()) {
            // A capitalised key with a single value is most likely a misspelt component.
            value.Fail("unknown component '" + key + "' (a child object is a map)");
        }
        std::unique_ptr<SceneObject> child = MakeObject(value, key);
        // Taken before the move, which leaves `child` null.
        SceneObject& made = *child;
        object.AddChild(std::move(child));
        Apply(value, made);
    }

    // Keeps the first place only, so a missing required field is reported where the component is
    // first written.
    void Written(const Component& component, const SourcePlace& place) {
        for (const auto& [c, p] : written)
            if (c == &component) return;
        written.emplace_back(&component, place);
    }

    // Runs after the whole file is applied, since a field may be given by a later key. Components
    // merely copied from a used template are not checked here. `Zestory::` is needed because this
    // method hides the free function of that name.
    void CheckRequired() {
        for (const auto& [component, place] : written) {
            Component* c = const_cast<Component*>(component);
            Zestory::CheckRequired([c](Fields& f) { c->Describe(f); }, place, c->TypeName());
        }
    }

    Resources& resources;
    Template& target;
    SceneObject* root = nullptr;
    SceneObject* holder = nullptr;
    std::vector<std::function<void()>> deferred;
    std::vector<const SceneObject*> bare;                           // made here without `use`
    std::vector<std::pair<const Component*, SourcePlace>> written;  // in file order
};

Template::Template(Resources& r, std::string name, std::filesystem::path path)
    : resources(r), fileName(std::move(name)), file(std::move(path)) {}

Template::~Template() = default;

// Builds on the first call only. Later calls return the kept tree, or null if the build failed; a
// broken template is not tried again. Also null when called during its own build.
const SceneObject* Template::Root() {
    if (state == State::Built) return prototype.get();
    if (state != State::Unbuilt) return nullptr;
    state = State::Building;
    BuildStack().push_back(ResourcePath());
    try {
        // Takes the document parsed ahead if there is one; otherwise the file is parsed here,
        // inside the `try`, so that a parsing mistake also marks the template broken.
        std::optional<DataNode> ahead =
            resources.parsedAhead ? resources.parsedAhead->Take(ResourcePath()) : std::nullopt;
        const DataNode document = ahead ? std::move(*ahead) : ParseTemplateFile(file, fileName);
        TemplateCompiler compiler(resources, *this);
        prototype = compiler.Build(document);
        state = State::Built;
    } catch (const ContentError& e) {
        error = e;
        state = State::Broken;
        // A `ReportedError` stems from a mistake already logged elsewhere, so only the state
        // changes.
        if (!dynamic_cast<const ReportedError*>(&e)) ContentLog().Error(e.what());
    } catch (const std::exception& e) {
        error = ContentError(SourcePlace{std::make_shared<const std::string>(fileName), 0}, e.what());
        state = State::Broken;
        ContentLog().Error(error->what());
    }
    BuildStack().pop_back();
    return prototype.get();
}

}  // namespace Zestory
