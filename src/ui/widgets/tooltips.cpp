/*
 * Fills tooltips with text, rewards or lootbox cards and sizes their frames to the content. Data
 * goes in first, then the layout is rebuilt, and only then are sizes read, because measurements
 * taken earlier would belong to the old content. Reward cells are borrowed from the interface pool
 * and go back on new data or on closing. Avatars arrive later through a callback, which checks
 * that its cell still wants them.
 */
#include "ui/widgets/tooltips.h"

#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_helpers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "ui/core/ui_infrastructure.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(TextAnimatedTooltip);
ZESTORY_COMPONENT(TimeTooltip);
ZESTORY_COMPONENT(ChefHintTooltip);
ZESTORY_COMPONENT(RewardTooltipVisualDefault);
ZESTORY_COMPONENT(RewardTooltipVisualSkin);
ZESTORY_COMPONENT(RewardTooltip);
ZESTORY_COMPONENT(KitchenUpgradeRewardTooltip);
ZESTORY_COMPONENT(KitchenUpgradeTooltip);
ZESTORY_COMPONENT(LootboxTooltipCardView);
ZESTORY_COMPONENT(LootboxTooltip);
ZESTORY_COMPONENT(SeasonRewardTokenTooltip);

namespace {
const EnumName SizeFitterNames[] = {{"Horizontal", 0}, {"Vertical", 1}, {"All", 2}};

// Null while there is no interface manager; both users check for it.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// The frame takes the label's preferred size (with the frame's margin around the label) on the
// axes asked for; the other axis keeps its size.
void FitFrame(RectTransform& frame, Text& label, bool width, bool height) {
    RectTransform& labelRect = *label.Object().GetRectTransform();
    // The margin below is measured from the label's rectangle, which must be up to date first.
    LayoutRebuilder::ForceRebuildLayoutImmediate(labelRect);
    // A frame of 200 around a label of 180 has a margin of 20, so a preferred width of 300 makes
    // the frame 320. A label larger than its frame counts as margin 0, not as a negative one.
    const Vec2 margin = glm::max(frame.Size() - labelRect.Size(), Vec2(0, 0));
    // The width is settled before the height because the height depends on where lines wrap at
    // that width.
    const float labelWidth = width ? label.PreferredWidth() : labelRect.Size().x;
    if (width) frame.SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, labelWidth + margin.x);
    if (height)
        frame.SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, label.PreferredHeightAt(labelWidth) + margin.y);
}
}  // namespace

// ---- TextAnimatedTooltip

void TextAnimatedTooltip::Describe(Fields& fields) {
    AnimatedTooltip::Describe(fields);
    fields.Required("tooltipContainer", tooltipContainer);
    fields.Required("text", text);
    fields.Enum("fitter", fitter, SizeFitterNames);
}

void TextAnimatedTooltip::SetData(std::string data) {
    text->SetText(data);
    // Each axis is fitted unless the setting names the other one, so `All` passes both tests.
    FitFrame(*tooltipContainer, *text, fitter != SizeFitter::Vertical, fitter != SizeFitter::Horizontal);
}

std::string TextAnimatedTooltip::Shown() const { return text->GetText(); }

// ---- TimeTooltip

void TimeTooltip::Describe(Fields& fields) {
    AnimatedTooltip::Describe(fields);
    fields.Required("tooltipContainer", tooltipContainer);
    fields.Required("tooltipText", tooltipText);
}

void TimeTooltip::SetData(std::function<std::string()> source) {
    getTimeLeftText = std::move(source);
    tooltipText->SetText(getTimeLeftText ? getTimeLeftText() : "");
    // The frame is fitted to this first text; `Update` afterwards replaces only the text.
    FitFrame(*tooltipContainer, *tooltipText, true, true);
}

void TimeTooltip::Update() {
    if (getTimeLeftText) tooltipText->SetText(getTimeLeftText());
}

void TimeTooltip::Close(Callback<> closed) {
    AnimatedTooltip::Close(std::move(closed));
    // Dropping the source stops `Update` from rewriting the label, which keeps its last text, and
    // frees whatever the function captured.
    getTimeLeftText = nullptr;
}

std::string TimeTooltip::Shown() const { return tooltipText->GetText(); }

// ---- ChefHintTooltip

void ChefHintTooltip::Describe(Fields& fields) {
    AnimatedTooltip::Describe(fields);
    fields.Required("text", text);
}

void ChefHintTooltip::SetData(std::string data) {
    text->SetText(data);
    // The text is set before this rebuild, so the layout is worked out with the new hint.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*Object().GetRectTransform());
}

// ---- reward cells

void RewardTooltipVisualDefault::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("reward", reward);
    fields.Required("rewardCount", rewardCount);
}

void RewardTooltipVisualDefault::Init(std::shared_ptr<const Sprite> sprite, std::uint32_t count, bool showMultiplier) {
    reward->SetSprite(std::move(sprite));
    const std::string shown = LocalizationManager::FormatNumericValue(count);
    // A count of 5 reads "x5" with the multiplier and "5" without.
    rewardCount->SetText(showMultiplier ? "x" + shown : shown);
}

