/*
 * Checks the global operator new in its plain, array, nothrow and over-aligned forms: the
 * alignment of the blocks, zero-size requests and the behaviour on failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool aligned16(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

}  // namespace

TEST(GlobalAllocation, EveryFormIsSixteenByteAligned) {
  // The blocks are kept until the test ends, so the allocator can't pass the check by handing out
  // one freed block again and again.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t size = 0; size < 100; ++size) {
    blocks.emplace_back(new char[size]);
    ASSERT_TRUE(aligned16(blocks.back().get())) << size;
  }
  auto* single = new char;
  EXPECT_TRUE(aligned16(single));
  delete single;
  void* nothrowBlock = ::operator new(3, std::nothrow);
  EXPECT_TRUE(aligned16(nothrowBlock));
  ::operator delete(nothrowBlock, std::nothrow);

  // An alignment of 64 is above the default, which sends the array through the align_val_t form of
  // operator new.
  struct alignas(64) Wide {
    char bytes[64];
  };
  auto wide = std::make_unique<Wide[]>(3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 64, 0u);

  // Zero-size requests give distinct blocks.
  void* a = ::operator new(0);
  void* b = ::operator new(0);
  EXPECT_NE(a, b);
  ::operator delete(a);
  ::operator delete(b);
}

TEST(GlobalAllocation, FailureThrowsOrGivesNull) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "The sanitizers' allocators end the process on a failed allocation instead of failing it";
#endif
  // Half of the size_t range can't be met by any address space, so the failure doesn't depend on
  // the machine's memory.
  const size_t huge = std::numeric_limits<size_t>::max() / 2;
  EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
  EXPECT_EQ(::operator new (huge, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
}
