/*
 * Runs the goal-dependent part of the arena HUD: the timer, the wallets and goal counters, the
 * player panels, the booster images and the requirement icons. Each state sets its widgets up from
 * the level configuration, then receives numbers along two paths: calls that hand it a
 * `LevelStats`, and, for goals that count customers or recipes, events of the room's statistics.
 * The statistics it subscribed to are kept in `followed`, so that closing unsubscribes from that
 * same object. The versus and cooperative states map a cook's id to the widgets of one side, and a
 * lookup of an id that was not added does nothing. Setup has to come before cooks are added or
 * wallets updated.
 */
#include "arena/hud/hud_states.h"

#include "arena/hud/booster_button.h"
#include "core/audio_manager.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "level/boosters/passive_boosters.h"
#include "level/result/level_utils.h"
#include "ui/core/ui_manager.h"
#include "view/catalogues/asset_configs.h"
#include "view/level/requirement_widgets.h"

namespace Zestory {

ZESTORY_COMPONENT(ArenaPvPState);
ZESTORY_COMPONENT(ArenaCoopState);
ZESTORY_COMPONENT(ArenaSpecialRequirements);
ZESTORY_COMPONENT(ArenaSpecialCoopState);

namespace {
constexpr const char* LevelMusic = "ArenaMusic";
using SvConfigCommon::GoalType;

std::string GoalTypeName(GoalType type) { return SvConfigCommon::GoalType_Name(type); }
}  // namespace

const Logger& ArenaSpecialUiStateLogic::StateLog() {
    static const Logger log("ArenaSpecialUiStateLogic");
    return log;
}

// Without an audio manager the state still opens, just without music.
void ArenaSpecialUiStateLogic::OnOpen() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(LevelMusic, true);
}

void ArenaSpecialUiStateLogic::OnClose() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopMusic();
        audio->StopAllSound();
    }
}

// The steps are taken by position, not compared: with steps {100, 200, 300} this gives 300 and
// `WinningGoalStep` gives 100. An empty list gives 0 from both, so callers need no check of their
// own.
std::uint32_t ArenaSpecialUiStateLogic::LastGoalStep() const {
    return LevelConfig.goalssteps_size() > 0 ? LevelConfig.goalssteps(LevelConfig.goalssteps_size() - 1) : 0;
}

std::uint32_t ArenaSpecialUiStateLogic::WinningGoalStep() const {
    return LevelConfig.goalssteps_size() > 0 ? LevelConfig.goalssteps(0) : 0;
}

// Slot k shows booster k, and a slot without a booster is switched off, so nothing stays lit from
// an earlier cook. With three slots and the boosters {A, null}, slot 0 is shown and slots 1 and 2
// are hidden. Empty slot references are skipped.
void ShowPassiveBoosters(const ArenaCharacterInfo& info, const std::vector<Ref<UI::Image>>& slots, const Logger& log) {
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (!slots[k]) continue;
        const bool shown = k < info.PassiveBoosters.size() && info.PassiveBoosters[k];
        if (shown)
            if (const Configs::BoostersConfig* visuals = BoosterVisuals(slots[k]->GetScene()))
                if (const auto* visual = visuals->GetVisual(info.PassiveBoosters[k]->BoosterId,
                                                            Configs::BoostersConfig::BoosterType::Passive);
                    visual && visual->BoosterIcon)
                    slots[k]->SetSprite(visual->BoosterIcon);
        slots[k]->Object().SetActive(shown);
    }
    // Boosters beyond the last slot have no image to go to: with four boosters and three slots,
    // the fourth appears only in this warning.
    if (info.PassiveBoosters.size() > slots.size())
        log.WithField("characterId", std::int64_t(info.CharacterId)).Warn("character passive boosters more images");
}

// ---- ArenaPvPState

void ArenaPvPState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    // The widgets bound as required are dereferenced below without null checks, so they must be
    // bound before `Init` runs.
    fields.Required("gameTimer", gameTimer);
    fields.Required("leftPlayerInfo", leftPlayerInfo);
    fields.Required("rightPlayerInfo", rightPlayerInfo);
    fields.Required("leftPlayerWallet", leftPlayerWallet);
    fields.Required("rightPlayerWallet", rightPlayerWallet);
    fields.Required("leftPassiveBoosterContainer", leftPassiveBoosterContainer);
    fields.Required("rightPassiveBoosterContainer", rightPassiveBoosterContainer);
    // These lists may hold empty references; `ShowPassiveBoosters` passes over them.
    fields.Value("leftPassiveBoosterImages", leftPassiveBoosterImages);
    fields.Value("rightPassiveBoosterImages", rightPassiveBoosterImages);
}

