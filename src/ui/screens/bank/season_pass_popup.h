#pragma once
// What the season pass would bring, shown over the bank: the avatars, emoji, chests and chefs of
// the season's tiers, each group as a row of at most four pictures, and the pass's own cell to
// buy it. The bank opens no such popup yet; it is ready for an opener.
//
//     popup.Open(passCell, season.TierRewards(), {avatarOfTheRank});

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "pdatalegacy/tavo/season.pb.h"
#include "ui/core/base_window.h"
#include "ui/screens/bank/bank_window.h"

namespace Zestory {

// One picture of a row, with its count.
class BankSeasonRewardSpriteData : public Component {
public:
    Ref<UI::Image> Image;
    Ref<Text> CountText;
    void Describe(Fields& fields) override;
};

// A titled row of at most `maxImagesCount` pictures.
class BankSeasonPassRewardsView : public Component {
public:
    void Setup(const std::string& text, const std::vector<std::shared_ptr<const Sprite>>& sprites,
               const std::optional<std::vector<std::uint32_t>>& counts);
    const std::vector<Ref<BankSeasonRewardSpriteData>>& Items() const { return spritesData; }
    void Describe(Fields& fields) override;

private:
    Ref<BankSeasonRewardSpriteData> baseSpriteData;
    Ref<Text> nameLabel;
    int maxImagesCount = 4;
    std::vector<Ref<BankSeasonRewardSpriteData>> spritesData;
};

class SeasonPassPopup : public BaseWindow {
public:
    // The remaining ms of the season, when someone raises it.
    Event<std::int64_t> updateTimerAction;

    void Open(const Meta::Bank::LotCellData& data, const std::vector<pdatalegacy::SeasonTierReward>& tiers,
              const std::vector<std::optional<std::uint32_t>>& addAvatars);
    void OnCancelButton();
    void UpdateWindow() override {}
    void OnClose() override;

    const BankSeasonPassRewardsView& Avatars() const { return *avatarsView; }
    const BankSeasonPassRewardsView& Chests() const { return *chestsView; }
    const BankSeasonPassRewardsView& Skins() const { return *skinsView; }
    const BankSeasonPassRewardsView& EmojiView() const { return *emojisView; }
    const Text& TimerText() const { return *timerText; }
    void Describe(Fields& fields) override;

private:
    void OnUpdateTimer(std::int64_t remainingMs);

    Ref<BankCellSeasonPass> cellSeasonPass;
    Ref<Text> timerText;
    Ref<BankSeasonPassRewardsView> avatarsView, emojisView, chestsView, skinsView;
    Ref<UI::Image> mainImage;
    std::function<void()> cancelAction;
};

}  // namespace Zestory
