#pragma once
// The finish screens' money counter, in a co-operative look (the shared money only) and a duel
// look (the player's money beside the opponent's), and the bonus label that plays a line of text
// once. Both are widgets of the finish screens' kit.

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "engine/animation/clip_player.h"
#include "engine/text/text.h"
#include "level/result/level_result.h"
#include "ui/core/ui_element.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/counter_animator.h"

namespace Zestory {

// A look of the money counter; executed with (const LevelConfig*, shared_ptr<const LevelResult>).
class FinishGameMoneyCounterBaseState : public SpecialUiStateLogic {
public:
    Event<> CountDoneEvent;

    virtual CounterAnimator* MyCounterAnimator() const = 0;
    virtual void RunCounter(std::int32_t /*value*/) {}
    virtual void SetMaxMoneyColor(const Color& /*color*/) {}
    void CallCountDoneEvent() { CountDoneEvent.Raise(); }
};

class FinishGameMoneyCounterCoopState : public FinishGameMoneyCounterBaseState {
public:
    CounterAnimator* MyCounterAnimator() const override { return maxMoneyText.Get(); }
    void Execute(const Arguments& args) override;
    using SpecialUiStateLogic::Execute;
    void RunCounter(std::int32_t value) override { maxMoneyText->Run(value); }
    void SetMaxMoneyColor(const Color& color) override;
    void OnClose() override;

    void Describe(Fields& fields) override;

private:
    Ref<CounterAnimator> maxMoneyText;
};

class FinishGameMoneyCounterPvPState : public FinishGameMoneyCounterBaseState {
public:
    CounterAnimator* MyCounterAnimator() const override { return myMoneyText.Get(); }
    void Execute(const Arguments& args) override;
    using SpecialUiStateLogic::Execute;
    // The opponent's counter runs to the money of the first cook that is not the player's.
    void RunCounter(std::int32_t value) override;
    void OnClose() override;

    void Describe(Fields& fields) override;

private:
    Ref<CounterAnimator> myMoneyText, otherMoneyText;
    std::shared_ptr<const LevelResult> levelResult;
};

class FinishGameMoneyCounter : public BaseUiElement {
public:
    Event<> CountDoneEvent;

    void OnOpen(const SvConfigGame::LevelConfig& levelConfig, std::shared_ptr<const LevelResult> levelResult);
    void RunCounter(std::int32_t value);
    void SetMaxMoneyColor(const Color& color);
    CounterAnimator* MyCounterAnimator() const;
    void OnClose();

private:
    FinishGameMoneyCounterBaseState* state = nullptr;
    std::unique_ptr<Trackable> stateListener;
};

// A line of text played once with the default clip.
class FinishGameBonusLabel : public PoolableComponent<1> {
public:
    void Play(const std::string& content, Callback<> done);
    void Stop();

    void Describe(Fields& fields) override;

private:
    Ref<Text> label;
    Ref<ClipPlayer> animationPlayer;
};

}  // namespace Zestory
