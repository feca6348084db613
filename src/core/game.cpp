#include "core/game.h"

#include "core/localization_manager.h"
#include "kitchen/mix/mix_controller.h"
#include "profile/profile_facade.h"

namespace Zestory {

Game::Game() : profile(std::make_unique<Profile::ProfileFacade>()), mixController(std::make_unique<MixController>()) {}

Game::~Game() {
    while (!parts.empty()) parts.pop_back();
}

Game& Game::Instance() {
    if (!instance) instance.reset(new Game());
    return *instance;
}

void Game::Reset() { instance.reset(); }

LocalizationManager* Game::Loc() { return LocalizationManager::Instance(); }

}  // namespace Zestory
