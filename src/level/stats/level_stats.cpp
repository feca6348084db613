/*
 * Keeps a wallet of counters per cook; AddWalletValue and SetWalletValue change one counter and
 * raise an event when it is sold recipes or served customers. Writing through the pointer from
 * GetWallet skips those events. Movement takes a longer path: each frame's distance feeds the
 * cook's aggregator, which calls back after a full run, and the verdict becomes one more wallet
 * count. A cook must be added before anything is counted for them. Clicks gather between samples
 * until Update appends them to a list.
 */
#include "level/stats/level_stats.h"

#include <algorithm>

#include "configs/config_container.h"
#include "configs/progression_configs.h"

namespace Zestory {

using Field = CharacterWalletField;

// The field's value is the wallet's array index, so a new field needs the enum, the count and this
// list changed together. An entry left out still compiles: the array's end is filled with 0, which
// is Cheque.
const std::array<CharacterWalletField, CharacterWalletFieldsCount> CharacterWallet::Fields = {
    Field::Cheque,
    Field::Tips,
    Field::HappyCustomers,
    Field::ServedCustomers,
    Field::CustomersLeft,
    Field::SoldRecipes,
    Field::WrongMix,
    Field::WrongPan,
    Field::WrongProduct,
    Field::WrongOrder,
    Field::WrongAction,
    Field::BlockedDevice,
    Field::FoodThrown,
    Field::AlreadyServedOrder,
    Field::ChefsComplementBooster,
    Field::SpeedCookingBooster,
    Field::SpeedIncreasingCount,
    Field::SpeedDecreasingCount,
};

bool CharacterWallet::Set(CharacterWalletField field, std::uint32_t value) {
    std::uint32_t& slot = values[Index(field)];
    if (slot == value) return false;
    slot = value;
    return true;
}

std::optional<CharacterWalletField> CharacterWalletFieldHelper::GetField(SvMessages::LevelStat arenaLevelStat) {
    switch (arenaLevelStat) {
        case SvMessages::LevelStatCoins: return Field::Cheque;
        case SvMessages::LevelStatServedCustomers: return Field::ServedCustomers;
        case SvMessages::LevelStatServedRecipes: return Field::SoldRecipes;
        case SvMessages::LevelStatSmiles: return Field::HappyCustomers;
        default: return std::nullopt;
    }
}

// With ten frames to fill, a run from frame 5 finishes at 14, as 14 - 5 + 1 = 10. A frame other
// than the next one, even the same frame twice, drops the sum and starts a new run with its own
// distance.
void DistanceAggregator::Add(std::uint64_t frame, float newDistance) {
    if (!isRunning || frame != currentFrame + 1) {
        startFrame = currentFrame = frame;
        distance = newDistance;
        isRunning = true;
    } else {
        currentFrame = frame;
        distance += newDistance;
    }
    if (IsFinished()) {
        const float sum = distance;
        Reset();
        callback(sum);
    }
}

void DistanceAggregator::Reset() {
    startFrame = currentFrame = 0;
    distance = 0;
    isRunning = false;
}

LevelStats::LevelStats() = default;

LevelStats::LevelStats(const Configs::ProtobuffConfigContainer& balance) {
    if (const auto* settings = balance.GetConfig<Configs::GameSettingConfigEntity>())
        if (settings->Config()) characterLinearSpeed = float(settings->Config()->character_linear_speed());
}

// The aggregators stay behind because their callbacks capture the source object, so a copy judges
// no movement for the cooks it took over. Clicks not yet sampled are in Clicks but missing from
// the copied list.
LevelStats::LevelStats(const LevelStats& other)
    : Trackable(other),
      Clicks(other.Clicks),
      MaxChain(other.MaxChain),
      FoodBurned(other.FoodBurned),
      CompetitiveValue(other.CompetitiveValue),
      QueueClearingCount(other.QueueClearingCount),
      PlayerLeft(other.PlayerLeft),
      OpponentLeft(other.OpponentLeft),
      characterLinearSpeed(other.characterLinearSpeed) {
    for (const auto& [id, wallet] : other.wallets) wallets.Set(id, CharacterWallet(id, wallet));
    clicksPerTime = other.clicksPerTime;
    pings = other.pings;
}

void LevelStats::AddCharacter(std::uint32_t characterId) {
    if (!wallets.TryAdd(characterId, CharacterWallet(characterId))) {
        log.WithField("characterId", std::int64_t(characterId)).Error("character wallet already exists");
        return;
    }
    characterDistanceAggregators.Set(
        characterId,
        DistanceAggregator(CharacterMovementAggregationFrames, Callback<float>(*this, [this, characterId](float sum) {
                               TrackMovementDistance(characterId, sum);
                           })));
}

CharacterWallet* LevelStats::GetWallet(std::uint32_t characterId) {
    if (CharacterWallet* wallet = wallets.Find(characterId)) return wallet;
    log.WithField("characterId", std::int64_t(characterId)).Error("cannot find character wallet");
    return nullptr;
}

const CharacterWallet* LevelStats::GetWallet(std::uint32_t characterId) const {
    return const_cast<LevelStats*>(this)->GetWallet(characterId);
}

// For the two counters with events this raises even when nothing was added, while SetWalletValue
// stays silent unless the value changes.
std::uint32_t LevelStats::AddWalletValue(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value) {
    CharacterWallet* wallet = GetWallet(characterId);
    const std::uint32_t count = wallet ? wallet->Add(field, value) : 0;
    NotifyChange(characterId, field, count);
    return count;
}

bool LevelStats::SetWalletValue(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value) {
    CharacterWallet* wallet = GetWallet(characterId);
    if (!wallet || !wallet->Set(field, value)) return false;
    NotifyChange(characterId, field, value);
    return true;
}

std::uint32_t LevelStats::GetWalletValue(std::uint32_t characterId, CharacterWalletField field) const {
    const CharacterWallet* wallet = GetWallet(characterId);
    return wallet ? wallet->Get(field) : 0;
}

std::uint32_t LevelStats::GetTotal(CharacterWalletField field) const {
    std::uint32_t total = 0;
    for (const auto& [id, wallet] : wallets) total += wallet.Get(field);
    return total;
}

void LevelStats::NotifyChange(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value) {
    if (field == Field::SoldRecipes) SoldRecipesChangedEvent.Raise(characterId, value);
    if (field == Field::ServedCustomers) ServedCustomersChangedEvent.Raise(characterId, value);
}

void LevelStats::Notify() {
    // By index: a listener may add a cook.
    for (std::size_t i = 0; i < wallets.size(); ++i) {
        const auto& [id, wallet] = *(wallets.begin() + std::ptrdiff_t(i));
        ServedCustomersChangedEvent.Raise(id, wallet.Get(Field::ServedCustomers));
        // Looked up again because a cook added by the first event's listener may have moved the
        // storage; counts it changed are seen too.
        const auto& [sameId, same] = *(wallets.begin() + std::ptrdiff_t(i));
        SoldRecipesChangedEvent.Raise(sameId, same.Get(Field::SoldRecipes));
    }
}

void LevelStats::Update(std::int64_t time, std::int64_t heartbeatRttMs) {
    if (time < nextDataSaveTime) return;
    // Counted from now and not from the missed mark, so a late call at 2500 takes one sample and
    // waits until 3500.
    nextDataSaveTime = time + AggregateDataPeriod;
    // The low 32 bits as a signed number: without a link the round trip is the largest int64,
    // whose low half is -1, and the sample 0.
    const auto rtt = std::int32_t(std::uint32_t(std::uint64_t(heartbeatRttMs)));
    AddPing(rtt / 2);
    SaveClicksPerTime();
}

void LevelStats::SaveClicksPerTime() {
    // A second without clicks leaves no entry, so positions in this list don't match those in the
    // pings.
    if (currentSecondsClicks == 0) return;
    clicksPerTime.push_back(currentSecondsClicks);
    currentSecondsClicks = 0;
}

void LevelStats::AddArenaInput() {
    ++Clicks;
    ++currentSecondsClicks;
}

void LevelStats::SetMaxChain(std::uint32_t queueCount) { MaxChain = std::max(MaxChain, queueCount); }

void LevelStats::TrackCharacterMovementDistance(std::uint32_t characterId, float distance, std::uint64_t frame,
                                                float frameSeconds) {
    // A frame without movement leaves a gap in the frame numbers, which ends the run unreported:
    // only ten moving frames in a row can count as slow.
    if (distance <= 0) return;
    DistanceAggregator* aggregator = characterDistanceAggregators.Find(characterId);
    if (!aggregator) return;
    // Stored before Add, which may finish a run and call TrackMovementDistance, where this value
    // is read.
    lastFrameSeconds = frameSeconds;
    aggregator->Add(frame, distance);
    if (distance > characterLinearSpeed * SpeedChangingCoefficient * frameSeconds)
        AddWalletValue(characterId, Field::SpeedIncreasingCount, 1);
}

// At speed 4 and frames of 0.02 s the bound is 0.2 * 2 = 0.4, half of what ten frames at linear
// speed cover; one frame is too fast above 4 * 2 * 0.02 = 0.16.
void LevelStats::TrackMovementDistance(std::uint32_t characterId, float distance) {
    const float bound = (lastFrameSeconds * float(CharacterMovementAggregationFrames)) * (characterLinearSpeed * 0.5f);
    if (distance < bound) AddWalletValue(characterId, Field::SpeedDecreasingCount, 1);
}

// Sorting loses the order of sampling, and later samples would land unsorted at the end, so call
// it after the last Update.
void LevelStats::Postprocess() {
    std::sort(clicksPerTime.begin(), clicksPerTime.end());
    std::sort(pings.begin(), pings.end());
}

void LevelStats::Release() {
    ServedCustomersChangedEvent.Clear();
    SoldRecipesChangedEvent.Clear();
}

std::vector<std::uint32_t> LevelStats::CharacterIds() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(wallets.size());
    for (const auto& [id, wallet] : wallets) ids.push_back(id);
    return ids;
}

}  // namespace Zestory
