// The client's relative wide paths ("base\\shaders\\v_lit.vsh") as POSIX paths: backslashes become slashes,
// and where the exact name is missing each component is matched without regard to (ASCII) case.
#pragma once

#include <string>

std::string clientPathToPosix(const wchar_t* path);
