// State of the start-up sequence that other subsystems read or write.
#pragma once

#include <cstdint>

extern wchar_t gServerHost[100];
extern int32_t gServerPort;
extern int32_t gLoginLoopRunning;
extern int32_t gLoginValid;
extern int32_t gOfflineMode;

// The client's entry point: the launcher hand-off, the single instance, the start-up steps, the main loop
// and the shutdown. argv holds the program name and the command-line arguments.
int WinMain(int argc, wchar_t** argv);

// Writes the saved accessibility records back (restore) or turns off the hot keys of the features that are
// off (!restore).
void setAccessibilityKeys(bool restore);
