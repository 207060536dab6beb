// The system's firewall manager, as far as the client's registration needs it: the manager, its local
// policy, the current profile and the profile's authorised applications. Linux has no firewall manager of
// this kind, so linuxFirewallManager() reports none; tests give the client a scripted one.
#pragma once

#include <memory>
#include <string>

#include "platform/win32_types.h"

// The firewall's current profile.
class cFirewallProfile {
 public:
  virtual ~cFirewallProfile() = default;
  virtual bool firewallEnabled() = 0;
  // Whether the authorised applications hold an enabled entry for this executable.
  virtual bool isAuthorized(const std::wstring& imagePath) = 0;
  // Adds an authorised application (executable path, display name); the result of the addition.
  virtual HRESULT addAuthorized(const std::wstring& imagePath, const std::wstring& name) = 0;
};

class cFirewallManager {
 public:
  virtual ~cFirewallManager() = default;
  // Creates the manager; false when the system has none.
  virtual bool open() = 0;
  // The open manager's local policy: S_OK or the failure's result code.
  virtual HRESULT openLocalPolicy() = 0;
  // The open policy's current profile; null with the failure's result code in result.
  virtual std::unique_ptr<cFirewallProfile> currentProfile(HRESULT& result) = 0;
  // Releases the policy and the manager; a profile already taken stays usable.
  virtual void close() = 0;
};

// This system's manager: there is none.
cFirewallManager& linuxFirewallManager();
