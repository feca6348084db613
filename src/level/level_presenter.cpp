/*
 * Stands in for the screen by posting each completion to the loop, so a caller is never re-entered
 * from inside its own call.
 */
#include "level/level_presenter.h"

#include "actors/actors_presenter.h"
#include "base/loop.h"
#include "kitchen/kitchen_presenter.h"

namespace Zestory {

NullLevelPresenter::NullLevelPresenter(Loop& loop)
    : loop(loop),
      kitchen(std::make_unique<NullKitchenPresenter>()),
      actors(std::make_unique<NullActorsPresenter>(loop)) {}

// Defined here because unique_ptr needs the complete presenter types to delete them, and the
// header only declares them.
NullLevelPresenter::~NullLevelPresenter() = default;

IKitchenPresenter& NullLevelPresenter::Kitchen() { return *kitchen; }
IActorsPresenter& NullLevelPresenter::Actors() { return *actors; }

void NullLevelPresenter::ShowGoalWindow(const GoalWindowData&, Callback<> closed) { Later(std::move(closed)); }

void NullLevelPresenter::ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) {
    // One post runs both, so no other loop callback can come between them.
    loop.Post(Callback<>(*this, [beforeFinish = std::move(beforeFinish), finished = std::move(finished)] {
        beforeFinish();
        finished();
    }));
}

void NullLevelPresenter::CompleteTutorial(std::uint32_t, Callback<const std::string*> answered) {
    // The null pointer tells the caller there was no answer.
    loop.Post(Callback<>(*this, [answered = std::move(answered)] { answered(nullptr); }));
}

void NullLevelPresenter::Later(Callback<> fn) {
    loop.Post(Callback<>(*this, [fn = std::move(fn)] { fn(); }));
}

}  // namespace Zestory
