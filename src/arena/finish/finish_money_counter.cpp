/*
 * Counts the earned money up on a finish screen by handing the work to one of two looks, and plays
 * the bonus line. Opening the counter closes the previous look, picks the new one from the level
 * result, executes it so its numbers stand at zero, and then listens to it. A finished count
 * travels from the animator through the state's event to the counter's own event. Run and colour
 * requests are forwarded only while a state is held, so OnOpen has to come first.
 */
#include "arena/finish/finish_money_counter.h"

#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(FinishGameMoneyCounterCoopState);
ZESTORY_COMPONENT(FinishGameMoneyCounterPvPState);
ZESTORY_COMPONENT(FinishGameMoneyCounter);
ZESTORY_COMPONENT(FinishGameBonusLabel);

namespace {
void SetLabelColor(CounterAnimator& counter, const Color& color) {
    if (Text* text = counter.GetComponent<Text>()) text->SetColor(color);
}
}  // namespace

// ---- the co-operative look

void FinishGameMoneyCounterCoopState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("maxMoneyText", maxMoneyText);
}

void FinishGameMoneyCounterCoopState::Execute(const Arguments& /*args*/) {
    // Back to white, so a colour given through SetMaxMoneyColor during an earlier opening does not
    // carry over.
    SetLabelColor(*maxMoneyText, Color{1, 1, 1, 1});
    maxMoneyText->Init(0);
    maxMoneyText->CountDoneEvent.Add(*this, [this] { CallCountDoneEvent(); });
}

void FinishGameMoneyCounterCoopState::SetMaxMoneyColor(const Color& color) { SetLabelColor(*maxMoneyText, color); }

void FinishGameMoneyCounterCoopState::OnClose() { maxMoneyText->CountDoneEvent.RemoveAll(*this); }

// ---- the duel look

void FinishGameMoneyCounterPvPState::Describe(Fields& fields) {
    SpecialUiStateLogic::Describe(fields);
    fields.Required("myMoneyText", myMoneyText);
    fields.Required("otherMoneyText", otherMoneyText);
}

void FinishGameMoneyCounterPvPState::Execute(const Arguments& args) {
    // The second argument must hold exactly a shared_ptr<const LevelResult>. The pointer form of
    // any_cast gives null for another type instead of throwing, and levelResult is then empty.
    const auto* result = args.size() >= 2 ? std::any_cast<std::shared_ptr<const LevelResult>>(&args[1]) : nullptr;
    levelResult = result ? *result : nullptr;
    myMoneyText->Init(0);
    otherMoneyText->Init(0);
    // Only the player's counter reports the end; the opponent's may still be running.
    myMoneyText->CountDoneEvent.Add(*this, [this] { CallCountDoneEvent(); });
}

void FinishGameMoneyCounterPvPState::RunCounter(std::int32_t value) {
    myMoneyText->Run(value);
    if (!levelResult) return;
    // With cooks 4 and 9 and player 4, the opponent's counter runs to the Cheque value of 9.
    // Without another cook it stays at zero.
    for (std::uint32_t id : levelResult->FinalStats.CharacterIds())
        if (id != levelResult->PlayerCharacterId) {
            otherMoneyText->Run(levelResult->FinalStats.GetWalletValue(id, CharacterWalletField::Cheque));
            return;
        }
}

void FinishGameMoneyCounterPvPState::OnClose() {
    levelResult.reset();
    myMoneyText->CountDoneEvent.RemoveAll(*this);
}

// ---- the counter

void FinishGameMoneyCounter::OnOpen(const SvConfigGame::LevelConfig& levelConfig,
                                    std::shared_ptr<const LevelResult> levelResult) {
    OnClose();
    // A missing result selects the duel look.
    const bool coop = levelResult && levelResult->IsCoop;
    state = coop ? static_cast<FinishGameMoneyCounterBaseState*>(SetState<FinishGameMoneyCounterCoopState>())
                 : SetState<FinishGameMoneyCounterPvPState>();
    if (!state) return;
    state->Execute(&levelConfig, std::move(levelResult));
    stateListener = std::make_unique<Trackable>();
    state->CountDoneEvent.Add(*stateListener, [this] { CountDoneEvent.Raise(); });
}

void FinishGameMoneyCounter::RunCounter(std::int32_t value) {
    if (state) state->RunCounter(value);
}

void FinishGameMoneyCounter::SetMaxMoneyColor(const Color& color) {
    if (state) state->SetMaxMoneyColor(color);
}

CounterAnimator* FinishGameMoneyCounter::MyCounterAnimator() const {
    return state ? state->MyCounterAnimator() : nullptr;
}

void FinishGameMoneyCounter::OnClose() {
    // The listener goes before the state closes, so nothing raised while closing is passed on.
    stateListener.reset();
    if (state) TryCloseState(*state);
    state = nullptr;
}

// ---- the bonus label

void FinishGameBonusLabel::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("label", label);
    fields.Optional("animationPlayer", animationPlayer);
}

// Without a clip, done runs before Play returns.
void FinishGameBonusLabel::Play(const std::string& content, Callback<> done) {
    label->SetText(content);
    ClipPlayer* clip = animationPlayer.Get();
    // Without a clip there is nothing to wait for.
    if (!clip || !clip->DefaultState()) {
        done();
        return;
    }
    clip->Play(std::move(done));
}

void FinishGameBonusLabel::Stop() {
    if (ClipPlayer* clip = animationPlayer.Get()) clip->Stop();
}

}  // namespace Zestory