void ArenaPvPState::Init(const SvConfigGame::LevelConfig& levelConfig) {
    ArenaSpecialUiStateLogic::Init(levelConfig);
    // `Reset` switches the timer off and empties the cook map, so it must run before the timer is
    // activated, and cooks can only be added after `Init`.
    Reset();
    gameTimer->Object().SetActive(true);
    gameTimer->UpdateTimer(LevelConfig.timerms());
}

void ArenaPvPState::OnClose() {
    ArenaSpecialUiStateLogic::OnClose();
    Reset();
}

// Shared by `Init` and `OnClose`. Once the map is empty, calls for a single cook find nothing and
// return. The booster containers are only hidden; their images are set again by the next
// `AddCharacter`.
void ArenaPvPState::Reset() {
    gameTimer->Reset();
    gameTimer->Object().SetActive(false);
    elementsToCharacterMap.clear();
    for (auto* wallet : {leftPlayerWallet.Get(), rightPlayerWallet.Get()}) {
        wallet->Clear();
        wallet->SetActive(false);
    }
    for (auto* info : {leftPlayerInfo.Get(), rightPlayerInfo.Get()}) {
        info->Clear();
        info->SetActive(false);
    }
    leftPassiveBoosterContainer->SetActive(false);
    rightPassiveBoosterContainer->SetActive(false);
}

// Widgets belong to a side, not to a cook, so this expects one cook per side. The booster
// container is recorded but stays hidden here; it is `SetActivePlayerElements` that shows it.
void ArenaPvPState::AddCharacter(const ArenaCharacterInfo& info) {
    const bool right = info.IsRightSide;
    CoinsWalletPvPMaxMoneyVersion& wallet = right ? *rightPlayerWallet : *leftPlayerWallet;
    PlayerInfo& player = right ? *rightPlayerInfo : *leftPlayerInfo;
    wallet.Init();
    elementsToCharacterMap[info.CharacterId] = {Ref<CoinsWalletPvPMaxMoneyVersion>(&wallet), Ref<PlayerInfo>(&player),
                                                right ? rightPassiveBoosterContainer : leftPassiveBoosterContainer};
    player.SetPlayer(info.Name, info.Avatar);
    wallet.SetActive(true);
    player.SetActive(true);
    ShowPassiveBoosters(info, right ? rightPassiveBoosterImages : leftPassiveBoosterImages, StateLog());
}

void ArenaPvPState::CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& levelStats,
                                 std::uint32_t cheque) {
    auto it = elementsToCharacterMap.find(characterId);
    if (it == elementsToCharacterMap.end() || !it->second.Wallet) return;
    // The total handed over is this cook's own, since in a versus level the sides do not share
    // their money.
    it->second.Wallet->CollectCoins(ware, cheque, levelStats.GetWalletValue(characterId, CharacterWalletField::Cheque));
}

// The goal type decides which wallet field is compared, so the same two wallets serve different
// goals. A side without a cook is not written to and takes part with the value its wallet already
// has.
void ArenaPvPState::UpdateWallets(const LevelStats& levelStats) {
    const CharacterWalletField field = LevelUtils::GetWalletField(GetGoalTypeId());
    for (auto& [id, elements] : elementsToCharacterMap)
        if (elements.Wallet) elements.Wallet->SetCurrentValue(int(levelStats.GetWalletValue(id, field)));
    using State = CoinsWalletPvPMaxMoneyVersion::State;
    // Read only after the loop has written both wallets; comparing inside it would set one side's
    // new value against the other's old one.
    const int left = leftPlayerWallet->CurrentValue();
    const int right = rightPlayerWallet->CurrentValue();
    // A tie returns before the competitive count below, so refreshes at 0 to 0 add nothing to it.
    // With 120 on the left and 90 on the right, the left wallet gets `Win`, the right one `Lose`,
    // and the count goes up.
    if (left == right) {
        leftPlayerWallet->SetState(State::Equal);
        rightPlayerWallet->SetState(State::Equal);
        return;
    }
    leftPlayerWallet->SetState(left > right ? State::Win : State::Lose);
    rightPlayerWallet->SetState(left > right ? State::Lose : State::Win);
    // The count grows at every refresh while the sides differ; it is reported at the level's end.
    if (LevelStats* room = Stats()) room->AddCompetitiveValue();
}