std::string RewardTooltipVisualDefault::CountText() const { return rewardCount->GetText(); }

void RewardTooltipVisualSkin::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("builtinAvatarItem", builtinAvatarItem);
}

void RewardTooltipVisualSkin::Init(std::uint32_t skinId) {
    // Cleared first, so a load still running for the previous skin no longer matches when it
    // arrives.
    avatarKey.clear();
    const auto* skins = Game::configs ? Game::configs->Get<Configs::SkinsConfigEntity>() : nullptr;
    const auto* avatars = Game::configs ? Game::configs->Get<Configs::AvatarsConfigEntity>() : nullptr;
    // The skin leads to an avatar id and that to a view key. A gap anywhere on the way leaves the
    // key empty, which hides the picture and starts no load.
    const auto avatarId = skins ? skins->GetAvatarId(SvConfigCommon::SkinID(skinId)) : std::nullopt;
    if (avatarId && avatars) avatarKey = avatars->GetAvatarView(*avatarId);
    builtinAvatarItem->Object().SetActive(!avatarKey.empty());
    if (avatarKey.empty() || !Game::avatarsController) return;
    // The callback may outlive this cell, so it holds a `Ref` that it can test instead of a bare
    // `this`.
    Ref<RewardTooltipVisualSkin> self(this);
    const std::string key = avatarKey;
    Game::avatarsController->LoadAvatar(key, [self, key](std::shared_ptr<ITextureProvider> loaded) {
        // A result is kept only if the cell still exists and still waits for this very key. A late
        // one is released here, since nobody else would give it back.
        if (!self || self->avatarKey != key || !loaded) {
            if (loaded) loaded->Release();
            return;
        }
        // The earlier avatar is held until its successor has arrived, then released so that the
        // cell owns one at a time.
        if (self->avatar) self->avatar->Release();
        self->avatar = std::move(loaded);
        if (auto sprite = self->avatar->GetSprite()) self->builtinAvatarItem->SetSprite(sprite);
    });
}

void RewardTooltipVisualSkin::OnReturnToPull() {
    // Loads are started only for non-empty keys, so an empty key makes every pending result fail
    // the comparison in `Init` and be released.
    avatarKey.clear();
    if (avatar) avatar->Release();
    avatar.reset();
}

// ---- RewardTooltip

void RewardTooltip::Describe(Fields& fields) {
    AnimatedTooltip::Describe(fields);
    fields.Required("tooltipContainer", tooltipContainer);
    fields.Required("rewardsContainer", rewardsContainer);
    fields.Optional("rewardsLayoutAdjuster", rewardsLayoutAdjuster);
}

void RewardTooltip::ReleaseCells() {
    if (UiPoolManager* pool = Pool())
        for (IPoolableUIElement* cell : visualElements) pool->ReleaseElement(*cell);
    // Emptying the list keeps a cell from being released twice when `Close` follows new data or is
    // called again.
    visualElements.clear();
}

void RewardTooltip::SetData(std::vector<RewardVisualData> rewards) {
    // Returns the previous cells first, so repeated calls replace the rewards and do not add to
    // them. Without a pool the tooltip then stays empty.
    ReleaseCells();
    UiPoolManager* pool = Pool();
    if (!pool) return;
    for (const RewardVisualData& reward : rewards) {
        if (reward.Type == RewardVisualType::Skin) {
            auto* cell = pool->GetElement<RewardTooltipVisualSkin>(&rewardsContainer->Object(), false, true);
            if (!cell) continue;
            cell->Init(reward.SkinData.SkinId);
            visualElements.push_back(cell);
        } else {
            auto* cell = pool->GetElement<RewardTooltipVisualDefault>(&rewardsContainer->Object(), false, true);
            if (!cell) continue;
            // Tokens show the bare number; the other types drawn by this cell get the "x".
            cell->Init(reward.DefaultData.IconSmall, reward.DefaultData.Count, reward.Type != RewardVisualType::Token);
            visualElements.push_back(cell);
        }
    }
    // One of the two must lay out the new cells before the width is read below, or the frame would
    // take the width of the previous rewards.
    if (LayoutAdjuster* adjuster = rewardsLayoutAdjuster.Get())
        adjuster->Refresh();
    else
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rewardsContainer);
    tooltipContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, rewardsContainer->Size().x);
}

void RewardTooltip::Close(Callback<> closed) {
    // The cells go back to the pool before the closing starts, so they do not have to wait for its
    // end.
    ReleaseCells();
    AnimatedTooltip::Close(std::move(closed));
}

void KitchenUpgradeRewardTooltip::Describe(Fields& fields) {
    RewardTooltip::Describe(fields);
    fields.Value("minTooltipContainerSize", minTooltipContainerSize);
}

void KitchenUpgradeRewardTooltip::SetData(std::vector<RewardVisualData> rewards) {
    RewardTooltip::SetData(std::move(rewards));
    // Only the width decides, but both axes are then set. With a minimum of 300 by 120, a
    // container 240 wide becomes 300 by 120, while one 320 wide keeps its size whatever its
    // height.
    if (minTooltipContainerSize.x > tooltipContainer->Size().x) {
        tooltipContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, minTooltipContainerSize.x);
        tooltipContainer->SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, minTooltipContainerSize.y);
    }
}

