// What the room and its presenter ask of the back-end client, apart from the screens: the
// client's headers and the interface's do not meet in one file.

#include "arena/room/arena_level_presenter.h"
#include "core/game.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/vexo.h"
#include "tutorial/tutorial_level_hooks.h"

namespace Zestory {

void ArenaLevelPresenter::CompleteTutorial(std::uint32_t tutorialId, Callback<const std::string*> answered) {
    IVexo* vexo = Game::Vexo();
    if (!vexo) {
        log.WithField("tutorialId", std::int64_t(tutorialId)).Warn("no back-end client: the tutorial stays open");
        fallback.CompleteTutorial(tutorialId, std::move(answered));
        return;
    }
    // Any answer, an error too, lets the level finish; the answer lives only during the call.
    vexo->TavoService().CompleteTutorial(tutorialId, [tutorialId, answered = std::move(answered)](
                                                         int, const ::tavo::CompleteTutorialResponse* response) {
        if (response && Game::tutorial) Game::tutorial->OnServerStepStored(tutorialId);
        answered(response ? &response->rewards() : nullptr);
    });
}

std::string OwnUserId() {
    IVexo* vexo = Game::Vexo();
    return vexo ? vexo->ProfileService().UserID() : std::string();
}

}  // namespace Zestory
