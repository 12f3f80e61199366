#pragma once
// The desktop window: an SDL2 window titled "thisGame", 960 x 640 at start (plus the ads strip
// with --show-ads, see AdStandIn.h), resizable, with the design area stretched over it on
// each axis; --fullscreen and F11 put it on the whole screen (desktop fullscreen, the same
// stretch). It paces the Director's fixed 1/30 s frames to real time, turns the mouse (and
// touch screens) into touches and Escape / Android back / Backspace into the app's key codes
// 6, 6 and 7, and maps minimise / restore to the app going to the background and back.
//
// Input reaches the game at most one touch or key release a frame, just before the frame,
// as a phone batches its input per frame; a run of mouse moves waiting for the same frame
// becomes its latest move. This is also what lets a recording (--record) replay frame for
// frame: the script language runs one frame after every input.
//
// With --log-input each touch ("touch began X Y", design units), key ("key released 6"), trip
// to the background and back ("app background" / "app foreground"), screen reached ("screen
// MainMenu"), fullscreen switch and ad closed is printed as a line on stdout, flushed at once,
// so tests driving the window can see what arrived.
//
// The window needs a real display: with SDL_VIDEODRIVER unset it tries SDL's display drivers
// and never the offscreen or dummy ones, which would run an invisible window for ever; with
// none it prints one line and returns kNoDisplayStatus.
//
// The runner ends when the window is closed, on SIGTERM or SIGINT (the same way: exit status
// 0), when the Director is asked to end (0), or when the game requests a process exit (that
// status). lifecycle.start runs once after the window exists; lifecycle.stop runs once before
// it goes, after the recording's last line. Platform services (audio, host, screen capture,
// exit handler) are the caller's to install.
#include "desktop/RunnerOptions.h"

namespace desktop {

class SessionRecorder;

inline constexpr int kNoDisplayStatus = 2;

// Returns the process exit status; 1 when a window could not be opened on a display that is
// there (logged). `recorder` (may be null) is told every frame and input.
int runWindowed(const RunnerOptions& options, const AppLifecycle& lifecycle,
                SessionRecorder* recorder);

}  // namespace desktop
