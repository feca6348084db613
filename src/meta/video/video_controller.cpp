/*
 * Links the video window to its listeners: Init gives the window this object as its actions, and
 * the window's end report comes back through OnVideoEnd.
 */
#include "meta/video/video_controller.h"

#include "core/game.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/video/video_window.h"

namespace Zestory {

void VideoController::Init() {
    if (!Game::uiManager) return;
    if (auto* window = Game::uiManager->GetWindow<VideoWindow>()) window->Init(*this);
}

void VideoController::OpenVideoWindow(const std::string& videoName) {
    if (Game::uiManager) Game::uiManager->ShowWindow<VideoWindow>(WindowDataFor(videoName));
}

void VideoController::OnVideoEnd(const VideoEndData& data) {
    if (Game::uiManager) {
        if (auto* window = Game::uiManager->GetWindow<VideoWindow>(); window && window->IsActive()) window->Close();
    }
    // Raised after the close request, and also when there is no window to close.
    OnEnd.Raise(data);
}

}  // namespace Zestory
