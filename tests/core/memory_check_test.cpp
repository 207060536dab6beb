// The memory check's preference defaults, by physical memory, and the end of a start below the minimum.
#include "core/memory_check.h"

#include <gtest/gtest.h>

#include "platform/system/system_facts.h"

namespace {

// Standard error carries UTF-8; plain literals are compiled to Windows-1254.
const char* utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

// Each tier is checked at its edges: 599 MB still gets the lowest values, 600 and 1699 the middle
// ones, and 1700 the highest.
TEST(MemoryDefaults, TiersByPhysicalMemory) {
  struct Case {
    uint32_t mb;
    cMemoryDefaults defaults;
  } cases[] = {{300, {0.5f, 0.25f, 0.25f, 0.5f, 0.1f}}, {599, {0.5f, 0.25f, 0.25f, 0.5f, 0.1f}},
               {600, {1.0f, 0.5f, 1.0f, 1.0f, 0.5f}},   {1699, {1.0f, 0.5f, 1.0f, 1.0f, 0.5f}},
               {1700, {1.0f, 1.0f, 1.0f, 1.0f, 0.95f}}, {65536, {1.0f, 1.0f, 1.0f, 1.0f, 0.95f}}};
  for (const Case& c : cases) {
    const cMemoryDefaults d = memoryDefaultsFor(c.mb);
    EXPECT_EQ(d.detailDistance, c.defaults.detailDistance) << c.mb;
    EXPECT_EQ(d.levelDetailDistance, c.defaults.levelDetailDistance) << c.mb;
    EXPECT_EQ(d.environmentParticleVisibility, c.defaults.environmentParticleVisibility) << c.mb;
    EXPECT_EQ(d.characterParticleVisibility, c.defaults.characterParticleVisibility) << c.mb;
    EXPECT_EQ(d.deadBodyRemovalTimeMultiplier, c.defaults.deadBodyRemovalTimeMultiplier) << c.mb;
  }
}

TEST(MemoryDefaults, CheckReadsThePhysicalMemory) {
  cSystemFactsOverride restore;
  // The comparison with the minimum is inclusive, and the 0.25 shows that the lowest tier was
  // chosen.
  systemFacts().physicalMemoryBytes = [] { return kMinimumMemoryBytes; };  // exactly 300 MB passes
  EXPECT_EQ(checkMemory().levelDetailDistance, 0.25f);
  // 2048 MB lies in the highest tier. The shift is done in 64 bits because 2048 << 20 is 2^31,
  // which a 32-bit int can't hold.
  systemFacts().physicalMemoryBytes = [] { return uint64_t{2048} << 20; };
  EXPECT_EQ(checkMemory().deadBodyRemovalTimeMultiplier, 0.95f);
}

TEST(MemoryDefaultsDeathTest, BelowThreeHundredMegabytesEndsWithCodeZero) {
  cSystemFactsOverride restore;
  // A single byte below the minimum is enough to end the start.
  systemFacts().physicalMemoryBytes = [] { return kMinimumMemoryBytes - 1; };
  // EXPECT_EXIT runs checkMemory in a child process, so its exit does not end the test program.
  // The pattern is matched against the child's standard error, hence the escaped final dot.
  EXPECT_EXIT(
      checkMemory(), testing::ExitedWithCode(0),
      utf8(u8"Hata!.*Zenthara Ombravel oyununu çalıştırabilmeniz için en az 512 MB hafızanız olmalıdır\\."));
}
