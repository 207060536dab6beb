// Registration of the client with the system firewall, so the game connection is not blocked. Never fatal:
// every outcome is logged and the start goes on. On Linux there is no firewall manager to ask, so the
// registration logs that none was found.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/firewall_manager.h"
#include "platform/win32_types.h"

class cFirewall {
 public:
  cFirewall() : mManager(&linuxFirewallManager()) {}
  explicit cFirewall(cFirewallManager& manager) : mManager(&manager) {}

  // Takes the manager, its local policy and the current profile; true when all three were obtained.
  bool init();
  bool isApplicationAuthorized(const wchar_t* imagePath);
  HRESULT addApplication(const wchar_t* imagePath, const wchar_t* name);
  // The registration step of the engine start: authorises the client's own executable.
  void registerApplication();

  cFirewallManager* mManager;
  std::unique_ptr<cFirewallProfile> mProfile;
  // 1 on, 0 off, -1 when no profile could be obtained.
  int32_t mFirewallState = -1;
};

extern cFirewall kFirewall;
