#pragma once
// What a level takes from outside: everything its rules read that is not the level itself.
//
// A level never reaches a locator, a profile or a screen. The client, the match server (many rooms
// in one process) and the tests each fill one context per level and keep what it refers to alive
// for the level's whole life. The players' grades, skins and boosters arrive as plain data.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/game_mode.h"
#include "base/random.h"

namespace events {
class GameMessage;
}

namespace Zestory::Configs {
class ProtobuffConfigContainer;
}

namespace Zestory {

class Loop;
class MixController;
class ILevelPresenter;

// The level clock: the match link's server time, in int64 milliseconds. Offline levels run on the
// same kind of clock with no link behind it. The level reads it at most once per frame.
class ILevelClock {
public:
    // The round-trip time while no link is open.
    static constexpr std::int64_t NoLinkRtt = std::numeric_limits<std::int64_t>::max();

    virtual ~ILevelClock() = default;
    virtual std::int64_t ServerTime() const = 0;
    // The heartbeat round trip of the match link in milliseconds; NoLinkRtt without a link.
    virtual std::int64_t HeartbeatRtt() const = 0;
};

// The clock of an offline level: the wall time of a `Clock`, with no link.
class OfflineLevelClock final : public ILevelClock {
public:
    explicit OfflineLevelClock(const Clock& clock) : clock(clock) {}
    std::int64_t ServerTime() const override { return clock.WallMillis(); }
    std::int64_t HeartbeatRtt() const override { return NoLinkRtt; }

private:
    const Clock& clock;
};

// Where an online level's own match messages go (the player's input queue, booster firings).
class IMatchMessageSink {
public:
    virtual ~IMatchMessageSink() = default;
    virtual void Send(const events::GameMessage& message) = 0;
};

// The local player's upgrades in one kitchen, as the profile holds them. A device or product the
// player has not bought is absent.
struct KitchenUpgrades {
    struct DeviceLevels {
        std::uint32_t quality = 0;
        std::uint32_t amount = 0;
    };
    std::map<std::uint32_t, DeviceLevels> devices;          // by DeviceTypeID
    std::map<std::uint32_t, std::uint32_t> productQuality;  // by ProductTypeID
};

// The local player's side of an offline level, taken from the profile and the localisation
// before the level is built.
struct LevelPlayerProfile {
    std::uint32_t skinId = 0;  // the selected SkinID
    std::string userId;
    std::map<std::uint32_t, KitchenUpgrades> kitchens;  // by kitchen id
    // Names shown over the cooks, in the player's language.
    std::string playerName;   // "you_name"
    std::string partnerName;  // "your_partner_name"
    std::string chiefName;    // "chief_name"
};

// The skins an offline bot starts the run with.
inline std::shared_ptr<std::vector<std::uint32_t>> DefaultBotSkins() {
    return std::make_shared<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{9, 10, 11, 12});
}

struct LevelContext {
    // The balance; its entities may be replaced between levels, never during one.
    const Configs::ProtobuffConfigContainer& balance;
    // The recipe graphs, built once from the balance and shared by every level of the process.
    const MixController& mix;
    GameMode mode = GameMode::Offline;
    // Frames, posted callbacks, waits and deferred destruction.
    Loop& loop;
    const ILevelClock& clock;
    // The level's root stream of chance. Named streams come from `random.Fork(name)`, so that the
    // bots ("bots") and the customers ("customers") draw independently of each other.
    Random random;
    ILevelPresenter& presenter;
    // Online only; null offline, where nothing is sent.
    IMatchMessageSink* messages = nullptr;
    // Offline only: the player's profile data.
    LevelPlayerProfile player;
    // The skins an offline bot may wear, one list for the application's run: the room hands the
    // same list to every level it builds. Their order changes as the player's skin is taken out
    // and put back; their members do not.
    std::shared_ptr<std::vector<std::uint32_t>> botSkins = DefaultBotSkins();
    // The developer switch that also offers a bot the rules groups marked Debug.
    bool debugBotComplexity = false;
};

}  // namespace Zestory
