/*
 * Turns the teleport events into changes to the cooks, the input and the presenter. DoTeleport
 * picks the step by event type; the start and the end both move the models through Place. The
 * start switches the input off and turns bot cooks into players, and this lasts until an end event
 * undoes it, with botPlayersIds carrying the cooks from one step to the other. Init comes first,
 * as it fetches the timings and the rig: without them the times count as 0 and the rig's steps are
 * skipped.
 */
#include "level/teleport/teleport_controller.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "configs/config_container.h"
#include "configs/kitchen_content_configs.h"
#include "level/game_level.h"
#include "level/input/game_input.h"

namespace Zestory {

namespace {
// Where a cook looks while it is carried: the world's back, along the negative depth axis.
constexpr Vec3 WorldBack{0, 0, -1};
}  // namespace

TeleportController::TeleportController(GameLevel& level) : room(level) {}

void TeleportController::Init(const SvConfigGame::LevelConfig* levelConfig) {
    // Fetched before the early return, so Delay and Duration have their values even on a level
    // that takes no rig.
    config = room.Context().balance.GetConfig<Configs::TeleportMechanicsConfigEntity>();
    if (!levelConfig || !levelConfig->has_teleportmechanics() || levelConfig->teleportmechanics().teleports().empty())
        return;
    // A failure costs only the rig's arms and switch. The popups, the placing of the cooks and the
    // input lock work without it.
    hasRig = room.Context().presenter.CreateTeleportRig();
    if (!hasRig) log.Error("cannot instantiate teleport setup");
}

std::int64_t TeleportController::Delay() const {
    return config && config->Config() ? config->Config()->delay_before_teleport() : 0;
}

std::int64_t TeleportController::Duration() const {
    return config && config->Config() ? config->Config()->teleport_duration() : 0;
}

void TeleportController::DoTeleport(const SvMessages::TeleportEvent& event) {
    switch (event.type()) {
        case SvMessages::TeleportEvent::Prepare: DoPrepare(event); break;
        case SvMessages::TeleportEvent::Start: DoStart(event); break;
        case SvMessages::TeleportEvent::End: DoEnd(event); break;
        default: break;
    }
}

void TeleportController::DoPrepare(const SvMessages::TeleportEvent& event) {
    const std::int64_t prepareEnd = event.starttime() + Delay();
    ILevelPresenter& presenter = room.Context().presenter;
    // The arms take the seconds that remain, while the popup below takes the end as an absolute
    // level time. With a start at 10000, a delay of 3000 and the level at 10500, the arms get 2.5
    // and the popup 13000. An event handled after that end gives 0, not a negative time.
    if (hasRig) presenter.ShowTeleportArms(float(std::max<std::int64_t>(prepareEnd - room.Time(), 0)) / 1000.0f);
    presenter.ShowTeleportPopup(prepareEnd);
}

// Moves one cook's model, not its view. On a bad entry it logs and returns a null cell without
// touching any cook; callers test `cell` and go on with the next entry.
TeleportController::Placed TeleportController::Place(const SvMessages::CharacterPosition& position) {
    const ICharacterController* characters = room.GetCharacterController();
    BaseCharacter* cook = characters ? characters->GetCharacter(std::uint32_t(position.characterid())) : nullptr;
    Cell* cell = position.has_position() ? room.GetGrid().GetCell(Coord::From(position.position())) : nullptr;
    if (!cook || !cell) {
        log.WithField("characterId", std::int64_t(position.characterid()))
            .WithField("position", position.has_position() ? Coord::From(position.position()).ToString() : "none")
            .Error("teleport names no character or no cell");
        return {};
    }
    PathFollower2& follower = cook->PathFollower();
    // The old walk is stopped before the cook is put on its new cell.
    follower.Stop();
    follower.LookAt(cell->position + WorldBack);
    follower.SetCell(cell);
    return {cook->Id(), cell};
}

void TeleportController::DoStart(const SvMessages::TeleportEvent& event) {
    ILevelPresenter& presenter = room.Context().presenter;
    presenter.StartTeleportPopup();
    // What is left of the swap, so that a late start event shortens the ride instead of ending it
    // late: start 20000, duration 1500 and level time 20400 leave 1.1 seconds.
    const float switchSeconds =
        float(std::max<std::int64_t>(event.starttime() + Duration() - room.Time(), 0)) / 1000.0f;
    // Holds the moves of this start only; left-over entries would count towards the two that the
    // rig needs.
    characterPositions.clear();
    if (GameInput* input = room.GetGameInput()) {
        input->SetActive(false);
        input->ClearAllInput();
    }
    // The models stand on their new cells from now on; only the views still travel.
    for (const SvMessages::CharacterPosition& position : event.characterpositions())
        if (const Placed placed = Place(position); placed.cell)
            characterPositions.push_back({placed.characterId, placed.cell->coord});
    // The rig carries two cooks.
    if (hasRig && characterPositions.size() >= 2) presenter.RunTeleportSwitch(characterPositions, switchSeconds);
    if (const ICharacterController* characters = room.GetCharacterController())
        for (const auto& [id, cook] : characters->Characters()) {
            if (!cook || !cook->IsControlledByBot()) continue;
            // The id is noted because DoEnd turns back exactly the cooks listed here.
            botPlayersIds.push_back(id);
            cook->TransformIntoPlayer();
        }
}

void TeleportController::SetCharacterPositions(
    const google::protobuf::RepeatedPtrField<SvMessages::CharacterPosition>& positions) {
    // Uses the positions of the end event, not those saved by DoStart, and places the models
    // again. The final places are therefore right even if the start's entries were different or
    // could not be used.
    for (const SvMessages::CharacterPosition& position : positions)
        if (const Placed placed = Place(position); placed.cell)
            room.Context().presenter.PlaceCharacterView(placed.characterId, placed.cell->coord);
}

void TeleportController::ShowCharacterNames() {
    const ICharacterController* characters = room.GetCharacterController();
    if (!characters) return;
    for (const auto& [id, cook] : characters->Characters())
        if (cook && cook->IsPlayer()) room.Context().presenter.AddCharacterName(id, true);
}

void TeleportController::DoEnd(const SvMessages::TeleportEvent& event) {
    SetCharacterPositions(event.characterpositions());
    // Only the teleport's own popup, and only while it is open.
    room.Context().presenter.CloseTeleportPopup();
    // Comes before the bots are handed back, so IsPlayer is asked while the cooks noted by DoStart
    // are still turned into players.
    ShowCharacterNames();
    if (GameInput* input = room.GetGameInput()) input->SetActive(true);
    const ICharacterController* characters = room.GetCharacterController();
    // Looked up again by id, as no cook pointer is kept between the events; a cook that is no
    // longer found is skipped.
    for (const std::uint32_t id : botPlayersIds)
        if (BaseCharacter* cook = characters ? characters->GetCharacter(id) : nullptr) cook->TransformIntoBot();
    botPlayersIds.clear();
}

void TeleportController::Release() {
    if (hasRig) room.Context().presenter.ReleaseTeleportRig();
    // Makes a second Release do nothing, and later events skip the rig.
    hasRig = false;
}

}  // namespace Zestory
