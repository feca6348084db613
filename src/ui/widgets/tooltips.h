#pragma once
// The tooltips that screens open through the tooltip manager: a text bubble, a live countdown, a
// row of rewards (also the kitchen-upgrade form), a chest's card breakdown, the season-token note,
// the chef's hint and the kitchen-upgrade bubble. Each sizes its own frame from what it shows,
// so that its placement sees its final size.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/runtime_texture_loader.h"
#include "ui/core/tooltip_manager.h"
#include "ui/widgets/reward_visual_data.h"

namespace Zestory {

class LayoutAdjuster;
class Sprite;
class Text;
namespace UI {
class Image;
}

class TextAnimatedTooltip : public AnimatedTooltip<std::string> {
public:
    enum class SizeFitter : std::int32_t { Horizontal = 0, Vertical = 1, All = 2 };
    void SetData(std::string data) override;
    std::string Shown() const;
    void Describe(Fields& fields) override;

private:
    Ref<RectTransform> tooltipContainer;
    Ref<Text> text;
    SizeFitter fitter = SizeFitter::All;
};

// A countdown whose text is asked from its source every frame.
class TimeTooltip : public AnimatedTooltip<std::function<std::string()>> {
public:
    void SetData(std::function<std::string()> source) override;
    void Close(Callback<> closed) override;
    std::string Shown() const;
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<RectTransform> tooltipContainer;
    Ref<Text> tooltipText;
    std::function<std::string()> getTimeLeftText;
};

// The chef's hint; the tutorial's chef panel takes it from the pool itself.
class ChefHintTooltip : public AnimatedTooltip<std::string> {
public:
    void SetData(std::string data) override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> text;
};

// One reward in a reward tooltip: its picture and count.
class RewardTooltipVisualDefault : public PoolableComponent<2> {
public:
    // "x3" with the multiplier, the grouped count alone without ("1 500").
    void Init(std::shared_ptr<const Sprite> sprite, std::uint32_t count, bool showMultiplier);
    std::string CountText() const;
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> reward;
    Ref<Text> rewardCount;
};

// A skin reward: the skin's avatar.
class RewardTooltipVisualSkin : public PoolableComponent<1> {
public:
    void Init(std::uint32_t skinId);
    // The avatar's view key, or empty for a skin the balance does not know.
    const std::string& AvatarKey() const { return avatarKey; }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> builtinAvatarItem;
    std::string avatarKey;
    std::shared_ptr<ITextureProvider> avatar;
};

class RewardTooltip : public AnimatedTooltip<std::vector<RewardVisualData>> {
public:
    void SetData(std::vector<RewardVisualData> rewards) override;
    void Close(Callback<> closed) override;
    const std::vector<IPoolableUIElement*>& Cells() const { return visualElements; }
    void Describe(Fields& fields) override;

protected:
    void ReleaseCells();
    Ref<RectTransform> tooltipContainer;

private:
    Ref<RectTransform> rewardsContainer;
    Ref<LayoutAdjuster> rewardsLayoutAdjuster;
    std::vector<IPoolableUIElement*> visualElements;
};

class KitchenUpgradeRewardTooltip : public RewardTooltip {
public:
    void SetData(std::vector<RewardVisualData> rewards) override;
    void Describe(Fields& fields) override;

private:
    Vec2 minTooltipContainerSize{0, 0};
};

// A bubble with no data; its close also runs the callback given at `Init`, once.
struct NoTooltipData {};
class KitchenUpgradeTooltip : public AnimatedTooltip<NoTooltipData> {
public:
    void Init(Callback<> onClose) { closeCallback = std::move(onClose); }
    void SetData(NoTooltipData) override {}
    void Close(Callback<> closed) override;

private:
    Callback<> closeCallback;
};

// One line of a chest tooltip: a count in its colour, with a picture when there is one.
class LootboxTooltipCardView : public Component {
public:
    void Setup(const std::string& label, std::shared_ptr<const Sprite> sprite, const Color& color);
    void Describe(Fields& fields) override;

private:
    Ref<Text> label;
    Ref<UI::Image> image;
};

class LootboxTooltip : public BaseTooltip {
public:
    struct LootBoxTooltipData {
        std::string Header;
        int HeaderSiblingIndex = 0;
        std::vector<std::uint32_t> Counts;
        std::vector<std::shared_ptr<const Sprite>> Sprites;
        std::vector<Color> Colors;
        bool IsSeason = false;
    };

    void Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
              AnchorYLineFilter filter) override;
    void Close(Callback<> closed) override;
    // After `Show`.
    void Set(LootBoxTooltipData data);
    const std::vector<Ref<LootboxTooltipCardView>>& Cards() const { return cards; }
    void Describe(Fields& fields) override;

private:
    AnimatedTooltipBase clips;
    Ref<Text> headerText;
    Ref<LootboxTooltipCardView> baseCard;
    Color seasonRewardColor{1, 0.8f, 0.2f, 1};
    Color mainRewardColor{1, 1, 1, 1};
    Ref<SceneObject> seasonBackground;
    Ref<SceneObject> noSeasonBackground;
    std::vector<Ref<LootboxTooltipCardView>> cards;
};

class SeasonRewardTokenTooltip : public BaseTooltip {
public:
    static constexpr const char* HeaderKey = "season_reward_tokens_tooltip";
    void Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
              AnchorYLineFilter filter) override;
    void Close(Callback<> closed) override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> headerText;
    Ref<ClipPlayer> animationPlayer;
};

}  // namespace Zestory
