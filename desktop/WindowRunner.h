#pragma once
// The desktop window: an SDL2 window titled "thisGame", 960 x 640 at start and resizable, with
// the design area stretched over it on each axis. It paces the Director's fixed 1/30 s frames
// to real time, turns the mouse (and touch screens) into touches and Escape / Android back /
// Backspace into the app's key codes 6, 6 and 7, and maps minimise / restore to the app going
// to the background and back.
//
// While the desktop host shows an ad, the window draws its placeholder over the scene: a
// translucent banner at the bottom for the banner, a full-screen card for one second (or
// until clicked) for the interstitial.
//
// With --log-input each touch ("touch began X Y", design units), key ("key released 6") and
// trip to the background and back ("app background" / "app foreground") is printed as a line
// on stdout, flushed at once, so tests driving the window can see what arrived.
//
// The runner ends when the window is closed (exit status 0), when the Director is asked to end
// (0), or when the game requests a process exit (that status). lifecycle.start runs once after
// the window exists; lifecycle.stop runs once before it goes. Platform services (audio, host,
// screen capture, exit handler) are the caller's to install.
#include "desktop/RunnerOptions.h"

namespace desktop {

inline constexpr const char* kWindowTitle = "thisGame";

// Returns the process exit status; 1 when no window could be opened (logged).
int runWindowed(const RunnerOptions& options, const AppLifecycle& lifecycle);

}  // namespace desktop
