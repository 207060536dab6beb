/*
 * Runs the start-up checks and the system text helpers against injected facts instead of the real
 * machine. Each test replaces entries of systemFacts(), calls startLog, a version helper or the
 * cThisPlatform constructor, then looks at the globals, the output buffers and the captured log.
 * The facts, kEngine and kThisPlatform are shared state, so the fixture resets the client globals
 * before and after a test. Facts have to be in place before the call that reads them. Paths that
 * end the process run as death tests, which can see the log only through standard error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/engine.h"
#include "app/globals.h"
#include "app/system_checks.h"
#include "core/platform.h"
#include "core/text.h"
#include "platform/system/system_facts.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "zenthara_settings.h"

namespace {

// Standard error carries UTF-8; plain literals are compiled to Windows-1254.
const char* utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Injected facts of a machine that passes every check, and the log lines as the log window would see them.
class SystemChecksTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    systemFacts().processAffinityMask = [](uint32_t& mask) {
      mask = 0x0F;
      return true;
    };
    systemFacts().hasSse2 = [] { return true; };
    systemFacts().directXVersion = [](int& major, int& minor, char& letter) {
      major = 9, minor = 0, letter = 'c';
      return true;
    };
    systemFacts().osVersion = [] { return cOsVersion{6, 0, "Linux 6.1.0"}; };
    systemFacts().executablePath = [] { return std::string("/opt/zenthara/zenthara"); };
    // Exit paths end the process: their lines go to standard error, where the death tests look.
    mLog.start([](const cLoggedLine& line) {
      std::fprintf(stderr, "log: %s\n", wideToUtf8(toWide(line.text)).c_str());
    });
  }
  void TearDown() override { resetClientGlobals(); }

  // As a fixture member it is built before SetUp replaces the first fact and destroyed after
  // TearDown, so its lifetime spans every replacement.
  cSystemFactsOverride mRestore;
  cLogCapture mLog;
};

}  // namespace

// The count is the position of the highest set bit, not the number of set bits: 0x0C is binary
// 1100 and gives 4, and 0x10 gives 5 with a single bit set. An empty mask gives 0.
TEST(SystemChecks, CpuCountIsTheHighestSetBit) {
  struct Case {
    uint32_t mask;
    int32_t count;
  } cases[] = {{0, 0}, {1, 1}, {0x0C, 4}, {0xFF, 8}, {0x80000000u, 32}, {0x10, 5}};
  for (const Case& c : cases) EXPECT_EQ(cpuCountFromMask(c.mask), c.count) << c.mask;
}

TEST_F(SystemChecksTest, StartLogTakesProcessorsFromTheAffinityMask) {
  struct Case {
    bool readable;
    uint32_t mask;
    int32_t cpus;
    uint32_t storedMask;
  } cases[] = {{true, 1, 1, 1}, {true, 0x0C, 4, 0x0C}, {true, 0, 1, 1}, {false, 0xFF, 1, 1}};
  for (const Case& c : cases) {
    // Each row starts from one processor and mask 1, so the 4 and 0x0C stored by the second row
    // can't leak into the third. A mask of 0, or a failed read that still wrote 0xFF, has to end
    // at 1 and 1.
    kThisPlatform.mCpuCount = 1;
    kThisPlatform.mAffinityMask = 1;
    // The row is captured by value because the stored function outlives this pass of the loop.
    systemFacts().processAffinityMask = [c](uint32_t& mask) {
      mask = c.mask;
      return c.readable;
    };
    cThisPlatform::startLog(nullptr, L"base");
    EXPECT_EQ(kThisPlatform.mCpuCount, c.cpus) << c.mask;
    EXPECT_EQ(kThisPlatform.mAffinityMask, c.storedMask) << c.mask;
  }
}

TEST_F(SystemChecksTest, StartLogLinesInOrder) {
  // A leftover path shows that startLog replaces the base path and adds the trailing backslash
  // itself.
  kEngine.mBasePath = L"elsewhere\\";
  int instance = 0;
  cThisPlatform::startLog(&instance, L"base");
  EXPECT_EQ(kEngine.mBasePath, L"base\\");
  EXPECT_TRUE(kEngine.mAppFolder.empty());
  EXPECT_EQ(kThisPlatform.mInstance, &instance);
  EXPECT_EQ(kThisPlatform.mOldWindows, 0);

  const std::string support = std::string("Lütfen ") + settings::kSupportHost +
                              " Destek sayfası üzerinden Oyun Hatası olarak bildirin.";
  // The whole vector is compared, so an extra line, a changed level or a different order fails as
  // well as a wrong text.
  const std::vector<cLoggedLine> expected = {
      {kLogInfo, "VORAN kayıt dosyası"},
      {kLogInfo, support},
      {kLogInfo, "VORAN başlıyor..."},
      {kLogInfo, "SSE2: kullanımda"},
      {kLogInfo, "Gerekli en düşük DirectX sürümü: 9.0c, bulunan: 9.0c"},
      {kLogInfo, "Gerekli en düşük Windows sürümü: Windows 98 ya da sonrası, bulunan: Windows Linux 6.1.0"},
  };
  EXPECT_EQ(mLog.lines(), expected);
}

// Version 4.10 sets mOldWindows, yet startLog returns instead of ending the process. The usual six
// lines are followed by one closing warning, which makes seven.
TEST_F(SystemChecksTest, OldWindowsAndMissingSse2OnlyWarn) {
  systemFacts().osVersion = [] { return cOsVersion{4, 10, ""}; };
  systemFacts().hasSse2 = [] { return false; };
  cThisPlatform::startLog(nullptr, L"base");
  EXPECT_EQ(kThisPlatform.mOldWindows, 1);
  const std::vector<cLoggedLine>& lines = mLog.lines();
  // Stops the test here if lines are missing, since the checks below index up to lines[6].
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], (cLoggedLine{kLogWarning, "SSE2: kullanılamıyor; işlemci SSE2 destekli değil (?]"}));
  EXPECT_EQ(lines[5].text, "Gerekli en düşük Windows sürümü: Windows 98 ya da sonrası, bulunan: Windows 98 ");
  EXPECT_EQ(lines[6],
            (cLoggedLine{kLogWarning,
                         "Sistem, VORAN için gerekli donanım ve/veya yazılımlardan en az birini içermiyor"}));
}

// The code packs major, minor and letter number as major << 16 | minor << 8 | letter, with a as 1:
// 8.1b gives 0x80102 and z gives 0x1A in the low byte. Capitals count as small letters. A space
// adds nothing to code or text, while '?' stays in the text but counts as 0.
TEST_F(SystemChecksTest, DirectXVersionCodeAndText) {
  struct Case {
    int major, minor;
    char letter;
    uint32_t code;
    const char* text;
  } cases[] = {{9, 0, 'c', 0x90003, "9.0c"}, {9, 0, 'C', 0x90003, "9.0c"}, {9, 0, ' ', 0x90000, "9.0"},
               {8, 1, 'b', 0x80102, "8.1b"}, {9, 0, 'z', 0x9001A, "9.0z"}, {10, 2, '?', 0xA0200, "10.2?"}};
  for (const Case& c : cases) {
    systemFacts().directXVersion = [c](int& major, int& minor, char& letter) {
      major = c.major, minor = c.minor, letter = c.letter;
      return true;
    };
    uint32_t code = 1;
    char text[16] = "stale";
    EXPECT_EQ(getDirectXVersion(&code, text, sizeof(text)), S_OK);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_STREQ(text, c.text);
  }
  char small[3];
  uint32_t code = 0;
  // The fact of the last row, 10.2?, is still installed, so a capacity of 3 leaves room for "10"
  // and the terminator.
  getDirectXVersion(&code, small, sizeof(small));
  EXPECT_STREQ(small, "10");  // cut to the capacity, always terminated

  // On failure both outputs are cleared, so a caller never reads the old 5 or "stale".
  systemFacts().directXVersion = [](int&, int&, char&) { return false; };
  char text[16] = "stale";
  code = 5;
  EXPECT_TRUE(FAILED(getDirectXVersion(&code, text, sizeof(text))));
  EXPECT_EQ(code, 0u);
  EXPECT_STREQ(text, "");
}

// The return value is the major version. Unlisted minors of 4 and 5 fall back to a text naming
// several systems, and for major 6 the service pack field supplies the whole name.
TEST_F(SystemChecksTest, WindowsVersionTextTable) {
  struct Case {
    uint32_t major, minor;
    const char* servicePack;
    const wchar_t* text;
  } cases[] = {
      {3, 51, "", L"Windows NT3.51 "},
      {4, 0, "", L"Windows 95 or NT4.0 "},
      {4, 10, "A", L"Windows 98 "},  // a one-character service pack is left out
      {4, 90, "", L"Windows Me "},
      {4, 3, "", L"Windows Me, 98, 95 or NT4.0 "},
      {5, 0, "", L"Windows 2000 "},
      {5, 1, "Service Pack 2", L"Windows XP Service Pack 2"},
      {5, 2, "", L"Windows Server 2003 "},
      {5, 9, "", L"Windows 2000,XP or Server2003 "},
      {6, 0, "Linux 6.1.0-18-amd64", L"Windows Linux 6.1.0-18-amd64"},
  };
  for (const Case& c : cases) {
    systemFacts().osVersion = [c] { return cOsVersion{c.major, c.minor, c.servicePack}; };
    wchar_t text[64];
    EXPECT_EQ(getWindowsVersionText(text, 64), static_cast<int>(c.major));
    EXPECT_STREQ(text, c.text);
  }
  wchar_t small[5];
  getWindowsVersionText(small, 5);
  EXPECT_STREQ(small, L"Wind");
}

using SystemChecksDeathTest = SystemChecksTest;

// A missing letter makes the code 0x90000, below the 0x90003 of 9.0c. The line break right after
// 9\.0 in the pattern proves that no letter was printed.
TEST_F(SystemChecksDeathTest, DirectXBelowNineCEndsTheStart) {
  systemFacts().directXVersion = [](int& major, int& minor, char& letter) {
    major = 9, minor = 0, letter = ' ';
    return true;
  };
  EXPECT_EXIT(cThisPlatform::startLog(nullptr, L"base"), testing::ExitedWithCode(255),
              utf8(u8"bulunan: 9\\.0\n.*içermiyor.*HATA.*DirectX 9\\.0c yüklü değil"));
}

// A failed detection logs its own error first, then ends with the same message and exit code as a
// version that is too low.
TEST_F(SystemChecksDeathTest, UndetectableDirectXEndsTheStart) {
  systemFacts().directXVersion = [](int&, int&, char&) { return false; };
  EXPECT_EXIT(cThisPlatform::startLog(nullptr, L"base"), testing::ExitedWithCode(255),
              utf8(u8"Hata! DirectX sürümü saptanamadı! Gerekli en düşük sürüm: DirectX 9\\.0c"
                   u8".*HATA.*DirectX 9\\.0c yüklü"));
}

TEST_F(SystemChecksTest, ConstructorHoldsMemoryTokenAndMacText) {
  // The extra 12345 bytes are dropped when the size is turned into whole megabytes.
  systemFacts().physicalMemoryBytes = [] { return (uint64_t{2048} << 20) + 12345; };
  systemFacts().firstAdapterMac = [](uint8_t mac[6]) {
    const uint8_t bytes[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
    std::copy(bytes, bytes + 6, mac);
    return true;
  };
  cThisPlatform platform;
  EXPECT_EQ(platform.mPhysicalMemoryMB, 2048u);
  EXPECT_STREQ(platform.mMacAddress, "00-1A-2B-3C-4D-FE");
  EXPECT_STREQ(platform.mClientToken, settings::kClientToken);
  EXPECT_EQ(platform.mLoginMode, 2);
  // Stays 1 although the injected mask names four processors: the constructor does not take the
  // count from the mask, startLog does.
  EXPECT_EQ(platform.mCpuCount, 1);
  EXPECT_EQ(mLog.texts(), std::vector<std::string>{" Total Physical Memory: 2048 MBs"});

  // No adapter: zeros, not whatever the buffer held.
  systemFacts().firstAdapterMac = [](uint8_t mac[6]) {
    // Writes a byte before reporting failure, so the zeros expected below can't come from an
    // untouched buffer.
    mac[0] = 0x77;
    return false;
  };
  cThisPlatform noAdapter;
  EXPECT_STREQ(noAdapter.mMacAddress, "00-00-00-00-00-00");
}
