#pragma once

// Starts the trainer: application, windows, message loop. Returns the exit code.
int RunLadoton(int argc, char** argv);

// The Qt platform the trainer asks for, from the environment, when the user
// has not chosen one (qpaPlatform) and the session offers Wayland
// (waylandDisplay): X11 first and Wayland when X11 cannot be reached
// ("xcb;wayland") when it offers X11 (display) too, else Wayland. nullptr
// leaves the choice to Qt. Null and empty values count as unset.
const char* PreferredQtPlatform(const char* qpaPlatform, const char* waylandDisplay, const char* display);
