/*
 * Drives the window shown while a level runs, passing the level's events on to its children: a
 * co-op or versus state panel, the overlay panel, the booster buttons and the debug displays. Init
 * has to come first, since it picks the state panel and stores the booster controller and element
 * flags that AddCharacter and OnOpen read. AddCharacter then fills the booster buttons from the
 * player's cook, and its id filters later booster calls. Init leaves the interface hidden until
 * SetActiveUI(true). Closing releases the children but keeps the button subscriptions, so the same
 * window can be initialised again for another level.
 */
#include "arena/hud/arena_window.h"

#include "arena/hud/emoji_panel.h"
#include "arena/pause/arena_windows.h"
#include "base/loop.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "core/time_manager.h"
#include "devtools/console/logger.h"
#include "engine/scene/scene_object.h"
#include "level/boosters/active_boosters.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(ArenaWindow);

namespace {
constexpr int ProdDebugTaps = 5;
constexpr double ProdDebugTapGap = 2.0;
}  // namespace

const Logger& ArenaWindow::Log() {
    static const Logger log("ArenaWindow");
    return log;
}

// Fields bound as Required are used below without a null check, while windowAnimation is Optional
// and is checked. The two lists are bound as plain values, so code that walks them has to skip
// empty entries.
void ArenaWindow::Describe(Fields& fields) {
    BaseWindow::Describe(fields);
    fields.Required("arenaStateCoop", arenaStateCoop);
    fields.Required("arenaStatePvp", arenaStatePvp);
    fields.Required("boostersContainer", boostersContainer);
    fields.Value("boosterButtons", boosterButtons);
    fields.Required("emojiButton", emojiButton);
    fields.Required("botComplexityText", botComplexityText);
    fields.Required("botPreviousComplexityButton", botPreviousComplexityButton);
    fields.Required("botNextComplexityButton", botNextComplexityButton);
    fields.Required("botAutoComplexityToggle", botAutoComplexityToggle);
    fields.Required("debugContainer", debugContainer);
    fields.Required("arenaPanel", arenaPanel);
    fields.Required("exitButton", exitButton);
    fields.Required("canvasGroup", canvasGroup);
    fields.Optional("windowAnimation", windowAnimation);
    fields.Value("backgroundRectTransforms", backgroundRectTransforms);
    fields.Required("prodDebugContainer", prodDebugContainer);
    fields.Required("prodDebugText", prodDebugText);
    fields.Operation("DecreaseBotComplexity", &ArenaWindow::DecreaseBotComplexity);
    fields.Operation("IncreaseBotComplexity", &ArenaWindow::IncreaseBotComplexity);
    fields.Operation("ChangeBotAutoComplexity", &ArenaWindow::ChangeBotAutoComplexity);
    fields.Operation("Exit", &ArenaWindow::Exit);
    fields.Operation("EmojiToggleVisibility", &ArenaWindow::EmojiToggleVisibility);
    fields.Operation("ShowProdDebugInfo", &ArenaWindow::ShowProdDebugInfo);
    fields.Required("debugInfoPanel", debugInfoPanel);
    fields.Operation("ToggleDebugInfo", &ArenaWindow::ToggleDebugInfo);
}

void ArenaWindow::Created() {
    BaseWindow::Created();
    botComplexityText->richText = false;
}

// Runs at each level start on a window that may have served another level, so it resets visibility
// instead of relying on what the last level left. Booster buttons stay hidden until AddCharacter
// brings the player's cook.
void ArenaWindow::Init(const SvConfigGame::LevelConfig& levelConfig, LevelStats* stats,
                       const ActiveBoostersController* boosters, const ArenaElementsState& elements) {
    elementsState = elements;
    boostersController = boosters;
    // A split goal selects the versus panel and a shared one the co-op panel. The other is hidden
    // and cleared, as it may have been the one in use last level.
    ArenaSpecialUiStateLogic* unused = levelConfig.goalsplit() ? arenaStateCoop.Get() : arenaStatePvp.Get();
    currentState = levelConfig.goalsplit() ? arenaStatePvp : arenaStateCoop;
    unused->Object().SetActive(false);
    unused->Clear();
    currentState->Object().SetActive(true);
    currentState->SetStats(stats);
    currentState->Init(levelConfig);
    arenaPanel->Init();
    debugInfoPanel->Init(levelConfig);
    debugInfoPanel->SetActive(false);
    for (auto& button : boosterButtons) {
        if (!button) continue;
        button->SetActive(false);
        // Once for the window's life: a button tapped at the tenth level still fires once.
        if (!buttonsSubscribed) button->ClickedEvent.Add(*this, &ArenaWindow::OnBoosterClicked);
    }
    // Set after the loop, not inside it, so that the first pass subscribes every button and later
    // passes none.
    buttonsSubscribed = true;
    boostersContainer->SetActive(false);
    if (RectTransform* rect = Object().GetRectTransform()) {
        // Each strip gets half the window's width and keeps its own height: in a window 2000 wide,
        // each becomes 1000.
        const float half = rect->Size().x * 0.5f;
        for (auto& strip : backgroundRectTransforms)
            if (strip) strip->SetSizeDelta({half, strip->SizeDelta().y});
    }
    prodDebugContainer->SetActive(false);
    debugContainer->SetActive(false);
    SetActiveUI(false);
}

