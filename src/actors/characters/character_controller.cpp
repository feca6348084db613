/*
 * Creates a level's cooks, owns them and passes their events on to the presenter under their
 * character ids. Creation registers a cook with the level, makes its view, starts its walker,
 * subscribes to it and only then marks whether it is the player, so that mark reaches the view
 * too. The reachable cells are worked out separately, from where the cooks stand at that moment.
 * The mentor chef is kept outside the map of cooks, so the lookups, updates and gestures that walk
 * the map pass it by.
 */
#include "actors/characters/character_controller.h"

#include "actors/actors_presenter.h"
#include "actors/characters/base_character.h"
#include "configs/config_container.h"
#include "configs/progression_configs.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"
#include "schema/message_text.h"

namespace Zestory {

namespace {
// Differs from -1, which stands for no entity.
constexpr std::int32_t ChiefUid = -2;

// The enumerator name of the skin without its prefix: "GirlPrincess".
std::string SkinTemplateName(std::uint32_t skinId) {
    // "SkinIDGirlPrincess" becomes "GirlPrincess". For a number the enum does not know, protobuf
    // gives an empty name, which is returned as it is.
    std::string name = SvConfigCommon::SkinID_Name(SvConfigCommon::SkinID(skinId));
    constexpr std::string_view prefix = "SkinID";
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}
}  // namespace

CharacterController::CharacterController(GameLevel& level)
    : level(level), presenter(level.Context().presenter.Actors()) {}

CharacterController::~CharacterController() = default;

BaseCharacter* CharacterController::GetCharacter(std::uint32_t id) const {
    BaseCharacter* const* found = characters.Find(id);
    return found ? *found : nullptr;
}

BaseCharacter* CharacterController::GetPlayer() const {
    for (const auto& [id, character] : characters)
        if (character->IsPlayer()) return character;
    return nullptr;
}

// Returns the first cook in the map that is not marked as the player, or null when there is none.
// A cook under creation counts as a partner until its mark is set.
BaseCharacter* CharacterController::GetPartner() const {
    for (const auto& [id, character] : characters)
        if (!character->IsPlayer()) return character;
    return nullptr;
}

// Has to come before the cook of that id is created: the value is read once there, and a later
// call leaves an existing cook unchanged.
void CharacterController::AddCharacterComplexity(std::uint32_t characterId, std::uint32_t complexityId) {
    characterComplexities[characterId] = complexityId;
}

BaseCharacter* CharacterController::CreateCharacter(const Characters::CreateCharacterInfo& info) {
    if (!info.StartCell) {
        log.WithField("characterID", std::int64_t(info.ID)).Error("character has no start cell");
        return nullptr;
    }
    // Looked up with find, so an id without a recorded complexity gets 0 and no entry is added.
    const auto complexity = characterComplexities.find(info.ID);
    auto made = std::make_unique<BaseCharacter>(level, info.ID,
                                                complexity == characterComplexities.end() ? 0 : complexity->second);
    BaseCharacter& character = *made;
    // The list owns the cook; the map below holds a plain pointer to it.
    owned.push_back(std::move(made));
    // Copied before the view is made, because the skin's template name is read from this record.
    if (info.PlayerInfo) character.GamePlayer = *info.PlayerInfo;
    characters.Set(info.ID, &character);
    if (level.stats) level.stats->AddCharacter(info.ID);
    level.Entities().AddEntity(character, info.NetID);
    const auto* settings = level.Context().balance.GetConfig<Configs::GameSettingConfigEntity>();
    // Without the settings the walker is started with a speed of 0.
    const std::int64_t linearSpeed = settings && settings->Config() ? settings->Config()->character_linear_speed() : 0;
    presenter.CreateCharacterView(character, SkinTemplateName(character.GamePlayer.characterskinid()), *info.StartCell);
    character.PathFollower().Init(character.Uid(), level.GetGrid(), info.StartCell, level.GetTimersBucket(),
                                  linearSpeed);
    // Comes after the view exists and before the player mark, so the presenter can find the view
    // when the first event arrives.
    Subscribe(character);
    const GameInput* input = level.GetGameInput();
    // The input's player id takes precedence; the level's own serves only when there is no input.
    character.SetIsPlayer(info.ID == (input ? input->PlayerCharacterId : level.PlayerCharacterId));
    return &character;
}

void CharacterController::Subscribe(BaseCharacter& character) {
    // The hand events carry the cook's uid while the presenter finds views by character id, so the
    // handlers capture the id and ignore the uid.
    const std::uint32_t id = character.Id();
    character.SetWareEvent.Add(*this, [this, id](std::int32_t, std::int32_t ware) { OnSetWare(id, ware); });
    character.SetProductEvent.Add(
        *this, [this, id](std::int32_t, std::int32_t product, std::int32_t) { OnSetProduct(id, product); });
    character.CutEvent.Add(*this, [this, id](std::int32_t device) { presenter.CharacterCut(id, device); });
    character.SwapProductEvent.Add(*this, [this, id](std::int32_t, std::int32_t product, std::int32_t device) {
        presenter.CharacterSwappedProduct(id, product, device);
    });
    character.IsPlayerChangedEvent.Add(*this,
                                       [this, id](bool isPlayer) { presenter.CharacterIsPlayerChanged(id, isPlayer); });
    character.InteractWithDeviceEvent.Add(*this, [this](std::int32_t device, bool success, std::uint32_t who) {
        presenter.CharacterUsedDevice(who, device, success);
    });
    character.InteractWithDeviceEvent.Add(*this, &CharacterController::InteractWithDeviceHandler);
    character.PathFollower().SetPathEvent.Add(
        *this, [this, id](const std::vector<Cell*>& cells) { presenter.CharacterSetPath(id, cells); });
    character.PathFollower().CellChangedEvent.Add(*this,
                                                  [this, id](Cell* cell) { presenter.CharacterCellChanged(id, cell); });
    character.PathFollower().LookAtEvent.Add(*this, [this, id](Vec3 point) { presenter.CharacterLookAt(id, point); });
}

// No events are subscribed here, so changes to the mentor's hands or path do not reach the
// presenter through this controller.
BaseCharacter* CharacterController::CreateChief(IGameLevel&, Cell& cell) {
    auto made = std::make_unique<ChiefCharacter>(level, BaseCharacter::ChiefId, 0);
    made->SetUid(ChiefUid);
    level.Entities().AddEntity(*made, ChiefUid);
    chief = std::move(made);
    presenter.CreateChiefView(*chief, cell);
    return chief.get();
}

// Answers from the sets built by the last initialisation: before it, or for an unknown id, no cell
// is available. Cells are compared by address, so the cell must be the grid's own.
bool CharacterController::IsCellAvailable(std::uint32_t characterId, const Cell& cell) const {
    const auto found = characterAvailableCells.find(characterId);
    return found != characterAvailableCells.end() && found->second.contains(&cell);
}

void CharacterController::InitCharacters(const SvMessages::Env& env) {
    characterAvailableCells.clear();
    Paths::PathFinderServer* pathFinder = level.GetPathFinder();
    for (const auto& [id, character] : characters) {
        // The entry is made before the checks, so a cook without a cell or a level without a path
        // finder ends with an empty set.
        std::set<const Cell*>& reachable = characterAvailableCells[id];
        const Cell* from = character->PathFollower().GetCell();
        if (!from || !pathFinder) continue;
        for (const SvMessages::Cell& entry : env.cells()) {
            if (!entry.has_position()) continue;
            const Cell* to = level.GetGrid().GetCell(Coord::From(entry.position()));
            // A snapshot: walking elsewhere later does not change the set. Cells off the grid or
            // without a path from the cook's cell are left out.
            if (to && pathFinder->FindNearestPath(from->coord, to->coord)) reachable.insert(to);
        }
    }
}

void CharacterController::SetStatus(const SvMessages::CharacterStatus& status) {
    BaseCharacter* character = GetCharacter(status.characterid());
    if (!character) {
        log.WithField("characterID", std::int64_t(status.characterid())).Error("status of an unknown character");
        return;
    }
    // Both cells are checked before the cook is touched, since its own status call needs them on
    // the board. A refused status leaves the cook and its view where they were.
    Cell* end = level.GetGrid().GetCell(Coord::From(status.endposition()));
    if (!end || !level.GetGrid().GetCell(Coord::From(status.targetposition()))) {
        log.WithField("characterStatus", MessageText(status)).Error("character status is off the grid");
        return;
    }
    character->SetStatus(status);
    presenter.PlaceCharacterAtCell(character->Id(), *end);
}

// Shows again what the cooks hold now, for a view that missed the changes. It goes through the
// same gate as the events, so it shows nothing while visual sync is off.
void CharacterController::UpdateVisual() {
    for (const auto& [id, character] : characters) {
        OnSetWare(id, character->Ware() ? character->Ware()->Uid() : INetEntity::NoUid);
        OnSetProduct(id, character->Product() ? character->Product()->Uid() : INetEntity::NoUid);
    }
}

void CharacterController::OnSetWare(std::uint32_t characterId, std::int32_t wareUid) {
    if (syncVisual) presenter.ShowCharacterWare(characterId, wareUid);
}

void CharacterController::OnSetProduct(std::uint32_t characterId, std::int32_t productUid) {
    if (syncVisual) presenter.ShowCharacterProduct(characterId, productUid);
}

// A refused use costs the cook one wrong action in the statistics and ends here. After a success
// only a holdable device is turned toward the cook.
void CharacterController::InteractWithDeviceHandler(std::int32_t deviceUid, bool success, std::uint32_t characterId) {
    if (!success) {
        if (level.stats) level.stats->AddWalletValue(characterId, CharacterWalletField::WrongAction, 1);
        return;
    }
    if (deviceUid == INetEntity::NoUid) return;
    const auto* devices = dynamic_cast<const DeviceController*>(level.GetDeviceController());
    if (devices && devices->GetDeviceHoldable(deviceUid)) presenter.TurnDeviceHolderToCharacter(deviceUid, characterId);
}

// Reaches only the partner's bot; a bot that has taken over the player's own cook keeps running.
void CharacterController::PauseBot(bool pause) {
    BaseCharacter* partner = GetPartner();
    if (partner && partner->BotModule) partner->BotModule->Pause(pause);
}

void CharacterController::AllLookAtCamera() {
    for (const auto& [id, character] : characters) presenter.CharacterLookAtCamera(id);
}

void CharacterController::AllWaveHands() {
    for (const auto& [id, character] : characters) presenter.CharacterWaveHand(id);
}

void CharacterController::Update(std::int64_t time) {
    for (const auto& [id, character] : characters) character->Update(time);
}

void CharacterController::Release() {
    for (const auto& [id, character] : characters) {
        // Clears the cook's events before its view is given up, so no later event asks the
        // presenter for a view that is gone.
        character->Release();
        presenter.DestroyCharacterView(id);
    }
    // Empties the lookup only. From here on ids find no cook and updates reach none, while
    // pointers held elsewhere stay valid.
    characters.Clear();
    characterAvailableCells.clear();
    if (chief) {
        chief->Release();
        presenter.DestroyChiefView();
    }
    // The chefs stay readable until the controller is freed with the level.
}

}  // namespace Zestory
