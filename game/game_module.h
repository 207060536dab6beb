// The base of the game modules (the client's screens). Modules are global objects registered by name with
// the game object; exactly one is current and gets the frame's update, window messages and render hooks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32_types.h"

class cGameModule {
 public:
  explicit cGameModule(const char* name);
  virtual ~cGameModule() = default;
  cGameModule(const cGameModule&) = delete;
  cGameModule& operator=(const cGameModule&) = delete;

  // The results of activate, update and deactivate are not used by their callers.
  virtual int activate(int argument) = 0;
  virtual int update(uint32_t timeMs) = 0;
  // next: the module being activated, or null when the game switches to no module.
  virtual int deactivate(cGameModule* next) = 0;
  virtual bool handleWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Stage 0 before the scene, 1 after the scene, 2 after the user interface.
  virtual void onRender(int stage);

  uint32_t mNameCrc;
  std::string mName;
};