// Every cook goes to the state panel and the debug panel, but the rest applies to the player's own
// cook. Before Init there is no state panel and the call does nothing.
void ArenaWindow::AddCharacter(const ArenaCharacterInfo& info) {
    if (!currentState) return;
    currentState->AddCharacter(info);
    debugInfoPanel->AddCharacter(info.CharacterId, info.IsPlayer);
    if (!info.IsPlayer) return;
    playerCharacterId = info.CharacterId;
    boostersContainer->SetActive(!info.ActiveBoosters.empty());
    for (std::size_t i = 0; i < boosterButtons.size(); ++i) {
        BoosterButton* button = boosterButtons[i].Get();
        if (!button) continue;
        // Buttons and boosters are matched by index, and an empty booster slot hides its button
        // without shifting the others. With slots {A, empty, B} and three buttons, the first and
        // third show.
        const bool shown = i < info.ActiveBoosters.size() && info.ActiveBoosters[i];
        button->SetActive(shown);
        if (shown) button->Init(*info.ActiveBoosters[i], boostersController, elementsState.IsBoosterInfinite);
    }
    // Boosters beyond the last button get none: with four slots and three buttons, the fourth is
    // just logged.
    if (info.ActiveBoosters.size() > boosterButtons.size())
        Log().WithField("characterId", std::int64_t(info.CharacterId)).Warn("character boosters more buttons");
}

// A repeated show is ignored so the opening clip does not restart. A repeated hide still runs in
// full, which lets Init force the hidden state whatever the flag says.
void ArenaWindow::SetActiveUI(bool active) {
    if (isUiActive && active) return;
    isUiActive = active;
    if (ClipPlayer* show = windowAnimation.Get()) {
        show->Play();
        if (ClipState* clip = show->DefaultState()) {
            // Hiding freezes the clip at its first frame, so the next show plays from the start.
            // Sample applies that pose at once instead of waiting for the next animation step.
            clip->speed = active ? 1.0f : 0.0f;
            if (!active) clip->time = 0;
        }
        show->Sample();
    }
    canvasGroup->SetAlpha(active ? 1.0f : 0.0f);
    canvasGroup->interactable = active;
    canvasGroup->blocksRaycasts = active;
}

// The two times go to different places: timeMs to the state panel, levelTime to the visible
// booster buttons. A hidden debug panel is not refreshed here; ToggleDebugInfo does that when it
// opens.
void ArenaWindow::UpdateTimer(std::int64_t timeMs, std::int64_t levelTime) {
    if (currentState) currentState->UpdateTimer(timeMs);
    if (debugInfoPanel->ActiveSelf()) debugInfoPanel->UpdateInfo();
    for (auto& button : boosterButtons)
        if (button && button->ActiveSelf()) button->UpdateTimer(levelTime);
}

void ArenaWindow::UpdateWallets(const LevelStats& stats) {
    if (currentState) currentState->UpdateWallets(stats);
}

void ArenaWindow::CollectCoins(std::uint32_t characterId, const MoneyWareCoins* ware, const LevelStats& stats,
                               std::uint32_t cheque) {
    if (currentState) currentState->CollectCoins(characterId, ware, stats, cheque);
}

void ArenaWindow::SetActiveWallet(std::uint32_t characterId, bool active) {
    if (currentState) currentState->SetActivePlayerElements(characterId, active);
}

void ArenaWindow::SetActiveExit(bool active) { exitButton->SetActive(active); }

// The id is the one AddCharacter stored, so boosters of other cooks leave the player's buttons
// untouched.
void ArenaWindow::UpdateBoosters(std::uint32_t characterId, std::int64_t time) {
    if (characterId != playerCharacterId) return;
    for (auto& button : boosterButtons)
        if (button && button->ActiveSelf()) button->UpdateState(time);
}

