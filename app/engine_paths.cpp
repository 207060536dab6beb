#include "app/engine.h"

// The executable's path is not needed: data files are found relative to the working folder.
void cEngine::setBasePath(const wchar_t* /*executablePath*/, const wchar_t* folder) {
  mAppFolder.clear();
  mBasePath = std::wstring(folder) + L"\\";
}
