#pragma once
// Small view pieces of a level: the icon of one extra way to lose a level with its failed mark, a
// row of them and an unused new-recipe item. The looks of a seat's money are the ware view's.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class PingPongScalerAnimator;

class Text;
namespace UI {
class Image;
}

// One requirement icon, pooled by the interface's pool under its own name.
class Requirement : public Component, public IPoolableUIElement {
public:
    static constexpr int PreLoadCount = 5;

    void Describe(Fields& fields) override;
    int PreLoadSize() const override { return PreLoadCount; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    // A reused icon starts clean: its pulse stopped, its failed mark hidden.
    void OnReturnToPull() override;

    // config_common.AdditionalDefeatCondition.
    void Init(std::int32_t requirementTypeId);
    void SetFailed(bool failed);
    std::int32_t RequirementTypeId = 0;

    Ref<UI::Image> requirementImage;
    Ref<UI::Image> failedImage;
    Ref<PingPongScalerAnimator> failedImageScalerAnimator;
    Ref<PingPongScalerAnimator> scalerAnimator;
    bool nativeSize = true;

private:
    void ShowFailed(bool shown);
    // The failed mark pops in once the icon's pulse has peaked.
    Routine ShowFailedAfter(float delay);
    RoutineHandle failedRoutine;
};

class SpecialRequirements : public Component {
public:
    void Initialize(const std::vector<std::int32_t>& conditions);
    void Add(std::int32_t condition);
    Requirement* Get(std::int32_t requirementTypeId) const;
    void Clear();
    std::size_t Count() const { return items.size(); }

private:
    std::vector<Ref<Requirement>> items;
};

class RecipeNewItem : public Component {
public:
    void Describe(Fields& fields) override;
    Ref<Text> countText;
    Ref<UI::Image> image;
};

}  // namespace Zestory
