/*
 * Turns fired triggers into a chef tooltip. A DefaultTutorialHint gathers its triggers and raises
 * its own event when they agree; ChefHints listens to its hints, and OnHint puts the first to fire
 * in waitingHint and opens the aggregation window. When the window ends, StartHintMethod moves the
 * winner to activeHint, starts its rest through StartCooldown and asks the panel to show it. A
 * cooldown stops a hint's triggers and starts them again later, so a resting hint hears nothing.
 * The hints refer into records, which must stay unchanged once they are built.
 */
#include "tutorial/hints/chef_hints.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/hud/arena_window.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/scene/scene_object.h"
#include "level/game_level.h"
#include "tutorial/steps/step_bases.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Tutorial {

namespace {

// Both parameters are taken by value, so they live in the coroutine's frame across the wait. Zero
// or negative seconds skip the wait.
Routine AfterSeconds(float seconds, std::function<void()> done) {
    if (seconds > 0) {
        co_await WaitSeconds(seconds);
    }
    if (done) done();
}

}  // namespace

// ---- one hint ----

DefaultTutorialHint::DefaultTutorialHint(const TutorialDefaultHint& config, const TutorialManager& manager)
    : config(config), manager(manager) {
    // CreateHintTrigger gives null for a type it does not know; such an entry is left out and the
    // hint works with the rest.
    for (const auto& container : config.Triggers) {
        if (auto trigger = CreateHintTrigger(container, manager)) triggers.push_back(std::move(trigger));
    }
}

void DefaultTutorialHint::Start() {
    for (auto& trigger : triggers) {
        // Removing first keeps a repeated Start from subscribing twice. The subscription comes
        // before the trigger's own Start because NoInTheZoneTrigger can fire inside it.
        trigger->TriggerEvent.Remove(*this, &DefaultTutorialHint::OnTrigger);
        trigger->TriggerEvent.Add(*this, &DefaultTutorialHint::OnTrigger);
        trigger->Start();
    }
}

void DefaultTutorialHint::StopTriggers() {
    for (auto& trigger : triggers) {
        trigger->Stop();
        trigger->TriggerEvent.Remove(*this, &DefaultTutorialHint::OnTrigger);
    }
}

void DefaultTutorialHint::Stop() {
    // Without this a pending cooldown would end later and start the triggers again.
    cooldownRoutine.Stop();
    StopTriggers();
}

void DefaultTutorialHint::StartCooldown(float seconds) {
    // Triggers stop before the routines check, so without Game::routines the hint stays silent
    // until Start is called. A second cooldown replaces the first instead of adding to it.
    StopTriggers();
    cooldownRoutine.Stop();
    if (!Game::routines) return;
    cooldownRoutine = Game::routines->Start(*this, AfterSeconds(seconds, [this] {
        cooldownRoutine = {};
        Start();
    }));
}

bool DefaultTutorialHint::CanExecute() const {
    return std::ranges::all_of(triggers, [](const auto& trigger) { return trigger->CanExecute(); });
}

void DefaultTutorialHint::OnTrigger(IDefaultTutorialTrigger& fired) {
    // An empty list means the hint may fire in any level; a filled one needs a current level whose
    // id is listed.
    if (!config.ExecuteLevelIds.empty()) {
        IGameLevel* level = manager.Level();
        if (!level || std::ranges::find(config.ExecuteLevelIds, level->LevelId()) == config.ExecuteLevelIds.end())
            return;
    }
    // The trigger that fired counts as holding and is not asked. With triggers A and B, when A
    // fires only B's CanExecute decides.
    const bool othersHold = std::ranges::all_of(
        triggers, [&](const auto& trigger) { return trigger.get() == &fired || trigger->CanExecute(); });
    if (othersHold) TriggerEvent.Raise(*this);
}

std::string DefaultTutorialHint::GetMessage() {
    const auto& keys = config.LocalizationKeys;
    if (keys.empty()) return {};
    std::size_t index = 0;
    switch (config.ShowOrder) {
        case TutorialMessageShowOrderType::Linear:
            // With three keys the calls give 0, 1, 2, then keyIndex is 3 and wraps to 0.
            if (keyIndex >= keys.size()) keyIndex = 0;
            index = keyIndex++;
            break;
        case TutorialMessageShowOrderType::Random: index = std::size_t(random.Range(0, int(keys.size()))); break;
        default:
            log.Error(Logger::SafeFormat("Not found type: {0}", static_cast<int>(config.ShowOrder)));
            index = std::size_t(random.Range(0, int(keys.size())));
            break;
    }
    return LocalizedText(keys[index]);
}

// ---- the driver ----

ChefHints::ChefHints(Transform* target, IGameLevel& level, const TutorialManager& manager) : manager(manager) {
    const HintShowLevel* record = manager.Settings().GetHintShowType(level.LevelId());
    bool rightSide = false;
    if (auto* characters = level.GetCharacterController()) {
        // Without a player standing on a cell the side stays left.
        if (BaseCharacter* player = characters->GetPlayer(); player && player->PathFollower().GetCell())
            rightSide = level.IsOnRightSide(player->PathFollower().GetCell()->coord.x);
    }
    std::optional<int> orientation;
    if (record) orientation = static_cast<int>(record->Orientation);
    targetData = ChiefCharacterInfoPanel::TargetData::Create(target, orientation, false, rightSide);
    Initialize();
    StartTriggers(true);
}

