// The process entry: the command line arrives as UTF-8 and is handed to the client's entry point as wide
// text.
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
  std::vector<std::wstring> args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) args.push_back(utf8ToWide(argv[i]));
  std::vector<wchar_t*> pointers;
  for (auto& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return WinMain(argc, pointers.data());
}
