/*
 * Joins a season record with its configuration into tiers sorted by threshold, and finds how far
 * the player has come. Update rebuilds the tiers each time, reading completion and rewards from
 * the record, and thresholds and names from the configuration. It compares the highest completed
 * threshold before and after to tell the caller when a tier was passed. The record passed in must
 * not be null.
 */
#include "meta/season/season_model.h"

#include "base/collection_util.h"

namespace Zestory::Meta::Season {

SeasonTierModel::SeasonTierModel(std::optional<pdatalegacy::SeasonTierReward> defaultReward,
                                 std::optional<pdatalegacy::SeasonTierReward> extraReward,
                                 std::optional<config_game::SeasonTier> configTier, pdatalegacy::SeasonTier recordTier)
    : DefaultReward(std::move(defaultReward)),
      ExtraReward(std::move(extraReward)),
      configTier(std::move(configTier)),
      recordTier(std::move(recordTier)) {}

namespace {

std::optional<pdatalegacy::SeasonTierReward> FindReward(const pdatalegacy::Season& record, std::uint32_t tierId,
                                                        pdatalegacy::SeasonTierRewardType type) {
    for (const auto& reward : record.rewards())
        if (reward.tierid() == tierId && reward.type() == type) return reward;
    return std::nullopt;
}

}  // namespace

const SeasonTierModel* SeasonModel::Update(std::shared_ptr<const pdatalegacy::Season> value,
                                           const config_game::ConfigSeasons& config) {
    // Kept as a number because the pointer leads into previousTier, which is reset below.
    const SeasonTierModel* before = PreviousTier();
    // -1: no tier was completed before.
    const std::int64_t beforeThreshold = before ? std::int64_t(before->ThresholdProgress()) : -1;

    record = std::move(value);
    tiers.clear();
    maxProgress = 0;
    const config_game::SeasonCfg* season = nullptr;
    for (const auto& candidate : config.seasons())
        if (candidate.seasonid() == record->id()) {
            season = &candidate;
            break;
        }
    if (!season) {
        // Id 0 stands for no season, so it is not logged as an error.
        if (record->id() != 0) log.WithField("seasonID", std::int64_t{record->id()}).Error("season config not found");
        return nullptr;
    }
    // The record decides which tiers exist; a configured tier that the record lacks is left out.
    for (const auto& recordTier : record->tiers()) {
        std::optional<config_game::SeasonTier> configTier;
        for (const auto& tier : season->tiers())
            if (tier.id() == recordTier.id()) {
                configTier = tier;
                break;
            }
        tiers.emplace_back(FindReward(*record, recordTier.id(), pdatalegacy::SeasonTierRewardTypeDefault),
                           FindReward(*record, recordTier.id(), pdatalegacy::SeasonTierRewardTypeExtra),
                           std::move(configTier), recordTier);
    }
    // Ascending by threshold; the order of equal thresholds is the one every client gives.
    CollectionUtil::QuickSort(tiers, [](const SeasonTierModel& a, const SeasonTierModel& b) {
        return a.ThresholdProgress() < b.ThresholdProgress()   ? -1
               : a.ThresholdProgress() > b.ThresholdProgress() ? 1
                                                               : 0;
    });
    int previous = -1;
    for (int i = 0; i < int(tiers.size()); ++i)
        if (tiers[std::size_t(i)].IsCompleted()) previous = i;
    // With five tiers and index 2 the highest completed, the current index is 3; with index 4
    // completed it stays 4.
    currentTierIndex = previous < 0 ? -1 : std::min(previous + 1, int(tiers.size()) - 1);
    previousTier.reset();
    currentTier.reset();
    if (previous >= 0) {
        // Copies, so they outlive the clearing of tiers in a later update that finds no
        // configuration.
        previousTier = tiers[std::size_t(previous)];
        currentTier = tiers[std::size_t(currentTierIndex)];
    }
    if (!tiers.empty()) maxProgress = tiers.back().ThresholdProgress();
    nameKey = season->lockey();
    shortNameKey = season->lockeyshort();

    const SeasonTierModel* now = PreviousTier();
    // Going from threshold 100 to 250 returns the new tier, while a start from -1 returns null, so
    // a first load reports nothing. The pointer holds until the next update.
    if (beforeThreshold >= 0 && now && beforeThreshold < std::int64_t(now->ThresholdProgress())) return now;
    return nullptr;
}

}  // namespace Zestory::Meta::Season
