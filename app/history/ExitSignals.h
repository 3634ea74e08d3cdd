#pragma once

// SIGTERM, SIGINT and SIGHUP end the program through its event loop instead
// of at once, so what ends with it (the history's queued answers) is written
// first. A program that has not ended 5 s after the signal ends anyway.
// Call once the application object exists.
void QuitOnExitSignals();
