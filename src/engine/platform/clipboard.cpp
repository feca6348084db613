#include "engine/platform/clipboard.h"

#include <SDL.h>

namespace Zestory {

// The system's clipboard once the window has set up SDL's video; headless runs keep their own.
std::string Clipboard::GetText() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return local;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Clipboard::SetText(std::string_view text) {
    local = std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(local.c_str());
}

}  // namespace Zestory
