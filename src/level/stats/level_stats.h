#pragma once
// What happens in one level, per cook and for the level as a whole.
//
// Every cook has a wallet: a row of counters of money earned, customers served, dishes sold,
// mistakes made and boosters fired. Whatever earns or costs adds to the wallet of the cook
// responsible; the HUD shows the wallets, the online sync overwrites them with the server's
// scores, the offline level ends on them, the bots adapt to them, and the level result copies
// them. Beside the wallets the level counts the player's clicks and queue clearings, samples
// clicks and pings once a second, and judges each cook's view for moving too fast or too slow.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "schema/match_messages.h"

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

// The counters of a wallet; each one's value is its index.
enum class CharacterWalletField : std::int32_t {
    Cheque = 0,  // money: cheque, tips and bonus of every money taken
    Tips = 1,
    HappyCustomers = 2,  // whole order served, and the money carries tips
    ServedCustomers = 3,
    CustomersLeft = 4,
    SoldRecipes = 5,
    WrongMix = 6,
    WrongPan = 7,
    WrongProduct = 8,
    WrongOrder = 9,
    WrongAction = 10,
    BlockedDevice = 11,  // a tap on a cell the cook cannot reach
    FoodThrown = 12,
    AlreadyServedOrder = 13,
    ChefsComplementBooster = 14,
    SpeedCookingBooster = 15,
    SpeedIncreasingCount = 16,
    SpeedDecreasingCount = 17,
};

inline constexpr std::size_t CharacterWalletFieldsCount = 18;

class CharacterWallet {
public:
    // Every field in declaration order.
    static const std::array<CharacterWalletField, CharacterWalletFieldsCount> Fields;
    static constexpr std::size_t FieldsCount = CharacterWalletFieldsCount;

    CharacterWallet() = default;
    explicit CharacterWallet(std::uint32_t characterId) : CharacterId(characterId) {}
    CharacterWallet(std::uint32_t characterId, const CharacterWallet& other)
        : CharacterId(characterId), values(other.values) {}

    std::uint32_t operator[](CharacterWalletField field) const { return values[Index(field)]; }
    std::uint32_t Get(CharacterWalletField field) const { return values[Index(field)]; }
    // The new value.
    std::uint32_t Add(CharacterWalletField field, std::uint32_t value) { return values[Index(field)] += value; }
    // True when the value changed.
    bool Set(CharacterWalletField field, std::uint32_t value);

    std::uint32_t CharacterId = 0;

private:
    static std::size_t Index(CharacterWalletField field) { return std::size_t(field); }

    std::array<std::uint32_t, CharacterWalletFieldsCount> values{};
};

namespace CharacterWalletFieldHelper {
// The wallet counter that a match score reports; none for a score the wallets do not keep.
std::optional<CharacterWalletField> GetField(SvMessages::LevelStat arenaLevelStat);
}  // namespace CharacterWalletFieldHelper

// Sums a distance over runs of consecutive frames and reports each full run of `fullFramesCount`
// frames. A frame left out ends the run unreported.
class DistanceAggregator {
public:
    DistanceAggregator() = default;
    DistanceAggregator(std::uint32_t fullFramesCount, Callback<float> finishCallback)
        : fullFramesCount(fullFramesCount), callback(std::move(finishCallback)) {}

    void Add(std::uint64_t frame, float newDistance);
    void Reset();
    bool IsFinished() const { return currentFrame - startFrame + 1 == fullFramesCount; }

private:
    std::uint32_t fullFramesCount = 0;
    Callback<float> callback;
    std::uint64_t startFrame = 0;
    std::uint64_t currentFrame = 0;
    float distance = 0;
    bool isRunning = false;
};

class LevelStats : public Trackable {
public:
    // A speed is judged over runs of this many frames.
    static constexpr std::uint32_t CharacterMovementAggregationFrames = 10;
    // A frame faster than this many times the linear speed counts as too fast.
    static constexpr float SpeedChangingCoefficient = 2.0f;
    // The clicks and pings are sampled once this many ms.
    static constexpr std::int64_t AggregateDataPeriod = 1000;

