// Lines the layer reports about itself (GL failures, shader compile errors). They go to standard error until
// the program routes them to its own log.
#pragma once

using cD3D9LogHandler = void (*)(const char* line);

void setD3D9LogHandler(cD3D9LogHandler handler);  // null: standard error
void d3d9Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
