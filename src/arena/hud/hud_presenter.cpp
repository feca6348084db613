/*
 * Connects a running level to the arena window and its panel. Prepare binds the level and the
 * panel's callbacks, Attach adds the window's data and the event subscriptions, and Detach undoes
 * both before another level is bound. In between, calls from the game are passed on to the window
 * or panel, with uids first resolved to views through the presenters given in SetViews. Window and
 * Panel are looked up on each call and may be null, in which case calls that need them do nothing.
 */
#include "arena/hud/hud_presenter.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/hud/arena_window.h"
#include "bots/brain/bot_complexity_controller.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "engine/render/mesh_renderer.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/input/game_input.h"
#include "level/stats/level_stats.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/characters/character_view.h"
#include "view/devices/device_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

const Logger& HudPresenter::Log() {
    static const Logger log("HudPresenter");
    return log;
}

HudPresenter::HudPresenter(UIManager* manager) : ui(manager) {}

HudPresenter::~HudPresenter() {
    Detach();
    // The window keeps a bare pointer to the pool that dies with this object. It is cleared only
    // when it is still this presenter's pool, so one set by someone else stays.
    if (ArenaWindow* window = Window(); window && window->CoinPool() == viewCoins.get()) window->SetCoinPool(nullptr);
}

// A manager given to the constructor takes precedence over the application's own.
UIManager* HudPresenter::Ui() const { return ui ? ui : Game::uiManager; }

ArenaWindow* HudPresenter::Window() const {
    UIManager* manager = Ui();
    return manager ? manager->GetWindow<ArenaWindow>() : nullptr;
}

ArenaPanel* HudPresenter::Panel() const {
    ArenaWindow* window = Window();
    return window ? window->Panel() : nullptr;
}

void HudPresenter::SetCoinPool(IFlyingCoinPool* pool) {
    if (ArenaWindow* window = Window()) window->SetCoinPool(pool);
}

void HudPresenter::SetViews(KitchenViewPresenter* kitchen, ActorsViewPresenter* actors, IViewPools* pools) {
    kitchenViews = kitchen;
    actorsViews = actors;
    // Replacing viewCoins destroys the former pool while the window still points to it, so the
    // window must get the new pointer straight away. Null pools leave the window without a pool.
    viewCoins = pools ? std::make_unique<ViewCoinPool>(*pools) : nullptr;
    SetCoinPool(viewCoins.get());
}

void HudPresenter::Prepare(GameLevel& gameLevel) {
    // Only a different level causes a detach; preparing the same one again keeps its subscriptions
    // and just sets the callbacks anew.
    if (level.Get() != &gameLevel) Detach();
    level = Ref<GameLevel>(&gameLevel);
    if (ArenaPanel* panel = Panel()) {
        panel->SetTimers(&gameLevel.GetTimersBucket());
        // The panel stores this callback and may outlive the presenter, so it holds a Ref that is
        // tested on each call instead of a plain this.
        panel->OnCustomerInput = [self = Ref<HudPresenter>(*this)](std::int32_t seatUid, Coord cell) {
            if (self) self->OnCustomerInput(seatUid, cell);
        };
        // The level is read at the time of the call, not captured, so the answer follows the level
        // now bound and is false when there is none.
        panel->IsPointerDown = [self = Ref<HudPresenter>(*this)] {
            const GameLevel* current = self ? self->level.Get() : nullptr;
            const GameInput* input = current ? current->GetGameInput() : nullptr;
            return input && input->IsDownClick;
        };
    }
    // This pointer is shared by all product views, so the presenter prepared last receives their
    // progress calls.
    ProductViewAbstract::progressHud = this;
}

void HudPresenter::Attach(GameLevel& gameLevel) {
    Prepare(gameLevel);
    if (ArenaWindow* window = Window()) {
        window->Init(gameLevel.GetConfig(), gameLevel.stats.get(), gameLevel.GetActiveBoostersController(),
                     gameLevel.GetArenaElementsState());
        // Removing before adding keeps a single subscription when Attach runs twice for one level;
        // otherwise each switch would be handled twice. The timer below follows the same rule.
        window->BotComplexitySwitchEvent.RemoveAll(*this);
        window->BotComplexitySwitchEvent.Add(*this, &HudPresenter::OnBotComplexitySwitch);
    }
    if (ITimerController* timer = gameLevel.GetTimerController()) {
        timer->TimerChangedEvent.RemoveAll(*this);
        timer->TimerChangedEvent.Add(*this, &HudPresenter::OnTimerChanged);
    }
}

