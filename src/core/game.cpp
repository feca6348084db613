#include "core/game.h"

#include "core/localization_manager.h"
#include "kitchen/mix/mix_controller.h"
#include "profile/profile_facade.h"

namespace Zestory {

Game::Game() : profile(std::make_unique<Profile::ProfileFacade>()), mixController(std::make_unique<MixController>()) {}

Game::~Game() { ReleaseParts(); }

void Game::ReleaseParts() {
    // Taken out before it is freed: a destructor that asks for a part finds a consistent list.
    while (!parts.empty()) {
        auto last = std::move(parts.back());
        parts.pop_back();
        last.second.reset();
    }
}

Game& Game::Instance() {
    if (!instance) instance.reset(new Game());
    return *instance;
}

void Game::Reset() {
    if (instance) instance->ReleaseParts();
    instance.reset();
}

LocalizationManager* Game::Loc() { return LocalizationManager::Instance(); }

}  // namespace Zestory
