#include "core/game.h"

namespace Zestory {

Game& Game::Instance() {
    if (!instance) instance.reset(new Game());
    return *instance;
}

void Game::Reset() { instance.reset(); }

}  // namespace Zestory
