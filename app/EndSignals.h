#pragma once

#include <functional>

// Logout, shutdown (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) end the program as its own exit does,
// so that the folder, view mode and window placement are kept: the signal is only noted by its
// handler and the action runs in the event loop. Installed once per process; false when the
// handlers cannot be set up (the signals then end the program as before).
bool InstallEndSignalHandlers(std::function<void()> onEnd);
