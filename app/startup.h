// The start-up sequence: the entry point, the command line, the accessibility keys. Its state that other
// subsystems read (server address, login, offline switch) is the client's plain state (core/client_state.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/client_state.h"

// The client's entry point: the launcher hand-off, the single instance, the start-up steps, the main loop
// and the shutdown. argv holds the program name and the command-line arguments.
int WinMain(int argc, wchar_t** argv);

// What the command line gives: either no arguments or exactly three (host, port, login page mode); any
// other count keeps every default.
struct cCommandLine {
  std::wstring host;
  int32_t port = 0;
  int32_t mode = 2;
  // The host did not fit gServerHost; it is not used, since a cut name would lead to another machine.
  bool hostTooLong = false;
};
cCommandLine readCommandLine(int argc, const wchar_t* const* argv, int32_t defaultPort);

// A signed decimal number as _wtoi reads it: leading white space, one sign, digits up to the first other
// character; 0 without digits. Values beyond 32 bits saturate.
int32_t parseCommandLineNumber(const wchar_t* text);

// Saves the three accessibility records (sticky, toggle and filter keys) as the system holds them.
void saveAccessibilityKeys();
// Writes the saved records back (restore) or turns off the hot keys of the features that are off (!restore).
void setAccessibilityKeys(bool restore);