// Changes visibility only. The cook stays in the map, so `UpdateWallets` goes on writing and
// comparing the wallet of a hidden side.
void ArenaPvPState::SetActivePlayerElements(std::uint32_t characterId, bool isActive) {
    auto it = elementsToCharacterMap.find(characterId);
    if (it == elementsToCharacterMap.end()) return;
    if (it->second.Info) it->second.Info->SetActive(isActive);
    if (it->second.Wallet) it->second.Wallet->SetActive(isActive);
    if (it->second.PassiveBoostersContainer) it->second.PassiveBoostersContainer->SetActive(isActive);
}

// ---- ArenaCoopState

void ArenaCoopState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("gameTimer", gameTimer);
    fields.Required("leftPlayerInfo", leftPlayerInfo);
    fields.Required("rightPlayerInfo", rightPlayerInfo);
    fields.Required("leftPassiveBoosterContainer", leftPassiveBoosterContainer);
    fields.Required("rightPassiveBoosterContainer", rightPassiveBoosterContainer);
    fields.Value("leftPassiveBoosterImages", leftPassiveBoosterImages);
    fields.Value("rightPassiveBoosterImages", rightPassiveBoosterImages);
    fields.Required("customersGoalWallet", customersGoalWallet);
    fields.Required("ordersGoalWallet", ordersGoalWallet);
    fields.Required("moneyGoalWallet", moneyGoalWallet);
}

void ArenaCoopState::Init(const SvConfigGame::LevelConfig& levelConfig) {
    ArenaSpecialUiStateLogic::Init(levelConfig);
    // Drops the subscriptions of an earlier level before `SetupGoal` adds new ones; otherwise the
    // old statistics would go on calling this state.
    Reset();
    gameTimer->Object().SetActive(true);
    gameTimer->UpdateTimer(LevelConfig.timerms());
    SetupGoal();
}

void ArenaCoopState::OnClose() {
    ArenaSpecialUiStateLogic::OnClose();
    Reset();
}

void ArenaCoopState::Reset() {
    ReleaseGoal();
    gameTimer->Reset();
    gameTimer->Object().SetActive(false);
    for (auto* info : {leftPlayerInfo.Get(), rightPlayerInfo.Get()}) {
        info->Clear();
        info->SetActive(false);
    }
    leftPassiveBoosterContainer->SetActive(false);
    rightPassiveBoosterContainer->SetActive(false);
}

// Hides and clears all three goal wallets, then shows the one that fits the goal type, aimed at
// the first step: steps {10, 20, 30} give a target of 10. The two counting goals also subscribe to
// an event, while the money goal moves through `CollectCoins` and `UpdateWallets`. An unknown type
// leaves all three hidden.
void ArenaCoopState::SetupGoal() {
    customersGoalWallet->SetActive(false);
    ordersGoalWallet->SetActive(false);
    moneyGoalWallet->SetActive(false);
    moneyGoalWallet->Clear();
    customersGoalWallet->Clear();
    ordersGoalWallet->Clear();
    const int goal = int(WinningGoalStep());
    switch (GetGoalTypeId()) {
        case SvConfigCommon::GoalTypeServeCustomers:
            customersGoalWallet->SetActive(true);
            customersGoalWallet->Init(goal);
            // Without room statistics there is nothing to subscribe to, and the wallet then moves
            // only when `UpdateWallets` is called.
            if (LevelStats* room = Stats()) {
                room->ServedCustomersChangedEvent.Add(*this, &ArenaCoopState::CustomerServedChanged);
                followed = stats;
            }
            break;
        case SvConfigCommon::GoalTypeSellFood:
            ordersGoalWallet->SetActive(true);
            ordersGoalWallet->Init(goal);
            if (LevelStats* room = Stats()) {
                room->SoldRecipesChangedEvent.Add(*this, &ArenaCoopState::OnSoldRecipesChanged);
                followed = stats;
            }
            break;
        case SvConfigCommon::GoalTypeEarnMoney:
            moneyGoalWallet->SetActive(true);
            moneyGoalWallet->Init(goal);
            break;
        default: StateLog().Error("Don't find type: " + GoalTypeName(GetGoalTypeId())); break;
    }
}

