#pragma once

// SIGTERM, SIGINT and SIGHUP end the program through its event loop instead
// of at once, so what ends with it (the history's queued answers) is written
// first. A program that has not ended 10 s after the signal ends anyway (the
// history waits at most 5 s for a locked file).
// Call once the application object exists.
void QuitOnExitSignals();
