#pragma once
// Small searches and list helpers over the scene tree, and CSV tables read as resources.

#include <string_view>
#include <vector>

#include "base/csv_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Resources;

namespace TransformUtil {
// The object itself, or else its first descendant of that name, depth first in child order,
// inactive ones included; null when there is none.
SceneObject* FindChild(SceneObject& object, std::string_view name);
}  // namespace TransformUtil

namespace Extensions {
// Appends the M of every descendant of `root` (each subtree's deeper ones before the subtree's
// own), and returns root's own M, which is not appended.
template <class M>
M* FindRecursively(SceneObject& root, std::vector<M*>& list) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (M* found = FindRecursively(root.GetChild(i), list)) list.push_back(found);
    return root.GetComponent<M>();
}
}  // namespace Extensions

namespace ChildrenArray {
// Makes `list` hold at least `count` items under `root`: an empty list takes `base` itself
// first (moved under root, keeping where it is on screen, and shown), then copies of it are
// added and shown. Items from `count` on are hidden; those below it that were there before are
// left as they are, for the caller shows each one as it fills it.
template <class M>
void Setup(M& base, std::vector<Ref<M>>& list, int count, SceneObject& root) {
    if (list.empty()) {
        base.Object().SetParent(&root, true);
        base.Object().SetActive(true);
        list.emplace_back(base);
    }
    while (int(list.size()) < count) {
        SceneObject& copy = root.GetScene()->Clone(base.Object(), &root);
        copy.SetActive(true);
        list.emplace_back(copy.GetComponent<M>());
    }
    for (std::size_t i = std::size_t(std::max(count, 0)); i < list.size(); ++i)
        if (list[i]) list[i]->Object().SetActive(false);
}
}  // namespace ChildrenArray

namespace CSVReader {
// The text resource at `file` as records; empty, with an error logged, when there is none.
std::vector<Record> Read(Resources& resources, std::string_view file);
}  // namespace CSVReader

}  // namespace Zestory
