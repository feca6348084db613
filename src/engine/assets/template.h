#pragma once
// An object template: a YAML file under content/ that describes a tree of scene objects.
//
//     use: UI/Common/Popup                      # start from another template
//     LeaveMatchPopup: {message: Body/Message}  # a component, by class name, with its fields
//     Body:                                     # a child object (or, if the base has one, that child)
//       Message: {use: UI/Common/Paragraph, key: leave_match_question}
//       Leave:   {use: UI/Common/MainButton, key: leave, onClick: LeaveMatchPopup.Confirm}
//
// In an object's map, `use`, `active` and `layer` are the object's own; a key that starts with a
// lower-case letter sets the field of that name on the one component of the object that
// declares it; a capitalised key is a registered component class, or else a child. Component
// and child keys that exist in the used template change what is there; others add. References
// are paths from the root of the file they are written in. The root object takes the file's
// name. See docs/content.md.
//
// The file is parsed and built once, when first used, into a prototype that never runs: it can
// be asked for its components without being instantiated. A mistake is one error with the file
// and line; the template then reads as missing.

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/data_node.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Template : public Asset {
public:
    ~Template() override;

    // The prototype's root, or null when the file has a mistake (logged once).
    const SceneObject* Root();
    bool IsValid() { return Root() != nullptr; }
    // A component of the prototype's root, without instantiating: for look-ups by interface.
    template <class T>
    const T* GetComponent() {
        const SceneObject* root = Root();
        return root ? root->GetComponent<T>() : nullptr;
    }
    // The first error of this file or of one it uses, once built.
    const std::optional<ContentError>& Error() const { return error; }

private:
    friend class Resources;
    friend class TemplateCompiler;
    enum class State { Unbuilt, Building, Built, Broken };

    Template(Resources& resources, std::string fileName, std::filesystem::path file);

    Resources& resources;
    std::string fileName;  // "UI/Common/Popup.yaml"
    std::filesystem::path file;
    State state = State::Unbuilt;
    std::unique_ptr<SceneObject> prototype;
    std::optional<ContentError> error;
};

}  // namespace Zestory