// The first visible button with this booster id is activated and the search stops there; with no
// match nothing happens.
void ArenaWindow::ActivateBooster(std::uint32_t characterId, std::uint32_t boosterId) {
    if (characterId != playerCharacterId) return;
    for (auto& button : boosterButtons)
        if (button && button->ActiveSelf() && button->BoosterId() == boosterId) {
            button->Activate();
            return;
        }
}

void ArenaWindow::ActivateBoosterButtons(bool active) {
    for (auto& button : boosterButtons)
        if (button && button->ActiveSelf()) button->ActivateButton(active);
}

// The first visible button from the left of the list, or null when the player has no boosters, so
// callers must check.
RectTransform* ArenaWindow::GetTutorialBoosterButton() const {
    for (auto& button : boosterButtons)
        if (button && button->ActiveSelf()) return button->Object().GetRectTransform();
    return nullptr;
}

void ArenaWindow::ShowBoosterIneffectiveInfo() {
    if (MessageManager* messages = MessageManager::Instance())
        messages->ShowMessageUnique(LocalizedText("booster_not_be_useful"), "FlyingTextDefault");
}

void ArenaWindow::UpdateBotComplexity(const std::string& locKey) { botComplexityText->SetText(LocalizedText(locKey)); }

bool ArenaWindow::IsBotAutoComplexityOn() const { return botAutoComplexityToggle->IsOn(); }

// The manual step buttons work just while the automatic toggle is off.
void ArenaWindow::ChangeBotAutoComplexity() {
    const bool manual = !botAutoComplexityToggle->IsOn();
    botPreviousComplexityButton->SetInteractable(manual);
    botNextComplexityButton->SetInteractable(manual);
}

// Opens the pause window; the level itself is not ended here.
void ArenaWindow::Exit() {
    if (Game::uiManager) Game::uiManager->ShowWindow<PauseGameWindow>();
}

void ArenaWindow::EmojiToggleVisibility() {
    if (EmojiPanel* emoji = Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr)
        emoji->ToggleVisibility();
}

// The fifth tap in a row flips the debug text. The gap is measured from the previous tap, not the
// first: taps at 10, 11.5, 13, 14.5 and 16 count as five, while a pause longer than 2 starts again
// at one. The count returns to zero after a flip, so hiding the text takes five more taps.
void ArenaWindow::ShowProdDebugInfo() {
    const double t = GetLoop().Time().time;
    if (t - prodDebugLastClickTime > ProdDebugTapGap) {
        prodDebugClicks = 1;
    } else if (++prodDebugClicks >= ProdDebugTaps) {
        prodDebugClicks = 0;
        prodDebugContainer->SetActive(!prodDebugContainer->ActiveSelf());
    }
    prodDebugLastClickTime = t;
}

void ArenaWindow::Update() {
    if (!prodDebugContainer->ActiveSelf()) return;
    // The console's ping: half the heartbeat's round trip during a level.
    const Console::Logger* logger = Console::Logger::Instance();
    // The complexity is read back from the label UpdateBotComplexity writes, so both show the same
    // localized text. Without a logger the ping reads 0.
    prodDebugText->SetText("ping: " + std::to_string(logger ? logger->GetPing() : 0) +
                           "\nbot complexity: " + botComplexityText->GetText());
}

void ArenaWindow::OnOpen() {
    BaseWindow::OnOpen();
    // Kitchen taps show their own marks; the interface ripple would sit under every one.
    if (Game::uiManager) Game::uiManager->SetTapperEnable(false);
    EmojiPanel* emoji = Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr;
    if (emoji) {
        emoji->IsPanelVisible = elementsState.IsEmojiEnabled;
        emoji->SetState(EmojiPanel::State::Arena);
    }
    // The panel brings its own key; the HUD's stays hidden.
    emojiButton->SetActive(false);
    if (currentState) currentState->OnOpen();
}

void ArenaWindow::ToggleDebugInfo() {
    debugInfoPanel->SetActive(!debugInfoPanel->ActiveSelf());
    if (debugInfoPanel->ActiveSelf()) debugInfoPanel->UpdateInfo();
}

// Resets hidden buttons too, since one may have been in use earlier in the level. Their click
// subscriptions stay, which is why buttonsSubscribed is not cleared.
void ArenaWindow::Release() {
    arenaPanel->Release();
    debugInfoPanel->Release();
    for (auto& button : boosterButtons)
        if (button) button->Reset();
}

void ArenaWindow::OnClose() {
    prodDebugContainer->SetActive(false);
    // Undoes the switch made in OnOpen; without it, other windows would stay without the tap
    // ripple.
    if (Game::uiManager) Game::uiManager->SetTapperEnable(true);
    Release();
    if (currentState) currentState->OnClose();
    SetActiveUI(false);
}

}  // namespace Zestory
