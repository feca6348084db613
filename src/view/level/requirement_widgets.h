#pragma once
// Small view pieces of a level: the icon of one extra way to lose a level with its failed mark, a
// row of them, an unused new-recipe item, and one look of the money lying on a customer's seat.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class PingPongScalerAnimator;

class ClipPlayer;
class MeshRenderer;
class ParticleSystem;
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

enum class MoneyStateType : std::int32_t { None = 0, Order = 1, OrderTips = 2, OrderBonus = 3, OrderBonusTips = 4 };

namespace Core::Money::View {

// One look of a seat's money: its coins, their animations and particles.
struct MoneyState {
    void Describe(Fields& fields);
    // Switches the coins and particles; enabling restarts the animations from the beginning.
    void Enable(bool isEnable) const;

    Ref<SceneObject> stateObject;
    MoneyStateType stateType = MoneyStateType::None;
    std::vector<Ref<MeshRenderer>> coins;
    std::vector<Ref<ClipPlayer>> animations;
    std::vector<Ref<ParticleSystem>> particleSystems;
};

}  // namespace Core::Money::View
}  // namespace Zestory
