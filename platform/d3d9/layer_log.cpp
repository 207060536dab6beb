/*
 * Formats a message into a 2048-byte buffer, cutting longer text, and hands it to the installed
 * handler, or to standard error without one.
 */
#include "platform/d3d9/layer_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<cD3D9LogHandler> gHandler{nullptr};
}

void setD3D9LogHandler(cD3D9LogHandler handler) { gHandler = handler; }

void d3d9Log(const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Loaded once, so the null test and the call use the same handler.
  if (const cD3D9LogHandler handler = gHandler) {
    handler(line);
  } else {
    std::fprintf(stderr, "d3d9: %s\n", line);
  }
}
