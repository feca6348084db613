#pragma once
// The base of the four screens that the lobby shell holds side by side (bank, wardrobe, play
// screen, map). They are windows that never go on the window stack: the shell parents, focuses
// and shows them, and a screen's close request is an event that the shell hears while the
// screen is focused.

#include "base/event.h"
#include "ui/core/base_window.h"

namespace Zestory {

class LobbyScreen : public BaseWindow {
public:
    Event<> CloseEvent;

    // Raises CloseEvent when it has listeners; never asks the window manager.
    void Close(bool withAnimation = false) override;
    // The shell selected the screen while it was not focused.
    virtual void OnLobbyScreenWindowOpen() {}
    // The shell's animated scroll to the screen ended.
    virtual void OnFinishOpen() {}
    void OnClose() override {}
};

}  // namespace Zestory
