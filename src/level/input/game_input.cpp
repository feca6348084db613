/*
 * Routes taps, server messages and finished walks to the input of the cook they concern, and
 * passes what the inputs report to the match server, the statistics and the presenter.
 * AddCharacter must come first for a cook, as it builds the input and wires its events; the other
 * calls look it up by id. OnInput starts the path of a tap, ProcessFinishMoving closes a walk, and
 * the queue changes in between come back through the callbacks set in AddCharacter. Device
 * selection is worked out anew from the player's queue each time and not stored here.
 */
#include "level/input/game_input.h"

#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/game_level.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"

namespace Zestory {

// Without arena settings the limit stays 0. It is read once, so cooks added later get the same
// value.
GameInput::GameInput(GameLevel& level, std::uint32_t playerCharacterId, bool isOnline)
    : PlayerCharacterId(playerCharacterId), level(level), isOnline(isOnline) {
    if (const auto* settings = level.Context().balance.GetConfig<Configs::ArenaSettingsConfigEntity>())
        if (settings->Config()) maxQueueSize = settings->Config()->characters().inputqueuesizelimit();
}

void GameInput::AddCharacter(ICharacter& character) {
    const std::uint32_t id = character.Id();
    // The cook is then left without an input, and later calls naming him end in the error logged
    // by Find.
    if (!level.GetPathFinder()) {
        log.WithField("characterId", std::int64_t(id)).Error("level has no path finder");
        return;
    }
    // The time callback captures the level itself, not this object.
    auto input =
        std::make_unique<Inputs::CharacterInput>(maxQueueSize, character, *level.GetPathFinder(), level.GetGrid(),
                                                 &level.GetTimersBucket(), [&level = level] { return level.Time(); });
    // Offline there is no server to confirm an input, so the queue is told to do that part itself.
    input->SetAutoServerFinish(!isOnline);
    // The callbacks outlive this call, so the id is captured by value.
    input->InputChangedEvent.Add(*this, [this, id](const SvMessages::GameMessage& message) {
        // Sent only in a connected match (offline the message is built for nobody), and only for a
        // cook whose input runs here: the player's and the bots this client plays. A partner's
        // queue, emptied here by a teleport, is its own client's to send.
        if (level.Context().messages && (id == PlayerCharacterId || level.ContainsBotId(id)))
            level.Context().messages->Send(message);
        // The player's changes refresh the selection and count as a click whether or not a message
        // was sent.
        if (id != PlayerCharacterId) return;
        UpdateDeviceSelection();
        if (level.stats) level.stats->AddArenaInput();
    });
    // Only the player's taps are shown on the board and only the player's clearings are counted;
    // the events below are wired for each cook.
    if (id == PlayerCharacterId) {
        input->BeforeInputAddEvent.Add(*this, &GameInput::ShowInputVisual);
        input->QueueClearedEvent.Add(*this, [this] {
            if (level.stats) level.stats->AddQueueClearing();
        });
    }
    input->InputStartedEvent.Add(*this,
                                 [this, id](const Inputs::QueueItem& item) { InputStartedEvent.Raise(id, item); });
    input->InputFinishedEvent.Add(*this,
                                  [this, id](const Inputs::QueueItem& item) { InputFinishedEvent.Raise(id, item); });
    input->PathNotFoundEvent.Add(*this, [this, id] {
        if (level.stats) level.stats->AddWalletValue(id, CharacterWalletField::BlockedDevice, 1);
    });
    characterInputs.Set(id, std::move(input));
}

Inputs::CharacterInput* GameInput::GetCharacterInput(std::uint32_t characterId) const {
    const auto* input = characterInputs.Find(characterId);
    return input ? input->get() : nullptr;
}

// For calls that expect the cook to exist; `what` names the caller in the log. GetCharacterInput
// is the silent form, for places where a missing input is normal.
Inputs::CharacterInput* GameInput::Find(std::uint32_t characterId, const char* what) const {
    Inputs::CharacterInput* input = GetCharacterInput(characterId);
    if (!input)
        log.WithField("characterId", std::int64_t(characterId))
            .WithField("message", what)
            .Error("character has no input");
    return input;
}

void GameInput::OnInput(Coord to, std::uint32_t characterId) {
    Inputs::CharacterInput* input = Find(characterId, "tap");
    if (!input || !input->IsActive) return;
    const std::int64_t time = level.Time();
    // Half the heartbeat round trip; with the link closed that is half the largest int64, so
    // every started walk is kept.
    if (isOnline) input->SetNetworkLatency(level.Context().clock.HeartbeatRtt() / 2);
    input->AddInput(to, time);
}

bool GameInput::IsActive(std::uint32_t characterId) const {
    const Inputs::CharacterInput* input = Find(characterId, "IsActive");
    return input && input->IsActive;
}

// Reaches only the cooks already added; an input created afterwards starts inactive.
void GameInput::SetActive(bool value) {
    for (auto& [id, input] : characterInputs) input->IsActive = value;
}

void GameInput::ClearQueue(std::uint32_t characterId) {
    if (Inputs::CharacterInput* input = Find(characterId, "ClearQueue")) input->ClearQueue();
}

void GameInput::ClearAllInput() {
    // By index: a sent message may reach code that adds a cook.
    for (std::size_t i = 0; i < characterInputs.size(); ++i)
        (characterInputs.begin() + std::ptrdiff_t(i))->second->ClearQueue();
}

void GameInput::ResetQueue(std::uint32_t characterId, std::uint32_t finishedInputId) {
    if (Inputs::CharacterInput* input = Find(characterId, "ResetQueue")) input->ResetQueue(finishedInputId);
}

// The server's queue is taken only while the cook is active. Acknowledgements and finishes below
// have no such check, so walks still under way at a switch-off are settled.
void GameInput::PlayerInput(const SvMessages::PlayerInput& playerInput, std::int64_t) {
    Inputs::CharacterInput* input = Find(playerInput.characterid(), "PlayerInput");
    if (input && input->IsActive) input->SetQueue(playerInput.inputitems());
}

void GameInput::AckInput(const SvMessages::InputACK& inputAck) {
    // An ACK without a character reads as id 0 here, the protobuf default. If a cook has that id,
    // CharacterInput::AckInput makes its own check.
    if (Inputs::CharacterInput* input = Find(inputAck.character().characterid(), "InputACK")) input->AckInput(inputAck);
}

void GameInput::FinInput(const SvMessages::InputFIN& inputFin) {
    if (Inputs::CharacterInput* input = Find(inputFin.characterid(), "InputFIN")) input->FinInput(inputFin);
}

// The status's input id is the first one to replay: finished inputs with that id or a higher one
// use their devices again.
void GameInput::RepeatInput(const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses) {
    for (const SvMessages::CharacterStatus& status : characterStatuses)
        if (Inputs::CharacterInput* input = Find(status.characterid(), "CharacterStatus"))
            input->RepeatInput(status.inputid());
}

// Looks cooks up without logging, so it can be asked freely before RepeatInput; a cook without
// input has nothing to repeat.
bool GameInput::HasUsesToRepeat(
    const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses) const {
    for (const SvMessages::CharacterStatus& status : characterStatuses)
        if (const Inputs::CharacterInput* input = GetCharacterInput(status.characterid());
            input && input->HasUsesToRepeat(status.inputid()))
            return true;
    return false;
}

void GameInput::ProcessFinishMoving(ICharacter& character, const Timers::Timer&) {
    if (Inputs::CharacterInput* input = Find(character.Id(), "walk finished")) input->ClientFinishInput();
    // Finishing an input does not itself raise InputChangedEvent, so the selection has to be
    // refreshed here for the device just used.
    if (character.Id() == PlayerCharacterId) UpdateDeviceSelection();
}

// Goes through all devices and passes false as well as true, so marks left from an earlier queue
// are cleared. If the player has no input, each device with a cell is told to hide its mark.
void GameInput::UpdateDeviceSelection() {
    const IDeviceController* devices = level.GetDeviceController();
    if (!devices) return;
    const Inputs::CharacterInput* player = GetCharacterInput(PlayerCharacterId);
    ILevelPresenter& presenter = level.Context().presenter;
    for (const BaseDevice* device : devices->Devices()) {
        const Cell* cell = device->GetCell();
        if (!cell) continue;
        presenter.ShowDeviceSelection(device->Uid(), player && player->IsInQueue(cell->coord));
    }
}

// Called before the tap is queued. A tap on bare floor shows nothing; for a device the flag is
// true when the path is empty, that is, when the cook need not walk to use it.
void GameInput::ShowInputVisual(Cell& cell, const Paths::CoordinatePath& path) {
    if (!cell.HasDevice()) return;
    level.Context().presenter.ShowDeviceInteraction(cell.device->Uid(), path.empty());
}

}  // namespace Zestory