// Ends only the clock updates; the level stays bound and the rest of the HUD keeps working.
void HudPresenter::StopClock() {
    if (GameLevel* old = level.Get())
        if (ITimerController* timer = old->GetTimerController()) timer->TimerChangedEvent.RemoveAll(*this);
}

void HudPresenter::Detach() {
    // Another presenter may have taken over the shared pointer since, and its registration must
    // survive this detach.
    if (ProductViewAbstract::progressHud == this) ProductViewAbstract::progressHud = nullptr;
    // The timer is reached through the level, so this has to come before the level is cleared at
    // the end.
    StopClock();
    if (level)
        if (ArenaWindow* window = Window()) {
            window->BotComplexitySwitchEvent.RemoveAll(*this);
            window->Release();
            if (ArenaPanel* panel = window->Panel()) {
                panel->SetTimers(nullptr);
                panel->OnCustomerInput = nullptr;
                panel->IsPointerDown = nullptr;
            }
        }
    level = {};
}

void HudPresenter::OnBotComplexitySwitch(bool isIncrease) {
    if (GameLevel* current = level.Get(); current && current->botComplexityController)
        current->botComplexityController->BotComplexitySwitchHandler(isIncrease);
}

// Without a window there is no switch to read, and automatic complexity counts as on.
bool HudPresenter::IsBotAutoComplexityOn() const {
    const ArenaWindow* window = Window();
    return !window || window->IsBotAutoComplexityOn();
}

void HudPresenter::ShowBotComplexity(const std::string& locKey) {
    if (ArenaWindow* window = Window()) window->UpdateBotComplexity(locKey);
}

// Gathers what the window needs to know of one character from several sources, each of which may
// be absent; the fields it would have filled then keep their defaults.
ArenaCharacterInfo HudPresenter::MakeCharacterInfo(GameLevel& gameLevel, std::uint32_t characterId) {
    ArenaCharacterInfo info;
    info.CharacterId = characterId;
    ICharacterController* characters = gameLevel.GetCharacterController();
    BaseCharacter* character = characters ? characters->GetCharacter(characterId) : nullptr;
    // Before the character exists in the level, its id is compared with the player's id instead.
    info.IsPlayer = character ? character->IsPlayer() : characterId == gameLevel.PlayerCharacterId;
    if (const SvMessages::GamePlayer* player = gameLevel.GetGamePlayerByCharacterId(characterId)) {
        info.Name = Profile::ProfileFacade::GetCleanName(player->name());
        const auto& avatar = player->avatarinfo();
        // The avatar is chosen in order. Without avatar info, the player gets the preferred avatar
        // of the local profile and others get none. With it, a non-empty url wins if the game
        // avatar is to be ignored; otherwise the built-in key for the avatar id is used, or an
        // empty string when there is no such key.
        if (!player->has_avatarinfo()) {
            if (info.IsPlayer) info.Avatar = Game::Profile().Avatars().PreferredAvatar();
        } else if (avatar.ignoregameavatar() && !avatar.avatarurl().empty()) {
            info.Avatar = avatar.avatarurl();
        } else if (Game::avatarsController) {
            info.Avatar = Game::avatarsController->GetAvatarBuiltinKey(avatar.avatarid(), true).value_or("");
        }
    }
    if (character)
        if (Cell* cell = character->PathFollower().GetCell()) info.IsRightSide = gameLevel.IsOnRightSide(cell->coord.x);
    if (const ActiveBoostersController* active = gameLevel.GetActiveBoostersController())
        info.ActiveBoosters = active->GetActiveBoosters(characterId);
    if (const PassiveBoostersController* passive = gameLevel.GetPassiveBoostersController())
        info.PassiveBoosters = passive->GetPassiveBoosters(characterId);
    return info;
}

// The wallets decide who is shown: a character without one gets no entry from here.
void HudPresenter::AddCharacters(GameLevel& gameLevel) {
    if (!gameLevel.stats) return;
    for (const auto& [id, wallet] : gameLevel.stats->Wallets()) AddCharacter(gameLevel, id);
}

