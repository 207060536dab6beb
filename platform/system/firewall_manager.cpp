/*
 * Stands in for a firewall manager where there is none: opening fails, no profile is ever handed
 * out, and closing has nothing to release.
 */
#include "platform/system/firewall_manager.h"

namespace {

class cNoFirewallManager final : public cFirewallManager {
 public:
  bool open() override { return false; }
  HRESULT openLocalPolicy() override { return E_FAIL; }
  std::unique_ptr<cFirewallProfile> currentProfile(HRESULT& result) override {
    result = E_FAIL;
    return nullptr;
  }
  void close() override {}
};

}  // namespace

cFirewallManager& linuxFirewallManager() {
  static cNoFirewallManager manager;
  return manager;
}