ChefHints::~ChefHints() { StartTriggers(false); }

void ChefHints::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    records = manager.Settings().DefaultStateHints;
    // Heavier first; equal weights keep the settings' order.
    std::ranges::stable_sort(records, [](const auto& a, const auto& b) { return a.Weight > b.Weight; });
    // Sorting has to come before this loop: each hint keeps a reference to its record, and moving
    // records afterwards would give hints the wrong settings.
    for (const auto& record : records) hints.push_back(std::make_unique<DefaultTutorialHint>(record, manager));
}

void ChefHints::StartTriggers(bool subscribe) {
    // Nothing happens when the state is already as asked, so the destructor may follow Stop.
    if (!isInitialized || subscribe == isActive) return;
    isActive = subscribe;
    for (auto& hint : hints) {
        if (subscribe) {
            hint->TriggerEvent.Remove(*this, &ChefHints::OnHint);
            hint->TriggerEvent.Add(*this, &ChefHints::OnHint);
            hint->Start();
        } else {
            hint->TriggerEvent.Remove(*this, &ChefHints::OnHint);
            hint->Stop();
        }
    }
}

void ChefHints::OnHint(DefaultTutorialHint& hint) {
    if (&hint == activeHint || &hint == waitingHint || !isEnabled) return;
    if (activeHint) {
        // The shown hint is interrupted: its rest starts when the window closes. Priority only
        // decides whether it stops being the active one right now.
        waitCooldownHints.push_back(activeHint);
        if (activeHint->Config().Priority < hint.Config().Priority) activeHint = nullptr;
    }
    if (!waitingHint) {
        waitingHint = &hint;
        waitHintRoutine.Stop();
        if (Game::routines)
            waitHintRoutine = Game::routines->Start(
                *this, AfterSeconds(manager.Settings().HintsAggregateTime, [this] { StartHintMethod(); }));
        return;
    }
    // Only a strictly greater weight takes the slot. If weights 2, 5 and 5 fire in turn, the
    // second hint replaces the first and the third changes nothing.
    if (hint.Config().Weight > waitingHint->Config().Weight) waitingHint = &hint;
}

void ChefHints::StartHintMethod() {
    // Interrupted hints rest first, with no show time added unless they belong to a group.
    for (DefaultTutorialHint* hint : waitCooldownHints) StartCooldown(*hint, 0);
    waitCooldownHints.clear();
    waitHintRoutine = {};
    if (!waitingHint) return;
    if (waitingHint->Config().LocalizationKeys.empty()) {
        log.Error("Not found localization keys!");
        return;
    }
    activeHint = waitingHint;
    waitingHint = nullptr;
    // The rest begins together with the showing, so show time is added: a cooldown of 20 s and 5 s
    // on screen give 25 s. It comes before the window check, so a hint that cannot be shown rests
    // too.
    StartCooldown(*activeHint, activeHint->Config().ShowHintTime);
    ArenaWindow* window = manager.Window();
    ChiefCharacterInfoPanel* panel = Tooltip();
    if (!window || !window->Object().ActiveInHierarchy() || !panel) return;
    panel->Show(targetData, ChiefCharacterInfoPanel::Priority::Low, activeHint->GetMessage(),
                activeHint->Config().ShowHintTime, Callback<>(*this, [this] { activeHint = nullptr; }));
}

void ChefHints::StartCooldown(DefaultTutorialHint& hint, float showTime) {
    const std::string& name = hint.Config().FieldName;
    bool grouped = false;
    if (!name.empty()) {
        for (const auto& group : manager.Settings().AggregateHintCooldowns) {
            if (std::ranges::find(group.Hints, name) == group.Hints.end()) continue;
            for (const std::string& member : group.Hints) {
                DefaultTutorialHint* other = GetHint(member);
                if (!other) continue;
                // A group rests together, the fired hint included, since its own name is in the
                // list. With an override of 30 s and a show time of 5 s each member rests 35 s;
                // showTime is not used here.
                const float rest = group.UseOverrideCooldown ? group.OverrideCooldown : hint.Config().Cooldown;
                other->StartCooldown(rest + hint.Config().ShowHintTime);
                grouped = true;
            }
        }
    }
    if (!grouped) hint.StartCooldown(hint.Config().Cooldown + showTime);
}

DefaultTutorialHint* ChefHints::GetHint(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& hint : hints) {
        if (hint->Config().FieldName == name) return hint.get();
    }
    return nullptr;
}

ChiefCharacterInfoPanel* ChefHints::Tooltip() const {
    if (tooltip) return tooltip();
    TutorialPanel* panel = Game::uiManager ? Game::uiManager->GetPanel<TutorialPanel>() : nullptr;
    if (!panel) return nullptr;
    // The tooltip lives on the panel, which must be up even when the chef's head is not.
    panel->Object().SetActive(true);
    return panel->CharacterInfo();
}

void ChefHints::Stop() {
    if (ChiefCharacterInfoPanel* panel = Tooltip(); panel && panel->IsVisible()) panel->Hide();
    StartTriggers(false);
    waitCooldownHints.clear();
    isEnabled = true;
    // A window left running would call StartHintMethod after the stop.
    waitHintRoutine.Stop();
    waitHintRoutine = {};
    if (activeHint) activeHint->Stop();
    activeHint = nullptr;
    if (waitingHint) waitingHint->Stop();
    waitingHint = nullptr;
}

}  // namespace Zestory::Tutorial