void KitchenUpgradeTooltip::Close(Callback<> closed) {
    AnimatedTooltip::Close(std::move(closed));
    // Taken out of the field before it runs, so it runs once and may itself store a new callback.
    // It follows the base `Close` call directly, while `closed` is left to the base.
    Callback<> onClose = std::move(closeCallback);
    closeCallback = {};
    if (onClose) onClose();
}

// ---- LootboxTooltip

void LootboxTooltipCardView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("label", label);
    fields.Optional("image", image);
}

void LootboxTooltipCardView::Setup(const std::string& text, std::shared_ptr<const Sprite> sprite, const Color& color) {
    // A card used before may have been left inactive.
    Object().SetActive(true);
    label->SetText(text);
    label->SetColor(color);
    if (!image) return;
    // A missing sprite hides the picture, so a reused card does not show that of its former
    // reward. The test has to precede the move in the next line.
    image->Object().SetActive(sprite != nullptr);
    if (sprite) image->SetSprite(std::move(sprite));
}

void LootboxTooltip::Describe(Fields& fields) {
    BaseTooltip::Describe(fields);
    clips.Describe(fields);
    fields.Required("headerText", headerText);
    fields.Required("baseCard", baseCard);
    fields.Value("seasonRewardColor", seasonRewardColor);
    fields.Value("mainRewardColor", mainRewardColor);
    fields.Optional("seasonBackground", seasonBackground);
    fields.Optional("noSeasonBackground", noSeasonBackground);
}

void LootboxTooltip::Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
                          AnchorYLineFilter filter) {
    BaseTooltip::Show(target, inContainer, type, filter);
    // The base places the tooltip first; the opening clip starts after that.
    clips.OpenAnimated(*this);
}

void LootboxTooltip::Close(Callback<> closed) { clips.CloseAnimated(*this, std::move(closed)); }

void LootboxTooltip::Set(LootBoxTooltipData data) {
    if (data.IsSeason) {
        // Grows the list only when it is too short, so the two writes below stay in range and
        // colours from the third on are kept. Without a season only the first colour is replaced.
        if (data.Colors.size() < 2) data.Colors.resize(2);
        data.Colors[0] = seasonRewardColor;
        data.Colors[1] = mainRewardColor;
    } else {
        if (data.Colors.empty()) data.Colors.resize(1);
        data.Colors[0] = mainRewardColor;
    }
    // The header and a background appear only for a richer box. For a season the counts decide, so
    // three show them and two do not; otherwise it takes at least two colours.
    const bool details = data.IsSeason ? data.Counts.size() > 2 : data.Colors.size() > 1;
    if (seasonBackground) seasonBackground->SetActive(details && data.IsSeason);
    if (noSeasonBackground) noSeasonBackground->SetActive(details && !data.IsSeason);
    headerText->SetText(data.Header);
    // The cards stand in the list that holds the base card, with the header among them.
    SceneObject& list = baseCard->Object().Parent() ? *baseCard->Object().Parent() : Object();
    ChildrenArray::Setup(*baseCard, cards, int(data.Counts.size()), list);
    // Bounded by both lists, so neither is read past its end if their lengths differ.
    for (std::size_t i = 0; i < data.Counts.size() && i < cards.size(); ++i) {
        const auto sprite = i < data.Sprites.size() ? data.Sprites[i] : nullptr;
        // Shorter lists are allowed: with three counts and two colours the third card takes
        // `mainRewardColor`, and a card without a sprite gets none.
        const Color color = i < data.Colors.size() ? data.Colors[i] : mainRewardColor;
        if (cards[i]) cards[i]->Setup("x" + std::to_string(data.Counts[i]), sprite, color);
    }
    headerText->Object().SetActive(details);
    // Placed after the cards are set up, because the position counts the children of the list they
    // share.
    if (details) headerText->Object().SetSiblingIndex(data.HeaderSiblingIndex + 2);
}

// ---- SeasonRewardTokenTooltip

void SeasonRewardTokenTooltip::Describe(Fields& fields) {
    BaseTooltip::Describe(fields);
    fields.Required("headerText", headerText);
    fields.Optional("animationPlayer", animationPlayer);
}

void SeasonRewardTokenTooltip::Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
                                    AnchorYLineFilter filter) {
    BaseTooltip::Show(target, inContainer, type, filter);
    // Looked up at each showing, so the header follows the text table as it is then.
    headerText->SetText(LocalizationManager::Instance()->Get(HeaderKey));
    if (animationPlayer) animationPlayer->Play("TooltipOpenAnimation");
}

void SeasonRewardTokenTooltip::Close(Callback<> closed) {
    // `closed` runs at once when there is no player, its object is inactive or the clip does not
    // start; otherwise it is left to the player. It is passed without a move because the last case
    // still needs it here.
    if (!animationPlayer || !animationPlayer->Object().ActiveInHierarchy() ||
        !animationPlayer->Play("TooltipCloseAnimation", closed))
        if (closed) closed();
}

}  // namespace Zestory