void HudPresenter::AddCharacter(GameLevel& gameLevel, std::uint32_t characterId) {
    if (ArenaWindow* window = Window()) window->AddCharacter(MakeCharacterInfo(gameLevel, characterId));
}

void HudPresenter::SetActiveWallet(std::uint32_t characterId, bool active) {
    if (ArenaWindow* window = Window()) window->SetActiveWallet(characterId, active);
}

void HudPresenter::Open(GameLevel& gameLevel) {
    ArenaWindow* window = Window();
    if (!window) return;
    // The panel and the boosters are set before the window is shown, so it opens with the current
    // state. The window must have been filled by Attach beforehand.
    if (ArenaPanel* panel = window->Panel()) panel->IsFinishMessageEnabled = true;
    window->UpdateBoosters(gameLevel.PlayerCharacterId, gameLevel.Time());
    if (UIManager* manager = Ui()) manager->ShowWindow<ArenaWindow>();
}

void HudPresenter::OnTimerChanged(std::int64_t remainingMs) {
    ArenaWindow* window = Window();
    GameLevel* gameLevel = level.Get();
    // The window gets both the time left and the level's own time, so an event that arrives with
    // no level bound is dropped.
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

// Describes the money ware as it looks at this moment and hands it to the window together with the
// stats and the total.
void HudPresenter::CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total) {
    ArenaWindow* window = Window();
    GameLevel* gameLevel = level.Get();
    if (!window || !gameLevel || !gameLevel->stats) return;
    MoneyWareCoins coins;
    // Stays null when the ware has no money view. The window is still called then, so the total
    // reaches it even with no coins to copy.
    const MoneyWareCoins* ware = nullptr;
    if (auto* view = kitchenViews ? dynamic_cast<MoneyWareView*>(kitchenViews->GetWareView(moneyWareUid)) : nullptr) {
        coins.position = view->GetTransform().Position();
        if (const auto* renderers = view->GetMoneyCoins())
            for (const auto& renderer : *renderers) {
                // Coins hidden in the ware's present state are left out: with five renderers of
                // which three are active, three looks are passed.
                if (!renderer || !renderer->Object().ActiveInHierarchy()) continue;
                const Transform& t = renderer->GetTransform();
                coins.coins.push_back({t.Position(), t.Rotation(), t.LocalScale(), renderer->SharedMaterialHandle()});
            }
        // Points to a local, so it is valid only during the call below.
        ware = &coins;
    }
    window->CollectCoins(characterId, ware, *gameLevel->stats, total);
}

// Null when the customer has no seat, the kitchen views are not set or the seat has no view; the
// panel receives that null as it is.
const Transform* HudPresenter::SeatView(const Customer& customer) const {
    const CustomerSeatDevice* seat = customer.Seat();
    DeviceViewAbstract* view = seat && kitchenViews ? kitchenViews->GetDeviceView(seat->Uid()) : nullptr;
    return view ? &view->GetTransform() : nullptr;
}

void HudPresenter::AddCustomerOrder(const Customer& customer) {
    if (ArenaPanel* panel = Panel()) panel->AddCustomerOrder(customer, SeatView(customer));
}

void HudPresenter::SetCustomerOrderWaiting(const Customer& customer) {
    // Passes the seat's transform again along with the new state, as when the order was added.
    if (ArenaPanel* panel = Panel())
        panel->SetCustomerOrderState(customer, SeatView(customer), CustomerStatus::StateType::Waiting);
}

void HudPresenter::RemoveCustomerOrder(const Customer& customer) {
    if (ArenaPanel* panel = Panel()) panel->RemoveCustomerOrder(customer.Uid());
}

void HudPresenter::RemoveCustomerSmile(const Customer& customer) {
    if (ArenaPanel* panel = Panel()) panel->RemoveCustomerSmile(customer.Uid());
}

void HudPresenter::UpdateCustomerRecipes(const Customer& customer) {
    if (ArenaPanel* panel = Panel()) panel->UpdateRecipe(customer);
}

