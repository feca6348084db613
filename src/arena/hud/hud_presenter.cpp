#include "arena/hud/hud_presenter.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/hud/arena_window.h"
#include "core/game.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/stats/level_stats.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

const Logger& HudPresenter::Log() {
    static const Logger log("HudPresenter");
    return log;
}

HudPresenter::HudPresenter(UIManager* ui) : ui(ui) {}

HudPresenter::~HudPresenter() { Detach(); }

ArenaWindow* HudPresenter::Window() const { return ui ? ui->GetWindow<ArenaWindow>() : nullptr; }

void HudPresenter::SetCoinPool(IFlyingCoinPool* pool) {
    if (ArenaWindow* window = Window()) window->SetCoinPool(pool);
}

void HudPresenter::Attach(GameLevel& gameLevel) {
    Detach();
    level = Ref<GameLevel>(&gameLevel);
    if (ArenaWindow* window = Window()) {
        window->Init(gameLevel.GetConfig(), gameLevel.stats.get(), gameLevel.GetActiveBoostersController(),
                     gameLevel.GetArenaElementsState());
        if (ArenaPanel* panel = window->Panel()) panel->SetTimers(&gameLevel.GetTimersBucket());
    }
    if (ITimerController* timer = gameLevel.GetTimerController())
        timer->TimerChangedEvent.Add(*this, &HudPresenter::OnTimerChanged);
}

void HudPresenter::Detach() {
    if (GameLevel* old = level.Get())
        if (ITimerController* timer = old->GetTimerController()) timer->TimerChangedEvent.RemoveAll(*this);
    if (level)
        if (ArenaWindow* window = Window()) {
            window->Release();
            if (ArenaPanel* panel = window->Panel()) panel->SetTimers(nullptr);
        }
    level = {};
}

ArenaCharacterInfo HudPresenter::MakeCharacterInfo(GameLevel& gameLevel, std::uint32_t characterId) {
    ArenaCharacterInfo info;
    info.CharacterId = characterId;
    ICharacterController* characters = gameLevel.GetCharacterController();
    BaseCharacter* character = characters ? characters->GetCharacter(characterId) : nullptr;
    info.IsPlayer = character ? character->IsPlayer() : characterId == gameLevel.PlayerCharacterId;
    if (const SvMessages::GamePlayer* player = gameLevel.GetGamePlayerByCharacterId(characterId)) {
        info.Name = CleanPlayerName(player->name());
        if (player->has_avatarinfo() && player->avatarinfo().ignoregameavatar() &&
            !player->avatarinfo().avatarurl().empty())
            info.Avatar = player->avatarinfo().avatarurl();
        // PENDING(profile): otherwise AvatarsController.GetAvatarBuiltinKey(AvatarID, true), or the preferred avatar
    }
    if (character)
        if (Cell* cell = character->PathFollower().GetCell()) info.IsRightSide = gameLevel.IsOnRightSide(cell->coord.x);
    if (const ActiveBoostersController* active = gameLevel.GetActiveBoostersController())
        info.ActiveBoosters = active->GetActiveBoosters(characterId);
    if (const PassiveBoostersController* passive = gameLevel.GetPassiveBoostersController())
        info.PassiveBoosters = passive->GetPassiveBoosters(characterId);
    return info;
}

void HudPresenter::AddCharacters(GameLevel& gameLevel) {
    ArenaWindow* window = Window();
    if (!window || !gameLevel.stats) return;
    for (const auto& [id, wallet] : gameLevel.stats->Wallets()) window->AddCharacter(MakeCharacterInfo(gameLevel, id));
}

void HudPresenter::OnTimerChanged(std::int64_t remainingMs) {
    ArenaWindow* window = Window();
    GameLevel* gameLevel = level.Get();
    if (window && gameLevel) window->UpdateTimer(remainingMs, gameLevel->Time());
}

void HudPresenter::ShowHud() {
    if (ArenaWindow* window = Window()) window->ShowUI();
}

void HudPresenter::UpdateWallets(const LevelStats& stats) {
    if (ArenaWindow* window = Window()) window->UpdateWallets(stats);
}

void HudPresenter::UpdateBoosters(std::uint32_t characterId, std::int64_t time) {
    if (ArenaWindow* window = Window()) window->UpdateBoosters(characterId, time);
}

void HudPresenter::CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total) {
    ArenaWindow* window = Window();
    GameLevel* gameLevel = level.Get();
    if (!window || !gameLevel || !gameLevel->stats) return;
    // PENDING(view): the coins that the money ware view of `moneyWareUid` shows (MoneyWareView.GetMoneyCoins)
    (void)moneyWareUid;
    window->CollectCoins(characterId, nullptr, *gameLevel->stats, total);
}

void HudPresenter::ShowFinishMessage(const FinishMessageData& data) {
    if (ArenaWindow* window = Window())
        if (ArenaPanel* panel = window->Panel()) panel->ShowFinishMessage(data);
}

void HudPresenter::AddCharacterName(std::uint32_t characterId, bool showArrow) {
    GameLevel* gameLevel = level.Get();
    if (!gameLevel || (gameLevel->GetArenaElementsState().IsBotHidden && gameLevel->ContainsBotId(characterId))) return;
    // PENDING(view): the character view of `characterId`, for ArenaPanel.AddCharacterName(view, name, isPlayer,
    // showArrow)
    (void)showArrow;
}

void HudPresenter::ShowDeviceSelection(std::int32_t deviceUid, bool selected) {
    // PENDING(view): the device view of `deviceUid` shows or hides its selection ring
    (void)deviceUid;
    (void)selected;
}

void HudPresenter::ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) {
    // PENDING(view): the device view of `deviceUid` shows that the cook stands next to it
    (void)deviceUid;
    (void)isCharacterNearDevice;
}

}  // namespace Zestory
