/*
 * Fills a popup from one shop cell's data and a list of season tiers. Open subscribes to the
 * countdown, sets up the purchase cell and has the tiers sorted into groups of ids; each group
 * becomes a list of sprites, and its row hides when that list is empty. Rows keep their picture
 * objects between openings and clone more only when they run short. OnClose drops the countdown
 * subscription that Open made.
 */
#include "ui/screens/bank/season_pass_popup.h"

#include "core/game.h"
#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/scene/scene_helpers.h"
#include "meta/bank/bank_rewards_calculator.h"

namespace Zestory {

ZESTORY_COMPONENT(BankSeasonRewardSpriteData);
ZESTORY_COMPONENT(BankSeasonPassRewardsView);
ZESTORY_COMPONENT(SeasonPassPopup);

namespace {}  // namespace

void BankSeasonRewardSpriteData::Describe(Fields& fields) {
    fields.Required("Image", Image);
    fields.Required("CountText", CountText);
}

void BankSeasonPassRewardsView::Describe(Fields& fields) {
    fields.Required("baseSpriteData", baseSpriteData);
    fields.Required("nameLabel", nameLabel);
    fields.Value("maxImagesCount", maxImagesCount);
}

// Items are reused: the first is the base picture itself, the others are its clones, and surplus
// ones are hidden, not destroyed. Going from three sprites to one leaves two hidden items for a
// later call.
void BankSeasonPassRewardsView::Setup(const std::string& text,
                                      const std::vector<std::shared_ptr<const Sprite>>& sprites,
                                      const std::optional<std::vector<std::uint32_t>>& counts) {
    nameLabel->SetText(text);
    if (spritesData.empty()) spritesData.emplace_back(*baseSpriteData);
    SceneObject* root = baseSpriteData->Object().Parent();
    // The base picture counts towards the limit. With a limit of 4, six sprites give four items,
    // and the last two sprites are not shown.
    while (root && spritesData.size() < sprites.size() && int(spritesData.size()) < maxImagesCount) {
        SceneObject& copy = root->GetScene()->Clone(baseSpriteData->Object(), root);
        spritesData.emplace_back(copy.GetComponent<BankSeasonRewardSpriteData>());
    }
    nameLabel->Object().SetAsLastSibling();
    for (std::size_t i = 0; i < spritesData.size(); ++i) {
        BankSeasonRewardSpriteData& item = *spritesData[i];
        const bool shown = i < sprites.size();
        item.Object().SetActive(shown);
        if (!shown) continue;
        item.Image->SetSprite(sprites[i]);
        // Counts may be absent or shorter than the sprites. A picture without one hides its label,
        // which also hides a number left from an earlier call.
        const bool counted = counts && i < counts->size();
        item.CountText->Object().SetActive(counted);
        if (counted) item.CountText->SetText(std::to_string((*counts)[i]));
    }
}

void SeasonPassPopup::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("cellSeasonPass", cellSeasonPass);
    fields.Required("timerText", timerText);
    fields.Required("avatarsView", avatarsView);
    fields.Required("emojisView", emojisView);
    fields.Required("chestsView", chestsView);
    fields.Required("skinsView", skinsView);
    fields.Required("mainImage", mainImage);
    fields.Operation("OnCancelButton", &SeasonPassPopup::OnCancelButton);
}

void SeasonPassPopup::Open(const Meta::Bank::LotCellData& data, const std::vector<pdatalegacy::SeasonTierReward>& tiers,
                           const std::vector<std::optional<std::uint32_t>>& addAvatars) {
    cancelAction = data.Callback;
    // Removing first keeps a second Open, with no close in between, from subscribing the handler
    // twice.
    updateTimerAction.Remove(*this, &SeasonPassPopup::OnUpdateTimer);
    updateTimerAction.Add(*this, &SeasonPassPopup::OnUpdateTimer);
    // The popup's own cell only purchases.
    Meta::Bank::LotCellData cell = data;
    cell.Callback = nullptr;
    cellSeasonPass->Setup(cell);

    auto rewards = Meta::Bank::BankRewardsCalculator::SetupRewards(tiers);
    // Empty entries are skipped. The added avatars follow those of the tiers, so they are the
    // first to fall past the row's limit: after four tier avatars, with a limit of 4, an added one
    // does not show.
    for (const auto& avatar : addAvatars)
        if (avatar) rewards.AvatarIds.push_back(*avatar);
    auto* controller = data.Controller;
    const auto showRow = [](BankSeasonPassRewardsView& view, const char* key,
                            const std::vector<std::shared_ptr<const Sprite>>& sprites,
                            const std::optional<std::vector<std::uint32_t>>& counts) {
        view.Object().SetActive(!sprites.empty());
        if (!sprites.empty()) view.Setup(LocalizedText(key), sprites, counts);
    };
    std::vector<std::shared_ptr<const Sprite>> sprites;
    // Without a controller each id still yields a null sprite, so the row stays visible with its
    // number of items.
    for (auto id : rewards.AvatarIds) sprites.push_back(controller ? controller->GetAvatarSprite(id) : nullptr);
    showRow(*avatarsView, "season_pass_avatars", sprites, std::nullopt);
    sprites.clear();
    for (auto id : rewards.EmojiIds) sprites.push_back(controller ? controller->GetEmojiSprite(id) : nullptr);
    showRow(*emojisView, "season_pass_emoji", sprites, std::nullopt);
    sprites.clear();
    std::vector<std::uint32_t> counts;
    // Sprites and counts must grow together, because the row matches them by index.
    for (const auto& [type, count] : rewards.ChestCounts) {
        sprites.push_back(controller ? controller->GetChestSprite(type, false) : nullptr);
        counts.push_back(count);
    }
    showRow(*chestsView, "season_pass_chests", sprites, counts);
    sprites.clear();
    for (auto id : rewards.SkinIds) sprites.push_back(controller ? controller->GetSkinSprite(id) : nullptr);
    // Only the first skin supplies the main picture; with no skins it keeps the sprite it had.
    if (!rewards.SkinIds.empty() && controller)
        mainImage->SetSprite(controller->GetCharacterSprite(rewards.SkinIds[0]));
    showRow(*skinsView, "shop_new_character", sprites, std::nullopt);
}

void SeasonPassPopup::OnUpdateTimer(std::int64_t remainingMs) {
    const LocalizationManager* loc = Game::Loc();
    timerText->SetText(loc ? loc->GetCommonCountdown(remainingMs) : std::string());
}

// Runs the callback that was withheld from the purchase cell, then closes the popup.
void SeasonPassPopup::OnCancelButton() {
    if (cancelAction) cancelAction();
    Close(true);
}

void SeasonPassPopup::OnClose() { updateTimerAction.Remove(*this, &SeasonPassPopup::OnUpdateTimer); }

}  // namespace Zestory
