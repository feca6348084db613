#pragma once
// An online level over the starter balance on the stepped clock, driven by a scripted match
// server: the test writes the room and the server's messages, the level's own messages are kept.

#include <memory>
#include <tuple>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/online/network_level_builder.h"
#include "arena/online/network_messages_processor.h"
#include "arena/room/room_fixture.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/offline/offline_room.h"

namespace Zestory::Testing {

// The match clock: the stepped wall time.
struct SteppedMatchClock : ILevelClock {
    const Clock& clock;
    explicit SteppedMatchClock(const Clock& clock) : clock(clock) {}
    std::int64_t ServerTime() const override { return clock.WallMillis(); }
    std::int64_t HeartbeatRtt() const override { return 0; }
};

struct KeptMessages : IMatchMessageSink {
    std::vector<SvMessages::GameMessage> sent;
    void Send(const SvMessages::GameMessage& message) override { sent.push_back(message); }
};

inline constexpr std::uint32_t OwnCharacter = 1;
inline constexpr std::uint32_t MateCharacter = 2;
inline constexpr std::uint32_t FirstServerEntity = 100;

// The room the server would write for a level: its devices from the balance, the player
// "me" on character 1 and "mate" on character 2, entity ids from 100.
inline SvMessages::LoadRoom MatchRoomOf(const Configs::ProtobuffConfigContainer& balance, std::uint32_t activityId,
                                        std::uint32_t levelId) {
    OfflineRoomInput input;
    input.levelId = levelId;
    input.kitchenId = balance.GetConfig<Configs::EventsConfigEntity>()->GetKitchenId(activityId);
    input.player.userId = "me";
    input.player.skinId = 1;
    input.player.name = "Me";
    input.bot = RoomSide{.skinId = 2, .userId = "mate", .name = "Mate"};
    input.firstEntityId = FirstServerEntity;
    const auto described = DescribeOfflineRoom(balance, input);
    SvMessages::LoadRoom room;
    room.mutable_activityinfo()->set_activityid(activityId);
    room.mutable_activityinfo()->set_levelid(levelId);
    *room.mutable_env() = described->env;
    // Online cooks are characters 1 and 2.
    for (auto& cell : *room.mutable_env()->mutable_cells())
        if (cell.content().type() == SvMessages::Character)
            cell.mutable_content()->set_itemid(cell.content().itemid() + 1);
    for (auto bot : described->botConfigs) {
        bot.set_characterid(bot.characterid() + 1);
        *room.add_bots() = bot;
    }
    for (auto player : described->players) {
        player.set_characterid(player.characterid() + 1);
        *room.add_players() = player;
    }
    return room;
}

struct OnlineLevelWorld : RoomWorld {
    SteppedMatchClock matchClock{clock};
    KeptMessages sink;
    std::unique_ptr<NetworkMessagesProcessor> processor;
    std::vector<std::pair<std::uint32_t, std::int32_t>> reactions;
    std::vector<std::pair<std::uint32_t, std::string>> notices;
    // (character id, cell, marker colour) of each debug position shown.
    std::vector<std::tuple<std::uint32_t, Coord, int>> syncPositions;
    // How often the processor asked the HUD to show the statistics again.
    int statsShown = 0;

    OnlineLevelWorld() {
        Game::SetMode(GameMode::Master);
        room().SetMatchLink(&matchClock, &sink);
    }
    ~OnlineLevelWorld() {
        room().SetMessagesProcessor(nullptr);
        if (processor) processor->Release();
    }

    SvMessages::LoadRoom RoomOf(std::uint32_t activityId, std::uint32_t levelId) const {
        return MatchRoomOf(balance, activityId, levelId);
    }

