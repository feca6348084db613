/*
 * Finds a named object in a subtree, and turns a text resource into CSV records.
 */
#include "engine/scene/scene_helpers.h"

#include "base/log.h"
#include "engine/assets/resources.h"

namespace Zestory {

SceneObject* TransformUtil::FindChild(SceneObject& object, std::string_view name) {
    // The start object is tested here because FindDeep looks only at descendants.
    if (object.Name() == name) return &object;
    return object.FindDeep(name);
}

std::vector<CSVReader::Record> CSVReader::Read(Resources& resources, std::string_view file) {
    static const Logger log("CSVReader");
    auto asset = resources.LoadText(file);
    if (!asset) {
        // Logged here, since the caller gets only an empty list.
        log.WithField("file", std::string(file)).Error("no such CSV resource");
        return {};
    }
    return ReadText(asset->text);
}

}  // namespace Zestory
