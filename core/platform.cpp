// The platform object's construction: the client facts it holds from the start (memory, client token,
// MAC address text) and the first log line.
#include "core/platform.h"

#include <cstdio>

#include "platform/system/system_facts.h"
#include "zenthara_settings.h"

void formatMacAddress(const uint8_t mac[6], char text[18]) {
  std::snprintf(text, 18, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

cThisPlatform::cThisPlatform() {
  mPhysicalMemoryMB = static_cast<uint32_t>(systemFacts().physicalMemoryBytes() >> 20);
  std::snprintf(mClientToken, sizeof(mClientToken), "%s", settings::kClientToken);
  // No adapter gives all zeros rather than whatever a buffer held.
  uint8_t mac[6] = {};
  if (!systemFacts().firstAdapterMac(mac)) mac[0] = mac[1] = mac[2] = mac[3] = mac[4] = mac[5] = 0;
  formatMacAddress(mac, mMacAddress);
  log(kLogInfo, " Total Physical Memory: %d MBs", static_cast<int>(mPhysicalMemoryMB));
}

cThisPlatform::~cThisPlatform() { mWindowMessageSignal.disconnect_all_slots(); }