    // The cooks' linear speed is 0: no movement is judged.
    LevelStats();
    // The cooks' linear speed from the game settings.
    explicit LevelStats(const Configs::ProtobuffConfigContainer& balance);
    // The wallets, counters, flags and samples; no listeners, aggregators or running second.
    LevelStats(const LevelStats& other);
    LevelStats& operator=(const LevelStats&) = delete;

    // (character id, new count).
    Event<std::uint32_t, std::uint32_t> ServedCustomersChangedEvent;
    Event<std::uint32_t, std::uint32_t> SoldRecipesChangedEvent;

    // A zero wallet; each cook once.
    void AddCharacter(std::uint32_t characterId);
    // Null, with the error "cannot find character wallet", for a cook without wallet.
    CharacterWallet* GetWallet(std::uint32_t characterId);
    const CharacterWallet* GetWallet(std::uint32_t characterId) const;
    // The new count; 0 for a cook without wallet. Notifies either way.
    std::uint32_t AddWalletValue(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value);
    // True when the counter changed.
    bool SetWalletValue(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value);
    std::uint32_t GetWalletValue(std::uint32_t characterId, CharacterWalletField field) const;
    std::uint32_t GetTotal(CharacterWalletField field) const;
    // Every wallet's served customers, then its sold recipes, so the HUD shows the start values.
    void Notify();

    // Each frame at the level time, with the match link's heartbeat round trip in ms.
    void Update(std::int64_t time, std::int64_t heartbeatRttMs);
    void AddPing(std::int32_t value) { pings.push_back(value); }
    void SaveClicksPerTime();
    // The player's queue was sent changed.
    void AddArenaInput();
    void AddQueueClearing() { ++QueueClearingCount; }
    void AddCompetitiveValue() { ++CompetitiveValue; }
    void SetMaxChain(std::uint32_t queueCount);

    // The cook's view moved `distance` scene units in frame `frame`, which lasted `frameSeconds`.
    void TrackCharacterMovementDistance(std::uint32_t characterId, float distance, std::uint64_t frame,
                                        float frameSeconds);

    // Sorts both sample lists ascending.
    void Postprocess();
    // Drops every listener of both events.
    void Release();

    // The wallets' cooks, in the order added.
    std::vector<std::uint32_t> CharacterIds() const;
    const OrderedMap<std::uint32_t, CharacterWallet>& Wallets() const { return wallets; }
    const std::vector<std::int32_t>& ClicksPerTime() const { return clicksPerTime; }
    const std::vector<std::int32_t>& Pings() const { return pings; }
    float CharacterLinearSpeed() const { return characterLinearSpeed; }

    std::uint32_t Clicks = 0;  // the player's queue changes sent
    std::uint32_t MaxChain = 0;
    std::uint32_t FoodBurned = 0;
    std::uint32_t CompetitiveValue = 0;
    std::uint32_t QueueClearingCount = 0;
    bool PlayerLeft = false;
    bool OpponentLeft = false;

private:
    void NotifyChange(std::uint32_t characterId, CharacterWalletField field, std::uint32_t value);
    // A full run of frames moved `distance` in all.
    void TrackMovementDistance(std::uint32_t characterId, float distance);

    Logger log{"LevelStats"};
    OrderedMap<std::uint32_t, CharacterWallet> wallets;
    OrderedMap<std::uint32_t, DistanceAggregator> characterDistanceAggregators;
    std::int64_t nextDataSaveTime = 0;
    std::vector<std::int32_t> clicksPerTime;
    std::vector<std::int32_t> pings;
    std::int32_t currentSecondsClicks = 0;
    float characterLinearSpeed = 0;
    // The duration of the frame being judged, which stands for every frame of its run.
    float lastFrameSeconds = 0;
};

}  // namespace Zestory