// Both handlers are removed without asking which one was added, so this does not depend on the
// goal type, which may differ by now. It goes through `followed`, the object subscribed to, and
// not through the current statistics. On a first `Init` nothing is followed yet, and it only hides
// the wallets.
void ArenaCoopState::ReleaseGoal() {
    if (LevelStats* s = followed.Get()) {
        s->ServedCustomersChangedEvent.Remove(*this, &ArenaCoopState::CustomerServedChanged);
        s->SoldRecipesChangedEvent.Remove(*this, &ArenaCoopState::OnSoldRecipesChanged);
    }
    followed = {};
    customersGoalWallet->SetActive(false);
    ordersGoalWallet->SetActive(false);
    moneyGoalWallet->SetActive(false);
}

// The event's own numbers are ignored and the total is read again, so a repeated event cannot
// count a customer twice.
void ArenaCoopState::CustomerServedChanged(std::uint32_t, std::uint32_t) {
    if (LevelStats* s = followed.Get())
        customersGoalWallet->CurrentValue = int(s->GetTotal(CharacterWalletField::ServedCustomers));
}

void ArenaCoopState::OnSoldRecipesChanged(std::uint32_t, std::uint32_t) {
    if (LevelStats* s = followed.Get())
        ordersGoalWallet->CurrentValue = int(s->GetTotal(CharacterWalletField::SoldRecipes));
}

// A cook has a panel and a booster container here but no wallet, because the goal is shared by
// both. As in the versus state, the container stays hidden until `SetActivePlayerElements` shows
// it.
void ArenaCoopState::AddCharacter(const ArenaCharacterInfo& info) {
    const bool right = info.IsRightSide;
    PlayerInfo& player = right ? *rightPlayerInfo : *leftPlayerInfo;
    elementsToCharacterMap[info.CharacterId] = {Ref<PlayerInfo>(&player),
                                                right ? rightPassiveBoosterContainer : leftPassiveBoosterContainer};
    player.SetPlayer(info.Name, info.Avatar);
    player.SetActive(true);
    ShowPassiveBoosters(info, right ? rightPassiveBoosterImages : leftPassiveBoosterImages, StateLog());
}

void ArenaCoopState::CollectCoins(std::uint32_t, const MoneyWareCoins* ware, const LevelStats& levelStats,
                                  std::uint32_t cheque) {
    // Under a counting goal the money wallet is hidden, so coins have nowhere to go. The cook's id
    // is unused because the wallet shows the common total.
    if (GetGoalTypeId() != SvConfigCommon::GoalTypeEarnMoney) return;
    moneyGoalWallet->CollectCoins(ware, cheque, levelStats.GetTotal(CharacterWalletField::Cheque));
}

// Gives the counting goals a second source besides their events. Both read the same total fields,
// so a refresh sets the wallet right even if no event arrived.
void ArenaCoopState::UpdateWallets(const LevelStats& levelStats) {
    switch (GetGoalTypeId()) {
        case SvConfigCommon::GoalTypeServeCustomers:
            customersGoalWallet->SetCurrentValue(int(levelStats.GetTotal(CharacterWalletField::ServedCustomers)),
                                                 false);
            break;
        case SvConfigCommon::GoalTypeSellFood:
            ordersGoalWallet->SetCurrentValue(int(levelStats.GetTotal(CharacterWalletField::SoldRecipes)), false);
            break;
        case SvConfigCommon::GoalTypeEarnMoney:
            moneyGoalWallet->SetCurrentValue(int(levelStats.GetTotal(CharacterWalletField::Cheque)));
            break;
        // `SetupGoal` has already logged an unknown type, so the repeated refreshes stay quiet.
        default: break;
    }
}

// The goal wallet is left alone, since it belongs to both cooks and must stay when one of them is
// hidden.
void ArenaCoopState::SetActivePlayerElements(std::uint32_t characterId, bool isActive) {
    auto it = elementsToCharacterMap.find(characterId);
    if (it == elementsToCharacterMap.end()) return;
    if (it->second.Info) it->second.Info->SetActive(isActive);
    if (it->second.PassiveBoostersContainer) it->second.PassiveBoostersContainer->SetActive(isActive);
}

// ---- ArenaSpecialRequirements

