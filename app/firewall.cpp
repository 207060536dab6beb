/*
 * Looks up the system firewall's current profile and through it authorises the running executable.
 * registerApplication drives the sequence: init stores the profile in mProfile, and the check and
 * the addition then work on that. Failures end in a log line and are not passed to the caller.
 */
#include "app/firewall.h"

#include <string>

#include "core/platform.h"
#include "core/text.h"
#include "platform/system/system_facts.h"

bool cFirewall::init() {
  // Dropped first, so that a repeated call that fails leaves no profile from an earlier one.
  mProfile.reset();
  if (!mManager->open()) {
    cThisPlatform::log(kLogInfo, "NOT: uyumlu bir güvenlik duvarı yazılımı saptanmadı");
    mFirewallState = -1;
    return false;
  }
  cThisPlatform::log(kLogNote,
                     "NOT: uyumlu bir güvenlik duvarı yazılımı saptandı, otomatik ayarlar uygulanıyor");
  if (FAILED(mManager->openLocalPolicy())) {
    cThisPlatform::log(kLogNote, "HATA: güvenlik duvarımı yazılımı ayarlara erişimi engelliyor");
  } else {
    HRESULT result = S_OK;
    mProfile = mManager->currentProfile(result);
    if (!mProfile) {
      cThisPlatform::log(kLogNote, "HATA: güvenlik duvarımı yazılımı ayarlara erişimi engelliyor (0x%.8X)",
                         static_cast<uint32_t>(result));
    }
  }
  // Closed even when the policy was refused. mProfile is still used after this, so a profile must
  // not need an open manager.
  mManager->close();
  // A firewall that is switched off gives state 0 but still returns true, so the registration goes
  // ahead.
  mFirewallState = mProfile ? (mProfile->firewallEnabled() ? 1 : 0) : -1;
  return mProfile != nullptr;
}

bool cFirewall::isApplicationAuthorized(const wchar_t* imagePath) {
  // False also when there is no profile.
  return mProfile && mProfile->isAuthorized(imagePath);
}

HRESULT cFirewall::addApplication(const wchar_t* imagePath, const wchar_t* name) {
  if (!mProfile) return E_FAIL;
  return mProfile->addAuthorized(imagePath, name);
}

void cFirewall::registerApplication() {
  if (!init()) {
    cThisPlatform::log(kLogInfo,
                       "Not: uyumlu bir güvenlik duvarı saptanmadı ya da ayar sırasında hata oluştu");
    return;
  }
  // The executable that actually runs, wherever it was installed.
  const std::wstring path = utf8ToWide(systemFacts().executablePath());
  if (isApplicationAuthorized(path.c_str())) {
    cThisPlatform::log(kLogInfo, "yazılım güvenlik duvarı ile zaten kayıtlı durumda");
  } else if (SUCCEEDED(addApplication(path.c_str(), L"Zenthara"))) {
    cThisPlatform::log(kLogInfo, "güvenlik duvarı modülü için otomatik ayarlar başarı ile uygulandı");
  } else {
    cThisPlatform::log(kLogInfo, "güvenlik duvarı modülü ayar yapılmasına izin vermiyor");
  }
}
