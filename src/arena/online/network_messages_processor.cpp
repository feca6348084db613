/*
 * Queues match messages and applies each one to the level when the level clock reaches its stamp.
 * Update drives this once per call: it takes due messages off the head, ProcessMessage routes them
 * by kind, and the kinds that carry a state end in OnStateUpdate, which applies the snapshot or
 * keeps it in `heldState`. Applying follows a fixed sequence: compare, rewind the entity ids,
 * replay the local inputs, refresh progress. Handlers may release the processor midway, so
 * `released` and `gameLevel` are tested again after some calls.
 */
#include "arena/online/network_messages_processor.h"

#include <algorithm>
#include <cstring>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "base/global_constants.h"
#include "core/game.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/queue_product_generator.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/input/game_input.h"
#include "level/net/kitchen_snapshot.h"
#include "level/stats/level_stats.h"
#include "level/teleport/product_generator_controller.h"
#include "level/teleport/teleport_controller.h"
#include "schema/message_text.h"

namespace Zestory {

NetworkMessagesProcessor::NetworkMessagesProcessor(GameLevel* level, MatchMessagesHooks hooks)
    : gameLevel(level), hooks(std::move(hooks)) {
    // Each use that finishes on the client is reported here, so that its last uid is on record
    // when a snapshot rewinds the ids. Registering under this object is what lets Release remove
    // the handler again.
    if (GameInput* input = gameLevel ? gameLevel->GetGameInput() : nullptr)
        input->InputFinishedEvent.Add(*this, [this](std::uint32_t characterId, const Inputs::QueueItem& item) {
            OnClientFinished(characterId, item.Id);
        });
}

NetworkMessagesProcessor::~NetworkMessagesProcessor() = default;

void NetworkMessagesProcessor::Add(SvMessages::GameMessage message) { messages.push_back(std::move(message)); }

// The input is reached through the level, so the handler must be removed before `gameLevel`
// becomes null. With the flag set, Update returns at once.
void NetworkMessagesProcessor::Release() {
    released = true;
    if (GameInput* input = gameLevel ? gameLevel->GetGameInput() : nullptr) input->InputFinishedEvent.RemoveAll(*this);
    gameLevel = nullptr;
    InputFinEvent.Clear();
    messages.clear();
    heldState.reset();
    hooks = {};
}

void NetworkMessagesProcessor::Update(std::int64_t time) {
    GameStateManager& state = Game::State();
    if (released) return;
    // Outside the two arena states the queue is left untouched, so messages that come early wait
    // instead of being lost.
    if (!state.Is(GameState::Arena) && !state.Is(GameState::ArenaFinish)) return;
    now = time;
    // Only the head is looked at. With stamps 100, 250, 180 and a time of 200, the first is
    // applied, 250 stops the loop, and 180 waits behind it although it is due; arrival order is
    // kept.
    while (!messages.empty() && messages.front().timestamp() <= time) {
        // Popped before it is handled: a handler may end the match and release this processor.
        SvMessages::GameMessage message = std::move(messages.front());
        messages.pop_front();
        messageStamp = message.timestamp();
        ProcessMessage(message);
        if (released) return;
    }
    ApplyHeldSnapshot();
}

// Every kind named in the switch returns from it, so only a reaction can still have an effect
// afterwards. Reactions are therefore also shown during the finish and without a level, while
// other kinds taken off the queue then are dropped.
void NetworkMessagesProcessor::ProcessMessage(const SvMessages::GameMessage& message) {
    using Case = SvMessages::GameMessage::DataCase;
    const bool playing = Game::State().Is(GameState::Arena);
    if (playing && gameLevel) {
        GameInput* input = gameLevel->GetGameInput();
        switch (message.Data_case()) {
            case Case::kPlayerInput:
                if (input) input->PlayerInput(message.playerinput(), now);
                return;
            case Case::kSyncPositions: ProcessDebugSyncPositions(message.syncpositions()); return;
            case Case::kTeleportEvent:
                if (TeleportController* teleports = gameLevel->GetTeleportController())
                    teleports->DoTeleport(message.teleportevent());
                return;
            case Case::kProductsQueue: OnSyncProductQueue(message.productsqueue()); return;
            case Case::kInputACK: OnInputAck(message.inputack()); return;
            case Case::kInputFIN: OnInputFin(message.inputfin()); return;
            case Case::kStateUpdate:
                if (!message.stateupdate().has_state()) {
                    log.Error("StateUpdate without State dropped");
                    return;
                }
                // Set before the snapshot is judged, because holding it copies the cause for the
                // later log.
                syncCause = Format("StateUpdate at {0}", message.timestamp());
                OnStateUpdate(message.stateupdate().state());
                return;
            case Case::kPlayersUpdate: UpdatePlayersInfo(message.playersupdate()); return;
            case Case::kActivatedBooster: OnActivatedBooster(message.activatedbooster()); return;
            default: break;
        }
    }
    const bool finished = Game::State().Is(GameState::ArenaFinish);
    if ((playing || finished) && message.Data_case() == Case::kPlayerReaction)
        OnPlayerReaction(message.playerreaction());
}

// The received queue replaces the local one and is not appended: 4, 7 here and 7, 9 received give
// 7, 9. An empty queue clears it.
void NetworkMessagesProcessor::OnSyncProductQueue(const SvMessages::ProductsQueue& queue) {
    IProductGeneratorController* generators = gameLevel->GetProductGeneratorController();
    if (!generators) return;
    auto& items = generators->GetQueueProductGenerator().Queue;
    const auto& received = queue.generatorsproductsqueue().queue();
    items.assign(received.begin(), received.end());
}

void NetworkMessagesProcessor::OnInputAck(const SvMessages::InputACK& inputAck) {
    if (!inputAck.has_character() || !inputAck.character().has_timer()) {
        log.WithField("inputAck", MessageText(inputAck)).Error("InputACK without Character or its Timer dropped");
        return;
    }
    if (GameInput* input = gameLevel->GetGameInput()) input->AckInput(inputAck);
}

void NetworkMessagesProcessor::OnStateUpdate(const SvMessages::StateData& state) {
    if (!HoldIfBehind(state)) ApplySnapshot(state);
}

// Without a game input there is nothing to repeat, so a snapshot then never counts as behind.
bool NetworkMessagesProcessor::IsBehind(const SvMessages::StateData& state) const {
    const GameInput* input = gameLevel->GetGameInput();
    return input && input->HasUsesToRepeat(state.characters());
}

bool NetworkMessagesProcessor::HoldIfBehind(const SvMessages::StateData& state) {
    if (!IsBehind(state)) {
        heldState.reset();
        return false;
    }
    // The wait starts with the first held snapshot, and a newer one replaces the state without
    // restarting it. Held at 5000 and replaced at 5600, the wait still ends at 6000: a lagging
    // snapshot handled then makes this return false and is applied itself, and the held one is
    // dropped.
    if (!heldState) heldSince = now;
    if (now - heldSince >= MaxHoldMs) {
        heldState.reset();
        return false;
    }
    heldState = state;
    heldCause = syncCause;
    heldStamp = messageStamp;
    return true;
}

// Runs after the due messages, so a newer snapshot from the same frame has already replaced or
// cleared the held one. It covers the case where no further snapshot comes to end the wait.
void NetworkMessagesProcessor::ApplyHeldSnapshot() {
    if (!heldState || !gameLevel || now - heldSince < MaxHoldMs || !Game::State().Is(GameState::Arena)) return;
    const SvMessages::StateData state = std::move(*heldState);
    heldState.reset();
    syncCause = heldCause;
    // Later messages have moved the stamp on. A snapshot stamped 4900 must be compared as of 4900:
    // a timer that ended at 5100 has passed since then, but would not count as passed against a
    // stamp of 5400.
    messageStamp = heldStamp;
    ApplySnapshot(state);
}

void NetworkMessagesProcessor::ApplySnapshot(const SvMessages::StateData& state) {
    // Without a use to replay nothing is made again, and every uid handed out stays handed out.
    const bool replays = IsBehind(state);
    StartSync();
    passedSince = messageStamp;
    CompareAndSync(state);
    passedSince.reset();
    // The place between comparison and replay matters. The comparison has by now removed foreseen
    // things, so their uids no longer count as registered, and the replay must already draw from
    // the rewound ids.
    RewindEntityIds(state, replays);
    if (GameInput* input = gameLevel->GetGameInput()) input->RepeatInput(state.characters());
    UpdateProgresses();
    FinishSync();
    CheckAgreement(state);
}

void NetworkMessagesProcessor::OnInputFin(const SvMessages::InputFIN& inputFin) {
    if (!inputFin.has_state()) {
        log.WithField("characterID", std::int64_t(inputFin.characterid()))
            .WithField("inputID", std::int64_t(inputFin.inputid()))
            .Error("InputFIN without State dropped");
        return;
    }
    // IsSuccessful is not read: a failed use is reconciled like any other. The finish itself is
    // taken at once (the queue and the walk's times), its snapshot perhaps later.
    syncCause = Format("InputFIN {0}/{1}", inputFin.characterid(), inputFin.inputid());
    // A use where the cook already stands is a walk of length 0 that this frame's first timer pass
    // started when the walk before it ended; a pass never ends the timers it adds, so it is due now
    // but would be made only by the level's second pass. Make it here before the server's finish is
    // compared, or the snapshot does it instead and rebuilds everything it moved.
    gameLevel->GetTimersBucket().Update(now);
    if (GameInput* input = gameLevel->GetGameInput()) input->FinInput(inputFin);
    // Must come before the snapshot is handled: it moves the uids of these uses into
    // `finishedUsesLastUid`, below which the rewind does not go.
    ForgetUsesUpTo(inputFin.characterid(), inputFin.inputid());
    OnStateUpdate(inputFin.state());
    // The snapshot may have led to a release, which clears the listeners. Otherwise the event is
    // raised even when the snapshot was only held, since the finish itself has been taken.
    if (released) return;
    InputFinEvent.Raise(inputFin.characterid(), inputFin.inputid());
}

// Example: the server has named ids up to 40, the highest registered uid is 41, and cook 1 ended
// use 7 at uid 43 and use 8 at 46. If the snapshot shows cook 1 running input 8, use 7 is done and
// use 8 is not, so the last id becomes the maximum of 40, 43 and 41. The replayed use 8 then
// starts at 44 again.
void NetworkMessagesProcessor::RewindEntityIds(const SvMessages::StateData& state, bool replays) {
    if (!gameLevel) return;
    std::int32_t highest = serverLastEntityId;
    const auto note = [&highest](std::int64_t uid) { highest = std::max(highest, std::int32_t(uid)); };
    for (const auto& entry : state.keepers()) {
        note(entry.entityid());
        if (entry.has_content()) note(entry.content().entityid());
    }
    for (const auto& customer : state.customers()) note(customer.customerentityid());
    // Kept even when nothing is replayed, and never lowered: an id the server named once still
    // counts after the thing has gone from later snapshots.
    serverLastEntityId = highest;
    if (!replays) return;
    // The uses that the snapshot shows done, finished or not: those before each cook's running id.
    std::int32_t done = finishedUsesLastUid;
    for (const SvMessages::CharacterStatus& status : state.characters())
        for (const auto& [use, lastUid] : lastUidAfterUse)
            if (use.first == status.characterid() && use.second < status.inputid()) done = std::max(done, lastUid);
    // Never below a uid still in use: a uid is never given twice.
    NetEntityManager& entities = gameLevel->Entities();
    entities.SetLastEntityId(std::uint32_t(std::max({highest, done, entities.HighestRegisteredUid()})));
}

// Records where the id counter stood when the use ended. If the same use finishes again, the newer
// mark replaces the older one.
void NetworkMessagesProcessor::OnClientFinished(std::uint32_t characterId, std::uint32_t inputId) {
    if (gameLevel) lastUidAfterUse[{characterId, inputId}] = gameLevel->Entities().LastEntityId();
}

// A finish covers the cook's earlier inputs too. For cook 2 and input 5, the marks of its inputs 4
// and 5 go, while input 6 and other cooks' marks stay. With last uids 50 and 52,
// `finishedUsesLastUid` becomes at least 52. Erasing yields the next iterator, so the loop
// advances itself only past entries it keeps.
void NetworkMessagesProcessor::ForgetUsesUpTo(std::uint32_t characterId, std::uint32_t inputId) {
    for (auto use = lastUidAfterUse.begin(); use != lastUidAfterUse.end();) {
        if (use->first.first != characterId || use->first.second > inputId) {
            ++use;
            continue;
        }
        finishedUsesLastUid = std::max(finishedUsesLastUid, use->second);
        use = lastUidAfterUse.erase(use);
    }
}

// No level or no character controller counts as not quiet, so no comparison is attempted without
// cooks.
bool NetworkMessagesProcessor::IsQuiet() const {
    const ICharacterController* characters = gameLevel ? gameLevel->GetCharacterController() : nullptr;
    if (!characters) return false;
    const GameInput* input = gameLevel->GetGameInput();
    for (const auto& [id, character] : characters->Characters()) {
        if (character->PathFollower().IsMoving()) return false;
        const Inputs::CharacterInput* queue = input ? input->GetCharacterInput(id) : nullptr;
        // Walked inputs that the server has not finished yet are still predicted here.
        if (queue && queue->Queue().TotalCount() != 0) return false;
    }
    return true;
}

// Only reports: a difference is logged and the level is left as it is. While cooks are busy, local
// predictions would show up as differences, hence the quiet test before the kitchen is described.
void NetworkMessagesProcessor::CheckAgreement(const SvMessages::StateData& state) {
    if (released || !gameLevel || keptPassed || !IsQuiet()) return;
    SvMessages::StateData mine;
    DescribeKitchen(*gameLevel, mine);
    if (const auto difference = KitchenDifference(mine, state))
        log.WithField("difference", *difference).Warn("the kitchen differs from the server's while play is quiet");
    else
        log.Debug("the kitchen agrees with the server's while play is quiet");
}

void NetworkMessagesProcessor::OnActivatedBooster(const SvMessages::ActivatedBooster& booster) {
    // Tested before the booster is applied, so a message without a state changes nothing at all
    // rather than half of it.
    if (!booster.has_state()) {
        log.WithField("characterID", std::int64_t(booster.characterid()))
            .Error("ActivatedBooster without State dropped");
        return;
    }
    if (ActiveBoostersController* boosters = gameLevel->GetActiveBoostersController())
        boosters->ApplyActivatedBooster(booster);
    syncCause = Format("ActivatedBooster {0}", booster.characterid());
    if (gameLevel) OnStateUpdate(booster.state());
}

// Only cooks that are both in the level and listed are changed; unknown ids are ignored, and so is
// a type other than bot or user.
void NetworkMessagesProcessor::UpdatePlayersInfo(const SvMessages::PlayersUpdate& playersUpdate) {
    ICharacterController* characters = gameLevel->GetCharacterController();
    if (!characters) return;
    const auto& listed = playersUpdate.characters();
    // Copied: a bot that starts may change nothing here, but a notice may run any listener.
    std::vector<BaseCharacter*> present;
    for (const auto& [id, character] : characters->Characters())
        if (std::find(listed.begin(), listed.end(), id) != listed.end()) present.push_back(character);
    for (BaseCharacter* character : present) {
        const std::uint32_t id = character->Id();
        if (playersUpdate.type() == SvMessages::PlayerTypeBot) {
            // Asked before the id is added, since afterwards the answer would always be yes. A
            // repeated bot update thus shows the notice only once, whereas the user branch shows
            // it each time.
            if (!gameLevel->ContainsBotId(id) && hooks.showCharacterTransformNotification)
                hooks.showCharacterTransformNotification(id, std::string(GlobalConstants::Reconnect::ReplaceWithAI));
            gameLevel->AddBotId(id);
            character->TransformIntoBot();
            if (gameLevel->stats) gameLevel->stats->OpponentLeft = true;
        } else if (playersUpdate.type() == SvMessages::PlayerTypeUser) {
            if (hooks.showCharacterTransformNotification)
                hooks.showCharacterTransformNotification(id,
                                                         std::string(GlobalConstants::Reconnect::ReplaceWithPlayer));
            gameLevel->RemoveBotId(id);
            character->TransformIntoPlayer();
        }
    }
}

void NetworkMessagesProcessor::OnPlayerReaction(const SvMessages::PlayerReaction& reaction) {
    const std::string& bytes = reaction.reaction();
    if (bytes.size() < 4) {
        log.WithField("characterID", std::int64_t(reaction.characterid()))
            .Warn("a reaction shorter than 4 bytes dropped");
        return;
    }
    std::uint32_t raw = 0;
    // Reads the first four bytes as little-endian, whatever the platform's own order: 2A 01 00 00
    // gives 0x12A, or 298. The cast to an unsigned byte keeps a signed char from smearing its sign
    // over the higher bits. Further bytes are ignored.
    for (int i = 3; i >= 0; --i) raw = raw << 8 | std::uint8_t(bytes[std::size_t(i)]);
    std::int32_t id;
    // Copies the bit pattern into the signed id, so FF FF FF FF becomes -1.
    std::memcpy(&id, &raw, sizeof id);
    // Without a level there are no cooks to check against, so the reaction is passed on as
    // received.
    if (gameLevel) {
        const ICharacterController* characters = gameLevel->GetCharacterController();
        if (!characters || !characters->GetCharacter(reaction.characterid())) {
            log.WithField("characterID", std::int64_t(reaction.characterid()))
                .Warn("a reaction of an unknown character dropped");
            return;
        }
    }
    if (hooks.showPlayerReaction) hooks.showPlayerReaction(reaction.characterid(), id);
}

void NetworkMessagesProcessor::ProcessDebugSyncPositions(const SvMessages::SyncPositions& positions) {
    if (!hooks.showSyncPosition) return;
    for (const auto& position : positions.characterspositions()) {
        const Coord cell = Coord::From(position.position());
        // Cells off the grid are skipped before a colour is assigned, so they do not shift the
        // alternation.
        if (!gameLevel->GetGrid().GetCell(cell)) continue;
        const std::uint32_t id = std::uint32_t(position.characterid());
        // The map's size before insertion picks the colour: the first cook gets 0, the second 1,
        // the third 0. A cook seen before keeps its entry and so its colour.
        const auto [color, added] = markerColors.try_emplace(id, int(markerColors.size() % 2));
        hooks.showSyncPosition(id, cell, color->second);
    }
}

void NetworkMessagesProcessor::UpdateVisual() {
    if (hooks.updateStatsData) hooks.updateStatsData();
    if (ICharacterController* characters = gameLevel->GetCharacterController()) characters->UpdateVisual();
}

// Only records the ids, without a notice or a change to the cooks. A later bot update for one of
// them finds its id present and shows no notice either.
void NetworkMessagesProcessor::SetupBotCharacters(const google::protobuf::RepeatedField<std::uint32_t>& botCharacters) {
    if (!gameLevel) return;
    for (const std::uint32_t id : botCharacters) gameLevel->AddBotId(id);
}

}  // namespace Zestory