void ArenaSpecialRequirements::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("requirementsContainer", requirementsContainer);
}

// Adds to whatever is already there, so `Clear` has to come between two levels;
// `ArenaSpecialCoopState` calls it on closing. From {1, 2, 3}, `conditions` ends up as 3, 2, 1,
// while `items` keeps the order of adding.
void ArenaSpecialRequirements::Initialize(const std::vector<std::int32_t>& list) {
    for (std::int32_t condition : list) Add(condition);
}

void ArenaSpecialRequirements::Add(std::int32_t condition) {
    // The newest goes first: the row reads the conditions in reverse order.
    conditions.insert(conditions.begin(), condition);
    // Without a UI manager or pool there is no icon, but the condition has still been recorded
    // above.
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    IPoolableUIElement* icon =
        pool ? pool->GetElement<IPoolableUIElement>("Requirement", requirementsContainer.Get(), true, true) : nullptr;
    if (auto* requirement = dynamic_cast<Requirement*>(icon)) requirement->Init(condition);
    // Kept even when the icon is not a `Requirement`, because everything taken from the pool has
    // to be given back by `Clear`.
    if (icon) items.emplace_back(Ref<SceneObject>(&icon->GetSceneObject()), icon);
}

void ArenaSpecialRequirements::Clear() {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    // The scene object's reference vouches for the element: if it has gone empty, the element is
    // skipped instead of being dereferenced.
    for (auto& [object, element] : items)
        if (object && pool) pool->ReleaseElement(*element);
    items.clear();
    conditions.clear();
}

// ---- ArenaSpecialCoopState

void ArenaSpecialCoopState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("gameTimer", gameTimer);
    fields.Required("moneyGameWallet", moneyGameWallet);
    fields.Required("specialGameWallet", specialGameWallet);
    fields.Required("specialRequirements", specialRequirements);
    fields.Required("levelText", levelText);
    // Left paddings of the requirements row for when a single counter is shown: the first when
    // only the money counter is left, the second when only the goal counter is. With both visible
    // the padding is 0.
    fields.Value("moneyOnlyPadding", moneyOnlyPadding);
    fields.Value("goalOnlyPadding", goalOnlyPadding);
}

// Gives 0 until `OnOpen` has looked up the layout, and also when the row has none.
int ArenaSpecialCoopState::RequirementsPadding() const {
    return requirementsLayout ? int(requirementsLayout->padding.left) : 0;
}

void ArenaSpecialCoopState::OnOpen() {
    ArenaSpecialUiStateLogic::OnOpen();
    gameTimer->Reset();
    levelText->SetText("Special");
    // This counter takes the whole list of steps, and `ExecuteGoalLogic` then aims at the last
    // one, unlike the cooperative state, which aims at the first.
    specialGameWallet->Init({LevelConfig.goalssteps().begin(), LevelConfig.goalssteps().end()});
    gameTimer->UpdateTimer(LevelConfig.timerms());
    // Must be looked up before `ExecuteGoalLogic`, which skips its padding changes without a word
    // when the layout is missing.
    requirementsLayout =
        Ref<HorizontalLayoutGroup>(specialRequirements->Object().GetComponent<HorizontalLayoutGroup>());
    std::vector<std::int32_t> conditions(LevelConfig.additionaldefeatconditions().begin(),
                                         LevelConfig.additionaldefeatconditions().end());
    specialRequirements->Initialize(conditions);
    ExecuteGoalLogic(GetGoalTypeId());
}

