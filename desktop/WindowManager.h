#pragma once
// Whether someone is there to make a window fullscreen. On X11 that is the window manager's
// job: a bare X server (a kiosk, a virtual server in a test) has none, asking for fullscreen
// then changes nothing on the screen, and SDL, believing it did, reports a size the window
// does not have. Wayland compositors and other systems always do it.
struct SDL_Window;

namespace desktop {

// False only for a window on an X server without an EWMH window manager.
bool windowManagerRuns(SDL_Window* window);

}  // namespace desktop
