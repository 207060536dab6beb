// The crash hooks' stack walk and fault-free memory reads; the signals themselves are tested through the
// crash handler, in child processes.
#include "platform/system/crash_hooks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

namespace {

struct cWalk {
  std::vector<cStackFrame> frames;
  size_t stopAfter = 1000;
};

bool collect(void* user, const cStackFrame& frame) {
  auto& walk = *static_cast<cWalk*>(user);
  walk.frames.push_back(frame);
  return walk.frames.size() < walk.stopAfter;
}

// Walks from its caller; gives the address it returns to, which must be the first frame.
__attribute__((noinline)) uintptr_t walkFromHere(const cCrashHooks& hooks, cWalk& walk, int maxFrames) {
  hooks.walkStack(nullptr, 0, maxFrames, &collect, &walk);
  return reinterpret_cast<uintptr_t>(__builtin_return_address(0));
}

}  // namespace

TEST(CrashHooks, TheWalkStartsAtTheCallerAndKeepsToItsLimits) {
  cCrashHooks hooks;
  cWalk walk;
  const uintptr_t returnAddress = walkFromHere(hooks, walk, 64);
  ASSERT_GE(walk.frames.size(), 2u);
  EXPECT_EQ(walk.frames[0].ip, returnAddress);
  for (size_t i = 0; i < walk.frames.size(); ++i) EXPECT_EQ(walk.frames[i].index, static_cast<int>(i));
  EXPECT_LT(walk.frames[0].sp, walk.frames[1].sp);  // outward, up the stack

  cWalk two;
  walkFromHere(hooks, two, 2);
  EXPECT_EQ(two.frames.size(), 2u);
  cWalk stopped;
  stopped.stopAfter = 1;
  walkFromHere(hooks, stopped, 64);
  EXPECT_EQ(stopped.frames.size(), 1u);
}

TEST(CrashHooks, MemoryIsReadUpToTheFirstUnmappedPageWithoutFaulting) {
  constexpr size_t kPage = 4096;
  auto* pages = static_cast<unsigned char*>(
      mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  std::memset(pages, 0x5A, kPage);
  munmap(pages + kPage, kPage);
  const auto address = reinterpret_cast<uintptr_t>(pages);

  std::vector<unsigned char> out(2 * kPage, 0);
  EXPECT_TRUE(cCrashHooks::readMemory(address + 100, out.data(), 16));
  EXPECT_EQ(out[15], 0x5A);
  EXPECT_FALSE(cCrashHooks::readMemory(address + kPage - 8, out.data(), 16));  // runs into the hole
  EXPECT_FALSE(cCrashHooks::readMemory(0x10, out.data(), 8));
  EXPECT_EQ(cCrashHooks::readMemoryPrefix(address + 96, out.data(), out.size()), kPage - 96);
  EXPECT_EQ(cCrashHooks::readMemoryPrefix(0x10, out.data(), out.size()), 0u);
  munmap(pages, kPage);
}