// Decides which of the two counters shows money and which shows the goal. Earning the most money
// uses the money counter alone; serving customers or selling food uses both; earning a set sum
// uses the goal counter for the money itself, so `GoalWallet` is null there.
void ArenaSpecialCoopState::ExecuteGoalLogic(GoalType goalType) {
    const float lastStep = float(LastGoalStep());
    // Both counters come back on and the padding returns to 0 first, because an earlier level may
    // have hidden one of them; the branches below then only hide what they do not need.
    moneyGameWallet->SetActive(true);
    specialGameWallet->SetActive(true);
    auto setPadding = [this](int left) {
        if (HorizontalLayoutGroup* layout = requirementsLayout.Get()) layout->padding.left = float(left);
    };
    setPadding(0);
    if (LevelConfig.goaltype() == SvConfigCommon::GoalTypeEarnMaxMoney) {
        specialGameWallet->SetActive(false);
        setPadding(moneyOnlyPadding);
        MoneyWallet = moneyGameWallet.Get();
        GoalWallet = nullptr;
    } else {
        switch (goalType) {
            case SvConfigCommon::GoalTypeServeCustomers:
            case SvConfigCommon::GoalTypeSellFood: {
                MoneyWallet = moneyGameWallet.Get();
                GoalWallet = specialGameWallet.Get();
                // `GoalMoney` holds a count here, not money: steps {5, 10, 15} make the target 15
                // customers or recipes.
                GoalWallet->GoalMoney = lastStep;
                GoalWallet->Reset();
                if (LevelStats* room = Stats()) {
                    auto& event = goalType == SvConfigCommon::GoalTypeServeCustomers ? room->ServedCustomersChangedEvent
                                                                                     : room->SoldRecipesChangedEvent;
                    const CharacterWalletField field = goalType == SvConfigCommon::GoalTypeServeCustomers
                                                           ? CharacterWalletField::ServedCustomers
                                                           : CharacterWalletField::SoldRecipes;
                    // The handler runs long after this call, so `field` is captured by value. A
                    // lambda cannot be named again for removal, which is why it is registered
                    // under this object and `ReleaseGoalLogic` removes by owner.
                    event.Add(*this, [this, field](std::uint32_t, std::uint32_t) { OnGoalCountChanged(field); });
                    followed = stats;
                }
                break;
            }
            case SvConfigCommon::GoalTypeEarnMoney:
                moneyGameWallet->SetActive(false);
                setPadding(goalOnlyPadding);
                MoneyWallet = specialGameWallet.Get();
                GoalWallet = nullptr;
                break;
            default:
                StateLog().Error("Don't find type: " + GoalTypeName(goalType));
                // With no earlier level to keep a binding from, the money goes to the money counter.
                if (!MoneyWallet) MoneyWallet = moneyGameWallet.Get();
                break;
        }
    }
    if (MoneyWallet) {
        MoneyWallet->GoalMoney = lastStep;
        MoneyWallet->Reset();
    }
}

// Subscribed for the counting goals only, where `specialGameWallet` is the goal counter. The total
// is read afresh from the followed statistics, and `field` tells customers from recipes.
void ArenaSpecialCoopState::OnGoalCountChanged(CharacterWalletField field) {
    LevelStats* s = followed.Get();
    if (!s) return;
    const int total = int(s->GetTotal(field));
    specialGameWallet->CurrentValue = total;
    specialGameWallet->ShowProgressEffect(total);
}

// Other goal types never subscribe, so they return at once. The type must therefore be the one
// `ExecuteGoalLogic` ran with, or the handlers stay attached. The wallet bindings are kept, and
// the unknown-type branch there relies on this.
void ArenaSpecialCoopState::ReleaseGoalLogic(GoalType goalType) {
    if (goalType != SvConfigCommon::GoalTypeServeCustomers && goalType != SvConfigCommon::GoalTypeSellFood) return;
    if (LevelStats* s = followed.Get()) {
        s->ServedCustomersChangedEvent.RemoveAll(*this);
        s->SoldRecipesChangedEvent.RemoveAll(*this);
    }
    followed = {};
}

void ArenaSpecialCoopState::CollectCoins(std::uint32_t, const MoneyWareCoins* ware, const LevelStats& levelStats,
                                         std::uint32_t cheque) {
    // The coins go to whichever counter `ExecuteGoalLogic` bound for money; with none bound they
    // are ignored.
    if (MoneyWallet)
        MoneyWallet->CollectCoins(ware, int(levelStats.GetTotal(CharacterWalletField::Cheque)), int(cheque));
}

// Refreshes money only; the customer and recipe counts move through `OnGoalCountChanged`.
void ArenaSpecialCoopState::UpdateWallets(const LevelStats& levelStats) {
    if (MoneyWallet) MoneyWallet->SetCurrentValue(int(levelStats.GetTotal(CharacterWalletField::Cheque)));
}

void ArenaSpecialCoopState::OnClose() {
    ArenaSpecialUiStateLogic::OnClose();
    specialRequirements->Clear();
    // The goal type must still be that of the closing level at this point, since it decides
    // whether there is anything to unsubscribe.
    ReleaseGoalLogic(GetGoalTypeId());
}

}  // namespace Zestory
