/*
 * Sends a left click to an SDL window over a second connection to the X server, so that it arrives
 * through the video driver like outside input. The window's X id comes from SDL and the Xlib
 * functions from a library opened at run time; then a move, a press and a release go out in that
 * order. A true result means the events were sent, not that the window has handled them.
 */
#include "x11_click.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace Zestory::Testing {

bool ClickThroughXServer(SDL_Window* window, int x, int y, std::string& error) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the struct's layout, so it has to be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "not an X window";
        return false;
    }
    // The X library is loaded here, as the video driver loads it: nothing links it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) {
        error = "no libX11";
        return false;
    }
    // decltype takes only the signature from the X header and needs no symbol at link time.
    const auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
    const auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(x11, "XSendEvent"));
    const auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(x11, "XSync"));
    const auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
    const auto root = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
    // A null name picks the display from the DISPLAY variable. A function that was not found ends
    // in the same null as a failed connection.
    Display* display = open && send && sync && close && root ? open(nullptr) : nullptr;
    if (!display) {
        error = "cannot reach the X server";
        return false;
    }
    // The pointer goes there first: a button event moves no pointer.
    XEvent move{};
    move.xmotion.type = MotionNotify;
    move.xmotion.display = display;
    move.xmotion.window = info.info.x11.window;
    move.xmotion.root = root(display);
    move.xmotion.time = CurrentTime;
    move.xmotion.x = x;
    move.xmotion.y = y;
    move.xmotion.same_screen = True;
    send(display, info.info.x11.window, True, PointerMotionMask, &move);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = info.info.x11.window;
        e.xbutton.root = root(display);
        e.xbutton.time = CurrentTime;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        // X gives the buttons as they were just before the event: none at the press, the first one
        // at the release.
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        send(display, info.info.x11.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    // Waits until the server has processed the three sends before the connection is closed.
    sync(display, False);
    close(display);
    // A round trip on the game's own connection: the events are now waiting in it.
    sync(info.info.x11.display, False);
    return true;
}

}  // namespace Zestory::Testing
