#pragma once
// Reaching into an object made from a template, as a widget's test does.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/scene/scene_object.h"

namespace Zestory::Testing {

// The component T of the object at `path` below `root`, or of `root` itself for an empty path. A
// missing object or component throws, naming both, so the test fails there and not on a null pointer.
template <class T>
T& ComponentAt(const SceneObject& root, std::string_view path = {}) {
    const SceneObject* object = path.empty() ? &root : root.Find(path);
    if (!object) throw std::runtime_error("no object at '" + std::string(path) + "'");
    T* component = object->GetComponent<T>();
    if (!component) throw std::runtime_error("the object at '" + std::string(path) + "' lacks the component");
    return *component;
}

}  // namespace Zestory::Testing
