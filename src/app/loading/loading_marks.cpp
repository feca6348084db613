#include "app/loading/loading_marks.h"

#include "base/log.h"
#include "core/game.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/loading_window.h"

namespace Zestory::Core::Loading {

void MarkLoadingTime(std::string_view systemId, std::string_view param) {
    static const Logger log("AppLoadingTime");
    log.WithField("systemId", std::string(systemId)).WithField("param", std::string(param)).Info("app_loading_time");
    Game::Analytics().AppLoadingTime(systemId, param);
}

void SetLoadingProgress(float value) {
    if (!Game::uiManager) return;
    // A later step owns the bar: the interface pools that may still fill no longer move it.
    if (LoadingWindow* window = Game::uiManager->GetLoadingWindow()) window->StopLoading(value);
}

}  // namespace Zestory::Core::Loading
