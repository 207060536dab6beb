// Stands in for the window layer's MessageBoxW until that layer is linked into these tests (the weak
// definition gives way to the real one): writes "caption: text" to standard error, where the exit-path tests
// look for it, and answers OK.
#include <cstdio>

#include "core/text.h"
#include "platform/window/message_box.h"

__attribute__((weak)) int MessageBoxW(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
  std::fprintf(stderr, "%s: %s\n", wideToUtf8(caption).c_str(), wideToUtf8(text).c_str());
  return IDOK;
}
