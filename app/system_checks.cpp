// The log start and the system checks of the start-up: processors, SSE2, the graphics runtime version and
// the operating system version.
#include "app/system_checks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/engine.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/system/system_facts.h"
#include "platform/window/message_box.h"
#include "zenthara_settings.h"

// Counts shifts until the mask is empty, so gaps count as well: 0xF gives 4, and 0x5 (binary 101)
// gives 3 although only two bits are set. The mask is unsigned, so zeros come in from the left and
// the loop ends after 32 rounds at the latest.
int32_t cpuCountFromMask(uint32_t mask) {
  int32_t count = 0;
  while (mask != 0) {
    count += 1;
    mask >>= 1;
  }
  return count;
}

uint32_t directXVersionCode(int major, int minor, char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  // The letter 'a' is 97, so subtracting 96 makes it 1 and 'c' 3. For 9.0c: 9 * 256 + 0 = 2304,
  // times 256 = 589824, plus 3 = 0x90003. Codes compare in version order as long as minor stays
  // below 256.
  const uint32_t index = (letter >= 'a' && letter <= 'z') ? static_cast<uint32_t>(letter - 96) : 0;
  return ((static_cast<uint32_t>(major) * 256 + static_cast<uint32_t>(minor)) * 256) + index;
}

// Both outputs are optional and are cleared first, so a failed query leaves code 0 and an empty
// text.
HRESULT getDirectXVersion(uint32_t* code, char* text, int capacity) {
  if (code != nullptr) *code = 0;
  if (text != nullptr && capacity > 0) text[0] = 0;
  int major = 0;
  int minor = 0;
  char letter = ' ';
  if (!systemFacts().directXVersion(major, minor, letter)) return E_FAIL;
  // Lowered here too, because the text below prints the letter itself. A blank means no letter and
  // is left out: "9.0" rather than "9.0c".
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (code != nullptr) *code = directXVersionCode(major, minor, letter);
  if (text != nullptr && capacity > 0) {
    if (letter == ' ') {
      std::snprintf(text, static_cast<size_t>(capacity), "%d.%d", major, minor);
    } else {
      std::snprintf(text, static_cast<size_t>(capacity), "%d.%d%c", major, minor, letter);
    }
  }
  return S_OK;
}

// Version 5.1 gives "Windows XP "; a major number other than 3, 4 or 5 adds no name and leaves
// "Windows " before the service pack. The major number is returned even when no text is wanted.
int getWindowsVersionText(wchar_t* text, int capacity) {
  const cOsVersion version = systemFacts().osVersion();
  std::wstring out = L"Windows ";
  if (version.major == 3) {
    out += L"NT3.51 ";
  } else if (version.major == 4) {
    switch (version.minor) {
      case 0: out += L"95 or NT4.0 "; break;
      case 10: out += L"98 "; break;
      case 90: out += L"Me "; break;
      default: out += L"Me, 98, 95 or NT4.0 "; break;
    }
  } else if (version.major == 5) {
    switch (version.minor) {
      case 0: out += L"2000 "; break;
      case 1: out += L"XP "; break;
      case 2: out += L"Server 2003 "; break;
      default: out += L"2000,XP or Server2003 "; break;
    }
  }
  if (version.servicePack.size() > 1) out += utf8ToWide(version.servicePack);
  if (text != nullptr && capacity > 0) {
    // One place is kept for the terminator, so a long text is cut. The capacity test above keeps
    // the subtraction from wrapping at 0.
    const size_t count = std::min(out.size(), static_cast<size_t>(capacity) - 1);
    std::wmemcpy(text, out.c_str(), count);
    text[count] = 0;
  }
  return static_cast<int>(version.major);
}

namespace {

// Does not return, so startLog goes on only with a version that was found and is high enough.
[[noreturn]] void failDirectX() {
  MessageBoxW(nullptr, L"DirectX 9.0c yüklü değil. Lütfen kurulumunu sağladıktan sonra tekrar deneyiniz.",
              L"HATA", MB_OK | MB_ICONERROR);
  std::exit(-1);
}

}  // namespace

void cThisPlatform::startLog(HINSTANCE instance, const wchar_t* folder) {
  const std::wstring executable = utf8ToWide(systemFacts().executablePath());
  kEngine.setBasePath(executable.c_str(), folder);
  // Window creation and class registration read this handle later, so startLog has to run before
  // the windows are opened.
  kThisPlatform.mInstance = instance;

  log(kLogInfo, "VORAN kayıt dosyası");
  log(kLogInfo, "Lütfen %s Destek sayfası üzerinden Oyun Hatası olarak bildirin.", settings::kSupportHost);
  log(kLogInfo, "VORAN başlıyor...");

  uint32_t mask = 0;
  if (systemFacts().processAffinityMask(mask)) {
    kThisPlatform.mAffinityMask = mask;
    kThisPlatform.mCpuCount = cpuCountFromMask(mask);
    // An empty mask is replaced by one processor, so a successful query leaves a count of at least
    // 1. When the query fails, both fields keep their former values.
    if (kThisPlatform.mCpuCount == 0) {
      kThisPlatform.mAffinityMask = 1;
      kThisPlatform.mCpuCount = 1;
    }
  }

  if (systemFacts().hasSse2()) {
    log(kLogInfo, "SSE2: kullanımda");
  } else {
    log(kLogWarning, "SSE2: kullanılamıyor; işlemci SSE2 destekli değil (?]");
  }

  uint32_t code = 0;
  char versionText[32];
  if (FAILED(getDirectXVersion(&code, versionText, sizeof(versionText)))) {
    log(kLogError, "Hata! DirectX sürümü saptanamadı! Gerekli en düşük sürüm: DirectX 9.0c");
    failDirectX();
  }
  log(kLogInfo, "Gerekli en düşük DirectX sürümü: 9.0c, bulunan: %s", versionText);
  // The letter counts: 9.0b is 0x90002 and ends the process, 9.0c is 0x90003 and passes, and 10.0
  // is 0xA0000 and passes too.
  if (code < 0x90003) {
    log(kLogError, "Sistem, VORAN için gerekli donanım ve/veya yazılımlardan en az birini içermiyor");
    failDirectX();
  }

  wchar_t windowsText[256];
  const int major = getWindowsVersionText(windowsText, 256);
  log(kLogInfo, "Gerekli en düşük Windows sürümü: Windows 98 ya da sonrası, bulunan: %s",
      toNarrow(windowsText).c_str());
  // Unlike the DirectX check, an old system only sets the flag and logs a warning; the start goes
  // on.
  if (major < 5) {
    kThisPlatform.mOldWindows = 1;
    log(kLogWarning, "Sistem, VORAN için gerekli donanım ve/veya yazılımlardan en az birini içermiyor");
  }
}