    // Loads the room and waits for the load; false when it did not load.
    bool LoadRoom(const SvMessages::LoadRoom& loadRoom, std::int64_t timeStamp = 0) {
        room().SetLoadingUI(&loadingUI);
        bool loaded = false;
        room().LoadLevel(room().Now(), SvConfigCommon::ArenaLevelTypeSpecial, LevelBuilderType::Network,
                         NetworkLevelData{timeStamp, std::make_shared<SvMessages::LoadRoom>(loadRoom)},
                         SvConfigCommon::EnvironmentSize6X9, [&] { loaded = true; });
        if (!room().IsLoading()) return false;
        processor = std::make_unique<NetworkMessagesProcessor>(
            room().GetGameLevel(),
            MatchMessagesHooks{
                .showPlayerReaction = [this](std::uint32_t c, std::int32_t id) { reactions.emplace_back(c, id); },
                .updateStatsData = [this] { ++statsShown; },
                .showCharacterTransformNotification = [this](std::uint32_t c,
                                                             const std::string& key) { notices.emplace_back(c, key); },
                .showSyncPosition = [this](std::uint32_t c, Coord cell,
                                           int color) { syncPositions.emplace_back(c, cell, color); }});
        room().SetMessagesProcessor(processor.get());
        return FramesUntil([&] { return loaded; });
    }

    GameLevel& level() { return *room().GetGameLevel(); }

    // The mix history the server would write for this product.
    static HistoryList HistoriesOf(const BaseProduct& product) {
        return product.GetMixRouter() ? product.GetMixRouter()->Histories() : HistoryList{};
    }
    static void Describe(const BaseProduct& product, std::int32_t keeper, SvMessages::KeeperContent& entry) {
        entry.set_type(SvMessages::Product);
        entry.set_itemid(product.GetProductTypeID());
        entry.set_keeperentityid(keeper);
        entry.set_entityid(product.Uid());
        *entry.mutable_mixrouter() = HistoriesOf(product);
    }
    // What the devices hold now, as a full snapshot lists it.
    void DescribeKeepers(SvMessages::StateData& state) { DescribeKeepersOf(level(), state); }
    static void DescribeKeepersOf(GameLevel& level, SvMessages::StateData& state) {
        for (const BaseDevice* device : level.GetDeviceController()->Devices()) {
            if (const BaseWare* ware = device->Ware()) {
                auto& entry = *state.add_keepers();
                entry.set_type(SvMessages::Ware);
                entry.set_itemid(ware->Type());
                entry.set_keeperentityid(device->Uid());
                entry.set_entityid(ware->Uid());
                if (const BaseProduct* inside = ware->Product())
                    Describe(*inside, ware->Uid(), *entry.mutable_content());
            } else if (const BaseProduct* product = device->Product()) {
                Describe(*product, device->Uid(), *state.add_keepers());
            }
        }
    }

    // The server's start: a state of the cooks where they stand, what the devices hold, and the
    // level started now.
    SvMessages::GameStart StartOf(std::uint32_t finishedInputId = 0, std::uint32_t lastEntityId = 500) {
        return StartOf(level(), clock.WallMillis(), finishedInputId, lastEntityId);
    }
    static SvMessages::GameStart StartOf(GameLevel& level, std::int64_t now, std::uint32_t finishedInputId = 0,
                                         std::uint32_t lastEntityId = 500) {
        SvMessages::GameStart start;
        DescribeKeepersOf(level, *start.mutable_state());
        start.set_starttimems(now);
        start.set_lastentityid(lastEntityId);
        for (const auto& [id, character] : level.GetCharacterController()->Characters()) {
            auto* status = start.mutable_state()->add_characters();
            status->set_characterid(id);
            status->set_finishedinputid(finishedInputId);
            const Cell* cell = character->PathFollower().GetCell();
            const Coord at = cell ? cell->coord : Coord{};
            status->mutable_endposition()->set_x(at.x);
            status->mutable_endposition()->set_y(at.y);
            *status->mutable_targetposition() = status->endposition();
        }
        return start;
    }

    void Start(const SvMessages::GameStart& start) {
        processor->Clear();
        Game::State().SetGameState(GameState::Arena);
        processor->SetupBotCharacters(start.botcharacters());
        processor->ProcessGameStart(start);
        room().ShowLevelView();
        room().StartLevel(start.starttimems(), true);
    }

    // A server message stamped at `at`.
    template <class F>
    static SvMessages::GameMessage Message(std::int64_t at, F fill) {
        SvMessages::GameMessage message;
        message.set_timestamp(at);
        fill(message);
        return message;
    }
};

}  // namespace Zestory::Testing
