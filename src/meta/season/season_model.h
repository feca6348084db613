#pragma once
// The season pass as the screens read it: the player's season record joined with the seasons
// configuration. Progress points reach tiers in order of their thresholds; each tier holds a free
// (default) reward and a star-pass (extra) reward. The screens read it through these inline
// accessors only; the season controller builds it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "config/game_config/config_seasons.pb.h"
#include "pdatalegacy/tavo/season.pb.h"

namespace Zestory::Meta::Season {

class SeasonTierModel {
public:
    SeasonTierModel(std::optional<pdatalegacy::SeasonTierReward> defaultReward,
                    std::optional<pdatalegacy::SeasonTierReward> extraReward,
                    std::optional<config_game::SeasonTier> configTier, pdatalegacy::SeasonTier recordTier);

    std::uint32_t Id() const { return recordTier.id(); }
    bool IsCompleted() const { return recordTier.iscompleted(); }
    // A record tier without a configured tier counts as threshold 0.
    std::uint32_t ThresholdProgress() const { return configTier ? configTier->threshold() : 0; }
    // Reached, open to the player and not yet taken.
    bool DefaultRewardAvailable() const { return IsAvailable(DefaultReward); }
    bool ExtraRewardAvailable() const { return IsAvailable(ExtraReward); }
    bool operator<(const SeasonTierModel& other) const { return ThresholdProgress() < other.ThresholdProgress(); }

    std::optional<pdatalegacy::SeasonTierReward> DefaultReward;
    std::optional<pdatalegacy::SeasonTierReward> ExtraReward;

private:
    static bool IsAvailable(const std::optional<pdatalegacy::SeasonTierReward>& reward) {
        return reward && reward->isavailable() && reward->isunlocked() && !reward->iscollected();
    }

    std::optional<config_game::SeasonTier> configTier;
    pdatalegacy::SeasonTier recordTier;
};

class SeasonModel {
public:
    // Rebuilds the tiers from the record and its season's configuration. Returns the completed
    // tier that became the highest one, when it is higher than before.
    const SeasonTierModel* Update(std::shared_ptr<const pdatalegacy::Season> record,
                                  const config_game::ConfigSeasons& config);

    std::uint32_t ID() const { return record ? record->id() : 0; }
    bool Available() const { return record && record->id() != 0; }
    bool Active() const { return record && record->active(); }
    bool StarPassUnlocked() const { return record && record->ispassunlocked(); }
    std::int64_t FinishTimeMs() const { return record ? record->finishms() : 0; }
    std::uint32_t Progress() const { return record ? record->progress() : 0; }
    bool IsSealed() const { return !record || record->issealed(); }
    const pdatalegacy::Season* Record() const { return record.get(); }

    // The completed tier of the highest threshold; none when no tier is completed.
    // Both keep their tiers when the record's season is not configured.
    const SeasonTierModel* PreviousTier() const { return previousTier ? &*previousTier : nullptr; }
    // The tier after the previous one, or the previous one when it is the last.
    const SeasonTierModel* CurrentTier() const { return currentTier ? &*currentTier : nullptr; }
    int CurrentTierIndex() const { return currentTierIndex; }
    std::uint32_t MaxProgress() const { return maxProgress; }
    const std::string& NameKey() const { return nameKey; }
    const std::string& ShortNameKey() const { return shortNameKey; }
    // Ascending by threshold.
    const std::vector<SeasonTierModel>& Tiers() const { return tiers; }
    bool IsAnyRewardAvailable() const {
        for (const auto& tier : tiers)
            if (tier.DefaultRewardAvailable() || tier.ExtraRewardAvailable()) return true;
        return false;
    }

private:
    Logger log{"SeasonModel"};
    std::shared_ptr<const pdatalegacy::Season> record;
    std::vector<SeasonTierModel> tiers;
    std::optional<SeasonTierModel> previousTier, currentTier;
    int currentTierIndex = -1;
    std::uint32_t maxProgress = 0;
    std::string nameKey, shortNameKey;
};

}  // namespace Zestory::Meta::Season
