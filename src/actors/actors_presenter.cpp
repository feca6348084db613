/*
 * Hands the walk-out callback to the loop instead of running it inside the call.
 */
#include "actors/actors_presenter.h"

#include "base/loop.h"

namespace Zestory {

void NullActorsPresenter::WalkCustomerOut(const Customer&, Callback<> walkedOut) {
    loop.Post(Callback<>(*this, [walkedOut = std::move(walkedOut)] { walkedOut(); }));
}

}  // namespace Zestory
