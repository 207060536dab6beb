// The process entry: the command line arrives as UTF-8 and is handed to the client's entry point as wide
// text.
#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/crash_handler.h"
#include "core/text.h"

int main(int argc, char** argv) {
  // Started by the crash report of a crashed client to show its box.
  if (argc == 2 && std::strcmp(argv[1], cCrashHandler::kCrashBoxFlag) == 0)
    return cCrashHandler::showCrashBox();
  // The renderer frees and takes back tens of megabytes a frame: kept in the heap rather than mapped and
  // unmapped each time, which costs the frame page faults by the thousand.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  std::vector<std::wstring> args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) args.push_back(utf8ToWide(argv[i]));
  std::vector<wchar_t*> pointers;
  for (auto& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return WinMain(argc, pointers.data());
}