// Handles a tap on a customer's order as if the seat's cell had been tapped. Without a game input
// it returns first, so no click is shown for a tap that leads nowhere; a missing seat view skips
// only the click effect.
void HudPresenter::OnCustomerInput(std::int32_t seatUid, Coord cell) {
    GameLevel* gameLevel = level.Get();
    GameInput* input = gameLevel ? gameLevel->GetGameInput() : nullptr;
    if (!input) return;
    if (DeviceViewAbstract* seat = kitchenViews ? kitchenViews->GetDeviceView(seatUid) : nullptr) seat->ShowClick();
    input->OnInput(cell, input->PlayerCharacterId);
}

void HudPresenter::ShowFinishMessage(const FinishMessageData& data) {
    if (ArenaWindow* window = Window())
        if (ArenaPanel* panel = window->Panel()) panel->ShowFinishMessage(data);
}

void HudPresenter::AddCharacterName(std::uint32_t characterId, bool showArrow) {
    GameLevel* gameLevel = level.Get();
    // When the level hides its bots, a bot's name would give it away, so it gets none.
    if (!gameLevel || (gameLevel->GetArenaElementsState().IsBotHidden && gameLevel->ContainsBotId(characterId))) return;
    const SvMessages::GamePlayer* player = gameLevel->GetGamePlayerByCharacterId(characterId);
    CharacterView* view = actorsViews ? actorsViews->GetCharacterView(characterId) : nullptr;
    ArenaPanel* panel = Panel();
    // The name needs the player's record, a view to follow and a panel; if any is missing, nothing
    // is added and the call is not repeated later.
    if (!player || !view || !panel) return;
    panel->AddCharacterName(view->GetTransform(), player->name(), characterId == gameLevel->PlayerCharacterId,
                            showArrow);
}

void HudPresenter::ShowDeviceSelection(std::int32_t deviceUid, bool selected) {
    DeviceViewAbstract* view = kitchenViews ? kitchenViews->GetDeviceView(deviceUid) : nullptr;
    if (!view) return;
    if (selected)
        view->ShowSelection();
    else
        view->HideSelection();
}

void HudPresenter::ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) {
    if (DeviceViewAbstract* view = kitchenViews ? kitchenViews->GetDeviceView(deviceUid) : nullptr)
        view->ShowInteraction(isCharacterNearDevice);
}

// Creates the bars for a product and returns them in the panel's order. Two bars fill slots 0 and
// 1 and leave 2 and 3 null, and a bar that does not implement IProductProgress also gives null, so
// callers must test each slot.
std::array<IProductProgress*, 4> HudPresenter::AddProductProgress(ProductViewAbstract& view,
                                                                  const std::vector<ProgressType>& types) {
    std::array<IProductProgress*, 4> result{};
    ArenaPanel* panel = Panel();
    if (!panel) return result;
    const auto bars = panel->AddProductProgress(view.GetTransform(), view.Uid, types);
    for (std::size_t i = 0; i < bars.size(); ++i) result[i] = dynamic_cast<IProductProgress*>(bars[i]);
    return result;
}

void HudPresenter::RemoveProductProgress(ProductViewAbstract& view) {
    // Bars and check marks are found again by the view's transform, so removal needs the same view
    // that they were added with.
    if (ArenaPanel* panel = Panel()) panel->RemoveProductProgress(view.GetTransform());
}

void HudPresenter::AddCheckMark(ProductViewAbstract& view) {
    if (ArenaPanel* panel = Panel()) panel->AddCheckMark(view.GetTransform());
}

void HudPresenter::MoveCheckMark(ProductViewAbstract& from, ProductViewAbstract& to) {
    // The mark is handed from one transform to the other, so later calls must name the second
    // view.
    if (ArenaPanel* panel = Panel()) panel->UpdateCheckMark(from.GetTransform(), to.GetTransform());
}

void HudPresenter::AddDeviceProgress(std::int32_t deviceUid, const Transform& anchor, Timers::TimerType type,
                                     bool addCheckMark, std::function<bool()> visible) {
    // Device bars are of the Timer kind whatever the timer type, which is passed on separately.
    if (ArenaPanel* panel = Panel())
        panel->AddDeviceProgress(deviceUid, anchor, ProgressType::Timer, type, addCheckMark, std::move(visible));
}

void HudPresenter::RemoveCheckMark(ProductViewAbstract& view) {
    if (ArenaPanel* panel = Panel()) panel->RemoveCheckMark(view.GetTransform());
}

}  // namespace Zestory
